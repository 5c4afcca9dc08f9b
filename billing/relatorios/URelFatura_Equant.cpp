/*
 * Prepares the shared invoice-mailing screen for one customer by passing its settings to the base
 * class, which does the sending.
 */
#include "billing/relatorios/URelFatura_Equant.h"

// The separator here is a semicolon and copiaGerencia is off, unlike the Credicard screen, which
// uses the same query source.
TFRelFatura_Equant::TFRelFatura_Equant(QWidget* parent)
    : TTelaEnvioFaturaCliente(parent, {.objeto = QStringLiteral("FRelFatura_Equant"),
                                       .titulo = QStringLiteral("Envio do Relatório Equant"),
                                       .arquivo = QStringLiteral("Operacional_FaturaEquant.xlsx"),
                                       .consulta = QStringLiteral("dbo.planilha_envio_fatura"),
                                       .separador = QStringLiteral(";"),
                                       .copiaGerencia = false})
{
    criaFaixaFaturas(QStringLiteral("Fatura Inicial"), QStringLiteral("Fatura Final"));
    criaBotoes();
    // Relabels the button that criaBotoes made, so it must come after it.
    Imprimir->setText(QStringLiteral("&Enviar"));
}
