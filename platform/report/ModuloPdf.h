#pragma once

// The PDF writers live in a module of their own, korvelta-pdf.so (platform/report/pdf), loaded
// by the first document stamped or merged: qpdf and the TLS libraries it brings are not loaded
// at start-up. Pdf.h and JuntaPdf.h are what the rest of the program calls.

#include <QString>
#include <QStringList>

namespace korv::files {

// How the caller tells a library's English error text in Portuguese (TextoErroBiblioteca).
using TextoErroPdf = QString (*)(const char* ingles);

struct EntradasModuloPdf {
    QString (*carimbaPaginas)(const QString& origem, const QString& destino, const QString& texto, int maxPaginas,
                              TextoErroPdf textoErro);
    QString (*juntaPdfs)(const QStringList& origens, const QString& destino, TextoErroPdf textoErro);
};

// The module's entries, loaded on the first call; null when the module is missing.
const EntradasModuloPdf* EntradasPdf();
// Why a document could not be written without the module.
QString TextoModuloPdfAusente();

}  // namespace korv::files

#define KORVELTA_MODULO_PDF "korvelta-pdf.so"
#define KORVELTA_MODULO_PDF_ENTRADA "korvelta_modulo_pdf"
