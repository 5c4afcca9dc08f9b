#pragma once

// Where the commission catalog is: the main connection's settings, with the server, login and
// password of the keys ServidorComissao, UsuarioComissao and SenhaComissao of the connection
// file (section [Conexao]) when they are set, and the commission schema first in the search path.
// A password is taken only from a file that nobody but its owner can read; it is never logged
// or shown.

#include <QString>

#include "platform/db/Connection.h"

korv::db::ConnectionSettings MontaConexaoComissao(const korv::db::ConnectionSettings& principal, const QString& arquivo);
// The same with the program's connection file.
korv::db::ConnectionSettings MontaConexaoComissao(const korv::db::ConnectionSettings& principal);
