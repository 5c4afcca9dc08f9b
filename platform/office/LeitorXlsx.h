#pragma once

// The .xlsx reader: the first worksheet streamed straight from its XML into cells, the shared
// strings decoded once and shared by the cells that use them. Every cell kind the spreadsheet
// programs write is taken: numbers, shared strings, inline strings, formula results, booleans,
// ISO dates and error values (as their text).

#include <QByteArray>

#include "platform/office/Planilha.h"

namespace korv::office {

// Throws ErroPlanilha with a Portuguese text when the bytes are not a readable .xlsx.
Planilha LeXlsx(const QByteArray& conteudo, const AndamentoLeitura& andamento = {}, const LinhasLidas& lidas = {});

// Throws ErroPlanilha when the bytes are not a zip container whose entries stay within the limits
// of Planilha.h (count, size of each, total, and a size deflate can reach from compressed data
// that fits in the file), or whose local headers say other sizes than its directory: run before a
// library inflates a container on its own.
void ConfereZipPlanilha(const QByteArray& conteudo);

}  // namespace korv::office
