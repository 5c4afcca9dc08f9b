// The menu tree and rights in the database: the answers of the named-right checks, the cascading
// deletes, the rows a new entry brings and the copy of one user's rights to another.
#include <gtest/gtest.h>

#include "platform/db/StoredProc.h"
#include "tests/frame/FrameDatabase.h"

namespace {

// Works on the database alone, with no form. OPERADOR exists in groups 1 and 2 so that the tests
// can tell rights per group from rights per user name.
class MenuDadosTest : public frametest::FrameDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        // One right of the administrator is refused on purpose: it gives the case of a row that
        // exists and says "N", as opposed to a row that is absent.
        runScript(
            "insert into dbo.modulousua (cod_grupoempresa, usuario) values (1, 'OPERADOR'), (2, 'OPERADOR');"
            "update dbo.acessonivel4menu set enabled_menu = 'N' where usuario = 'ADMIN' "
            "and desc_nivel4 = 'Autoriza Confrete';");
    }
    int conta(const QString& sql, const QVariantList& valores = {})
    {
        return main().queryValue(sql, valores).toInt();
    }
    // Asks the stored procedure for a right of a user of group 1. The seventh value is an empty
    // place for the output parameter, which is read back by name after execution. The first level
    // is passed as 'Operacional', so every call also relies on letter case being ignored.
    QString acesso(const QString& usuario, const QString& n2, const QString& n3, const QString& n4)
    {
        korv::db::StoredProc stored(&main(), QStringLiteral("STORED_ACESSO_NIVEL_MENU"));
        stored.setParamValues({1, usuario, QStringLiteral("Operacional"), n2, n3, n4, QVariant()});
        stored.execute();
        return stored.parameters().byName(QStringLiteral("@retorna")).asString();
    }
};

TEST_F(MenuDadosTest, NamedRightsAnswerSOnlyForAGrantedRowWhateverTheLetterCase)
{
    const struct {
        const char* usuario;
        const char* n2;
        const char* n3;
        const char* n4;
        const char* resposta;
    } casos[] = {
        {"ADMIN", "Operação", "Lançamento ND", "Autoriza Extorno", "S"},
        {"admin", "OPERAÇÃO", "lançamento nd", "autoriza extorno", "S"},
        {"ADMIN", "Operação", "Lançamento AWB", "Autoriza Confrete", "N"},   // row says N
        {"ADMIN", "Operação", "Lancamento ND", "Autoriza Extorno", "N"},     // accents count
        {"ADMIN", "Operação", "Lançamento ND", "Direito Inexistente", "N"},  // no row
        {"OPERADOR", "Operação", "Lançamento ND", "Autoriza Extorno", "N"},  // refused row
        {"NINGUEM", "Operação", "Lançamento ND", "Autoriza Extorno", "N"},   // no user
    };
    // The answer is "N" for a refused row, a missing row and an unknown user alike, so a caller
    // cannot tell these apart. 'Lancamento' without the cedilla is a different text and finds no
    // row.
    for (const auto& c : casos)
        EXPECT_EQ(acesso(c.usuario, c.n2, c.n3, c.n4), c.resposta) << c.usuario << " " << c.n3 << " " << c.n4;

    const QString nivel5 = QStringLiteral(
        "select dbo.getacessonivelmenunivel5(1, :usuario, 'OPERACIONAL', 'Faturamento', 'Relatórios de "
        "Faturamento', "
        "'Relatório Analítico de Faturas', 'não visualiza valores')");
    EXPECT_EQ(main().queryValue(nivel5, {"ADMIN"}).toString(), "N")
        << "a restriction the administrator lacks";
    // Every level-5 row of the administrator is switched on, and the same query then answers "S".
    adminExecute("update dbo.acessonivel5menu set enabled_menu = 'S' where usuario = 'ADMIN'");
    EXPECT_EQ(main().queryValue(nivel5, {"ADMIN"}).toString(), "S");
}

TEST_F(MenuDadosTest, ANewEntryGivesEveryUserARefusedRow)
{
    // A plain insert into the registry is all that is done here; the rights rows counted below are
    // made by the database itself.
    main().execute(
        "insert into dbo.modulomenunivel3 (desc_nivel1, desc_nivel2, desc_nivel3, iaec) "
        "values ('OPERACIONAL', 'Tabela', 'Nova Tela', 'S')");
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel3menu where desc_nivel3 = 'Nova Tela' and "
                    "enabled_menu = 'N'"),
              3)
        << "ADMIN and OPERADOR of groups 1 and 2";
    // Three users times three buttons give 9 rows, all of them refused until somebody grants them.
    EXPECT_EQ(
        conta(
            "select count(*) from dbo.acessonivel3btn where desc_nivel3 = 'Nova Tela' and enabled_btn = 'N'"),
        9)
        << "an entry with buttons gets Incluir, Alterar and Excluir";

    EXPECT_THROW(main().execute("insert into dbo.modulomenunivel3 (desc_nivel1, desc_nivel2, desc_nivel3) "
                                "values ('operacional', 'TABELA', 'nova tela')"),
                 korv::db::DbError)
        << "entries differ by more than letter case";

}

