#pragma once

// Esc in the date of a record being typed empties the date (the validity dates of the tariff
// and surcharge screens), so that a wrong date is typed again from nothing.

#include <QString>

class QWidget;

namespace korv::db {
class Dataset;
}

void EscLimpaData(QWidget* data, korv::db::Dataset& registro, const QString& campo);
