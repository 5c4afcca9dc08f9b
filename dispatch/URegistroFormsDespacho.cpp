#include "dispatch/URegistroFormsDespacho.h"

#include "dispatch/UCadNotaDespacho.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsDespacho()
{
    korv::ui::FormRegistry::add<TFCadNotaDespacho>();
}
