/*
 * Adds the pick-up screens to FormRegistry, so that they can be opened from a class name held as
 * text, without the opener including their headers. The function must run before the first of
 * these names is looked up. This is the one place here that needs the full list of screen headers,
 * and a new screen needs both its include and its add line.
 */
#include "pickups/tela/URegistroFormsColeta.h"

#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/UCadColetaAutomatica.h"
#include "pickups/tela/UCadColetaAutomaticaGerarImprimir.h"
#include "pickups/tela/UConferenciaNotaFiscal.h"
#include "pickups/tela/UEtiquetaVolume.h"
#include "pickups/tela/UCadNCM.h"
#include "pickups/tela/UPesqSimplesNCM.h"
#include "pickups/tela/UDesmembrarND.h"
#include "pickups/tela/UInvalidaVolume.h"
#include "pickups/tela/UManutUnitizador.h"
#include "pickups/tela/UPesqComplexaCte.h"
#include "pickups/tela/UPesqSimplesUnitizador.h"
#include "pickups/tela/UUnitizador.h"
#include "pickups/tela/UCadCotacao.h"
#include "pickups/tela/UPesquisaCotacao.h"
#include "pickups/tela/UCadVooProgramado.h"
#include "pickups/tela/UPesqComplexaColeta.h"
#include "pickups/tela/UImportaColetasGE.h"
#include "pickups/tela/UColetaImprodutiva.h"
#include "pickups/tela/URelColeta.h"
#include "pickups/tela/URelGeneralidade.h"
#include "pickups/tela/URelTarifario.h"
#include "pickups/tela/URelTarifario_Awb_Geral.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsColeta()
{
    korv::ui::FormRegistry::add<TFCadColeta>();
    korv::ui::FormRegistry::add<TFCadColetaAutomatica>();
    korv::ui::FormRegistry::add<TFCadColetaAutomaticaGerarImprimir>();
    // Where a name is passed, it is a plain string that the compiler does not compare with the
    // type in the angle brackets. Renaming a class means changing both, along with the text used
    // by whoever opens it.
    korv::ui::FormRegistry::add<TFConferenciaNotaFiscal>(QStringLiteral("TFConferenciaNotaFiscal"));
    korv::ui::FormRegistry::add<TFEtiquetaVolume>(QStringLiteral("TFEtiquetaVolume"));
    korv::ui::FormRegistry::add<TFCadNcm>(QStringLiteral("TFCadNcm"));
    korv::ui::FormRegistry::add<TFPesqSimplesNCM>(QStringLiteral("TFPesqSimplesNCM"));
    korv::ui::FormRegistry::add<TFUnitizador>(QStringLiteral("TFUnitizador"));
    // The prefix here is TFrm, not TF as in most neighbours; a lookup by name has to spell it this
    // way.
    korv::ui::FormRegistry::add<TFrmPesqSimplesUnitizador>(QStringLiteral("TFrmPesqSimplesUnitizador"));
    korv::ui::FormRegistry::add<TFrmManutencaoUnitizador>(QStringLiteral("TFrmManutencaoUnitizador"));
    korv::ui::FormRegistry::add<TFInvalidaVolume>(QStringLiteral("TFInvalidaVolume"));
    korv::ui::FormRegistry::add<TFDesmembrarND>(QStringLiteral("TFDesmembrarND"));
    korv::ui::FormRegistry::add<TFPesqComplexaCte>(QStringLiteral("TFPesqComplexaCte"));
    korv::ui::FormRegistry::add<TFCadCotacao>();
    korv::ui::FormRegistry::add<TFPesquisaCotacao>(QStringLiteral("TFPesquisaCotacao"));
    korv::ui::FormRegistry::add<TFCadVooProgramado>();
    korv::ui::FormRegistry::add<TFPesqComplexaColeta>(QStringLiteral("TFPesqComplexaColeta"));
    // No header in the list above bears this class's name: it arrives through another screen's
    // header, so check for it before removing an include that looks spare.
    korv::ui::FormRegistry::add<TFPesqComplexaVooProgramado>(QStringLiteral("TFPesqComplexaVooProgramado"));
    korv::ui::FormRegistry::add<TFImportaColetasGE>(QStringLiteral("TFImportaColetasGE"));
    korv::ui::FormRegistry::add<TFColetaImprodutiva>(QStringLiteral("TFColetaImprodutiva"));
    korv::ui::FormRegistry::add<TFRelColeta>();
    korv::ui::FormRegistry::add<TFRelTarifario>();
    korv::ui::FormRegistry::add<TFRelGeneralidade>();
    korv::ui::FormRegistry::add<TFRelTarifario_Awb_Geral>(QStringLiteral("TFRelTarifario_Awb_Geral"));
}
