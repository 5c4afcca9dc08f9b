/*
 * Runs database work in worker threads, each on a connection cloned from an existing one and bound
 * to the logged user. The caller's thread fills in the work first (DefineComando or Prepara) and
 * then starts the thread; run() works from those stored members and turns exceptions into the
 * falhou signal, since none may leave a thread. The simple command opens its connection inside
 * run(), while the procedure thread has it open before it starts, so that its opening errors reach
 * the caller. ProcessosParalelos is the count shared with the rest of the program.
 */
#include "FuncaoGlobal/UThreadSql.h"

#include <QCoreApplication>
#include <stdexcept>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

namespace {

// Multiplied by 1000 for setStatementTimeout: 99,999,000, within a 32-bit int.
constexpr int tempoLimiteComando = 99999;       // seconds
// Times 1000 this gives 1,250,000,000, still below the int limit of 2,147,483,647; a value above
// 2,147,483 would overflow.
constexpr int tempoLimiteSemaforo = 1250000;    // seconds

// Database errors give their user message; for other exceptions the cast yields null and what() is
// read as UTF-8.
QString textoDoErro(const std::exception& erro)
{
    if (const auto* db = dynamic_cast<const korv::db::DbError*>(&erro))
        return db->userMessage();
    return QString::fromUtf8(erro.what());
}

std::unique_ptr<korv::db::Connection> conexaoPropria(const korv::db::ConnectionSettings& modelo)
{
    korv::db::ConnectionSettings settings = modelo;
    // Only the application name differs from the model, which tells these sessions apart on the
    // server.
    settings.applicationName = QStringLiteral("korvelta-thread");
    return std::make_unique<korv::db::Connection>(settings);
}

void criaSessaoUsuario(korv::db::Connection& conexao, const QString& usuario, int grupo,
                       const QString& credencial)
{
    // The session is bound to the user before the tables are created on it; both must use the same
    // connection as the later work.
    VinculaSessao(conexao, usuario, grupo, credencial);
    conexao.execute(QStringLiteral("select dbo.criatabelassessao(:nome, :grupo)"), {usuario, grupo});
}

}  // namespace

void AtualizaProcessosParalelos(bool iniciado)
{
    if (iniciado)
        ++ProcessosParalelos;
    else
        --ProcessosParalelos;
}

QString MensagemFalhaProcesso(const QString& titulo, const QString& erro)
{
    return QStringLiteral("Atenção, ocorreu o seguinte problema em %1: \n%2").arg(titulo, erro);
}

// --- TExecSQLCMD ------------------------------------------------------------------------------

TExecSQLCMD::TExecSQLCMD(QObject* parent) : QThread(parent)
{
    // The thread must be created with new, and its pointer must not be used once finished() has
    // been handled.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TExecSQLCMD::~TExecSQLCMD() = default;

void TExecSQLCMD::DefineComando(const QString& sql, const QVariantList& valores)
{
    m_sql = sql;
    m_valores = valores;
    // User, group and credential are copied here, in the caller's thread, so a later change of the
    // globals does not alter a command already prepared.
    m_usuario = UsuarioLogadoCurto;
    m_grupo = GrupoEmpresaLogado;
    m_credencial = CredencialSessao;
}

void TExecSQLCMD::run()
{
    try {
        auto conexao = conexaoPropria(FDMDataBase->ADODatabase->settings());
        conexao->setStatementTimeout(tempoLimiteComando * 1000);
        criaSessaoUsuario(*conexao, m_usuario, m_grupo, m_credencial);
        conexao->execute(m_sql, m_valores);
    } catch (const std::exception& erro) {
        Q_EMIT falhou(textoDoErro(erro));
    }
}

// --- TTExecStored -----------------------------------------------------------------------------

TTExecStored::TTExecStored(QObject* parent) : QThread(parent)
{
    // The receiver lives in the interface thread: the message is shown there.
    connect(this, &TTExecStored::falhou, QCoreApplication::instance(), [](const QString& titulo, const QString& erro) {
        MensagemSistema(nullptr, MensagemFalhaProcesso(titulo, erro), MB_ICONERROR);
    });
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TTExecStored::~TTExecStored() = default;

void TTExecStored::Prepara(korv::db::StoredProc& proc, const QString& usuario, const QString& startSql,
                           const QString& finishSql, bool finishFirst, const QString& titulo,
                           const QString& exceptionSql)
{
    // Checked before a connection is opened, so a refused call leaves the object as it was.
    if (finishFirst && (finishSql.trimmed().isEmpty() || exceptionSql.trimmed().isEmpty()))
        throw std::runtime_error(
            "Faltando Parâmetro \"Finaliza Semáforo\" ou \"Exception Semáforo\"!");
    m_titulo = titulo;
    m_conexao = conexaoPropria(proc.connection()->settings());
    criaSessaoUsuario(*m_conexao, usuario, GrupoEmpresaLogado, CredencialSessao);
    m_proc = std::make_unique<korv::db::StoredProc>(m_conexao.get(), proc.procedureName());
    m_proc->copyFrom(proc);
    m_proc->setCommandTimeout(tempoLimiteComando);
    m_finishSql = finishSql;
    m_finishFirst = finishFirst;
    m_exceptionSql = exceptionSql;
    // Comes last, so an error while opening the session or copying the procedure happens before
    // the start statement has run. With finishFirst, startSql is ignored.
    if (!finishFirst && !startSql.trimmed().isEmpty())
        m_conexao->execute(startSql);
}

void TTExecStored::executaSqlThread(const QString& sql)
{
    m_conexao->setStatementTimeout(tempoLimiteSemaforo * 1000);
    m_conexao->execute(sql);
}

void TTExecStored::run()
{
    // Tells whether the count was raised: when the finish statement fails first, the procedure is
    // skipped and nothing may be subtracted.
    bool contado = false;
    try {
        if (m_finishFirst)
            executaSqlThread(m_finishSql);
        AtualizaProcessosParalelos(true);
        contado = true;
        // The inner try keeps a procedure failure from skipping the finish statement below, which
        // runs after success and failure alike.
        try {
            m_proc->execute();
        } catch (const std::exception& erro) {
            const QString texto = textoDoErro(erro);
            if (!m_exceptionSql.trimmed().isEmpty()) {
                try {
                    executaSqlThread(m_exceptionSql);
                } catch (const std::exception& falhaExcecao) {
                    // Only logged, so that the user is shown the procedure's own error.
                    qWarning("%s: %s", qPrintable(m_titulo), qPrintable(textoDoErro(falhaExcecao)));
                }
            }
            Q_EMIT falhou(m_titulo, texto);
        }
        if (!m_finishFirst && !m_finishSql.trimmed().isEmpty())
            executaSqlThread(m_finishSql);
    } catch (const std::exception& erro) {
        Q_EMIT falhou(m_titulo, textoDoErro(erro));
    }
    if (contado)
        AtualizaProcessosParalelos(false);
    // Closing the session also ends whatever session-level lock it still held.
    m_proc.reset();
    m_conexao.reset();
}
