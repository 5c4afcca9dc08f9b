#pragma once

// The freight sheet import of the dispatch-note batch: a workbook of charges, one row per ND,
// staged on a connection of the import's own, checked (the parties of every ND) and applied by
// dbo.stored_importa_fatura_nd in one call, with a summary file of what happened to each ND.
// Widget-free: the batch screen wires the file dialog, the staging reader, the reason dialog,
// the fiscal check and the opening of the summary.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace korv::db {
class Connection;
}

// The titles of the freight sheet: the 44 columns read ("Grupo" to "Modal") and the five that
// may follow them, which are not read.
QStringList TitulosPlanilhaFrete();
QStringList TitulosSeguintesPlanilhaFrete();

struct GanchosImportacaoFrete {
    std::function<QString()> escolheArquivo;  // empty: cancelled
    // A connection of the import's own, bound to the logged user, with the session tables.
    std::function<std::unique_ptr<korv::db::Connection>()> abreConexao;
    // Reads the sheet into the session's staging table (pg_temp.auximpfatnd) of the connection;
    // false when it was refused (the reader told why).
    std::function<bool(korv::db::Connection& conexao, const QString& arquivo)> encena;
    std::function<void()> solicitaMotivo;
    // The failing NDs as "group - ND : failure" (empty: all pass).
    std::function<QStringList(korv::db::Connection& conexao, const QList<std::pair<int, int>>& nds)> criticaFiscal;
    std::function<void(const QString& texto, bool erro)> mensagem;
    std::function<void(const QString& arquivo)> abreResumo;
};

class TImportacaoFreteND {
public:
    // `principal`: the session whose reason for change the clerk chose; `resumo`: the summary
    // file, rewritten by each import.
    TImportacaoFreteND(korv::db::Connection& principal, GanchosImportacaoFrete ganchos, QString resumo);

    enum class Fim { Cancelada, PlanilhaRecusada, FalhaFiscal, Aplicada, Erro };
    Fim ImportaPlanilhaFretes();

private:
    void gravaResumo(const QStringList& linhas) const;

    korv::db::Connection& m_principal;
    GanchosImportacaoFrete m_ganchos;
    QString m_resumo;
};
