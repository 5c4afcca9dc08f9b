#include "parties/URegistroFormsClientes.h"

#include "parties/UCadCliente.h"
#include "parties/UCadGrupoCliente.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsClientes()
{
    korv::ui::FormRegistry::add<TFCadCliente>(QStringLiteral("TFCadCliente"));
    korv::ui::FormRegistry::add<TFCadGrupoCliente>(QStringLiteral("TFCadGrupoCliente"));
}
