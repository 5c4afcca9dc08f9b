/*
 * Configures the simple lookup for air tickets and wraps it in a function that prefills the
 * filters, shows the form and returns the chosen id.
 */
#include "dispatch/telas/UPesqSimplesPassagem.h"

#include <QLineEdit>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UAbreForm.h"

// The single return column, ID_PASS, is what PesquisaPassagemAerea reads from the first register.
TFPesqSimplesPasssagem::TFPesqSimplesPasssagem(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Passagem Aérea",
                             .tabela = "VIEW_PESQUISA_PASSAGEM",
                             .rotulos = {"CIA.", "Ticket"},
                             .campos = "SIG_CIA,NR_TICHET",
                             .campoChave = "SIG_CIA",
                             .ordem = "SIG_CIA,NR_TICHET",
                             .retornos = {"ID_PASS"},
                             .grade = {{"SIG_CIA", "CIA."},
                                       {"NR_TICHET", "Ticket"},
                                       {"CM_LOCALIZADOR", "Localizador"},
                                       {"DS_PASSAGEIRO", "Passageiro"},
                                       {"CM_OBSERVACAO", "Observação"}}})
{}

QString PesquisaPassagemAerea(const QString& cia, const QString& bilhete)
{
    // Without this, a cancelled lookup could return the id left by an earlier one.
    LimpaRetornoPesquisa(1, 3);
    auto* dialogo = new TFPesqSimplesPasssagem;
    // The filters follow the order of the labels: 1 is the airline, 2 the ticket.
    dialogo->Edt(1)->setText(cia);
    dialogo->Edt(2)->setText(bilhete);
    MostraFormulario(dialogo, true);
    return RetornoPesquisa1.trimmed();
}
