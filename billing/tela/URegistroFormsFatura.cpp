#include "billing/tela/URegistroFormsFatura.h"

#include "billing/tela/UCadFatura.h"
#include "billing/tela/UPesqComplexaFatura.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsFatura()
{
    korv::ui::FormRegistry::add<TFCadFatura>();
    korv::ui::FormRegistry::add<TFPesqComplexaFatura>(QStringLiteral("TFPesqComplexaFatura"));
}
