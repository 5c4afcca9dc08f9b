#pragma once

// Long database work off the interface thread, each on a database session of its own (the
// session tables of the logged user are created on it first, for the procedures that read them).
//
// TExecSQLCMD runs one SQL command and reports nothing: its caller follows the progress rows the
// command commits. TTExecStored runs a stored procedure between the caller's start, finish and
// exception statements (a database semaphore: see dbo.semaforo_adquire) and counts itself in
// ProcessosParalelos while it works, so that the main form does not close under it. A failure is
// shown in the interface thread, never by the worker. Both threads delete themselves when they
// end, after their finished() signal.

#include <QString>
#include <QThread>
#include <QVariantList>
#include <memory>

namespace korv::db {
class Connection;
class StoredProc;
}  // namespace korv::db

// Adds 1 to ProcessosParalelos when started, subtracts 1 otherwise.
void AtualizaProcessosParalelos(bool iniciado);

class TExecSQLCMD : public QThread {
    Q_OBJECT
public:
    explicit TExecSQLCMD(QObject* parent = nullptr);
    ~TExecSQLCMD() override;
    // The command text with its ":name" markers and their values in order of appearance.
    void DefineComando(const QString& sql, const QVariantList& valores);

Q_SIGNALS:
    // The command failed (for callers that want to know; nothing is shown).
    void falhou(const QString& erro);

protected:
    void run() override;

private:
    QString m_sql;
    QVariantList m_valores;
    QString m_usuario;
    int m_grupo = 0;
    QString m_credencial;
    QString m_conexao;  // libpq settings of the main connection
};

class TTExecStored : public QThread {
    Q_OBJECT
public:
    explicit TTExecStored(QObject* parent = nullptr);
    ~TTExecStored() override;

    // Opens the thread's own session (from proc's connection), prepares the user's session
    // tables, copies the procedure with its parameter values, and, without finishFirst, runs
    // startSql now, in the calling thread (it takes the semaphore before the thread starts: when
    // it is held by someone else the error reaches the caller and no thread should start).
    // With finishFirst, a blank finishSql or exceptionSql throws
    // "Faltando Parâmetro "Finaliza Semáforo" ou "Exception Semáforo"!".
    void Prepara(korv::db::StoredProc& proc, const QString& usuario, const QString& startSql,
                 const QString& finishSql, bool finishFirst, const QString& titulo, const QString& exceptionSql);
    QString Identificacao() const { return m_titulo; }

Q_SIGNALS:
    // Emitted by the worker; the message box is shown by a receiver in the interface thread.
    void falhou(const QString& titulo, const QString& erro);

protected:
    void run() override;

private:
    void executaSqlThread(const QString& sql);
    std::unique_ptr<korv::db::Connection> m_conexao;
    std::unique_ptr<korv::db::StoredProc> m_proc;
    QString m_titulo, m_finishSql, m_exceptionSql;
    bool m_finishFirst = false;
};

// The text shown when a background procedure fails.
QString MensagemFalhaProcesso(const QString& titulo, const QString& erro);
