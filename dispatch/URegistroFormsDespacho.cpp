/*
 * Registers the forms TFCadNotaDespacho and TFCalcCorreios with the form registry when called.
 */
#include "dispatch/URegistroFormsDespacho.h"

#include "dispatch/UCadNotaDespacho.h"
#include "dispatch/UCalcCorreios.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsDespacho()
{
    korv::ui::FormRegistry::add<TFCadNotaDespacho>();
    korv::ui::FormRegistry::add<TFCalcCorreios>();
}
