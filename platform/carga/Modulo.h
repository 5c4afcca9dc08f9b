#pragma once

// Modules of ours loaded on first use: shared libraries the build writes beside the library that
// loads them and beside the program (the program holds our libraries itself, korvelta_program).

namespace korv::carga {

// The entry point `entrada` of the module file `arquivo`, looked for beside the library or
// program that holds `vizinho` (the address of one of the caller's functions), then beside the
// program. The module stays loaded; null when it is missing or does not load (why it did not load
// goes to the log).
void* EntradaModulo(const char* arquivo, const char* entrada, const void* vizinho);

// The entry table of a module whose entry point `entrada` answers it (`const Entradas* entrada()`),
// found as EntradaModulo finds it; null when the module is missing or does not load.
template <class Entradas>
const Entradas* EntradasModulo(const char* arquivo, const char* entrada, const void* vizinho)
{
    using Funcao = const Entradas* (*)();
    const auto funcao = reinterpret_cast<Funcao>(EntradaModulo(arquivo, entrada, vizinho));
    return funcao ? funcao() : nullptr;
}

}  // namespace korv::carga
