#pragma once

// Where the database is: the connection values, read from the settings and the environment,
// and the connection settings built from them. No secret lives in the program.

#include <QString>

#include "platform/db/Connection.h"

// The connection values. Read from the file KorveltaConexao.ini of the user's configuration
// folder (or the file named by KORVELTA_CONEXAO), section [Conexao], keys Servidor, Porta,
// Catalogo, Usuario, Senha, Extra, ServidorTarifario, UsuarioPrivado and SenhaPrivada. A
// password is taken only from a file that nobody but its owner can read. Empty values fall back
// to libpq's environment (PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD or ~/.pgpass).
struct ConfigConexao {
    QString servidor;
    QString porta = QStringLiteral("5432");  // the port the address rule appends
    QString catalogo;
    QString usuario;
    QString senha;
    QString extra;
    QString servidorTarifario;  // empty: the tariff schema lives on the main server
    QString usuarioPrivado;     // login of the private connections of screens and threads
    QString senhaPrivada;
};

// Reads the connection values (see above). `problema`, when given, receives the reason a
// password in the file was ignored.
ConfigConexao CarregaConfigConexao(QString* problema = nullptr);
ConfigConexao CarregaConfigConexao(const QString& arquivo, QString* problema);
QString ArquivoConfigConexao();

// The address rule of the main connection: a server address that already ends in the port is
// kept; any other gets "," and the port appended. Socket folders (absolute paths) and an empty
// address (libpq's default) are kept as they are.
QString AplicaRegraPorta(const QString& servidor, const QString& porta);
// Splits "host,port" into the settings' host and port.
void AplicaEnderecoServidor(korv::db::ConnectionSettings& settings, const QString& endereco);

// The settings of the main connection to `servidor` (the address after the port rule).
korv::db::ConnectionSettings MontaConexaoPrincipal(const ConfigConexao& config, const QString& servidor);
// The tariff connection: the same settings on the tariff server when one is configured, with the
// tariff schema first in the search path.
korv::db::ConnectionSettings MontaConexaoTarifario(const korv::db::ConnectionSettings& principal,
                                                   const ConfigConexao& config);
// A private connection of a screen or a background thread: its own login, the server of the
// command line or of the configuration, without the port rule.
korv::db::ConnectionSettings MontaStringConexao();

// The connection to a further catalog: the main connection's settings with `searchPath` and the
// application name given, and the server, login and password of the keys Servidor<sufixo>,
// Usuario<sufixo> and Senha<sufixo> of the connection file (section [Conexao]) when they are set.
// A password is taken only from a file that nobody but its owner can read; it is never logged or
// shown.
korv::db::ConnectionSettings MontaConexaoCatalogo(const korv::db::ConnectionSettings& principal, const QString& arquivo,
                                                  const QString& sufixo, const QString& searchPath,
                                                  const QString& nomeAplicacao);
