#pragma once

// The refusal of a save with a required field empty: shared by the record editor and the screens.

#include <QString>
#include <QStringList>

#include "platform/db/Dataset.h"

class QWidget;

// The text of the refusal of a save with a required field empty.
extern const QString MsgCamposObrigatorios;

// Whether the field of the current record is null or blank text.
bool CampoVazio(const korv::db::Dataset& query, const QString& campo);
// Shows the required-fields warning and stops the action (silent abort) when any of the fields
// is empty.
void ExigeCampos(QWidget* tela, const korv::db::Dataset& query, const QStringList& campos);
