#pragma once

// The SIT invoice file without widgets: a text file (Windows-1252) of one invoice per line in 15
// fixed-width fields, staged into tempdb.importafaturasit for dbo.stored_importa_fatura_sit.
// One import runs at a time in the installation: the session that stages holds the
// reservation until its run ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korv::db {
class Connection;
}

// The 15 fields of a line as the file holds them: cut at their positions, nothing trimmed,
// characters after position 165 ignored; a short line gives short or empty trailing fields.
QStringList CamposLinhaSIT(const QString& linha);
// The lines of the file's bytes, without their line ends (an empty file has none).
QStringList LinhasArquivoSIT(const QByteArray& conteudo);

// False when another session stages or runs a SIT import; otherwise the staging table is emptied
// and this session holds the import until LiberaImportacaoSIT.
bool ReservaImportacaoSIT(korv::db::Connection& conexao);
void LiberaImportacaoSIT(korv::db::Connection& conexao);
// Stages the lines (one COPY, in file order).
void EncenaLinhasSIT(korv::db::Connection& conexao, const QStringList& linhas);
// The run tables of a new run; answers the staged line count.
int PreparaExecucaoSIT(korv::db::Connection& conexao);
