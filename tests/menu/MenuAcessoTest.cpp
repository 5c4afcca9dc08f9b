// The main form as the operator meets it: the menu enabled by the rights rows of each level, the
// record of each use, the change of operator, the start messages and the EDI import context.
#include <gtest/gtest.h>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScrollArea>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "app/UAcessoMenu.h"
#include "app/UMenuItens.h"
#include "app/UMenuOperacional.h"
#include "app/USenha.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/StartMessage.h"
#include "platform/ui/UserActions.h"
#include "tests/frame/FrameDatabase.h"

namespace {

using korv::ui::ScopedDialogHook;

// A screen of a later layer, standing in for the real one.
class TelaDeTeste : public QDialog {
public:
    // The class has no Q_OBJECT, so its class name would read as QDialog; the object name is what
    // the hook answers by and what the tests compare.
    TelaDeTeste() { setObjectName(QStringLiteral("TelaDeTeste")); }
};

class MenuTest : public frametest::FrameDatabaseTest {
protected:
    // Runs once for all the tests of the class and hides the base function of the same name, which
    // therefore has to be called by hand. The rows written here are shared by the tests, so a test
    // that changes them must put them back.
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        // SEMDIREITO gets no rights row, RESTRITO a mix of "S" and "N" at levels 2 to 4, and
        // CLIENTE a level-2 "N" together with a row in cliente_usuario_acesso. The spellings
        // 'faturamento', 'AJUDA' and 'agente' differ from the captions in letter case on purpose,
        // since the match must not depend on it.
        runScript(
            "insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) values "
            "(1, 'SEMDIREITO', 2, 'OP'), (1, 'RESTRITO', 2, 'OP'), (1, 'CLIENTE', 3, 'FA');"
            "select dbo.stored_iae_senha(1, 'RESTRITO', 'certa');"
            "insert into dbo.acessonivel1menu values (1, 'RESTRITO', 'OPERACIONAL', 'S'), "
            "(1, 'CLIENTE', 'OPERACIONAL', 'S');"
            "insert into dbo.acessonivel2menu values (1, 'RESTRITO', 'OPERACIONAL', 'faturamento', 'N'), "
            "(1, 'RESTRITO', 'OPERACIONAL', 'AJUDA', 'N'), (1, 'RESTRITO', 'OPERACIONAL', 'Cadastro', 'S'), "
            "(1, 'RESTRITO', 'OPERACIONAL', 'EDI', 'S'), (1, 'CLIENTE', 'OPERACIONAL', 'Faturamento', 'N');"
            "insert into dbo.acessonivel3menu values (1, 'RESTRITO', 'OPERACIONAL', 'Cadastro', 'agente', "
            "'S'), "
            "(1, 'RESTRITO', 'OPERACIONAL', 'Cadastro', 'Banco', 'N'), "
            "(1, 'RESTRITO', 'OPERACIONAL', 'Cadastro', 'Grupos', 'S'), "
            "(1, 'RESTRITO', 'OPERACIONAL', 'EDI', 'Importação', 'S');"
            "insert into dbo.acessonivel4menu values "
            "(1, 'RESTRITO', 'OPERACIONAL', 'Cadastro', 'Grupos', 'Grupo de Empresa', 'S'), "
            "(1, 'RESTRITO', 'OPERACIONAL', 'Cadastro', 'Grupos', 'Grupo de Cliente', 'N');"
            "insert into dbo.cliente_usuario_acesso (usuario, cod_cnpj_cpf) values ('CLIENTE', "
            "'01234567000101');");
        // One class stands under three registered names, so whichever of them an item or a start
        // message asks for, the hook sees a "TelaDeTeste".
        korv::ui::FormRegistry::add<TelaDeTeste>(QStringLiteral("TFCadBanco"));
        korv::ui::FormRegistry::add<TelaDeTeste>(QStringLiteral("TFTempGeraFat"));
        korv::ui::FormRegistry::add<TelaDeTeste>(QStringLiteral("TfrmGeraFatScopus"));
    }
    // The folder variable is set before the form is created, so that the form finds the temporary
    // folder from its constructor on.
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        qputenv("KORVELTA_PASTA_SISTEMA", folder.path().toUtf8());
        menu = std::make_unique<TFMenuOperacional>();
        // The login is replaced by a counter that answers false, as a login that was abandoned. A
        // test can then tell that the login was asked for without a window to answer; tests of the
        // real login put TFSenha::Executa back.
        menu->executaLogin = [this](TFMenuOperacional*) {
            ++logins;
            return false;
        };
    }
    // The form goes first, while the session and the database it works with are still there. The
    // session lives in globals that outlast the fixture, so it is cleared for the next test;
    // UsuarioAutenticado is reset as well because a change of operator leaves it true.
    void TearDown() override
    {
        menu.reset();
        LimpaSessao();
        UsuarioAutenticado = false;
        FrameDatabaseTest::TearDown();
    }
    // The session of a user as the login leaves it, and the rights applied.
    void entra(const QString& usuario)
    {
        // No password is checked here; the group is always 1. Locking comes before applying
        // because an item without a row keeps the state it had: without it, a second call on the
        // same form would leave the previous user's items enabled.
        GrupoEmpresaLogado = 1;
        UsuarioLogado = UsuarioLogadoCurto = usuario;
        menu->BloqueiaMenus();
        menu->AplicaAcessoMenus();
    }
    // A name that matches no item throws instead of answering false, since a misspelt name would
    // otherwise pass every check that expects a disabled item.
    bool habilitado(const char* nome)
    {
        QAction* action = menu->ItemDoMenu(QString::fromLatin1(nome));
        if (!action)
            throw std::runtime_error(std::string("no menu item ") + nome);
        return action->isEnabled();
    }
    // Uses are recorded under the caption and not the object name: a click on "Banco1" is counted
    // as 'Banco'. The count covers all users.
    int usos(const QString& caption)
    {
        return main()
            .queryValue("select count(*) from dbo.menuusado where menuusado = :menuusado", {caption})
            .toInt();
    }
    void clica(const char* nome) { menu->ItemDoMenu(QString::fromLatin1(nome))->trigger(); }

    QTemporaryDir folder;
    // Made anew for each test, as gtest builds a fresh fixture object every time; the login count
    // below starts at 0 for the same reason.
    std::unique_ptr<TFMenuOperacional> menu;
    ScopedDialogHook hook;
    int logins = 0;
};

