#pragma once

// The first calculation of a database session is slow: the server compiles and plans every
// pricing function on its first call, and the session prepares every statement of the run. A
// warm-up prices a stored note once on the session, on a hidden document that is cancelled at
// the end (nothing is written, no message shown), so that the clerk's first Calcular finds the
// session ready.

namespace korv::db {
class Connection;
}

// Prices the newest priced note of the logged company group (of any group when it has none) on
// `conexao`, once per session: later calls on the same session do nothing. False when nothing
// was warmed (no such note, or the session was warmed already). A failure of the warm-up is
// swallowed: it only costs the first Calcular its speed.
bool AqueceCalculoND(korv::db::Connection& conexao);

// Whether the session of `conexao` was warmed up already.
bool CalculoNDAquecido(korv::db::Connection& conexao);
