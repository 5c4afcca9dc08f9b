/*
 * Makes the user give a reason for a repeated invoice before the dialog can go away. The button
 * passes the text to JustificaNotaFiscalRepetidaND, and each way of closing asks
 * JustificativaNotaFiscalCompletaND about the note. The dialog keeps a reference to the note,
 * which must outlive it.
 */
#include "dispatch/telas/UJustificativaNotaFiscal.h"

#include <QCloseEvent>

#include "dispatch/UCamposND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UNotasFiscaisND.h"
#include "forms/UFuncoesTela.h"

TFJustificativaNotaFiscal::TFJustificativaNotaFiscal(TNotaDespacho& nota, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_nota(nota)
{
    setObjectName(QStringLiteral("JustificativaNotaFiscal"));
    // The dialog frees itself when closed, so it has to be created with new and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cadastro de Nota Fiscal Repetida"));
    setFixedSize(412, 212);

    Rotulo = new QLabel(QStringLiteral("Por favor justifique o motivo do recadastramento desta Nota Fiscal :"), this);
    Rotulo->setObjectName(QStringLiteral("lblJustificativa"));
    Rotulo->setGeometry(9, 16, 383, 15);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(12);
    fonte.setBold(true);
    Rotulo->setFont(fonte);
    Rotulo->setStyleSheet(QStringLiteral("color: maroon"));

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("mmJustificativa"));
    Memo->setGeometry(8, 40, 385, 89);
    Memo->setPlainText(TextoCampoND(*nota.Qry_NotaFiscal, "NOTAS"));

    const korv::db::DatasetState estado = nota.Qry_NotaFiscal->state();
    // Read once at construction; the caption does not follow a later change of the row's state.
    const bool editando = estado == korv::db::DatasetState::Insert || estado == korv::db::DatasetState::Edit;
    Botao = new QPushButton(editando ? QStringLiteral("Gravar") : QStringLiteral("Sair"), this);
    Botao->setObjectName(QStringLiteral("btnJustificativa"));
    Botao->setGeometry(155, 144, 75, 25);
    AoClicar(Botao, this, [this] { BotaoClick(); });
    Memo->setFocus();
}

void TFJustificativaNotaFiscal::BotaoClick()
{
    // Disabled during the call so that a second click cannot start the same storing again.
    setEnabled(false);
    const bool completa = JustificaNotaFiscalRepetidaND(m_nota, Memo->toPlainText());
    setEnabled(true);
    if (completa)
        close();
}

// Esc arrives here and not in closeEvent, so the check is needed in both places.
void TFJustificativaNotaFiscal::reject()
{
    if (JustificativaNotaFiscalCompletaND(m_nota))
        QDialog::reject();
}

void TFJustificativaNotaFiscal::closeEvent(QCloseEvent* event)
{
    if (JustificativaNotaFiscalCompletaND(m_nota))
        event->accept();
    else
        event->ignore();
}
