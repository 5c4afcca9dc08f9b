#pragma once

// The user's own print port ("Configurações para impressão"): kept in the session and in the
// user's record.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFConfigImpressao : public QDialog {
    Q_OBJECT
public:
    explicit TFConfigImpressao(QWidget* parent = nullptr);

    QLineEdit* edtPortaImpressao;
    QCheckBox* ckImpressaoEmLote;
    QPushButton* Button1;

    void Button1Click();
};
