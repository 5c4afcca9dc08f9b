/*
 * Prints the charges of the invoices in a number range, using the same report as the per-client
 * screen but selecting by first and last number.
 */
#include "billing/relatorios/URelFatura_Custo.h"

#include "billing/relatorios/UFiltroFaturaCliente.h"

TFRelFatura_Custo::TFRelFatura_Custo(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelFatura_Custo"), QStringLiteral("Custos por Fatura"))
{
    criaFaixaFaturas();
    criaBotoes();
}

void TFRelFatura_Custo::ImprimirClick()
{
    if (!confereObrigatorios({Edt_Fatura1, Edt_Fatura2}))
        return;
    // Only the two bounds are set; the other filter fields keep their defaults, so no client,
    // period or number list is taken from this screen.
    FiltroFaturaCliente filtro;
    filtro.primeira = *NumeroDigitado(Edt_Fatura1);
    filtro.ultima = *NumeroDigitado(Edt_Fatura2);
    ExecutaRelatorio({.relatorio = QStringLiteral("Fatura_Cliente"), .parametros = filtro.parametros()});
}
