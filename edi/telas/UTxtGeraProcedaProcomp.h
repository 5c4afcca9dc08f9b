#pragma once

// "Gerar Arquivo de Fatura - Procomp": the billing clerk lists invoices of the company group (or
// types one) and gets, per invoice, Procomp's DOCCOB and CONEMB files in the invoice's folder.

#include "edi/UArquivoFaturaProcomp.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

class TFTxtGeraProcedaProcomp : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTxtGeraProcedaProcomp(QWidget* parent = nullptr);

    QLineEdit* edtGrupo;
    QToolButton* SB_PesqGrupoEmp;
    QLineEdit* Edit1;
    QToolButton* addFatura;
    QToolButton* RemoveFatura;
    QListWidget* lstFaturas;
    QPushButton* Button1;
    QProgressBar* Gauge1;

    void Button1Click();
    void SB_PesqGrupoEmpClick();
    void addFaturaClick();
    void RemoveFaturaClick();
    void Edit1KeyPress();
    const TResultadoFaturaProcomp& UltimoResultado() const { return m_resultado; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    QStringList Faturas() const;
    TResultadoFaturaProcomp m_resultado;
};
