#pragma once

// Field kinds the fleet registers share: a check box of an 'S'/'N' field and a time "hh:mm".

#include "forms/UCamposTela.h"

inline CampoTela marcaSN(const char* campo, const char* rotulo)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Marca, .marcado = "S", .desmarcado = "N"};
}

inline CampoTela hora(const char* campo, const char* rotulo)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Misto, .largura = 6};
}