// One line of a rights table: the object name of an item, not its caption, and the state it must
// have.
struct Esperado {
    const char* item;
    bool habilitado;
};

TEST_F(MenuTest, TheMenuIsBuiltLockedOnlyWhenFirstNeeded)
{
    // The login window is awaited without the menu's entries.
    EXPECT_TRUE(menu->menuBar()->actions().isEmpty());
    EXPECT_EQ(menu->Atualizao1, nullptr);
    // Asking for an item is enough to build the menu; nothing before this line called MontaMenu.
    // The explicit call further down must then find it built and add nothing.
    QAction* banco = menu->ItemDoMenu(QStringLiteral("Banco1"));
    ASSERT_NE(banco, nullptr);
    EXPECT_FALSE(banco->isEnabled()) << "built locked";
    EXPECT_NE(menu->Atualizao1, nullptr);
    menu->MontaMenu();
    menu->show();
    // The search goes through the whole tree under the menu bar, so a second build would give 2
    // items of this name.
    EXPECT_EQ(menu->menuBar()->findChildren<QAction*>(QStringLiteral("Banco1")).size(), 1) << "built once";
    menu->hide();
}

TEST_F(MenuTest, RightsEnableTheMenuLevelByLevel)
{
    // Each failure names the user and the item, and the loop goes on after it, so one run shows
    // every wrong line of the table.
    auto confere = [this](const char* usuario, std::initializer_list<Esperado> esperados) {
        for (const Esperado& e : esperados)
            EXPECT_EQ(habilitado(e.item), e.habilitado) << usuario << ": " << e.item;
    };

    // Without any row: every top menu on, everything below off.
    entra("SEMDIREITO");
    confere("SEMDIREITO", {{"Tabela1", true},
                           {"Faturamento1", true},
                           {"Ajuda1", true},
                           {"Separador1", true},
                           {"Estado1", false},
                           {"Agente1", false},
                           {"Grupos1", false},
                           {"GrupoDeEmpresa1", false},
                           {"Atualizao1", false}});

    // Levels 2 and 3 are on unless a row says "N" (letter case and the "&" of "&Ajuda" do not
    // count); level 4 only where a row says "S"; an item without a row keeps the locked state.
    entra("RESTRITO");
    // Traced through the rows: Agente1 is on by 'agente' "S", Banco1 off by its "N", and Clientes1
    // off because it has no row. Under Grupos, GrupoDeEmpresa1 is on by "S", GrupoDeCliente1 off
    // by "N" and GrupoDeEmpresaCliente1 off for want of a row.
    confere("RESTRITO", {{"Faturamento1", false},
                         {"LancamentoFatura1", false},
                         {"Ajuda1", false},
                         {"Tabela1", true},
                         {"Estado1", false},
                         {"Cadastro1", true},
                         {"Agente1", true},
                         {"Banco1", false},
                         {"Clientes1", false},
                         {"Grupos1", true},
                         {"GrupoDeEmpresa1", true},
                         {"GrupoDeCliente1", false},
                         {"GrupoDeEmpresaCliente1", false},
                         {"EDI1", true},
                         {"Importacao2", true},
                         {"Faturamento2", false}});

    // A user who follows clients' invoices gets their items even against a level-2 "N".
    entra("CLIENTE");
    // The row in cliente_usuario_acesso outweighs the "N" on 'Faturamento' for the top menu and
    // for the invoice items, but it does not open the whole menu: LancamentoNF1 stays off.
    confere("CLIENTE", {{"Faturamento1", true},
                        {"LancamentoFatura1", true},
                        {"LancamentoNF1", false},
                        {"CRB1", true},
                        {"MovimentoAReceber1", true}});
}

