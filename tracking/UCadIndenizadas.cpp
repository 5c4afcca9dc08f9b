/*
 * Edits the indemnity of one document on top of the base register. The constructor supplies the
 * query, the save procedure and the field layout, and the overrides let the base act first and
 * then add what is particular to this screen. AbreIndenizacao goes from a document to its stored
 * row, while IncluirClick starts a new row from the document shown in the three edits. Those edits
 * and the status list are kept in step with Qry by code here, so whatever changes one side must
 * also set the other.
 */
#include "tracking/UCadIndenizadas.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QToolBar>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "tracking/URegistroOcorrencia.h"

namespace {

// The status letters in the order of the list: Baixada, Cancelada, Pendente.
const QString kStatus = QStringLiteral("BCP");

// The length limit holds for text set by code as well as typed text: a sigla of four letters
// passed to setText keeps its first three, and IncluirClick later reads it back from the edit in
// that form.
QLineEdit* editIndenizacao(QWidget* pai, const QString& nome, int tamanho)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaxLength(tamanho);
    return edit;
}

// Hides a tool-bar button for good: the tool bar shows its buttons through their actions.
void escondeBotaoIndenizacao(QToolBar* barra, QWidget* botao)
{
    for (QAction* acao : barra->actions())
        if (barra->widgetForAction(acao) == botao)
            acao->setVisible(false);
    // Covers a button that no action of the bar carries.
    botao->hide();
}

}  // namespace

TFCadIndenizadas::TFCadIndenizadas(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadIndenizadas"));
    setWindowTitle(QStringLiteral("Cadastro de Ocorrências Indenizadas"));
    // The row is opened by its own id alone; AbreIndenizacao turns a document into that id.
    Qry->setSql(QStringLiteral("select id_indenizacao, tp_doc, sig_doc, num_doc, vl_indenizacao, usua_inclusao, dt_inclusao, "
                               "usua_alteracao, dt_alteracao, status, observacao, dt_pagamento "
                               "from dbo.indenizadas where id_indenizacao = :id_indenizacao"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_INDENIZADAS"));
    EdtTipoDoc = editIndenizacao(Painel, QStringLiteral("EdtTipoDoc"), 30);
    EdtTipoDoc->setReadOnly(true);
    EdtSigDoc = editIndenizacao(Painel, QStringLiteral("EdtSigDoc"), 3);
    EdtNumDoc = editIndenizacao(Painel, QStringLiteral("EdtNumDoc"), 20);
    CbStatus = new QComboBox(Painel);
    CbStatus->setObjectName(QStringLiteral("CbStatus"));
    CbStatus->addItems({QStringLiteral("Baixada"), QStringLiteral("Cancelada"), QStringLiteral("Pendente")});
    // The columns ending in _TEXTO and STATUS_LISTA are not in the query above. They only place
    // the ready-made controls, which is why the handlers below copy their values to and from the
    // real fields.
    DeclaraCampos({
        {{.campo = "ID_INDENIZACAO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .largura = 8},
         {.campo = "TIPO_TEXTO", .rotulo = "Documento", .pronto = EdtTipoDoc},
         {.campo = "SIG_DOC_TEXTO", .rotulo = "Sigla", .pronto = EdtSigDoc},
         {.campo = "NUM_DOC_TEXTO", .rotulo = "Número", .pronto = EdtNumDoc}},
        {{.campo = "VL_INDENIZACAO", .rotulo = "Valor", .tipo = TipoCampo::Numero, .obrigatorio = true},
         {.campo = "DT_PAGAMENTO", .rotulo = "Dt.Pagamento", .tipo = TipoCampo::Data},
         {.campo = "STATUS_LISTA", .rotulo = "Status", .pronto = CbStatus},
         {.campo = "OBSERVACAO", .rotulo = "Seguro Próprio", .tipo = TipoCampo::Marca, .marcado = "S", .desmarcado = "N"}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Resp.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Resp.Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "DT_ALTERACAO", .rotulo = "Dt.Alteração", .tipo = TipoCampo::Leitura}},
    });
    // activated comes from a choice by the user and not from setCurrentIndex, so showing a row
    // never writes back to it. The position picks the letter: choosing "Cancelada", index 1,
    // stores "C".
    connect(CbStatus, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (EmEdicao(*Qry) && i >= 0)
            Qry->fieldByName(QStringLiteral("STATUS")).setValue(QString(kStatus.at(i)));
    });
    // While a new indemnity is typed, the document's sigla and number typed go with it.
    connect(EdtSigDoc, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // textEdited is not raised by setText, so filling the edits by code leaves the field
        // alone. The field gets the tidied form while the edit keeps what was typed: " ab" is
        // stored as "AB".
        if (Qry->state() == korv::db::DatasetState::Insert)
            Qry->fieldByName(QStringLiteral("SIG_DOC")).setValue(texto.trimmed().toUpper());
    });
    connect(EdtNumDoc, &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (Qry->state() == korv::db::DatasetState::Insert)
            Qry->fieldByName(QStringLiteral("NUM_DOC")).setValue(texto.trimmed());
    });
    // The reverse of the choice above: "P" is at position 2 of kStatus and selects "Pendente". A
    // letter not in kStatus gives -1, which leaves the list with no choice.
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] {
        CbStatus->setCurrentIndex(kStatus.indexOf(CampoAtual(*Qry, QStringLiteral("STATUS"))));
    });
    SetVar({.nivel2 = "SAC", .nivel3 = "Lançamento de Ocorrência", .paramRetorno1 = "@RET_ID_INDENIZACAO"});
    FormCreate();
    // Neither deleting nor searching is offered: the row is reached through its document.
    escondeBotaoIndenizacao(ToolBar, Excluir);
    escondeBotaoIndenizacao(ToolBar, Pesquisar);
}

