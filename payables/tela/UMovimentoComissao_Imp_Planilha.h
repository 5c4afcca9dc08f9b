#pragma once

// "Importação de Planilha dos Agentes" (PAGOP > Comissão > Importar Comissões - Planilha): the
// commission workbook an agent sends in (.xls or .xlsx), read whole, stored as the agent's
// claims and verified, all or nothing.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "platform/ui/Screen.h"

class TFMovimentoComissao_Imp_Planilha : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFMovimentoComissao_Imp_Planilha(QWidget* parent = nullptr);

    void SB_ArquivoClick();
    void ImportarClick();

    QLineEdit* EdtArquivo;  // hidden: "*.xls" until a file is chosen
    QLabel *LblArquivo, *LblStatus;
    QToolButton* SB_Arquivo;
    QProgressBar* ProgressBar;
    QPushButton *Importar, *Sair;

private:
    void status(const QString& texto);
    void erro(const QString& texto);
};
