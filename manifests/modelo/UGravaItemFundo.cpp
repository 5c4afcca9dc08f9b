/*
 * Runs a copied stored procedure on a worker thread and records its progress in a semaphore row.
 * Prepara must succeed in the calling thread before start(), because run() uses the connection and
 * procedure it creates.
 */
#include "manifests/modelo/UGravaItemFundo.h"

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UThreadSql.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

TGravaItemFundo::TGravaItemFundo(QObject* parent) : QThread(parent)
{
    // The object is deleted after the thread finishes, so a pointer to it must not be kept beyond
    // that.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TGravaItemFundo::~TGravaItemFundo() = default;

void TGravaItemFundo::Prepara(korv::db::StoredProc& proc, const QString& idLiquidacao, int grupo, int numero, int item)
{
    m_id = idLiquidacao;
    m_grupo = grupo;
    m_numero = numero;
    m_item = item;
    m_titulo = QStringLiteral("%1-%2-%3").arg(grupo).arg(numero).arg(item);
    korv::db::ConnectionSettings settings = proc.connection()->settings();
    settings.applicationName = QStringLiteral("korvelta-thread");
    m_conexao = std::make_unique<korv::db::Connection>(settings);
    VinculaSessao(*m_conexao, UsuarioLogadoCurto, GrupoEmpresaLogado, CredencialSessao);
    m_conexao->execute(QStringLiteral("select dbo.criatabelassessao(:nome, :grupo)"), {UsuarioLogadoCurto, GrupoEmpresaLogado});
    m_proc = std::make_unique<korv::db::StoredProc>(m_conexao.get(), proc.procedureName());
    m_proc->copyFrom(proc);
    semaforo(QStringLiteral("E"));
}

void TGravaItemFundo::semaforo(const QString& acao)
{
    m_conexao->execute(QStringLiteral("select dbo.semaforo_romaneio(:acao, :id, :grp, :seq, :item)"),
                       {acao, m_id, m_grupo, m_numero, m_item});
}

void TGravaItemFundo::run()
{
    AtualizaProcessosParalelos(true);
    try {
        try {
            m_proc->execute();
        } catch (const korv::db::DbError& erro) {
            // A lost connection cannot carry the "X" update, so it is skipped. The rethrow lets
            // the outer handler report the failure.
            if (erro.kind() != korv::db::DbError::Kind::ConnectionLost)
                semaforo(QStringLiteral("X"));
            throw;
        }
        semaforo(QStringLiteral("S"));
    } catch (const korv::db::DbError& erro) {
        Q_EMIT falhou(m_titulo, erro.userMessage());
    } catch (const std::exception& erro) {
        Q_EMIT falhou(m_titulo, QString::fromUtf8(erro.what()));
    }
    AtualizaProcessosParalelos(false);
    // The procedure holds a raw pointer to the connection, so it goes first.
    m_proc.reset();
    m_conexao.reset();
}
