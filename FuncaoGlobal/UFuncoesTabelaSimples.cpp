/*
 * Treats a query as an edit buffer: its parameters choose the rows, and a record is then inserted
 * or edited in it. The opening paths cancel or close first, obtain typed parameters, assign them
 * and open, in that order. The two-key and transaction helpers build on the same functions, so a
 * change to the cancel or blank-key rules here reaches them too.
 */
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"

#include "FuncaoGlobal/UExecutaSql.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::FieldType;
using korv::db::Param;
using korv::ui::DataSource;

namespace {}  // namespace

// Preparing supplies the data types that decide between null, number and text. The result refers
// to the query's own parameters, so assigning through it changes what the next open uses.
korv::db::Params& ParametrosTipados(Dataset& query)
{
    if (!query.isPrepared() && query.paramCount() > 0)
        query.prepare();
    return query.params();
}

// For an integer parameter "  " becomes null and "15" becomes the number 15; for any other type
// the text is stored untrimmed, so "015" keeps its zero.
void AtribuiChaveParametro(Param& param, const QString& chave)
{
    if (!korv::db::isIntegerType(param.dataType))
        param.value = chave;
    else if (chave.trimmed().isEmpty())
        param.value = korv::db::Variant();
    else
        param.value = StrToInt(chave);
}

void LimpaParametro(Param& param)
{
    const bool nulo = korv::db::isIntegerType(param.dataType) || param.dataType == FieldType::Date ||
                      param.dataType == FieldType::DateTime || param.dataType == FieldType::Time;
    param.value = nulo ? korv::db::Variant() : korv::db::Variant(QString());
}

void CancelaEdicao(Dataset& query)
{
    if (query.state() == DatasetState::Insert || query.state() == DatasetState::Edit)
        query.cancel();
}

// A closed or empty query counts as null, which lets callers ask right after a cancel without
// checking for a record. With a single field, only that one decides.
bool PrimeirosCamposNulos(const Dataset& query)
{
    if (!query.isActive() || query.isEmpty())
        return true;
    for (int i = 0; i < 2 && i < query.fieldCount(); ++i) {
        if (!query.field(i).isNull())
            return false;
    }
    return true;
}

void AtribuiSql(Dataset& query, const QString& sql)
{
    query.close();
    query.setSql(sql);
}

void IncluiTabelaSimples(Dataset& query, DataSource* /*ds*/)
{
    query.close();
    for (Param& param : ParametrosTipados(query))
        LimpaParametro(param);
    query.open();
    query.insert();
}

void AlteraTabelaSimples(Dataset& query, DataSource* /*ds*/)
{
    query.edit();
}

void CancelaTabelaSimples(Dataset& query, DataSource* /*ds*/)
{
    CancelaEdicao(query);
}

void ReabreTabelaSimples(Dataset& query, DataSource* /*ds*/)
{
    query.close();
    query.open();
}

// Keys and parameters are paired by position until either list ends. One key for a query with two
// parameters leaves the second at its previous value.
void ReabrePorChaves(Dataset& query, const QStringList& chaves)
{
    CancelaEdicao(query);
    query.close();
    korv::db::Params& params = ParametrosTipados(query);
    for (int i = 0; i < chaves.size() && i < params.count(); ++i)
        AtribuiChaveParametro(params[i], chaves[i]);
    query.open();
}

void InsereComDuasChaves(Dataset& query)
{
    // On an open query the parameters are left alone, so the new record joins the rows already
    // loaded.
    if (!query.isActive()) {
        korv::db::Params& params = ParametrosTipados(query);
        for (int i = 0; i < 2 && i < params.count(); ++i)
            LimpaParametro(params[i]);
        query.open();
    }
    query.insert();
}

void AbreTabelaSimplesPorChave(Dataset& query, DataSource* /*ds*/, const QString& chave)
{
    ReabrePorChaves(query, {chave});
}

void IncluiTabelaDupla(Dataset& query, DataSource* /*ds*/)
{
    InsereComDuasChaves(query);
}

void AlteraTabelaDupla(Dataset& query, DataSource* /*ds*/)
{
    query.edit();
}

void FechaTabelaDupla(Dataset& query, DataSource* /*ds*/)
{
    query.close();
}

void CancelaTabelaDupla(Dataset& query, DataSource* /*ds*/)
{
    // Taken before cancelling, since the state afterwards no longer tells an insert from an edit.
    const bool eraInclusao = query.state() == DatasetState::Insert;
    CancelaEdicao(query);
    if (query.isActive())
        query.cancelBatch();
    if (eraInclusao && PrimeirosCamposNulos(query))
        query.close();
}

void AbreTabelaDuplaPorChave(Dataset& query, DataSource* /*ds*/, const QString& chave1, const QString& chave2)
{
    // The record being edited is cancelled first, then the batch while the query is still open;
    // the reopening below closes it.
    CancelaEdicao(query);
    if (query.isActive())
        query.cancelBatch();
    ReabrePorChaves(query, {chave1, chave2});
}
