#pragma once

// "Manutenção de Cadastro de Sacos Coletor em Lote": gives one status to every bag whose number
// is listed in a workbook. The numbers are read from row 2 down in column A, then in each next
// column (up to Z) whose second row is filled; a column ends at its first empty cell, and row 1
// holds headers. Numbers without a bag, cells that are not whole numbers and refused changes are
// skipped.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <vector>

#include "platform/ui/Screen.h"

class QGroupBox;
class QRadioButton;

namespace korv::office {
class Planilha;
}

class TFCadSacosLote : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadSacosLote(QWidget* parent = nullptr);

    // The bag numbers of the sheet in reading order; `lendo` is told each cell address read.
    static std::vector<int> NumerosDosSacos(const korv::office::Planilha& planilha,
                                            const std::function<void(const QString&)>& lendo = {});

    void SB_PesqArquivoClick();
    void ExecutarBtnClick();

    QComboBox* CbArq;
    QToolButton* SB_PesqArquivo;
    QGroupBox* rg_Flag_;
    QRadioButton* RbAtivo;
    QRadioButton* RbInativo;
    QRadioButton* RbPerdido;
    QLabel* lblMsg;
    QPushButton* ExecutarBtn;

private:
    QString statusEscolhido() const;
};
