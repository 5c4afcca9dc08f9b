#pragma once

#include <QString>
#include <QStringList>

namespace korv::files {

// Writes `destino` with every page of the PDF files in their order. Returns an empty text, or
// why it failed (nothing is written then).
QString JuntaPdfs(const QStringList& origens, const QString& destino);

}  // namespace korv::files
