/*
 * Maintains number ranges, each identified by its first and last number together, and the users
 * tied to each range. The base form does the general editing, while this form supplies the query,
 * the stored procedure, the field layout and its own checks around saving and deleting. The range
 * shown lives in Qry, and its users are listed by a second query that has to be reopened whenever
 * the range or its users change. Users are added and removed through a separate stored procedure,
 * straight from the buttons and the grid, without going through the form's save.
 */
#include "documents/telas/UCadNotaDespachoIntervalo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

namespace {

// Builds a combo that can be typed into but whose items come only from the first column of the
// given query. itemEscolhido later relies on that list to tell a real user from free text.
QComboBox* listaUsuariosIntervalo(QWidget* pai, const QString& nome, const QString& sql)
{
    auto* lista = new QComboBox(pai);
    lista->setObjectName(nome);
    lista->setEditable(true);
    // Without NoInsert, pressing Enter on an unknown name would add it to the list, and
    // itemEscolhido would then accept it.
    lista->setInsertPolicy(QComboBox::NoInsert);
    QueryPtr usuarios = ExecutaSql(sql);
    for (; !usuarios->eof(); usuarios->next()) {
        const QString item = usuarios->field(0).asString();
        // Repeated rows are added once. The comparison covers the whole text and is
        // case-sensitive, so "ANA" and "Ana" would both stay.
        if (lista->findText(item, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            lista->addItem(item);
    }
    // Qt makes the first item added the current one. Clearing it means the "+" button has nobody
    // to add until the operator picks someone.
    lista->setCurrentIndex(-1);
    MaiusculasAoDigitar(lista->lineEdit());
    return lista;
}

QToolButton* botaoIntervalo(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(texto);
    return botao;
}

}  // namespace

// montaTela has to come first, because dsStateChange uses the PesqLocal button it creates. The
// last call sets that button's initial state, since the signal connected in montaTela reports only
// later changes.
TFCadNotaDespachoIntervalo::TFCadNotaDespachoIntervalo(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    // The key is a pair of numbers, so two return parameters are named and chaveSimples is off.
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Intervalo de NDs",
            .paramRetorno1 = "@ret_numero_nd_ini",
            .paramRetorno2 = "@ret_numero_nd_fim",
            .chaveSimples = false});
    FormCreate();
    dsStateChange();
}

