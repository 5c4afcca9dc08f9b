/*
 * Asks for a period, an origin and a destination and hands them straight to a report, with no
 * check or query of its own.
 */
#include "airwaybills/tela/URelAwb_Periodo.h"

TFRelAwb_Periodo::TFRelAwb_Periodo(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelAwb_Periodo"), QStringLiteral("Awb por Período"))
{
    criaPeriodo();
    Edtorigem = criaCodigo(TipoCodigo::SiglaAerea, QStringLiteral("Edtorigem"), QStringLiteral("SB_PesqSiglaAereaOrigem"),
                           QStringLiteral("Origem"), 3, false);
    EdtDestino = criaCodigo(TipoCodigo::SiglaAerea, QStringLiteral("EdtDestino"), QStringLiteral("BitBtn1"),
                            QStringLiteral("Destino"), 3, false);
    criaBotoes();
}

void TFRelAwb_Periodo::ImprimirClick()
{
    // The dates go as text in the form DataCurta gives, not as date values, so the report has to
    // expect that form. An origin or destination left blank goes as empty text.
    ExecutaRelatorio({.relatorio = QStringLiteral("Awb_Periodo_Proc"),
                      .parametros = {{QStringLiteral("data_inicial"), DataCurta(DataInicio->date())},
                                     {QStringLiteral("data_final"), DataCurta(DataFim->date())},
                                     {QStringLiteral("origem"), Edtorigem->text().trimmed()},
                                     {QStringLiteral("destino"), EdtDestino->text().trimmed()}}});
}
