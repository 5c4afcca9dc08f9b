/*
 * Resolves a named function in a module file, trying the caller's folder and then the program's.
 */
#include "platform/carga/Modulo.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace korv::carga {

void* EntradaModulo(const char* arquivo, const char* entrada, const void* vizinho)
{
    QStringList pastas;
    Dl_info info{};
    // dladdr returns 0 when it cannot place the address; only the program's folder is searched
    // then.
    if (dladdr(vizinho, &info) != 0 && info.dli_fname)
        pastas << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    pastas << QCoreApplication::applicationDirPath();
    pastas.removeDuplicates();
    QString erros;
    for (const QString& pasta : pastas) {
        const QString caminho = QDir(pasta).filePath(QString::fromLatin1(arquivo));
        if (!QFileInfo::exists(caminho))
            continue;
        auto* modulo = new QLibrary(caminho);
        // resolve loads the file; a failed load or an absent entry both move on to the next
        // folder.
        if (void* funcao = reinterpret_cast<void*>(modulo->resolve(entrada)))
            return funcao;
        erros += modulo->errorString() + QLatin1Char(' ');
        delete modulo;
    }
    if (!erros.isEmpty())
        qWarning("módulo %s indisponível: %s", arquivo, qPrintable(erros));
    return nullptr;
}

}  // namespace korv::carga
