// The login form driven as a user drives it, the session it leaves on the connection, the
// version check, the error handler and the exit of the main form.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "app/UMenuOperacional.h"
#include "app/USenha.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"

namespace {

using korv::ui::ScopedDialogHook;

// Drives the login form TFSenha and the main form TFMenuOperacional against a test database. Each
// test starts with a new main form and nobody logged in, while the accounts are seeded once per
// suite, so the accounts seeded without a password each serve a single test. tenta() builds the
// login form on first use and keeps it for further attempts, and the hook answers the dialogs and
// collects the messages shown. What a login did is read back from the session globals, from the
// panels of the main form and from the pg_temp tables, which only the login's own connection can
// see.
class LoginTest : public frametest::FrameDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        // OPERADOR, BLOQUEADO, AUTOMATICO and the CALOURO of group 2 get a password here; the
        // other new accounts have none and so meet the first-password path. AUTOMATICO's is stored
        // in capitals because an automatic login turns "certa" into "CERTA". The 'INAT' put before
        // BLOQUEADO's stored value makes even the right password fail.
        runScript(
            "insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor, email, porta_impress) "
            "values "
            "(1, 'OPERADOR', 2, 'OP', 'op@korvelta.local', '/dev/usb/lp1'), (1, 'BLOQUEADO', 2, 'OP', null, "
            "null), "
            "(1, 'NOVATO', 3, 'FA', null, null), (1, 'CALOURO', 3, 'FA', null, null), "
            "(2, 'CALOURO', 3, 'FA', null, null), (1, 'DISPUTADO', 3, 'FA', null, null), (1, 'TROCA', 2, "
            "'OP', null, null), (1, 'AUTOMATICO', 2, 'OP', null, null), (1, 'ESTREANTE', 2, 'OP', null, null);"
            "select dbo.stored_iae_senha(2, 'CALOURO', 'segredo');"
            "select dbo.stored_iae_senha(1, 'OPERADOR', 'certa');"
            "select dbo.stored_iae_senha(1, 'BLOQUEADO', 'certa');"
            "select dbo.stored_iae_senha(1, 'AUTOMATICO', 'CERTA');"
            "update dbo.modulousua set senha = 'INAT' || senha where usuario = 'BLOQUEADO';"
            "insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', 'Cadastro', 'Grupos', "
            "'Grupo de Empresa', 'Excluir', 'N');");
    }
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        qputenv("KORVELTA_PASTA_SISTEMA", folder.path().toUtf8());
        menu = std::make_unique<TFMenuOperacional>();
        // Replaces the program launcher with a recorder, so asking for the updater only adds a
        // path to started. A main form built later inside a test does not have this recorder
        // unless it is set again.
        menu->iniciaPrograma = [this](const QString& program) { started.append(program); };
        UsuarioAutenticado = false;
    }
    void TearDown() override
    {
        // The login form was given a bare pointer to the main form, so it goes first. The session
        // globals outlive both forms and are cleared here, or the next test would begin with this
        // one's user.
        senha.reset();
        menu.reset();
        LimpaSessao();
        UsuarioAutenticado = false;
        FrameDatabaseTest::TearDown();
    }
    // Fills the three fields and presses Enter on the form.
    void tenta(const QString& grupo, const QString& usuario, const QString& password)
    {
        // The form is kept between calls, so a second attempt meets whatever the first one left,
        // such as an open confirmation panel. A test that wants a fresh login resets senha first.
        if (!senha)
            senha = std::make_unique<TFSenha>(menu.get());
        // setText sends no key events, so the key filter does not run and the text keeps its case:
        // "certa" stays "certa" here, while typing it would give "CERTA".
        senha->Edt_Grupo->setText(grupo);
        senha->Ed_Usuario->setText(usuario);
        senha->Ed_Senha->setText(password);
        senha->Ok();
    }

    QTemporaryDir folder;
    std::unique_ptr<TFMenuOperacional> menu;
    // Declared after menu so that it is also destroyed before it, should TearDown not have
    // released it.
    std::unique_ptr<TFSenha> senha;
    QStringList started;
    ScopedDialogHook hook;
};

