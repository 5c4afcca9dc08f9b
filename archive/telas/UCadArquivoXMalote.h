#pragma once

// "Arquivo X Malote": on the archive's documents tab, archives every document of a received
// pouch, found by its seal and origin, into the box and bag open on the archive screen.
//
// Objects: cbTp, edtNr, cbOrigem, ExecutarBtn.

#include <memory>

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class TArquivoMalote;
class TFCadArquivo;

class TFCadArquivoXMalote : public QWidget {
    Q_OBJECT
public:
    explicit TFCadArquivoXMalote(QWidget* parent = nullptr);
    ~TFCadArquivoXMalote() override;

    // The archive screen whose box, bag and document rules are used.
    void DefineFormArquivo(TFCadArquivo* arquivo);
    void ExecutarBtnClick();

    QComboBox* cbTp;
    QLineEdit* edtNr;
    QComboBox* cbOrigem;
    QPushButton* ExecutarBtn;

private:
    TFCadArquivo* m_arquivo = nullptr;
    std::unique_ptr<TArquivoMalote> m_malote;
};
