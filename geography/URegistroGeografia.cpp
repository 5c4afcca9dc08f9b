/*
 * Registers just the country screen, under its class name.
 */
#include "geography/URegistroGeografia.h"

#include "geography/UCadPais.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormulariosGeografia()
{
    korv::ui::FormRegistry::add<TFCadPais>(QStringLiteral("TFCadPais"));
}