TEST_F(LoginTest, FirstPasswordThroughTheRealFormLeavesTheSessionOnTheConnection)
{
    // Without a stored password ADMIN takes the first-password path, where the form asks for the
    // password twice.
    runScript("update dbo.modulousua set senha = null where usuario = 'ADMIN'");
    // The handler plays the user while Executa has the form open, and the result it returns
    // decides what Executa reports.
    hook.answerDialog("TFSenha", [](QWidget& widget) {
        auto& form = static_cast<TFSenha&>(widget);
        form.show();
        // Focus moves only within an active window, and the typing below sets the focus field by
        // field.
        form.activateWindow();
        auto type = [&](QLineEdit* edit, const QString& text) {
            edit->setFocus();
            QTest::keyClicks(edit, text);
        };
        // Real key events, so the filters of the fields apply: "1x" leaves 1, "admin" becomes
        // "ADMIN" and "nova#123" becomes "NOVA123".
        type(form.Edt_Grupo, "1x");
        type(form.Ed_Usuario, "admin");
        type(form.Ed_Senha, "nova#123");
        // The first Enter only opens the confirmation panel and locks the user field; the Enter on
        // the confirmation completes the login.
        QTest::keyClick(form.Ed_Senha, Qt::Key_Return);
        EXPECT_TRUE(form.P_Confirma->isVisible()) << "an empty password asks for a new one";
        EXPECT_FALSE(form.Ed_Usuario->isEnabled());
        type(form.Ed_Confirma, "nova#123");
        QTest::keyClick(form.Ed_Confirma, Qt::Key_Return);
        return form.result();
    });
    ASSERT_TRUE(TFSenha::Executa(menu.get()));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(" | ").toStdString();

    EXPECT_EQ(UsuarioLogadoCurto, "ADMIN") << "typed letters reach the field in capitals";
    EXPECT_EQ(GrupoEmpresaLogado, 1) << "the group field takes digits only";
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'ADMIN', 'NOVA123')").toBool())
        << "the key filter drops '#' and upper-cases";
    EXPECT_FALSE(CredencialWeb.isEmpty()) << "the login trades the password for a web credential";
    EXPECT_EQ(NomeGrupoEmpresa, "São Paulo");
    EXPECT_EQ(SiglaGrupoEmpresa, "SAO");
    EXPECT_EQ(EstadoGrupoEmpresa, "SP");
    EXPECT_EQ(DepartamentoUsuario, "INFORMÁTICA");
    EXPECT_EQ(UrlBaseWeb, "http://localhost:8080/");
    EXPECT_EQ(PortaImpressao, "/dev/lp0") << "a first-password login does not read the user's port";
    EXPECT_EQ(ExibeValores, "S");
    EXPECT_EQ(menu->painel(1), "SAO");
    // The panel shows the process id of the database session, which ties the main form to the very
    // connection the login prepared.
    EXPECT_EQ(menu->painel(7), QString::number(main().backendPid()));
    EXPECT_TRUE(menu->Atualizao1->isEnabled());

    // Temporary tables belong to one database session, so this row is found only if the login ran
    // on the connection that main() returns.
    EXPECT_EQ(main().queryValue("select nome || '/' || cod_grupoempresa from pg_temp.usuario").toString(),
              "ADMIN/1");
    // The session holds a copy of the user's button rights. Its size is compared with the source
    // rows of the same group and user, so the test does not depend on how many rights ADMIN has.
    EXPECT_EQ(
        main().queryValue("select count(*) from pg_temp.acessonivel4btn where usuario = 'ADMIN'").toInt(),
        main()
            .queryValue(
                "select count(*) from dbo.acessonivel4btn where cod_grupoempresa = 1 and usuario = 'ADMIN'")
            .toInt());
    EXPECT_EQ(main().queryValue("select count(*) from pg_temp.auxversaosistema").toInt(), 1);
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'ADMIN', 'NOVA123')").toBool());
    EXPECT_FALSE(adminValue("select senha = 'NOVA123' from dbo.modulousua where usuario = 'ADMIN'").toBool())
        << "the stored value is a hash, not the password";
}

