/*
 * Reaches the PDF module for the stamp and the merge, loading it through EntradasPdf on first use;
 * when it is absent, CarimbaPaginas returns a text that names the document and the absent module.
 */
#include "platform/report/Pdf.h"

#include <QFileInfo>

#include "platform/carga/Modulo.h"
#include "platform/office/TextoBiblioteca.h"
#include "platform/report/ModuloPdf.h"

namespace korv::files {

const EntradasModuloPdf* EntradasPdf()
{
    // Initialised once per process, so a null result is kept too and a later call does not try
    // again.
    static const EntradasModuloPdf* const entradas = korv::carga::EntradasModulo<EntradasModuloPdf>(
        KORVELTA_MODULO_PDF, KORVELTA_MODULO_PDF_ENTRADA, reinterpret_cast<const void*>(&EntradasPdf));
    return entradas;
}

QString TextoModuloPdfAusente()
{
    return QStringLiteral("o módulo de PDF (%1) não foi instalado com o programa.").arg(QLatin1String(KORVELTA_MODULO_PDF));
}

bool EhPdf(const QString& arquivo)
{
    return arquivo.right(3).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QString CarimbaPaginas(const QString& origem, const QString& destino, const QString& texto, int maxPaginas)
{
    if (const EntradasModuloPdf* pdf = EntradasPdf())
        return pdf->carimbaPaginas(origem, destino, texto, maxPaginas, &korv::office::TextoErroBiblioteca);
    return QStringLiteral("Não foi possível carimbar \"%1\": %2").arg(QFileInfo(origem).fileName(), TextoModuloPdfAusente());
}

}  // namespace korv::files
