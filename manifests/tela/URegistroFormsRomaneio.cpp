#include "manifests/tela/URegistroFormsRomaneio.h"

#include "manifests/tela/UCadRomaneio.h"
#include "manifests/tela/UPesqComplexaRomaneio.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsRomaneio()
{
    korv::ui::FormRegistry::add<TFCadRomaneio>();
    korv::ui::FormRegistry::add<TFPesqComplexaRomaneio>(QStringLiteral("TFPesqComplexaRomaneio"));
}