// At the program's start the login window shows before the main form exists: the form is built
// by the first attempt and then takes the session as a given one does; a login left without an
// attempt never builds it.
TEST_F(LoginTest, TheMainFormIsBuiltByTheFirstAttempt)
{
    int construidos = 0;
    // Counts its calls and lends the fixture's main form; the fixture still owns it.
    auto criaMenu = [&]() -> TFMenuOperacional* {
        ++construidos;
        return menu.get();
    };
    // Closing the form without calling Ok is no attempt, so the factory must not have been called.
    hook.answerDialog("TFSenha", [](QWidget&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(TFSenha::Executa(criaMenu));
    EXPECT_EQ(construidos, 0);

    hook.answerDialog("TFSenha", [&](QWidget& widget) {
        auto& form = static_cast<TFSenha&>(widget);
        EXPECT_EQ(construidos, 0) << "the login window shows first";
        form.Edt_Grupo->setText("1");
        form.Ed_Usuario->setText("OPERADOR");
        form.Ed_Senha->setText("errada");
        form.Ok();
        EXPECT_EQ(construidos, 1) << "a refused attempt builds it too";
        form.Ed_Senha->setText("certa");
        form.Ok();
        return form.result();
    });
    ASSERT_TRUE(TFSenha::Executa(criaMenu));
    // Two attempts, one message: "errada" was refused and "certa" passed in silence. The factory's
    // count stays at 1 because the second attempt uses the form the first one obtained.
    EXPECT_EQ(hook.messages(), QStringList{"- Senha Inválida."});
    EXPECT_EQ(construidos, 1) << "built once";
    EXPECT_EQ(menu->painel(2), "OPERADOR");
    EXPECT_TRUE(menu->Atualizao1->isEnabled());
    EXPECT_TRUE(menu->isVisible()) << "the login shows the form it built";
}

TEST_F(LoginTest, RefusalsStopWithTheirMessage)
{
    // Each row breaks one condition. OPERADOR exists in group 1 only, so group 2 gives an unknown
    // user; "CERTA" is refused because the comparison respects case; BLOQUEADO is refused with the
    // password it was given, through the prefix set in the seed.
    const struct {
        const char* grupo;
        const char* usuario;
        const char* senha;
        const char* message;
        const char* foco;  // the field the message names
    } cases[] = {
        {"", "OPERADOR", "certa", "- Obrigatório Preencher o campo Grupo.", "Edt_Grupo"},
        {"1", "", "certa", "- Obrigatório Preencher o campo Usuário.", "Ed_Usuario"},
        {"1", "NINGUEM", "x", "- Usuário não cadastrado.", "Ed_Usuario"},
        {"2", "OPERADOR", "certa", "- Usuário não cadastrado.", "Ed_Usuario"},
        {"1", "OPERADOR", "", "- Obrigatório Preencher o campo Senha.", "Ed_Senha"},
        {"1", "OPERADOR", "errada", "- Senha Inválida.", "Ed_Senha"},
        {"1", "OPERADOR", "CERTA", "- Senha Inválida.", "Ed_Senha"},
        {"1", "BLOQUEADO", "certa", "- Senha Inválida.", "Ed_Senha"},
    };
    for (const auto& c : cases) {
        // Messages pile up in the hook, and the comparison below expects exactly the one from this
        // row.
        hook.clear();
        tenta(c.grupo, c.usuario, c.senha);
        EXPECT_FALSE(UsuarioAutenticado) << c.usuario << "/" << c.senha;
        EXPECT_EQ(hook.messages(), QStringList{c.message}) << c.usuario << "/" << c.senha;
        // focusWidget() gives the child that last took the focus inside the form, even though this
        // form is never shown. The assertion stops the test before the next line would use a null
        // pointer.
        ASSERT_NE(senha->focusWidget(), nullptr);
        EXPECT_EQ(senha->focusWidget()->objectName(), c.foco) << c.message;
        ASSERT_FALSE(hook.shown().empty());
        EXPECT_EQ(hook.shown().back().icon, QMessageBox::Critical);
    }
    EXPECT_FALSE(menu->Atualizao1->isEnabled()) << "a refused password locks the menu";
    // Typing could not put a letter in the group field, but setText can. Ok then shows no message
    // of its own and lets the conversion error out to its caller.
    EXPECT_THROW(tenta("1a", "OPERADOR", "certa"), std::invalid_argument) << "goes to the error handler";
}

TEST_F(LoginTest, MismatchingConfirmationKeepsThePanelOpen)
{
    tenta("1", "NOVATO", "primeira");
    // The form itself is never shown in this test, so isVisible() would be false for every child;
    // isVisibleTo() tells whether the panel would show along with the form.
    ASSERT_TRUE(senha->P_Confirma->isVisibleTo(senha.get()));
    EXPECT_TRUE(senha->Ed_Senha->isVisibleTo(senha.get())) << "the first password stays in sight";
    EXPECT_FALSE(senha->Ed_Senha->isEnabled());
    // setText alone does not count as typing, so one real key follows. The field then holds
    // "outra" and one more letter, which still differs from "primeira".
    senha->Ed_Confirma->setText("outra");
    senha->Ed_Confirma->setFocus();
    QTest::keyClick(senha->Ed_Confirma, Qt::Key_A);  // a typed key marks the confirmation
    ASSERT_TRUE(senha->ConfirmacaoDigitada());
    hook.clear();
    senha->Ok();
    EXPECT_EQ(hook.messages(), QStringList{"- Senha não confere ! Redigite novamente."});
    EXPECT_TRUE(senha->P_Confirma->isVisibleTo(senha.get()));
    EXPECT_TRUE(senha->Ed_Confirma->text().isEmpty());
    EXPECT_FALSE(UsuarioAutenticado);
    // A refused confirmation must write nothing: the account is still without a password.
    EXPECT_TRUE(main().queryValue("select dbo.issenhavazia(1, 'NOVATO')").toBool());
}

TEST_F(LoginTest, AFirstPasswordGoesOnlyToTheAccountFoundWithoutOne)
{
    // CALOURO of group 1 has no password; CALOURO of group 2 has one. While the confirmation is
    // shown the account is locked: a group changed behind the form does not reach group 2.
    tenta("1", "CALOURO", "invasor");
    ASSERT_TRUE(senha->P_Confirma->isVisibleTo(senha.get()));
    EXPECT_FALSE(senha->Edt_Grupo->isEnabled());
    EXPECT_FALSE(senha->Ed_Usuario->isEnabled());
    // setText works on a disabled field too, so the form now reads group 2 while the account it
    // found belongs to group 1.
    senha->Edt_Grupo->setText("2");
    senha->Ed_Confirma->setFocus();
    // The key comes before setText, which then replaces the typed letter. In the opposite order
    // the confirmation would hold one letter too many and would not match.
    QTest::keyClick(senha->Ed_Confirma, Qt::Key_X);  // a typed key marks the confirmation
    senha->Ed_Confirma->setText("invasor");
    senha->Ok();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(" | ").toStdString();
    EXPECT_TRUE(UsuarioAutenticado);
    EXPECT_EQ(GrupoEmpresaLogado, 1);
    // Both accounts are checked: group 2 keeps "segredo", and only the CALOURO of group 1 received
    // "invasor".
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(2, 'CALOURO', 'segredo')").toBool());
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'CALOURO', 'invasor')").toBool());
}

TEST_F(LoginTest, AFirstPasswordSetMeanwhileOnAnotherWorkstationIsNotReplaced)
{
    // At this point the form has found the account without a password and waits for the
    // confirmation; the password is stored from elsewhere in between.
    tenta("1", "DISPUTADO", "minha");
    ASSERT_TRUE(senha->P_Confirma->isVisibleTo(senha.get()));

    korv::db::ConnectionSettings outraEstacao;
    outraEstacao.extraConnInfo = database().applicationConnInfo();
    // The connection is a temporary object, so it is closed at the end of this statement, with the
    // other password already stored when Ok runs.
    korv::db::Connection(outraEstacao)
        .executeScript("select dbo.issenhavazia(1, 'DISPUTADO'); select dbo.stored_iae_senha(1, 'DISPUTADO', 'primeiro');");

    senha->Ed_Confirma->setText("minha");
    hook.clear();
    senha->Ok();
    EXPECT_EQ(hook.messages(), QStringList{"A senha deste usuário já foi definida."});
    EXPECT_FALSE(UsuarioAutenticado);
    EXPECT_FALSE(senha->P_Confirma->isVisibleTo(senha.get())) << "back to the plain login";
    EXPECT_TRUE(senha->Edt_Grupo->isEnabled());
    // The first password to be stored wins: "primeiro" stays valid and "minha" never became so.
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'DISPUTADO', 'primeiro')").toBool());
    EXPECT_FALSE(main().queryValue("select dbo.issenhavalida(1, 'DISPUTADO', 'minha')").toBool());
}

