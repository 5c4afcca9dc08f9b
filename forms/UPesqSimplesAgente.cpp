#include "forms/UPesqSimplesAgente.h"

#include <QEvent>

#include "FuncaoGlobal/UMensagem.h"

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

bool TFPesqSimplesAgente::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edt(3) && event->type() == QEvent::FocusOut)
        Edt3Exit();
    return TFPesqSimples::eventFilter(watched, event);
}

void TFPesqSimplesAgente::Edt3Exit()
{
    if (Edt(3)->text().trimmed().isEmpty())
        return;
    if (!Edt(1)->text().trimmed().isEmpty())
        MensagemSistema(this, QStringLiteral("Preencha apenas um critério de busca!"));
}
