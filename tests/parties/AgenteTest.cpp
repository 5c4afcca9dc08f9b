// The agent register as a clerk uses it: an agent typed from the menu with its postal code and
// found again by its lookup, the required fields, the sigla's checks, the postal-code paths, the
// bank data under its right (refused by the database too), the responsibles' refusals, the
// occurrence codes, and the city screen's picker.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "app/UMenuOperacional.h"
#include "forms/UEstadoCidade.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadAgente.h"
#include "parties/UCadAgenteComExcecaoVigencia.h"
#include "parties/UCadAgenteComExcecaoVigenciaArquivos.h"
#include "parties/UComissaoAgente.h"
#include "geography/UCadCidade.h"
#include "geography/URegistroFormsGeografia.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// Two tax ids, because the same sigla may be held by more than one agent: the tests seed or save
// GRU under both and check which one is used.
const QString kCnpj = QStringLiteral("11222333000181");
const QString kOutroCnpj = QStringLiteral("44555666000177");
// One message serves any missing required field, so a test that expects it must leave out a single
// field to know which one was refused.
const QString kObrigatorio = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");

// Catches what the program hands to the desktop to open.
class AberturaDesktop : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its method name, so abre has to stay a slot and the class needs
    // Q_OBJECT. As the class lives in a .cpp file, its moc output is included at the end.
    AberturaDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    // Hands file addresses back to the desktop, so later tests do not reach an object that is
    // gone.
    ~AberturaDesktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList abertos;
public slots:
    // Notes the local path instead of starting a program; the tests compare it with the path the
    // screen returns.
    void abre(const QUrl& url) { abertos << url.toLocalFile(); }
};

// Runs the agent screen against a real session. Tests seed agents with semeia or type them with
// preenche, queue the answers to dialogs in hook before the click that opens them, and then read
// the result back from the database.
class AgenteTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Cadastro", "Agente");
        LimpaRetornoPesquisa(1, 10);
        // Removes the level-4 menu rights of the agent screen, so a test starts without Comissão
        // or Ocorrência until direito grants them. Rows that refer to GRU and CNF go, and the
        // cities let go of them, before the agents themselves are deleted.
        adminExecute(QStringLiteral(
            "delete from dbo.acessonivel4menu where usuario = 'OPERADOR' and desc_nivel3 = 'Agente';"
            "delete from dbo.agentecom where sig_agente in ('GRU', 'CNF');"
            "delete from dbo.agentecom_excecao where sig_agente in ('GRU', 'CNF');"
            "delete from dbo.agente_ocorrencia where sig_agente in ('GRU', 'CNF');"
            "delete from dbo.agente_usuario_responsavel where sig_agente in ('GRU', 'CNF');"
            "delete from dbo.agente_usuario_responsavel_monitoramento where sig_agente in ('GRU', 'CNF');"
            "update dbo.cidade set sig_agente = null where sig_agente in ('GRU', 'CNF');"
            "delete from dbo.agente where sigla in ('GRU', 'CNF');"));
    }
    void TearDown() override
    {
        // The list may hold null: a screen already destroyed, or the null that abrePeloMenu adds
        // when no window was found.
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        // The menu window goes before the base class tears down the session it was opened in.
        menu.reset();
        SessaoTest::TearDown();
    }
    // A level-4 right of the agent screen for the operator ("Banco" is its Incluir button).
    void direito(const QString& nome)
    {
        // Banco is a button right and sits in another table than the menu rights. In both inserts
        // a right already there is left as it is, so granting twice does no harm.
        if (nome == QLatin1String("Banco"))
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                        "'Cadastro', 'Agente', 'Banco', 'Incluir', 'S') on conflict do nothing"));
        else
            adminExecute(QStringLiteral("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, "
                                        "desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu) values (1, 'OPERADOR', "
                                        "'OPERACIONAL', 'Cadastro', 'Agente', :d, 'S') on conflict do nothing"),
                         {nome});
        // The rows alone do not change a running session, so its rights are read again. Tests
        // grant first and open the screen afterwards.
        RecarregaDireitosSessao(&main());
    }
    TFCadAgente* abrePeloMenu()
    {
        // Takes the clerk's path through the menu instead of opening the form by name. Returns
        // null when the menu has no such item or no agent window appears, so the caller has to
        // check before using it.
        menu = std::make_unique<TFMenuOperacional>();
        DefineQryAcessoMenuNivel1(m_nivel1.get());
        QAction* item = menu->ItemDoMenu(QStringLiteral("Agente1"));
        if (!item)
            return nullptr;
        // Switched on by hand, so the trigger works whatever state the menu gave the item.
        item->setEnabled(true);
        item->trigger();
        user::processEvents();
        TFCadAgente* tela = nullptr;
        // The trigger returns no window, so the screen is looked for among the top-level ones.
        // Hidden agent screens do not count.
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* achada = qobject_cast<TFCadAgente*>(janela); achada && achada->isVisible())
                tela = achada;
        abertas << tela;
        return tela;
    }
    TFCadAgente& abre()
    {
        // Opens the screen by its registered class name, without the menu; the registration is
        // done in SetUp.
        auto* tela = qobject_cast<TFCadAgente*>(AbreFormularioPorNome(QStringLiteral("TFCadAgente"), false));
        abertas << tela;
        return *tela;
    }
    // A saved agent as the database holds it.
    void semeia(const QString& sigla, const QString& cgc, const QString& nome)
    {
        // Written as administrator, past the screen and its checks. The city code comes from the
        // select, so if GUARULHOS were not in the table no agent would be inserted and no error
        // raised. Bank data stay empty, which the bank test builds on.
        adminExecute(QStringLiteral("insert into dbo.agente (sigla, cgc, nome, endereco, cep, cod_cidade, fone_com, "
                                    "dt_inclusao) select :s, :c, :n, 'RUA A', '07190100', codigo, '1133334444', "
                                    "localtimestamp from dbo.cidade where descricao = 'GUARULHOS'"),
                     {sigla, cgc, nome});
    }
    TFCadAgente& abreAgente(const QString& sigla)
    {
        auto& tela = abre();
        // Queued before the click, since Pesquisar opens the lookup and waits for it. The sigla is
        // the search value, so where two agents share one, a test has to search by tax id instead.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), sigla);
        user::click(tela.Pesquisar);
        return tela;
    }
    // A new agent typed up to the last required field.
    void preenche(TFCadAgente& tela, const QString& sigla, const QString& cgc)
    {
        // Begins with Incluir, so each call starts a fresh record, and stops short of Gravar.
        // Street, district, city and state are not typed: the postal code brings them, which is
        // why a test can empty one of them afterwards.
        user::click(tela.Incluir);
        user::typeText(&tela, QStringLiteral("DbEdt_Sigla"), sigla);
        user::typeText(&tela, QStringLiteral("DbEdt_Nome"), QStringLiteral("agente guarulhos cargas"));
        user::typeText(&tela, QStringLiteral("DbEdt_CGC"), cgc);
        user::typeText(&tela, QStringLiteral("DbEdt_Cep"), QStringLiteral("07190100"));
        user::typeText(&tela, QStringLiteral("DbEdt_Nr"), QStringLiteral("100"));
        user::typeText(&tela, QStringLiteral("DbEdt_FONE_COM"), QStringLiteral("11 3333-4444"));
    }
    // A null result becomes an empty text, so a query that finds nothing compares equal to "".
    QString linha(const QString& sql, const QVariantList& valores = {}) { return valor(sql, valores).toString(); }
    // Converted to std::string so that GoogleTest prints the messages as readable text when a
    // check fails.
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QList<QPointer<QWidget>> abertas;
    // Kept as a member so that the menu outlives abrePeloMenu and stays open behind the agent
    // screen until TearDown.
    std::unique_ptr<TFMenuOperacional> menu;
};

