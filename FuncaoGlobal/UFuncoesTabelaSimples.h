#pragma once

// Dataset helpers of the one-key screens (and of the two-key screens that keep their batch):
// the query is an edit buffer opened by its key parameter(s); a blank key is null for an integer
// parameter and an empty text otherwise.

#include <QString>
#include <QStringList>

#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

void AtribuiSql(korv::db::Dataset& query, const QString& sql);
// Closes the query, sets every parameter blank (null for integer and date parameters, an empty
// text for the others), opens it (no rows) and inserts a record.
void IncluiTabelaSimples(korv::db::Dataset& query, korv::ui::DataSource* ds);
void AlteraTabelaSimples(korv::db::Dataset& query, korv::ui::DataSource* ds);
void CancelaTabelaSimples(korv::db::Dataset& query, korv::ui::DataSource* ds);
// Closes and opens the query again with its current parameters.
void ReabreTabelaSimples(korv::db::Dataset& query, korv::ui::DataSource* ds);
// Cancels, closes, sets the first parameter to the key (an integer parameter takes it as an
// integer) and opens.
void AbreTabelaSimplesPorChave(korv::db::Dataset& query, korv::ui::DataSource* ds, const QString& chave);

void IncluiTabelaDupla(korv::db::Dataset& query, korv::ui::DataSource* ds);
void AlteraTabelaDupla(korv::db::Dataset& query, korv::ui::DataSource* ds);
void FechaTabelaDupla(korv::db::Dataset& query, korv::ui::DataSource* ds);
// Cancels and discards the batch; a cancelled insert that leaves the first two fields null
// closes the query.
void CancelaTabelaDupla(korv::db::Dataset& query, korv::ui::DataSource* ds);
void AbreTabelaDuplaPorChave(korv::db::Dataset& query, korv::ui::DataSource* ds, const QString& chave1,
                             const QString& chave2);

// Shared by the dataset helpers: a parameter set from a key typed as text (blank: null for an
// integer parameter, an empty text otherwise; an integer parameter converts the text), and a
// parameter set blank (null also for date parameters).
void AtribuiChaveParametro(korv::db::Param& param, const QString& chave);
void LimpaParametro(korv::db::Param& param);
// The query's parameters, with their types known (the statement is described once).
korv::db::Params& ParametrosTipados(korv::db::Dataset& query);
// Whether the first two fields of the current record are null (an insert cancelled on an empty
// query leaves no record).
bool PrimeirosCamposNulos(const korv::db::Dataset& query);
// Cancels a pending change, closes the query, sets its first parameters to the keys (in order)
// and opens it.
void ReabrePorChaves(korv::db::Dataset& query, const QStringList& chaves);
// Opens a closed query with its first two parameters blank (an open one stays as it is), then
// inserts a record.
void InsereComDuasChaves(korv::db::Dataset& query);
// Cancels a pending insert or edit (nothing in other states).
void CancelaEdicao(korv::db::Dataset& query);

// Disables the dataset's controls for its own lifetime.
class ControlesDesabilitados {
public:
    explicit ControlesDesabilitados(korv::db::Dataset& query) : m_query(query) { m_query.disableControls(); }
    ~ControlesDesabilitados() { m_query.enableControls(); }
    ControlesDesabilitados(const ControlesDesabilitados&) = delete;
    ControlesDesabilitados& operator=(const ControlesDesabilitados&) = delete;

private:
    korv::db::Dataset& m_query;
};
