// "Acesso Análise Resultado": a user's RP and RPO levels and seller applied through the real user
// and seller lookups; the rights the database checks whatever program calls it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "management/telas/UAcessoAnaliseResultado.h"
#include "tests/management/GestaoFixture.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

// Starts each test with no applied levels and with the menu right for the session's user OPERADOR.
// The tests drive the screen or call the procedure directly, then read the table through
// aplicado(), so what counts is the stored row and not what the screen shows.
class AcessoAnaliseResultadoTest : public GestaoTest {
protected:
    void SetUp() override
    {
        // The base comes first: it sets up the session and removes the sellers, and the statements
        // below work on that state.
        GestaoTest::SetUp();
        runScript(S("delete from dbo.usuario_relatorio_gerencial;"));
        // Inserted for every test because DireitosConferidosPeloBanco deletes this row; "on
        // conflict do nothing" lets it stay when it is already there.
        adminExecute(S("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Manutenção', "
                       "'Acesso Análise de Resultado', 'S') on conflict do nothing"));
    }
    // Adds the right to level 4. Call it before opening the screen whose level list should offer
    // the fifth entry.
    void liberaAcessoLivre()
    {
        adminExecute(S("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Manutenção', "
                       "'Acesso Análise de Resultado', 'Libera Acesso Livre', 'S') on conflict do nothing"));
    }
    TFAcessoAnaliseResultado& tela() { return abre<TFAcessoAnaliseResultado>(S("TFAcessoAnaliseResultado")); }
    // Creates a seller through the stored procedure and returns the new code. GestaoTest leaves
    // the table without sellers, so a test must call this before it searches for one.
    int vendedor(const QString& nome)
    {
        return valor(S("select retornacod from dbo.stored_iae_vendedor('I', null, :n, null, null, null, 1, 0, 0, "
                       "null, null, null)"),
                     {nome})
            .toInt();
    }
    // The applied levels as one string, user:RP level:RPO name:seller:author, with rows joined by
    // commas. A missing seller becomes "-", since a null would blank the whole row in the
    // concatenation, and no rows give "" instead of null. The order of several rows is not fixed.
    // A row without a matching RPO level is left out by the join.
    QString aplicado()
    {
        return valor(S("select coalesce(string_agg(u.usuario || ':' || u.nivel_rp || ':' || n.ds_nivel || ':' || "
                       "coalesce(u.cod_vendedor::text, '-') || ':' || u.usuario_alteracao, ','), '') "
                       "from dbo.usuario_relatorio_gerencial u join dbo.nivel_rpo n on n.id_nivel = u.nivel_rpo"))
            .toString();
    }
    void aplicaPelasPesquisas(TFAcessoAnaliseResultado& t);
};

