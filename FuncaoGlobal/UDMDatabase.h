#pragma once

// The data module: the two database connections and the shared components that screens of
// every area use by name.

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <thread>

#include "FuncaoGlobal/UConfigConexao.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

class TFDMDataBase : public QObject {
    Q_OBJECT
public:
    // Reads the connection values, builds the settings of both connections (they open on first
    // use) and routes the module's own datasets. The server is command-line argument 1 or, without
    // it, the configured one.
    explicit TFDMDataBase(QObject* parent = nullptr);
    // The same with the connection values given (tests, tools).
    TFDMDataBase(const ConfigConexao& config, QObject* parent = nullptr);
    ~TFDMDataBase() override;

    // Connections: the main catalog and the tariff catalog.
    korv::db::Connection* ADODatabase;
    korv::db::Connection* AdoDataBaseTarifario;

    // Work queries: callers replace the SQL text at each use; closing one clears its text.
    korv::db::Dataset* qry;
    korv::db::Dataset* qry2;
    korv::db::Dataset* qryAux;
    korv::db::Dataset* QryOcorCadastrada;
    // Every row of CONFIG_CONNECTION (ObjectName, DatabaseName); opened on first need, then kept.
    korv::db::Dataset* QryConnConfig;

    // The server in use (argument 1 or the configured one, before the port rule).
    QString ServidorBanco;
    const ConfigConexao& configuracao() const { return m_config; }

    // Opening the main connection off the user-interface thread: `primeiraConsulta` (the run's
    // first statement, which opens ADODatabase) starts at once on a thread of its own, and
    // nothing else may touch ADODatabase until AguardaAbertura has returned. Does nothing while
    // an opening is pending.
    void AbreEmSegundoPlano(std::function<void()> primeiraConsulta);
    // Waits for the pending opening; its failure is thrown here, once. Returns at once when
    // nothing is pending.
    void AguardaAbertura();
    // An opening was started and not yet waited for.
    bool AberturaPendente() const { return m_abertura.joinable(); }
    // The pending opening's thread has ended (AguardaAbertura will not block).
    bool AberturaTerminada() const { return AberturaPendente() && m_aberturaTerminada; }
    // Runs on the user-interface thread as soon as a pending opening's thread has ended: the
    // login window sets it to show a failure at once.
    std::function<void()> aoTerminarAbertura;

private:
    void criaComponentes();
    void montaConexoes();

    ConfigConexao m_config;
    std::thread m_abertura;
    std::exception_ptr m_erroAbertura;
    bool m_aberturaTerminada = false;
};

// The one data module of the run (null before it is created and after it is freed).
extern TFDMDataBase* FDMDataBase;
