/*
 * Decides which menu entries and screen buttons the logged user may use. Button rights are looked
 * up by screen captions, kept on the database connection, and combined with the state of the
 * screen's dataset to switch its buttons. The first caption comes from the current row of the
 * query registered through DefineQryAcessoMenuNivel1, so that query has to be registered and on
 * the right row beforehand. After the rights tables are filled again, EsqueceDireitosLidos must be
 * called or the kept answers stay in use. Menu entries are asked of a stored procedure, and the
 * invoice right is held in a global flag.
 */
#include "FuncaoGlobal/UAcesso.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/StoredProc.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::ui::DataSource;

// Holds the last answer stored by GuardaFaturista; it is false until one arrives.
bool FaturistaLogado = false;

namespace {

// The guarded pointer turns null when the query is destroyed, so its readers see no query instead
// of a dangling one.
QPointer<Dataset>& qryNivel1()
{
    static QPointer<Dataset> query;
    return query;
}

// A null control is skipped, so a screen can leave out the buttons it does not have.
void habilita(QWidget* control, bool enabled)
{
    if (control)
        control->setEnabled(enabled);
}

struct DireitoBotao {
    QString botao;
    bool concedido = false;
};

// The rights rows are compared without regard to letter case, as the captions always were.
const QString SqlDireitosNivel3 = QStringLiteral(
    "select desc_btn, enabled_btn from pg_temp.acessonivel3btn "
    "where upper(desc_nivel1) = upper(:nivel1) and upper(desc_nivel2) = upper(:nivel2) "
    "and upper(desc_nivel3) = upper(:nivel3) order by desc_btn");
const QString SqlDireitosNivel4 = QStringLiteral(
    "select desc_btn, enabled_btn from pg_temp.acessonivel4btn "
    "where upper(desc_nivel1) = upper(:nivel1) and upper(desc_nivel2) = upper(:nivel2) "
    "and upper(desc_nivel3) = upper(:nivel3) and upper(desc_nivel4) = upper(:nivel4) order by desc_btn");

// The button rights read on a session, by captions (kept with the session's other facts, so they
// go with it). The session's copies of the rights change only when they are filled again, which
// EsqueceDireitosLidos tells by a new generation.
struct DireitosLidos {
    // The generation in which this set was started. A set whose number differs from the current
    // one is thrown away whole.
    quint64 geracao = 0;
    QHash<QString, std::vector<DireitoBotao>> porTelas;
};

// The counter is shared by the whole program, so one step makes the sets of all connections stale,
// each being replaced at its next read.
quint64& geracaoDireitos()
{
    static quint64 geracao = 0;
    return geracao;
}

// Reads the session's button rights through the data module's work query, once per screen's
// captions while the session keeps its rights: the tool bars ask at every change of state.
std::vector<DireitoBotao> leDireitos(const QString& sql, const QVariantList& valores, bool fechaDepois)
{
    std::vector<DireitoBotao> direitos;
    // Without the data module the list is empty, and callers treat that as having no row for any
    // button.
    if (!FDMDataBase)
        return direitos;
    Dataset& query = *FDMDataBase->qry;
    std::shared_ptr<DireitosLidos> lidos;
    if (korv::db::Connection* conexao = query.connection()) {
        const QString chaveSessao = QStringLiteral("korv.direitosbotoes");
        lidos = conexao->cached<DireitosLidos>(chaveSessao);
        if (!lidos || lidos->geracao != geracaoDireitos()) {
            lidos = std::make_shared<DireitosLidos>();
            lidos->geracao = geracaoDireitos();
            conexao->putCached(chaveSessao, lidos);
        }
    }
    // The caption count keeps level 3 keys apart from level 4 ones. Captions are upper-cased
    // because the SQL ignores case too, and the separator stops "AB","C" from giving the same key
    // as "A","BC".
    QStringList chave{QString::number(valores.size())};
    for (const QVariant& valor : valores)
        chave << valor.toString().toUpper();
    const QString chaveTexto = chave.join(QChar(0x1f));
    if (lidos)
        if (const auto achado = lidos->porTelas.constFind(chaveTexto); achado != lidos->porTelas.constEnd())
            return *achado;
    // The work query is shared, so any result another user of it left open is lost here. A kept
    // answer returns earlier and does not touch it.
    query.close();
    query.setSql(sql);
    query.setParamValues(valores);
    for (query.open(); !query.eof(); query.next())
        direitos.push_back(
            {query.field(0).asString().trimmed(), query.field(1).asString().trimmed() == QLatin1String("S")});
    if (fechaDepois)
        query.close();
    // Stored only after all rows are read, so a failed read keeps nothing. An empty list is kept
    // as well, which saves asking again for a screen without rows.
    if (lidos)
        lidos->porTelas.insert(chaveTexto, direitos);
    return direitos;
}

QString legendaNivel1()
{
    Dataset* query = qryNivel1();
    // With no usable current row the caption is empty, and the rights are then searched under an
    // empty first level.
    if (!query || !query->isActive() || query->eof())
        return {};
    return query->fieldByName(QStringLiteral("DESC_NIVEL1")).asString();
}

bool comRegistros(const Dataset* dataset)
{
    return dataset && dataset->isActive() && !dataset->isEmpty();
}

DatasetState estadoDe(const Dataset* dataset, const DataSource* ds)
{
    // The data source's state wins over the dataset's when both are given.
    if (ds)
        return ds->state();
    return dataset ? dataset->state() : DatasetState::Inactive;
}

bool editando(DatasetState state)
{
    return state == DatasetState::Insert || state == DatasetState::Edit;
}

}  // namespace

