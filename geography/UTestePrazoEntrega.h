#pragma once

// The deadline test of one dispatch note, without widgets: checks what the clerk typed and asks
// the database for the deadline and the log of how it was found (STORED_TESTA_PRAZO_ENTREGA_ND,
// computing only). The screen shows the log.

#include <QString>

namespace korv::db {
class Connection;
}

struct ResultadoTestePrazo {
    QString mensagem;  // a refusal of what was typed; the test did not run
    QString log;       // the log of the computation
};

ResultadoTestePrazo TestaPrazoEntrega(korv::db::Connection& conexao, const QString& grupo, const QString& nota);
