#pragma once

// "Gerar Arquivo de Fatura - Proceda": the billing clerk types an invoice of the company group
// and gets its DOCCOB, CONEMB and OCOREN files in the client's variant, uploaded to the client's
// folder on the firm's FTP server when asked. After each run the screen asks the main window
// for a fresh one (start message 2026) and closes.

#include "edi/UArquivoFaturaProceda.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class TfrmGeraFatScopus : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TfrmGeraFatScopus(QWidget* parent = nullptr);

    QLineEdit* edtGrupo;
    QToolButton* SB_PesqGrupoEmp;
    QLineEdit* Edit1;
    QCheckBox* ckOTMFFM;
    QPushButton* btnGerar;
    QProgressBar* Gauge1;

    void btnGerarClick();
    void SB_PesqGrupoEmpClick();
    // What the last run wrote.
    const TResultadoFatura& UltimoResultado() const { return m_resultado; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    TResultadoFatura m_resultado;
};
