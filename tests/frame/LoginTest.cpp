// The login form driven as a user drives it, the session it leaves on the connection, the
// version check, the error handler and the exit of the main form.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QTest>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "app/UMenuOperacional.h"
#include "app/USenha.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"

namespace {

using korv::ui::ScopedDialogHook;

class LoginTest : public frametest::FrameDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        runScript(
            "insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor, email, porta_impress) "
            "values "
            "(1, 'OPERADOR', 2, 'OP', 'op@korvelta.local', '/dev/usb/lp1'), (1, 'BLOQUEADO', 2, 'OP', null, "
            "null), "
            "(1, 'NOVATO', 3, 'FA', null, null);"
            "select dbo.stored_iae_senha(1, 'OPERADOR', 'certa');"
            "select dbo.stored_iae_senha(1, 'BLOQUEADO', 'certa');"
            "update dbo.modulousua set senha = 'INAT' || senha where usuario = 'BLOQUEADO';"
            "insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', 'Cadastro', 'Grupos', "
            "'Grupo de Empresa', 'Excluir', 'N');");
    }
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        qputenv("KORVELTA_PASTA_SISTEMA", folder.path().toUtf8());
        menu = std::make_unique<TFMenuOperacional>();
        menu->iniciaPrograma = [this](const QString& program) { started.append(program); };
        UsuarioAutenticado = false;
    }
    void TearDown() override
    {
        senha.reset();
        menu.reset();
        LimpaSessao();
        UsuarioAutenticado = false;
        FrameDatabaseTest::TearDown();
    }
    // Fills the three fields and presses Enter on the form.
    void tenta(const QString& grupo, const QString& usuario, const QString& password)
    {
        if (!senha)
            senha = std::make_unique<TFSenha>(menu.get());
        senha->Edt_Grupo->setText(grupo);
        senha->Ed_Usuario->setText(usuario);
        senha->Ed_Senha->setText(password);
        senha->Ok();
    }

    QTemporaryDir folder;
    std::unique_ptr<TFMenuOperacional> menu;
    std::unique_ptr<TFSenha> senha;
    QStringList started;
    ScopedDialogHook hook;
};

