/*
 * Builds the workbook a day at a time, from the last day back, and ends with the period sheet. The
 * day passes leave behind m_primeira, m_ultima, m_linhasVeiculo and m_totalG, from which the
 * period sheet is made, so it has to come last. The template sheet is the source of the day copies
 * until it is renamed, so one workbook takes one run. Addresses are fixed to the template's layout
 * while rows are inserted and deleted, which makes the order of the steps matter.
 */
#include "management/telas/UPlanilhaProdutividade.h"

#include <QtMath>
#include <set>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/office/ReferenciasFormula.h"

namespace {

const QString kTemplate = QStringLiteral("Template");
const QString kPeriodo = QString::fromUtf8("Período");
// The number formats as the file keeps them (percentage; amounts in the accounting layout).
const QString kPercentual = QStringLiteral("00.00%");
const QString kValor = QStringLiteral("_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)");

QString dataTexto(const QDate& dia)
{
    return dia.toString(QStringLiteral("dd/MM/yyyy"));
}

QString coluna(int c)
{
    return korv::office::letrasColuna(c);
}

}  // namespace

// The match is exact, and an item not listed gives an empty code. A new code also needs its entry
// in FormataTipoRol, whose lookup throws on an unknown one.
QString PlanilhaProdutividade::FormataCodigoTipoRol(const QString& item)
{
    if (item == QLatin1String("Comum"))
        return QStringLiteral("C");
    if (item == QLatin1String("Aproveitamento"))
        return QStringLiteral("A");
    if (item == QLatin1String("Especifico"))
        return QStringLiteral("E");
    if (item == QLatin1String("Carro Dedicado"))
        return QStringLiteral("D");
    return {};
}

