#pragma once

// "Pré-Fatura": what the print of a pre-invoice produces, the detailed freight sheet ("Planilha"),
// the invoice ("Fatura") or both. "&Imprimir" is offered only while one of them is ticked.

#include <optional>

#include "billing/impressao/UImpressaoFatura.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QPushButton;

class TfImprimePreFatura : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TfImprimePreFatura(QWidget* owner = nullptr);

    QCheckBox *CkPlanilha, *CkFatura;
    QPushButton* BtnImprimir;

    void BtnImprimirClick();
    // The choice made with "&Imprimir"; nothing when the dialog was closed otherwise.
    std::optional<EscolhaPreFatura> Escolha() const { return m_escolha; }

private:
    void montaTela();
    void habilitaImprimir();

    std::optional<EscolhaPreFatura> m_escolha;
};

// Shows the dialog owned by `dono` and answers its choice.
std::optional<EscolhaPreFatura> EscolhePreFatura(QWidget* dono);
