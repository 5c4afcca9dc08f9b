#pragma once

// The calculated state of a dispatch note: which fields are pricing inputs, the charge
// components with their "calculate" flags and the controls that show them. The rules themselves
// are members of TNotaDespacho (UEstadoCalculoND.cpp), so that a hidden ND keeps them too.

#include <QString>
#include <QStringList>
#include <vector>

// One charge of the ND: its field prefix (flag PREFIX_CALC, value PREFIX_VALOR) and the check
// box and value edit that show it on the values tab.
struct ComponenteCobrancaND {
    const char* prefixo;
    const char* caixa;
    const char* edit;
};
// The twelve charges in the order the invalidation zeroes them.
const std::vector<ComponenteCobrancaND>& ComponentesCobrancaND();

// Fields whose change (typed or written by a caller outside the calculation run) makes the ND
// not calculated.
const QStringList& CamposEntradaPrecoND();

// The code between the first "[" and the first "]" of a tariff model's description, at most
// three characters; empty when the description is shorter than 5 characters, lacks a bracket or
// has the "]" first.
QString SiglaModeloTarifaND(const QString& descricao);