TEST_F(LoginTest, ChangingThePasswordAsksForTheCurrentOneAndNeverClearsIt)
{
    defineSenha(1, "TROCA", "certa");
    // The change of password works on the logged-in user: the dialog opens with this group and
    // user filled in and locked.
    tenta("1", "TROCA", "certa");
    ASSERT_TRUE(UsuarioAutenticado);

    struct Tentativa {
        const char* atual;
        const char* nova;
        const char* confirma;
        const char* message;
    };
    // Runs the change dialog once with the given three texts, then checks the message and that the
    // account still has a password. The handler keeps its own copy of the texts and is registered
    // again on each call.
    auto altera = [this](const Tentativa& t) {
        hook.clear();
        hook.answerDialog("TFSenha", [t](QWidget& widget) {
            auto& form = static_cast<TFSenha&>(widget);
            EXPECT_EQ(form.windowTitle(), "Alterar Senha");
            EXPECT_EQ(form.findChild<QLabel*>("LblTitulo")->text(), "Alterar Senha");
            // isHidden() is true only for a widget that was itself hidden, so it tells a removed
            // notice from one that is unseen because the form is not on screen.
            EXPECT_TRUE(form.findChild<QLabel*>("LblNovaSenha")->isHidden()) << "no first-login notice";
            // Style sheets take effect when a widget is polished, which normally happens as it is
            // shown. Without this the password character and the label colours below would be read
            // before the style applies.
            form.ensurePolished();
            for (QLineEdit* senha : {form.Ed_Senha, form.Ed_NovaSenha, form.Ed_Confirma}) {
                senha->ensurePolished();
                EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
                EXPECT_EQ(senha->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, senha), '#')
                    << senha->objectName().toStdString();
            }
            for (QLabel* rotulo : form.P_NovaSenha->findChildren<QLabel*>()) {
                rotulo->ensurePolished();
                EXPECT_EQ(rotulo->palette().color(QPalette::WindowText), QColor(Qt::white))
                    << rotulo->text().toStdString();
            }
            EXPECT_EQ(form.Edt_Grupo->text(), "1");
            EXPECT_EQ(form.Ed_Usuario->text(), "TROCA");
            EXPECT_FALSE(form.Edt_Grupo->isEnabled());
            EXPECT_FALSE(form.Ed_Usuario->isEnabled());
            form.Ed_Senha->setText(t.atual);
            form.Ed_NovaSenha->setText(t.nova);
            form.Ed_Confirma->setText(t.confirma);
            form.Ok();
            return form.result();
        });
        menu->AlterarSenha1Click();
        EXPECT_EQ(hook.messages(), QStringList{t.message}) << t.atual << "/" << t.nova << "/" << t.confirma;
        EXPECT_FALSE(main().queryValue("select dbo.issenhavazia(1, 'TROCA')").toBool())
            << "the stored password is never cleared";
    };
    // The refusals go through an empty current password, an empty new one, a confirmation that
    // differs and a wrong current one. After each row "certa" must still be valid, which the next
    // row and the final change rely on.
    for (const Tentativa& recusada :
         {Tentativa{"", "nova1", "nova1", "- Obrigatório Preencher o campo Senha."},
          Tentativa{"certa", "", "", "- Obrigatório Preencher o campo Nova Senha."},
          Tentativa{"certa", "nova1", "nova2", "- Senha não confere ! Redigite novamente."},
          Tentativa{"errada", "nova1", "nova1", "- Senha Inválida."}}) {
        altera(recusada);
        EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'TROCA', 'certa')").toBool());
    }

    altera({"certa", "nova1", "nova1", "Senha alterada com sucesso."});
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'TROCA', 'nova1')").toBool());
    EXPECT_FALSE(main().queryValue("select dbo.issenhavalida(1, 'TROCA', 'certa')").toBool());
    EXPECT_EQ(UsuarioLogadoCurto, "TROCA") << "the session goes on";
    EXPECT_TRUE(menu->Atualizao1->isEnabled()) << "the menu stays as it was";
}

