#pragma once

// "Performance Vendedor X Cliente" over six months: the freight invoiced to each seller's
// clients month by month, as a page of the web report service. The invoiced notes and the
// report rows are kept under a fresh web session that the page's address carries.

#include <QDate>
#include <QList>
#include <utility>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelPerformance_VendedorXCliente_6meses : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelPerformance_VendedorXCliente_6meses(QWidget* parent = nullptr);
    void ImprimirClick() override;
    void SB_PesqGrupoClienteClick();

    using Mes = std::pair<QDate, QDate>;
    // The month of `hoje` and the five before it, the oldest first, each from its first to its
    // last day.
    static QList<Mes> MesesAte(const QDate& hoje);
    // The report's address for the months (first days name them), the seller (empty: all) and
    // the session.
    static QString Endereco(const QList<Mes>& meses, const QString& vendedor, const QString& sessao);
    QList<Mes> Meses() const;

    QDateEdit* MesI[6];
    QDateEdit* MesF[6];
    QLineEdit *Edt_Codigo, *Edt_Nome;
    QAbstractButton* SB_PesqGrupoCliente;
};
