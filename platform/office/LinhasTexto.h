#pragma once

// The text files uploaded line by line to the database, which interprets them: the first line (a
// header) left out, lines of blanks dropped, every other line sent as read.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korv::office {

// A text file that cannot be uploaded: its name and line are in the text.
class EArquivoTexto : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lines of the file to upload: the first line left out, lines of blanks dropped, every other
// line as read, leading and trailing blanks kept (Windows-1252 or UTF-8). A line longer than
// `limite` characters or holding control characters refuses the file, naming file and line.
QStringList LinhasArquivoTexto(const QByteArray& conteudo, const QString& nomeArquivo, int limite = 1000);

}  // namespace korv::office
