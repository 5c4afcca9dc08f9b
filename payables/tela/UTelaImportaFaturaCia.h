#pragma once

// "Conferência de Faturas de Transportadora" (EDI > Importação > Financeiro > Fatura de
// Transportadora): the header of an airline's invoice and its file; the file is read by the
// airline's importer, the invoice staged and loaded by the carrier invoice check.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TFImportaFaturaCia : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFImportaFaturaCia(QWidget* parent = nullptr);

    void SB_PesqTranspClick();
    void SB_ArquivoClick();
    void ConfirmarClick();

    QLineEdit *EdtTransp, *EdtNomeTransp, *EdtFatura, *EdtArquivo;
    korv::ui::MaskEdit *MaskPeriodoIni, *MaskPeriodoFim, *MaskEmissao, *MaskVencimento;
    QToolButton *SB_PesqTransp, *SB_Arquivo;
    QProgressBar* ProgressBar;
    QLabel* LblContador;
    QPushButton *Confirmar, *Fechar;

private:
    korv::ui::MaskEdit* data(QWidget* pai, const QString& nome);
};
