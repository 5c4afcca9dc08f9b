/*
 * Runs SQL text through datasets and decides, from the object a statement names, whether it goes
 * to the main or to the tariff connection. Routing takes the name out of the SQL or the stored
 * procedure, looks it up in the configuration dataset and swaps the connection before the
 * statement runs. The session part binds a connection to the logged user, creates its session
 * tables and caches on the connection whom they were made for, so that later calls can skip the
 * work. It relies on the global user, group and credential and on the data module.
 */
#include "FuncaoGlobal/UExecutaSql.h"

#include <stdexcept>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"

using korv::db::Connection;
using korv::db::Dataset;
using korv::db::DbError;
using korv::db::StoredProc;

namespace {

// Statements of the screens may run as long as they need.
constexpr int kTempoComandoSegundos = 99999;

// Turns a missing data module into an exception, so that the callers below can use the reference
// without a check.
TFDMDataBase& dataModule()
{
    if (!FDMDataBase)
        throw std::logic_error("the data module does not exist");
    return *FDMDataBase;
}

// The trimmed text after the first occurrence of `marker`, or nothing.
std::optional<QString> textAfter(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    return text.mid(at + marker.size()).trimmed();
}

}  // namespace

// Text, timeout and values are set first, then the connection may change, and only then does the
// statement run; routing after open() would come too late. The caller owns the returned dataset.
QueryPtr ExecutaSqlConexao(Connection* conexao, const QString& sql, const QVariantList& valores, int modo,
                           bool redireciona)
{
    auto query = std::make_unique<Dataset>(conexao, sql);
    query->setCommandTimeout(kTempoComandoSegundos);
    query->setParamValues(valores);
    if (modo == ABRE_CONSULTA) {
        if (redireciona)
            RedirecionaQuery(*query, false);
        query->open();
    } else if (modo == EXECUTA_COMANDO) {
        if (redireciona)
            RedirecionaQuery(*query, true);
        query->execute();
    }
    return query;
}

QueryPtr ExecutaSql(const QString& sql, const QVariantList& valores, int modo)
{
    return ExecutaSqlConexao(dataModule().ADODatabase, sql, valores, modo, true);
}

korv::db::Variant ConsultaValor(const QString& sql, const QVariantList& valores)
{
    Dataset query(dataModule().ADODatabase, sql);
    // Binds only as many values as both sides have, so surplus values are ignored and surplus
    // markers keep their unset value.
    for (int position = 0; position < valores.size() && position < query.paramCount(); ++position)
        query.params()[position].value = valores[position];
    query.open();
    return query.eof() || query.fieldCount() == 0 ? korv::db::Variant() : query.field(0).value();
}

void ExecutaComandoSql(const QString& sql, QWidget* /*form*/)
{
    // The work query is shared: each call closes it and replaces its text, so a result that
    // someone still reads from it is lost.
    Dataset& query = *dataModule().qry;
    query.close();
    query.setSql(sql);
    query.execute();
}

QString NomeObjetoSql(const QString& nome)
{
    QString name = nome.trimmed();
    // Drops everything up to each point in turn: "cat.dbo.proc;1" becomes "dbo.proc;1", then
    // "proc;1", and the semicolon step leaves "proc".
    for (qsizetype point = name.indexOf(QLatin1Char('.')); point >= 0; point = name.indexOf(QLatin1Char('.')))
        name = name.mid(point + 1);
    const qsizetype semicolon = name.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        name = name.left(semicolon);
    return name.trimmed();
}

bool ObjetoNoTarifario(const QString& nome)
{
    if (!RedirecionaTarifario || !FDMDataBase)
        return false;
    const QString name = NomeObjetoSql(nome);
    if (name.isEmpty())
        return false;
    Dataset& config = *FDMDataBase->QryConnConfig;
    if (!config.isActive())
        config.open();
    // The filter is switched off while its text changes and stays on afterwards, so the shared
    // configuration dataset is left showing only the tariff rows.
    config.setFiltered(false);
    config.setFilter(QStringLiteral("DatabaseName = 'TARIFARIO'"));
    config.setFiltered(true);
    // The search must ignore case, because ObjetoDaInstrucao returns names in lower case.
    return config.locate(QStringLiteral("ObjectName"), name, {.caseInsensitive = true, .partialKey = false});
}

