#pragma once

// "Txt Procomp": a range of invoices of a company group written as Procomp's text file, uploaded
// to Procomp's FTP server and announced by mail ("&Enviar").

#include "edi/UArquivoTxtProcomp.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

class TFTxtProcomp : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTxtProcomp(QWidget* parent = nullptr);

    QLineEdit* Edt_Fatura1;
    QLineEdit* Edt_Fatura2;
    QToolButton* SB_PesqFatura1;
    QToolButton* SB_PesqFatura2;
    QLineEdit* EdtGrupo;
    QToolButton* SB_PesqGrupoEmp;
    QCheckBox* CheckBox1;  // "Fatura(s) de Serviços"
    QLineEdit* Edt_Origem;
    QLineEdit* Edt_Uf_Origem;
    QLineEdit* Edt_Destino;
    QLineEdit* Edt_Uf_Destino;
    QStatusBar* StatusBar1;
    QPushButton* Btn_Enviar;
    QPushButton* Btn_Sair;

    void Btn_EnviarClick();
    void CheckBox1Click();
    // An invoice typed that does not exist is told and cleared.
    void Edt_FaturaExit(QLineEdit* edit);
    const TResultadoTxtProcomp& UltimoResultado() const { return m_resultado; }

protected:
    bool event(QEvent* evento) override;

private:
    void montaTela();
    void pesquisaFatura(QLineEdit* edit);

    QList<QWidget*> m_origemDestino;
    TResultadoTxtProcomp m_resultado;
};