TEST_F(MenuTest, TheSeededAdministratorHasEveryItemAndEveryCaptionIsARegisteredEntry)
{
    entra("ADMIN");
    // Wrong items are gathered in two lists and checked after the loop, so that a failure names
    // all of them at once.
    QStringList desligados;
    QStringList semRegistro;
    for (const ItemMenu& item : ItensMenuPrincipal()) {
        const QStringList caminho = QString::fromUtf8(item.caminho).split(QStringLiteral(" > "));
        // Paths of more than three parts and separators, whose path starts with "|", are left out
        // of the comparison.
        if (caminho.size() > 3 || caminho.front() == QLatin1String("|"))
            continue;
        QAction* action = menu->ItemDoMenu(QString::fromLatin1(item.nome));
        // An item that is hidden may be disabled; only one the operator can see has to be enabled
        // for the administrator.
        if (action->isVisible() && !action->isEnabled())
            desligados << QString::fromUtf8(item.caminho);
        // The captions are turned into keys by ChaveMenu before the comparison, because the
        // registry holds the keys and not the captions as displayed.
        QStringList chaves;
        for (const QString& caption : caminho)
            chaves << ChaveMenu(caption);
        // The first level of the registry is the system, 'OPERACIONAL', which the item's path does
        // not contain; hence the shift by one. A path of two parts is looked up in
        // modulomenunivel3, one of three parts in modulomenunivel4.
        QString sql =
            QStringLiteral(
                "select count(*) from dbo.modulomenunivel%1 where upper(desc_nivel1) = 'OPERACIONAL'")
                .arg(chaves.size() + 1);
        // Both marks in the text take the same number: k = 0 gives "desc_nivel2 = :n2", k = 1
        // gives "desc_nivel3 = :n3". The values below must be listed in this same order.
        for (int k = 0; k < chaves.size(); ++k)
            sql += QStringLiteral(" and desc_nivel%1 = :n%1").arg(k + 2);
        QVariantList valores;
        for (const QString& chave : chaves)
            valores << chave;
        // Exactly one entry is required, so a caption registered twice is reported like one that
        // is missing.
        if (main().queryValue(sql, valores).toInt() != 1)
            semRegistro << chaves.join(QStringLiteral(" > "));
    }
    EXPECT_TRUE(desligados.isEmpty()) << desligados.join(" | ").toStdString();
    EXPECT_TRUE(semRegistro.isEmpty()) << semRegistro.join(" | ").toStdString();
    EXPECT_FALSE(menu->ItemDoMenu(QStringLiteral("ZAZ1"))->isVisible()) << "hidden items stay hidden";
}

