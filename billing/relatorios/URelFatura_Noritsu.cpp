/*
 * Specializes the shared invoice-mailing screen for one customer; the base class receives the
 * settings and carries out the sending.
 */
#include "billing/relatorios/URelFatura_Noritsu.h"

// The query source is planilha_envio_fatura_cliente, not the planilha_envio_fatura that the
// Credicard, Equant, NCR and Prolan screens use.
TFRelFatura_Noritsu::TFRelFatura_Noritsu(QWidget* parent)
    : TTelaEnvioFaturaCliente(parent, {.objeto = QStringLiteral("FRelFatura_Noritsu"),
                                       .titulo = QStringLiteral("Envio do Relatório Noritsu"),
                                       .arquivo = QStringLiteral("FatNoritsu.xlsx"),
                                       .consulta = QStringLiteral("dbo.planilha_envio_fatura_cliente"),
                                       .separador = QStringLiteral(","),
                                       .copiaGerencia = true})
{
    criaFaixaFaturas(QStringLiteral("Fatura Inicial"), QStringLiteral("Fatura Final"));
    criaBotoes();
    // Must follow criaBotoes, which creates the button.
    Imprimir->setText(QStringLiteral("&Enviar"));
}
