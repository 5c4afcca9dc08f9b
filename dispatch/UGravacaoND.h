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

class TNotaDespacho;

void GravaND(TNotaDespacho& nota);
