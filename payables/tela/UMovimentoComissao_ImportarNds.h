#pragma once

// "Importação de Comissões" (PAGOP > Comissão > Importar Comissões - Página): the agent's
// commission entries created from the dispatch notes of a period that concern it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TFMovimentoComissao_ImportarNds : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFMovimentoComissao_ImportarNds(QWidget* parent = nullptr);

    void SB_PesqAgenteClick();
    void ImportarClick();

    QLineEdit *EdtAgente, *EdtNome;
    QToolButton* SB_PesqAgente;
    korv::ui::MaskEdit *MaskPeriodoInicial, *MaskPeriodoFinal;
    QLabel* LblAguarde;
    QPushButton *Importar, *Sair;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
