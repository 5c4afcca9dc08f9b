#pragma once

// The GE customer's pick-up files: each file uploaded whole (its data lines, the header left out)
// and turned into pick-up orders by the database (database/pickups/GE.md), and the request of the
// outcome sheet of an imported file.

#include <QString>
#include <QStringList>

namespace korv::db {
class Connection;
}

// Uploads and imports the file in one statement; answers the file id. A file that cannot be
// read, or a failure of the database, throws with the reason and leaves nothing stored.
int ImportaArquivoGE(korv::db::Connection& conexao, const QString& caminho, const QString& usuario);

// The catalogued outcome sheet of an imported file, for PedidoRelatorioWeb.
QStringList PedidoPlanilhaImportacaoGE(int idArquivo);
