#include "app/URegistroFormsUsuario.h"

#include "app/UCadUsuario.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsUsuario()
{
    korv::ui::FormRegistry::add<TFCadUsuario>(QStringLiteral("TFCadUsuario"));
}
