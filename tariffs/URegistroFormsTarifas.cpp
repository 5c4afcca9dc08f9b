/*
 * Ties the class name of each tariff screen listed here to its C++ type, so that a screen can be
 * opened from a string. Every registration has the same shape: the type goes in as the template
 * argument and its name as the text key. The calls don't use one another's results, so their order
 * carries no meaning within the function. Nothing is created or shown by the code here; it hands
 * types and keys to FormRegistry, which the callers that open screens by name rely on. A new
 * screen needs both its header above and a line in the function.
 */
#include "tariffs/URegistroFormsTarifas.h"

#include "platform/ui/FormRegistry.h"
#include "tariffs/UAtualizadorTarifa.h"
#include "tariffs/UImportaTarifa.h"
#include "tariffs/UImportaTarifaExt.h"
#include "tariffs/UCadConfreteServico.h"
#include "tariffs/UCadGeneralidade.h"
#include "tariffs/UCadGeneralidadeClienteClassificacao.h"
#include "tariffs/UCadGeneralidadeDoctoDiversos.h"
#include "tariffs/UCadGeneralidadeEntregaColetaModelo.h"
#include "tariffs/UCadGeneralidadeEntregaColetaSiglaAerea.h"
#include "tariffs/UCadGeneralidadeItemCidade.h"
#include "tariffs/UCadGeneralidadeItemSiglaAerea.h"
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacao.h"
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacaoCarregamento.h"
#include "tariffs/UCadGeneralidadeSeguro.h"
#include "tariffs/UCadGeneralidadeTxEntrega.h"
#include "tariffs/UCadGeneralidadeitemVeiculoClassificacaoKM.h"
#include "tariffs/UCadOperacaoAnaliseResultado.h"
#include "tariffs/UCadOperacaoModal.h"
#include "tariffs/UCadTarAWBDesconto.h"
#include "tariffs/UCadTarifaAWB.h"
#include "tariffs/UCadTarifaAWBExpressaTAM.h"
#include "tariffs/UCadTarifaAWBExpressaVARIG.h"
#include "tariffs/UCadServico.h"
#include "tariffs/UCadServicoConteudo.h"
#include "tariffs/UCadServicoPrazoConteudo.h"
#include "tariffs/UCadServicoFiltroCNPJ.h"
#include "tariffs/UCadServicoFiltroCidade.h"
#include "tariffs/UCadServicoGeneralidade.h"
#include "tariffs/UCadServicoLocalizacao.h"
#include "tariffs/UCadServicoCubagem.h"
#include "tariffs/UCadServicoCnpjCpf.h"
#include "tariffs/UCadServicoEstadoSiglaAerea.h"
#include "tariffs/UCadServicoCidade.h"
#include "tariffs/UCadServicoCidadeSiglaAereaTrecho.h"
#include "tariffs/UCadTarModPesoRealExcecao.h"
#include "tariffs/UCadTarifaAerea.h"
#include "tariffs/UCadTarifaColetaImprodutiva.h"
#include "tariffs/UCadTarifaCorreio.h"
#include "tariffs/UCadTarifaExpressa.h"
#include "tariffs/UCadTarifaGeneralidade.h"
#include "tariffs/UCadTarifaGeneralidadeExcecao.h"
#include "tariffs/UCadTarifaGeneralidadeExcecaoRedespacho.h"
#include "tariffs/UCadTarifaGeneralidadeExcecaoSiglaAerea.h"
#include "tariffs/UCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao.h"
#include "tariffs/UCadTarifaKmRodado.h"
#include "tariffs/UCadTarifaPedagio.h"
#include "tariffs/UCadTarifaRodoviaria.h"
#include "tariffs/UCadTarifaVigenciaTipo.h"
#include "tariffs/UServicos.h"

