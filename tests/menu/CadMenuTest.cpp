// The menu registry screen driven as the administrator drives it: the levels following each other,
// a new entry guarded until Gravar or Cancelar, deletes with their question, in-place edits.
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTabWidget>

#include "app/UCadMenu.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/frame/FrameDatabase.h"

namespace {

using korv::db::DatasetState;
using korv::ui::ScopedDialogHook;
namespace user = korv::ui::user;

// Opens the menu registry as ADMIN on the test database. The tests reach the controls of a level
// by name and compare what the screen shows with counts read straight from the tables.
class CadMenuTest : public frametest::FrameDatabaseTest {
protected:
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        entraNoBanco(main(), 1, QStringLiteral("ADMIN"));  // who may delete entries
        abreTela();
    }
    void abreTela()
    {
        // Also used in the middle of a test to get a screen that reads rows added by script. The
        // new screen is built before the assignment destroys the old one, so pointers taken from
        // the old one are dead afterwards.
        tela = std::make_unique<TFCadMenu>();
        // The unique_ptr owns the screen. With delete on close left on, closing it would lead to a
        // second delete.
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        tela.reset();
        FrameDatabaseTest::TearDown();
    }
    // The controls of one level, found by their names.
    struct Nivel {
        // These pointers are borrowed from the screen and last as long as it does.
        korv::db::Dataset* Qry;
        korv::ui::DBGrid* Grade;
        QPushButton* Incluir;
        QPushButton* Excluir;
        QPushButton* Gravar;
        QPushButton* Cancelar;
        QPushButton* Sair;
    };
    Nivel nivel(int n)
    {
        // The level number completes the names, so level 3 gives QryNivel3, DBGridNivel3 and so
        // on. The lookup is repeated at each call, which keeps it right after abreTela has
        // replaced the screen.
        const QString s = QStringLiteral("Nivel%1").arg(n);
        const QObject* raiz = tela.get();
        return {user::control<korv::db::Dataset>(raiz, "Qry" + s),
                user::control<korv::ui::DBGrid>(raiz, "DBGrid" + s),
                user::control<QPushButton>(raiz, "Incluir" + s),
                user::control<QPushButton>(raiz, "Excluir" + s),
                user::control<QPushButton>(raiz, "Gravar" + s),
                user::control<QPushButton>(raiz, "Cancelar" + s),
                user::control<QPushButton>(raiz, "Sair" + s)};
    }
    QString texto(int n)
    {
        return nivel(n).Qry->fieldByName(QStringLiteral("DESC_NIVEL%1").arg(n)).asString();
    }
    // Makes the entry with that text current on its level.
    void escolhe(int n, const QString& descricao)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the entry's text
        // is added to the failure to show which choice went wrong.
        ASSERT_TRUE(nivel(n).Qry->locate(QStringLiteral("DESC_NIVEL%1").arg(n), descricao))
            << descricao.toStdString();
        // locate moves the dataset; picking the row where the grid now stands then repeats the
        // choice as a user would make it.
        user::pickGridRow(nivel(n).Grade, nivel(n).Grade->currentRowIndex());
    }
    QStringList abasVisiveis()
    {
        QStringList abas;
        auto* paginas = user::control<QTabWidget>(tela.get(), "PageControl");
        for (int i = 0; i < paginas->count(); ++i) {
            // Hidden tabs still count in count(), so visibility is asked tab by tab. While a level
            // has an unsaved row, its own tab is the one left in this list.
            if (paginas->isTabVisible(i))
                abas << paginas->tabText(i);
        }
        return abas;
    }
    // Reads the database and not the screen's datasets, so a pending row does not show up in the
    // count.
    int conta(const QString& sql) { return main().queryValue(sql).toInt(); }

    std::unique_ptr<TFCadMenu> tela;
    ScopedDialogHook hook;
};

