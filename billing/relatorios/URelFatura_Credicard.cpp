/*
 * Sets up the shared invoice-mailing screen for one customer; the sending itself is left to the
 * base class, and only the settings and the widgets are chosen here.
 */
#include "billing/relatorios/URelFatura_Credicard.h"

// The settings are designated initializers, so they must keep the order in which the fields are
// declared.
TFRelFatura_Credicard::TFRelFatura_Credicard(QWidget* parent)
    : TTelaEnvioFaturaCliente(parent, {.objeto = QStringLiteral("FRelFatura_Credicard"),
                                       .titulo = QStringLiteral("Envio do Relatório Credicard"),
                                       .arquivo = QStringLiteral("FatCredicard.xlsx"),
                                       .consulta = QStringLiteral("dbo.planilha_envio_fatura"),
                                       .separador = QStringLiteral(","),
                                       .copiaGerencia = true})
{
    criaFaixaFaturas(QStringLiteral("Fatura Inicial"), QStringLiteral("Fatura Final"));
    criaBotoes();
    // Imprimir exists only after criaBotoes.
    Imprimir->setText(QStringLiteral("&Enviar"));
}
