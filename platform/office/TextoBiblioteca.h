#pragma once

// The libraries that read and write our files (libzip, liborcus, qpdf, the C library) explain
// their failures in English; the clerk reads these Portuguese texts instead. The original text
// goes to the log, so that support still sees what the library said.

#include <QString>

namespace korv::office {

// A libzip error (ZIP_ER_*), with the system's errno when libzip reports one.
QString TextoErroZip(int codigoZip, int codigoSistema = 0);

// What an exception of a file library said, told in Portuguese: the known causes by name (damaged
// or encrypted file, missing file, no permission, disk full, malformed XML, bad zip...), any other
// as a damaged file.
QString TextoErroBiblioteca(const char* ingles);

}  // namespace korv::office
