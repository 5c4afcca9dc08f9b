// Web-site accounts: the save's refusals in order (agent siglas of 2 and 4 letters among them), a
// new account taking the next identity while a changed one keeps its own, the password kept as a
// hash the program's role cannot read, the rights checked by the database, the activation mail
// with its one-time link, and the staff user's activation screen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "parties/UEmailAtivacaoSenhaUsuario.h"
#include "parties/UFrmCliAcessoWeb.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Runs the web-account tests against a real session and database. SetUp seeds one known account,
// WEBCLIENTE. Screens opened through abre() are kept in m_abertas, so TearDown can close them even
// when an assertion ends the test early.
class AcessoWebTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("Manutenção"), QStringLiteral("Acesso ao Site"));
        LimpaRetornoPesquisa(1, 10);
        // The deletes come first, so rows left by an earlier run, WEBNOVO included, cannot upset
        // the counts. The seed password is hashed from upper-case SEGREDO, which the login checks
        // further down rely on. Cost 4 is the lowest gen_salt takes for bf, which keeps the setup
        // quick.
        runScript("delete from dbo.senha_internet where usuario like 'WEB%';"
                  "delete from dbo.tblsmtpmail where subject = 'Ativação de senha de acesso ao site';"
                  "insert into dbo.senha_internet (usuario, grupo_empresa, tipo, sigla_agente, email, senha) "
                  "values ('WEBCLIENTE', 1, 'C', 'SAO', 'COMPRAS@CLIENTE.EXAMPLE', crypt('SEGREDO', gen_salt('bf', 4)));");
    }
    // A screen destroyed during the test has become null in its QPointer and is skipped. Pending
    // events are handled before the base class tears its session down.
    void TearDown() override
    {
        for (const QPointer<QWidget>& tela : m_abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFrmCliAcessoWeb& abre()
    {
        auto* tela = qobject_cast<TFrmCliAcessoWeb*>(AbreFormularioPorNome(QStringLiteral("TFrmCliAcessoWeb"), false));
        m_abertas << tela;
        return *tela;
    }
    // Fills the four fields that the refusal cases vary. The tax id and the account type stay as
    // they are, so a test that needs them sets them itself.
    void preenche(TFrmCliAcessoWeb& tela, const QString& usuario, const QString& senha, const QString& sigla,
                  const QString& email)
    {
        // The first element alone spells out std::pair; the braces after it take their type from
        // that one, so it has to stay first.
        for (auto [edit, texto] : {std::pair{tela.Edt_Usuario, usuario}, {tela.Edt_Senha, senha},
                                   {tela.Edt_SiglaAgente, sigla}, {tela.Edt_Email, email}}) {
            // Emptied first, so an empty text really means an empty field and one screen can serve
            // several cases in a row.
            user::clearText(edit);
            if (!texto.isEmpty())
                user::typeText(edit, texto);
        }
    }
    QList<QPointer<QWidget>> m_abertas;
};

TEST_F(AcessoWebTest, SaveRefusalsInOrder)
{
    auto& tela = abre();
    struct Caso {
        const char* senha;
        const char* sigla;
        const char* email;
        const char* mensagem;
    };
    // Each row spoils one field and keeps the others acceptable, so the message can come from that
    // field alone. Siglas of 2, 4 and 0 letters are refused, while the 3 letters of SAO get as far
    // as the e-mail check.
    const Caso casos[] = {
        {"", "SAO", "a@b.example", "Obrigatório preenchimento da senha!"},
        {"NOVA123", "SA", "a@b.example", "Obrigatório preenchimento da SIGLA/Sigla inconsistente!"},
        {"NOVA123", "SAOP", "a@b.example", "Obrigatório preenchimento da SIGLA/Sigla inconsistente!"},
        {"NOVA123", "", "a@b.example", "Obrigatório preenchimento da SIGLA/Sigla inconsistente!"},
        {"NOVA123", "SAO", "", "Necessário preencher o e-mail!"},
    };
    // Pressed once for all the cases: a refusal leaves the screen in edition, as Editando()
    // confirms, and the next case types over it.
    user::click(tela.Incluir);
    for (const Caso& caso : casos) {
        hook.clear();
        preenche(tela, QStringLiteral("WEBNOVO"), QLatin1String(caso.senha), QLatin1String(caso.sigla),
                 QLatin1String(caso.email));
        user::click(tela.Gravar);
        // The whole list is compared, so a second message after the first refusal would fail the
        // test too.
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(caso.mensagem)}) << caso.sigla;
        EXPECT_TRUE(tela.Editando());
    }
    // The own company's CNPJ is an account of type client only.
    hook.clear();
    // Gives company group 1 the tax id typed below, which turns that number into the own
    // company's.
    runScript("update dbo.grupoempresa set cgc = '99888777000166' where codigo = 1;");
    preenche(tela, QStringLiteral("WEBNOVO"), QStringLiteral("NOVA123"), QStringLiteral("SAO"),
             QStringLiteral("a@b.example"));
    user::typeText(tela.Edt_Cnpj, QStringLiteral("99888777000166"));
    // Chosen by the code stored in the item, not by its caption. F is a type other than the C of
    // the seeded account.
    tela.cbTipo->setCurrentIndex(tela.cbTipo->findData(QStringLiteral("F")));
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Para CNPJ Korvelta o tipo deve ser cliente!")));
    // Covers the refusals above as well: none of them may have left a row behind.
    EXPECT_EQ(valor("select count(*) from dbo.senha_internet where usuario = 'WEBNOVO'").toInt(), 0);
}

