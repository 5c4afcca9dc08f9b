/*
 * Builds and feeds a progress window for work that calls it between its steps. Each setter updates
 * its fields and widgets first and then calls atende(), which handles pending events so the window
 * repaints and a click on Cancelar arrives. Cancelling only raises a flag; the work has to ask
 * wasCanceled() and stop by itself. With a dialog hook installed the window is built but stays
 * hidden, and setValue() takes the cancellation from the hook.
 */
#include "FuncaoGlobal/UVerAndamento.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

#include "platform/ui/DialogHost.h"

TFVerAndamento::TFVerAndamento(QWidget* parent, const QString& titulo, bool cancelavel) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVerAndamento"));
    setWindowTitle(titulo);
    // No close button: the window ends with its work.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montaTela(cancelavel);
    // The widgets already exist at this point, so the setters work the same on the hidden window.
    if (korv::ui::DialogHost::hook())
        return;
    // Set before show(), because Qt does not apply a change of modality to a visible window.
    setWindowModality(Qt::WindowModal);
    show();
    atende();
}

void TFVerAndamento::montaTela(bool cancelavel)
{
    auto* grade = new QGridLayout(this);
    auto rotulo = [this](const char* nome, const QString& texto) {
        auto* label = new QLabel(texto, this);
        label->setObjectName(QLatin1String(nome));
        return label;
    };
    LblTotReg = rotulo("LblTotReg", QStringLiteral("0"));
    LblNrReg = rotulo("LblNrReg", QStringLiteral("0"));
    LblMensagem = rotulo("LblMensagem", QStringLiteral("Aguarde..."));
    PgBar = new QProgressBar(this);
    PgBar->setObjectName(QStringLiteral("PgBar"));
    PgBar->setRange(0, 100);
    PgBar->setValue(0);
    grade->addWidget(new QLabel(QStringLiteral("Total de Registros:"), this), 0, 0);
    grade->addWidget(LblTotReg, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Registro Atual:"), this), 1, 0);
    grade->addWidget(LblNrReg, 1, 1);
    grade->addWidget(LblMensagem, 2, 0, 1, 2);
    grade->addWidget(PgBar, 3, 0, 1, 2);
    Btn_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Btn_Cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    Btn_Cancelar->setVisible(cancelavel);
    grade->addWidget(Btn_Cancelar, 4, 1, Qt::AlignRight);
    connect(Btn_Cancelar, &QPushButton::clicked, this, [this] {
        m_cancelado = true;
        LblMensagem->setText(QStringLiteral("Cancelando..."));
    });
    setMinimumWidth(360);
}

// Lets the window repaint and take the Cancelar click between two steps of the work.
void TFVerAndamento::atende()
{
    if (isVisible() && !m_peloLaco)
        QCoreApplication::processEvents();
}

void TFVerAndamento::setLabelText(const QString& texto)
{
    LblMensagem->setText(texto);
    atende();
}

void TFVerAndamento::setMaximum(int total)
{
    m_total = std::max(0, total);
    LblTotReg->setText(QString::number(m_total));
    // A range of 0 to 0 makes Qt draw the busy indicator; a known total goes back to percentages.
    PgBar->setRange(0, m_total > 0 ? 100 : 0);
    atende();
}

void TFVerAndamento::setValue(int feitos)
{
    m_feitos = feitos;
    LblNrReg->setText(QString::number(feitos));
    // Capped at the total and rounded: 5 of 8 gives 62.5 and shows 63, and 9 of 8 shows 100. An
    // unknown total skips the division by zero.
    if (m_total > 0)
        PgBar->setValue(int(std::lround(100.0 * std::min(feitos, m_total) / m_total)));
    const korv::ui::DialogHook* hook = korv::ui::DialogHost::hook();
    if (hook && hook->progressCancelValue() && feitos >= *hook->progressCancelValue())
        m_cancelado = true;
    atende();
}

void TFVerAndamento::closeEvent(QCloseEvent* evento)
{
    evento->ignore();  // only the work closes it, by destroying it
}