TEST_F(AgenteTest, ClerkRegistersAnAgentFromTheMenuAndFindsItAgain)
{
    TFCadAgente* aberta = abrePeloMenu();
    // A fatal check, because the pointer is dereferenced on the next line.
    ASSERT_NE(aberta, nullptr) << "Cadastro > Agente opens the agent screen";
    auto& tela = *aberta;
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Agente");
    // The sigla goes in as lower case; the query after the save looks for GRU.
    preenche(tela, QStringLiteral("gru"), kCnpj);
    // The postal code brought the street, district and city.
    EXPECT_EQ(tela.Local->Cidade(), "GUARULHOS");
    EXPECT_EQ(tela.Local->Estado(), "SP");
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("ENDERECO")).asString(), "HÉLIO SMIDT");
    // No carrier has this code. The message comes while the field is being typed, well before
    // Gravar.
    user::typeText(&tela, QStringLiteral("DbEdt_Transportadora"), QStringLiteral("XXX"));
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Não existe cadastro desta Transportadora no sistema!")))
        << msgs();
    // The expected message is removed and the field emptied, so that the check after Gravar sees
    // just what the save itself reports.
    hook.clear();
    user::clearText(user::control<QWidget>(&tela, QStringLiteral("DbEdt_Transportadora")));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // An empty state registration is stored as exempt; the save is in the history with its user.
    EXPECT_EQ(linha("select a.nome || '|' || a.insc_est || '|' || c.descricao || '|' || a.bairro || '|' || "
                    "a.usua_inclusao from dbo.agente a join dbo.cidade c on c.codigo = a.cod_cidade "
                    "where a.sigla = 'GRU' and a.cgc = :c",
                    {kCnpj}),
              "AGENTE GUARULHOS CARGAS|ISENTO|GUARULHOS|AEROPORTO|OPERADOR");
    // One save gives one history row, read from the screen's own list, which must therefore have
    // been refreshed after saving.
    EXPECT_EQ(tela.QryHistAgente->recordCount(), 1);
    EXPECT_EQ(tela.QryHistAgente->fieldByName(QStringLiteral("USUARIO")).asString(), "OPERADOR");

    // Closed before the lookup, so the values checked next are loaded from the database and are
    // not what was typed here.
    tela.close();
    auto& outra = abreAgente(QStringLiteral("GRU"));
    EXPECT_EQ(outra.Qry->fieldByName(QStringLiteral("CGC")).asString(), kCnpj);
    EXPECT_EQ(outra.Local->Cidade(), "GUARULHOS");
}

// Every required field, in the order the clerk is told, refuses the save alone.
TEST_F(AgenteTest, EachRequiredFieldRefusesTheSave)
{
    // Edt_Cidade and Edt_Estado are not typed by preenche; the postal code filled them, and
    // emptying them must still refuse the save.
    const char* edits[] = {"DbEdt_Sigla", "DbEdt_Endereco", "DbEdt_Nome", "DbEdt_CGC", "DbEdt_FONE_COM",
                           "Edt_Cidade", "Edt_Estado", "DbEdt_Cep"};
    auto& tela = abre();
    for (const char* edit : edits) {
        SCOPED_TRACE(edit);
        // Fills everything again for each field, so a single field is missing at Gravar.
        preenche(tela, QStringLiteral("GRU"), kCnpj);
        // Drops what the typing may have raised, so the message found below belongs to this field
        // or to the save.
        hook.clear();
        user::clearText(user::control<QWidget>(&tela, QString::fromLatin1(edit)));
        user::click(tela.Gravar);
        EXPECT_TRUE(hook.messages().join('|').contains(kObrigatorio)) << msgs();
        EXPECT_EQ(valor("select count(*) from dbo.agente where sigla = 'GRU'").toInt(), 0);
        // Ends the refused insert, so the next round can begin with Incluir.
        user::click(tela.Cancelar);
    }
}

// A sigla that is no airport code is emptied; one kept by another agent is told and still saved
// under another tax id, and the sigla's agent in force is then the newest active one.
TEST_F(AgenteTest, SiglaIsAnAirportCodeAndAnotherAgentsIsToldButSaved)
{
    auto& tela = abre();
    user::click(tela.Incluir);
    // No airport has this sigla: the message comes on typing, and the field is emptied so that the
    // wrong code cannot be saved.
    user::typeText(&tela, QStringLiteral("DbEdt_Sigla"), QStringLiteral("ZZZ"));
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Sigla Aérea não Existe."))) << msgs();
    EXPECT_TRUE(tela.Qry->fieldByName(QStringLiteral("SIGLA")).asString().isEmpty());
    user::click(tela.Cancelar);
    hook.clear();

    // The earlier holder of GRU is seeded and made inactive, which leaves the agent typed below as
    // the active one of the two.
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE ANTIGO"));
    adminExecute(QStringLiteral("update dbo.agente set inativo = true where sigla = 'GRU'"));
    // The other tax id makes this a second agent under the same sigla. The notice appears while
    // typing and is cleared before the save, which must then pass without messages.
    preenche(tela, QStringLiteral("GRU"), kOutroCnpj);
    EXPECT_TRUE(hook.messages().join('|').contains(
        QStringLiteral("Esta sigla aérea está cadastrada para o Agente de Cargas AGENTE ANTIGO !\nPor favor verifique.")))
        << msgs();
    hook.clear();
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(valor("select count(*) from dbo.agente where sigla = 'GRU'").toInt(), 2);
    // Of the two GRU rows the view must give the one just saved, as the older one is inactive.
    EXPECT_EQ(linha("select cgc from dbo.agente_vigente where sigla = 'GRU'"), kOutroCnpj);
    // A city served by the sigla lists once, with the agent in force.
    adminExecute(QStringLiteral("update dbo.cidade set sig_agente = 'GRU' where descricao = 'GUARULHOS'"));
    // string_agg joins the names of all rows found. Were the city listed once per agent, the
    // result would hold two names with a comma between them.
    EXPECT_EQ(linha("select string_agg(nome, ',') from dbo.view_pesquisacidade_inativa where descricao = 'GUARULHOS'"),
              "AGENTE GUARULHOS CARGAS");
}

