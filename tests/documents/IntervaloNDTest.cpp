// The ranges of dispatch-note numbers as the clerk keeps them on "Intervalo de ND's" (Cadastro >
// Intervalo de NDs): a range of one number refused, a range saved with a user, its deletion
// refused while it has users, declined, then confirmed; the range lookup; the rules of the
// record procedures; and the typed ND number of a user restricted to ranges.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "documents/telas/UCadNotaDespachoIntervalo.h"
#include "documents/telas/UPesquisaIntervaloND.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The literals hold accented letters in more than one byte, which a Latin-1 conversion would turn
// into two characters each, and the comparisons with the screen's messages would fail.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Fixture for the ranges at two levels: the screen tests count what reached the tables, and the
// procedure tests call the record procedures directly and compare the refusal text.
class IntervaloNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDocumentos();
        // The user rows go before the ranges they refer to. AGENTEBH is added because the screen
        // test looks for it in the site list as "AGENTEBH / BHZ".
        adminExecute(S("delete from dbo.nota_despacho_usuario; delete from dbo.nota_despacho_intervalo;"
                       "insert into dbo.senha_internet (usuario, grupo_empresa, sigla_agente) values ('AGENTEBH', 1, 'BHZ') "
                       "on conflict do nothing"));
    }
    int intervalos(int ini) { return valor(S("select count(*) from dbo.nota_despacho_intervalo where numero_nd_ini = :i"), {ini}).toInt(); }
    // The names come sorted and joined by commas, and a range without users gives an empty text
    // instead of null.
    QString usuarios(int ini)
    {
        return valor(S("select coalesce(string_agg(usuario, ',' order by usuario), '') from dbo.nota_despacho_usuario "
                       "where numero_nd_ini = :i"),
                     {ini})
            .toString();
    }
    // An empty result means that the statement was accepted; a refusal comes back as the message
    // meant for the user. Exceptions of other types pass through and fail the test.
    QString executa(const QString& sql, const QVariantList& valores = {})
    {
        try {
            main().execute(sql, valores);
            return {};
        } catch (const korv::db::DbError& erro) {
            return erro.userMessage();
        }
    }
    // The tests pass "I" to insert and "E" to delete, here and in the helper for users.
    QString intervalo(const char* tipo, int ini, int fim)
    {
        return executa(S("select dbo.stored_iae_nota_despacho_intervalo(:t, :i, :f, null)"), {QLatin1String(tipo), ini, fim});
    }
    QString usuario(const char* tipo, const char* nome, int ini, int fim)
    {
        return executa(S("select dbo.stored_iae_nota_despacho_usuario(:t, :u, :i, :f)"),
                       {QLatin1String(tipo), QLatin1String(nome), ini, fim});
    }
};