// A tree kept in the registry under a first text that is no registered system (the documents of
// a quality-standard library) is no menu: neither its entries nor a user's completion give rights
// rows on it.
TEST_F(MenuDadosTest, ATreeOutsideTheSystemsGivesNoRights)
{
    // 'ISO9000' is entered from level 2 down and never at level 1. The last statement completes
    // the rights of OPERADOR, the second way in which rows could arise.
    runScript(
        "insert into dbo.modulomenunivel2 (desc_nivel1, desc_nivel2) values ('ISO9000', 'Manual');"
        "insert into dbo.modulomenunivel3 (desc_nivel1, desc_nivel2, desc_nivel3, iaec) values "
        " ('ISO9000', 'Manual', 'Qualidade.doc', 'S'), ('ISO9000', 'Manual', 'Registros', 'N');"
        "insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, iaec) values "
        " ('ISO9000', 'Manual', 'Registros', 'R1.doc', 'S');"
        "select dbo.completadireitosusuario(1, 'OPERADOR', 'N');");
    for (const char* tabela :
         {"acessonivel2menu", "acessonivel3menu", "acessonivel4menu", "acessonivel3btn", "acessonivel4btn"})
        EXPECT_EQ(conta(QStringLiteral("select count(*) from dbo.%1 where desc_nivel1 = 'ISO9000'")
                            .arg(QLatin1String(tabela))),
                  0)
            << tabela;
    // Removed from the lowest level up, so that no entry is deleted while others still hang below
    // it.
    runScript(
        "delete from dbo.modulomenunivel4 where desc_nivel1 = 'ISO9000';"
        "delete from dbo.modulomenunivel3 where desc_nivel1 = 'ISO9000';"
        "delete from dbo.modulomenunivel2 where desc_nivel1 = 'ISO9000';");
}

TEST_F(MenuDadosTest, RenamingAnEntryCarriesItsRightsAndTheEntriesBelowIt)
{
    // The inserts already bring refused rows for the users, so the grants to ADMIN are updates of
    // those rows. They mark the rows: a rename that deleted and made them again would lose the
    // "S".
    runScript(
        "insert into dbo.modulomenunivel2 (desc_nivel1, desc_nivel2) values ('OPERACIONAL', 'Menu Novo');"
        "insert into dbo.modulomenunivel3 (desc_nivel1, desc_nivel2, desc_nivel3, iaec) "
        "values ('OPERACIONAL', 'Menu Novo', 'Tela A Renomear', 'S');"
        "insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) "
        "values ('OPERACIONAL', 'Menu Novo', 'Tela A Renomear', 'Direito Da Tela');"
        "update dbo.acessonivel4menu set enabled_menu = 'S' where desc_nivel2 = 'Menu Novo' and usuario = 'ADMIN';"
        "update dbo.acessonivel3btn set enabled_btn = 'S' where desc_nivel2 = 'Menu Novo' and usuario = 'ADMIN'");
    // Table names cannot be bound as parameters, so the name is put into the text, while the
    // searched caption is bound.
    auto linhas = [this](const char* tabela, const char* texto) {
        return conta(QStringLiteral("select count(*) from dbo.%1 where desc_nivel3 = :texto").arg(QLatin1String(tabela)),
                     {QString::fromUtf8(texto)});
    };
    // The number of rows before the rename. The same number under the new name, and 0 under the
    // old, shows that the rows were moved and not doubled.
    const int antes = linhas("acessonivel3menu", "Tela A Renomear");

    main().execute("update dbo.modulomenunivel3 set desc_nivel3 = 'Tela Renomeada' "
                   "where desc_nivel3 = 'Tela A Renomear'");
    for (const char* tabela : {"modulomenunivel4", "acessonivel3menu", "acessonivel4menu", "acessonivel3btn"})
        EXPECT_EQ(linhas(tabela, "Tela A Renomear"), 0) << tabela;
    EXPECT_EQ(linhas("acessonivel3menu", "Tela Renomeada"), antes) << "renamed, not added";
    EXPECT_EQ(acesso("ADMIN", "Menu Novo", "Tela Renomeada", "Direito Da Tela"), "S") << "grants kept";
    EXPECT_EQ(acesso("OPERADOR", "Menu Novo", "Tela Renomeada", "Direito Da Tela"), "N");
    // The three button rows of ADMIN keep their "S" as well, so the rename reaches the button
    // tables too.
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel3btn where desc_nivel3 = 'Tela Renomeada' "
                    "and usuario = 'ADMIN' and enabled_btn = 'S'"),
              3);

    // Now the parent is renamed, two levels above the right that is asked for; its rows must
    // follow at every level in between.
    main().execute("update dbo.modulomenunivel2 set desc_nivel2 = 'Menu Renomeado' where desc_nivel2 = 'Menu Novo'");
    EXPECT_EQ(acesso("ADMIN", "Menu Renomeado", "Tela Renomeada", "Direito Da Tela"), "S")
        << "a rename above cascades";
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel4menu where desc_nivel2 = 'Menu Novo'"), 0);
}

