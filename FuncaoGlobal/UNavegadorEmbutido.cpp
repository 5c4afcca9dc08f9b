#include "FuncaoGlobal/UNavegadorEmbutido.h"

#include "platform/carga/Modulo.h"

namespace {

// The entry point of the loaded module, looked up once per process; null when the module is
// missing or does not load. Qt WebEngine cannot be unloaded: the module stays.
CriaNavegadorEmbutidoFn entradaModuloNavegador()
{
    static const auto entrada = reinterpret_cast<CriaNavegadorEmbutidoFn>(korv::carga::EntradaModulo(
        "korvelta-navegador.so", KORVELTA_NAVEGADOR_ENTRADA, reinterpret_cast<const void*>(&CriaNavegadorEmbutido)));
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
