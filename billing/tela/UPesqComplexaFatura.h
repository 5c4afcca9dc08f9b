#pragma once

// "Pesquisa de Fatura": finds a customer invoice by number, tax id, name, issue date and net value
// (with a tolerance in percent). The logged user's client restriction and, without the value
// right, the restriction to his own invoices without value are part of the query, so the 250-row
// limit counts only invoices the user may see. Returns number, tax id, name and company group in
// registers 1 to 4.

#include <QLineEdit>
#include <QSpinBox>

#include "forms/UPesqComplexa.h"

class TFPesqComplexaFatura : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaFatura(QWidget* parent = nullptr);

    // Set by the invoice screen for a user without "Exibe Valores".
    bool SomenteProprias = false;

    QLineEdit* EdtDataEmissao;
    QLineEdit* EdtValor;
    QSpinBox* EdtPercDif;

    void btnPesquisarClick() override;
    void btnFecharClick() override;
};
