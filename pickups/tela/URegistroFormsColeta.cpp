#include "pickups/tela/URegistroFormsColeta.h"

#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/UConferenciaNotaFiscal.h"
#include "pickups/tela/UEtiquetaVolume.h"
#include "pickups/tela/UCadCotacao.h"
#include "pickups/tela/UPesquisaCotacao.h"
#include "pickups/tela/UCadVooProgramado.h"
#include "pickups/tela/UPesqComplexaColeta.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsColeta()
{
    korv::ui::FormRegistry::add<TFCadColeta>();
    korv::ui::FormRegistry::add<TFConferenciaNotaFiscal>(QStringLiteral("TFConferenciaNotaFiscal"));
    korv::ui::FormRegistry::add<TFEtiquetaVolume>(QStringLiteral("TFEtiquetaVolume"));
    korv::ui::FormRegistry::add<TFCadCotacao>();
    korv::ui::FormRegistry::add<TFPesquisaCotacao>(QStringLiteral("TFPesquisaCotacao"));
    korv::ui::FormRegistry::add<TFCadVooProgramado>();
    korv::ui::FormRegistry::add<TFPesqComplexaColeta>(QStringLiteral("TFPesqComplexaColeta"));
    korv::ui::FormRegistry::add<TFPesqComplexaVooProgramado>(QStringLiteral("TFPesqComplexaVooProgramado"));
}
