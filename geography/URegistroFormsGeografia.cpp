/*
 * Fills the form registry with the geography screens and lookups, each under its own class name as
 * text. Nothing is built here: the registry gets the class as a template argument and the key as a
 * string, and a screen is opened later by that key. The calls do not depend on one another, so
 * their order carries no meaning. The class headers are included because the template needs the
 * complete types.
 */
#include "geography/URegistroFormsGeografia.h"

#include "forms/UPesqRotas.h"
#include "geography/UCadCidade.h"
#include "geography/UCadCidadeClienteLocalidade.h"
#include "geography/UCadCidadeClienteLocalidadeExcecao.h"
#include "geography/UCadCidadeClienteRedespacho.h"
#include "geography/UCadCidadeClienteRedespachoExcecao.h"
#include "geography/UCadCidadeClienteSiglaAerea.h"
#include "geography/UCadCidadeClienteSiglaAereaExcecao.h"
#include "geography/UCadEstado.h"
#include "geography/UCadFeriado.h"
#include "geography/UCadLocal.h"
#include "geography/UCadLocalTipo.h"
#include "geography/UCadMalhaAereaEquipamentos.h"
#include "geography/UCadMalhaAereaFechamento.h"
#include "geography/UCadMalhaAereaFrequencia.h"
#include "geography/UCadMalhaAereaVia.h"
#include "geography/UCadMalhaAereaViaTransportadora.h"
#include "geography/UCadMalhaAereaVoo.h"
#include "geography/UCadPais.h"
#include "geography/UCadRota.h"
#include "geography/UCadPrazoEntrega.h"
#include "geography/UCadPrazoEntregaClienteGeral.h"
#include "geography/UCadPrazoEntregaClienteGeralCidadeLocalizacao.h"
#include "geography/UCadPrazoEntregaClienteGeralPorCidade.h"
#include "geography/UCadPrazoEntregaDiaSemana.h"
#include "geography/UCadPrazoEntregaGeral.h"
#include "geography/UCadPrazoEntregaGeralSiglaAereaLocalizacao.h"
#include "geography/UCadPrazoEntregaServico.h"
#include "geography/UCadPrazoEntregaToleranciaModal.h"
#include "geography/UCadSiglaAerea.h"
#include "geography/UCadSiglaAereaCompetenciaCliente.h"
#include "geography/UCadSiglaAereaCompetenciaClienteCidade.h"
#include "geography/UCadSiglaAereaCompetenciaClienteUF.h"
#include "geography/UCadSiglaAereaCompetenciaModal.h"
#include "geography/UPesqSimplesExpedidor.h"
#include "geography/UPesqSimplesFeriado.h"
#include "geography/URecalculoPrazoEntrega.h"
#include "geography/URelPrazoEntregaAfericao.h"
#include "geography/UTestaPrazoEntrega.h"
#include "platform/ui/FormRegistry.h"

