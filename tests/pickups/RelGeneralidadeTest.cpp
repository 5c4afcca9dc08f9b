// The surcharge table report: an unknown group refused, the group's sets after "Todas", "Todas"
// offering only the group's latest validity day and reporting the sets with rows on it (a set
// whose rows are older left out), a set offering all its validities, an empty group refused at
// Imprimir, and the screen minimized while the preview is open and restored when it closes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "pickups/tela/URelGeneralidade.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Every test starts with the same three surcharge sets of a customer group of its own, TGN, and a
// newly opened screen. The tests choose group, set and validity, then compare the combo boxes and
// the rows that the report's query returns.
class RelGeneralidadeTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The group may remain from an earlier run, so its insert tolerates a conflict, while its
        // sets are deleted and built again. Set 1 has rows on two days, set 2 on the latest day,
        // 01/01/2027, and set 3 only on the older 01/06/2025.
        runScript("insert into dbo.grupocliente (sigla, descricao) values ('TGN', 'GRUPO GENERALIDADE') on conflict do nothing;"
                  "delete from dbo.generalidade where sig_grupocliente = 'TGN';"
                  "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa) values"
                  " ('TGN', 1, 'AEREO', 'A'), ('TGN', 2, 'RODO', 'R'), ('TGN', 3, 'ANTIGO', 'R');"
                  "insert into dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia, taxa_col) values"
                  " ('TGN', 1, '2026-01-01', 10), ('TGN', 1, '2027-01-01', 12), ('TGN', 2, '2027-01-01', 20),"
                  " ('TGN', 3, '2025-06-01', 30);");
        tela = new TFRelGeneralidade;
        tela->show();
    }
    void TearDown() override
    {
        tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The rows the report selects, "set/validity/pick-up fee".
    QStringList selecionadas()
    {
        korv::report::Relatorio relatorio = tela->MontaRelatorio();
        korv::db::Dataset consulta(&main(), relatorio.definicao().consulta);
        // The parameters take their values from the report by name, without the colon, before the
        // query is opened.
        for (korv::db::Param& p : consulta.params())
            p.value = relatorio.parametro(QString(p.name).remove(QLatin1Char(':')));
        consulta.open();
        QStringList linhas;
        // Dates are written year first, whatever format the screen uses, so set 1 on its first day
        // reads "1/2026-01-01/10".
        for (; !consulta.eof(); consulta.next())
            linhas << consulta.fieldByName(QStringLiteral("seq_generalidade")).asString() + "/" +
                          consulta.fieldByName(QStringLiteral("vigencia")).asDate().toString("yyyy-MM-dd") + "/" +
                          consulta.fieldByName(QStringLiteral("taxa_col")).asString();
        return linhas;
    }
    QStringList itens(QComboBox* combo)
    {
        QStringList lista;
        for (int i = 0; i < combo->count(); ++i)
            lista << combo->itemText(i);
        return lista;
    }
    TFRelGeneralidade* tela = nullptr;
};

TEST_F(RelGeneralidadeTest, AllSetsOnTheLatestDayOrOneSetOnAnyOfItsDays)
{
    EXPECT_FALSE(tela->CB_Vigencia->isEnabled());
    user::typeText(tela->Edt_Grupo, QStringLiteral("zzz"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Sigla do Grupo Cliente não Existe.")});
    EXPECT_TRUE(tela->Edt_Grupo->text().isEmpty());
    // The refusal is dropped from the hook so that the later check for an empty message list sees
    // what follows and nothing older.
    hook.clear();

    user::typeText(tela->Edt_Grupo, QStringLiteral("tgn"));
    // The group typed in lower case is found, and its sets are listed by sequence after "Todas".
    EXPECT_EQ(itens(tela->CB_Generalidade), (QStringList{"Todas", "1-AEREO", "2-RODO", "3-ANTIGO"}));
    // With "Todas" chosen the one day offered is the latest of the whole group, so the box stays
    // disabled: there is nothing to choose.
    EXPECT_EQ(itens(tela->CB_Vigencia), QStringList{"01/01/2027"});
    EXPECT_FALSE(tela->CB_Vigencia->isEnabled());
    // Set 1 contributes its row of 2027 with fee 12, not the one of 2026, and set 3 has no row on
    // that day.
    EXPECT_EQ(selecionadas(), (QStringList{"1/2027-01-01/12", "2/2027-01-01/20"}));

    tela->CB_Generalidade->setCurrentIndex(1);
    // Qt sends activated() when the user picks an item, not when the index is set by code, so the
    // test sends it itself; without it the validities would not be reloaded.
    emit tela->CB_Generalidade->activated(1);
    EXPECT_TRUE(tela->CB_Vigencia->isEnabled());
    EXPECT_EQ(itens(tela->CB_Vigencia), (QStringList{"01/01/2026", "01/01/2027"}));
    // The days of a single set are listed oldest first and the first one is current, hence the row
    // of 2026 with fee 10.
    EXPECT_EQ(selecionadas(), QStringList{"1/2026-01-01/10"});

    bool minimizada = false;
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&](QWidget&) {
        // The state has to be read inside the handler, while the preview is open; after the click
        // the screen is already restored.
        minimizada = tela->isMinimized();
        return 0;
    });
    user::click(tela->Imprimir);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(minimizada);
    EXPECT_FALSE(tela->isMinimized());

    user::clearText(tela->Edt_Grupo);
    user::click(tela->Imprimir);
    // An empty group is refused when printing. The list was checked to be empty after the preview,
    // so it holds this one message.
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
}

}  // namespace
