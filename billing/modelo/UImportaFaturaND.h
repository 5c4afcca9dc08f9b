#pragma once

// A client's freight sheet imported into an invoice: the workbook staged in the session
// (pg_temp.auximpfatnd), the fiscal data of every ND checked, the sheet applied to the invoice
// by dbo.stored_importa_fatura_nd and the summary file written, all in one transaction of the
// session: a failure leaves nothing applied and nothing staged. Widget-free: the invoice
// screen wires the file dialog, the staging reader, the fiscal check and the summary's opening.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace korv::db {
class Connection;
}

struct GanchosImportaFaturaND {
    std::function<QString()> escolheArquivo;  // empty: cancelled
    // Reads the sheet into pg_temp.auximpfatnd of the connection, inside its open transaction;
    // false when it was refused (the reader told why).
    std::function<bool(korv::db::Connection& conexao, const QString& arquivo)> encena;
    // The failing NDs as "group - ND : failure" (empty: all pass).
    std::function<QStringList(korv::db::Connection& conexao, const QList<std::pair<int, int>>& nds)> criticaFiscal;
    std::function<void(const QString& texto, bool erro)> mensagem;
    std::function<void(const QString& arquivo)> abreResumo;
};

enum class FimImportaFaturaND { Cancelada, PlanilhaRecusada, Aplicada, Erro };

FimImportaFaturaND ImportaPlanilhaFretesFatura(korv::db::Connection& conexao, int grupoFatura, int numeroFatura,
                                               const GanchosImportaFaturaND& ganchos, const QString& arquivoResumo);
