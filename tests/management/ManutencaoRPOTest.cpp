// "Níveis de Acesso ao RPO": a column toggled per level, client groups and legs per user through
// the real lookups, the copy from the giving user to the receiving one, and the rights the
// database checks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <memory>

#include "management/telas/UManutencaoRPO.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "tests/management/GestaoFixture.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

class ManutencaoRPOTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        runScript(S("delete from dbo.grupocliente_usuario_rpo; delete from dbo.usuario_rpo_trecho; "
                    "update dbo.rpo_colunas set enabled = 'S';"
                    "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'NOVATO', 'NOVATO') "
                    "on conflict do nothing;"));
        liberaItemMenu(S("Tabela"), S("RPO"));
    }
    void TearDown() override
    {
        for (QWidget* aberta : abertas)
            if (aberta)
                aberta->close();
        user::processEvents();
        menu.reset();
        GestaoTest::TearDown();
    }
    // Tabela > RPO from the main menu with the session user's rights applied, as the clerk opens
    // it (modeless); null when the item is locked or opens nothing.
    TFManutencaoRPO* abrePeloMenu()
    {
        menu = std::make_unique<TFMenuOperacional>();
        menu->BloqueiaMenus();
        menu->AplicaAcessoMenus();
        auto* aberta = korvtest::TelaAbertaPeloMenu<TFManutencaoRPO>(*menu, S("RPO1"));
        abertas << aberta;
        return aberta;
    }
    TFManutencaoRPO& tela()
    {
        TFManutencaoRPO* aberta = abrePeloMenu();
        if (!aberta)
            throw std::runtime_error("Tabela > RPO did not open the screen");
        return *aberta;
    }
    QString linhas(const char* sql) { return valor(S(sql)).toString(); }

    std::unique_ptr<TFMenuOperacional> menu;
};

// The item is locked for a user without its right and opens the modeless screen for one with it;
// each opening is recorded as a use of the menu.
TEST_F(ManutencaoRPOTest, AbertaPeloMenuComODireito)
{
    adminExecute(S("delete from dbo.acessonivel3menu where usuario = 'OPERADOR' and desc_nivel3 = 'RPO'"));
    EXPECT_EQ(abrePeloMenu(), nullptr) << "locked without the right";
    liberaItemMenu(S("Tabela"), S("RPO"));
    const int usos = valor(S("select count(*) from dbo.menuusado where menuusado = 'RPO'")).toInt();
    TFManutencaoRPO* aberta = abrePeloMenu();
    ASSERT_NE(aberta, nullptr);
    EXPECT_FALSE(aberta->isModal());
    EXPECT_EQ(valor(S("select count(*) from dbo.menuusado where menuusado = 'RPO'")).toInt(), usos + 1);
}

// A double click turns "S" into "N" and back; an empty value becomes "S"; the list stays on the
// column; another level lists its own columns.
TEST_F(ManutencaoRPOTest, ColunaAlternadaPorNivel)
{
    runScript(S("update dbo.rpo_colunas set enabled = null where coluna = 'CLIENTE'"));
    auto& t = tela();
    EXPECT_EQ(t.windowTitle(), S("Níveis de Acesso ao RPO"));
    ASSERT_GT(t.CBNivelRPO->count(), 1);
    EXPECT_EQ(t.CBNivelRPO->currentText(), S("COMERCIAL"));
    korv::db::Dataset& colunas = *t.ColunasRPO.Qry;
    ASSERT_EQ(colunas.recordCount(), 6);
    const char* sql = "select string_agg(coalesce(c.enabled, '-'), '' order by c.seq) from dbo.rpo_colunas c "
                      "join dbo.nivel_rpo n on n.id_nivel = c.nivel where n.ds_nivel = 'COMERCIAL'";
    user::doubleClickGridRow(t.ColunasRPO.Grid, 0);
    EXPECT_EQ(linhas(sql), S("N-SSSS"));
    EXPECT_EQ(colunas.fieldByName(S("COLUNA")).asString(), S("AWB")) << "back on the toggled column";
    user::doubleClickGridRow(t.ColunasRPO.Grid, 0);
    user::doubleClickGridRow(t.ColunasRPO.Grid, 1);
    EXPECT_EQ(linhas(sql), S("SSSSSS"));
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();

    t.CBNivelRPO->setCurrentText(S("DIRETORIA"));
    user::doubleClickGridRow(t.ColunasRPO.Grid, 5);
    EXPECT_EQ(linhas(sql), S("SSSSSS")) << "another level's row";
    EXPECT_EQ(linhas("select count(*) from dbo.rpo_colunas where enabled = 'N'"), S("1"));

    adminExecute(S("delete from dbo.acessonivel3menu where usuario = 'OPERADOR' and desc_nivel3 = 'RPO'"));
    EXPECT_THROW(main().execute(S("update dbo.view_rpo_colunas set enabled = 'N'")), korv::db::DbError);
    EXPECT_THROW(main().execute(S("update dbo.rpo_colunas set enabled = 'N'")), korv::db::DbError);
}