TEST_F(CadMenuTest, EachLevelListsTheEntriesBelowTheCurrentEntryOfTheLevelAbove)
{
    EXPECT_EQ(tela->windowTitle(), "Cadastro de Menu");
    ASSERT_EQ(nivel(1).Qry->recordCount(), 1);
    EXPECT_EQ(texto(1), "OPERACIONAL");
    // With a single entry on level 1, the whole level 2 table hangs on it and no filter is needed
    // in the count.
    EXPECT_EQ(nivel(2).Qry->recordCount(), conta("select count(*) from dbo.modulomenunivel2"));

    escolhe(2, "Cadastro");
    EXPECT_EQ(nivel(3).Qry->recordCount(),
              conta("select count(*) from dbo.modulomenunivel3 where desc_nivel2 = 'Cadastro'"));
    escolhe(3, "Grupos");
    EXPECT_EQ(nivel(4).Qry->recordCount(),
              conta("select count(*) from dbo.modulomenunivel4 where desc_nivel3 = 'Grupos'"));
    EXPECT_EQ(texto(4), "Grupo de Cliente") << "in order of the text";
    // On the tab of level 4 these edits show the texts of the levels above: the one ending in 3
    // the text of level 3, the one ending in 2 that of level 2.
    EXPECT_EQ(user::control<korv::ui::DBEdit>(tela.get(), "DBEdit_Nivel4_3")->text(), "Grupos");
    EXPECT_EQ(user::control<korv::ui::DBEdit>(tela.get(), "DBEdit_Nivel4_2")->text(), "Cadastro");
    EXPECT_EQ(nivel(5).Qry->recordCount(), 0);
    EXPECT_EQ(user::control<korv::ui::DBEdit>(tela.get(), "DBEdit_Nivel5_4")->text(), texto(4))
        << "an empty level still shows the entry it hangs on";
    EXPECT_FALSE(nivel(5).Excluir->isEnabled()) << "nothing to delete on an empty level";
    EXPECT_TRUE(nivel(5).Incluir->isEnabled());

    // The choices go from the top down, because an entry can be located on a level only once its
    // parent is current on the level above.
    escolhe(2, "Faturamento");
    escolhe(3, "Relatórios de Faturamento");
    escolhe(4, "Relatório Analítico de Faturas");
    ASSERT_EQ(nivel(5).Qry->recordCount(), 1);
    EXPECT_EQ(texto(5), "Não Visualiza Valores");
}

TEST_F(CadMenuTest, ANewEntryStaysPendingUntilGravarAndTakesItsParentsTexts)
{
    escolhe(2, "Cadastro");
    escolhe(3, "Grupos");
    const int antes = nivel(4).Qry->recordCount();
    user::click(nivel(4).Incluir);
    ASSERT_EQ(nivel(4).Qry->state(), DatasetState::Insert);
    EXPECT_TRUE(tela->Inserindo());
    // A reference to the live dataset, not a copy, so the checks read the row being inserted.
    const korv::db::Dataset& novo = *nivel(4).Qry;
    EXPECT_EQ(novo.fieldByName("DESC_NIVEL1").asString(), "OPERACIONAL");
    EXPECT_EQ(novo.fieldByName("DESC_NIVEL2").asString(), "Cadastro");
    EXPECT_EQ(novo.fieldByName("DESC_NIVEL3").asString(), "Grupos");
    EXPECT_EQ(novo.fieldByName("IAEC").asString(), "N");
    EXPECT_TRUE(novo.fieldByName("DESC_NIVEL4").isNull()) << "its own text is typed by the user";

    // While the new row is pending the other tabs are hidden, so the parents it took its texts
    // from are out of reach.
    EXPECT_EQ(abasVisiveis(), QStringList{"Nível 4"});
    EXPECT_TRUE(nivel(4).Gravar->isEnabled());
    EXPECT_TRUE(nivel(4).Cancelar->isEnabled());
    EXPECT_FALSE(nivel(4).Incluir->isEnabled());
    EXPECT_FALSE(nivel(4).Sair->isEnabled());

    // Moving in the grid neither writes the pending row nor drops it.
    EXPECT_NO_THROW(user::pickGridRow(nivel(4).Grade, 0));
    EXPECT_EQ(nivel(4).Qry->state(), DatasetState::Insert);
    EXPECT_EQ(conta("select count(*) from dbo.modulomenunivel4 where desc_nivel3 = 'Grupos'"), antes);

    // Column 0 is the entry's text. The row is asked from the grid again, since the click on
    // another row came in between.
    user::editGridCell(nivel(4).Grade, nivel(4).Grade->currentRowIndex(), 0, "Grupo de Transportadora");
    user::click(nivel(4).Gravar);
    EXPECT_FALSE(tela->Inserindo());
    EXPECT_EQ(nivel(4).Qry->state(), DatasetState::Browse);
    EXPECT_EQ(texto(4), "Grupo de Transportadora") << "the saved row is current after the reload";
    // The count includes the saved row exactly once: the reload has replaced the pending row and
    // not added to it.
    EXPECT_EQ(nivel(4).Qry->recordCount(), antes + 1);
    EXPECT_EQ(conta("select count(*) from dbo.modulomenunivel4 where desc_nivel2 = 'Cadastro' and "
                    "desc_nivel3 = 'Grupos' and desc_nivel4 = 'Grupo de Transportadora' and iaec = 'N'"),
              1);
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel4menu where desc_nivel4 = 'Grupo de Transportadora' "
                    "and usuario = 'ADMIN' and enabled_menu = 'N'"),
              1)
        << "the new entry reaches every user refused";
    EXPECT_EQ(abasVisiveis().size(), 5);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(" | ").toStdString();
}

