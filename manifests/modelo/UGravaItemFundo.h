#pragma once

// One manifest item saved on a background thread, on a database session of its own bound to the
// logged user, during a liquidation: its row of the liquidation semaphore is marked running ('E')
// when the save is prepared, finished ('S') after the procedure, failed ('X', the manifest back
// in transit) when the procedure raised. Every value reaches the semaphore bound. The thread
// counts itself in ProcessosParalelos while it works, so that the main form does not close under
// it, and reports a failure through a signal that the interface thread receives. It deletes itself
// when it ends.

#include <QString>
#include <QThread>
#include <memory>

namespace korv::db {
class Connection;
class StoredProc;
}  // namespace korv::db

class TGravaItemFundo : public QThread {
    Q_OBJECT
public:
    explicit TGravaItemFundo(QObject* parent = nullptr);
    ~TGravaItemFundo() override;

    // Opens the session, copies the procedure with its parameter values and marks the semaphore
    // row; a failure here reaches the caller and the thread must not be started.
    void Prepara(korv::db::StoredProc& proc, const QString& idLiquidacao, int grupo, int numero, int item);
    QString Titulo() const { return m_titulo; }

Q_SIGNALS:
    void falhou(const QString& titulo, const QString& erro);

protected:
    void run() override;

private:
    void semaforo(const QString& acao);

    std::unique_ptr<korv::db::Connection> m_conexao;
    std::unique_ptr<korv::db::StoredProc> m_proc;
    QString m_id, m_titulo;
    int m_grupo = 0, m_numero = 0, m_item = 0;
};
