/*
 * Puts four screen classes in the form registry under their class names as text, so that code
 * holding a name alone can open them; register before the first such lookup.
 */
#include "app/URegistroFormsUsuario.h"

#include "app/UCadCapacidade.h"
#include "app/UCadGrupoEmpresa.h"
#include "app/UCadUsuario.h"
#include "app/URelatorioGeral.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsUsuario()
{
    korv::ui::FormRegistry::add<TFCadUsuario>(QStringLiteral("TFCadUsuario"));
    korv::ui::FormRegistry::add<TFCadGrupoEmpresa>(QStringLiteral("TFCadGrupoEmpresa"));
    korv::ui::FormRegistry::add<TFCadCapacidade>(QStringLiteral("TFCadCapacidade"));
    korv::ui::FormRegistry::add<TFRelatorioGeral>(QStringLiteral("TFRelatorioGeral"));
}