// A street's code fills the address; a locality's code fills only the city; an unknown code
// says so in the address and clears the city; a typed street without a code finds its code.
TEST_F(AgenteTest, PostalCodePaths)
{
    auto& tela = abre();
    user::click(tela.Incluir);
    // This code belongs to a whole town, not to a street, so it can give city and state but no
    // address.
    user::typeText(&tela, QStringLiteral("DbEdt_Cep"), QStringLiteral("33500000"));
    EXPECT_EQ(tela.Local->Cidade(), "CONFINS");
    EXPECT_EQ(tela.Local->Estado(), "MG");
    EXPECT_FALSE(tela.Qry->fieldByName(QStringLiteral("COD_CIDADE")).isNull()) << "the locality's city is resolved";

    user::clearText(user::control<QWidget>(&tela, QStringLiteral("DbEdt_Cep")));
    user::typeText(&tela, QStringLiteral("DbEdt_Cep"), QStringLiteral("99999999"));
    // The notice is written into the address field itself and not shown as a message, so the field
    // is what gets checked.
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("ENDERECO")).asString(), "Endereço não localizado. Confira o CEP.");
    // The code of CONFINS from the step before must be gone; otherwise the agent would be saved
    // with a city that does not match its postal code.
    EXPECT_TRUE(tela.Qry->fieldByName(QStringLiteral("COD_CIDADE")).isNull());
    EXPECT_TRUE(tela.Local->Cidade().isEmpty());

    user::clearText(user::control<QWidget>(&tela, QStringLiteral("DbEdt_Cep")));
    // The search now runs the other way. State and city are typed first, so that they are in place
    // when the street is entered.
    user::typeText(&tela, QStringLiteral("Edt_Estado"), QStringLiteral("SP"));
    user::typeText(&tela, QStringLiteral("Edt_Cidade"), QStringLiteral("SAO PAULO"));
    // Removes the notice left in the address by the unknown code before the street is typed.
    user::clearText(user::control<QWidget>(&tela, QStringLiteral("DbEdt_Endereco")));
    user::typeText(&tela, QStringLiteral("DbEdt_Endereco"), QStringLiteral("AV PAULISTA"));
    // Nobody typed this code: the street, within its city and state, brought it.
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("CEP")).asString(), "01310100");
}