void TFCadIndenizadas::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    CbStatus->setEnabled(habilitado);
    // The sigla and number say which document is indemnified, so they open only while a row is
    // being inserted; altering an existing one leaves them closed.
    EdtSigDoc->setEnabled(habilitado && Qry->state() == korv::db::DatasetState::Insert);
    EdtNumDoc->setEnabled(habilitado && Qry->state() == korv::db::DatasetState::Insert);
}

void TFCadIndenizadas::AbreIndenizacao(const QString& tipoTexto, const QString& sigla, const QString& numero)
{
    EdtTipoDoc->setText(tipoTexto);
    EdtSigDoc->setText(sigla);
    EdtNumDoc->setText(numero);
    // A text for which LetraTipo gives no letter is used as it stands. IncluirClick applies the
    // same rule when it writes TP_DOC, and the two must agree or the search would miss rows saved
    // here.
    const QString letra = TRegistroOcorrencia::LetraTipo(tipoTexto);
    // If the document has several rows, the one with the highest id is taken.
    const auto id = Qry->connection()->queryValue(
        QStringLiteral("select id_indenizacao from dbo.indenizadas where tp_doc = :t and sig_doc = :s and num_doc = :n "
                       "order by id_indenizacao desc limit 1"),
        {letra.isEmpty() ? tipoTexto : letra, sigla, numero});
    // With no indemnity yet, the document texts stay filled for IncluirClick to pick up; no row is
    // opened, "Incluir" is left as it was and show() is not reached.
    if (korv::db::isNullValue(id))
        return;
    Editor().abrePorChaves({korv::db::valueToString(id)});
    CbStatus->setCurrentIndex(kStatus.indexOf(CampoAtual(*Qry, QStringLiteral("STATUS"))));
    Botoes();
    // Set after Botoes() so that this is the last word on the button.
    Incluir->setEnabled(false);
    show();
}

void TFCadIndenizadas::IncluirClick()
{
    // Read before the base call, which empties the edits. The sigla is put in capitals here, so it
    // is stored that way whether it was typed or handed in.
    const QString tipo = EdtTipoDoc->text();
    const QString sigla = EdtSigDoc->text().trimmed().toUpper();
    const QString numero = EdtNumDoc->text().trimmed();
    TFCadModel::IncluirClick();
    // Without an insert under way there is no row to fill, and the values below must not be
    // written.
    if (!EmEdicao(*Qry))
        return;
    // The insert empties the screen; the document stays shown as it is saved.
    EdtTipoDoc->setText(tipo);
    EdtSigDoc->setText(sigla);
    EdtNumDoc->setText(numero);
    const QString letra = TRegistroOcorrencia::LetraTipo(tipo);
    // Written by hand because the setText calls above do not reach the textEdited handlers.
    Qry->fieldByName(QStringLiteral("TP_DOC")).setValue(letra.isEmpty() ? tipo : letra);
    Qry->fieldByName(QStringLiteral("SIG_DOC")).setValue(sigla);
    Qry->fieldByName(QStringLiteral("NUM_DOC")).setValue(numero);
    Qry->fieldByName(QStringLiteral("USUA_INCLUSAO")).setValue(UsuarioLogadoCurto);
    Qry->fieldByName(QStringLiteral("DT_INCLUSAO")).setValue(QDateTime::currentDateTime());
    Qry->fieldByName(QStringLiteral("STATUS")).setValue(QStringLiteral("P"));
    Qry->fieldByName(QStringLiteral("OBSERVACAO")).setValue(QStringLiteral("N"));
    // The value starts as a zero amount, not as null.
    Qry->fieldByName(QStringLiteral("VL_INDENIZACAO")).setValue(QVariant::fromValue(korv::db::Currency(0)));
    // Position 2 is "P" in kStatus and must match the STATUS written above; setting it by code
    // does not run the activated handler.
    CbStatus->setCurrentIndex(2);
    if (QWidget* valor = Controle(QStringLiteral("VL_INDENIZACAO")))
        valor->setFocus();
}

void TFCadIndenizadas::AlterarClick()
{
    TFCadModel::AlterarClick();
    if (!EmEdicao(*Qry))
        return;
    // The stamp is taken when the alteration begins, not when it is saved.
    Qry->fieldByName(QStringLiteral("USUA_ALTERACAO")).setValue(UsuarioLogadoCurto);
    Qry->fieldByName(QStringLiteral("DT_ALTERACAO")).setValue(QDateTime::currentDateTime());
}

void TFCadIndenizadas::GravarClick()
{
    TFCadModel::GravarClick();
    // Still being in edit after the base call means the save did not complete, and the buttons are
    // left alone. Once it has, the document has its indemnity and a second one is not offered.
    if (!EmEdicao(*Qry))
        Incluir->setEnabled(false);
}