// The day must be valid: an invalid QDate has month 0, and the index would fall before the array.
QString PlanilhaProdutividade::NomeAba(const QDate& dia)
{
    static const char* const meses[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    return dia.toString(QStringLiteral("dd")) + QLatin1Char(' ') + QString::fromLatin1(meses[dia.month() - 1]);
}

QString PlanilhaProdutividade::RecusaPeriodo(const QDate& inicio, const QDate& fim)
{
    const qint64 dias = qAbs(inicio.daysTo(fim));
    if (dias < 1)
        return QStringLiteral("O período informado deve ser superior a 1 dia!");
    // Two days a year apart share a name: from 01/03/2023 to 01/03/2024 both ends give "01 mar",
    // so the second insert fails and the period is refused.
    std::set<QString> nomes;
    for (qint64 n = 0; n <= dias; ++n)
        if (!nomes.insert(NomeAba(fim.addDays(-n))).second)
            return QStringLiteral("O período informado repete dias de um ano para outro; informe menos de um ano.");
    return {};
}

PlanilhaProdutividade::PlanilhaProdutividade(korv::db::Connection& conexao, korv::office::ModeloXlsx& pasta,
                                             ParametrosProdutividade p)
    : m_conexao(conexao), m_pasta(pasta), m_p(std::move(p))
{
}

void PlanilhaProdutividade::abreQryFeriados()
{
    korv::db::Dataset feriados(&m_conexao, QStringLiteral(
        "select data::date, descricao from dbo.feriado where data >= to_date(:dtini, 'DD/MM/YYYY') "
        "and data < to_timestamp(:dtfim, 'DD/MM/YYYY HH24:MI') + interval '1 minute' "
        "and not fim_de_semana and upper(descricao) not in ('SABADO', 'DOMINGO') order by data"));
    // The sheets run back from fim by the absolute number of days, so the query has to reach as
    // far: with inicio 10/01/2024 and fim 05/01/2024 that is 5 days, back to 31/12/2023.
    const QDate de = qMin(m_p.inicio, m_p.fim.addDays(-qAbs(m_p.inicio.daysTo(m_p.fim))));
    feriados.setParamValues({dataTexto(de), dataTexto(m_p.fim) + QStringLiteral(" 23:59")});
    feriados.open();
    m_feriados.clear();
    for (; !feriados.eof(); feriados.next())
        m_feriados[feriados.field(0).asDate()] = feriados.field(1).asString();
}

bool PlanilhaProdutividade::EhFeriado(const QDate& dia, QString* descricao) const
{
    const auto achado = m_feriados.find(dia);
    if (achado == m_feriados.end())
        return false;
    if (descricao)
        *descricao = achado->second;
    return true;
}

void PlanilhaProdutividade::GeraPlanilhasProdutividade()
{
    abreQryFeriados();
    const int d = int(qAbs(m_p.inicio.daysTo(m_p.fim)));
    QDate dia = m_p.fim;
    for (int n = d; n >= 0; --n, dia = dia.addDays(-1)) {
        if (andamento)
            andamento(100 - qRound(n * 100.0 / d + 1),
                      QStringLiteral("Calculando operações do dia ") + dataTexto(dia) + QStringLiteral("..."));
        const QString aba = NomeAba(dia);
        // The first pass is the latest day, so m_ultima is set once; m_primeira is overwritten on
        // each pass and ends as the earliest day.
        if (n == d)
            m_ultima = aba;
        m_primeira = aba;
        CriaPlanilhaDia(aba);
        PreenchePlanilhaDia(aba, dia);
    }
    MontaPlanilhaPeriodo();
}

void PlanilhaProdutividade::CriaPlanilhaDia(const QString& aba)
{
    // A sheet range in a formula covers the tabs between its two ends, so the day sheets have to
    // stand together with the template outside them.
    m_pasta.copiaAba(kTemplate, aba, m_pasta.primeiraAba());
    m_pasta.ocultaLinhasGrade(aba);
    m_pasta.apagaLinhas(aba, 20, 15);
}

// A false percentual also means the vehicle table, whose formats use absolute columns, so that
// table has to start at column 1. The values are bound in the order of the function's parameters.
int PlanilhaProdutividade::escreveFuncao(const QString& aba, const char* funcao, const QDate& de, const QDate& ate,
                                         int linha, int coluna, int ocultas, bool insere, bool percentual)
{
    korv::db::Dataset dados(&m_conexao, QStringLiteral("select * from dbo.%1(1, :dtIni, :dtFim, :grp, :ExcluirEmerg, :tprol)")
                                            .arg(QString::fromLatin1(funcao)));
    dados.setParamValues({dataTexto(de), dataTexto(ate) + QStringLiteral(" 23:59"), m_p.grupo, m_p.excluiEmergencia, m_p.tipoRol});
    dados.open();
    int i = 0;
    for (; !dados.eof(); dados.next(), ++i) {
        const int r = linha + i;
        for (int c = 0; c < dados.fieldCount() - ocultas; ++c) {
            const korv::db::Field& campo = dados.field(c);
            const QVariant valor = campo.isNull() ? QVariant() : c == 0 ? QVariant(campo.asString()) : QVariant(campo.asFloat());
            m_pasta.escreveCelula(aba, r, coluna + c, valor);
            if (percentual)
                m_pasta.formataNumero(aba, r, coluna + c, kPercentual);
        }
        if (!percentual) {
            // The vehicle table: J and P shares, K to O and S amounts; G kept for the period.
            m_pasta.formataNumero(aba, r, 10, kPercentual);
            for (int c = 11; c <= 15; ++c)
                m_pasta.formataNumero(aba, r, c, kValor);
            m_pasta.formataNumero(aba, r, 16, kPercentual);
            m_pasta.formataNumero(aba, r, 19, kValor);
            // Fields count from 0 and columns from 1, so field 6 is column G. The total is kept by
            // sheet row, which relies on a vehicle having the same row on each day.
            m_totalG[r] += dados.field(6).asFloat();
        }
        if (insere)
            m_pasta.insereLinhas(aba, r + 1);
    }
    return i;
}

void PlanilhaProdutividade::PreenchePlanilhaDia(const QString& aba, const QDate& dia)
{
    QString feriado;
    if (EhFeriado(dia, &feriado))
        m_pasta.escreveCelula(aba, 2, 1, feriado);
    const int n = escreveFuncao(aba, "stored_planilha_produtividade_veiculo", dia, dia, 8, 1, 2, true, false);
    m_linhasVeiculo = n;
    // With 7 vehicles the rows are 8 to 14; the spare inserted row 15 and the template row after
    // it are deleted, and the modal tables start at 22.
    const int p = n + 15;
    m_pasta.apagaLinhas(aba, n + 8, 2);
    FormataTipoRol(aba);
    const int modais = escreveFuncao(aba, "stored_planilha_produtividade_veiculo_modal", dia, dia, p, 1, 0, true, true);
    Q_UNUSED(modais);
    // Goes after the call above and inserts nothing, because it fills the columns from G on the
    // rows that call has opened.
    escreveFuncao(aba, "stored_planilha_produtividade_veiculo_modal_utilizacao", dia, dia, p, 7, 0, false, true);
}

void PlanilhaProdutividade::MontaPlanilhaPeriodo()
{
    m_pasta.renomeiaAba(kTemplate, kPeriodo);
    // The titles go in at the template's own rows, before the vehicle rows move them: with 7
    // vehicles, row 13 ends as row 18.
    m_pasta.escreveCelula(kPeriodo, 3, 1, QString::fromUtf8("Análise do Período"));
    m_pasta.escreveCelula(kPeriodo, 13, 1, QString::fromUtf8("Estatística do Período"));
    m_pasta.escreveCelula(kPeriodo, 15, 1, QVariant());
    MontaFormulasPeriodo();
    PreencheModaisPeriodo();
}

void PlanilhaProdutividade::MontaFormulasPeriodo()
{
    // Quoted because the sheet names hold a blank: with "01 jan" and "05 jan", soma(2, 8) gives
    // =Sum('01 jan:05 jan'!B8).
    const QString faixa = QLatin1Char('\'') + m_primeira + QLatin1Char(':') + m_ultima + QLatin1Char('\'');
    const auto soma = [&](int c, int r) { return QStringLiteral("=Sum(") + faixa + u'!' + coluna(c) + QString::number(r) + u')'; };
    for (int r = 8; r < 8 + m_linhasVeiculo; ++r) {
        const QString l = QString::number(r);
        m_pasta.escreveFormula(kPeriodo, r, 1, QStringLiteral("='") + m_primeira + QStringLiteral("'!A") + l);
        for (int c = 2; c <= 19; ++c) {
            if (c == 10) {
                if (m_totalG[r] != 0)
                    m_pasta.escreveFormula(kPeriodo, r, c, QStringLiteral("=(H%1+(G%1-H%1-I%1))/G%1").arg(l));
                else
                    m_pasta.escreveCelula(kPeriodo, r, c, 0.0);
            } else if (c == 16) {
                m_pasta.escreveFormula(kPeriodo, r, c,
                                       QStringLiteral("=IF(K%1=0,\"\", IF(L%1/N%1>100,100,L%1/N%1))").arg(l));
            } else {
                m_pasta.escreveFormula(kPeriodo, r, c, soma(c, r));
            }
        }
        m_pasta.insereLinhas(kPeriodo, r + 1);
    }
    m_pasta.apagaLinhas(kPeriodo, 8 + m_linhasVeiculo, 2);
    FormataTipoRol(kPeriodo);
    if (m_p.tipoRol.isEmpty())
        return;
    for (int r = 8; r <= 14; ++r)
        for (int c : {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16})
            m_pasta.escreveFormulaR1C1(kPeriodo, r, c, QStringLiteral("=SUM(") + faixa + QStringLiteral("!RC)"));
}

void PlanilhaProdutividade::PreencheModaisPeriodo()
{
    // The row numbers here count on this deletion having been made. Row 20 goes last, since
    // removing it sooner would shift the tables away from row 24; afterwards they begin at row 23.
    m_pasta.apagaLinhas(kPeriodo, 20, 3);
    escreveFuncao(kPeriodo, "stored_planilha_produtividade_veiculo_modal", m_p.inicio, m_p.fim, 24, 1, 0, true, true);
    escreveFuncao(kPeriodo, "stored_planilha_produtividade_veiculo_modal_utilizacao", m_p.inicio, m_p.fim, 24, 7, 0, false,
                  true);
    m_pasta.apagaLinhas(kPeriodo, 20);
}

void PlanilhaProdutividade::FormataTipoRol(const QString& aba)
{
    if (m_p.tipoRol.isEmpty())
        return;
    m_pasta.desfazMesclagem(aba, QStringLiteral("B5:F5"));
    m_pasta.apagaCelulas(aba, QStringLiteral("D5:F5"));
    static const std::map<QString, std::vector<const char*>> apagadas = {
        {QStringLiteral("C"), {"C6:E16"}},
        {QStringLiteral("A"), {"B6:C16", "C6:C16"}},
        {QStringLiteral("E"), {"D6:E16", "B6:B16"}},
        {QStringLiteral("D"), {"B6:D16"}},
    };
    // The blocks go in order, and the second address refers to the sheet as the first deletion
    // left it: for "A", B6:C16 goes, then whatever now stands in C6:C16.
    for (const char* bloco : apagadas.at(m_p.tipoRol))
        m_pasta.apagaCelulas(aba, QString::fromLatin1(bloco));
    m_pasta.alturaLinha(aba, 5, 30);
    m_pasta.mesclaCelulas(aba, QStringLiteral("B5:C5"));
    // From row 16 the relative references reach rows 4 to 14, so the same text serves each column.
    for (const char* c : {"B", "C", "D", "E", "F", "H", "I", "J", "K", "L", "P"})
        m_pasta.escreveFormulaR1C1(aba, 16, korv::office::colunaDaReferencia(c), QStringLiteral("=SUM(R[-12]C:R[-2]C)"));
}
