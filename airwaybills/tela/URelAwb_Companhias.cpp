/*
 * Prints the waybills sent to airlines through a two-step request: a database function is given
 * the filters and returns a request number, and the report is run with that number rather than
 * with the filters. Two scope guards then undo the work, discarding the request first and putting
 * the period back afterwards.
 */
#include "airwaybills/tela/URelAwb_Companhias.h"

#include <QScopeGuard>

#include "FuncaoGlobal/UExecutaSql.h"
#include "platform/ui/Look.h"

TFRelAwb_Companhias::TFRelAwb_Companhias(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelAwb_Companhias"), QStringLiteral("Awbs enviados às Companhias"))
{
    criaPeriodo();
    Edt_Transportadora = criaCodigo(TipoCodigo::Transportadora, QStringLiteral("Edt_Transportadora"),
                                    QStringLiteral("SB_PesqTransp"), QStringLiteral("Transportadora"), 3, true);
    Edt_Origem = criaCodigo(TipoCodigo::SiglaAerea, QStringLiteral("Edt_Origem"), QStringLiteral("SB_PesqDestino"),
                            QStringLiteral("Origem"), 3, true);
    criaBotoes();
}

void TFRelAwb_Companhias::ImprimirClick()
{
    korv::ui::BusyCursor ampulheta;
    // Ran or not, the period goes back to the last thirty days.
    const auto volta = qScopeGuard([this] {
        DataInicio->setDate(QDate::currentDate().addDays(-30));
        DataFim->setDate(QDate::currentDate());
    });
    // The function takes carrier, origin and both dates; the dates go as midnight of their day,
    // since no time is given. A field left blank is sent as empty text.
    const int pedido = ConsultaValor(QStringLiteral("select dbo.stored_awb_envio_companhia(:t, :o, :i, :f)"),
                                     {Edt_Transportadora->text().trimmed(), Edt_Origem->text().trimmed(),
                                      QDateTime(DataInicio->date(), QTime()), QDateTime(DataFim->date(), QTime())})
                           .toInt();
    // Made once the number is known and before the report runs, so the request is discarded even
    // when the report throws.
    const auto descarta = qScopeGuard([pedido] {
        ExecutaSql(QStringLiteral("select dbo.descarta_pedido_relatorio_awb('tmp_awb_envio_companhia', :p)"), {pedido},
                   ABRE_CONSULTA);
    });
    ExecutaRelatorio({.relatorio = QStringLiteral("Awb_Companhias"),
                      .parametros = {{QStringLiteral("pedido"), pedido}},
                      .formulas = {QStringLiteral("DATA_INICIAL=") + DataCurta(DataInicio->date()),
                                   QStringLiteral("DATA_FINAL=") + DataCurta(DataFim->date())}});
}