TEST_F(MenuDadosTest, DeletingAnEntryRemovesEverythingBelowItAndTheRightsThatNameThem)
{
    entraNoBanco(main(), 1, QStringLiteral("ADMIN"));  // who may delete entries
    // Both sides are put in upper case because the procedures below are called with names in
    // another letter case than the registry's.
    auto abaixoDe = [this](const char* tabela, const char* nivel2) {
        return conta(QStringLiteral("select count(*) from dbo.%1 where upper(desc_nivel2) = upper(:nivel2)")
                         .arg(QLatin1String(tabela)),
                     {QString::fromUtf8(nivel2)});
    };
    // These counts must start above 0, or finding 0 after the deletion would prove nothing.
    ASSERT_GT(abaixoDe("modulomenunivel5", "Faturamento"), 0);
    ASSERT_GT(abaixoDe("acessonivel4menu", "Faturamento"), 0);
    // The rows of another menu are counted beforehand to show later that the deletion did not
    // reach beyond its own branch.
    const int outros = abaixoDe("acessonivel3menu", "Cadastro");

    korv::db::StoredProc nivel4(&main(), QStringLiteral("STORED_DELETAR_MENUNIVEL4_USUARIO_CASCATA"));
    nivel4.setParamValues(
        {"OPERACIONAL", "faturamento", "relatórios de faturamento", "relatório analítico de faturas"});
    nivel4.execute();
    EXPECT_EQ(abaixoDe("modulomenunivel5", "Faturamento"), 0);
    EXPECT_EQ(abaixoDe("acessonivel5menu", "Faturamento"), 0);
    // The entries left in the registry are compared with the rights rows of one user, who has one
    // row for each entry: equal numbers mean that both sides lost the same entry.
    EXPECT_EQ(
        conta("select count(*) from dbo.modulomenunivel4 where desc_nivel3 = 'Relatórios de Faturamento'"),
        conta("select count(*) from dbo.acessonivel4menu where desc_nivel3 = 'Relatórios de Faturamento' "
              "and usuario = 'ADMIN' and cod_grupoempresa = 1"))
        << "the siblings stay";

    korv::db::StoredProc nivel2(&main(), QStringLiteral("STORED_DELETAR_MENUNIVEL2_USUARIO_CASCATA"));
    nivel2.setParamValues({"OPERACIONAL", "FATURAMENTO"});
    nivel2.execute();
    // The level-5 tables are not in this list because the first deletion had already emptied them
    // for this menu.
    for (const char* tabela : {"modulomenunivel2", "modulomenunivel3", "modulomenunivel4", "acessonivel2menu",
                               "acessonivel3menu", "acessonivel4menu", "acessonivel3btn", "acessonivel4btn"})
        EXPECT_EQ(abaixoDe(tabela, "Faturamento"), 0) << tabela;
    EXPECT_EQ(abaixoDe("acessonivel3menu", "Cadastro"), outros);
    EXPECT_EQ(conta("select count(*) from dbo.modulomenunivel1"), 1);
}

TEST_F(MenuDadosTest, CopyingRightsReplacesTheDestinationUsersRows)
{
    // A row that the source user does not have: if the copy only added or updated rows, 'Sobra'
    // would survive it.
    adminExecute("insert into dbo.acessonivel2menu values (2, 'OPERADOR', 'OPERACIONAL', 'Sobra', 'S')");
    // The order is source user, destination user, source group, destination group: the rights of
    // ADMIN in group 1 go to OPERADOR in group 2.
    adminExecute("select dbo.stored_copia_usuario_ext('admin', 'OPERADOR', 1, 2)");
    for (const char* tabela : {"acessonivel1menu", "acessonivel2menu", "acessonivel3menu", "acessonivel4menu",
                               "acessonivel5menu", "acessonivel3btn", "acessonivel4btn"}) {
        const QString sql =
            QStringLiteral(
                "select count(*) from dbo.%1 where cod_grupoempresa = :grupo and usuario = :usuario")
                .arg(QLatin1String(tabela));
        EXPECT_EQ(conta(sql, {2, "OPERADOR"}), conta(sql, {1, "ADMIN"})) << tabela;
    }
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel2menu where desc_nivel2 = 'Sobra'"), 0);
    // The first count needs no user name, since OPERADOR is the one user of group 2. Comparing the
    // "S" rows shows that the grants were copied and not just the number of rows.
    EXPECT_EQ(
        conta("select count(*) from dbo.acessonivel3menu where cod_grupoempresa = 2 and enabled_menu = 'S'"),
        conta("select count(*) from dbo.acessonivel3menu where cod_grupoempresa = 1 and usuario = 'ADMIN' "
              "and enabled_menu = 'S'"));

    // The deletion takes the user name in any letter case but is bound to the group: OPERADOR of
    // group 1 keeps his rows.
    adminExecute("select dbo.stored_deletar_usuario_cascata('operador', 2)");
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel3menu where cod_grupoempresa = 2"), 0);
    EXPECT_GT(
        conta(
            "select count(*) from dbo.acessonivel3menu where usuario = 'OPERADOR' and cod_grupoempresa = 1"),
        0);
}

}  // namespace
