#pragma once

// The XML of an .xlsx is parsed with liborcus's SAX parser in a module of its own,
// korvelta-xlsx.so (platform/office/xlsx), loaded by the first .xlsx read: the program starts
// without liborcus's parser and the libraries it brings. The package, the limits and the messages
// stay in LeitorXlsx.cpp, which hands the module one part at a time.
//
// The module calls nothing of our libraries by name (the program holds them in its executable,
// which exports no symbols): what it needs is in these types, in inline code and in Qt.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/office/Planilha.h"

namespace korv::office {

struct RelacaoXlsx {
    std::string id;
    std::string tipo;
    std::string alvo;
};

// A cell of the first sheet; row and column from 0, or beyond the limits when the sheet says so
// (Planilha::define refuses those).
struct CelulaLidaXlsx {
    int linha = 0;
    int coluna = 0;
    Celula celula;
};

// Where the module hands the sheet: its cells in blocks, in the sheet's order, and the count of
// rows read every thousand rows (after the cells before them). Either may throw (ErroPlanilha, or
// the caller's stop), which leaves the reading.
struct DestinoAbaXlsx {
    void* destino = nullptr;
    void (*guardaCelulas)(void* destino, CelulaLidaXlsx* celulas, std::size_t quantas) = nullptr;
    void (*avisaLinhas)(void* destino, int linhasLidas) = nullptr;  // null: nobody follows the reading
};

// Each entry parses one part; the parser's own exceptions (std::exception) leave it.
struct EntradasModuloXlsx {
    void (*leRelacoes)(std::string_view xml, std::vector<RelacaoXlsx>& relacoes);
    // The relationship id of the workbook's first <sheet>; empty without one.
    std::string (*idPrimeiraAba)(std::string_view xml);
    // The shared strings, by index.
    void (*leTextos)(std::string_view xml, std::vector<QString>& textos);
    void (*leAba)(std::string_view xml, const std::vector<QString>& textos, const DestinoAbaXlsx& destino);
};

}  // namespace korv::office

#define KORVELTA_MODULO_XLSX "korvelta-xlsx.so"
#define KORVELTA_MODULO_XLSX_ENTRADA "korvelta_modulo_xlsx"
