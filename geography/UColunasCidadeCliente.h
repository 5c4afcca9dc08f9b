#pragma once

// The list columns of the client city rule screens.

#include <vector>

#include "platform/ui/DBGrid.h"

inline korv::ui::GridColumn colunaCidadeCliente(const char* campo, const char* titulo)
{
    return {.fieldName = QString::fromLatin1(campo), .title = QString::fromUtf8(titulo)};
}

// The list of the locality and airport-code exceptions: the value column titled `valor`.
inline std::vector<korv::ui::GridColumn> colunasExcecao(const char* valor)
{
    return {colunaCidadeCliente("COD_CNPJ_CPF", "CNPJ / CPF"), colunaCidadeCliente("VALOR", valor), colunaCidadeCliente("COD_CIDADE_ORIGEM", "Origem"),
            colunaCidadeCliente("DSC_ORG", "Cidade Origem"), colunaCidadeCliente("UF_ORG", "UF Orig."), colunaCidadeCliente("COD_CIDADE_DESTINO", "Exceção"),
            colunaCidadeCliente("DSC_DST", "Destino Exceção"), colunaCidadeCliente("UF_DST", "UF Dest."), colunaCidadeCliente("NOME", "Razão Social")};
}