TEST_F(LoginTest, AChangeOfOperatorPutsTheNewUsersRightsInForce)
{
    tenta("1", "OPERADOR", "certa");
    ASSERT_TRUE(UsuarioAutenticado);
    EXPECT_EQ(EmailUsuarioLogado, "op@korvelta.local");
    EXPECT_EQ(PortaImpressao, "/dev/usb/lp1");
    // Name and right are joined for each row, so "OPERADORN" means exactly one row: the 'N' seeded
    // for the button Excluir.
    EXPECT_EQ(main()
                  .queryValue("select string_agg(usuario || enabled_btn, ',') from pg_temp.acessonivel4btn")
                  .toString(),
              "OPERADORN");

    // The next login starts from a new form, while the connection and its temporary tables stay,
    // as in a change of operator within a running program.
    senha.reset();
    UsuarioAutenticado = true;  // as the change of operator leaves it
    defineSenha(1, "ADMIN", "ADM1");
    tenta("1", "ADMIN", "ADM1");
    EXPECT_EQ(
        main().queryValue("select count(*) from pg_temp.acessonivel4btn where usuario = 'ADMIN'").toInt(),
        main()
            .queryValue(
                "select count(*) from dbo.acessonivel4btn where cod_grupoempresa = 1 and usuario = 'ADMIN'")
            .toInt());
    // The rights of the new user must replace the former ones; if they were only added, OPERADOR's
    // row would still be counted here.
    EXPECT_EQ(
        main().queryValue("select count(*) from pg_temp.acessonivel4btn where usuario <> 'ADMIN'").toInt(),
        0);
    EXPECT_EQ(main().queryValue("select nome from pg_temp.usuario").toString(), "ADMIN");
}

TEST_F(LoginTest, AutomaticLoginTakesGroupAndUserArgumentsAndThePasswordFromTheEnvironment)
{
    // Without a password there is no automatic login, and the prefix must be in small letters, so
    // "GRP:1" is not taken as the group.
    EXPECT_FALSE(DadosLoginAutomatico({"korvelta", "srv", "grp:1", "user:OPERADOR"}, ""));
    EXPECT_FALSE(DadosLoginAutomatico({"korvelta", "srv", "GRP:1", "user:OPERADOR"}, "certa"));
    // Blanks around the group are dropped, so "grp: 1 " gives "1". The "pass:" argument has no
    // effect: the password is the one handed over separately.
    const auto login =
        DadosLoginAutomatico({"korvelta", "srv", "grp: 1 ", "user:OPERADOR", "pass:ignorada"}, "certa");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->grupo, "1");
    EXPECT_EQ(login->senha, "certa");

    // The password counts as the login's keys would have typed it.
    restartWith({"", "grp:1", "user:automatico"});
    // Set only for the time of the timer call and removed right after, since the environment is
    // shared by the tests that follow in this process.
    qputenv("KORVELTA_SENHA_AUTOLOGIN", "certa");
    senha = std::make_unique<TFSenha>(menu.get());
    // Calls the timer's handler directly instead of waiting for it to fire. The timer must be
    // stopped afterwards, or a second login could start.
    senha->tmAutoLoginTimer();
    qunsetenv("KORVELTA_SENHA_AUTOLOGIN");
    EXPECT_TRUE(UsuarioAutenticado);
    EXPECT_EQ(UsuarioLogadoCurto, "AUTOMATICO");
    EXPECT_FALSE(senha->tmAutoLogin->isActive());
}

TEST_F(LoginTest, AutomaticFirstLoginIsConfirmedByTypingThePasswordGiven)
{
    restartWith({"", "grp:1", "user:estreante"});
    qputenv("KORVELTA_SENHA_AUTOLOGIN", "inicial");
    senha = std::make_unique<TFSenha>(menu.get());
    senha->show();
    // ESTREANTE has no password yet, so the automatic attempt ends at the confirmation panel
    // instead of logging in.
    senha->tmAutoLoginTimer();
    qunsetenv("KORVELTA_SENHA_AUTOLOGIN");
    ASSERT_TRUE(senha->P_Confirma->isVisibleTo(senha.get()));
    senha->Ed_Confirma->setFocus();
    // The given password was put in capitals as if typed, and these keys pass the same filter, so
    // both sides read "INICIAL" and match.
    QTest::keyClicks(senha->Ed_Confirma, "inicial");
    hook.clear();
    senha->Ok();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(UsuarioAutenticado);
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'ESTREANTE', 'INICIAL')").toBool());
}