// Works on a lower-case copy with line breaks turned into blanks, so that a marker such as "from "
// is found at a line end too. This is a text search, not a parser.
QString ObjetoDaInstrucao(const QString& sql, bool modoComando)
{
    QString text = sql.toLower();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));

    // Our procedures are functions: "exec x" is written "call x" or "select ... from x(...)"; a
    // scalar function is called "select x(...)", without a source.
    const QStringList markers = modoComando
                                    ? QStringList{QStringLiteral("exec "), QStringLiteral("call "),
                                                  QStringLiteral("insert into "), QStringLiteral("update ")}
                                    : QStringList{QStringLiteral("from "), QStringLiteral("exec ")};
    std::optional<QString> candidate;
    // The order of the list decides, not the position in the text: a command that holds both "exec
    // " and "update " is read by its "exec ".
    for (const QString& marker : markers) {
        if ((candidate = textAfter(text, marker)))
            break;
    }
    // Serves scalar calls: "select dbo.gravastatequery(:StateQuery)" has no marker and no source,
    // so the text after "select " is taken and cut at the parenthesis, giving
    // "dbo.gravastatequery".
    if (!candidate && text.trimmed().startsWith(QLatin1String("select "))) {
        candidate = textAfter(text, QStringLiteral("from "));
        if (!candidate)
            candidate = textAfter(text, QStringLiteral("select "));
    }
    if (candidate) {
        QString name = candidate->section(QLatin1Char(' '), 0, 0);
        const qsizetype parenthesis = name.indexOf(QLatin1Char('('));
        if (parenthesis >= 0)
            name = name.left(parenthesis);
        return name.trimmed();
    }
    return {};
}

void RedirecionaQuery(Dataset& query, bool modoComando)
{
    if (!RedirecionaTarifario || !FDMDataBase)
        return;
    // A statement whose object cannot be found keeps the connection it already has.
    const QString name = ObjetoDaInstrucao(query.sql(), modoComando);
    if (!name.isEmpty() && ObjetoNoTarifario(name))
        query.setConnection(FDMDataBase->AdoDataBaseTarifario);
}

void RedirecionaStored(StoredProc& stored)
{
    if (FDMDataBase && ObjetoNoTarifario(stored.procedureName()))
        stored.setConnection(FDMDataBase->AdoDataBaseTarifario);
}

void RedirecionaDataSet(Dataset& dataset)
{
    // A stored procedure is routed by its procedure name; other datasets are routed by their SQL,
    // read in select mode.
    if (auto* stored = qobject_cast<StoredProc*>(&dataset))
        RedirecionaStored(*stored);
    else
        RedirecionaQuery(dataset, false);
}

void RedirecionaConexaoTarifario(QObject* owner)
{
    if (!owner || !RedirecionaTarifario)
        return;
    for (Dataset* dataset : owner->findChildren<Dataset*>()) {
        // The configuration dataset is what the routing itself searches, so it must stay on its
        // own connection.
        if (FDMDataBase && dataset == FDMDataBase->QryConnConfig)
            continue;
        RedirecionaDataSet(*dataset);
    }
}

void GravaStateQuery(QChar estado)
{
    ExecutaSql(QStringLiteral("select dbo.gravastatequery(:StateQuery)"), {QString(estado)}, EXECUTA_COMANDO);
}

namespace {

// The label-printer port of the workstation, kept for the user's web account.
QString portaEtiquetasEstacao()
{
    return LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"));
}

}  // namespace

QString VinculaSessao(Connection& conexao, const QString& usuario, int grupo, const QString& credencial)
{
    // The values follow the order of the markers (credential, group, user), not that of the
    // arguments. An empty credential is sent as null.
    return conexao
        .queryValue(QStringLiteral("select dbo.vincula_sessao_programa(:credencial, :grupo, :usuario)"),
                    {credencial.isEmpty() ? QVariant() : QVariant(credencial), grupo, usuario})
        .toString();
}

