#pragma once

// What the NF and cubage rows of one dispatch note keep between the user's steps
// (UNotasFiscaisND, UCubagemLinhasND).

#include <QString>
#include <functional>

struct EstadoLinhasND {
    // The date last typed in an NF row: the next undated row takes it.
    QString UltimaDataNotaFiscal;
    // The reservation of recorded cubage (warehouse, NF-e) this note holds while it is entered
    // or changed; 0 when none. Each note has its own.
    int NrReservaCubagem = 0;
    // Shows the repeated-NF justification dialog for the current NF row; empty on a hidden ND.
    std::function<void()> AbreJustificativaNF;
};
