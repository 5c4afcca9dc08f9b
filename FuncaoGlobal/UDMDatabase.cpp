/*
 * Owns the two connections and the shared datasets, and can run the first query on a thread of its
 * own. Construction creates the components first and gives the connections their settings
 * afterwards. A background opening leaves its result in m_erroAbertura, which AguardaAbertura
 * picks up after joining the thread. The thread handle itself marks an opening as pending until
 * that join.
 */
#include "FuncaoGlobal/UDMDatabase.h"

#include <utility>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"

TFDMDataBase* FDMDataBase = nullptr;

TFDMDataBase::TFDMDataBase(QObject* parent) : TFDMDataBase(CarregaConfigConexao(), parent) {}

TFDMDataBase::TFDMDataBase(const ConfigConexao& config, QObject* parent) : QObject(parent), m_config(config)
{
    setObjectName(QStringLiteral("FDMDataBase"));
    // The global is set before the components exist, so code reached from the rest of the
    // constructor can already find the module.
    FDMDataBase = this;
    criaComponentes();
    montaConexoes();
    RedirecionaConexaoTarifario(this);
    UsuarioAutenticado = false;
}

TFDMDataBase::~TFDMDataBase()
{
    // The callback is cleared so that nothing calls back into a window during teardown. The join
    // has to come before the members go: destroying a joinable std::thread ends the program, and
    // the thread still uses this object.
    aoTerminarAbertura = nullptr;
    if (m_abertura.joinable())
        m_abertura.join();
    if (FDMDataBase == this)
        FDMDataBase = nullptr;
}

void TFDMDataBase::AbreEmSegundoPlano(std::function<void()> primeiraConsulta)
{
    if (AberturaPendente())
        return;
    m_aberturaTerminada = false;
    m_erroAbertura = nullptr;
    m_abertura = std::thread([this, primeiraConsulta = std::move(primeiraConsulta)] {
        try {
            primeiraConsulta();
        } catch (...) {
            // An exception that left the thread function would end the program, so it is stored
            // for AguardaAbertura to rethrow.
            m_erroAbertura = std::current_exception();
        }
        // The queued call runs in the event loop of this object's thread, so the flag and the
        // callback are touched there and not on the opening thread.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_aberturaTerminada = true;
                if (aoTerminarAbertura)
                    aoTerminarAbertura();
            },
            Qt::QueuedConnection);
    });
}

void TFDMDataBase::AguardaAbertura()
{
    if (!AberturaPendente())
        return;
    m_abertura.join();
    m_aberturaTerminada = false;
    // The exchange empties the stored error before it is thrown, so a second wait does not report
    // it again.
    if (const std::exception_ptr erro = std::exchange(m_erroAbertura, nullptr))
        std::rethrow_exception(erro);
}

void TFDMDataBase::criaComponentes()
{
    ADODatabase = new korv::db::Connection({}, this);
    ADODatabase->setObjectName(QStringLiteral("ADODatabase"));
    AdoDataBaseTarifario = new korv::db::Connection({}, this);
    AdoDataBaseTarifario->setObjectName(QStringLiteral("AdoDataBaseTarifario"));
    // A session that replaces a lost one gets the login session back before anything runs on it.
    for (korv::db::Connection* conexao : {ADODatabase, AdoDataBaseTarifario})
        conexao->setSessionRestorer([](korv::db::Connection& nova) { RestauraSessao(nova); });

    auto workQuery = [this](const char* name) {
        auto* query = new korv::db::Dataset(ADODatabase, QString(), this);
        query->setObjectName(QString::fromLatin1(name));
        query->afterClose = [](korv::db::Dataset& dataset) { dataset.setSql(QString()); };
        return query;
    };
    qry = workQuery("qry");
    qry2 = workQuery("qry2");
    qryAux = workQuery("qryAux");
    QryOcorCadastrada = workQuery("QryOcorCadastrada");

    QryConnConfig = new korv::db::Dataset(
        ADODatabase,
        QStringLiteral("select objectname as \"ObjectName\", databasename as \"DatabaseName\" "
                       "from dbo.config_connection order by id"),
        this);
    QryConnConfig->setObjectName(QStringLiteral("QryConnConfig"));
    QryConnConfig->setCommandTimeout(30);
}

void TFDMDataBase::montaConexoes()
{
    ServidorBanco = ArgumentoLinhaComando(1);
    if (ServidorBanco.isEmpty())
        ServidorBanco = m_config.servidor;
    // The port rule applies only to this copy: with "db" and 5432, ServidorBanco stays "db" while
    // the connection gets host "db" and port 5432.
    const korv::db::ConnectionSettings principal =
        MontaConexaoPrincipal(m_config, AplicaRegraPorta(ServidorBanco, m_config.porta));
    ADODatabase->setSettings(principal);
    AdoDataBaseTarifario->setSettings(MontaConexaoTarifario(principal, m_config));
}
