/*
 * Shows the progress of a long job as lines in a read-only memo, letting the window repaint after
 * each line without returning to the event loop.
 */
#include "forms/Umensagem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

TFmensagem::TFmensagem(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("Fmensagem"));
    setWindowTitle(QStringLiteral("Importação de Arquivo Padrão Proceda"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: white; background-color: palette(highlight); }"));
    layout->addWidget(Memo);
    resize(520, 320);
    // The size must be set before this: for 520 x 320 on a 1920 x 1040 area at the origin, (959,
    // 519) minus (259, 159) puts the corner at (700, 360).
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TFmensagem::AdicionaLinha(const QString& linha)
{
    Memo->appendPlainText(linha);
    Memo->verticalScrollBar()->setValue(Memo->verticalScrollBar()->maximum());
    // Repaints are handled here, but clicks and keys stay queued, so they do not start another
    // action in the middle of the caller's work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
