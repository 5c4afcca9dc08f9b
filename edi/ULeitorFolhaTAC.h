#pragma once

// The payroll text files of the self-employed road carriers, as the import reads them: the lines
// to send to the database, which interprets them (database/edi/FISCALCONT.md).

#include "platform/office/LinhasTexto.h"

// A payroll file that cannot be imported: its name and line are in the text.
using EArquivoFolhaTAC = korv::office::EArquivoTexto;

// The lines of a payroll file to import (korv::office::LinhasArquivoTexto, lines up to 1000
// characters).
QStringList LinhasFolhaTAC(const QByteArray& conteudo, const QString& nomeArquivo);
