// The links of a pick-up to dispatch-note numbers not registered as notes, as a clerk types them
// on the link screen: refusals, several numbers in one confirmation, all or none, and a change.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "documents/telas/UCadColetaXNotaDespacho.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;

// Drives the screen by simulated typing and clicks, then reads the link table back with SQL, so a
// check covers both what the clerk sees and what was stored. Before each test the link table is
// emptied and a new screen opened; the hook records the messages shown and supplies the answers to
// the screen's questions, which have to be arranged before the action that raises them.
class ColetaXNotaDespachoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The links are wiped, while the pick-ups and the note are inserted if absent, so the
        // script can run before each test. Number 8701 exists in groups 1 and 2, so a number
        // without its group is ambiguous. Note 555001 belongs to group 3 while the tests type
        // group 1, so its refusal shows that the check ignores the group.
        runScript("delete from dbo.coleta_nota_despacho;"
                  "insert into dbo.coleta (cod_grupoempresa, numero_coleta, data_hora_realizada) values "
                  "(1, 8701, '2026-03-02 09:15'), (2, 8701, null) on conflict do nothing;"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status) values (3, 555001, 'L') "
                  "on conflict do nothing");
        tela = std::make_unique<TFCadColetaXNotaDespacho>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen is destroyed first, while the session prepared by the base class still stands
        // behind it.
        tela.reset();
        hook.clear();
        SessaoTest::TearDown();
    }
    // No button is pressed here: the tests expect the pick-up's data, its question or its refusal
    // as soon as the number is typed. The group goes in first because it decides which 8701 is
    // meant. The fields are not cleared, so a caller that typed a number before must clear it.
    void escolheColeta(const QString& grupo, const QString& numero)
    {
        user::typeText(tela->Edit1, grupo);
        user::typeText(tela->Edit2, numero);
    }
    // Puts a number on the list and stores nothing yet; the rows are written when btnConfirma is
    // clicked. The field is cleared first so that a number left from an earlier call, such as a
    // refused one, does not run into the new one.
    void incluiND(const QString& nd)
    {
        user::clearText(tela->Edit4);
        user::typeText(tela->Edit4, nd, false);
        user::click(tela->SpeedButton3);
    }
    // One text per link. concat_ws skips nulls, so a link without remark and user reads
    // 1/8701/1/900002, while one stored through the screen ends in /OPERADOR. The order by note
    // number makes the list comparable as a whole.
    QStringList vinculos()
    {
        QStringList linhas;
        QueryPtr q = ExecutaSql(QStringLiteral(
            "select concat_ws('/', cod_grupoempresa_col, numero_coleta, cod_grupoempresa_nd, numero_nd, observacao, "
            "usuario) from dbo.coleta_nota_despacho order by numero_nd"));
        for (; !q->eof(); q->next())
            linhas.append(q->field(0).asString());
        return linhas;
    }
    // Declared before the screen, so it is destroyed after it.
    korv::ui::ScopedDialogHook hook;
    std::unique_ptr<TFCadColetaXNotaDespacho> tela;
};

TEST_F(ColetaXNotaDespachoTest, ThreeNumbersAreStoredTogetherAndARegisteredNoteIsRefused)
{
    escolheColeta(QStringLiteral("1"), QStringLiteral("8701"));
    EXPECT_EQ(tela->DbEdt_Realizada->text(), "02/03/2026 09:15");
    // The note's group is typed once and goes with all three numbers: it is the third part of each
    // expected row.
    user::typeText(tela->Edit3, QStringLiteral("1"));
    incluiND(QStringLiteral("555001"));
    EXPECT_EQ(tela->ListBox1->count(), 0) << "a note of any group is linked on the note itself";
    EXPECT_TRUE(hook.messages().join(u'|').contains(QStringLiteral("ND já cadastrada.")));
    for (const char* nd : {"900001", "900002", "900003"})
        incluiND(QString::fromLatin1(nd));
    user::typeText(tela->Edit5, QStringLiteral("FORMULARIO"));
    // The question appears inside the click on btnConfirma, so its answer has to be ready
    // beforehand.
    hook.answerMessageContaining(QStringLiteral("Tem certeza da inclusão"), QMessageBox::Yes);
    user::click(tela->btnConfirma);
    // The one remark is repeated on each row. The user is not typed anywhere in the test; the save
    // adds it.
    EXPECT_EQ(vinculos(), (QStringList{"1/8701/1/900001/FORMULARIO/OPERADOR", "1/8701/1/900002/FORMULARIO/OPERADOR",
                                       "1/8701/1/900003/FORMULARIO/OPERADOR"}));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Inclusão Efetuada com Sucesso ! ")));
    EXPECT_EQ(tela->ListBox1->count(), 0);
    EXPECT_TRUE(tela->Edit2->text().isEmpty());
}