void TFCadNotaDespachoIntervalo::montaTela()
{
    setObjectName(QStringLiteral("FCadNotaDespachoIntervalo"));
    setWindowTitle(QStringLiteral("Intervalo de ND's"));
    // Both ends are needed to find a row: 100 to 200 and 100 to 300 are different ranges even
    // though they start alike.
    Qry->setSql(QStringLiteral("select numero_nd_ini, numero_nd_fim, id_local from dbo.nota_despacho_intervalo "
                               "where numero_nd_ini = :numero_nd_ini and numero_nd_fim = :numero_nd_fim"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_NOTA_DESPACHO_INTERVALO"));
    // Created before DeclaraCampos because the field list takes the finished button's pointer.
    PesqLocal = botaoIntervalo(Painel, QStringLiteral("PesqLocal"), QStringLiteral("..."));
    DeclaraCampos({
        {{.campo = "INTERVALO", .rotulo = " Intervalo de ND",
          .grupo = {{{.campo = "NUMERO_ND_INI", .rotulo = "Número Inicial", .tipo = TipoCampo::Numero,
                      .obrigatorio = true, .nome = "DBEdit1", .largura = 10},
                     {.campo = "NUMERO_ND_FIM", .rotulo = "Número Final", .tipo = TipoCampo::Numero,
                      .obrigatorio = true, .nome = "DBEdit2", .largura = 10},
                     {.campo = "ID_LOCAL", .rotulo = "Local", .tipo = TipoCampo::Leitura, .nome = "DBEdit3", .largura = 6},
                     {.campo = "PESQLOCAL", .rotulo = "", .pronto = PesqLocal}}}}},
        {{.campo = "USUARIOS", .rotulo = "", .colunas = 4, .pronto = montaUsuarios()}},
    });
    // Both values are converted to integers when they are checked, searched and passed to the
    // procedures, so only digits may be typed.
    for (const char* campo : {"NUMERO_ND_INI", "NUMERO_ND_FIM"})
        AceitaSoDigitos(Edit(QLatin1String(campo)));

    // The "+" buttons and the grid exist only once montaUsuarios has run inside the DeclaraCampos
    // call above, so the handlers are attached after it.
    AoClicar(PesqLocal, this, [this] { PesqLocalClick(); });
    AoClicar(ExecutarSite, this, [this] { ExecutarSiteClick(); });
    AoClicar(ExecutarInterno, this, [this] { ExecutarInternoClick(); });
    DBGrid1->onKeyDown = [this](QKeyEvent& tecla) { return DBGrid1KeyDown(tecla); };
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { dsStateChange(); });
}

QWidget* TFCadNotaDespachoIntervalo::montaUsuarios()
{
    auto* grupo = new QGroupBox(QStringLiteral("Usuários Restritos ao Intervalo"), Painel);
    grupo->setObjectName(QStringLiteral("GB_Usuarios"));
    auto* g = new QGridLayout(grupo);
    // In SQL, joining a null to a text gives null, so coalesce keeps the user's name in the item
    // when there is no agent code. ExecutarSiteClick depends on the slash to split the two again.
    cbSite = listaUsuariosIntervalo(grupo, QStringLiteral("cbSite"),
                                    QStringLiteral("select usuario || ' / ' || coalesce(sigla_agente, '') as usuario "
                                                   "from dbo.senha_internet order by usuario"));
    CbInterno = listaUsuariosIntervalo(grupo, QStringLiteral("CbInterno"),
                                       QStringLiteral("select usuario from dbo.modulousua order by usuario"));
    ExecutarSite = botaoIntervalo(grupo, QStringLiteral("ExecutarSite"), QStringLiteral("+"));
    ExecutarInterno = botaoIntervalo(grupo, QStringLiteral("ExecutarInterno"), QStringLiteral("+"));
    // Only prepared here. The range's numbers are supplied, and the query opened, by
    // reabreUsuarios.
    Qry_Nota_Despacho_Usuario =
        new korv::db::Dataset(FDMDataBase->ADODatabase,
                              QStringLiteral("select usuario, numero_nd_fim, numero_nd_ini, sigla_agente "
                                             "from dbo.view_nota_despacho_intervalo_usuario "
                                             "where numero_nd_ini = :ini and numero_nd_fim = :fim order by usuario"),
                              this);
    DBGrid1 = CriaGradeLista(grupo, QStringLiteral("DBGrid1"), Qry_Nota_Despacho_Usuario,
                             {{QStringLiteral("USUARIO"), QStringLiteral(" Usuário")},
                              {QStringLiteral("SIGLA_AGENTE"), QStringLiteral("Sig.Agente")}});
    DBGrid1->setMinimumHeight(140);
    g->addWidget(new QLabel(QStringLiteral("Acesso Site"), grupo), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Acesso Interno"), grupo), 0, 2);
    g->addWidget(cbSite, 1, 0);
    g->addWidget(ExecutarSite, 1, 1);
    g->addWidget(CbInterno, 1, 2);
    g->addWidget(ExecutarInterno, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Usuários com Restrição ao Intervalo"), grupo), 2, 0, 1, 4);
    g->addWidget(DBGrid1, 3, 0, 1, 4);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    return grupo;
}

// Reloads the users of the range Qry stands on, not of whatever is typed in the boxes. The values
// go in the order of the query's parameters, first number then last. With no current value each
// falls back to 0, so the query asks for the range 0 to 0.
void TFCadNotaDespachoIntervalo::reabreUsuarios()
{
    Qry_Nota_Despacho_Usuario->close();
    const QString ini = CampoAtual(*Qry, QStringLiteral("NUMERO_ND_INI"));
    const QString fim = CampoAtual(*Qry, QStringLiteral("NUMERO_ND_FIM"));
    Qry_Nota_Despacho_Usuario->setParamValues({ini.isEmpty() ? QVariant(0) : QVariant(ini.toInt()),
                                               fim.isEmpty() ? QVariant(0) : QVariant(fim.toInt())});
    Qry_Nota_Despacho_Usuario->open();
}

// --- Finding, saving, deleting -----------------------------------------------------------------

void TFCadNotaDespachoIntervalo::PesquisarClick()
{
    // The return variables are shared with the search form. Clearing them first keeps an earlier
    // search from passing for a choice when the form is closed without one.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    AbreFormularioPorNome(QStringLiteral("TFPesquisaIntervaloND"), true);
    if (RetornoPesquisa1.trimmed().isEmpty())
        return;
    // Passing through an integer gives each key its plain decimal form, in the order the form's
    // query expects: first number, then last.
    Editor().abrePorChaves({QString::number(StrToInt(RetornoPesquisa1)), QString::number(StrToInt(RetornoPesquisa2))});
    Botoes();
    reabreUsuarios();
}

// Checks the typed range before the base form saves it, then reloads the users for the range that
// is now current.
void TFCadNotaDespachoIntervalo::GravarClick()
{
    const QString ini = Edit(QStringLiteral("NUMERO_ND_INI"))->text().trimmed();
    const QString fim = Edit(QStringLiteral("NUMERO_ND_FIM"))->text().trimmed();
    if (ini.isEmpty() || fim.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o Intervalo de Nota de Despacho!"), MB_ICONINFORMATION);
        return;
    }
    // The end must be greater than the start: 100 to 101 passes, while 100 to 100 and 200 to 100
    // are refused.
    if (StrToInt(ini) >= StrToInt(fim)) {
        MensagemSistema(this, QStringLiteral("Informe o Intervalo de Nota de Despacho Correto!"), MB_ICONINFORMATION);
        return;
    }
    TFCadModel::GravarClick();
    reabreUsuarios();
}

void TFCadNotaDespachoIntervalo::ExcluirClick()
{
    // Reloading first makes the check below see the users now in the database, not those from the
    // last time the grid was filled.
    reabreUsuarios();
    if (!Qry_Nota_Despacho_Usuario->isEmpty()) {
        MensagemSistema(this, QStringLiteral("Não é possível excluir o intervalo pois existem usuários cadastrados no mesmo!"),
                        MB_ICONINFORMATION);
        return;
    }
    // The key is read before the deletion, because afterwards Qry may no longer stand on this
    // range.
    const QString ini = CampoAtual(*Qry, QStringLiteral("NUMERO_ND_INI"));
    const QString fim = CampoAtual(*Qry, QStringLiteral("NUMERO_ND_FIM"));
    TFCadModel::ExcluirClick();
    // Success is judged by looking for the row again. If the base form leaves it in place the
    // count is not 0 and no message appears; with no range loaded the query is not even run.
    const bool excluido = !ini.isEmpty() &&
                          ConsultaValor(QStringLiteral("select count(*) from dbo.nota_despacho_intervalo "
                                                  "where numero_nd_ini = :ini and numero_nd_fim = :fim"),
                                   {ini.toInt(), fim.toInt()})
                                  .toInt() == 0;
    if (excluido)
        MensagemSistema(this, QStringLiteral("Intervalo Excluido Com Sucesso!"), MB_ICONINFORMATION);
}

// --- Location ------------------------------------------------------------------------------------

void TFCadNotaDespachoIntervalo::dsStateChange()
{
    // The location can be looked up only while the record is being edited or inserted, as the
    // result is written into Qry.
    PesqLocal->setEnabled(EmEdicao(*Qry));
}

void TFCadNotaDespachoIntervalo::PesqLocalClick()
{
    // Cleared so that a value left by an earlier search is not written into ID_LOCAL.
    RetornoPesquisa4.clear();
    AbreFormularioPorNome(QStringLiteral("TFCadLocal"), true);
    GravaRetorno(*Qry, QStringLiteral("ID_LOCAL"), RetornoPesquisa4.trimmed());
}

void TFCadNotaDespachoIntervalo::HabilitaCampos(bool habilitado)
{
    // The base form goes first so that the exceptions below have the last word. With habilitado
    // true and action "A", for example, the two numbers still end up disabled.
    TFCadModel::HabilitaCampos(habilitado);
    // The numbers are the range's key: typed for a new range only.
    for (const char* campo : {"NUMERO_ND_INI", "NUMERO_ND_FIM"})
        Controle(QLatin1String(campo))->setEnabled(habilitado && Acao() != QLatin1String("A"));
    // The users are kept on the range shown, whatever its own state.
    HabilitaControles(Controle(QStringLiteral("USUARIOS")), true);
    // The location button follows the state of Qry rather than habilitado, so it is set again at
    // the end.
    dsStateChange();
}

// --- Users -----------------------------------------------------------------------------------------

QString TFCadNotaDespachoIntervalo::itemEscolhido(const QComboBox* lista)
{
    // Text that does not match a list item exactly, including its case, comes back empty, and
    // callers treat that as no choice.
    const QString texto = lista->currentText().trimmed();
    return !texto.isEmpty() && lista->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0 ? texto
                                                                                                        : QString();
}

void TFCadNotaDespachoIntervalo::ExecutarSiteClick()
{
    const QString item = itemEscolhido(cbSite);
    // The item holds the name and the agent code, so only the part before the first slash is
    // passed on: "ANA / XYZ" gives "ANA".
    if (!item.isEmpty())
        IncluiUsuarioIntervalo(item.section(QLatin1Char('/'), 0, 0).trimmed());
    reabreUsuarios();
}

void TFCadNotaDespachoIntervalo::ExecutarInternoClick()
{
    const QString item = itemEscolhido(CbInterno);
    // These items are bare user names, so the whole text is passed on.
    if (!item.isEmpty())
        IncluiUsuarioIntervalo(item);
    reabreUsuarios();
}

void TFCadNotaDespachoIntervalo::IncluiUsuarioIntervalo(const QString& usuario)
{
    // The range comes from the boxes on screen, and both must be filled before a user can be
    // attached to it.
    const QString ini = Edit(QStringLiteral("NUMERO_ND_INI"))->text().trimmed();
    const QString fim = Edit(QStringLiteral("NUMERO_ND_FIM"))->text().trimmed();
    if (ini.isEmpty() || fim.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o intervalo de Notas de Despacho!"), MB_ICONINFORMATION);
        return;
    }
    korv::db::StoredProc grava(FDMDataBase->ADODatabase, QStringLiteral("STORED_IAE_NOTA_DESPACHO_USUARIO"));
    // The same procedure serves both directions: "I" here adds the user, and "E" in DBGrid1KeyDown
    // removes one.
    grava.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    grava.parameters().byName(QStringLiteral("@USUARIO")).value = usuario;
    grava.parameters().byName(QStringLiteral("@NUMERO_ND_INI")).value = StrToInt(ini);
    grava.parameters().byName(QStringLiteral("@NUMERO_ND_FIM")).value = StrToInt(fim);
    grava.execute();
}

// Delete removes the user on the current row, after confirmation. Every press of that key returns
// true, even when nothing is removed, and other keys return false.
bool TFCadNotaDespachoIntervalo::DBGrid1KeyDown(QKeyEvent& tecla)
{
    if (tecla.key() != Qt::Key_Delete)
        return false;
    // Ctrl+Delete is reported as handled without removing anyone.
    if (tecla.modifiers() & Qt::ControlModifier)
        return true;
    korv::db::Dataset& usuarios = *Qry_Nota_Despacho_Usuario;
    // The user's name is read from the current row, so an open list with at least one row is
    // required.
    if (!usuarios.isActive() || usuarios.isEmpty())
        return true;
    ExecutaAcao(this, [this, &usuarios] {
        if (MensagemSistema(this, QStringLiteral("Deseja excluir este usuário do Intervalo?"), MB_ICONQUESTION | MB_YESNO) != IDYES)
            return;
        korv::db::StoredProc exclui(FDMDataBase->ADODatabase, QStringLiteral("STORED_IAE_NOTA_DESPACHO_USUARIO"));
        exclui.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
        exclui.parameters().byName(QStringLiteral("@USUARIO")).value = usuarios.fieldByName(QStringLiteral("USUARIO")).asString();
        exclui.parameters().byName(QStringLiteral("@NUMERO_ND_INI")).value = StrToInt(Edit(QStringLiteral("NUMERO_ND_INI"))->text());
        exclui.parameters().byName(QStringLiteral("@NUMERO_ND_FIM")).value = StrToInt(Edit(QStringLiteral("NUMERO_ND_FIM"))->text());
        exclui.execute();
        // Reloaded only after the procedure has run, since this closes the dataset the name was
        // read from.
        reabreUsuarios();
    });
    return true;
}
