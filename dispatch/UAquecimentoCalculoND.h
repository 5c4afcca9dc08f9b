#pragma once

// The first calculation of a database session is slow: the server compiles and plans every
// pricing function on its first call, and the session prepares every statement of the run. Two
// warm-ups make the session ready before the clerk's first Calcular:
//   - the server's (dbo.aquece_calculo_nd), sent without waiting: the note screen starts it as it
//     shows, and the clerk goes on while the server works; its answer also describes the
//     functions the steps call by name, so that their first calls read no catalogue;
//   - the program's, which prices a stored note once on the session, on a hidden document that
//     is cancelled at the end (nothing is written, no message shown), preparing the statements
//     too; it holds its caller until it is done.

namespace korv::db {
class Connection;
}

// Starts the server's warm-up of `conexao` for the logged company group and returns at once, once
// per session (as AqueceCalculoND). False when nothing was sent: the session was warmed already,
// it is inside a transaction, or the database cannot be reached (the first Calcular is only
// slower then).
bool IniciaAquecimentoCalculoND(korv::db::Connection& conexao);

// Prices the newest priced note of the logged company group (of any group when it has none) on
// `conexao`, once per session: later calls on the same session do nothing. False when nothing
// was warmed (no such note, or the session was warmed already). A failure of the warm-up is
// swallowed: it only costs the first Calcular its speed.
bool AqueceCalculoND(korv::db::Connection& conexao);

// Whether the session of `conexao` was warmed up already.
bool CalculoNDAquecido(korv::db::Connection& conexao);
