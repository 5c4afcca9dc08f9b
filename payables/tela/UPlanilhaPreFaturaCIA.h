#pragma once

// "Gerar Planilha de Pré-fatura das Companhias": a carrier and a period; every CT-e it sent in the
// period gets the freight our tariffs give for its AWB, then the period's sheet is fetched.
// Opened modally by the invoice check; stays on top while it works.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "payables/modelo/UPlanilhaPreFaturaCia.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TFPlanilhaPreFaturaCIA : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFPlanilhaPreFaturaCIA(QWidget* parent = nullptr);
    ~TFPlanilhaPreFaturaCIA() override;

    void EdtTranspExit();
    void SB_PesqTranspClick();
    void CalcularClick();
    // Asks the report service for the period's sheet and opens it; false when nothing came.
    bool GeraPlanilhaPreFatura();

    TPlanilhaPreFaturaCia& Planilha() { return *m_planilha; }

    QLineEdit *EdtTransp, *EdtNomeTransp;
    QToolButton* SB_PesqTransp;
    korv::ui::MaskEdit *MaskDataInicial, *MaskDataFinal;
    QLabel* LblMensagem;
    QProgressBar* ProgressBar;
    QPushButton* BtnCalcular;

private:
    void mostraMensagem(const QString& texto);

    std::unique_ptr<TPlanilhaPreFaturaCia> m_planilha;
};