// A list whose second number is linked already stores none of it, says why and keeps the list;
// an empty list stores nothing and reports no success.
TEST_F(ColetaXNotaDespachoTest, ADuplicateStoresNothingAndAnEmptyListIsNoSuccess)
{
    // This link has no remark and no user, so in the result it can be told from one the screen
    // would have written.
    runScript("insert into dbo.coleta_nota_despacho (cod_grupoempresa_col, numero_coleta, cod_grupoempresa_nd, numero_nd) "
              "values (1, 8701, 1, 900002)");
    escolheColeta(QStringLiteral("1"), QStringLiteral("8701"));  // has a link: the clerk goes on adding
    user::typeText(tela->Edit3, QStringLiteral("1"));
    // The free number comes first on purpose: the conflict arises at the second, and a save
    // without rollback would leave 900001 behind in the table.
    incluiND(QStringLiteral("900001"));
    incluiND(QStringLiteral("900002"));
    hook.answerMessageContaining(QStringLiteral("Tem certeza da inclusão"), QMessageBox::Yes);
    user::click(tela->btnConfirma);
    EXPECT_EQ(vinculos(), QStringList{"1/8701/1/900002"});
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Não é possível inserir valores duplicados ! ")));
    EXPECT_EQ(tela->ListBox1->count(), 2);

    tela->ListBox1->clear();
    // Drops the messages of the first confirmation, so the check below sees what the empty list
    // alone produced.
    hook.clear();
    user::click(tela->btnConfirma);
    EXPECT_FALSE(hook.messages().contains(QStringLiteral("Inclusão Efetuada com Sucesso ! ")));
    EXPECT_EQ(vinculos(), QStringList{"1/8701/1/900002"});
}

// The change rewrites the one link shown: the link of the same numbers under another company
// group is untouched, and a note number registered as a note is refused as on insert.
TEST_F(ColetaXNotaDespachoTest, AChangeTouchesOnlyItsOwnLinkAndObeysTheInsertCheck)
{
    // The two links differ in the pick-up's group and the remark alone, so reading B on the screen
    // proves that the group took part in the search.
    runScript("insert into dbo.coleta_nota_despacho (cod_grupoempresa_col, numero_coleta, cod_grupoempresa_nd, numero_nd, "
              "observacao) values (1, 8701, 1, 900005, 'A'), (2, 8701, 1, 900005, 'B')");
    hook.answerMessageContaining(QStringLiteral("já inserida no Cadastro Coleta X Nd.Deseja Continuar"), QMessageBox::Yes);
    escolheColeta(QStringLiteral("2"), QStringLiteral("8701"));
    EXPECT_EQ(tela->Edit4->text(), "900005");
    EXPECT_EQ(tela->Edit5->text(), "B");
    // Answering yes shows the existing link with its pick-up number locked and the change button
    // enabled; the mode turns to A when that button is clicked.
    EXPECT_TRUE(tela->Edit2->isReadOnly());
    ASSERT_TRUE(tela->BtnAterar->isEnabled());
    user::click(tela->BtnAterar);
    EXPECT_EQ(tela->Modo(), u'A');
    user::clearText(tela->Edit4);
    user::typeText(tela->Edit4, QStringLiteral("555001"));
    user::click(tela->btnConfirma);
    EXPECT_TRUE(hook.messages().join(u'|').contains(QStringLiteral("ND já cadastrada.")));
    // The refusal leaves the change open: the number is corrected and confirmed without clicking
    // BtnAterar again.
    user::clearText(tela->Edit4);
    user::typeText(tela->Edit4, QStringLiteral("900006"));
    user::clearText(tela->Edit5);
    user::typeText(tela->Edit5, QStringLiteral("NOVA"));
    user::click(tela->btnConfirma);
    // Group 1 keeps 900005 and its remark A, still without a user. An update that left the
    // pick-up's group out of its condition would have rewritten both rows.
    EXPECT_EQ(vinculos(), (QStringList{"1/8701/1/900005/A", "2/8701/1/900006/NOVA/OPERADOR"}));
    // A stored change ends in insert mode, ready for another link.
    EXPECT_EQ(tela->Modo(), u'I');
    EXPECT_FALSE(tela->BtnAterar->isEnabled());
}

TEST_F(ColetaXNotaDespachoTest, UnknownPickUpIsToldAndNoAnswersNoLeavesInsertMode)
{
    user::typeText(tela->Edit2, QStringLiteral("99999"));
    EXPECT_TRUE(hook.messages().join(u'|').contains(QStringLiteral("Número de Coleta inexistente")));
    // The link is added after the first lookup, so that choosing 8701 now raises the question.
    runScript("insert into dbo.coleta_nota_despacho (cod_grupoempresa_col, numero_coleta, cod_grupoempresa_nd, numero_nd) "
              "values (1, 8701, 1, 900007)");
    hook.answerMessageContaining(QStringLiteral("Deseja Continuar"), QMessageBox::No);
    // Removes the refused 99999, which escolheColeta would otherwise add to.
    user::clearText(tela->Edit2);
    escolheColeta(QStringLiteral("1"), QStringLiteral("8701"));
    // After no, the link is not loaded: the number stays editable, no change is offered and the
    // note number is blank.
    EXPECT_FALSE(tela->Edit2->isReadOnly());
    EXPECT_FALSE(tela->BtnAterar->isEnabled());
    EXPECT_TRUE(tela->Edit4->text().isEmpty());
}

}  // namespace
