#pragma once

// The payroll text files of the self-employed road carriers, as the import reads them: the lines
// to send to the database, which interprets them (database/edi/FISCALCONT.md).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A payroll file that cannot be imported: its name and line are in the text.
class EArquivoFolhaTAC : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lines of a payroll file to import: the first line (a header) left out, lines of blanks
// dropped, every other line as read (Windows-1252 or UTF-8). A line longer than 1000 characters or
// holding control characters refuses the file, naming file and line.
QStringList LinhasFolhaTAC(const QByteArray& conteudo, const QString& nomeArquivo);

