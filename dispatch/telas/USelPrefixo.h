#pragma once

// "Informe o Prefixo": the number prefix of a new dispatch note, chosen from a list. However it
// is closed (OK or the close box) it leaves the entry shown in the first lookup register.

#include <QStringList>

#include "platform/ui/Screen.h"

class QComboBox;
class QPushButton;

class TFSelPrefixo : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFSelPrefixo(QWidget* owner = nullptr);

    QComboBox* cbPrefixo;
    QPushButton* btnOK;

protected:
    void done(int resultado) override;
};

// Shows the dialog over the entries (the first selected), owned by `dono`: the entry chosen.
QString EscolhePrefixoNaTela(QWidget* dono, const QStringList& entradas);
