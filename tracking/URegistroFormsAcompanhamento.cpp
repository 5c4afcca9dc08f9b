#include "tracking/URegistroFormsAcompanhamento.h"

#include "platform/ui/FormRegistry.h"
#include "tracking/UDataEntregaND.h"
#include "tracking/UcadAcompanhamento.h"

void RegistraFormsAcompanhamento()
{
    korv::ui::FormRegistry::add<TFcadAcompanhamento>();
    korv::ui::FormRegistry::add<TFDataEntregaND>();
}
