#include "airwaybills/tela/URegistroFormsAWB.h"

#include "airwaybills/tela/UCadAWB.h"
#include "airwaybills/tela/UCadConfirmaVoo.h"
#include "airwaybills/tela/UPesqSimplesAwb.h"
#include "airwaybills/tela/UfrmAwbRequisicao.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsAWB()
{
    korv::ui::FormRegistry::add<TFCadAWB>();
    korv::ui::FormRegistry::add<TFPesqSimplesAwb>();
    korv::ui::FormRegistry::add<TfrmAwbRequisicao>();
    korv::ui::FormRegistry::add<TFCadConfirmaVoo>();
}
