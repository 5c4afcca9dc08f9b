#pragma once

// The return-file engine: writes a client's file from its model (edi/UModeloOEN.h). The data
// query is built by the database from the model (dbo.oen_consulta_sql: every name checked and
// quoted, the client root and the period bound as values); the batch number is drawn in the same
// transaction as the file is written, so an empty, refused or failed run uses no number and
// leaves no file.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "edi/UModeloOEN.h"

namespace korv::db {
class Connection;
}

enum class SituacaoOEN { Gerado, SemModelo, SemDados, ArquivoExistente, ValorInvalido };

struct TResultadoOEN {
    SituacaoOEN situacao = SituacaoOEN::SemDados;
    QString caminho;
    QString caminhoCONEMB;
    int linhasDetalhe = 0;
    int lote = 0;
};

// The file name of a model's pattern for a batch number and the date of the run.
QString NomeArquivoOEN(const QString& padrao, int lote, const QDate& data);
// An element wrapped with the model's delimiter.
QString AplicaDelimitador(const QString& elemento, const QString& delimitador);

// Writes the return file of the client `cnpj` for the period (texts "dd/mm/yyyy hh:mm:ss"; an
// empty start means no period) and, with `conemb`, the CONEMB file of the same shipper and
// period. Shows its messages ("Não existe modelo de OEN para este Cliente!", "Nenhum registro
// encontrado!", "Arquivo Gerado com Sucesso" and the path) and reports its progress to `status`.
TResultadoOEN GeraArquivoOEN(korv::db::Connection& conexao, const QString& cnpj, const QString& dataInicial,
                             const QString& dataFinal, bool conemb,
                             const std::function<void(const QString&)>& status = {},
                             const QDateTime& agora = QDateTime::currentDateTime());
