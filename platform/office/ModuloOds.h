#pragma once

// The .ods reader on liborcus lives in a module of its own, korvelta-ods.so (platform/office/ods),
// loaded by the first .ods read: liborcus and the libraries it brings are not loaded at
// start-up. LePlanilha (Planilha.h) is what the rest of the program calls.

#include <cstddef>

#include "platform/office/Planilha.h"

namespace korv::office {

inline Celula celulaNumero(double valor)
{
    Celula c;
    c.tipo = Celula::Tipo::Numero;
    c.numero = valor;
    return c;
}

inline Celula celulaTexto(const QString& texto)
{
    Celula c;
    if (!texto.isEmpty()) {
        c.tipo = Celula::Tipo::Texto;
        c.texto = texto;
    }
    return c;
}

// Where the module hands each cell of the first sheet (it may throw ErroPlanilha, which leaves
// the reading).
using GuardaCelulaOds = void (*)(void* destino, int linha, int coluna, Celula celula);

struct EntradasModuloOds {
    // Reads the workbook's bytes; the library's own exceptions (std::exception) leave it.
    void (*leOds)(const char* dados, std::size_t tamanho, GuardaCelulaOds guarda, void* destino);
};

}  // namespace korv::office

#define KORVELTA_MODULO_ODS "korvelta-ods.so"
#define KORVELTA_MODULO_ODS_ENTRADA "korvelta_modulo_ods"
