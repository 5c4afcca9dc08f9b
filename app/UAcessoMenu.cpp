/*
 * Switches the items of the main menu on and off by the rights stored for a user. TAcessoMenu
 * reads the rights, one query per menu level, and opening or closing level 1 carries the others
 * along. AplicaAcessoMenus then walks the menu bar and looks up each item by the path of captions
 * leading to it. An item without a row keeps its state, so BloqueiaMenus has to run first for
 * missing rights to mean "locked". LiberaMenusCliente adds its items on top, so it belongs after
 * both.
 */
#include "app/UAcessoMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "FuncaoGlobal/UExecutaSql.h"

using korv::db::Dataset;

namespace {

const QString kSistema = QStringLiteral("OPERACIONAL");
// Shared by the four menu queries. The order of the three parameters is the order in which Abre
// and abreNiveis pass their values.
const QString kFiltroUsuario = QStringLiteral(
    " where cod_grupoempresa = :cod_grupoempresa and upper(usuario) = upper(:usuario)"
    " and upper(desc_nivel1) = upper(:desc_nivel1)");

// The items of a menu that carry a caption (separators are not items of the rights).
QList<QAction*> itens(const QMenu* menu)
{
    QList<QAction*> result;
    // QAction::menu() is null for an item without a submenu, and the callers pass it on unchecked;
    // an empty list simply ends their loops.
    if (!menu)
        return result;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            result.append(action);
    }
    return result;
}

QList<QAction*> itensTopo(const QMenuBar& barra)
{
    QList<QAction*> result;
    for (QAction* action : barra.actions()) {
        if (!action->isSeparator())
            result.append(action);
    }
    return result;
}

// The enabled flag of the row whose level texts equal `chave` (letter case ignored); empty when
// there is no such row.
QString flagDoNivel(Dataset& query, const QStringList& campos, const QStringList& chave)
{
    // A query that is not open is treated like one without a matching row.
    if (!query.isActive())
        return {};
    QVariantList valores;
    for (const QString& texto : chave)
        valores.append(texto);
    // Field names are joined as "DESC_NIVEL1;DESC_NIVEL2", and the values must come in the same
    // order and number.
    if (!query.locate(campos.join(QLatin1Char(';')), valores, {.caseInsensitive = true}))
        return {};
    return query.fieldByName(QStringLiteral("ENABLED_MENU")).asString().trimmed();
}

// Switches an item by its row: on unless the row says "N", or only when it says "S"
// (`somenteComS`). Without a row the item keeps its state. Answers whether the items below it are
// to be looked at (the item was switched on).
bool aplicaLinha(QAction& item, Dataset& query, const QStringList& campos, const QStringList& chave,
                 bool somenteComS)
{
    const QString flag = flagDoNivel(query, campos, chave);
    // A row with a blank flag counts as no row. Returning false also keeps the caller from
    // descending, so the items below stay as they were.
    if (flag.isEmpty())
        return false;
    // A flag other than "S" and "N" therefore switches an item on in the normal mode and off with
    // `somenteComS`.
    const bool ligado = somenteComS ? flag == QLatin1String("S") : flag != QLatin1String("N");
    item.setEnabled(ligado);
    return ligado;
}

// Each list extends the one before it. Objects of one source file are initialised in the order
// they are defined, so these lines must stay in this order.
const QStringList kCamposNivel2 = {QStringLiteral("DESC_NIVEL1"), QStringLiteral("DESC_NIVEL2")};
const QStringList kCamposNivel3 = kCamposNivel2 + QStringList{QStringLiteral("DESC_NIVEL3")};
const QStringList kCamposNivel4 = kCamposNivel3 + QStringList{QStringLiteral("DESC_NIVEL4")};

}  // namespace

// Turns a caption into the text stored in the rights by removing the first "&", the mnemonic mark.
// "&Faturamento" becomes "Faturamento", and "A && B" becomes "A & B". Later marks are left in.
QString ChaveMenu(const QString& caption)
{
    QString chave = caption;
    const qsizetype posicao = chave.indexOf(QLatin1Char('&'));
    if (posicao >= 0)
        chave.remove(posicao, 1);
    return chave;
}

TAcessoMenu::TAcessoMenu(QObject* parent) : QObject(parent)
{
    const QString campos = QStringLiteral("select cod_grupoempresa, usuario, desc_nivel1, ");
    Qry_AcessoMenuNivel1 =
        criaQuery("Qry_AcessoMenuNivel1",
                  campos + QStringLiteral("enabled_menu from dbo.acessonivel1menu") + kFiltroUsuario);
    Qry_AcessoMenuNivel2 =
        criaQuery("Qry_AcessoMenuNivel2",
                  campos + QStringLiteral("desc_nivel2, enabled_menu from dbo.acessonivel2menu") +
                      kFiltroUsuario + QStringLiteral(" order by desc_nivel2"));
    Qry_AcessoMenuNivel3 = criaQuery(
        "Qry_AcessoMenuNivel3",
        campos + QStringLiteral("desc_nivel2, desc_nivel3, enabled_menu from dbo.acessonivel3menu") +
            kFiltroUsuario + QStringLiteral(" order by desc_nivel3"));
    Qry_AcessoMenuNivel4 = criaQuery(
        "Qry_AcessoMenuNivel4",
        campos +
            QStringLiteral("desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu from dbo.acessonivel4menu") +
            kFiltroUsuario + QStringLiteral(" order by desc_nivel4"));
    // With limit 0 the query gives its columns and no rows.
    Qry_AcessoBtnNivel3 =
        criaQuery("Qry_AcessoBtnNivel3", QStringLiteral("select * from dbo.acessonivel3btn limit 0"));
    Qry_AcessoBtnNivel4 =
        criaQuery("Qry_AcessoBtnNivel4", QStringLiteral("select * from dbo.acessonivel4btn limit 0"));

    // Level 1 leads the others: once it is open the lower menu levels are opened for the same
    // user, and before it closes the dependent queries are closed. Abre and Fecha can thus deal
    // with level 1 alone.
    Qry_AcessoMenuNivel1->afterOpen = [this](Dataset& nivel1) { abreNiveis(nivel1); };
    Qry_AcessoMenuNivel1->beforeClose = [this](Dataset&) {
        for (Dataset* query : {Qry_AcessoMenuNivel2, Qry_AcessoMenuNivel3, Qry_AcessoMenuNivel4,
                               Qry_AcessoBtnNivel3, Qry_AcessoBtnNivel4})
            query->close();
    };
}

