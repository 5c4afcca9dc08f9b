/*
 * Puts the data interchange screens into the application's form registry with one call per class.
 * It keeps no state and creates no window here; RegistraFormsEDI has to run before anything looks
 * these screens up in the registry. Adding a screen takes two edits, the include that declares its
 * class and a line in the function.
 */
#include "edi/telas/UConsultaPreFatDHL.h"
#include "edi/telas/UGeraArqFatDHL.h"
#include "edi/telas/UGeraFatDHL.h"
#include "edi/telas/UTempGeraFat.h"
#include "edi/telas/UTxtProcomp.h"
#include "edi/telas/UPreFatDHLImp.h"
#include "edi/telas/URegistroFormsEDI.h"

#include "edi/telas/UExpFaturaCia.h"
#include "edi/telas/UFolhaPagtoTAC.h"
#include "edi/telas/UGeraFatScopus.h"
#include "edi/telas/UGeraFatToyota.h"
#include "edi/telas/UImpNotFiscoleta.h"
#include "edi/telas/UImpPlanilhaCliente.h"
#include "edi/telas/UImportaNFeSEFAZ.h"
#include "edi/telas/UImportacaoNotfisProceda.h"
#include "edi/telas/UImportacaoProcomp.h"
#include "edi/telas/UNotasDespachoDHL.h"
#include "edi/telas/UNotfisScopus.h"
#include "edi/telas/UTXTGeraArquivoSimpress.h"
#include "edi/telas/UTXTGeraNOTFIS.h"
#include "edi/telas/UTXTGerarAnfavea.h"
#include "edi/telas/UTxtGeraProcedaProcomp.h"
#include "edi/telas/UCadOEN.h"
#include "edi/telas/URelAfretamento.h"
#include "edi/telas/URelCentroCusto_Siemens.h"
#include "edi/telas/UTxtSuframa.h"
#include "edi/telas/UTXTOEN.h"
#include "edi/telas/UTxtGerarCONEMB.h"
#include "platform/ui/FormRegistry.h"

// The class is given only as a template argument, so a misspelt or undeclared one stops the build
// instead of failing when the screen is opened. A screen left out of this list still compiles, and
// its absence shows only at run time.
void RegistraFormsEDI()
{
    korv::ui::FormRegistry::add<TFTxtGerarCONEMB>();
    korv::ui::FormRegistry::add<TFTXTOEN>();
    korv::ui::FormRegistry::add<TFRelAfretamento>();
    korv::ui::FormRegistry::add<TFRelCentroCusto_Siemens>();
    korv::ui::FormRegistry::add<TFTxtSuframa>();
    korv::ui::FormRegistry::add<TFCadOEN>();
    // No include above carries this class's name; its declaration arrives through another screen's
    // header, so check for such cases before removing an include that seems idle.
    korv::ui::FormRegistry::add<TFPesqOEN>();
    korv::ui::FormRegistry::add<TfrmGeraFatScopus>();
    korv::ui::FormRegistry::add<TfrmGeraFatToyota>();
    korv::ui::FormRegistry::add<TFTxtGeraProcedaProcomp>();
    korv::ui::FormRegistry::add<TFTXTGerarAnfavea>();
    korv::ui::FormRegistry::add<TFTXTGeraNOTFIS>();
    korv::ui::FormRegistry::add<TFTXTGeraArquivoSimpress>();
    korv::ui::FormRegistry::add<TFExpFaturaCia>();
    korv::ui::FormRegistry::add<TFImpFolhaPagtoTAC>();
    korv::ui::FormRegistry::add<TFExpFolhaPagtoTAC>();
    korv::ui::FormRegistry::add<TFImportacaoNotfisProceda>();
    // This class is also the base of TFrmNotfisScopus. Each needs its own line, because
    // registering a base does not register what derives from it.
    korv::ui::FormRegistry::add<TfrmNDHL>();
    korv::ui::FormRegistry::add<TFImportaNFeSEFAZ>();
    korv::ui::FormRegistry::add<Tfprefatdhlimp>();
    korv::ui::FormRegistry::add<Tfconsultaprefatdhl>();
    korv::ui::FormRegistry::add<Tfgeraarqfatdhl>();
    korv::ui::FormRegistry::add<TFgeraFatDHL>();
    korv::ui::FormRegistry::add<TFTempGeraFat>();
    korv::ui::FormRegistry::add<TFTxtProcomp>();
    korv::ui::FormRegistry::add<TFImportacaoProcomp>();
    korv::ui::FormRegistry::add<TFrmNotfisScopus>();
    korv::ui::FormRegistry::add<TFImportaNotifisColeta>();
    // The customer spreadsheet screens are added by their own function, so they are not to be
    // listed here one by one.
    RegistraPlanilhasCliente();
}
