#include "pickups/tela/URegistroFormsColeta.h"

#include "platform/ui/FormRegistry.h"

void RegistraFormsColeta()
{
}
