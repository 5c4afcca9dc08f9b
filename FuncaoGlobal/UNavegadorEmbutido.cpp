#include "FuncaoGlobal/UNavegadorEmbutido.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// The folders the module may be in: beside the library that holds this code (the build tree,
// where each library has its folder), then beside the program (an installation).
QStringList pastasModuloNavegador()
{
    QStringList pastas;
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&CriaNavegadorEmbutido), &info) != 0 && info.dli_fname)
        pastas << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    pastas << QCoreApplication::applicationDirPath();
    pastas.removeDuplicates();
    return pastas;
}

// The entry point of the loaded module, looked up once per process; null when the module is
// missing or does not load (its reason goes to the log once).
CriaNavegadorEmbutidoFn entradaModuloNavegador()
{
    static const CriaNavegadorEmbutidoFn entrada = [] {
        QString erros;
        for (const QString& pasta : pastasModuloNavegador()) {
            const QString arquivo = QDir(pasta).filePath(QStringLiteral("korvelta-navegador.so"));
            if (!QFileInfo::exists(arquivo))
                continue;
            // Kept loaded for the rest of the process: Qt WebEngine cannot be unloaded.
            auto* modulo = new QLibrary(arquivo);
            if (auto funcao = reinterpret_cast<CriaNavegadorEmbutidoFn>(modulo->resolve(KORVELTA_NAVEGADOR_ENTRADA)))
                return funcao;
            erros += modulo->errorString() + QLatin1Char(' ');
            delete modulo;
        }
        if (!erros.isEmpty())
            qWarning("navegador embutido indisponível: %s", qPrintable(erros));
        return CriaNavegadorEmbutidoFn{};
    }();
    return entrada;
}

}  // namespace

bool NavegadorEmbutidoDisponivel()
{
    return entradaModuloNavegador() != nullptr;
}

NavegadorEmbutido* CriaNavegadorEmbutido(QWidget* pai, const NavegadorEmbutido::Eventos& eventos)
{
    const CriaNavegadorEmbutidoFn entrada = entradaModuloNavegador();
    return entrada ? entrada(pai, eventos) : nullptr;
}