TEST(AvisoExpiracaoSenha, WarnsFromEightyDays)
{
    // No known age gives no warning. From day 80 on the text shows 90 minus the age: 80 gives 10,
    // 90 gives 0 and 95 gives -5, as the number is not held at zero.
    EXPECT_FALSE(TextoExpiracaoSenha(std::nullopt));
    EXPECT_FALSE(TextoExpiracaoSenha(79));
    EXPECT_EQ(TextoExpiracaoSenha(80), "Atenção!\nVocê deve alterar sua senha no prazo de 10 dia(s).");
    EXPECT_EQ(TextoExpiracaoSenha(90), "Atenção!\nVocê deve alterar sua senha no prazo de 0 dia(s).");
    EXPECT_EQ(TextoExpiracaoSenha(95), "Atenção!\nVocê deve alterar sua senha no prazo de -5 dia(s).");
}

// The same fixture under another suite name, so the shared set-up runs again for it. Its first
// test adds a version row and drops a database function that the login calls.
class VersaoTest : public LoginTest {};

TEST_F(VersaoTest, AnOutdatedProgramStartsTheUpdaterAndEndsWithoutALogin)
{
    // A date this far ahead makes the running program count as outdated, and the text of the row
    // is the message the user gets.
    main().execute(
        "insert into dbo.versao_sistema (dt_versao, ds_mensagem) values ('2999-01-01', 'Versão antiga!')");
    hook.answerDialog("TFSenha", [](QWidget& widget) {
        auto& form = static_cast<TFSenha&>(widget);
        form.Edt_Grupo->setText("1");
        form.Ed_Usuario->setText("OPERADOR");
        form.Ed_Senha->setText("certa");
        form.Ok();
        return form.result();
    });
    EXPECT_FALSE(TFSenha::Executa(menu.get())) << "nobody logs in to an out-of-date program";
    EXPECT_EQ(hook.messages(), QStringList{"Versão antiga!"}) << "the user is not even checked";
    EXPECT_EQ(hook.shown().back().icon, QMessageBox::Critical);
    // One entry in the recorder: the updater was asked for once, and no process was started.
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.front().endsWith("/Atualizador"));
    EXPECT_TRUE(menu->SaidaConfirmada());
    EXPECT_TRUE(menu->Encerrando()) << "the start-up does not run the main loop";
    EXPECT_TRUE(UsuarioLogadoCurto.isEmpty());

    // With the function gone the version check itself fails, which is a different case from
    // finding a newer version.
    runScript("drop function dbo.stored_verifica_versao_sistema");
    // The first main form is already ending and its exit confirmed, so the second part needs a new
    // one.
    menu = std::make_unique<TFMenuOperacional>();
    senha.reset();
    hook.clear();
    tenta("1", "OPERADOR", "certa");
    EXPECT_EQ(hook.messages(),
              QStringList{"Não foi possível verificar se existem atualizações disponíveis!"});
    EXPECT_TRUE(UsuarioAutenticado) << "a failed version check does not stop the login";
}

TEST_F(LoginTest, ErrorHandlerShowsTheFriendlyTextInTheLabelAndABox)
{
    // Each error gets its own box, while the label keeps only the last one; that is why the label
    // is checked for the second text and the hook for both.
    menu->Exception(nullptr, "ERROR: deadlock detected");
    menu->Exception(nullptr, "ERROR: duplicate key value violates unique constraint \"pk\"");
    EXPECT_TRUE(menu->MensagemErroVisivel());
    EXPECT_TRUE(menu->LblMensagem->text().startsWith(
        "  Descrição do último erro ocorrido: Registro já cadastrado. [ "));
    EXPECT_TRUE(menu->LblMensagem->text().endsWith(" ]"));
    EXPECT_EQ(hook.messages(), QStringList({"O registro está em uso por outro usuário. Tente novamente.",
                                            "Registro já cadastrado."}));
    EXPECT_EQ(hook.shown().back().title, "Korvelta Cargas");

    hook.clear();
    // A text with no translation is shown as it came.
    menu->Exception(nullptr, "texto sem tradução");
    EXPECT_EQ(hook.messages(), QStringList{"texto sem tradução"});

    // The registered handler captures this test object, so it has to be removed at the end; left
    // in place, a later error would call into a destroyed fixture.
    DefineTratadorExcecao([this](QObject* sender, const QString& text) { menu->Exception(sender, text); });
    hook.clear();
    TrataExcecao(nullptr, korv::db::Abort());
    EXPECT_TRUE(hook.shown().empty()) << "the silent abort shows nothing";
    DefineTratadorExcecao({});
}