namespace {

// Who the session tables of a connection's session were made for.
struct TabelasSessaoFeitas {
    QString usuario;
    int grupo = 0;
    QString credencial;
    // Compares user, group and credential, so a change in one of them makes the cached record
    // stale.
    bool operator==(const TabelasSessaoFeitas&) const = default;
};

const QString kTabelasSessaoFeitas = QStringLiteral("korv.tabelassessao");

TabelasSessaoFeitas sessaoLogada()
{
    return {UsuarioLogadoCurto, GrupoEmpresaLogado, CredencialSessao};
}

void guardaTabelasSessao(Connection& conexao)
{
    conexao.putCached(kTabelasSessaoFeitas, std::make_shared<TabelasSessaoFeitas>(sessaoLogada()));
}

}  // namespace

void GaranteTabelasSessao(Connection* conexao)
{
    // No record on the connection counts as not prepared, the same as a record for another login.
    const auto feitas = conexao->cached<TabelasSessaoFeitas>(kTabelasSessaoFeitas);
    if (!feitas || !(*feitas == sessaoLogada()))
        CriaTabelasSessao(conexao);
}

bool CriaTabelasSessao(Connection* conexao)
{
    // The record is dropped first and written again only after the tables are made; if a step in
    // between throws, the next GaranteTabelasSessao tries again.
    conexao->putCached(kTabelasSessaoFeitas, nullptr);
    // The answered credential replaces the global one before the record is stored, otherwise the
    // record would not match the next comparison.
    CredencialSessao = VinculaSessao(*conexao, UsuarioLogadoCurto, GrupoEmpresaLogado, CredencialSessao);
    Dataset session(conexao, QStringLiteral("select dbo.criatabelassessao(:nome, :cod_grupoempresa)"));
    session.setCommandTimeout(999999);
    session.setParamValues({UsuarioLogadoCurto, GrupoEmpresaLogado});
    session.open();
    EsqueceDireitosLidos();
    guardaTabelasSessao(*conexao);
    const bool created = session.field(0).asBoolean();
    if (created) {
        // Only database errors are swallowed here; the session is already complete without the
        // printer port.
        try {
            Dataset port(conexao, QStringLiteral("select dbo.grava_porta_etiquetas_internet(:et)"));
            port.setParamValues({portaEtiquetasEstacao()});
            port.execute();
        } catch (const DbError&) {
            // The user may have no web account (or the workstation no label printer).
        }
    }
    return created;
}

bool CriaTabelasSessaoPrincipal()
{
    return CriaTabelasSessao(dataModule().ADODatabase);
}

void RecarregaDireitosSessao(Connection* conexao)
{
    // Refills the rights only; the binding and the cached record stay as they are. The rights
    // already read are then forgotten, so they are not served stale.
    conexao->execute(QStringLiteral("select dbo.recarregadireitossessao(:usuario, :cod_grupoempresa)"),
                     {UsuarioLogadoCurto, GrupoEmpresaLogado});
    EsqueceDireitosLidos();
}

void RestauraSessao(Connection& conexao)
{
    if (!UsuarioAutenticado || UsuarioLogadoCurto.isEmpty())
        return;
    // The tariff connection holds a session of its own only when datasets are routed to it.
    if (FDMDataBase && &conexao == FDMDataBase->AdoDataBaseTarifario && !RedirecionaTarifario)
        return;
    // Only through the credential the login issued: a lost session is never re-bound by name.
    if (CredencialSessao.isEmpty())
        return;
    // Binding comes before the tables, as in CriaTabelasSessao, but here the answer is dropped and
    // the global credential stays unchanged.
    VinculaSessao(conexao, UsuarioLogadoCurto, GrupoEmpresaLogado, CredencialSessao);
    conexao.queryValue(QStringLiteral("select dbo.criatabelassessao(:nome, :cod_grupoempresa)"),
                       {UsuarioLogadoCurto, GrupoEmpresaLogado});
    EsqueceDireitosLidos();
    guardaTabelasSessao(conexao);
}

int StrToInt(const QString& text)
{
    bool ok = false;
    // Surrounding blanks are accepted; empty text, decimals and numbers beyond the int range
    // throw, and the message quotes the text as typed.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(text).toStdString());
    return value;
}
