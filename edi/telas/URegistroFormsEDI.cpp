#include "edi/telas/URegistroFormsEDI.h"

#include "edi/telas/UTxtGerarCONEMB.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsEDI()
{
    korv::ui::FormRegistry::add<TFTxtGerarCONEMB>();
}