void EsqueceDireitosLidos()
{
    ++geracaoDireitos();
}

void DefineQryAcessoMenuNivel1(Dataset* query)
{
    qryNivel1() = query;
}

Dataset* QryAcessoMenuNivel1()
{
    return qryNivel1();
}

bool VerificaAcessoMenu(const QString& nivel1, const QString& nivel2, const QString& nivel3,
                        const QString& nivel4)
{
    korv::db::StoredProc stored(FDMDataBase->ADODatabase, QStringLiteral("STORED_ACESSO_NIVEL_MENU"));
    const QVariantList valores{GrupoEmpresaLogado, UsuarioLogadoCurto, nivel1, nivel2, nivel3, nivel4};
    int posicao = 0;
    // Values go to the input parameters by position, so their order must follow the procedure's
    // declaration; inputs beyond the six keep the value they had.
    for (korv::db::Param& param : stored.parameters()) {
        if (param.direction == korv::db::ParamDirection::Input && posicao < valores.size())
            param.value = valores[posicao++];
    }
    stored.execute();
    // The first output parameter alone decides, and only "S" grants. A procedure without one
    // denies the entry.
    for (const korv::db::Param& param : stored.parameters()) {
        if (param.isOutput())
            return param.asString().trimmed() == QLatin1String("S");
    }
    return false;
}

void HabilitaBotoesAcesso(Dataset* dataset, DataSource* ds, const QString& usuario, const QString& nivel2,
                          const QString& nivel3, const BotoesTela& botoes)
{
    if (usuario.isEmpty())
        return;
    // A button without a row keeps the state it had. Changing and deleting need a record as well
    // as the right.
    for (const DireitoBotao& direito :
         leDireitos(SqlDireitosNivel3, {legendaNivel1(), nivel2, nivel3}, true)) {
        if (direito.botao == QLatin1String("Incluir"))
            habilita(botoes.incluir, direito.concedido);
        else if (direito.botao == QLatin1String("Alterar"))
            habilita(botoes.alterar, direito.concedido && comRegistros(dataset));
        else if (direito.botao == QLatin1String("Excluir"))
            habilita(botoes.excluir, direito.concedido && comRegistros(dataset));
    }

    const bool edicao = editando(estadoDe(dataset, ds));
    habilita(botoes.pesquisar, !edicao);
    habilita(botoes.gravar, edicao);
    habilita(botoes.cancelar, edicao);
    habilita(botoes.sair, !edicao);
    habilita(botoes.extra1, !edicao);
    habilita(botoes.buscar, !edicao);
    habilita(botoes.imprimir, !edicao && ds && ds->isActive());
    habilita(botoes.extra2, !edicao);
    // This has to follow the rights loop: while a record is being edited, these three stay off
    // even when granted.
    if (edicao) {
        habilita(botoes.incluir, false);
        habilita(botoes.excluir, false);
        habilita(botoes.alterar, false);
    }
}

void HabilitaBotoesNivel4(Dataset* dataset, DataSource* ds, const QString& /*usuario*/, const QString& nivel4,
                          const QString& nivel3, const QString& nivel2, const BotoesTela& botoes)
{
    Dataset* nivel1 = qryNivel1();
    // Without an open first-level query no button is touched at all, not even those that depend
    // only on the state.
    if (!nivel1 || !nivel1->isActive())
        return;
    const DatasetState state = estadoDe(dataset, ds);
    const bool edicao = editando(state);
    // Changing is stricter here than at level 3: besides the right and a record, the dataset has
    // to be in Browse state.
    for (const DireitoBotao& direito :
         leDireitos(SqlDireitosNivel4, {legendaNivel1(), nivel2, nivel3, nivel4}, false)) {
        if (direito.botao == QLatin1String("Incluir"))
            habilita(botoes.incluir, direito.concedido);
        else if (direito.botao == QLatin1String("Alterar"))
            habilita(botoes.alterar,
                     direito.concedido && comRegistros(dataset) && state == DatasetState::Browse);
        else if (direito.botao == QLatin1String("Excluir"))
            habilita(botoes.excluir, direito.concedido && comRegistros(dataset));
    }

    habilita(botoes.pesquisar, !edicao);
    habilita(botoes.gravar, edicao);
    habilita(botoes.cancelar, edicao);
    habilita(botoes.sair, !edicao);
    if (edicao)
        habilita(botoes.excluir, false);
    habilita(botoes.extra1, !edicao);
    habilita(botoes.extra2, !edicao && dataset && dataset->isActive());
    habilita(botoes.extra3, !edicao);
    habilita(botoes.extra4, !edicao);
}