TEST_F(AcessoWebTest, NewAccountTakesTheNextIdentityAndAChangedOneKeepsIt)
{
    auto& tela = abre();
    // The new identity is compared as greater than this one, not as this one plus 1, because a
    // PostgreSQL sequence does not give back numbers taken by inserts that failed.
    const int antes = valor("select id_usuario from dbo.senha_internet where usuario = 'WEBCLIENTE'").toInt();
    user::click(tela.Incluir);
    // Typed in lower case on purpose; both the stored row and the screen must show WEBNOVO
    // afterwards.
    preenche(tela, QStringLiteral("webnovo"), QStringLiteral("nova123"), QStringLiteral("sao"),
             QStringLiteral("novo@site.example"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_GT(valor("select id_usuario from dbo.senha_internet where usuario = 'WEBNOVO'").toInt(), antes);
    EXPECT_EQ(tela.Edt_Usuario->text(), QStringLiteral("WEBNOVO"));

    tela.Pesquisa(QStringLiteral("usuario"), QStringLiteral("WEBCLIENTE"));
    // Read before the change, because the save has to replace it with another value.
    const QString sessao = valor("select idsessao from dbo.senha_internet where usuario = 'WEBCLIENTE'").toString();
    user::click(tela.Alterar);
    user::clearText(tela.Edt_Email);
    user::typeText(tela.Edt_Email, QStringLiteral("outro@cliente.example"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    // The seed gives neither porta_impressao nor nivel, so the last two parts are values nobody
    // typed. A null in any part would make the whole concatenation null and fail the comparison.
    EXPECT_EQ(korv::db::valueToString(valor(
                  "select id_usuario || '|' || email || '|' || porta_impressao || '|' || nivel "
                  "from dbo.senha_internet where usuario = 'WEBCLIENTE'")),
              QString::number(antes) + QStringLiteral("|OUTRO@CLIENTE.EXAMPLE|C:\\ND.TXT|1"));
    EXPECT_NE(valor("select idsessao from dbo.senha_internet where usuario = 'WEBCLIENTE'").toString(), sessao);
    // Saved without a typed password, the old one still logs in.
    EXPECT_TRUE(valor("select dbo.confere_senha_internet('webcliente', 'segredo')").toBool());
    // A wrong password must fail; otherwise a function that accepted anything would pass the check
    // before it.
    EXPECT_FALSE(valor("select dbo.confere_senha_internet('webcliente', 'errada')").toBool());

    // Excluir asks nothing.
    tela.Pesquisa(QStringLiteral("usuario"), QStringLiteral("WEBNOVO"));
    user::click(tela.Excluir);
    EXPECT_TRUE(hook.shown().empty());
    EXPECT_EQ(valor("select count(*) from dbo.senha_internet where usuario = 'WEBNOVO'").toInt(), 0);
}

TEST_F(AcessoWebTest, TheProgramsRoleReachesNoHashAndWritesOnlyWithTheRight)
{
    // main() is the program's own connection. Asking for all columns fails as well, since that
    // includes the hash, and the direct update fails because writing goes through the database
    // function instead.
    for (const char* sql : {"select senha from dbo.senha_internet", "select * from dbo.senha_internet",
                            "select * from dbo.senha_internet_ativacao",
                            "update dbo.senha_internet set email = 'x' where usuario = 'WEBCLIENTE'"})
        EXPECT_THROW(main().queryValue(QLatin1String(sql)), korv::db::DbError) << sql;
    // Read as administrator, since the program's role has just been refused this column. The
    // prefix $2 marks a bcrypt hash.
    EXPECT_TRUE(adminValue("select senha like '$2%' from dbo.senha_internet where usuario = 'WEBCLIENTE'").toBool());
    // With Incluir set to N the function is called directly, past the screen, so the refusal has
    // to come from the database.
    direitoNivel3(QStringLiteral("Manutenção"), QStringLiteral("Acesso ao Site"), QStringLiteral("Incluir"),
                  QStringLiteral("N"));
    EXPECT_THROW(main().queryValue(QStringLiteral(
                     "select dbo.grava_senha_internet('I', null, 'WEBX', null, 'C', 'ABC123', 1, 'SAO', 'N', "
                     "'x@y.example', null, null, 0)")),
                 korv::db::DbError);
}

TEST_F(AcessoWebTest, ActivationMailCarriesAOneTimeLink)
{
    auto& tela = abre();
    tela.Pesquisa(QStringLiteral("usuario"), QStringLiteral("WEBCLIENTE"));
    user::click(tela.Bit_EmailAtivacao);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("E-mail enviado com sucesso!")});
    // The newest mail with this subject is taken; SetUp removed the older ones. Address and body
    // are joined so one query serves both checks.
    const QString corpo = korv::db::valueToString(adminValue(
        "select recipientaddress || ' ' || body from dbo.tblsmtpmail "
        "where subject = 'Ativação de senha de acesso ao site' order by seq desc limit 1"));
    // The account holds its address in upper case, but the mail goes out to the lower-case form.
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("compras@cliente.example "))) << corpo.toStdString();
    const QRegularExpression link(QStringLiteral("ativacao\\?token=([0-9a-f]{64})"));
    // captured(1) is empty when the pattern, 64 lower-case hexadecimal digits, does not match, and
    // the assertion below then stops before an empty token is used.
    const QString token = link.match(corpo).captured(1);
    ASSERT_FALSE(token.isEmpty()) << corpo.toStdString();
    EXPECT_EQ(adminValue(QStringLiteral("select count(*) from dbo.senha_internet_ativacao where hash = '%1'").arg(token))
                  .toInt(),
              0)
        << "the token itself is not kept";
    EXPECT_TRUE(valor("select dbo.ativa_senha_internet(:t, 'novasenha')", {token}).toBool());
    // The second use answers false without raising an error, and the next check shows that the
    // first new password is still the valid one.
    EXPECT_FALSE(valor("select dbo.ativa_senha_internet(:t, 'outrasenha')", {token}).toBool()) << "used once";
    EXPECT_TRUE(valor("select dbo.confere_senha_internet('WEBCLIENTE', 'NOVASENHA')").toBool());
}