// The clerk's path from Manutenção > Acesso Análise de Resultado: the user and the seller chosen
// in their lookups, levels chosen, applied; a second apply without seller changes the same row
// and sends no seller.
TEST_F(AcessoAnaliseResultadoTest, AplicaNiveisEVendedorPelasPesquisas)
{
    // The right has to exist before the menu applies its accesses, or the item could not be used
    // to open the dialog.
    liberaItemMenu(S("Manutenção"), S("Acesso Análise de Resultado"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    EXPECT_TRUE(korvtest::PercorreTelaModalDoMenu<TFAcessoAnaliseResultado>(
        menu, hook, S("AcessoAnaliseDeResultado1"), [this](TFAcessoAnaliseResultado& t) { aplicaPelasPesquisas(t); }))
        << "the menu item shows the dialog";
}

// Runs as the callback of the menu walk, while the modal dialog is open. An ASSERT that fails here
// leaves only this function, not the test that started it.
void AcessoAnaliseResultadoTest::aplicaPelasPesquisas(TFAcessoAnaliseResultado& t)
{
    const int codigo = vendedor(S("ANA COMERCIAL"));
    EXPECT_EQ(t.windowTitle(), S("Acesso Análise Resultado"));
    // The position in this list is the level that is stored: 0 to 3 here, and 4 as a fifth entry
    // for those with free access.
    EXPECT_EQ(t.CBNivel->count(), 4) << "no free access without its right";
    EXPECT_EQ(t.CBNivel->currentIndex(), -1);
    ASSERT_EQ(t.CBNivelRPO->count(), 4);
    EXPECT_EQ(t.CBNivelRPO->itemText(0), S("COMERCIAL")) << "alphabetical";

    // The answer is queued before the click because the lookup is answered while the click is
    // still running. The same order holds for the other lookups.
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("ADMIN"));
    user::click(t.SB_PesqEstado);
    EXPECT_EQ(t.EdtGrupo->text(), S("1"));
    EXPECT_EQ(t.EdtUsuario->text(), S("ADMIN"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesVendedor"), QString::number(codigo));
    user::click(t.SBPesqVendedor);
    EXPECT_EQ(t.EdtVendedor->text(), S("ANA COMERCIAL"));
    t.CBNivel->setCurrentIndex(2);
    t.CBNivelRPO->setCurrentText(S("GERÊNCIA"));
    user::click(t.Button1);
    EXPECT_EQ(hook.messages(), QStringList{S("Acessos aplicados com sucesso!")});
    // Index 2 is stored as level 2, and the author is the session's user, not the ADMIN the levels
    // are for. With seller code 7 the string would be "ADMIN:2:GERÊNCIA:7:OPERADOR".
    EXPECT_EQ(aplicado(), S("ADMIN:2:GERÊNCIA:%1:OPERADOR").arg(codigo));

    // The last argument cancels the lookup, and cancelling clears the seller chosen before.
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesVendedor"), QString::number(codigo), true);
    user::click(t.SBPesqVendedor);
    EXPECT_EQ(t.EdtCodigo->text(), S(""));
    t.CBNivel->setCurrentIndex(0);
    user::click(t.Button1);
    // A single entry without a comma shows that the row was changed, not added. The RPO level
    // stays because its list was not touched, and level 0 counts as a choice, not as an empty
    // field.
    EXPECT_EQ(aplicado(), S("ADMIN:0:GERÊNCIA:-:OPERADOR"));
}

// What stops before the call, and what the database answers in ret_msg.
TEST_F(AcessoAnaliseResultadoTest, RecusasEMensagensDoProcedimento)
{
    auto& t = tela();
    // First of three applies that each lack something: here everything, next the user, then the
    // RPO level. Each adds the same message, hence the list of three below.
    user::click(t.Button1);
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("ADMIN"), true);
    user::click(t.SB_PesqEstado);
    EXPECT_EQ(t.EdtGrupo->text() + t.EdtUsuario->text(), S("")) << "a cancelled lookup blanks both";
    t.CBNivel->setCurrentIndex(1);
    user::click(t.Button1);
    t.EdtGrupo->setText(S("1"));
    t.EdtUsuario->setText(S("ADMIN"));
    user::click(t.Button1);  // no RPO level
    EXPECT_EQ(hook.messages(), QStringList(3, S("Os campos devem ser preenchidos")));
    EXPECT_EQ(aplicado(), S(""));

    hook.clear();
    // Typed straight into the field. All fields are now filled, so the screen makes the call and
    // the refusal comes back as a text to show, not as an exception.
    t.EdtUsuario->setText(S("NINGUEM"));
    t.CBNivelRPO->setCurrentIndex(0);
    user::click(t.Button1);
    EXPECT_EQ(hook.messages(), QStringList{S("Usuário não cadastrado.")});
    EXPECT_EQ(aplicado(), S(""));
}

// Free access (level 4) needs its own right, and the procedure needs the menu item's right: the
// database refuses whoever calls it.
TEST_F(AcessoAnaliseResultadoTest, DireitosConferidosPeloBanco)
{
    // Only the level varies between calls. The smallest id picks an RPO level that exists, so the
    // call cannot fail for lack of one.
    const QString chamada = S("select ret_msg from dbo.stored_acesso_analise_resultado(1, 'ADMIN', :n, "
                              "(select min(id_nivel) from dbo.nivel_rpo), null, null)");
    EXPECT_THROW(valor(chamada, {4}), korv::db::DbError);
    // A direct insert is refused as well, so going around the procedure does not give level 4.
    EXPECT_THROW(main().execute(S("insert into dbo.usuario_relatorio_gerencial (cod_grupoempresa, usuario, nivel_rp) "
                                  "values (1, 'ADMIN', 4)")),
                 korv::db::DbError);
    EXPECT_EQ(aplicado(), S(""));

    liberaAcessoLivre();
    EXPECT_EQ(tela().CBNivel->count(), 5);
    // The same call that threw above now returns null, which means there is nothing to report: the
    // level was applied.
    EXPECT_TRUE(valor(chamada, {4}).isNull());
    // Only the start is compared, because the RPO name depends on which id is the smallest.
    EXPECT_TRUE(aplicado().startsWith(S("ADMIN:4:")));

    adminExecute(S("delete from dbo.acessonivel3menu where usuario = 'OPERADOR' and desc_nivel3 = "
                   "'Acesso Análise de Resultado'"));
    // Level 1 needs no free access, so this refusal comes from the menu right just deleted.
    EXPECT_THROW(valor(chamada, {1}), korv::db::DbError);
}

}  // namespace
