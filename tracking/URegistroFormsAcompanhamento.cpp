#include "tracking/URegistroFormsAcompanhamento.h"

#include "platform/ui/FormRegistry.h"
#include "tracking/UcadAcompanhamento.h"

void RegistraFormsAcompanhamento()
{
    korv::ui::FormRegistry::add<TFcadAcompanhamento>();
}
