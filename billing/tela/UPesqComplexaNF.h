#pragma once

// "Pesquisa NF": finds a service invoice by number, tax id, value, place or issue date, within a
// company group (preset to the logged one, cleared by its button). Returns number, company group
// and series in registers 1 to 3; Cancela, or OK before a search, empties them.

#include <QLineEdit>
#include <QToolButton>

#include "forms/UPesqComplexa.h"

class TFPesqComplexaNF : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaNF(QWidget* parent = nullptr);

    QLineEdit* EdtValor;
    QLineEdit* EdtPraca;
    QLineEdit* EdtDataEmissao;
    QLineEdit* EdtGrupo;  // "Filtra por Grupo Empresa"
    QToolButton* SB_PesqGrupo;
    QToolButton* SB_LimpaGrupo;

    void btnPesquisarClick() override;
    void btnFecharClick() override;
    void SB_PesqGrupoClick();

protected:
    void PreencheRetornos() override;
    void FormKeyPress(QChar& key) override;
};
