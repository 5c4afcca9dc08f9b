#pragma once

// The user's own print port ("Configurações para impressão"): kept in the session and in the
// user's record; this workstation's label printer (port and model, [ETIQUETAS] PORTA_ND and
// IMPRESSORA); and whether this workstation prints in batch (the dispatch notes that would
// show the print dialog print at once to the port they were given).

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFConfigImpressao : public QDialog {
    Q_OBJECT
public:
    explicit TFConfigImpressao(QWidget* parent = nullptr);

    QLineEdit* edtPortaImpressao;
    QLineEdit* edtPortaEtiquetas;
    QLineEdit* edtImpressoraEtiquetas;
    QCheckBox* ckImpressaoEmLote;
    QPushButton* Button1;

    void Button1Click();
};

// Whether this workstation prints in batch ([IMPRESSAO] "EM LOTE", off by default).
bool ImpressaoEmLote();