// Groups and legs kept per user through the user, client-group and airport lookups; the copy
// adds the giver's ("a ter os acessos copiados") missing rows to the receiver ("a receber").
TEST_F(ManutencaoRPOTest, GruposETrechosPorUsuarioECopia)
{
    auto& t = tela();
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("ADMIN"));
    user::click(&t, S("BitBtn17"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesGrupoCliente"), S("ACM"));
    user::click(&t, S("BitBtn18"));
    user::click(&t, S("SpeedButton38"));
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(t.GrupoClienteUsuarioRPO.Qry->recordCount(), 1);
    EXPECT_EQ(t.GrupoClienteUsuarioRPO.Qry->fieldByName(S("DESCRICAO")).asString(), S("ACME COMERCIO"));

    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("ADMIN"));
    user::click(&t, S("BitBtn1"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesSiglaAerea"), S("GRU"));
    user::click(&t, S("BitBtn2"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesSiglaAerea"), S("CGH"));
    user::click(&t, S("BitBtn6"));
    user::click(&t, S("SpeedButton1"));
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(t.UsuarioTrecho.Qry->recordCount(), 1);

    user::click(&t, S("btnCopia"));
    EXPECT_EQ(hook.messages(), QStringList{S("Por favor informe os usuários envolvidos na operação")});
    hook.clear();
    for (const char* receber : {"BitBtn19", "BitBtn3"}) {
        korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("NOVATO"));
        user::click(&t, S(receber));
    }
    for (const char* dar : {"BitBtn20", "BitBtn4"}) {
        korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("ADMIN"));
        user::click(&t, S(dar));
    }
    user::click(&t, S("btnCopia"));
    user::click(&t, S("BitBtn5"));
    EXPECT_EQ(hook.messages(), QStringList(2, S("Copiado com sucesso!")));
    EXPECT_EQ(linhas("select string_agg(usuario || sigla_grupocliente, ',' order by usuario) "
                     "from dbo.grupocliente_usuario_rpo"),
              S("ADMINACM,NOVATOACM"));
    EXPECT_EQ(linhas("select string_agg(usuario || trecho_origem || trecho_destino, ',' order by usuario) "
                     "from dbo.usuario_rpo_trecho"),
              S("ADMINGRUCGH,NOVATOGRUCGH"));
    EXPECT_EQ(t.UsuarioTrecho.Qry->recordCount(), 2);

    user::pickGridRow(t.GrupoClienteUsuarioRPO.Grid, 1);
    user::click(&t, S("SpeedButton40"));
    EXPECT_EQ(linhas("select string_agg(usuario, ',') from dbo.grupocliente_usuario_rpo"), S("ADMIN"));
    user::pickGridRow(t.UsuarioTrecho.Grid, 0);
    user::click(&t, S("SpeedButton2"));
    EXPECT_EQ(t.UsuarioTrecho.Qry->recordCount(), 1);

    // The tables are the writers' only: the program's role cannot write them, and the writers
    // refuse a user without the menu item.
    EXPECT_THROW(main().execute(S("insert into dbo.grupocliente_usuario_rpo values (1, 'ADMIN', 'PAD')")),
                 korv::db::DbError);
    adminExecute(S("delete from dbo.acessonivel3menu where usuario = 'OPERADOR' and desc_nivel3 = 'RPO'"));
    EXPECT_THROW(main().execute(S("select dbo.stored_copia_usuario_rpo_trecho(1, 'NOVATO', 1, 'ADMIN')")),
                 korv::db::DbError);
}

}  // namespace
