/*
 * Copies the current values of a dataset into the input parameters of a stored procedure, adapting
 * them to the declared types. The filling takes two passes: the first clears what an earlier
 * record left, the second assigns fixed values by name or reads the matching field. Text takes the
 * longest path, since a value over the declared size is either cut or refused, and that choice may
 * need a catalogue query whose result is kept on the connection. A refusal throws Abort after its
 * message.
 */
#include "FuncaoGlobal/UParametrosStored.h"

#include <QSet>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;
using korv::db::Field;
using korv::db::FieldType;
using korv::db::Param;
using korv::db::ParamDirection;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

bool ehDecimal(FieldType type)
{
    return type == FieldType::Currency || type == FieldType::Float;
}

bool ehDataHora(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

Variant zeroDoTipo(FieldType type)
{
    if (type == FieldType::Currency)
        return Variant::fromValue(Currency());
    if (type == FieldType::Float)
        return Variant(0.0);
    return Variant(0);
}

// Columns (as "table oid/column number") of the primary keys and unique constraints of a table,
// read once per session.
using ColunasChave = QSet<QString>;

bool colunaDeChave(Connection& conexao, const Field& field)
{
    // A computed column comes from no table and so cannot be part of a key.
    if (field.sourceTableOid() == 0)
        return false;
    const QString cacheKey = QStringLiteral("korv.colunaschave.%1").arg(field.sourceTableOid());
    auto colunas = conexao.cached<ColunasChave>(cacheKey);
    if (!colunas) {
        colunas = std::make_shared<ColunasChave>();
        // indisunique is also set for primary keys, and attnum 0 stands for an indexed expression,
        // which has no column to match. A table without unique indexes keeps an empty set, so it
        // is not asked about again on this connection.
        Dataset query(&conexao,
                      QStringLiteral("select k.attnum::integer from pg_index i "
                                     "cross join lateral unnest(i.indkey) as k(attnum) "
                                     "where i.indrelid = :tabela::oid and i.indisunique and k.attnum > 0"));
        query.setParamValues({qint64(field.sourceTableOid())});
        for (query.open(); !query.eof(); query.next())
            colunas->insert(query.field(0).asString());
        conexao.putCached(cacheKey, colunas);
    }
    return colunas->contains(QString::number(field.sourceColumn()));
}

// The fields the dataset selects its row by (named like its own parameters).
bool campoDeSelecao(const Dataset& dataset, const Field& field)
{
    for (const Param& param : dataset.params()) {
        if (param.name.compare(field.name(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Variant textoDoCampo(const Param& param, const Field& field, Connection& conexao)
{
    const QString texto = field.asString().trimmed();
    if (texto.isEmpty())
        return {};
    // A size of zero or less means no limit here. With size 5, "ABCDEFG" goes on to the key check
    // and, if it is no key, is sent as "ABCDE".
    if (param.size <= 0 || texto.size() <= param.size)
        return texto;
    // The comparison with the dataset's parameters comes first and can spare the catalogue query.
    if (campoDeSelecao(field.dataset(), field) || colunaDeChave(conexao, field)) {
        MensagemSistema(
            nullptr,
            QStringLiteral("O campo %1 aceita no máximo %2 caracteres: \"%3\" não pode ser gravado.")
                .arg(param.name.mid(1))
                .arg(param.size)
                .arg(texto),
            MB_ICONWARNING);
        throw korv::db::Abort();
    }
    return texto.left(param.size);
}

Variant valorDoCampo(const Param& param, const Field& field, Connection& conexao)
{
    // Unlike String, a blank Memo goes as an empty text, not null, and is not cut.
    if (param.dataType == FieldType::Memo)
        return field.asString().trimmed();
    if (param.dataType == FieldType::String)
        return textoDoCampo(param, field, conexao);
    if (korv::db::isIntegerType(param.dataType) || ehDataHora(param.dataType))
        return field.isNull() ? Variant() : field.value();
    // Null decimals become zero, while the null whole numbers and dates above stay null.
    if (ehDecimal(param.dataType))
        return field.isNull() ? zeroDoTipo(param.dataType) : field.value();
    return field.value();
}

}  // namespace

void PreencheParametrosStored(StoredProc& stored, Dataset& dataset, const QString& acao, bool sessao)
{
    if (stored.connection() != dataset.connection()) {
        MensagemSistema(nullptr, QStringLiteral("Erro de configuração de Connection!"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    // The record procedures read the user and the reason of the change from the session tables.
    if (sessao)
        GaranteTabelasSessao(stored.connection());

    for (Param& param : stored.parameters()) {
        if (param.direction == ParamDirection::Input)
            param.value = Variant();
        else if (param.isOutput() && (korv::db::isIntegerType(param.dataType) || ehDecimal(param.dataType)))
            param.value = zeroDoTipo(param.dataType);
    }
    // A throw in this loop leaves the parameters partly filled; the procedure must not be run
    // then.
    for (Param& param : stored.parameters()) {
        if (param.direction != ParamDirection::Input)
            continue;
        // The fixed names are tested before the field lookup, so the dataset needs no fields for
        // them.
        const QString nome = param.name.toUpper();
        if (nome == QLatin1String("@SESSION"))
            param.value = Variant();
        else if (nome == QLatin1String("@TIPO"))
            param.value = acao;
        else if (nome == QLatin1String("@ACAO_WEB"))
            param.value = QStringLiteral("I");
        else if (nome == QLatin1String("@NUM_PREFAT_DHL"))
            param.value = 0;
        else
            param.value = valorDoCampo(param, dataset.fieldByName(param.name.mid(1)), *stored.connection());
    }
}
