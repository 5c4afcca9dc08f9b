/*
 * Merges PDF files through the PDF module, handing it the error translator; without the module,
 * the returned text says why nothing was written.
 */
#include "platform/report/JuntaPdf.h"

#include "platform/office/TextoBiblioteca.h"
#include "platform/report/ModuloPdf.h"

namespace korv::files {

QString JuntaPdfs(const QStringList& origens, const QString& destino)
{
    if (const EntradasModuloPdf* pdf = EntradasPdf())
        return pdf->juntaPdfs(origens, destino, &korv::office::TextoErroBiblioteca);
    return QStringLiteral("Não foi possível juntar os arquivos PDF: %1").arg(TextoModuloPdfAusente());
}

}  // namespace korv::files