TEST_F(CadMenuTest, CancelarDropsTheNewRowAndAFailedSaveIsReported)
{
    const int antes = conta("select count(*) from dbo.modulomenunivel2");
    user::click(nivel(2).Incluir);
    // Text is typed before cancelling, so the check covers a row with content and not just an
    // empty one.
    user::editGridCell(nivel(2).Grade, nivel(2).Grade->currentRowIndex(), 0, "Nova");
    user::click(nivel(2).Cancelar);
    EXPECT_FALSE(tela->Inserindo());
    EXPECT_EQ(nivel(2).Qry->state(), DatasetState::Browse);
    EXPECT_EQ(nivel(2).Qry->recordCount(), antes);

    // The same text in other letters is the same entry: the database refuses it.
    user::click(nivel(2).Incluir);
    // "Cadastro" already exists on this level, and the new text differs from it in the first
    // letter's case alone.
    user::editGridCell(nivel(2).Grade, nivel(2).Grade->currentRowIndex(), 0, "cadastro");
    user::click(nivel(2).Gravar);
    // The count is asserted before front() is used, which needs a non-empty list. Just the start
    // of the message is compared, leaving the text after it open.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().startsWith("Não é possivel gravar o registro"));
    // After the failure the level is back in browse: the refused row is not kept pending for
    // another try.
    EXPECT_EQ(nivel(2).Qry->state(), DatasetState::Browse);
    EXPECT_EQ(conta("select count(*) from dbo.modulomenunivel2"), antes);
}

TEST_F(CadMenuTest, ExcluirAsksAndDeletesTheEntryWithEverythingBelowIt)
{
    // An entry of its own with entries below it; the registry gives every user their rows for them.
    runScript(
        "insert into dbo.modulomenunivel3 (desc_nivel1, desc_nivel2, desc_nivel3, iaec) "
        "values ('OPERACIONAL', 'Cadastro', 'Exclusão', 'S');"
        "insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, iaec) "
        "values ('OPERACIONAL', 'Cadastro', 'Exclusão', 'Abaixo', 'S');"
        "insert into dbo.modulomenunivel5 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_nivel5) "
        "values ('OPERACIONAL', 'Cadastro', 'Exclusão', 'Abaixo', 'Mais Abaixo');");
    // The screen from SetUp was opened before the script ran, so a new one is opened to list the
    // added entries.
    abreTela();
    escolhe(2, "Cadastro");
    escolhe(3, "Exclusão");
    const QString pergunta = QStringLiteral(
        "Deseja realmente excluir todos os menus e permissões vinculadas ao menu \"Exclusão\"?");
    // Three tables of menu entries and five of rights, to menus and to buttons. They share the
    // column desc_nivel3, which lets one query serve them all.
    const QStringList tabelas = {"modulomenunivel3", "modulomenunivel4", "modulomenunivel5",
                                 "acessonivel3menu", "acessonivel4menu", "acessonivel5menu",
                                 "acessonivel3btn",  "acessonivel4btn"};
    auto linhas = [&](const QString& tabela) {
        return conta(
            QStringLiteral("select count(*) from dbo.%1 where desc_nivel3 = 'Exclusão'").arg(tabela));
    };
    // Each table must hold rows beforehand, otherwise the zero counts after the delete would prove
    // nothing.
    for (const QString& tabela : tabelas)
        ASSERT_GT(linhas(tabela), 0) << tabela.toStdString();
    // Rights of a neighbouring entry under the same parent, counted now to show later that the
    // delete kept to its own branch.
    const int irmaos = conta("select count(*) from dbo.acessonivel4menu where desc_nivel3 = 'Grupos'");

    // The same text selects the question to answer and is compared with the message shown. No
    // comes first, while there is still something to keep.
    hook.answerMessageContaining(pergunta, QMessageBox::No);
    user::click(nivel(3).Excluir);
    EXPECT_EQ(hook.messages(), QStringList{pergunta});
    EXPECT_GT(linhas("modulomenunivel3"), 0);

    hook.answerMessageContaining(pergunta, QMessageBox::Yes);
    user::click(nivel(3).Excluir);
    for (const QString& tabela : tabelas)
        EXPECT_EQ(linhas(tabela), 0) << tabela.toStdString();
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel4menu where desc_nivel3 = 'Grupos'"), irmaos)
        << "nothing beside it";
    // The database was checked above; this looks at the screen's own dataset, which must have lost
    // the entry as well.
    EXPECT_FALSE(nivel(3).Qry->locate("DESC_NIVEL3", QStringLiteral("Exclusão"))) << "the level was reloaded";
    EXPECT_GT(nivel(3).Qry->recordCount(), 0);
}

