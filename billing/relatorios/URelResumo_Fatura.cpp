/*
 * Asks for an invoice number range and runs the Resumo_Fatura report over it; the base class
 * supplies the edits, the checks and the run.
 */
#include "billing/relatorios/URelResumo_Fatura.h"

#include "forms/UFuncoesTela.h"

TFRelResumo_Fatura::TFRelResumo_Fatura(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelResumo_Fatura"), QStringLiteral("Resumo Faturamento"))
{
    criaFaixaFaturas();
    criaBotoes();
}

void TFRelResumo_Fatura::ImprimirClick()
{
    if (!confereObrigatorios({Edt_Fatura1, Edt_Fatura2}))
        return;
    // For typed input both values exist here: the check above refused blank edits, and nine digits
    // fit an int.
    const int primeira = *NumeroDigitado(Edt_Fatura1), ultima = *NumeroDigitado(Edt_Fatura2);
    ExecutaRelatorio({.relatorio = QStringLiteral("Resumo_Fatura"),
                      .parametros = {{QStringLiteral("fatura1"), primeira}, {QStringLiteral("fatura2"), ultima}},
                      .formulas = {QStringLiteral("FATURA1=%1").arg(primeira), QStringLiteral("FATURA2=%1").arg(ultima)}});
    Edt_Fatura1->clear();
    Edt_Fatura2->clear();
    Edt_Fatura1->setFocus();
}
