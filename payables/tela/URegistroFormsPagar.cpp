#include "payables/tela/URegistroFormsPagar.h"

#include "payables/tela/UCadMovimentoComissao.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsPagar()
{
    korv::ui::FormRegistry::add<TFCadMovimentoComissao>();
}