TEST_F(CadMenuTest, AnEntryEditedInPlaceIsSavedWhenTheGridLeavesItAndItsRightsFollow)
{
    escolhe(2, "Cadastro");
    escolhe(3, "Banco");
    const int linha = nivel(3).Grade->currentRowIndex();
    // No button is pressed in this test: the change stays open in the dataset until the grid moves
    // to another row.
    user::editGridCell(nivel(3).Grade, linha, 0, "Bancos");
    EXPECT_EQ(nivel(3).Qry->state(), DatasetState::Edit);
    EXPECT_EQ(abasVisiveis(), QStringList{"Nível 3"});
    // The target must be a different row for the grid to leave the edited one: row 1 if the entry
    // is first, otherwise row 0.
    user::pickGridRow(nivel(3).Grade, linha == 0 ? 1 : 0);
    EXPECT_EQ(nivel(3).Qry->state(), DatasetState::Browse);
    EXPECT_EQ(conta("select count(*) from dbo.modulomenunivel3 where desc_nivel3 = 'Bancos'"), 1);
    EXPECT_EQ(
        conta("select count(*) from dbo.acessonivel3menu where desc_nivel3 = 'Bancos' and usuario = 'ADMIN'"),
        1);
    // One row under the new text and none under the old one show that the rights were renamed and
    // not duplicated.
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel3menu where desc_nivel3 = 'Banco'"), 0)
        << "the rights follow the renamed entry";
    EXPECT_EQ(abasVisiveis().size(), 5);
}

TEST_F(CadMenuTest, TypingInTheRightsCellOfARowChangesThatRowOnly)
{
    escolhe(2, "Cadastro");
    korv::ui::DBGrid* grade = nivel(3).Grade;
    // The test works on the row of index 2, so the level needs three entries or more.
    ASSERT_GE(nivel(3).Qry->recordCount(), 3);
    // Column 1 holds the rights flag. Making the cell current also moves the dataset, so texto(3)
    // on the next line gives the text of that third row.
    grade->setCurrentIndex(grade->model()->index(2, 1));
    const QString alvo = texto(3);
    const QString primeiro = grade->model()->index(0, 0).data().toString();
    const QString iaecPrimeiro = grade->model()->index(0, 1).data().toString();
    // The opposite of the stored flag is typed: "S" becomes "N" and any other value becomes "S".
    // Typing the same letter would make the final check pass without a save.
    const QString novo = grade->model()->index(2, 1).data().toString() == "S" ? "N" : "S";

    // The key goes to the grid and not to an editor; it is the typing itself that has to open the
    // editor on the current cell.
    user::pressKey(grade, novo == "S" ? Qt::Key_S : Qt::Key_N, Qt::NoModifier, novo);
    EXPECT_EQ(grade->currentIndex().row(), 2) << "the edit stays on the row typed in";
    ASSERT_NE(grade->activeEditor(), nullptr);
    // Closing the editor keeps the typed letter and stays on the row. Moving to row 0 afterwards
    // is what makes the grid leave the row and save it.
    grade->closeEditor(true);
    EXPECT_EQ(grade->currentIndex().row(), 2);
    user::pickGridRow(grade, 0);

    // The texts were read from the grid before the edit and are bound as :d, so both rows are
    // found by their text whatever order the grid has now.
    EXPECT_EQ(main().queryValue("select iaec from dbo.modulomenunivel3 where desc_nivel2 = 'Cadastro' and "
                                "desc_nivel3 = :d",
                                {alvo})
                  .toString(),
              novo);
    EXPECT_EQ(main().queryValue("select iaec from dbo.modulomenunivel3 where desc_nivel2 = 'Cadastro' and "
                                "desc_nivel3 = :d",
                                {primeiro})
                  .toString(),
              iaecPrimeiro)
        << "the first row is untouched";
}

}  // namespace