// The bank data is typed only with "Banco"; the database refuses a change without it even when
// the screen is bypassed, and takes the rest of the agent's data.
TEST_F(AgenteTest, BankDataNeedsItsRightOnScreenAndInTheDatabase)
{
    // The seeded agent has no bank data, so any value found later comes from this test.
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    {
        auto& tela = abreAgente(QStringLiteral("GRU"));
        user::click(tela.Alterar);
        // Checked next to the name field, which is enabled: the record is being changed, and the
        // bank field is held back by the missing right alone.
        EXPECT_FALSE(user::control<QWidget>(&tela, QStringLiteral("DbEdt_Banco"))->isEnabled());
        EXPECT_TRUE(user::control<QWidget>(&tela, QStringLiteral("DbEdt_Nome"))->isEnabled());
        user::click(tela.Cancelar);
        // Closed before the right is granted, so the second half works on a screen opened with it.
        tela.close();
    }
    // Calls the change procedure the way a program other than the screen could. The tax id and the
    // bank are parameters, so the same statement is sent once with a bank and once without.
    const QString sql = QStringLiteral(
        "select retornasig from dbo.stored_iae_agente('A', 'GRU', 'AGENTE GRU', null, 'RUA A', null, null, null, "
        "'07190100', (select codigo from dbo.cidade where descricao = 'GUARULHOS'), :c, null, null, '1133334444', "
        "null, null, null, null, null, null, null, null, null, null, :banco, null, null, null, null, null, null, "
        "false, false, false, false, false, null, null)");
    EXPECT_THROW(main().queryValue(sql, {kCnpj, QStringLiteral("001")}), korv::db::DbError);
    // coalesce turns the null of an agent without a bank into an empty text. The refused call must
    // have left it like that.
    EXPECT_EQ(linha("select coalesce(banco, '') from dbo.agente where sigla = 'GRU'"), "");
    // The bank goes in as null, equal to what is stored, so nothing about it changes and the right
    // is not asked for.
    EXPECT_NO_THROW(main().queryValue(sql, {kCnpj, QVariant()})) << "other changes need no bank right";

    direito(QStringLiteral("Banco"));
    auto& tela = abreAgente(QStringLiteral("GRU"));
    user::click(tela.Alterar);
    // A fatal check: typing into a disabled field would tell nothing about the save.
    ASSERT_TRUE(user::control<QWidget>(&tela, QStringLiteral("DbEdt_Banco"))->isEnabled());
    user::typeText(&tela, QStringLiteral("DbEdt_Banco"), QStringLiteral("341"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(linha("select banco from dbo.agente where sigla = 'GRU'"), "341");
}

// The occurrence tab shows only under its right, also after Cancelar and a new search.
TEST_F(AgenteTest, OccurrenceTabFollowsItsRight)
{
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    auto& sem = abreAgente(QStringLiteral("GRU"));
    // Looks the tab up by its page, not by a fixed position, so a change in the order of the tabs
    // does not break the check.
    auto visivel = [](TFCadAgente& t) { return t.PageControl1->isTabVisible(t.PageControl1->indexOf(t.tsOcorrencia)); };
    EXPECT_FALSE(visivel(sem));
    // Alterar and Cancelar change the state of the screen and with it which tabs show; the tab
    // without its right must not come back on the way.
    user::click(sem.Alterar);
    user::click(sem.Cancelar);
    EXPECT_FALSE(visivel(sem));
    sem.close();

    // Granted after the first screen is closed; the second one is opened with the right in force.
    direito(QStringLiteral("Ocorrência"));
    auto& tela = abreAgente(QStringLiteral("GRU"));
    ASSERT_TRUE(visivel(tela));
    tela.PageControl1->setCurrentWidget(tela.tsOcorrencia);
    // Takes whatever code comes first in the table, so the test does not depend on particular
    // occurrence codes.
    const QString codigo = linha("select min(codigo) from dbo.codocorrencia");
    user::click(tela.Ocorrencias->Incluir);
    user::click(tela.Ocorrencias->Gravar);
    EXPECT_TRUE(hook.messages().join('|').contains(kObrigatorio)) << "no code chosen: " << msgs();
    hook.clear();
    // The list shows texts, so the code is turned into its text before the search. findText
    // answers -1 when nothing fits, which the next check catches.
    const int item =
        tela.DBLkpOcorrencias->findText(linha("select texto from dbo.codocorrencia where codigo = :c", {codigo}));
    ASSERT_GE(item, 0);
    tela.DBLkpOcorrencias->setCurrentIndex(item);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user. It is
    // sent by hand so the control reacts as it does to a clerk.
    emit tela.DBLkpOcorrencias->activated(item);
    user::click(tela.Ocorrencias->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(linha("select cod_ocorrencia from dbo.agente_ocorrencia where sig_agente = 'GRU'"), codigo);
    EXPECT_EQ(tela.Ocorrencias->Qry->recordCount(), 1);
    // This Excluir asks for confirmation, so the Yes has to be waiting before the click.
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Ocorrencias->Excluir);
    EXPECT_EQ(valor("select count(*) from dbo.agente_ocorrencia where sig_agente = 'GRU'").toInt(), 0);
}

// Responsibles change only while the agent is changed; the database's refusals are shown as
// they come, and every change is in the sigla's history.
TEST_F(AgenteTest, ResponsiblesAndTheirRefusals)
{
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    auto& tela = abreAgente(QStringLiteral("GRU"));
    // Browsing, changing and inserting are all checked in this test: the button is enabled in the
    // second of them and disabled in the other two.
    EXPECT_FALSE(tela.Monitores.adiciona->isEnabled()) << "browsing";
    user::click(tela.Alterar);
    ASSERT_TRUE(tela.Monitores.adiciona->isEnabled());
    tela.Monitores.combo->setCurrentIndex(tela.Monitores.combo->findText(QStringLiteral("OPERADOR")));
    user::click(tela.Monitores.adiciona);
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    // Adds the same user again. The refusal comes from the database and reaches the clerk as a
    // message.
    user::click(tela.Monitores.adiciona);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Usuário OPERADOR já é responsável por este agente.")))
        << msgs();
    EXPECT_EQ(tela.Monitores.lista->recordCount(), 1);
    // One row for two clicks: the refused one adds nothing to the history.
    EXPECT_EQ(tela.QryHistMonitor->recordCount(), 1);
    user::click(tela.Monitores.remove);
    EXPECT_EQ(tela.Monitores.lista->recordCount(), 0);
    // Removing adds a second row beside the one for adding, so the history grows while the list is
    // empty.
    EXPECT_EQ(tela.QryHistMonitor->recordCount(), 2);
    // The screen keeps a separate list for archive responsibles; with nothing in it there is
    // nothing to remove.
    EXPECT_FALSE(tela.Arquivo.remove->isEnabled()) << "no archive responsible listed";

    // The procedure returns its refusal as text in ret_msg instead of raising an error, so the
    // query succeeds and the text is compared.
    const QString recusa = linha("select ret_msg from dbo.stored_iae_agente_usuario_responsavel('I', 'GRU', 'NINGUEM')");
    EXPECT_EQ(recusa, "Usuário NINGUEM não cadastrado.");
    user::click(tela.Cancelar);
    user::click(tela.Incluir);
    EXPECT_FALSE(tela.Monitores.adiciona->isEnabled()) << "inserting";
}

// The city screen's picker: Sair leaves the agent's sigla and name and clears the third
// register; with no agent open all three are cleared.
TEST_F(AgenteTest, PickerLeavesTheSiglaAndName)
{
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    auto& tela = abreAgente(QStringLiteral("GRU"));
    // Filled beforehand, so that the empty value after Sair shows a real clearing.
    RetornoPesquisa3 = QStringLiteral("X");
    user::click(tela.Sair);
    EXPECT_EQ(RetornoPesquisa1, "GRU");
    EXPECT_EQ(RetornoPesquisa2, "AGENTE GRU");
    EXPECT_TRUE(RetornoPesquisa3.isEmpty());

    auto& vazia = abre();
    // Filled for the same reason; the second register still holds AGENTE GRU from the first
    // screen, so both have something to lose.
    RetornoPesquisa1 = QStringLiteral("X");
    user::click(vazia.Sair);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty());
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
}

// A validity starts today; Escape empties the date and Gravar refuses it, as it refuses a
// validity without its centre city; saved, it is listed and chosen, one date per sigla and tax
// id. Its bands are added at once (a weight that is no number adds nothing; the database
// refuses a band that ends below its start), its airport fees while it is changed, under its
// own tax id.
TEST_F(AgenteTest, CommissionValidityWithBandAndAirportFee)
{
    // Has to come before the screen is opened, as the tab is shown according to the rights in
    // force.
    direito(QStringLiteral("Comissão"));
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    auto& tela = abreAgente(QStringLiteral("GRU"));
    ASSERT_TRUE(tela.PageControl1->isTabVisible(tela.PageControl1->indexOf(tela.tsComissao)));
    tela.PageControl1->setCurrentWidget(tela.tsComissao);
    // The tab holds a screen of its own, with its own Incluir, Alterar and Gravar; these are
    // separate from the buttons of the agent around it.
    TComissaoAgente& com = *tela.Comissao;
    user::click(com.Vigencias->Incluir);
    EXPECT_EQ(com.Vigencias->Qry->fieldByName(QStringLiteral("VIGENCIA")).asDateTime().date(), QDate::currentDate());
    EXPECT_FALSE(tela.PageControl1->isTabVisible(tela.PageControl1->indexOf(tela.tsAgente)))
        << "the agent tab hides while a validity is typed";
    auto* data = user::control<QWidget>(&com, QStringLiteral("DbEdt_Vigencia"));
    // Escape empties the date that Incluir had filled with today's. Without it the save would find
    // a date and the first refusal could not be seen.
    user::pressKey(data, Qt::Key_Escape);
    user::click(com.Vigencias->Gravar);
    EXPECT_TRUE(hook.messages().join('|').contains(kObrigatorio)) << msgs();
    hook.clear();
    // With the date back in place, the centre city is the one thing still missing, so the same
    // message now tells about the city.
    user::typeText(data, QStringLiteral("01/02/2026"));
    user::click(com.Vigencias->Gravar);
    EXPECT_TRUE(hook.messages().join('|').contains(kObrigatorio)) << "no centre city: " << msgs();
    hook.clear();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"));
    user::click(&com, QStringLiteral("SB_PesqCidadeCentro"));
    EXPECT_EQ(com.Edt_CidadeCentro->text(), "CAMPINAS");
    user::clearText(user::control<QWidget>(&com, QStringLiteral("DbEdt_COM_ATE_5_KG_CIDADEINF")));
    // The decimal sign is a comma. The value typed as 7,5 must reach the database as 7.50, not as
    // 75 or 7.
    user::typeText(&com, QStringLiteral("DbEdt_COM_ATE_5_KG_CIDADEINF"), QStringLiteral("7,5"));
    user::click(com.Vigencias->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The numeric cast fixes two decimals, so the text compared does not depend on how the column
    // shows its value.
    EXPECT_EQ(linha("select c.cod_cnpj_cpf || '|' || c.com_ate_5_kg_cidadeinf::numeric(10,2) || '|' || d.descricao "
                    "from dbo.agentecom c join dbo.cidade d on d.codigo = c.cod_cidadeinf where c.sig_agente = 'GRU'"),
              kCnpj + "|7.50|CAMPINAS");
    EXPECT_EQ(com.Vigencias->Qry->recordCount(), 1);
    EXPECT_EQ(com.QryHistComissao->recordCount(), 1);
    EXPECT_TRUE(tela.PageControl1->isTabVisible(tela.PageControl1->indexOf(tela.tsAgente)));
    // 2026-02-01 is the date typed above as 01/02/2026, day first. The call goes past the screen
    // with the same sigla and tax id, so the refusal comes from the database.
    EXPECT_THROW(main().queryValue(QStringLiteral(
                     "select retornasig from dbo.stored_iae_agentecom('I', 'GRU', '2026-02-01', :c, "
                     "(select codigo from dbo.cidade where descricao = 'CAMPINAS'), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                     "0, 0, 0, null, null, false, false, false, false, null, null, null, null)"),
                                   {kCnpj}),
                 korv::db::DbError)
        << "one validity per date";

    // Bands, while the validity is only browsed.
    ASSERT_TRUE(com.btnAddFaixa->isEnabled());
    // Clicked with the weights still empty: they are no numbers, so the message comes and the
    // table stays empty.
    user::click(com.btnAddFaixa);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Valor inválido!"))) << msgs();
    EXPECT_EQ(valor("select count(*) from dbo.agentecom_faixas_variaveis").toInt(), 0);
    hook.clear();
    user::typeText(com.Edt_PesoDe, QStringLiteral("0"));
    user::typeText(com.Edt_PesoAte, QStringLiteral("10"));
    user::typeText(com.Edt_ValorComissao, QStringLiteral("3,25"));
    user::click(com.btnAddFaixa);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(com.QryFaixas->recordCount(), 1);
    // Nobody set the block, so this is what a band gets by itself, shown as a word and not as true
    // or false.
    EXPECT_EQ(com.QryFaixas->fieldByName(QStringLiteral("BLOQUEIO")).asString(), "NÃO");
    // The band runs from 20 to 10. It is sent directly to the database, which must refuse it
    // without the help of the screen.
    EXPECT_THROW(main().queryValue(QStringLiteral("select dbo.stored_iae_agentecom_faixas_variaveis('I', 'GRU', "
                                                  "'2026-02-01', null, 20, 10, 1, false, null, null, false, null)")),
                 korv::db::DbError);

    // Airport fees, while the validity is changed.
    EXPECT_FALSE(com.btnAddTaxa->isEnabled()) << "browsing";
    // Bands were added while browsing, but fees need the validity to be in change, as the disabled
    // button above shows.
    user::click(com.Vigencias->Alterar);
    user::typeText(com.Edt_Via, QStringLiteral("GRU"));
    // A word in place of a number: the message must come and no fee may be listed. The field is
    // emptied before the real value is typed.
    user::typeText(com.Edt_ValorTaxa, QStringLiteral("doze"));
    user::click(com.btnAddTaxa);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Valor inválido!"))) << msgs();
    hook.clear();
    com.Edt_ValorTaxa->clear();
    user::typeText(com.Edt_ValorTaxa, QStringLiteral("12,50"));
    user::click(com.btnAddTaxa);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(com.QryTaxas->recordCount(), 1) << "the new fee is listed under its validity";
    // Read before the validity's own Gravar: the fee is already in the table, with the agent's tax
    // id and the comma of 12,50 read as a decimal sign.
    EXPECT_EQ(linha("select cod_cnpj_cpf || '|' || vl_taxaextra::numeric(10,2) from dbo.agente_taxaextra_aeroporto"),
              kCnpj + "|12.50");
    user::click(com.Vigencias->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The same change is checked twice, in the list the screen shows and in the log table behind
    // it.
    EXPECT_EQ(com.QryHistTaxa->recordCount(), 1);
    EXPECT_EQ(valor("select count(*) from dbo.agente_taxaextra_aeroporto_log where sig_agente = 'GRU'").toInt(), 1);
}

// Without "Comissão" the tab never shows; with it, it hides while the agent is typed. Another
// tax id's validities are browsed through the pop-up, and a new validity then still goes under
// the agent's own tax id.
TEST_F(AgenteTest, CommissionTabRightAndOtherTaxIdsValidities)
{
    // Two agents share GRU. Only the second has a commission validity, dated 2020, so the number
    // of rows listed tells whose validities are on screen.
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    semeia(QStringLiteral("GRU"), kOutroCnpj, QStringLiteral("AGENTE ANTIGO"));
    adminExecute(QStringLiteral("insert into dbo.agentecom (sig_agente, cod_cnpj_cpf, vigencia, cod_cidadeinf) "
                                "select 'GRU', :c, '2020-01-01', codigo from dbo.cidade where descricao = 'CAMPINAS'"),
                 {kOutroCnpj});
    {
        auto& sem = abreAgente(QStringLiteral("GRU"));
        auto visivel = [&sem] { return sem.PageControl1->isTabVisible(sem.PageControl1->indexOf(sem.tsComissao)); };
        EXPECT_FALSE(visivel());
        // As with the occurrence tab, going through Alterar and Cancelar must not bring back a tab
        // the user has no right to.
        user::click(sem.Alterar);
        user::click(sem.Cancelar);
        EXPECT_FALSE(visivel());
        sem.close();
    }
    direito(QStringLiteral("Comissão"));
    auto& tela = abre();
    // The agent of the current tax id, found by the lookup's tax-id filter, has no validity yet.
    hook.answerDialog(QStringLiteral("TFPesqSimplesAgente"), [](QWidget& dialogo) {
        // Casting to a reference throws if another dialog opens under this name, so a wrong window
        // cannot pass unnoticed.
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        // The sigla would find both agents, so the tax id is used to pick the one without
        // validities.
        user::typeText(pesquisa.Edt(3), kCnpj, false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela.Pesquisar);
    // Confirms the right one of the two was loaded; the counts below would mean nothing with the
    // other.
    ASSERT_EQ(tela.Qry->fieldByName(QStringLiteral("CGC")).asString(), kCnpj) << msgs();
    auto visivel = [&tela] { return tela.PageControl1->isTabVisible(tela.PageControl1->indexOf(tela.tsComissao)); };
    EXPECT_TRUE(visivel());
    user::click(tela.Alterar);
    // The right is there, so the tab is hidden by the state of the agent record, and Cancelar ends
    // that state.
    EXPECT_FALSE(visivel()) << "hidden while the agent is typed";
    user::click(tela.Cancelar);
    TComissaoAgente& com = *tela.Comissao;
    EXPECT_EQ(com.Vigencias->Qry->recordCount(), 0);
    // The pop-up asks for the tax id in an input box. The answer writes the other one into it and
    // returns Accepted, as pressing OK would.
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
        static_cast<QInputDialog&>(caixa).setTextValue(kOutroCnpj);
        return int(QDialog::Accepted);
    });
    // Called directly, where a clerk would use the pop-up menu. It changes which validities are
    // listed and leaves the agent on screen as it is.
    com.OutrasVigencias();
    EXPECT_EQ(com.Vigencias->Qry->recordCount(), 1);
    // Started while the other tax id's validity is on view. No date is typed, because Incluir
    // already fills in today's.
    user::click(com.Vigencias->Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"));
    user::click(&com, QStringLiteral("SB_PesqCidadeCentro"));
    user::click(com.Vigencias->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The new validity must be counted under the agent's own tax id, although the list was showing
    // the other one when it was begun.
    EXPECT_EQ(valor("select count(*) from dbo.agentecom where sig_agente = 'GRU' and cod_cnpj_cpf = :c", {kCnpj}).toInt(),
              1);
}

// One exception screen per agent screen, keyed again to the agent at each visit of the tab.
// An exception is saved with its typed row; Alterar without choosing a row adds one, choosing a
// row changes it (its changed fields in the row's log); rows list newest date first.
TEST_F(AgenteTest, ExceptionWithDatedRows)
{
    // Both agents have the same tax id, so the sigla is what tells them apart when the exception
    // screen is keyed.
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    semeia(QStringLiteral("CNF"), kCnpj, QStringLiteral("AGENTE CNF"));
    auto& tela = abreAgente(QStringLiteral("CNF"));
    tela.PageControl1->setCurrentWidget(tela.tsExcecao);
    ASSERT_NE(tela.Excecao, nullptr);
    // Kept to compare later: choosing another agent must reuse this screen and not build a second
    // one.
    TFCadAgenteComExcecaoVigencia* primeira = tela.Excecao;
    EXPECT_EQ(primeira->Edt_Sigla->text(), "CNF");
    tela.PageControl1->setCurrentWidget(tela.tsAgente);
    // A new search on the same agent screen changes the agent while the exception tab is out of
    // sight, so the next visit has to bring the new sigla and name.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("GRU"));
    user::click(tela.Pesquisar);
    tela.PageControl1->setCurrentWidget(tela.tsExcecao);
    EXPECT_EQ(tela.Excecao, primeira) << "the same screen, re-keyed";
    // Also catches an old instance left behind under the tab, which the comparison of pointers
    // alone would miss.
    EXPECT_EQ(tela.tsExcecao->findChildren<TFCadAgenteComExcecaoVigencia*>().size(), 1);
    auto& exc = *tela.Excecao;
    EXPECT_EQ(exc.Edt_Sigla->text(), "GRU");
    EXPECT_EQ(exc.Edt_Nome->text(), "AGENTE GRU");

    user::click(exc.Incluir);
    EXPECT_EQ(exc.Edt_Sigla->text(), "GRU") << "the agent's edits survive Incluir";
    EXPECT_EQ(exc.cbbTpOperacao->currentText(), "Todos Clientes");
    user::typeText(&exc, QStringLiteral("DbEdt_Descricao"), QStringLiteral("contrato especial"));
    // Typed as digits without separators; it is stored as the first of February 2024.
    user::typeText(exc.Edt_DtVigencia, QStringLiteral("01022024"));
    user::typeText(exc.Edt_PesoInicial, QStringLiteral("0"));
    user::typeText(exc.Edt_PesoFinal, QStringLiteral("50"));
    user::typeText(exc.Edt_VlComissao, QStringLiteral("4,5"));
    user::click(exc.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(linha("select e.ds_excecao || '|' || e.cod_cnpj_cpf || '|' || e.usuario_inclusao || '|' || "
                    "v.tp_operacao || '|' || v.vl_fixo || '|' || v.peso_final::int || '|' || v.km_inicial || '-' || "
                    "v.km_final from dbo.agentecom_excecao e join dbo.agentecom_excecao_vigencia v using (id_excecao) "
                    "where e.sig_agente = 'GRU'"),
              "CONTRATO ESPECIAL|" + kCnpj + "|OPERADOR|T|S|50|100-999999");

    // Alterar and Gravar with a date typed and no row chosen: a new row.
    user::click(exc.Alterar);
    EXPECT_EQ(exc.ModoLinha, "I");
    // An earlier date than that of the first row but saved after it, so sorting by date and
    // sorting by entry give different results.
    user::typeText(exc.Edt_DtVigencia, QStringLiteral("15012024"));
    user::click(exc.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(exc.QryVigencias->recordCount(), 2);
    exc.QryVigencias->first();
    // The February row comes first though it was entered first, which shows the list goes by date,
    // newest on top.
    EXPECT_EQ(exc.QryVigencias->fieldByName(QStringLiteral("DT_VIGENCIA_TEXTO")).asString(), "01/02/2024");

    // Choosing the February row after Alterar changes it.
    user::click(exc.Alterar);
    // Row 1 is picked before row 0, so that picking row 0 is a real change of row whichever one
    // was current.
    user::pickGridRow(exc.DBGridVigencias, 1);
    user::pickGridRow(exc.DBGridVigencias, 0);
    EXPECT_EQ(exc.ModoLinha, "A");
    // Compared as a number, because the field may show the weight with decimals.
    EXPECT_EQ(exc.Edt_PesoFinal->text().toDouble(), 50);
    exc.Edt_PesoFinal->clear();
    user::typeText(exc.Edt_PesoFinal, QStringLiteral("80"));
    user::click(exc.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // Still two rows: the chosen one was changed and none was added.
    EXPECT_EQ(valor("select count(*) from dbo.agentecom_excecao_vigencia v join dbo.agentecom_excecao e "
                    "using (id_excecao) where e.sig_agente = 'GRU'")
                  .toInt(),
              2);
    // The log names just the weight, going from 50 to 80. The other fields of the row were saved
    // with their old values and are not listed.
    EXPECT_EQ(linha("select a.campos_alterados || '|' || v.usuario_alteracao from dbo.agentecom_excecao_vigencia_alteracoes a "
                    "join dbo.agentecom_excecao_vigencia v on v.id = a.id_vigencia where v.dt_vigencia = '2024-02-01'"),
              "peso_final: 50.0000 -> 80.0000|OPERADOR");

    // Found again by its search, which lists only the agent's exceptions.
    const QString id = exc.Qry->fieldByName(QStringLiteral("ID_EXCECAO")).asString();
    user::click(exc.Incluir);
    user::click(exc.Cancelar);
    // Searches without a filter and confirms. As this agent has a single exception, the one found
    // must be the one saved above.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(exc.Pesquisar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(exc.Qry->fieldByName(QStringLiteral("ID_EXCECAO")).asString(), id);
    EXPECT_EQ(exc.QryVigencias->recordCount(), 2);
}

// Unchecking "Emergência" puts the km rule back to 100 to 999999 at 0; a weight that is no
// number saves neither the row nor the exception; a row the database refuses takes the
// exception's save back with it.
TEST_F(AgenteTest, ExceptionRowEmergencyRuleAndSavesNothingOnABadRow)
{
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    auto& tela = abreAgente(QStringLiteral("GRU"));
    tela.PageControl1->setCurrentWidget(tela.tsExcecao);
    ASSERT_NE(tela.Excecao, nullptr);
    auto& exc = *tela.Excecao;
    user::click(exc.Incluir);
    user::click(exc.ck_Emergencia);
    ASSERT_TRUE(exc.GB_Emergencia->isEnabled());
    // Breaks the range on purpose, so that unchecking the box has something to put back.
    exc.Edt_KmInicial->setText(QStringLiteral("5"));
    user::click(exc.ck_PagarHot);
    user::click(exc.ck_Emergencia);
    // The three fields are joined so one comparison shows them together: the 5 typed above is 100
    // again, and the price per kilometre is 0.
    EXPECT_EQ(exc.Edt_KmInicial->text() + "|" + exc.Edt_KmFinal->text() + "|" + exc.Edt_VlKm->text(), "100|999999|0");
    EXPECT_FALSE(exc.ck_PagarHot->isChecked());
    EXPECT_FALSE(exc.GB_Emergencia->isEnabled());

    struct Caso {
        const char* pesoInicial;
        const char* pesoFinal;
        const char* mensagem;
    };
    // The two cases fail at different points. dez is no number and stops before the row is sent;
    // 30 to 20 are good numbers, so it is the database that refuses the row, after the exception's
    // own save has begun.
    const Caso casos[] = {{"dez", "20", "'dez' não é um valor válido para Peso Inicial."},
                          {"30", "20", "O peso inicial deve ser menor ou igual ao peso final."}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.pesoInicial);
        hook.clear();
        user::typeText(&exc, QStringLiteral("DbEdt_Descricao"), QStringLiteral("x"));
        exc.Edt_DtVigencia->clear();
        user::typeText(exc.Edt_DtVigencia, QStringLiteral("01022024"));
        exc.Edt_PesoInicial->setText(QString::fromLatin1(caso.pesoInicial));
        exc.Edt_PesoFinal->setText(QString::fromLatin1(caso.pesoFinal));
        user::click(exc.Gravar);
        EXPECT_TRUE(hook.messages().join('|').contains(QString::fromUtf8(caso.mensagem))) << msgs();
        // No exception may remain, even in the second case: the exception and its row are saved
        // together or not at all.
        EXPECT_EQ(valor("select count(*) from dbo.agentecom_excecao where sig_agente = 'GRU'").toInt(), 0);
        // A refusal may leave the record open or closed. Incluir is pressed just when it is
        // closed, so the next case has a record to type into.
        if (!EmEdicao(*exc.Qry))
            user::click(exc.Incluir);
    }
}

// The documents of an exception: a file of several megabytes comes back whole, each opening
// under a name of its own in the user's folder, never executable; a stored name with folders
// opens as its bare name there; Alterar changes the type only; Excluir asks nothing.
TEST_F(AgenteTest, ExceptionDocumentsStoredWholeAndOpenedHarmless)
{
    // A folder of the test's own, removed together with its files when the object goes out of
    // scope.
    QTemporaryDir pasta;
    // Points the program's folder at the temporary one, before anything is opened, so the copies
    // do not land in the real user's folder.
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    auto& tela = abreAgente(QStringLiteral("GRU"));
    tela.PageControl1->setCurrentWidget(tela.tsExcecao);
    auto& exc = *tela.Excecao;
    user::click(exc.Incluir);
    user::typeText(&exc, QStringLiteral("DbEdt_Descricao"), QStringLiteral("acordo assinado"));
    // The exception is saved first, since its documents hang on its identity; the documents button
    // is enabled after that.
    user::click(exc.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_TRUE(exc.btnArquivos->isEnabled());
    user::click(exc.btnArquivos);
    TFCadAgenteComExcecaoVigenciaArquivos* aberta = nullptr;
    // The button returns nothing, so the documents window is found among the visible top-level
    // ones and then added to the list for TearDown to close.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* achada = qobject_cast<TFCadAgenteComExcecaoVigenciaArquivos*>(janela); achada && achada->isVisible())
            aberta = achada;
    ASSERT_NE(aberta, nullptr);
    abertas << aberta;
    auto& docs = *aberta;
    EXPECT_EQ(docs.windowTitle(), "Arquivos de Exceção de Comissão de Agentes");
    EXPECT_EQ(docs.LblAgente->text(), "GRU");

    // 3 * 1024 * 1024 is 3145728 bytes, large enough to show a document cut short on its way in or
    // out.
    QByteArray bytes(3 * 1024 * 1024, '\0');
    // The values repeat every 251 bytes, which fits no power-of-two block, so a lost or swapped
    // block would show. Bytes 0 and 251 are zero, so treating the content as text that ends at a
    // zero would show as well.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    const QString anexo = pasta.filePath(QStringLiteral("acordo.pdf"));
    {
        // The inner block closes the file, which writes out all its bytes before the screen reads
        // it.
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    user::click(docs.Incluir);
    // Answers the file dialog that the next click opens, so it must be queued first.
    hook.answerNextFileName(anexo);
    user::click(docs.SB_Arquivo);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqDiversosColeta"), QStringLiteral("DANFE"));
    user::click(docs.SB_TipoDoc);
    user::click(docs.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(docs.GrdArquivos->dataset()->recordCount(), 1);
    // The name is stored without its folder, and octet_length gives the size in bytes, to be
    // compared with the size of the original.
    EXPECT_EQ(linha("select ole_filename || '|' || octet_length(ole_doc) || '|' || ds_user "
                    "from korvelta_check_list.agentecom_excecao_arquivos"),
              QStringLiteral("acordo.pdf|%1|OPERADOR").arg(bytes.size()));

    // Set up before the first opening, so no viewer starts on the machine running the tests.
    AberturaDesktop desktop;
    const QString primeiro = docs.AbreArquivo();
    const QString segundo = docs.AbreArquivo();
    // The desktop must be given the same two paths that AbreArquivo returned, in the same order.
    EXPECT_EQ(desktop.abertos, QStringList({primeiro, segundo}));
    EXPECT_NE(primeiro, segundo) << "a second opening writes over nothing";
    QFile copia(primeiro);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    // Compares the entire content, so a changed byte is caught as well as a missing one.
    EXPECT_EQ(copia.readAll(), bytes);
    EXPECT_TRUE(primeiro.startsWith(pasta.path()));

    // A name typed with folders by another program opens as its bare name, not executable.
    adminExecute(QStringLiteral("update korvelta_check_list.agentecom_excecao_arquivos set ole_filename = '../a.sh', "
                                "ole_doc = convert_to('echo perigo', 'UTF8')"));
    // The row was changed behind the screen's back, so the list is loaded again before the
    // document is opened.
    docs.CarregaExcecao(exc.Qry->fieldByName(QStringLiteral("ID_EXCECAO")).asInteger(), QStringLiteral("GRU"), {});
    const QString script = docs.AbreArquivo();
    // The expected path is a.sh directly inside the exceptions folder: the leading ../ is dropped
    // and the name is otherwise kept.
    EXPECT_EQ(script, QDir(CaminhoPastaSistema(QStringLiteral("ArquivosExcecaoAgente"))).filePath(QStringLiteral("a.sh")));
    EXPECT_FALSE(QFileInfo(script).isExecutable());

    // Alterar changes the type only; Excluir removes at once.
    user::click(docs.Alterar);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqDiversosColeta"), QStringLiteral("CERT"));
    user::click(docs.SB_TipoDoc);
    user::click(docs.Gravar);
    // The stored name and content are still those put in by hand, and the type alone is now CERT.
    // The stored name keeps its ../ because the folder part is dropped on opening, not in the
    // table.
    EXPECT_EQ(linha("select a.ole_filename || '|' || convert_from(a.ole_doc, 'UTF8') || '|' || d.sigla_docto "
                    "from korvelta_check_list.agentecom_excecao_arquivos a join dbo.docto_diversos d on d.id_docto = a.id_tp_doc"),
              "../a.sh|echo perigo|CERT");
    user::click(docs.Excluir);
    EXPECT_EQ(valor("select count(*) from korvelta_check_list.agentecom_excecao_arquivos").toInt(), 0);
    EXPECT_EQ(hook.pendingAnswers(), 0) << "no question before removing";
}

// The city screen picks its covering agent with the agent screen: found by its lookup and left
// with Sair, the agent's sigla goes into the city; left without an agent, the city's is cleared.
TEST_F(AgenteTest, CityScreenPicksItsAgentWithTheAgentScreen)
{
    // This test opens the city screen as well, so the geography forms and the rights of that
    // screen are needed besides those from SetUp.
    RegistraFormsGeografia();
    todosDireitosNivel3("Tabela", "Cidade");
    semeia(QStringLiteral("GRU"), kCnpj, QStringLiteral("AGENTE GRU"));
    auto* cidade = qobject_cast<TFCadCidade*>(AbreFormularioPorNome(QStringLiteral("TFCadCidade"), false));
    ASSERT_NE(cidade, nullptr);
    abertas << cidade;
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("GUARULHOS"));
    user::click(cidade->Pesquisar);
    user::click(cidade->Alterar);
    // Queues the answer for the agent screen opened from the city. comAgente is copied into the
    // inner function, because that one runs later, when the city's button is clicked.
    auto escolheAgente = [this](bool comAgente) {
        hook.answerDialog(QStringLiteral("TFCadAgente"), [this, comAgente](QWidget& janela) {
            auto& agentes = dynamic_cast<TFCadAgente&>(janela);
            if (comAgente) {
                // Queued from inside the answer: the lookup belongs to the agent screen and opens
                // while that one is still in use.
                korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("GRU"));
                user::click(agentes.Pesquisar);
            }
            // Sair is what leaves the sigla and name in the return registers, so it is pressed in
            // both cases, with an agent loaded or not.
            user::click(agentes.Sair);
            return comAgente ? 1 : 0;
        });
    };
    escolheAgente(true);
    user::click(user::control<QAbstractButton>(cidade, QStringLiteral("SB_Cad_SIG_AGENTE")));
    // Checked in the record before Gravar: the pick alone puts the sigla into the city being
    // changed.
    EXPECT_EQ(cidade->Qry->fieldByName(QStringLiteral("SIG_AGENTE")).asString(), "GRU");
    user::click(cidade->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(linha("select sig_agente from dbo.cidade where descricao = 'GUARULHOS'"), "GRU");

    user::click(cidade->Alterar);
    // Leaves the agent screen without loading anyone, so the registers come back empty and the
    // city must lose the agent it had.
    escolheAgente(false);
    user::click(user::control<QAbstractButton>(cidade, QStringLiteral("SB_Cad_SIG_AGENTE")));
    EXPECT_TRUE(cidade->Qry->fieldByName(QStringLiteral("SIG_AGENTE")).isNull());
    // Drops the clearing just checked, so the city is not left in edition when TearDown closes the
    // screen.
    user::click(cidade->Cancelar);
}

}  // namespace

#include "AgenteTest.moc"