TEST_F(LoginTest, FirstPasswordThroughTheRealFormLeavesTheSessionOnTheConnection)
{
    hook.answerDialog("TFSenha", [](QWidget& widget) {
        auto& form = static_cast<TFSenha&>(widget);
        form.show();
        form.activateWindow();
        auto type = [&](QLineEdit* edit, const QString& text) {
            edit->setFocus();
            QTest::keyClicks(edit, text);
        };
        type(form.Edt_Grupo, "1x");
        type(form.Ed_Usuario, "admin");
        type(form.Ed_Senha, "nova#123");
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
    EXPECT_EQ(SenhaLogada, "NOVA123") << "the key filter drops '#' and upper-cases";
    EXPECT_EQ(NomeGrupoEmpresa, "São Paulo");
    EXPECT_EQ(SiglaGrupoEmpresa, "SAO");
    EXPECT_EQ(EstadoGrupoEmpresa, "SP");
    EXPECT_EQ(DepartamentoUsuario, "INFORMÁTICA");
    EXPECT_EQ(UrlBaseWeb, "http://localhost:8080/");
    EXPECT_EQ(PortaImpressao, "/dev/lp0") << "a first-password login does not read the user's port";
    EXPECT_EQ(ExibeValores, "S");
    EXPECT_EQ(menu->painel(1), "SAO");
    EXPECT_EQ(menu->painel(7), QString::number(main().backendPid()));
    EXPECT_TRUE(menu->Atualizao1->isEnabled());

    EXPECT_EQ(main().queryValue("select nome || '/' || cod_grupoempresa from pg_temp.usuario").toString(),
              "ADMIN/1");
    EXPECT_EQ(
        main().queryValue("select count(*) from pg_temp.acessonivel4btn where usuario = 'ADMIN'").toInt(),
        main()
            .queryValue(
                "select count(*) from dbo.acessonivel4btn where cod_grupoempresa = 1 and usuario = 'ADMIN'")
            .toInt());
    EXPECT_EQ(main().queryValue("select count(*) from pg_temp.auxversaosistema").toInt(), 1);
    EXPECT_TRUE(main().queryValue("select dbo.issenhavalida(1, 'ADMIN', 'NOVA123')").toBool());
    EXPECT_FALSE(
        main().queryValue("select senha = 'NOVA123' from dbo.modulousua where usuario = 'ADMIN'").toBool())
        << "the stored value is a hash, not the password";
}

TEST_F(LoginTest, RefusalsStopWithTheirMessage)
{
    const struct {
        const char* grupo;
        const char* usuario;
        const char* senha;
        const char* message;
    } cases[] = {
        {"", "OPERADOR", "certa", "- Obrigatório Preencher o campo Grupo."},
        {"1", "", "certa", "- Obrigatório Preencher o campo Usuário."},
        {"1", "NINGUEM", "x", "- Usuário não cadastrado."},
        {"2", "OPERADOR", "certa", "- Usuário não cadastrado."},
        {"1", "OPERADOR", "", "- Obrigatório Preencher o campo Senha."},
        {"1", "OPERADOR", "errada", "- Senha Inválida."},
        {"1", "OPERADOR", "CERTA", "- Senha Inválida."},
        {"1", "BLOQUEADO", "certa", "- Senha Inválida."},
    };
    for (const auto& c : cases) {
        hook.clear();
        tenta(c.grupo, c.usuario, c.senha);
        EXPECT_FALSE(UsuarioAutenticado) << c.usuario << "/" << c.senha;
        EXPECT_EQ(hook.messages(), QStringList{c.message}) << c.usuario << "/" << c.senha;
        ASSERT_FALSE(hook.shown().empty());
        EXPECT_EQ(hook.shown().back().icon, QMessageBox::Critical);
    }
    EXPECT_FALSE(menu->Atualizao1->isEnabled()) << "a refused password locks the menu";
    EXPECT_THROW(tenta("1a", "OPERADOR", "certa"), std::invalid_argument) << "goes to the error handler";
}

TEST_F(LoginTest, MismatchingConfirmationKeepsThePanelOpen)
{
    tenta("1", "NOVATO", "primeira");
    ASSERT_TRUE(senha->P_Confirma->isVisibleTo(senha.get()));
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
    EXPECT_TRUE(korv::db::isNullValue(
        main().queryValue("select senha from dbo.modulousua where usuario = 'NOVATO'")));
}

TEST_F(LoginTest, AChangeOfOperatorPutsTheNewUsersRightsInForce)
{
    tenta("1", "OPERADOR", "certa");
    ASSERT_TRUE(UsuarioAutenticado);
    EXPECT_EQ(EmailUsuarioLogado, "op@korvelta.local");
    EXPECT_EQ(PortaImpressao, "/dev/usb/lp1");
    EXPECT_EQ(main()
                  .queryValue("select string_agg(usuario || enabled_btn, ',') from pg_temp.acessonivel4btn")
                  .toString(),
              "OPERADORN");

    senha.reset();
    UsuarioAutenticado = true;  // as the change of operator leaves it
    main().execute("select dbo.stored_iae_senha(1, 'ADMIN', 'ADM1')");
    tenta("1", "ADMIN", "ADM1");
    EXPECT_EQ(
        main().queryValue("select count(*) from pg_temp.acessonivel4btn where usuario = 'ADMIN'").toInt(),
        main()
            .queryValue(
                "select count(*) from dbo.acessonivel4btn where cod_grupoempresa = 1 and usuario = 'ADMIN'")
            .toInt());
    EXPECT_EQ(
        main().queryValue("select count(*) from pg_temp.acessonivel4btn where usuario <> 'ADMIN'").toInt(),
        0);
    EXPECT_EQ(main().queryValue("select nome from pg_temp.usuario").toString(), "ADMIN");
}

TEST_F(LoginTest, AutomaticLoginTakesGroupAndUserArgumentsAndThePasswordFromTheEnvironment)
{
    EXPECT_FALSE(DadosLoginAutomatico({"korvelta", "srv", "grp:1", "user:OPERADOR"}, ""));
    EXPECT_FALSE(DadosLoginAutomatico({"korvelta", "srv", "GRP:1", "user:OPERADOR"}, "certa"));
    const auto login =
        DadosLoginAutomatico({"korvelta", "srv", "grp: 1 ", "user:OPERADOR", "pass:ignorada"}, "certa");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->grupo, "1");
    EXPECT_EQ(login->senha, "certa");

    restartWith({"", "grp:1", "user:operador"});
    qputenv("KORVELTA_SENHA_AUTOLOGIN", "certa");
    senha = std::make_unique<TFSenha>(menu.get());
    senha->tmAutoLoginTimer();
    qunsetenv("KORVELTA_SENHA_AUTOLOGIN");
    EXPECT_TRUE(UsuarioAutenticado);
    EXPECT_EQ(UsuarioLogadoCurto, "OPERADOR");
    EXPECT_FALSE(senha->tmAutoLogin->isActive());
}

TEST(AvisoExpiracaoSenha, WarnsFromEightyDays)
{
    EXPECT_FALSE(TextoExpiracaoSenha(std::nullopt));
    EXPECT_FALSE(TextoExpiracaoSenha(79));
    EXPECT_EQ(TextoExpiracaoSenha(80), "Atenção!\nVocê deve alterar sua senha no prazo de 10 dia(s).");
    EXPECT_EQ(TextoExpiracaoSenha(90), "Atenção!\nVocê deve alterar sua senha no prazo de 0 dia(s).");
    EXPECT_EQ(TextoExpiracaoSenha(95), "Atenção!\nVocê deve alterar sua senha no prazo de -5 dia(s).");
}

class VersaoTest : public LoginTest {};

TEST_F(VersaoTest, AnOutdatedProgramIsToldBeforeTheUserIsCheckedAndStartsTheUpdater)
{
    main().execute(
        "insert into dbo.versao_sistema (dt_versao, ds_mensagem) values ('2999-01-01', 'Versão antiga!')");
    tenta("1", "NINGUEM", "x");
    EXPECT_EQ(hook.messages(), QStringList({"Versão antiga!", "- Usuário não cadastrado."}));
    EXPECT_EQ(hook.shown().front().icon, QMessageBox::Critical);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.front().endsWith("/Atualizador"));
    EXPECT_TRUE(menu->SaidaConfirmada());

    main().execute("drop function dbo.stored_verifica_versao_sistema");
    hook.clear();
    tenta("1", "OPERADOR", "certa");
    EXPECT_EQ(hook.messages(),
              QStringList{"Não foi possível verificar se existem atualizações disponíveis!"});
    EXPECT_TRUE(UsuarioAutenticado) << "a failed version check does not stop the login";
}

