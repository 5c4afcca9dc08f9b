#pragma once

// "Relatório de Aferição de Prazos de Entrega": the period, the rule table (or all) and the
// payer of the measurement sheet, which the report service fills. Opened from the deadline hub.
//
// Objects: edtDtInicial, edtDtFinal, cbTela, edtCnpjPagador, SB_PesqCliente, edtNomeCliente,
// btnGerar.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TFRelPrazoEntregaAfericao : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelPrazoEntregaAfericao(QWidget* parent = nullptr);

    void SB_PesqClienteClick();
    void btnGerarClick();

    korv::ui::MaskEdit* edtDtInicial;
    korv::ui::MaskEdit* edtDtFinal;
    QComboBox* cbTela;
    QLineEdit* edtCnpjPagador;
    QAbstractButton* SB_PesqCliente;
    QLineEdit* edtNomeCliente;
    QPushButton* btnGerar;

private:
    void montaTela();
};
