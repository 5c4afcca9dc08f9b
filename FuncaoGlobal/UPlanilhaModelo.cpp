/*
 * Copies database rows into named ranges of a report workbook. Rows are read whole into memory, as
 * field names plus cell values, and written afterwards from the range's top-left cell, so a
 * failing read leaves the workbook as it was. A command that comes from a workbook passes through
 * a fixed order: range lookup, registration, read in its own session, end record, write. A dataset
 * handed over by the program goes straight from the read to the write.
 */
#include "FuncaoGlobal/UPlanilhaModelo.h"

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/ui/Progress.h"

#include <optional>
#include <vector>

namespace {

QVariant valorDaCelula(const korv::db::Field& campo)
{
    using korv::db::FieldType;
    if (campo.isNull())
        return {};
    switch (campo.dataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
        return campo.value().toDouble();
    case FieldType::Currency: {
        const QVariant v = campo.value();
        return v.metaType() == QMetaType::fromType<korv::db::Currency>() ? v.value<korv::db::Currency>().toDouble()
                                                                          : v.toDouble();
    }
    default:
        return campo.displayText();
    }
}

struct ResultadoQueryTable {
    std::vector<QString> nomes;
    std::vector<std::vector<QVariant>> linhas;
};

ResultadoQueryTable leConsulta(korv::db::Dataset& consulta)
{
    ResultadoQueryTable resultado;
    for (int i = 0; i < consulta.fieldCount(); ++i)
        resultado.nomes.push_back(consulta.field(i).name());
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        std::vector<QVariant> valores;
        for (int i = 0; i < consulta.fieldCount(); ++i)
            valores.push_back(valorDaCelula(consulta.field(i)));
        resultado.linhas.push_back(std::move(valores));
    }
    return resultado;
}

void escreveResultado(korv::office::ModeloXlsx& pasta, const QString& nomeFaixa, const ResultadoQueryTable& resultado)
{
    // Just the start of the range counts; its size does not limit the rows. With a range starting
    // at row 5, column 2 and three fields, the names go to columns 2 to 4 of row 5 and the first
    // record to row 6.
    const auto inicio = pasta.faixa(nomeFaixa);
    for (size_t i = 0; i < resultado.nomes.size(); ++i)
        pasta.escreveCelula(inicio.aba, inicio.linha, inicio.coluna + int(i), resultado.nomes[i]);
    int linha = inicio.linha + 1;
    for (const auto& valores : resultado.linhas) {
        for (size_t i = 0; i < valores.size(); ++i)
            pasta.escreveCelula(inicio.aba, linha, inicio.coluna + int(i), valores[i]);
        ++linha;
    }
}

ResultadoQueryTable leQueryTable(korv::db::Connection& conexao, const QString& commandText, int limiteMs)
{
    korv::db::Transaction transacao(conexao);
    // Read only is set before the workbook's command so that it covers it. The third argument of
    // set_config ties the role and the timeout to this transaction; both lapse when it ends.
    // PostgreSQL takes a statement_timeout of 0 as no limit, so qMax turns 0 or less into 1 ms.
    conexao.execute(QStringLiteral("set transaction read only"));
    // The role of the workbooks (the program's role + "_planilha") may read their views alone.
    conexao.execute(QStringLiteral("select set_config('role', current_user || '_planilha', true), "
                                   "set_config('statement_timeout', :limite, true)"),
                    {QString::number(qMax(1, limiteMs))});
    korv::db::Dataset consulta(&conexao, commandText);
    consulta.open();
    ResultadoQueryTable resultado = leConsulta(consulta);
    consulta.close();
    transacao.commit();
    return resultado;
}

}  // namespace

bool RegistraLogExcelBd(const QString& sqlCommand, qint64& logId)
{
    const QueryPtr log =
        ExecutaSql(QStringLiteral("select aceitar, ret_seq from dbo.stored_excelbd_log(:sqlcommand, :usua)"),
                   {sqlCommand, UsuarioLogadoCurto}, ABRE_CONSULTA);
    logId = log->field(1).asLargeInt();
    return log->field(0).asBoolean();
}

void RegistraTempoExcelBd(qint64 logId)
{
    ExecutaSql(QStringLiteral("select dbo.stored_excelbd_log_time(:retid)"), {logId}, EXECUTA_COMANDO);
}

void EscreveCelulaExcel(korv::office::ModeloXlsx& pasta, const QString& aba, const QString& texto, int linha,
                        int coluna)
{
    pasta.escreveCelula(aba, linha, coluna, texto);
}

void EscreveConsultaExcel(korv::office::ModeloXlsx& pasta, const QString& nomeFaixa, korv::db::Dataset& consulta)
{
    escreveResultado(pasta, nomeFaixa, leConsulta(consulta));
}

void AtualizaQueryTableExcel(korv::office::ModeloXlsx& pasta, korv::db::Connection& conexao,
                             const QString& commandText, const QString& nomeFaixa, bool background, int limiteMs)
{
    pasta.faixa(nomeFaixa);  // an unknown range fails before the command is registered
    qint64 logId = 0;
    if (!RegistraLogExcelBd(commandText, logId))
        throw korv::db::DbError(korv::db::DbError::Kind::Usage,
                                QStringLiteral("O comando da planilha não é permitido: só consultas (SELECT) às visões "
                                               "liberadas para planilhas."));
    ResultadoQueryTable resultado;
    // The settings are copied on the calling thread; the read then uses a connection of its own
    // and leaves `conexao` alone.
    const korv::db::ConnectionSettings ajustes = conexao.settings();
    const auto le = [&] {
        korv::db::Connection propria(ajustes);
        resultado = leQueryTable(propria, commandText, limiteMs);
    };
    if (background)
        korv::ui::runOffUiThread(le);
    else
        le();
    // Recorded once the rows are in memory; a read that throws gets neither an end record nor a
    // write.
    RegistraTempoExcelBd(logId);
    escreveResultado(pasta, nomeFaixa, resultado);
}
