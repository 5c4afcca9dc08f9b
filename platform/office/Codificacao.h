#pragma once

#include <QByteArray>
#include <QString>

namespace korv::office {

// Text in the single-byte Windows Latin code page of the EDI files (Windows-1252), through
// iconv. A character the code page has no byte for is an error naming it: a file never
// carries a silently replaced character.
QByteArray ParaWindows1252(const QString& texto);
QString DeWindows1252(const QByteArray& bytes);

// Text in the IBM PC Latin code page 850, the extended characters of the label printers'
// single-byte character sets (ZPL's ^CI0 to ^CI13). A character the page lacks is written as its
// nearest form ("–" as "-") or, when there is none, as "?": a label prints what it can.
QByteArray ParaCodigoPagina850(const QString& texto);

}  // namespace korv::office
