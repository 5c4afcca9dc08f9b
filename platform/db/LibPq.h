#pragma once

namespace korv::db {

// Starts loading the PostgreSQL client library on a thread of its own, so that it is there by
// the time the first connection opens (see LibPq.cpp); the first call of a libpq function waits
// for it. Without this call, the first libpq function called loads it.
void CarregaBibliotecaPqEmSegundoPlano();

}  // namespace korv::db
