#pragma once

// The fuel orders bench_abastecimento fills and bench_relatorios_frota reports on.
// Every bench order has USUARIO 'BENCH' and an AUTORIZACAO naming the fill that wrote it: a
// database holding another fill's orders gets them replaced on the next run. Give the fill a new
// name whenever what it writes changes.

#include <QString>

// The orders of the regular spread: some 20,000 a month over eight years.
inline QString AutorizacaoBench()
{
    return QStringLiteral("BENCH 8 ANOS");
}

// The orders that overload one month four years back (the worst case the reports meet).
inline QString AutorizacaoBenchPico()
{
    return QStringLiteral("BENCH 8 ANOS PICO");
}
