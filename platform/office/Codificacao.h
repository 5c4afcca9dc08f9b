#pragma once

#include <QByteArray>
#include <QString>

namespace korv::office {

// Text in the single-byte Windows Latin code page of the EDI files (Windows-1252), through
// iconv. A character the code page has no byte for is an error naming it: a file never
// carries a silently replaced character.
QByteArray ParaWindows1252(const QString& texto);
QString DeWindows1252(const QByteArray& bytes);

}  // namespace korv::office
