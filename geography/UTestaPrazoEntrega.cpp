/*
 * Lets the user name a dispatch note by group and number, runs the deadline test on it and shows
 * the log. The two edits can be typed in or filled by the quick note lookup, which answers through
 * the RetornoPesquisa globals. The checks and the query belong to TestaPrazoEntrega, which returns
 * either a message or a log, and this screen only chooses where to show it.
 */
#include "geography/UTestaPrazoEntrega.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "geography/UTestePrazoEntrega.h"
#include "platform/ui/Look.h"

namespace {

// Fixed text for the user, not read from the database: if the search order changes there, this
// list has to be changed by hand. It holds accented letters and is decoded as UTF-8 when the memo
// is made. The line breaks inside the sentences are part of what is shown.
const char* const kProcedimento =
    "Procedimento:\n\nEfetua a procura, na seguinte ordem, nas telas:\n\n"
    "- Prazo agendado através da coleta\n"
    "- Prazo entrega por cidade\n"
    "- Prazo entrega por cidade - Pesquisa através do \nCNPJ do remetente\n"
    "- Prazo entrega Sigla aérea localização\n"
    "- Prazo entrega Sigla aérea localização  - Pesquisa \natravés do CNPJ do remetente\n"
    "- Prazo entrega cliente geral exceção\n"
    "- Prazo entrega por dia da semana\n"
    "- Prazo entrega cliente geral\n"
    "- Prazo entrega cliente geral - Pesquisa através do \nCNPJ do remetente\n"
    "- Prazo entrega cliente\n"
    "- Prazo entrega\n"
    "- Prazo entrega serviço cidade\n"
    "- Prazo entrega serviço\n\n"
    "Dentro de cada uma destas telas, efetua a busca \nprimeiro por todos os campos, em seguida \n"
    "utilizando o serviço da ND e em seguinda através \ndo horário de coleta.";

}  // namespace

TFTestaPrazoEntrega::TFTestaPrazoEntrega(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
}

void TFTestaPrazoEntrega::montaTela()
{
    setObjectName(QStringLiteral("FTestaPrazoEntrega"));
    setWindowTitle(QStringLiteral("Teste de Prazo Entrega ND"));
    auto* layout = new QHBoxLayout(this);
    // A container of its own for the edits and the result. It and the procedure memo get the same
    // stretch of 1, so they share the extra width equally.
    auto* esquerda = new QWidget(this);
    auto* grade = new QGridLayout(esquerda);
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), esquerda), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Nota Despacho"), esquerda), 0, 1);
    Edt_Grupo = new QLineEdit(esquerda);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    Edt_ND = new QLineEdit(esquerda);
    Edt_ND->setObjectName(QStringLiteral("Edt_ND"));
    SB_PesqND = CriaBotaoPesquisa(esquerda, QStringLiteral("SB_PesqND"), QStringLiteral("Pesquisa de Nota Despacho"));
    btnCalcular = new QPushButton(QStringLiteral("Calcular"), esquerda);
    btnCalcular->setObjectName(QStringLiteral("btnCalcular"));
    btnCalcular->setDefault(true);
    btnCalcular->setAutoDefault(true);
    grade->addWidget(Edt_Grupo, 1, 0);
    grade->addWidget(Edt_ND, 1, 1);
    grade->addWidget(SB_PesqND, 1, 2);
    grade->addWidget(btnCalcular, 1, 3);
    mmResultado = new QPlainTextEdit(esquerda);
    mmResultado->setObjectName(QStringLiteral("mmResultado"));
    mmResultado->setReadOnly(true);
    // Spans the four columns taken above by the two edits, the lookup button and the calculate
    // button.
    grade->addWidget(mmResultado, 2, 0, 1, 4);
    layout->addWidget(esquerda, 1);
    mmProcedimento = new QPlainTextEdit(QString::fromUtf8(kProcedimento), this);
    mmProcedimento->setObjectName(QStringLiteral("mmProcedimento"));
    mmProcedimento->setReadOnly(true);
    layout->addWidget(mmProcedimento, 1);
    AoClicar(SB_PesqND, this, [this] { SB_PesqNDClick(); });
    AoClicar(btnCalcular, this, [this] { btnCalcularClick(); });
    // Enter in either edit runs the default button.
    for (QLineEdit* edit : {Edt_Grupo, Edt_ND})
        connect(edit, &QLineEdit::returnPressed, this, [this] { ExecutaAcao(this, [this] { btnCalcularClick(); }); });
    resize(900, 520);
}

void TFTestaPrazoEntrega::SB_PesqNDClick()
{
    // Empties the globals so that an older answer does not pass for a chosen note.
    LimpaRetornoPesquisa(1, 3);
    AbreFormularioPorNome(QStringLiteral("TFPesqRapidaNotaDespacho"), true);
    // The first answer, the group, decides for both fields. Without it both are emptied, including
    // anything typed before the lookup was opened.
    const bool escolhida = !RetornoPesquisa1.trimmed().isEmpty();
    Edt_Grupo->setText(escolhida ? RetornoPesquisa1.trimmed() : QString());
    Edt_ND->setText(escolhida ? RetornoPesquisa2.trimmed() : QString());
}

void TFTestaPrazoEntrega::btnCalcularClick()
{
    // Cleared before the test, so a refusal does not leave the log of the previous note beside the
    // new numbers.
    mmResultado->clear();
    korv::ui::BusyCursor ampulheta;
    // The query runs on the main connection and in this thread, so the screen waits for it under
    // the wait cursor. The texts go as typed, because trimming and conversion happen in the called
    // function.
    const ResultadoTestePrazo resultado = TestaPrazoEntrega(*FDMDataBase->ADODatabase, Edt_Grupo->text(), Edt_ND->text());
    // A message means the test did not run, so there is no log to show.
    if (!resultado.mensagem.isEmpty()) {
        MensagemSistema(this, resultado.mensagem);
        return;
    }
    mmResultado->setPlainText(resultado.log);
}
