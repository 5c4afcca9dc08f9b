/*
 * Prints performance by route for a period, where the inherited screen supplies the fields and the
 * click passes the filter, the period and the heading texts of Formulas to ExecutaRelatorio.
 */
#include "management/telas/URelPerformance_Percurso.h"

TFRelPerformance_Percurso::TFRelPerformance_Percurso(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelPerformance_Percurso"), QStringLiteral("Performance por Percurso"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    criaCliente();
    criaPeriodo();
    criaBotoes();
}

QStringList TFRelPerformance_Percurso::Formulas() const
{
    const QString cnpj = Edt_Cnpj_Cpf->text().trimmed();
    QStringList formulas;
    if (cnpj.isEmpty())
        formulas << QStringLiteral("NOME_CLIENTE=TODOS");
    else
        formulas << QStringLiteral("CNPJ_CPF_CLIENTE=") + cnpj << QStringLiteral("NOME_CLIENTE=") + Ed_NomeCliente->text().trimmed();
    return formulas + FormulasPeriodo();
}

void TFRelPerformance_Percurso::ImprimirClick()
{
    // The cnpj entry goes first and is sent even when blank.
    const QList<QPair<QString, QVariant>> parametros =
        QList<QPair<QString, QVariant>>{{QStringLiteral("cnpj"), Edt_Cnpj_Cpf->text().trimmed()}} + Periodo();
    ExecutaRelatorio({.relatorio = QStringLiteral("Performance_Percurso"), .parametros = parametros, .formulas = Formulas()});
}
