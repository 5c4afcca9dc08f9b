#pragma once

// "Performance Vendedor X Cliente": what each seller's paying clients moved in a period, by the
// issue of the notes or of their invoices, of every seller or of one (report
// Rel_Cliente_X_Vendedor, four parameters by position). When the preview closes the screen is
// ready for the next report: today's dates, no seller.

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class QGroupBox;
class QRadioButton;

class TFRelPerformance_VendedorXCliente : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelPerformance_VendedorXCliente(QWidget* parent = nullptr);
    void ImprimirClick() override;
    void SB_PesqGrupoClienteClick();
    PedidoRelatorio Pedido() const;

    QLineEdit *Edt_Codigo, *Edt_Nome;
    QAbstractButton* SB_PesqGrupoCliente;
    QGroupBox* RD_Opcao;
    QRadioButton *RbND, *RbFatura;
};
