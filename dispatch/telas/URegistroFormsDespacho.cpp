/*
 * Makes the dispatch screens and lookups known to the form registry and installs the screen-based
 * postal quote.
 */
#include "dispatch/telas/URegistroFormsDespacho.h"

#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCalcCorreios.h"
#include "dispatch/telas/UPesqComplexaNotaDespacho.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/UPesqSimplesDestinatario.h"
#include "dispatch/telas/UPesqSimplesPassagem.h"
#include "dispatch/telas/UPesqSimplesRemetente.h"
#include "dispatch/UTarifaND.h"
#include "platform/ui/FormRegistry.h"

// A form class left out of this list is not registered here, even if its header is included.
void RegistraFormsDespacho()
{
    korv::ui::FormRegistry::add<TFCadNotaDespacho>();
    korv::ui::FormRegistry::add<TFCalcCorreios>();
    korv::ui::FormRegistry::add<TFPesqRapidaNotaDespacho>();
    korv::ui::FormRegistry::add<TFPesqComplexaNotaDespacho>();
    korv::ui::FormRegistry::add<TFPesqSimplesPasssagem>();
    korv::ui::FormRegistry::add<TFPesqSimplesRemetente>();
    korv::ui::FormRegistry::add<TFPesqSimplesDestinatario>();
    // The function returns a reference, so the assignment replaces the installed quote routine;
    // run this before a quote is requested.
    CotacaoCorreiosInstaladaND() = CotaCorreiosNaTela;
}
