#include "tariffs/URegistroFormsTarifas.h"

#include "platform/ui/FormRegistry.h"
#include "tariffs/UCadGeneralidade.h"
#include "tariffs/UCadTarModPesoRealExcecao.h"
#include "tariffs/UCadTarifaAerea.h"
#include "tariffs/UCadTarifaColetaImprodutiva.h"
#include "tariffs/UCadTarifaCorreio.h"
#include "tariffs/UCadTarifaExpressa.h"
#include "tariffs/UCadTarifaKmRodado.h"
#include "tariffs/UCadTarifaPedagio.h"
#include "tariffs/UCadTarifaRodoviaria.h"
#include "tariffs/UCadTarifaVigenciaTipo.h"
#include "tariffs/UCadServico.h"
#include "tariffs/UCadConfreteServico.h"
#include "tariffs/UServicos.h"

void RegistraFormsTarifas()
{
    using korv::ui::FormRegistry;
    FormRegistry::add<TFCadTarifaAerea>(QStringLiteral("TFCadTarifaAerea"));
    FormRegistry::add<TFCadTarifaRodoviaria>(QStringLiteral("TFCadTarifaRodoviaria"));
    FormRegistry::add<TFCadTarifaExpressa>(QStringLiteral("TFCadTarifaExpressa"));
    FormRegistry::add<TFCadTarifaCorreio>(QStringLiteral("TFCadTarifaCorreio"));
    FormRegistry::add<TFCadTarAereaModPesoRealExcecao>(QStringLiteral("TFCadTarAereaModPesoRealExcecao"));
    FormRegistry::add<TFCadTarRodModPesoRealExcecao>(QStringLiteral("TFCadTarRodModPesoRealExcecao"));
    FormRegistry::add<TFCadTarExpressaModPesoRealExcecao>(QStringLiteral("TFCadTarExpressaModPesoRealExcecao"));
    FormRegistry::add<TFCadTarCorreioModPesoRealExcecao>(QStringLiteral("TFCadTarCorreioModPesoRealExcecao"));
    FormRegistry::add<TFCadTarifaVigenciaTipo>(QStringLiteral("TFCadTarifaVigenciaTipo"));
    FormRegistry::add<TFCadGeneralidade>(QStringLiteral("TFCadGeneralidade"));
    FormRegistry::add<TFCadTarifaPedagio>(QStringLiteral("TFCadTarifaPedagio"));
    FormRegistry::add<TFCadTarifaKmRodado>(QStringLiteral("TFCadTarifaKmRodado"));
    FormRegistry::add<TFCadTarifaColetaImprodutiva>(QStringLiteral("TFCadTarifaColetaImprodutiva"));
    FormRegistry::add<TFServicos>(QStringLiteral("TFServicos"));
    FormRegistry::add<TFCadServico>(QStringLiteral("TFCadServico"));
    FormRegistry::add<TFCadConfreteServico>(QStringLiteral("TFCadConfreteServico"));
}
