/*
 * Searches agents by sigla, name or CNPJ and watches the CNPJ edit, warning when the user leaves
 * it with a conflicting or invalid value. Searching and returning the row stay with the base
 * class.
 */
#include "forms/UPesqSimplesAgente.h"

#include <QFocusEvent>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UFuncoesTela.h"

TFPesqSimplesAgente::TFPesqSimplesAgente(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Agentes",
                             .tabela = "VIEW_PESQUISAAGENTE2",
                             .rotulos = {"Sigla", "Descrição", "CNPJ"},
                             .campos = "SIGLA,NOME,CGC",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA,NOME,CGC",
                             .retornos = {"SIGLA", "NOME", "CGC"},
                             .grade = {{"SIGLA", "Sigla"}, {"NOME", "Descrição"}}})
{
    Edt(3)->installEventFilter(this);
}

// Only observes: the event still goes on to the base class, so the edit handles its focus change
// normally.
bool TFPesqSimplesAgente::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edt(3) && SaiuDoControle(event))
        ExecutaAcao(this, [this] { Edt3Exit(); });
    return TFPesqSimples::eventFilter(watched, event);
}

void TFPesqSimplesAgente::Edt3Exit()
{
    const QString cnpj = Edt(3)->text().trimmed();
    if (cnpj.isEmpty())
        return;
    // The conflict is tested first, so with both edits filled the CNPJ is not validated and one
    // message appears.
    if (!Edt(1)->text().trimmed().isEmpty())
        MensagemSistema(this, QStringLiteral("Preencha apenas um critério de busca!"));
    else if (!ValidaCNPJ(cnpj))
        MensagemSistema(this, QStringLiteral("CNPJ inválido!"));
}