// Has to run before a menu or another screen asks for one of these names. It returns nothing and
// keeps no record of having run, so a second call would repeat every registration.
void RegistraFormsTarifas()
{
    using korv::ui::FormRegistry;
    // The compiler checks the type in the angle brackets but not the text beside it. A misspelt
    // key still builds and shows up only when somebody tries to open the screen, so when a class
    // is renamed, change the key and the places that open it together.
    FormRegistry::add<TFCadTarifaAerea>(QStringLiteral("TFCadTarifaAerea"));
    FormRegistry::add<TFAtualizadorTarifa>(QStringLiteral("TFAtualizadorTarifa"));
    FormRegistry::add<TFImportaTarifa>(QStringLiteral("TFImportaTarifa"));
    // The class name doesn't follow its header, which is UImportaTarifaExt.h; the neighbouring
    // TFImportaTarifa is a separate screen with its own key. The name alone brings no workbook:
    // the file is passed through Abre(). TFormPreview, the dialog that asks for the model, is a
    // plain QDialog and gets no key in this function.
    FormRegistry::add<TFImportaTarifaDinamica>(QStringLiteral("TFImportaTarifaDinamica"));
    FormRegistry::add<TFCadTarifaRodoviaria>(QStringLiteral("TFCadTarifaRodoviaria"));
    FormRegistry::add<TFCadTarifaExpressa>(QStringLiteral("TFCadTarifaExpressa"));
    FormRegistry::add<TFCadTarifaCorreio>(QStringLiteral("TFCadTarifaCorreio"));
    // Four separate types, one each for Aerea, Rod, Expressa and Correio, and each needs its own
    // key. Note the shortened "Tar" and "Rod" in these names, where the main screens above spell
    // out "Tarifa" and "Rodoviaria".
    FormRegistry::add<TFCadTarAereaModPesoRealExcecao>(QStringLiteral("TFCadTarAereaModPesoRealExcecao"));
    FormRegistry::add<TFCadTarRodModPesoRealExcecao>(QStringLiteral("TFCadTarRodModPesoRealExcecao"));
    FormRegistry::add<TFCadTarExpressaModPesoRealExcecao>(
        QStringLiteral("TFCadTarExpressaModPesoRealExcecao"));
    FormRegistry::add<TFCadTarCorreioModPesoRealExcecao>(QStringLiteral("TFCadTarCorreioModPesoRealExcecao"));
    FormRegistry::add<TFCadTarifaVigenciaTipo>(QStringLiteral("TFCadTarifaVigenciaTipo"));
    FormRegistry::add<TFCadGeneralidade>(QStringLiteral("TFCadGeneralidade"));
    FormRegistry::add<TFCadTarifaPedagio>(QStringLiteral("TFCadTarifaPedagio"));
    FormRegistry::add<TFCadTarifaKmRodado>(QStringLiteral("TFCadTarifaKmRodado"));
    FormRegistry::add<TFCadTarifaColetaImprodutiva>(QStringLiteral("TFCadTarifaColetaImprodutiva"));
    // The "Item" and "EntregaColeta" names below share the endings SiglaAerea and others, so the
    // middle of the key is what tells the screens apart.
    FormRegistry::add<TFCadGeneralidadeItemSiglaAerea>(QStringLiteral("TFCadGeneralidadeItemSiglaAerea"));
    FormRegistry::add<TFCadGeneralidadeItemCidade>(QStringLiteral("TFCadGeneralidadeItemCidade"));
    FormRegistry::add<TFCadGeneralidadeEntregaColetaSiglaAerea>(
        QStringLiteral("TFCadGeneralidadeEntregaColetaSiglaAerea"));
    FormRegistry::add<TFCadGeneralidadeEntregaColetaModelo>(
        QStringLiteral("TFCadGeneralidadeEntregaColetaModelo"));
    // TFServicos and TFCadServico are two different screens, in spite of the close names.
    FormRegistry::add<TFServicos>(QStringLiteral("TFServicos"));
    FormRegistry::add<TFCadServico>(QStringLiteral("TFCadServico"));
    FormRegistry::add<TFCadTarifaGeneralidade>(QStringLiteral("TFCadTarifaGeneralidade"));
    FormRegistry::add<TFCadTarifaGeneralidadeExcecaoSiglaAerea>(
        QStringLiteral("TFCadTarifaGeneralidadeExcecaoSiglaAerea"));
    // This key is also the beginning of three others: the ones ending in SiglaAerea, Redespacho
    // and SiglaAereaLocalizacao. A key cut short can therefore name another registered screen
    // instead of an unknown one.
    FormRegistry::add<TFCadTarifaGeneralidadeExcecao>(QStringLiteral("TFCadTarifaGeneralidadeExcecao"));
    FormRegistry::add<TFCadTarifaGeneralidadeExcecaoRedespacho>(
        QStringLiteral("TFCadTarifaGeneralidadeExcecaoRedespacho"));
    FormRegistry::add<TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao>(
        QStringLiteral("TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao"));
    FormRegistry::add<TFCadGeneralidadeClienteClassificacao>(
        QStringLiteral("TFCadGeneralidadeClienteClassificacao"));
    FormRegistry::add<TFCadGeneralidadeItemVeiculoClassificacao>(
        QStringLiteral("TFCadGeneralidadeItemVeiculoClassificacao"));
    FormRegistry::add<TFCadGeneralidadeItemVeiculoClassificacaoCarregamento>(
        QStringLiteral("TFCadGeneralidadeItemVeiculoClassificacaoCarregamento"));
    // Here "item" has a small i, in the class, the header and the key alike, unlike the two
    // registrations before it. Keep that spelling when opening the screen by name.
    FormRegistry::add<TFCadGeneralidadeitemVeiculoClassificacaoKM>(
        QStringLiteral("TFCadGeneralidadeitemVeiculoClassificacaoKM"));
    FormRegistry::add<TFCadGeneralidadeTxEntrega>(QStringLiteral("TFCadGeneralidadeTxEntrega"));
    FormRegistry::add<TFCadGeneralidadeSeguro>(QStringLiteral("TFCadGeneralidadeSeguro"));
    FormRegistry::add<TFCadGeneralidadeDoctoDiversos>(QStringLiteral("TFCadGeneralidadeDoctoDiversos"));
    FormRegistry::add<TFCadConfreteServico>(QStringLiteral("TFCadConfreteServico"));
    FormRegistry::add<TFCadOperacaoModal>(QStringLiteral("TFCadOperacaoModal"));
    FormRegistry::add<TFCadTarAWBDesconto>(QStringLiteral("TFCadTarAWBDesconto"));
    FormRegistry::add<TFCadTarifaAWB>(QStringLiteral("TFCadTarifaAWB"));
    FormRegistry::add<TFCadTarifaAWBExpressaVARIG>(QStringLiteral("TFCadTarifaAWBExpressaVARIG"));
    FormRegistry::add<TFCadTarifaAWBExpressaTAM>(QStringLiteral("TFCadTarifaAWBExpressaTAM"));
    FormRegistry::add<TFCadOperacaoAnaliseResultado>(QStringLiteral("TFCadOperacaoAnaliseResultado"));
    // From here on the keys all start with TFCadServico, which is itself the key of a screen
    // registered above. The rest of the name selects the screen, and the case varies: FiltroCNPJ
    // is in capitals, CnpjCpf is not.
    FormRegistry::add<TFCadServicoConteudo>(QStringLiteral("TFCadServicoConteudo"));
    FormRegistry::add<TFCadServicoPrazoConteudo>(QStringLiteral("TFCadServicoPrazoConteudo"));
    FormRegistry::add<TFCadServicoFiltroCNPJ>(QStringLiteral("TFCadServicoFiltroCNPJ"));
    FormRegistry::add<TFCadServicoFiltroCidade>(QStringLiteral("TFCadServicoFiltroCidade"));
    FormRegistry::add<TFCadServicoGeneralidade>(QStringLiteral("TFCadServicoGeneralidade"));
    FormRegistry::add<TFCadServicoLocalizacao>(QStringLiteral("TFCadServicoLocalizacao"));
    FormRegistry::add<TFCadServicoCubagem>(QStringLiteral("TFCadServicoCubagem"));
    FormRegistry::add<TFCadServicoCnpjCpf>(QStringLiteral("TFCadServicoCnpjCpf"));
    FormRegistry::add<TFCadServicoEstadoSiglaAerea>(QStringLiteral("TFCadServicoEstadoSiglaAerea"));
    FormRegistry::add<TFCadServicoCidade>(QStringLiteral("TFCadServicoCidade"));
    FormRegistry::add<TFCadServicoCidadeSiglaAereaTrecho>(QStringLiteral("TFCadServicoCidadeSiglaAereaTrecho"));
}
