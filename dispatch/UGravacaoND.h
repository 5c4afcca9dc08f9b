#pragma once

// The save of a dispatch note (ND): the checks in their fixed order, each refusal with its own
// message, then every write of the save (header, old rows of a changed note removed, cubage, NF
// and vehicle-class rows, the linked pick-up's realisation, the completion mark) in one database
// transaction: all of it is stored or none of it. The note stays in insert or edit state with
// everything typed after a refusal or a failed write; after a stored save it is reopened at the
// key the header's procedure gave, and the notices that depend on the saved note follow.
//
// It is the document's ExecutaGravacao; the screen and the hidden callers reach it through
// TNotaDespacho::Gravar. A refusal ends it with korv::db::Abort after its message.

#include <QString>

class TNotaDespacho;
namespace korv::db {
class Connection;
class Dataset;
}

void GravaND(TNotaDespacho& nota);

// The writes of the save that other documents stored as dispatch notes share. Each runs inside
// the caller's transaction.
// Every row of `cubagens` written as a new cubage row of the note (group, number), all of them
// in one request.
void GravaCubagensND(korv::db::Connection& conexao, korv::db::Dataset& cubagens, int grupo, int numero);
// Every row of `notas` written as a new NF row of the note, in one request; the first row's
// refusal stops the rows and comes back (empty when every row was written).
QString GravaNotasFiscaisND(korv::db::Connection& conexao, korv::db::Dataset& notas, int grupo, int numero);
// The note's save state: "ERRO" while its rows are being written, "OK" once all of them are.
void DefineStatusTransacaoND(korv::db::Connection& conexao, int grupo, int numero, const QString& status);
