/*
 * Asks for the date and time at which a pick-up was carried out and passes them to ColetaND at
 * once. Both buttons write: OK stores a readable and accepted date, while Cancelar and a refused
 * date store an empty one. CriaDadosColetaND creates the dialog and runs it modal.
 */
#include "dispatch/telas/UDadosColeta.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dispatch/UColetaND.h"

TFDadosColeta::TFDadosColeta(QWidget* owner, TNotaDespacho& nota)
    : korv::ui::DialogForm(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_nota(nota)
{
    setObjectName(QStringLiteral("TFDadosColeta"));
    // CriaDadosColetaND keeps the dialog on the stack, so Qt must not delete it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Dados da Coleta"));
    auto* layout = new QVBoxLayout(this);
    auto* caixa = new QGroupBox(QStringLiteral("Informe a Data e Hora da Realização da Coleta"), this);
    auto* linha = new QHBoxLayout(caixa);
    EdtDataHora = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000 00:00;1; "), caixa);
    EdtDataHora->setObjectName(QStringLiteral("EdtDataHora"));
    linha->addWidget(EdtDataHora);
    layout->addWidget(caixa);
    auto* botoes = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
}

void TFDadosColeta::BtnOkClick()
{
    // An incomplete or unreadable date counts as no realisation.
    const QString texto = EdtDataHora->value().simplified();
    // The text must match in full: a missing time or an impossible day such as 31/02 makes it
    // invalid.
    const bool legivel = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy hh:mm")).isValid();
    // The short circuit skips the update for an unreadable text. If the update itself refuses the
    // date, the second call records the empty value, and the dialog closes with accept either way.
    if (!legivel || !ColetaND(m_nota).AtualizaRealizacaoColeta(texto))
        ColetaND(m_nota).AtualizaRealizacaoColeta(QString());
    accept();
}

void TFDadosColeta::BtnCancelarClick()
{
    ColetaND(m_nota).AtualizaRealizacaoColeta(QString());
    reject();
}

void CriaDadosColetaND(QWidget* owner, TNotaDespacho& nota)
{
    TFDadosColeta dialogo(owner, nota);
    dialogo.execModal();
}