TEST_F(IntervaloNDTest, ClerkKeepsARangeWithItsUsers)
{
    // The rights are granted before the menu applies them; the screen is then opened through the
    // menu item and not built directly.
    liberaItemMenu(S("Cadastro"), S("Intervalo de NDs"));
    todosDireitosNivel3(S("Cadastro"), S("Intervalo de NDs"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    auto* t = korvtest::TelaAbertaPeloMenu<TFCadNotaDespachoIntervalo>(menu, S("IntervaloDeNDs1"));
    ASSERT_NE(t, nullptr) << "Cadastro > Intervalo de NDs shows the screen";
    EXPECT_EQ(t->windowTitle(), S("Intervalo de ND's"));
    EXPECT_GE(t->cbSite->findText(S("AGENTEBH / BHZ")), 0);
    user::click(t->Incluir);
    EXPECT_TRUE(t->PesqLocal->isEnabled());
    user::typeText(t, S("DBEdit1"), S("5a00"));
    EXPECT_EQ(user::control<QLineEdit>(t, S("DBEdit1"))->text(), S("500")) << "digits only";
    // 500 to 500 is a range of one number: the screen refuses it and no row is written. Changing
    // the end to 501 is enough for the save to pass.
    user::typeText(t, S("DBEdit2"), S("500"));
    hook.answerNextMessage(QMessageBox::Ok);
    user::click(t->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{S("Informe o Intervalo de Nota de Despacho Correto!")});
    EXPECT_EQ(intervalos(500), 0);
    user::clearText(user::control<QLineEdit>(t, S("DBEdit2")));
    user::typeText(t, S("DBEdit2"), S("501"));
    user::click(t->Gravar);
    EXPECT_EQ(intervalos(500), 1);
    EXPECT_FALSE(t->PesqLocal->isEnabled());

    // A name typed but not chosen from the list adds nobody; the chosen items do.
    t->cbSite->setEditText(S("AGENTEBH"));
    user::click(t->ExecutarSite);
    EXPECT_EQ(usuarios(500), QString());
    t->cbSite->setCurrentIndex(t->cbSite->findText(S("AGENTEBH / BHZ")));
    user::click(t->ExecutarSite);
    t->CbInterno->setCurrentIndex(t->CbInterno->findText(S("OPERADOR")));
    user::click(t->ExecutarInterno);
    EXPECT_EQ(usuarios(500), S("AGENTEBH,OPERADOR"));
    EXPECT_EQ(t->Qry_Nota_Despacho_Usuario->recordCount(), 2);

    hook.clear();
    hook.answerNextMessage(QMessageBox::Ok);
    user::click(t->Excluir);
    EXPECT_EQ(hook.messages(), QStringList{S("Não é possível excluir o intervalo pois existem usuários cadastrados no mesmo!")});
    EXPECT_EQ(intervalos(500), 1);
    // Row 0 is picked both times because the remaining user moves up after the first deletion.
    for (int i = 0; i < 2; ++i) {
        user::pickGridRow(t->DBGrid1, 0);
        hook.answerMessageContaining(S("Deseja excluir este usuário do Intervalo?"), QMessageBox::Yes);
        user::pressKey(t->DBGrid1, Qt::Key_Delete);
    }
    EXPECT_EQ(usuarios(500), QString());

    hook.clear();
    // Answering No must leave the row and show no success message; the same question is then
    // answered Yes.
    hook.answerMessageContaining(S("Confirma exclus"), QMessageBox::No);
    user::click(t->Excluir);
    EXPECT_EQ(intervalos(500), 1);
    EXPECT_FALSE(hook.messages().contains(S("Intervalo Excluido Com Sucesso!")));
    hook.clear();
    hook.answerMessageContaining(S("Confirma exclus"), QMessageBox::Yes);
    hook.answerMessageContaining(S("Intervalo Excluido"), QMessageBox::Ok);
    user::click(t->Excluir);
    EXPECT_EQ(intervalos(500), 0);
    EXPECT_TRUE(hook.messages().contains(S("Intervalo Excluido Com Sucesso!")));
    t->close();
}

TEST_F(IntervaloNDTest, LookupOfANumberOutsideEveryRangeLoadsNothing)
{
    // The two ranges leave a gap from 2000 to 2999. The number 2500 falls into it, while 3500 lies
    // in the second range and must load the one that ends at 3999.
    ASSERT_EQ(intervalo("I", 1000, 1999), QString());
    ASSERT_EQ(intervalo("I", 3000, 3999), QString());
    todosDireitosNivel3(S("Cadastro"), S("Intervalo de NDs"));
    TFCadNotaDespachoIntervalo t;
    t.show();
    // Registers the answer to the next lookup, so it must be called before the click on Pesquisar,
    // which opens the dialog. The result returned is the one the dialog's own button set.
    const auto procura = [this](const char* numero) {
        hook.answerDialog(S("TFPesquisaIntervaloND"), [numero](QWidget& janela) {
            auto& pesquisa = dynamic_cast<TFPesquisaIntervaloND&>(janela);
            user::clearText(pesquisa.EdtND);
            user::typeText(pesquisa.EdtND, QLatin1String(numero), false);
            user::click(pesquisa.Localizar);
            user::click(pesquisa.BitBtn1);
            return pesquisa.result();
        });
    };
    procura("2500");
    user::click(t.Pesquisar);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa2.isEmpty());
    // The dataset may not have been opened at all, and isEmpty is asked only when it is active.
    EXPECT_TRUE(!t.Qry->isActive() || t.Qry->isEmpty());
    procura("3500");
    user::click(t.Pesquisar);
    EXPECT_EQ(t.Qry->fieldByName(S("NUMERO_ND_FIM")).asInteger(), 3999);
}

TEST_F(IntervaloNDTest, RecordProceduresRules)
{
    // This range is the ground for the cases below. They are all refused, so none of them changes
    // what the next one meets.
    ASSERT_EQ(intervalo("I", 100, 199), QString());
    // The calls are wrapped in lambdas so that they run in the loop, one by one, and not while the
    // table is being built.
    const struct {
        const char* nome;
        std::function<QString()> acao;
        const char* recusa;
    } casos[] = {
        {"overlap at the end", [&] { return intervalo("I", 150, 250); }, "O intervalo 150 a 250 coincide com o intervalo 100 a 199."},
        {"range inside another", [&] { return intervalo("I", 120, 130); }, "O intervalo 120 a 130 coincide com o intervalo 100 a 199."},
        {"first not below last", [&] { return intervalo("I", 300, 300); }, "Informe o Intervalo de Nota de Despacho Correto!"},
        {"unknown user", [&] { return usuario("I", "NINGUEM", 100, 199); }, "Usuário NINGUEM não cadastrado."},
        {"user of an unknown range", [&] { return usuario("I", "OPERADOR", 100, 198); }, "Intervalo 100 a 198 não cadastrado."},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(caso.acao(), S(caso.recusa)) << caso.nome;
    // Both ends belong to a range, so 200 does not collide with 199, whereas 150 to 250 did.
    EXPECT_EQ(intervalo("I", 200, 299), QString()) << "a range right after another";
    // The name is given in lower case and the repeat in capitals is refused as a duplicate, so
    // case does not make a second user.
    EXPECT_EQ(usuario("I", "operador", 100, 199), QString());
    EXPECT_EQ(usuario("I", "OPERADOR", 100, 199), S("O usuário OPERADOR já está no intervalo 100 a 199."));
    EXPECT_EQ(intervalo("E", 100, 199), S("Não é possível excluir o intervalo pois existem usuários cadastrados no mesmo!"));

    // The restricted user types numbers inside his ranges only; others type any number.
    const auto confere = [this](int numero, const char* quem) {
        return executa(S("select dbo.confere_intervalo_usuario_nd(:n, :u)"), {numero, QLatin1String(quem)});
    };
    EXPECT_EQ(confere(150, "OPERADOR"), QString());
    // The number 250 does lie in a range, 200 to 299, but OPERADOR is not in that one. ADMIN
    // belongs to no range and is therefore not restricted.
    EXPECT_EQ(confere(250, "OPERADOR"), S("O número de ND 250 está fora dos intervalos permitidos ao usuário OPERADOR."));
    EXPECT_EQ(confere(250, "ADMIN"), QString());
    // The user leaves first; with him inside, the deletion of the range was refused above.
    EXPECT_EQ(usuario("E", "OPERADOR", 100, 199), QString());
    EXPECT_EQ(intervalo("E", 100, 199), QString());
}

}  // namespace
