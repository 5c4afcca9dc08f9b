#pragma once

// "Gerar Arquivo de Fatura - Toyota": the billing clerk types an invoice of the company group and
// gets the car-maker's DOCCOB and CONEMB files in the invoice's folder. The screen stays open.

#include "edi/UArquivoFaturaToyota.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class TfrmGeraFatToyota : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TfrmGeraFatToyota(QWidget* parent = nullptr);

    QLineEdit* edtGrupo;
    QToolButton* SB_PesqGrupoEmp;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QProgressBar* Gauge1;

    void Button1Click();
    void SB_PesqGrupoEmpClick();
    // What the last run wrote.
    const TResultadoFaturaToyota& UltimoResultado() const { return m_resultado; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    TResultadoFaturaToyota m_resultado;
};