TEST_F(MenuTest, EachUseIsRecordedBeforeTheScreenOpens)
{
    entra("ADMIN");
    // The answer has to be in place before the click, because the screen is modal and is answered
    // while the click is still running.
    hook.answerDialog(QStringLiteral("TelaDeTeste"), QDialog::Accepted);
    clica("Banco1");
    EXPECT_EQ(usos("Banco"), 1);
    EXPECT_EQ(main().queryValue("select usuario from dbo.menuusado where menuusado = 'Banco'").toString(),
              "ADMIN");
    ASSERT_EQ(hook.shown().size(), 1u);
    EXPECT_EQ(hook.shown().front().objectName, "TelaDeTeste") << "the registered screen opens modally";

    hook.clear();
    hook.answerDialog(QStringLiteral("TFCadMenu"), 0);
    clica("CadastroMenu1");
    EXPECT_EQ(usos("Cadastro Menu"), 1);
    ASSERT_EQ(hook.shown().size(), 1u);
    EXPECT_EQ(hook.shown().front().className, "TFCadMenu") << "the menu registry screen is in this build";

    hook.clear();
    clica("Estado1");
    EXPECT_EQ(usos("Estado"), 1);
    // The use was recorded although no screen is registered for the item: recording comes first,
    // and the search for the screen after it.
    EXPECT_EQ(hook.messages(), QStringList{"A tela \"Estado\" não está disponível nesta versão."});

    hook.clear();
    clica("Conteudo1");
    clica("GrupoDeEmpresaReceita1");
    clica("ExpedicaoPorClienteENF1");
    EXPECT_EQ(usos("Conteúdo"), 0) << "an item marked so does not record its use";
    EXPECT_EQ(usos("Grupo de Empresa Receita"), 0) << "an item without action does nothing";
    EXPECT_EQ(usos("Expedição por Cliente e NF"), 1);
    // Three items were clicked and one message came, so neither the item without action nor the
    // one that recorded its use said anything.
    EXPECT_EQ(hook.messages(), QStringList{"A tela \"Conteúdo\" não está disponível nesta versão."});

    // An item whose own action this build lacks records its use and says so.
    hook.clear();
    // An empty function stands for an action that was never supplied. The text that follows speaks
    // of the item itself, without "A tela", unlike the one for a screen that is not registered.
    menu->DefineAcao(QStringLiteral("Estatico1"), {});
    clica("Estatico1");
    EXPECT_EQ(usos("Estático"), 1);
    EXPECT_EQ(hook.messages(), QStringList{"Estático não está disponível nesta versão."});

    // Without a logged user (a change of operator abandoned) the item runs the login instead.
    UsuarioLogadoCurto.clear();
    // Only the short user name was emptied and UsuarioLogado still holds ADMIN, so it is the short
    // name that decides whether somebody is logged in.
    clica("ND1");
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(usos("Lançamento ND"), 0);
    EXPECT_FALSE(habilitado("Banco1")) << "the change of operator locked the menu";

    // A failing record stops the action before the screen.
    runScript("alter table dbo.menuusado add constraint sem_uso check (menuusado <> 'Banco') not valid");
    // The constraint is added as "not valid" because a 'Banco' row already exists from the first
    // click: PostgreSQL then skips the old rows but still refuses new ones. The user enters again
    // because the step before locked the menu.
    entra("ADMIN");
    hook.clear();
    EXPECT_THROW(clica("Banco1"), korv::db::DbError);
    EXPECT_TRUE(hook.shown().empty());
    // The constraint has to go, or no later use of 'Banco' could be recorded.
    runScript("alter table dbo.menuusado drop constraint sem_uso");
}