void HabilitaBotoes(DataSource* ds, const QString& nivel2, const QString& nivel3, const BotoesTela& botoes)
{
    HabilitaBotoesAcesso(ds ? ds->dataset() : nullptr, ds, UsuarioLogado, nivel2, nivel3, botoes);
}

// Works from the dataset's state alone and reads no rights, so a right has to be applied after
// this call or it is overwritten.
void HabilitaBotoesEstado(Dataset* query, DataSource* ds, const BotoesTela& botoes, QWidget* navegador)
{
    const bool edicao = editando(estadoDe(query, ds));
    habilita(botoes.extra1, !edicao);
    habilita(botoes.incluir, !edicao);
    habilita(botoes.alterar, !edicao);
    habilita(botoes.excluir, !edicao);
    habilita(botoes.gravar, edicao);
    habilita(botoes.cancelar, edicao);
    habilita(botoes.sair, !edicao);
    habilita(botoes.pesquisar, !edicao);
    habilita(botoes.extra2, !edicao && query && query->isActive());
    habilita(botoes.extra3, !edicao);
    habilita(navegador, !edicao);
    // Being at the start and the end at once means there are no rows. The buttons that need one go
    // off last, over what was set above, while inserting stays possible outside editing.
    const bool vazia = !query || (query->bof() && query->eof());
    if (vazia) {
        for (QWidget* control :
             {botoes.extra1, botoes.excluir, botoes.alterar, botoes.pesquisar, botoes.extra2, botoes.extra3})
            habilita(control, false);
    }
}

// Only a row can deny: with no logged user, or no row for the button, the answer is true. Button
// names ignore case here, unlike in the functions that switch the buttons.
bool DireitoBotaoNivel3(const QString& nivel2, const QString& nivel3, const QString& botao)
{
    if (UsuarioLogado.isEmpty())
        return true;
    for (const DireitoBotao& direito : leDireitos(SqlDireitosNivel3, {legendaNivel1(), nivel2, nivel3}, true))
        if (direito.botao.compare(botao, Qt::CaseInsensitive) == 0)
            return direito.concedido;
    return true;
}

bool DireitoBotaoNivel4(const QString& nivel2, const QString& nivel3, const QString& nivel4, const QString& botao)
{
    if (UsuarioLogado.isEmpty())
        return true;
    for (const DireitoBotao& direito : leDireitos(SqlDireitosNivel4, {legendaNivel1(), nivel2, nivel3, nivel4}, true))
        if (direito.botao.compare(botao, Qt::CaseInsensitive) == 0)
            return direito.concedido;
    return true;
}

void DesabilitaBotoes(std::initializer_list<QWidget*> botoes)
{
    for (QWidget* botao : botoes)
        habilita(botao, false);
}

// ValoresExpressaoFaturista lists its values in the order of these parameters, so the two must be
// changed together.
QString ExpressaoFaturistaSql()
{
    return QStringLiteral("dbo.isfaturista(:fat_grupo, :fat_usuario, :fat_cnpj)");
}

QVariantList ValoresExpressaoFaturista(const QString& cnpjCliente)
{
    return {GrupoEmpresaLogado, UsuarioLogadoCurto, cnpjCliente};
}

bool GuardaFaturista(const korv::db::Variant& resposta)
{
    // Accepts the right as a letter, a word or a digit, whatever the case and outer blanks: " s "
    // grants, and anything outside the three forms denies.
    const QString texto = korv::db::valueToString(resposta).trimmed().toUpper();
    FaturistaLogado = texto == QLatin1String("S") || texto == QLatin1String("TRUE") || texto == QLatin1String("1");
    return FaturistaLogado;
}

bool EhFaturista(bool atualiza, const QString& cnpjCliente)
{
    // Without `atualiza` the client is ignored and the last stored answer is returned, even if it
    // was asked for another client.
    if (atualiza)
        GuardaFaturista(ConsultaValor(QStringLiteral("select %1").arg(ExpressaoFaturistaSql()),
                                      ValoresExpressaoFaturista(cnpjCliente)));
    return FaturistaLogado;
}
