#pragma once

// The project-id panel of the dispatch-note screen: for the clients on the project-id list, the
// party exits ask for the client's project or id reference, which goes into the recipient's
// observation; the save stops while the panel is open and mails a notice when the clerk said the
// reference was not given.

class TFCadNotaDespacho;

// Builds the panel (hidden) and installs the hooks of the party exits and of the save.
void LigaProjetoIdND(TFCadNotaDespacho& tela);
