/*
 * Supplies one customer's settings to the shared invoice-mailing screen and lays out its range
 * fields and buttons, leaving the sending to the base class.
 */
#include "billing/relatorios/URelFatura_Prolan.h"

// Query source, separator and copiaGerencia match the Credicard screen; only the object name,
// title and file name differ.
TFRelFatura_Prolan::TFRelFatura_Prolan(QWidget* parent)
    : TTelaEnvioFaturaCliente(parent, {.objeto = QStringLiteral("FRelFatura_Prolan"),
                                       .titulo = QStringLiteral("Envio do Relatório Prolan"),
                                       .arquivo = QStringLiteral("FatProlan.xlsx"),
                                       .consulta = QStringLiteral("dbo.planilha_envio_fatura"),
                                       .separador = QStringLiteral(","),
                                       .copiaGerencia = true})
{
    criaFaixaFaturas(QStringLiteral("Fatura Inicial"), QStringLiteral("Fatura Final"));
    criaBotoes();
    Imprimir->setText(QStringLiteral("&Enviar"));
}
