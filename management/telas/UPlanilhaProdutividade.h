#pragma once

// The vehicle productivity workbook without its screen: one sheet per day copied from the
// template's sheet "Template" and filled from the three productivity functions, then the template
// sheet turned into "Período", whose cells add the same cell over all day sheets, with the period's
// modal tables. The screen (TFRelProdutividadeVeiculo) gives the period, the company group, the
// manifest type and the express flag, and follows the progress.

#include <QDate>
#include <QString>
#include <functional>
#include <map>

namespace korv::db {
class Connection;
}
namespace korv::office {
class ModeloXlsx;
}

struct ParametrosProdutividade {
    QDate inicio;
    QDate fim;
    QString grupo = QStringLiteral("1");
    bool excluiEmergencia = false;
    QString tipoRol;  // the manifest type code: empty (all), "C", "A", "E" or "D"
};

class PlanilhaProdutividade {
public:
    // The manifest type code of the screen's item ("Todos" empty, "Comum" "C", ...).
    static QString FormataCodigoTipoRol(const QString& item);
    // "05 jan": the day, a blank and the month's first three letters.
    static QString NomeAba(const QDate& dia);
    // Why the period cannot be made, empty when it can: one day only, or days whose sheet names
    // would repeat (a span of a year or more).
    static QString RecusaPeriodo(const QDate& inicio, const QDate& fim);

    PlanilhaProdutividade(korv::db::Connection& conexao, korv::office::ModeloXlsx& pasta, ParametrosProdutividade p);

    // Told before each day: the progress (0 to 100) and the status text.
    std::function<void(int progresso, const QString& status)> andamento;

    // The holidays of the period (weekends left out), then the days from the last back and the
    // period sheet. Throws on database or workbook errors, the workbook as far as it got.
    void GeraPlanilhasProdutividade();

    bool EhFeriado(const QDate& dia, QString* descricao = nullptr) const;
    void CriaPlanilhaDia(const QString& aba);
    void PreenchePlanilhaDia(const QString& aba, const QDate& dia);
    void MontaPlanilhaPeriodo();
    void MontaFormulasPeriodo();
    void PreencheModaisPeriodo();
    void FormataTipoRol(const QString& aba);

    const QString& primeiraAba() const { return m_primeira; }
    const QString& ultimaAba() const { return m_ultima; }

private:
    void abreQryFeriados();  // the holidays of the period into m_feriados
    // Runs one of the functions for the days and writes its rows from `linha`, columns from
    // `coluna` (all of them but the last `ocultas`); with `insere` an empty row follows each row.
    // Answers the rows written.
    int escreveFuncao(const QString& aba, const char* funcao, const QDate& de, const QDate& ate, int linha, int coluna,
                      int ocultas, bool insere, bool percentual);

    korv::db::Connection& m_conexao;
    korv::office::ModeloXlsx& m_pasta;
    ParametrosProdutividade m_p;
    std::map<QDate, QString> m_feriados;
    QString m_primeira, m_ultima;
    int m_linhasVeiculo = 0;
    std::map<int, double> m_totalG;  // the operations (column G) of each vehicle row over all days
};
