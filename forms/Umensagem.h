#pragma once

// The progress window of long imports: a memo filling the window, to which the caller adds a
// line per step while it works. Shown modeless; closing it frees it.

#include "platform/ui/Screen.h"

class QPlainTextEdit;

class TFmensagem : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFmensagem(QWidget* parent = nullptr);

    // Adds a line and shows it at once (the caller's work holds the event loop).
    void AdicionaLinha(const QString& linha);

    QPlainTextEdit* Memo;
};
