/*
 * Prints the Faturamento_Emergencia report for a client and a period, going on only when both
 * dates are valid.
 */
#include "billing/relatorios/URelFaturamento_Emergencias.h"

TFRelFaturamento_Emergencias::TFRelFaturamento_Emergencias(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelFaturamento_Emergencias"), QStringLiteral("Faturamento de Emergênciais"))
{
    criaCliente();
    criaPeriodo();
    criaBotoes();
}

void TFRelFaturamento_Emergencias::ImprimirClick()
{
    if (!DataInicio->date().isValid() || !DataFim->date().isValid()) {
        avisoObrigatorio(Edt_Cnpj_Cpf);
        return;
    }
    // The client filter is added to the period's parameters as the first eight characters of the
    // tax id: 12345678000195 becomes 12345678, so every id with that root matches.
    QList<QPair<QString, QVariant>> parametros = Periodo();
    // An empty tax id selects nothing.
    parametros << qMakePair(QStringLiteral("raiz"), QVariant(Edt_Cnpj_Cpf->text().trimmed().left(8)));
    ExecutaRelatorio({.relatorio = QStringLiteral("Faturamento_Emergencia"), .parametros = parametros, .formulas = FormulasPeriodo()});
}
