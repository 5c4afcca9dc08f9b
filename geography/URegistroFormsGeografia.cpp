#include "geography/URegistroFormsGeografia.h"

#include "geography/UCadCidade.h"
#include "geography/UCadEstado.h"
#include "geography/UCadLocal.h"
#include "geography/UCadLocalTipo.h"
#include "geography/UCadPais.h"
#include "geography/UCadSiglaAerea.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsGeografia()
{
    using korv::ui::FormRegistry;
    FormRegistry::add<TFCadEstado>(QStringLiteral("TFCadEstado"));
    FormRegistry::add<TFCadPais>(QStringLiteral("TFCadPais"));
    FormRegistry::add<TFCadCidade>(QStringLiteral("TFCadCidade"));
    FormRegistry::add<TFCadSiglaAerea>(QStringLiteral("TFCadSiglaAerea"));
    FormRegistry::add<TFCadLocal>(QStringLiteral("TFCadLocal"));
    FormRegistry::add<TFCadLocalTipo>(QStringLiteral("TFCadLocalTipo"));
}
