/*
 * Hands payroll bytes to the shared text reader, capping line length.
 */
#include "edi/ULeitorFolhaTAC.h"

QStringList LinhasFolhaTAC(const QByteArray& conteudo, const QString& nomeArquivo)
{
    return korv::office::LinhasArquivoTexto(conteudo, nomeArquivo, 1000);
}
