/*
 * Adds the waybill screens, searches and reports to the form registry, one call per class. Each
 * class is passed only as a template argument, so its header has to be included here along with
 * its call. TFCadPlacaRCC and TFInfCompAerea are not added: their own functions construct and run
 * them directly.
 */
#include "airwaybills/tela/URegistroFormsAWB.h"

#include "airwaybills/tela/UCadAWB.h"
#include "airwaybills/tela/UCadConfirmaVoo.h"
#include "airwaybills/tela/UPesqSimplesAwb.h"
#include "airwaybills/tela/UfrmAwbRequisicao.h"
#include "airwaybills/tela/URelAviso_Embarque.h"
#include "airwaybills/tela/URelRelacao_Carga.h"
#include "airwaybills/tela/URelAfretamentoAWB.h"
#include "airwaybills/tela/URelAwb_Companhias.h"
#include "airwaybills/tela/URelAwb_Periodo.h"
#include "airwaybills/tela/URelHouse_Periodo.h"
#include "airwaybills/tela/URelRelacaoCargaPeriodo.h"
#include "airwaybills/tela/URelRentabilidade_Awb.h"
#include "airwaybills/tela/URelDespachoSemValor.h"
#include "airwaybills/tela/URelRetirada_Carga.h"
#include "airwaybills/tela/URelSacosNaoDevolvidos.h"
#include "airwaybills/tela/URelDespachoPorCIA.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsAWB()
{
    // A new screen needs both its include above and a line here. Searches belong here too:
    // TFPesqSimplesAwb takes its request and gives its answer through the global registers, not
    // through constructor arguments.
    korv::ui::FormRegistry::add<TFCadAWB>();
    korv::ui::FormRegistry::add<TFPesqSimplesAwb>();
    korv::ui::FormRegistry::add<TfrmAwbRequisicao>();
    korv::ui::FormRegistry::add<TFCadConfirmaVoo>();
    korv::ui::FormRegistry::add<TFRelAviso_Embarque>();
    korv::ui::FormRegistry::add<TFRelRelacao_Carga>();
    korv::ui::FormRegistry::add<TFRelAfretamentoAWB>();
    korv::ui::FormRegistry::add<TFRelAwb_Companhias>();
    korv::ui::FormRegistry::add<TFRelAwb_Periodo>();
    korv::ui::FormRegistry::add<TFRelHouse_Periodo>();
    korv::ui::FormRegistry::add<TFRelRelacaoCargaPeriodo>();
    korv::ui::FormRegistry::add<TFRelRentabilidade_Awb>();
    korv::ui::FormRegistry::add<TFRelDespachoSemValor>();
    korv::ui::FormRegistry::add<TFRelRetirada_Carga>();
    korv::ui::FormRegistry::add<TFRelSacosNaoDevolvidos>();
    korv::ui::FormRegistry::add<TFRelDespachoPorCIA>();
}