// The program starts the first statement before the splash, long before the login exists: the
// login takes over the opening under way, and a failure known before it was built is shown by it
// once.
TEST_F(LoginTest, AConnectionOpenedBeforeTheLoginServesItAndItsFailureIsShownOnce)
{
    // Starts the opening with no login form in existence. The form that tenta() builds must take
    // over this pending opening, and the single version row below shows the session was prepared
    // on it once.
    TFSenha::AbreConexaoAntecipada();
    ASSERT_TRUE(m_dataModule->AberturaPendente());
    tenta("1", "OPERADOR", "certa");
    EXPECT_TRUE(UsuarioAutenticado);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(" | ").toStdString();
    EXPECT_EQ(main().queryValue("select count(*) from pg_temp.auxversaosistema").toInt(), 1);

    senha.reset();
    ConfigConexao down;
    // A database name that does not exist makes the opening fail.
    down.catalogo = "banco_que_nao_existe";
    m_dataModule = std::make_unique<TFDMDataBase>(down);
    TFSenha::AbreConexaoAntecipada();
    QElapsedTimer espera;
    espera.start();
    // The opening finishes through the event loop, so events are processed while waiting, for at
    // most 30 seconds. The assertion after the loop tells a finished opening from a wait that ran
    // out.
    while (!m_dataModule->AberturaTerminada() && espera.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(m_dataModule->AberturaTerminada());
    EXPECT_TRUE(hook.messages().isEmpty()) << "nothing is shown before the login exists";
    senha = std::make_unique<TFSenha>(menu.get());
    // The failure is shown from queued events rather than by the constructor. Two rounds also run
    // what the first one queues, so a message shown twice would be counted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(hook.messages().size(), 1) << hook.messages().join(" | ").toStdString();
    EXPECT_TRUE(hook.messages().front().contains("conectar ao banco de dados"))
        << hook.messages().front().toStdString();
    EXPECT_FALSE(m_dataModule->AberturaPendente());
}

TEST_F(LoginTest, ErrorHandlerFallsBackToTheRawTextWhenTheDatabaseIsDown)
{
    ConfigConexao down;
    down.catalogo = "banco_que_nao_existe";
    // Looking up the friendly text needs the database, which this module cannot reach, so the
    // handler has to do with the text it was given.
    m_dataModule = std::make_unique<TFDMDataBase>(down);
    menu->Exception(nullptr, "falha original");
    EXPECT_EQ(hook.messages(), QStringList{"falha original"});
    EXPECT_TRUE(menu->LblMensagem->text().contains("falha original"));
}

TEST_F(LoginTest, ExitAsksOnceAndWaitsForBackgroundWork)
{
    menu->show();
    hook.answerNextMessage(QMessageBox::No);
    // The answer No refuses the exit, and the close() that follows is turned down without a second
    // question, so a single message is expected for both calls.
    menu->BtnSairClick();
    menu->close();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(hook.messages(), QStringList{"Tem certeza que deseja sair?"})
        << "a refused close shows nothing";

    hook.clear();
    // Yes confirms the exit, but a count above zero still holds the window open and shows the
    // notice to wait.
    ProcessosParalelos = 1;
    hook.answerNextMessage(QMessageBox::Yes);
    menu->BtnSairClick();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(hook.messages(), QStringList({"Tem certeza que deseja sair?",
                                            "Por favor aguarde Término de Processo em Paralelo..."}));

    hook.clear();
    ProcessosParalelos = 0;
    // The earlier Yes is remembered, so with the count back at zero the window closes without
    // asking again.
    menu->BtnSairClick();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(hook.messages().isEmpty()) << "the exit was confirmed already";
}

TEST_F(VersaoTest, TheUpdateEndsTheRunningProgramEvenWhileBackgroundWorkRuns)
{
    menu->show();
    ProcessosParalelos = 1;
    // Queued so that it runs inside exec(): an exit requested before the loop starts would have no
    // effect on it.
    QTimer::singleShot(0, menu.get(), [this] { menu->Atualizao1Click(); });
    QTimer seguranca;  // a program that did not end would leave here with 99
    seguranca.setSingleShot(true);
    QObject::connect(&seguranca, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    seguranca.start(5000);
    const int fim = QApplication::exec();
    // Reset before the checks, because this global outlives the test and would hold up the exit in
    // others.
    ProcessosParalelos = 0;
    EXPECT_EQ(fim, 0);
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(hook.messages().isEmpty()) << "the ending does not pass the close query";
    // The program ended without closing the window, so it is still to be hidden.
    menu->hide();
}

TEST(Atualizador, RunsAsADetachedProgram)
{
    QTemporaryDir pasta;
    const QString programa = pasta.filePath("Atualizador");
    const QString marca = pasta.filePath("rodou");
    QFile script(programa);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Written aside and renamed, so the mark never exists before it holds the count.
    script.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                     .arg(marca)
                     .toUtf8());
    // Closed before it is started, since Linux refuses to execute a file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TFMenuOperacional menu;
    // No recorder is set on this main form, so its own launcher starts a real process.
    menu.iniciaPrograma(programa);
    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(marca) && espera.elapsed() < 10000)
        QTest::qWait(50);
    QFile saida(marca);
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly)) << "the updater did not run";
    EXPECT_EQ(saida.readAll().trimmed(), "0") << "started without arguments";
}

