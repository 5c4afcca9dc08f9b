#pragma once

// The payroll of the self-employed road carriers (TAC) and the fiscal accounting system:
// "Importação de Folha de Pagamento de TACs" reads payroll text files into the database and shows
// each file's result sheet; "Exportação de Folha de Pagamento de TAC" writes a month's file per
// branch, or the month as a spreadsheet.

#include "edi/UArquivosFiscais.h"
#include "platform/ui/Screen.h"

class QProgressBar;
class QPushButton;
class QRadioButton;

namespace korv::ui {
class MaskEdit;
}

class TFImpFolhaPagtoTAC : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFImpFolhaPagtoTAC(QWidget* parent = nullptr);

    QPushButton* btnImportar;

    void btnImportarClick();
    // The ids of the files imported by the last run, in the order chosen.
    const QList<int>& ArquivosImportados() const { return m_importados; }

private:
    QList<int> m_importados;
};

class TFExpFolhaPagtoTAC : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFExpFolhaPagtoTAC(QWidget* parent = nullptr);

    korv::ui::MaskEdit* EdtDtEscrit;
    QRadioButton* RGExportacaoArquivo;
    QRadioButton* RGExportacaoExcel;
    QPushButton* Button1;
    QProgressBar* ProgressBar;

    void Button1Click();
    const TResultadoFiscal& UltimoResultado() const { return m_resultado; }

private:
    TResultadoFiscal m_resultado;
};
