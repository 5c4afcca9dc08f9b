/*
 * Adds the payables forms to the shared form registry, so that they can be created from it without
 * the opener including their headers. The list is filled by one call, which has to come before the
 * first of these forms is requested from the registry.
 */
#include "payables/tela/URegistroFormsPagar.h"

#include "payables/tela/UCadComissaoAcordada.h"
#include "payables/tela/UCadComissaoAcordadaLote.h"
#include "payables/tela/UCadComissaoCNPJIsento.h"
#include "payables/tela/UCadComissaoTipo.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/UCadConfreteAcordado.h"
#include "payables/tela/UConsultaStatusComissao.h"
#include "payables/tela/UCadTarComissaoTransp.h"
#include "payables/tela/UCadVendedorXCliente.h"
#include "payables/tela/UPeqComissaoAcordada.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/UCadMovimentoComissaoTipo.h"
#include "payables/tela/UMovimentoComissao_Imp_Planilha.h"
#include "payables/tela/UMovimentoComissao_ImportarNds.h"
#include "payables/tela/UPainelFaturaCIA.h"
#include "payables/tela/UPesqComplexa_AWB_Financeiro.h"
#include "payables/tela/UPesqSimplesFaturaCia.h"
#include "payables/tela/UTelaImportaFaturaCia.h"
#include "platform/ui/FormRegistry.h"

// A new form needs two changes: its header above, since the template has to see the whole class,
// and a line below. TFRelMovComissao is not in the list; its constructor needs the movement screen
// that it works for.
void RegistraFormsPagar()
{
    korv::ui::FormRegistry::add<TFCadMovimentoComissao>();
    korv::ui::FormRegistry::add<TFCadMovimentoComissaoTipo>();
    korv::ui::FormRegistry::add<TFCadConferencia_FaturaCia>();
    korv::ui::FormRegistry::add<TFCadComissaoAcordada>();
    korv::ui::FormRegistry::add<TFCadComissaoAcordadaLote>();
    korv::ui::FormRegistry::add<TFCadConfreteAcordado>();
    korv::ui::FormRegistry::add<TFCadComissaoTipo>();
    korv::ui::FormRegistry::add<TFCadVendedorXCliente>();
    // Here the name is passed as text. It has to match, letter for letter, what callers ask for:
    // the compiler checks the class between the angle brackets but not the string, so a misspelt
    // name shows up when the form is opened.
    korv::ui::FormRegistry::add<TFCadTarComissaoTransp>(QStringLiteral("TFCadTarComissaoTransp"));
    korv::ui::FormRegistry::add<TFCadComissaoCNPJIsento>(QStringLiteral("TFCadComissaoCNPJIsento"));
    korv::ui::FormRegistry::add<TFConsultaStatusComissao>(QStringLiteral("TFConsultaStatusComissao"));
    korv::ui::FormRegistry::add<TFPeqComissaoAcordada>(QStringLiteral("TFPeqComissaoAcordada"));
    korv::ui::FormRegistry::add<TFPainelFaturaCIA>();
    korv::ui::FormRegistry::add<TFMovimentoComissao_ImportarNds>(QStringLiteral("TFMovimentoComissao_ImportarNds"));
    korv::ui::FormRegistry::add<TFMovimentoComissao_Imp_Planilha>(QStringLiteral("TFMovimentoComissao_Imp_Planilha"));
    korv::ui::FormRegistry::add<TFImportaFaturaCia>(QStringLiteral("TFImportaFaturaCia"));
    korv::ui::FormRegistry::add<TFPesqSimplesFaturaCia>(QStringLiteral("TFPesqSimplesFaturaCia"));
    korv::ui::FormRegistry::add<TFPesqComplexa_AWB_Financeiro>(QStringLiteral("TFPesqComplexa_AWB_Financeiro"));
}
