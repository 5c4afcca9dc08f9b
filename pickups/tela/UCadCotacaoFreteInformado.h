#pragma once

// "Cotação com Frete Informado": beside a quotation whose freight the client informed, the clerk
// names the proof to attach and the fees informed. It keeps nothing: the lists are for the clerk
// to fill while the client is on the phone.

#include "platform/ui/Screen.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TFCadCotacaoFreteInformado : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadCotacaoFreteInformado(QWidget* parent = nullptr);

    // Each button chooses a file; its path goes into the file edit.
    void EscolheArquivo();

    QLabel* LblTipoDocumento;
    QLineEdit* EdtArquivo;
    QPushButton *BtnLoc, *AdicionarComprovante, *AdicionarTaxa;
    QTreeWidget* LstArquivos;
    QGroupBox* GbValores;
    QLineEdit *EdtTipoTaxa, *EdtValorTaxa;
    QTreeWidget* LstTaxas;
};
