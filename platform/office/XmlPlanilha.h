#pragma once

// The rows and cells of a worksheet's XML, shared by the template filler's parts.

#include <QString>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "platform/office/ReferenciasFormula.h"

namespace korv::office {

// The <row r=linha> of sheetData, created in its place when missing. Rows written in order are
// found at the end without walking the sheet.
inline pugi::xml_node linhaDaAba(pugi::xml_node dados, int linha)
{
    const pugi::xml_node ultima = dados.last_child();
    if (ultima && std::string_view(ultima.name()) == "row") {
        const int r = ultima.attribute("r").as_int();
        if (r == linha)
            return ultima;
        if (r < linha) {
            pugi::xml_node nova = dados.append_child("row");
            nova.append_attribute("r") = linha;
            return nova;
        }
    }
    for (pugi::xml_node row : dados.children("row")) {
        const int r = row.attribute("r").as_int();
        if (r == linha)
            return row;
        if (r > linha) {
            pugi::xml_node nova = dados.insert_child_before("row", row);
            nova.append_attribute("r") = linha;
            return nova;
        }
    }
    pugi::xml_node nova = dados.append_child("row");
    nova.append_attribute("r") = linha;
    return nova;
}

inline pugi::xml_node celulaDaLinha(pugi::xml_node row, int linha, int coluna)
{
    const std::string referencia = (letrasColuna(coluna) + QString::number(linha)).toStdString();
    const pugi::xml_node ultima = row.last_child();
    if (!ultima || (std::string_view(ultima.name()) == "c" && colunaDaReferencia(ultima.attribute("r").value()) < coluna)) {
        pugi::xml_node nova = row.append_child("c");
        nova.append_attribute("r") = referencia.c_str();
        return nova;
    }
    for (pugi::xml_node c : row.children("c")) {
        const int col = colunaDaReferencia(c.attribute("r").value());
        if (col == coluna)
            return c;
        if (col > coluna) {
            pugi::xml_node nova = row.insert_child_before("c", c);
            nova.append_attribute("r") = referencia.c_str();
            return nova;
        }
    }
    pugi::xml_node nova = row.append_child("c");
    nova.append_attribute("r") = referencia.c_str();
    return nova;
}

// The <c> of the cell when the sheet has it.
inline pugi::xml_node celulaExistente(pugi::xml_node dados, int linha, int coluna)
{
    for (pugi::xml_node row : dados.children("row")) {
        if (row.attribute("r").as_int() != linha)
            continue;
        for (pugi::xml_node c : row.children("c"))
            if (colunaDaReferencia(c.attribute("r").value()) == coluna)
                return c;
        return {};
    }
    return {};
}

}  // namespace korv::office
