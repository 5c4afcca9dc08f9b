#pragma once

// Ad-hoc SQL of the screens, the routing of datasets to the tariff connection, and the session
// tables of a connection.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

class QWidget;

// What ExecutaSql does with the statement.
enum ModoExecucao : int {
    ABRE_CONSULTA = 0,    // open it (a select); the query comes back on its first row
    EXECUTA_COMANDO = 1,  // execute it (a command)
    SOMENTE_PREPARA = 2,  // any other mode: text and values set, nothing run
};

using QueryPtr = std::unique_ptr<korv::db::Dataset>;

// Runs `sql` on the main connection with routing to the tariff connection. The values are bound
// to the `:name` markers by position (one per occurrence); too few values fail before anything
// is sent, extra ones are ignored. Database errors reach the caller.
QueryPtr ExecutaSql(const QString& sql, const QVariantList& valores = {}, int modo = ABRE_CONSULTA);
// The same on any connection; `redireciona` asks for the tariff routing.
QueryPtr ExecutaSqlConexao(korv::db::Connection* conexao, const QString& sql, const QVariantList& valores,
                           int modo, bool redireciona);
// The first column of the first row of a select on the main connection (no routing); null when
// no row comes back.
korv::db::Variant ConsultaValor(const QString& sql, const QVariantList& valores = {});
// Executes a command through the data module's shared work query `qry`.
void ExecutaComandoSql(const QString& sql, QWidget* form = nullptr);

// "catalog.owner.object;1" -> "object".
QString NomeObjetoSql(const QString& nome);
// Whether CONFIG_CONNECTION places the object in the tariff catalog (only with the switch
// "redirecionatarifario").
bool ObjetoNoTarifario(const QString& nome);
// The object a statement addresses: in command mode the one after "exec " (or "call "),
// "insert into " or "update "; in select mode the one after "from " or "exec ".
QString ObjetoDaInstrucao(const QString& sql, bool modoComando);
void RedirecionaQuery(korv::db::Dataset& query, bool modoComando);
void RedirecionaStored(korv::db::StoredProc& stored);
void RedirecionaDataSet(korv::db::Dataset& dataset);
// Routes every dataset owned by the form or data module.
void RedirecionaConexaoTarifario(QObject* owner);

// Keeps a one-character state for the dispatch-note save procedures of this session.
void GravaStateQuery(QChar estado);

// Prepares the session tables (#USUARIO and the two button-rights copies) of the logged user and
// company group on the connection; answers true when they were created now, false when they
// existed and only the user row changed. A failure to prepare them reaches the caller: the
// stored procedures must never run on a session without them.
bool CriaTabelasSessao(korv::db::Connection* conexao);
bool CriaTabelasSessaoPrincipal();
// CriaTabelasSessao unless this session of the connection has them for the logged user, company
// group and credential already: what a record procedure's save asks before it runs.
void GaranteTabelasSessao(korv::db::Connection* conexao);
// Binds the database session of the connection to the logged user: the session that verified
// the password keeps its user and issues the credential, any other presents it. Answers the
// credential to keep. The database refuses a session bound to nobody or to another user.
QString VinculaSessao(korv::db::Connection& conexao, const QString& usuario, int grupo,
                      const QString& credencial);
// Fills the session copies of the button rights again with the logged user's rows.
void RecarregaDireitosSessao(korv::db::Connection* conexao);
// Puts the logged user's session (the session tables with the user, the company group and the
// button rights) on a session that replaces a lost one. Nothing to do while nobody is logged in.
void RestauraSessao(korv::db::Connection& conexao);

// Conversion of a typed text to an integer, failing with the platform's conversion message.
int StrToInt(const QString& text);
