#pragma once

// "Exportação de Faturas de CIA": the entries of the air waybills of a carrier invoice, a
// dispatch letter or an archive box and bag for the fiscal accounting system, per branch as two
// text files, or as one spreadsheet.

#include "edi/UArquivosFiscais.h"
#include "platform/ui/Screen.h"

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace korv::ui {
class MaskEdit;
}

class TFExpFaturaCia : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFExpFaturaCia(QWidget* parent = nullptr);

    QRadioButton* RGMeioFatura;
    QRadioButton* RGMeioEnvio;
    QRadioButton* RGMeioCaixa;
    QGroupBox* GBFatura;
    QLineEdit* EdtTransp;
    QLineEdit* EdtFatura;
    QToolButton* SB_PesqTransp;
    QGroupBox* GBEnvio;
    QLineEdit* EdtCarta;
    QGroupBox* GBCaixa;
    QLineEdit* EdtCaixa;
    QLineEdit* EdtSaco;
    korv::ui::MaskEdit* EdtDtEscrit;
    QRadioButton* RGExportacaoArquivo;
    QRadioButton* RGExportacaoExcel;
    QPushButton* Button1;
    QProgressBar* ProgressBar;

    void Button1Click();
    void SB_PesqTranspClick();
    void RGMeioClick();
    const TResultadoFiscal& UltimoResultado() const { return m_resultado; }

private:
    void montaTela();
    TSelecaoEntradaFiscal Selecao() const;
    TResultadoFiscal m_resultado;
};
