/*
 * Takes the closing period typed on the screen, converts both dates and, when both are valid,
 * passes them to the print function, which loads the report definition, fills its parameters and
 * runs it.
 */
#include "edi/telas/UConsultaPreFatDHL.h"

#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/MaskEdit.h"

void ImprimeRelatorioPreFaturaDHL(const QDate& inicio, const QDate& fim)
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("Pre_Fatura_DHL")));
    relatorio.defineParametro(QStringLiteral("dt_ini"), inicio);
    relatorio.defineParametro(QStringLiteral("dt_fim"), fim);
    // The text goes in wrapped in double quotes so that the formula reads it as a string literal,
    // not as an expression: 1 to 31 March 2024 gives "Periodo : 01/03/2024 à 31/03/2024", quotes
    // included.
    const QString periodo = QStringLiteral("Periodo : ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) +
                            QString::fromUtf8(" à ") + fim.toString(QStringLiteral("dd/MM/yyyy"));
    relatorio.defineFormula(QStringLiteral("Periodo"), QLatin1Char('"') + periodo + QLatin1Char('"'));
    ExecutaCrystal(relatorio);
}

Tfconsultaprefatdhl::Tfconsultaprefatdhl(QWidget* parent) : TFperiodo(parent)
{
    setObjectName(QStringLiteral("fconsultaprefatdhl"));
    setWindowTitle(QString::fromUtf8("Consulta Pré-Fatura DHL"));
    auto* titulo = new QLabel(QString::fromUtf8("Período de Fechamento da Pré-Fatura - DHL"), this);
    titulo->setObjectName(QStringLiteral("GroupBox1"));
    // Index 0 puts the title above whatever the base form has already laid out.
    if (auto* principal = qobject_cast<QVBoxLayout*>(layout()))
        principal->insertWidget(0, titulo);
}

void Tfconsultaprefatdhl::BitBtn2Click()
{
    const QDate inicio = ConverteData(mskeditDt_ini->value());
    const QDate fim = ConverteData(mskeditDt_fim->value());
    if (!inicio.isValid() || !fim.isValid()) {
        // If either date fails to convert, the base handler takes the click and no report is run
        // here.
        TFperiodo::BitBtn2Click();
        return;
    }
    ImprimeRelatorioPreFaturaDHL(inicio, fim);
}