TEST_F(LoginTest, ErrorHandlerShowsTheFriendlyTextInTheLabelAndABox)
{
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
    menu->Exception(nullptr, "texto sem tradução");
    EXPECT_EQ(hook.messages(), QStringList{"texto sem tradução"});

    DefineTratadorExcecao([this](QObject* sender, const QString& text) { menu->Exception(sender, text); });
    hook.clear();
    TrataExcecao(nullptr, korv::db::Abort());
    EXPECT_TRUE(hook.shown().empty()) << "the silent abort shows nothing";
    DefineTratadorExcecao({});
}

TEST_F(LoginTest, ErrorHandlerFallsBackToTheRawTextWhenTheDatabaseIsDown)
{
    ConfigConexao down;
    down.catalogo = "banco_que_nao_existe";
    m_dataModule = std::make_unique<TFDMDataBase>(down);
    menu->Exception(nullptr, "falha original");
    EXPECT_EQ(hook.messages(), QStringList{"falha original"});
    EXPECT_TRUE(menu->LblMensagem->text().contains("falha original"));
}

TEST_F(LoginTest, ExitAsksOnceAndWaitsForBackgroundWork)
{
    menu->show();
    hook.answerNextMessage(QMessageBox::No);
    menu->BtnSairClick();
    menu->close();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(hook.messages(), QStringList{"Tem certeza que deseja sair?"})
        << "a refused close shows nothing";

    hook.clear();
    ProcessosParalelos = 1;
    hook.answerNextMessage(QMessageBox::Yes);
    menu->BtnSairClick();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(hook.messages(), QStringList({"Tem certeza que deseja sair?",
                                            "Por favor aguarde Término de Processo em Paralelo..."}));

    hook.clear();
    ProcessosParalelos = 0;
    menu->BtnSairClick();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(hook.messages().isEmpty()) << "the exit was confirmed already";
}

}  // namespace
