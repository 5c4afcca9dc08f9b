#pragma once

// "NOTFIS - Conhecimento": the NOTFIS file of a carrier's air waybill, of its waybills of a
// period, or of the waybills the clerk picks from the carrier's requisitions of the last 30 days
// (with the volumes shipped). The carrier asked at opening fills the requisitions' list.

#include <memory>

#include "edi/UExportacaoNotfisAWB.h"
#include "platform/ui/Screen.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DataSource;
}

class TFTXTGeraNOTFIS : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTXTGeraNOTFIS(QWidget* parent = nullptr);
    ~TFTXTGeraNOTFIS() override;

    QLineEdit* EdtTransp;
    QToolButton* SB_PesqClienteCobr1;
    QLineEdit* EdtAWB;
    QLineEdit* EdtIni;
    QLineEdit* EdtFim;
    QPushButton* Btn_Enviar;
    QGroupBox* GroupBox2;
    korv::ui::DBGrid* DBRequisicao;
    QPushButton* btnAdd;
    QGroupBox* GroupBox3;
    korv::ui::DBGrid* DBArquivo;
    QToolButton* SpeedButton3;
    QPushButton* BitBtn1;
    korv::db::Dataset* QryRequisicao;
    korv::db::Dataset* QryArquivo;

    // Asks the carrier and opens its requisitions (on the first show).
    void FormCreate();
    void SB_PesqClienteCobr1Click();
    void btnAddClick();
    void SpeedButton3Click();
    void Btn_EnviarClick();
    void BitBtn1Click();
    const QString& UltimoArquivo() const { return m_ultimoArquivo; }
    TExportacaoNotfisAWB& Exportacao() { return *m_exportacao; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void Exporta(bool daSelecao);
    void ReabreArquivo();

    std::unique_ptr<TExportacaoNotfisAWB> m_exportacao;
    QString m_transportadora;
    QString m_ultimoArquivo;
    bool m_iniciada = false;
};