TEST_F(MenuTest, ChangeOfOperatorClearsTheSessionAndLocksTheMenuOnlyOnYes)
{
    entra("ADMIN");
    // entra sets only the user and the group, so the other session values, the panels and the logo
    // are filled by hand; otherwise finding them empty after the change would prove nothing.
    SiglaGrupoEmpresa = QStringLiteral("SAO");
    NomeGrupoEmpresa = QStringLiteral("São Paulo");
    for (int painel : {0, 1, 2})
        menu->setPainel(painel, QStringLiteral("x"));
    menu->ImgLogo->setVisible(true);

    hook.answerMessageContaining(QStringLiteral("trocar de operador"), QMessageBox::No);
    korv::ui::user::click(menu->btnSenha);
    EXPECT_EQ(UsuarioLogadoCurto, "ADMIN");
    EXPECT_TRUE(habilitado("Estado1"));
    // After "No" everything must be as before: the user, the enabled items and the open access,
    // and no login is asked for.
    EXPECT_TRUE(menu->Acesso->Aberto());
    EXPECT_EQ(logins, 0);

    hook.answerMessageContaining(QStringLiteral("trocar de operador"), QMessageBox::Yes);
    korv::ui::user::click(menu->btnSenha);
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(UsuarioLogado.isEmpty());
    EXPECT_TRUE(UsuarioLogadoCurto.isEmpty());
    EXPECT_EQ(GrupoEmpresaLogado, 0);
    EXPECT_TRUE(SiglaGrupoEmpresa.isEmpty());
    EXPECT_TRUE(NomeGrupoEmpresa.isEmpty());
    EXPECT_TRUE(UsuarioAutenticado) << "so that closing the login returns to the main form";
    for (int painel : {0, 1, 2})
        EXPECT_TRUE(menu->painel(painel).isEmpty()) << painel;
    // The main form is not shown in this test, so isVisible would be false in any case;
    // isVisibleTo tells whether the logo itself was hidden.
    EXPECT_FALSE(menu->ImgLogo->isVisibleTo(menu.get()));
    EXPECT_FALSE(menu->Acesso->Aberto());
    EXPECT_FALSE(habilitado("Estado1"));
    // The menu is back in its locked state and not switched off as a whole: top menus stay on, the
    // items below them are off.
    EXPECT_TRUE(habilitado("Tabela1"));
}

TEST_F(MenuTest, ChangeOfOperatorThroughTheLoginPutsTheNextUsersRightsInForce)
{
    // The real login replaces the counter, so the whole path is run: the question, the login form,
    // the password check and the rights of the new user.
    menu->executaLogin = [](TFMenuOperacional* form) { return TFSenha::Executa(form); };
    entra("ADMIN");
    ASSERT_TRUE(habilitado("Faturamento1"));
    hook.answerMessageContaining(QStringLiteral("trocar de operador"), QMessageBox::Yes);
    // The function runs in place of the operator. The cast holds because the answer is tied to the
    // name TFSenha, and the result is read after Ok so that the caller gets what the form decided.
    hook.answerDialog(QStringLiteral("TFSenha"), [](QWidget& widget) {
        auto& login = static_cast<TFSenha&>(widget);
        login.Edt_Grupo->setText(QStringLiteral("1"));
        login.Ed_Usuario->setText(QStringLiteral("RESTRITO"));
        login.Ed_Senha->setText(QStringLiteral("certa"));
        login.Ok();
        return login.result();
    });
    menu->BtnSenhaClick();
    EXPECT_EQ(UsuarioLogadoCurto, "RESTRITO");
    EXPECT_EQ(menu->painel(2), "RESTRITO");
    // ADMIN had this menu enabled a moment ago; the "N" of RESTRITO now holds, so nothing of the
    // former rights is left over.
    EXPECT_FALSE(habilitado("Faturamento1"));
    EXPECT_TRUE(habilitado("Agente1"));
}

