#pragma once

// Dataset helpers of the two-key screens: the query is opened by both key parameters, in the
// order of the keys its record procedure returns.

#include <QString>

#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

// Opens a closed query with both key parameters blank (an open one stays as it is), then
// inserts a record.
void IncluiTabelaComplexa(korv::db::Dataset& query, korv::ui::DataSource* ds);
void AlteraTabelaComplexa(korv::db::Dataset& query, korv::ui::DataSource* ds);
void FechaTabelaComplexa(korv::db::Dataset& query, korv::ui::DataSource* ds);
// Cancels; a cancelled insert that leaves the first two fields null closes the query.
void CancelaTabelaComplexa(korv::db::Dataset& query, korv::ui::DataSource* ds);
void AbreTabelaComplexaPorChave(korv::db::Dataset& query, korv::ui::DataSource* ds, const QString& chave1,
                                const QString& chave2);
void ReabreTabelaComplexaPorChave(korv::db::Dataset& query, korv::ui::DataSource* ds, const QString& chave1,
                                  const QString& chave2);
// Reopens with both keys 0 (integer) or an empty text, then lets the controls edit.
void AbreTabelaComplexaVazia(korv::db::Dataset& query, korv::ui::DataSource* ds);
void LiberaEdicaoTabelaComplexa(korv::db::Dataset& query, korv::ui::DataSource* ds);
// Reopens the detail with the master's first two parameter values (closed when the master is).
void AbreTabelaComplexaPeloMestre(korv::db::Dataset& detalhe, korv::ui::DataSource* ds,
                                  korv::db::Dataset& mestre);