// The query starts without a connection, which Abre supplies. Being a child of this object, it is
// deleted with it and is found there by findChildren.
Dataset* TAcessoMenu::criaQuery(const char* nome, const QString& sql)
{
    auto* query = new Dataset(nullptr, sql, this);
    query->setObjectName(QString::fromLatin1(nome));
    query->setReadOnly(true);
    return query;
}

void TAcessoMenu::Abre(korv::db::Connection* conexao, int grupo, const QString& usuario)
{
    // Rights of an earlier user are closed before the connection and the parameters change.
    Fecha();
    for (Dataset* query : findChildren<Dataset*>())
        query->setConnection(conexao);
    Qry_AcessoMenuNivel1->setParamValues({grupo, usuario, kSistema});
    Qry_AcessoMenuNivel1->open();
}

void TAcessoMenu::Fecha()
{
    Qry_AcessoMenuNivel1->close();
}

void TAcessoMenu::abreNiveis(Dataset& nivel1)
{
    // A user without a level-1 row gets no rows below it either.
    const QVariant sistema =
        nivel1.isEmpty() ? QVariant() : nivel1.fieldByName(QStringLiteral("DESC_NIVEL1")).value();
    for (Dataset* query : {Qry_AcessoMenuNivel2, Qry_AcessoMenuNivel3, Qry_AcessoMenuNivel4}) {
        query->setParamValues({nivel1.paramByName(QStringLiteral("cod_grupoempresa")).value,
                               nivel1.paramByName(QStringLiteral("usuario")).value, sistema});
        query->open();
    }
}

// Top menus are enabled so that they can be opened, while the two levels below them are disabled.
// This is the starting state for AplicaAcessoMenus.
void BloqueiaMenus(QMenuBar& barra)
{
    for (QAction* topo : itensTopo(barra)) {
        topo->setEnabled(true);
        for (QAction* item : itens(topo->menu())) {
            item->setEnabled(false);
            for (QAction* subItem : itens(item->menu()))
                subItem->setEnabled(false);
        }
    }
}

void AplicaAcessoMenus(QMenuBar& barra, const TAcessoMenu& acesso)
{
    // Without rights the menus keep the state they had, locked if BloqueiaMenus ran before.
    if (!acesso.Aberto() || acesso.Qry_AcessoMenuNivel1->isEmpty())
        return;
    const QString sistema =
        acesso.Qry_AcessoMenuNivel1->fieldByName(QStringLiteral("DESC_NIVEL1")).asString();
    // The key grows by one caption per level, for example system, "Faturamento", "Lançamento
    // Fatura". An item that has no row or is switched off ends the descent, so rows stored beneath
    // it have no effect.
    for (QAction* topo : itensTopo(barra)) {
        const QStringList chave2 = {sistema, ChaveMenu(topo->text())};
        if (!aplicaLinha(*topo, *acesso.Qry_AcessoMenuNivel2, kCamposNivel2, chave2, false))
            continue;
        for (QAction* item : itens(topo->menu())) {
            const QStringList chave3 = chave2 + QStringList{ChaveMenu(item->text())};
            if (!aplicaLinha(*item, *acesso.Qry_AcessoMenuNivel3, kCamposNivel3, chave3, false))
                continue;
            for (QAction* subItem : itens(item->menu())) {
                const QStringList chave4 = chave3 + QStringList{ChaveMenu(subItem->text())};
                // The last level is stricter: it takes an explicit "S" to enable an item.
                aplicaLinha(*subItem, *acesso.Qry_AcessoMenuNivel4, kCamposNivel4, chave4, true);
            }
        }
    }
}

// The query yields 1 if the user has at least one row, letter case ignored, so a null value means
// there is none.
bool UsuarioAcessaCliente(const QString& usuario)
{
    return !korv::db::isNullValue(ConsultaValor(
        QStringLiteral(
            "select 1 from dbo.cliente_usuario_acesso where upper(usuario) = upper(:usuario) limit 1"),
        {usuario}));
}

// Enables two items under the menus CRB and Faturamento, whichever of the two holds them,
// comparing captions without mnemonic or letter case. It never disables anything, and submenus of
// a released item keep their state.
void LiberaMenusCliente(QMenuBar& barra)
{
    const QStringList topos = {QStringLiteral("CRB"), QStringLiteral("Faturamento")};
    const QStringList liberados = {QStringLiteral("Movimento a Receber"),
                                   QStringLiteral("Lançamento Fatura")};
    for (QAction* topo : itensTopo(barra)) {
        if (!topos.contains(ChaveMenu(topo->text()), Qt::CaseInsensitive))
            continue;
        topo->setEnabled(true);
        for (QAction* item : itens(topo->menu())) {
            if (liberados.contains(ChaveMenu(item->text()), Qt::CaseInsensitive))
                item->setEnabled(true);
        }
    }
}