TEST_F(MenuTest, PasswordChangeOpensTheChangeFormAndKeepsThePasswordWhenAbandoned)
{
    // The administrator is given a known password, so that the check in the database after the
    // abandoned change has something to compare with.
    defineSenha(1, "ADMIN", "antiga");
    entra("ADMIN");
    const bool estado = habilitado("Estado1");
    hook.answerDialog(QStringLiteral("TFSenha"), [](QWidget& widget) {
        auto& form = static_cast<TFSenha&>(widget);
        // The same form class serves login and password change; the field for the new password is
        // what tells that it was opened for the change.
        EXPECT_TRUE(form.Ed_NovaSenha->isVisibleTo(&form));
        form.BtnSairClick();
        return form.result();
    });
    clica("AlterarSenha1");
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'ADMIN', 'antiga')").toBool());
    EXPECT_EQ(habilitado("Estado1"), estado) << "the menu stays as it was";
    EXPECT_EQ(usos("Alterar Senha"), 0);
    // The password form opens without passing through executaLogin, and so the user stays logged
    // in.
    EXPECT_EQ(logins, 0);
}

TEST_F(MenuTest, StartMessagesOpenTheInvoiceFileGeneratorsAfterTheCurrentHandler)
{
    entra("ADMIN");
    korv::ui::postStartMessage(menu.get(), korv::ui::WM_INICIA_FORM);
    EXPECT_TRUE(hook.shown().empty()) << "posted, not sent";
    // The message is delivered only when the event loop runs, that is, after the handler that
    // posted it has returned.
    korv::ui::user::processEvents();
    ASSERT_EQ(hook.shown().size(), 1u);
    EXPECT_EQ(hook.shown().front().objectName, "TelaDeTeste");

    hook.clear();
    clica("GerarArquivoDeFaturaProceda1");
    // The use is recorded during the click itself, while the screen waits for the posted message.
    EXPECT_EQ(usos("Gerar Arquivo de Fatura - Proceda"), 1);
    EXPECT_TRUE(hook.shown().empty());
    korv::ui::user::processEvents();
    EXPECT_EQ(hook.shown().size(), 1u) << "2026 opens the Proceda generator";
}

TEST_F(MenuTest, EdiContextReadersGiveGrowingPrefixes)
{
    ParametrosEDI p;
    // Every reader gets a filled record to read from, so an empty field in its answer means that
    // the reader stops before it, not that nothing was stored.
    p.numeroND = "0";
    p.segundoNumero = "77";
    p.conteudo = "PECAS";
    p.pagador = "F";
    p.embalagem = "CAIXA";
    p.notasFiscais = QStringList{"123", "456"};
    p.reimportacao = true;
    p.romaneios = QStringList{"R1"};
    p.dhlOtm = true;
    p.grupoRomaneio = "1";
    p.numeroRomaneio = "99";
    p.grupoColeta = "2";
    menu->GuardaParametrosEDI(p);
    // pg_temp is the temporary schema of one database session, so the row can only be seen through
    // the connection that wrote it.
    EXPECT_EQ(main().queryValue("select count(*) from pg_temp.importaedi").toInt(), 1);
    menu->GuardaParametrosEDI(p);  // the session table is made once

    const ParametrosEDI nd = menu->LeParametrosEDIND();
    EXPECT_EQ(nd.segundoNumero, "77");
    EXPECT_TRUE(nd.conteudo.isEmpty());
    EXPECT_EQ(menu->LeParametrosEDIConteudo().conteudo, "PECAS");
    EXPECT_TRUE(menu->LeParametrosEDIConteudo().pagador.isEmpty());
    EXPECT_EQ(menu->LeParametrosEDIPagador().pagador, "F");
    const ParametrosEDI embalagem = menu->LeParametrosEDIEmbalagem();
    EXPECT_EQ(embalagem.notasFiscais, p.notasFiscais);
    EXPECT_TRUE(embalagem.reimportacao);
    // A list that was not read is absent, which differs from a list read as empty; that is why the
    // test asks has_value and not whether it is empty.
    EXPECT_FALSE(embalagem.romaneios.has_value());
    EXPECT_EQ(menu->LeParametrosEDI().grupoColeta, "2");
    EXPECT_TRUE(menu->LeParametrosEDI().dhlOtm);
}

