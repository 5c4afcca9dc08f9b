#pragma once

// Dataset helpers of the grid screens that post their rows directly: each reports its own
// failure with a message and cancels the change.

#include <QString>

#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

void IncluiTabelaTransacao(korv::db::Dataset& dataset, korv::ui::DataSource* ds);
void AlteraTabelaTransacao(korv::db::Dataset& dataset, korv::ui::DataSource* ds);
// Asks "- Confirma exclusão" first.
void ExcluiTabelaTransacao(korv::db::Dataset& dataset, korv::ui::DataSource* ds);
// Posts the pending insert or edit (a batch query discards it instead), then reopens the dataset
// on the row whose `campoChave` holds the kept key.
void GravaTabelaTransacao(korv::db::Dataset& dataset, korv::ui::DataSource* ds, const QString& campoChave);
void CancelaTabelaTransacao(korv::db::Dataset& dataset, korv::ui::DataSource* ds);