TEST_F(AcessoWebTest, StaffUserWithoutAccountKeepsTheTypedEmail)
{
    auto* tela = qobject_cast<TFEmailAtivacaoSenhaUsuario*>(
        AbreFormularioPorNome(QStringLiteral("TFEmailAtivacaoSenhaUsuario"), false));
    m_abertas << tela;
    // Typed before the user is picked, to show that choosing someone without a web account leaves
    // the address alone.
    user::typeText(tela->Edt_Email, QStringLiteral("digitado@x.example"));
    // The answer is queued before the click, because the click opens the lookup and does not
    // return until it is closed.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesUsuario"), QStringLiteral("OPERADOR"));
    user::click(tela->SB_PesqUsuario);
    EXPECT_EQ(tela->Edt_Usuario->text(), QStringLiteral("OPERADOR"));
    EXPECT_EQ(tela->Edt_Grupo->text(), QStringLiteral("1"));
    EXPECT_EQ(tela->Edt_Email->text(), QStringLiteral("digitado@x.example"));
    // Result 0 stands for a lookup closed without a choice; it empties the typed e-mail along with
    // the user.
    hook.answerDialog(QStringLiteral("TFPesqSimplesUsuario"), 0);
    user::click(tela->SB_PesqUsuario);
    EXPECT_EQ(tela->Edt_Usuario->text(), QString());
    EXPECT_EQ(tela->Edt_Email->text(), QString());
}

}  // namespace