TEST_F(MenuTest, StatusBarShowsTheWorkstationAndAScreenshotAfterLogin)
{
    EXPECT_TRUE(menu->painel(0).startsWith(' '));
    EXPECT_TRUE(menu->painel(0).contains(QStringLiteral("  de ")));
    EXPECT_TRUE(menu->painel(5).startsWith("IP:"));
    EXPECT_EQ(menu->painel(6), QSysInfo::machineHostName().toUpper());
    // Only the date and the space after it are compared, because the clock part changes while the
    // test runs.
    EXPECT_TRUE(menu->painel(3).startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy ")))) << "date and clock";
    EXPECT_EQ(menu->windowTitle(), "KORVELTA Cargas Aéreas - Versão 7.1");

    // The administrator logs in through the login form; the picture of the window is kept in the
    // build tree (menu_principal.png).
    menu->executaLogin = [](TFMenuOperacional* form) { return TFSenha::Executa(form); };
    defineSenha(1, "ADMIN", "admin");
    hook.answerDialog(QStringLiteral("TFSenha"), [](QWidget& widget) {
        auto& login = static_cast<TFSenha&>(widget);
        login.Edt_Grupo->setText(QStringLiteral("1"));
        login.Ed_Usuario->setText(QStringLiteral("ADMIN"));
        login.Ed_Senha->setText(QStringLiteral("admin"));
        login.Ok();
        return login.result();
    });
    // Called directly, the change of operator asks no question and goes straight to the login; the
    // question belongs to the button.
    menu->TrocaOperador();
    EXPECT_EQ(menu->painel(1), "SAO");
    EXPECT_EQ(menu->painel(2), "ADMIN");
    // A widget is visible only when its window is, and this test never shows the form itself, so
    // the login must have brought it up.
    EXPECT_TRUE(menu->ImgLogo->isVisible());
    // The window leaves any maximised state first, so that the fixed size below takes effect for
    // the picture.
    menu->setWindowState(Qt::WindowNoState);
    menu->resize(1366, 768);
    korv::ui::user::processEvents();
    const QPixmap foto = menu->grab();
    EXPECT_FALSE(foto.isNull());
    foto.save(qEnvironmentVariable("KORVELTA_BINARY_DIR") + QStringLiteral("/menu_principal.png"));
    menu->hide();
}

// A screen opens under the main window's menu and tool bar, and one taller than the room left is
// cut to it, so that neither the menu nor the screen's lower part is out of reach.
TEST_F(MenuTest, ScreensOpenBelowTheMenuWithinTheScreen)
{
    menu->setWindowState(Qt::WindowNoState);
    menu->setGeometry(0, 0, 1280, 1000);
    menu->show();
    korv::ui::user::processEvents();
    const int abaixoDoMenu = menu->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    // Unless the central area lies lower than the menu bar, the checks on the position of the
    // screens would mean nothing, so the test stops here.
    ASSERT_GT(abaixoDoMenu, menu->menuBar()->mapToGlobal(QPoint(0, 0)).y());
    // One sized taller than the room, and one whose fields cannot shrink to it (they scroll).
    QWidget alta, rigida;
    alta.resize(900, 3000);
    auto* campos = new QVBoxLayout(&rigida);
    auto* campo = new QWidget(&rigida);
    // The layout passes this minimum on to the window, which therefore cannot be made lower than
    // 3000 plus margins as long as the field sits directly in it.
    campo->setMinimumSize(900, 3000);
    campos->addWidget(campo);
    for (QWidget* tela : {&alta, &rigida}) {
        PosicionaAbaixoDoMenu(tela);
        EXPECT_EQ(tela->y(), abaixoDoMenu);
        // QRect::bottom() is the last row inside the rectangle: for a top of 0 and a height of
        // 1000 it is 999, while y + height of a window that fills it is 1000. Hence the + 1, and
        // the same for right().
        EXPECT_LE(tela->y() + tela->height(), menu->screen()->availableGeometry().bottom() + 1);
        EXPECT_LE(tela->x() + tela->width(), menu->screen()->availableGeometry().right() + 1);
    }
    // The screen that could not shrink had its content put into a scroll area; this is how it
    // meets the limits above without losing fields.
    EXPECT_NE(rigida.findChild<QScrollArea*>(), nullptr);
    menu->hide();
}

}  // namespace