// The session tables cannot be prepared (the application role lost a right it needs).
class SessaoRecusadaTest : public LoginTest {};

TEST_F(SessaoRecusadaTest, ALoginWithoutItsSessionTablesIsRefusedWithAClearMessage)
{
    // Preparing the session reads this table to copy the user's rights, so the login fails after
    // the password has been accepted.
    runScript("revoke select on dbo.acessonivel4btn from " + korvtest::applicationRole());
    EXPECT_NO_THROW(tenta("1", "OPERADOR", "certa"));
    // The right is given back before the first assertion that can leave the test, so a failure
    // here does not spoil what runs later.
    runScript("grant select on dbo.acessonivel4btn to " + korvtest::applicationRole());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().startsWith(
        "Não foi possível preparar a sessão do usuário no banco de dados; o acesso não foi liberado."))
        << hook.messages().front().toStdString();
    EXPECT_FALSE(UsuarioAutenticado);
    // A refusal this late must leave nothing behind: no user in the globals, a locked menu and an
    // empty user panel.
    EXPECT_TRUE(UsuarioLogadoCurto.isEmpty());
    EXPECT_FALSE(menu->Atualizao1->isEnabled());
    EXPECT_TRUE(menu->painel(2).isEmpty());

    hook.clear();
    tenta("1", "OPERADOR", "certa");
    EXPECT_TRUE(UsuarioAutenticado) << "the next attempt, with the right back, logs in";
}

// A session lost under the program (a restarted server, a dropped network, an administrator).
class ReconexaoTest : public LoginTest {
protected:
    // Ends the server side of the connection and uses up the one statement that meets the loss, so
    // the caller's next statement is the one that has to reconnect.
    void derrubaSessao()
    {
        const int pid = main().backendPid();
        korvtest::executeAdminSql(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
        // pg_terminate_backend only sends a signal, so this waits until the process has left
        // pg_stat_activity, for at most 200 rounds of 10 ms, about 2 seconds.
        for (int i = 0; i < 200 && adminValue(QStringLiteral("select count(*) from pg_stat_activity "
                                                             "where pid = %1")
                                                  .arg(pid))
                                           .toInt() > 0;
             ++i)
            QTest::qWait(10);
        try {
            // The statement that finds the session gone must fail and not be repeated silently,
            // and its error must be recognisable as a lost connection.
            ExecutaSql("select 1");
            ADD_FAILURE() << "the statement in flight should have met the lost session";
        } catch (const korv::db::DbError& error) {
            EXPECT_TRUE(error.isConnectionLost()) << error.message().toStdString();
        }
    }
};

TEST_F(ReconexaoTest, TheNextStatementRunsOnARestoredLoginSession)
{
    tenta("1", "OPERADOR", "certa");
    ASSERT_TRUE(UsuarioAutenticado);
    const int antes = main().backendPid();
    derrubaSessao();

    // The temporary tables vanished with the old session, so finding this row means the login
    // session was built anew, without the user typing anything.
    EXPECT_EQ(ExecutaSql("select nome || '/' || cod_grupoempresa from pg_temp.usuario")->field(0).asString(),
              "OPERADOR/1");
    EXPECT_NE(main().backendPid(), antes);
    EXPECT_EQ(main()
                  .queryValue("select string_agg(usuario || enabled_btn, ',') from pg_temp.acessonivel4btn")
                  .toString(),
              "OPERADORN")
        << "the user's button rights are back";
    EXPECT_EQ(main().queryValue("select current_user").toString(), korvtest::applicationRole());

    // A session that cannot be restored serves nothing; the next use tries again.
    derrubaSessao();
    // The new connection can be opened but its rights cannot be copied. The statement must then
    // fail and the connection be closed, so that nothing runs on a half-prepared session.
    runScript("revoke select on dbo.acessonivel4btn from " + korvtest::applicationRole());
    EXPECT_THROW(ExecutaSql("select 1"), korv::db::DbError);
    EXPECT_FALSE(main().isOpen());
    runScript("grant select on dbo.acessonivel4btn to " + korvtest::applicationRole());
    EXPECT_EQ(ExecutaSql("select nome from pg_temp.usuario")->field(0).asString(), "OPERADOR");
}

TEST_F(ReconexaoTest, WithNobodyLoggedInANewSessionIsLeftBare)
{
    // Makes sure a connection is open before it is ended.
    main().execute("select 1");
    derrubaSessao();
    // to_regclass gives null for a table that does not exist: the connection came back, but with
    // no user there is no session table to rebuild.
    EXPECT_EQ(main().queryValue("select to_regclass('pg_temp.usuario') is null").toBool(), true);
}

}  // namespace
