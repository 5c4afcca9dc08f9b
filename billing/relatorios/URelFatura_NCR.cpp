/*
 * Adapts the shared invoice-mailing screen to one customer through settings alone, with no sending
 * code of its own.
 */
#include "billing/relatorios/URelFatura_NCR.h"

// Apart from the object name, title and file name, these settings equal those of the Equant
// screen.
TFRelFatura_NCR::TFRelFatura_NCR(QWidget* parent)
    : TTelaEnvioFaturaCliente(parent, {.objeto = QStringLiteral("FRelFatura_NCR"),
                                       .titulo = QStringLiteral("Envio do Relatório NCR"),
                                       .arquivo = QStringLiteral("Operacional_FaturaNCR.xlsx"),
                                       .consulta = QStringLiteral("dbo.planilha_envio_fatura"),
                                       .separador = QStringLiteral(";"),
                                       .copiaGerencia = false})
{
    criaFaixaFaturas(QStringLiteral("Fatura Inicial"), QStringLiteral("Fatura Final"));
    criaBotoes();
    // The button is created by criaBotoes, so its text can be changed only from here on.
    Imprimir->setText(QStringLiteral("&Enviar"));
}