// Has to run before the first attempt to open one of these screens by name, since the names are
// unknown to the registry until then.
void RegistraFormsGeografia()
{
    using korv::ui::FormRegistry;
    // The compiler does not compare the string with the class. Renaming a class means changing the
    // string too, along with the callers that hold the name as text, as TFTestaPrazoEntrega does
    // when it opens its note lookup; a mismatch shows only when the program runs.
    FormRegistry::add<TFCadEstado>(QStringLiteral("TFCadEstado"));
    // RegistraFormulariosGeografia registers this class under the same key, so a change of the
    // name has to be made in both functions.
    FormRegistry::add<TFCadPais>(QStringLiteral("TFCadPais"));
    FormRegistry::add<TFCadCidade>(QStringLiteral("TFCadCidade"));
    FormRegistry::add<TFCadSiglaAerea>(QStringLiteral("TFCadSiglaAerea"));
    FormRegistry::add<TFCadLocal>(QStringLiteral("TFCadLocal"));
    FormRegistry::add<TFCadLocalTipo>(QStringLiteral("TFCadLocalTipo"));
    FormRegistry::add<TFCadPrazoEntregaGeral>(QStringLiteral("TFCadPrazoEntregaGeral"));
    FormRegistry::add<TFCadPrazoEntrega>(QStringLiteral("TFCadPrazoEntrega"));
    // Several deadline screens share this beginning of the name, such as the PorCidade and
    // CidadeLocalizacao ones below. They are separate classes with separate keys, so a shortened
    // name picks a different screen.
    FormRegistry::add<TFCadPrazoEntregaClienteGeral>(QStringLiteral("TFCadPrazoEntregaClienteGeral"));
    FormRegistry::add<TFCadPrazoEntregaGeralSiglaAereaLocalizacao>(
        QStringLiteral("TFCadPrazoEntregaGeralSiglaAereaLocalizacao"));
    FormRegistry::add<TFCadPrazoEntregaClienteGeralPorCidade>(QStringLiteral("TFCadPrazoEntregaClienteGeralPorCidade"));
    FormRegistry::add<TFCadPrazoEntregaClienteGeralCidadeLocalizacao>(
        QStringLiteral("TFCadPrazoEntregaClienteGeralCidadeLocalizacao"));
    FormRegistry::add<TFCadPrazoEntregaServico>(QStringLiteral("TFCadPrazoEntregaServico"));
    FormRegistry::add<TFCadPrazoEntregaDiaSemana>(QStringLiteral("TFCadPrazoEntregaDiaSemana"));
    FormRegistry::add<TFCadPrazoEntregaToleranciaModal>(QStringLiteral("TFCadPrazoEntregaToleranciaModal"));
    // The key is the class name, with its leading T. The object name that this screen gives itself
    // is FTestaPrazoEntrega, without the T, and cannot stand in for the key; the same holds for
    // TFRecalculoPrazoEntrega and TFRelPrazoEntregaAfericao.
    FormRegistry::add<TFTestaPrazoEntrega>(QStringLiteral("TFTestaPrazoEntrega"));
    FormRegistry::add<TFRecalculoPrazoEntrega>(QStringLiteral("TFRecalculoPrazoEntrega"));
    FormRegistry::add<TFRelPrazoEntregaAfericao>(QStringLiteral("TFRelPrazoEntregaAfericao"));
    // A lookup among the maintenance screens: it is registered in the same way, because the
    // registry call makes no distinction between the two kinds.
    FormRegistry::add<TFPesqSimplesExpedidor>(QStringLiteral("TFPesqSimplesExpedidor"));
    FormRegistry::add<TFCadMalhaAereaVia>(QStringLiteral("TFCadMalhaAereaVia"));
    FormRegistry::add<TFCadMalhaAereaEquipamentos>(QStringLiteral("TFCadMalhaAereaEquipamentos"));
    FormRegistry::add<TFCadMalhaAereaFrequencia>(QStringLiteral("TFCadMalhaAereaFrequencia"));
    FormRegistry::add<TFCadMalhaAereaViaTransportadora>(QStringLiteral("TFCadMalhaAereaViaTransportadora"));
    FormRegistry::add<TFCadMalhaAereaFechamento>(QStringLiteral("TFCadMalhaAereaFechamento"));
    FormRegistry::add<TFCadMalhaAereaVoo>(QStringLiteral("TFCadMalhaAereaVoo"));
    FormRegistry::add<TFCadRota>(QStringLiteral("TFCadRota"));
    FormRegistry::add<TFCadCidadeClienteLocalidade>(QStringLiteral("TFCadCidadeClienteLocalidade"));
    FormRegistry::add<TFCadCidadeClienteLocalidadeExcecao>(QStringLiteral("TFCadCidadeClienteLocalidadeExcecao"));
    FormRegistry::add<TFCadCidadeClienteRedespacho>(QStringLiteral("TFCadCidadeClienteRedespacho"));
    FormRegistry::add<TFCadCidadeClienteRedespachoExcecao>(QStringLiteral("TFCadCidadeClienteRedespachoExcecao"));
    FormRegistry::add<TFCadCidadeClienteSiglaAerea>(QStringLiteral("TFCadCidadeClienteSiglaAerea"));
    FormRegistry::add<TFCadCidadeClienteSiglaAereaExcecao>(QStringLiteral("TFCadCidadeClienteSiglaAereaExcecao"));
    FormRegistry::add<TFCadSiglaAereaCompetenciaCliente>(QStringLiteral("TFCadSiglaAereaCompetenciaCliente"));
    FormRegistry::add<TFCadSiglaAereaCompetenciaClienteCidade>(QStringLiteral("TFCadSiglaAereaCompetenciaClienteCidade"));
    FormRegistry::add<TFCadSiglaAereaCompetenciaClienteUF>(QStringLiteral("TFCadSiglaAereaCompetenciaClienteUF"));
    FormRegistry::add<TFCadSiglaAereaCompetenciaModal>(QStringLiteral("TFCadSiglaAereaCompetenciaModal"));
    FormRegistry::add<TFCadFeriado>(QStringLiteral("TFCadFeriado"));
    // Whoever opens this lookup by name gets no result from the registration itself; the chosen
    // date and description are read from the RetornoPesquisa globals after it closes.
    FormRegistry::add<TFPesqSimplesFeriado>(QStringLiteral("TFPesqSimplesFeriado"));
    // The route lookup serves the route screen and the waybills' road manifest.
    FormRegistry::add<TFPesqRotas>(QStringLiteral("TFPesqRotas"));
}
