// Filling record procedures from the dataset, the button rights and named rights of the
// operator, and the dataset helpers, on a real database.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QPushButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoesTabelaComplexa.h"
#include "FuncaoGlobal/UFuncoesTabelaTransacao.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "platform/db/StoredProc.h"
#include "tests/cadmodel/Fixture.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::StoredProc;
using korv::db::Variant;

// Shares one database setup per suite: the tariff table, its record procedure and a seeded row
// AB/1. Each test gets a fresh dataset and stored procedure, both built on main(), because filling
// refuses a dataset from another connection.
class DadosTest : public cadtest::SessaoTest {
protected:
    static void SetUpTestSuite()
    {
        SessaoTest::SetUpTestSuite();
        runScript(cadtest::TabelaTarifa);
        runScript(cadtest::ProcedimentoTarifa);
        // This row is what the key AB/1 opens in the button tests, and what the grid test collides
        // with when it retypes a key. ZZ has no row, so it stands for an empty result.
        runScript("insert into dbo.kt_tarifa values ('AB', 1, 'PRIMEIRA', null, 10, null)");
    }
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The dataset is only created here, not opened. Each test brings it into the state it
        // needs, and one uses it while still unopened.
        query = std::make_unique<Dataset>(&main(), cadtest::SqlTarifa);
        stored = std::make_unique<StoredProc>(&main(), "STORED_IAE_KT_TARIFA");
    }
    void TearDown() override
    {
        // Both objects were built on the session's connection, so they are released before the
        // base class tears the session down.
        stored.reset();
        query.reset();
        SessaoTest::TearDown();
    }
    // Returns the value as it stands at the call, so the same helper can be used again after a
    // second fill.
    Variant param(const QString& nome) { return stored->parameters().byName(nome).value; }

    std::unique_ptr<Dataset> query;
    std::unique_ptr<StoredProc> stored;
};

TEST_F(DadosTest, FillsInputsFromTheFieldsOfTheSameName)
{
    IncluiTabelaComplexa(*query, nullptr);
    query->fieldByName("GRUPO").setAsString("AB");
    query->fieldByName("DESCRICAO").setAsString("  DESCRIÇÃO LONGA DEMAIS  ");
    // A leftover output value: the check for 0 below holds only if filling also clears the
    // procedure's outputs.
    stored->parameters().byName("@RET_CODIGO").value = 99;

    PreencheParametrosStored(*stored, *query, "I");

    EXPECT_EQ(param("@TIPO").toString(), "I");
    EXPECT_EQ(param("@ACAO_WEB").toString(), "I");
    // The query has no field for the session parameter, and filling leaves it null instead of
    // failing as it does for @OBSERVACAO in a later test.
    EXPECT_TRUE(korv::db::isNullValue(param("@SESSION")));
    EXPECT_EQ(param("@GRUPO").toString(), "AB");
    // The cut counts characters, not bytes: the word has nine letters, two of them accented, and
    // the space after it is the tenth. That space stays because trimming comes before the cut.
    EXPECT_EQ(param("@DESCRICAO").toString(), "DESCRIÇÃO ");  // trimmed, then cut to its 10
    EXPECT_TRUE(korv::db::isNullValue(param("@CODIGO")));     // blank integer: null
    EXPECT_EQ(param("@OBSERVACAO").toString(), "");           // memo: text, never null
    EXPECT_EQ(korv::db::valueToCurrency(param("@VALOR")), Currency());
    EXPECT_FALSE(korv::db::isNullValue(param("@VALOR")));  // blank money: 0
    EXPECT_TRUE(korv::db::isNullValue(param("@DT_INCLUSAO")));
    EXPECT_EQ(param("@RET_CODIGO").toInt(), 0);

    // The second fill reuses the same parameters, so the blank must replace the text left by the
    // first one. The amount is typed with a decimal comma and has to arrive as 12.5.
    query->fieldByName("DESCRICAO").setAsString("   ");
    query->fieldByName("VALOR").setAsString("12,5");
    PreencheParametrosStored(*stored, *query, "A");
    EXPECT_TRUE(korv::db::isNullValue(param("@DESCRICAO")));  // blank text: null, not ""
    EXPECT_EQ(korv::db::valueToCurrency(param("@VALOR")), Currency::fromDouble(12.5));
    EXPECT_EQ(param("@TIPO").toString(), "A");
}

TEST_F(DadosTest, AnOverLongKeyIsRefusedInsteadOfCut)
{
    IncluiTabelaComplexa(*query, nullptr);
    query->fieldByName("GRUPO").setAsString("ABC");  // the column takes 3, the procedure 2
    query->fieldByName("DESCRICAO").setAsString("X");
    // A description may be shortened but a key may not: ABC cut to AB would name a different
    // group, here one that already exists. The user sees one message with the field and its limit,
    // then Abort ends the operation.
    EXPECT_THROW(PreencheParametrosStored(*stored, *query, "I"), korv::db::Abort);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains("GRUPO"));
    EXPECT_TRUE(hook.messages().front().contains("2 caracteres"));
}

TEST_F(DadosTest, AMissingFieldOrAnotherConnectionStopsBeforeRunning)
{
    // Same table, but without the observacao column, for which the procedure still has a
    // parameter.
    Dataset semObservacao(&main(), "select grupo, codigo, descricao, valor, dt_inclusao from dbo.kt_tarifa");
    semObservacao.open();
    try {
        PreencheParametrosStored(*stored, semObservacao, "A");
        FAIL() << "filled without a field for @OBSERVACAO";
    } catch (const korv::db::DbError& error) {
        EXPECT_TRUE(error.message().contains("observacao", Qt::CaseInsensitive))
            << error.message().toStdString();
    }

    korv::db::ConnectionSettings settings;
    // The second connection points to the same database, so the refusal depends on the connection
    // object and not on where the data lives.
    settings.database = database().name();
    korv::db::Connection outra(settings);
    Dataset alheia(&outra, cadtest::SqlTarifa);
    EXPECT_THROW(PreencheParametrosStored(*stored, alheia, "I"), korv::db::Abort);
    // The list holds this message alone, so the missing field above raised its error without
    // showing anything to the user.
    EXPECT_EQ(hook.messages(), QStringList{"Erro de configuração de Connection!"});
}

// Owns the buttons of a pretend screen; botoes() hands out pointers to them, so the Tela must
// outlive every call that receives them.
struct Tela {
    QPushButton incluir, alterar, excluir, gravar, cancelar, pesquisar, sair;
    BotoesTela botoes()
    {
        // Designated initializers must follow the order in which BotoesTela declares its members,
        // which is why this order differs from the one above.
        return {.pesquisar = &pesquisar,
                .sair = &sair,
                .cancelar = &cancelar,
                .gravar = &gravar,
                .excluir = &excluir,
                .alterar = &alterar,
                .incluir = &incluir};
    }
    // Gives a known starting state: all on to see what a call disables, all off to see what it
    // enables or leaves alone.
    void habilitaTodos(bool on)
    {
        for (QPushButton* b : {&incluir, &alterar, &excluir, &gravar, &cancelar, &pesquisar, &sair})
            b->setEnabled(on);
    }
};

TEST_F(DadosTest, LevelThreeButtonsFollowRightsAndTheDataset)
{
    direitoNivel3("Tabela", "Tarifa", "Incluir", "S");
    direitoNivel3("Tabela", "Tarifa", "Alterar", "S");
    direitoNivel3("Tabela", "Tarifa", "Excluir", "N");
    korv::ui::DataSource ds(query.get());
    Tela tela;

    struct Caso {
        const char* grupo;
        bool incluir, alterar;
    };
    // Both cases hold the same rights and differ only in the data. ZZ finds no row, so Alterar is
    // off despite its right; AB finds the seeded row and turns it on. Excluir is denied in both.
    for (const Caso& caso : {Caso{"ZZ", true, false}, Caso{"AB", true, true}}) {
        tela.habilitaTodos(true);
        AbreTabelaComplexaPorChave(*query, &ds, caso.grupo, "1");
        // The names are written in another letter case than the saved rights, so the match has to
        // ignore case.
        HabilitaBotoesAcesso(query.get(), &ds, UsuarioLogado, "tabela", "TARIFA", tela.botoes());
        EXPECT_EQ(tela.incluir.isEnabled(), caso.incluir) << caso.grupo;
        EXPECT_EQ(tela.alterar.isEnabled(), caso.alterar) << caso.grupo;
        EXPECT_FALSE(tela.excluir.isEnabled());
        EXPECT_TRUE(tela.pesquisar.isEnabled() && tela.sair.isEnabled());
        EXPECT_FALSE(tela.gravar.isEnabled() || tela.cancelar.isEnabled());
    }

    // A pending edit outranks the rights: only Gravar and Cancelar remain available until it is
    // saved or cancelled.
    query->edit();
    HabilitaBotoesAcesso(query.get(), &ds, UsuarioLogado, "Tabela", "Tarifa", tela.botoes());
    EXPECT_FALSE(tela.incluir.isEnabled() || tela.alterar.isEnabled() || tela.pesquisar.isEnabled() ||
                 tela.sair.isEnabled());
    EXPECT_TRUE(tela.gravar.isEnabled() && tela.cancelar.isEnabled());
    // Back to browsing, where a call with a user and rights would enable Sair. That makes Sair
    // staying off below proof that the call without a user did nothing.
    query->cancel();

    // A screen without right rows keeps its buttons; without a user nothing is touched at all.
    tela.habilitaTodos(false);
    HabilitaBotoesAcesso(query.get(), &ds, UsuarioLogado, "Tabela", "Outra", tela.botoes());
    EXPECT_FALSE(tela.incluir.isEnabled() || tela.alterar.isEnabled());
    tela.habilitaTodos(false);
    HabilitaBotoesAcesso(query.get(), &ds, QString(), "Tabela", "Tarifa", tela.botoes());
    EXPECT_FALSE(tela.sair.isEnabled());
}

TEST_F(DadosTest, LevelFourButtonsNeedTheMainFormAndChangeOnlyWhileBrowsing)
{
    adminExecute(
        "insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', 'Tarifa', 'Geral AWB', "
        "'Exibe Valores', 'Incluir', 'S'), (1, 'OPERADOR', 'OPERACIONAL', 'Tarifa', 'Geral AWB', "
        "'Exibe Valores', 'Alterar', 'S')");
    // The rows were inserted straight into the table, so the session's copy of the rights has to
    // be filled again before the buttons can follow them.
    RecarregaDireitosSessao(&main());
    korv::ui::DataSource ds(query.get());
    AbreTabelaComplexaPorChave(*query, &ds, "AB", "1");
    Tela tela;
    tela.habilitaTodos(false);

    // With m_nivel1 closed the call leaves every button as it was, here off, even though the
    // rights exist. The same call after reopening enables them.
    m_nivel1->close();
    // The names go from the innermost level outwards, the reverse of the column order in the
    // insert above.
    HabilitaBotoesNivel4(query.get(), &ds, UsuarioLogado, "Exibe Valores", "Geral AWB", "Tarifa",
                         tela.botoes());
    EXPECT_FALSE(tela.incluir.isEnabled() || tela.sair.isEnabled());

    m_nivel1->open();
    HabilitaBotoesNivel4(query.get(), &ds, UsuarioLogado, "Exibe Valores", "Geral AWB", "Tarifa",
                         tela.botoes());
    EXPECT_TRUE(tela.incluir.isEnabled() && tela.alterar.isEnabled() && tela.sair.isEnabled());

    query->edit();
    HabilitaBotoesNivel4(query.get(), &ds, UsuarioLogado, "Exibe Valores", "Geral AWB", "Tarifa",
                         tela.botoes());
    // Unlike level three, where an edit turns Incluir off, here it stays enabled while Alterar and
    // Sair are locked.
    EXPECT_TRUE(tela.incluir.isEnabled());
    EXPECT_FALSE(tela.alterar.isEnabled());
    EXPECT_TRUE(tela.gravar.isEnabled() && !tela.sair.isEnabled());
}

TEST_F(DadosTest, StateButtonsIgnoreRightsAndLockOnAnEmptyQuery)
{
    korv::ui::DataSource ds(query.get());
    Tela tela;
    // The query has not been opened yet and no right was granted in this test. Qt creates buttons
    // enabled, so the ones found off were switched off by this call.
    HabilitaBotoesEstado(query.get(), &ds, tela.botoes());
    EXPECT_TRUE(tela.incluir.isEnabled() && tela.sair.isEnabled());
    EXPECT_FALSE(tela.alterar.isEnabled() || tela.excluir.isEnabled() || tela.pesquisar.isEnabled());

    AbreTabelaComplexaPorChave(*query, &ds, "AB", "1");
    HabilitaBotoesEstado(query.get(), &ds, tela.botoes());
    EXPECT_TRUE(tela.alterar.isEnabled() && tela.excluir.isEnabled() && tela.pesquisar.isEnabled());
}

TEST_F(DadosTest, NamedRightsAndTheBillingClerkFlag)
{
    adminExecute(
        "insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
        "'Fatura', 'Exibe Valores', 'S')");
    EXPECT_TRUE(VerificaAcessoMenu("OPERACIONAL", "Faturamento", "Fatura", "Exibe Valores"));
    // No row was inserted for this name, and a missing row counts as a refusal.
    EXPECT_FALSE(VerificaAcessoMenu("OPERACIONAL", "Faturamento", "Fatura", "Credito"));
    EXPECT_FALSE(EhFaturista(false));
}

TEST_F(DadosTest, CarregaComboKeepsOneBlankAndAppliesFilters)
{
    // Column n only fixes the row order. Unfiltered, the values come as A, blank, B, blank, A; the
    // second blank and the second A are dropped.
    Dataset linhas(&main(),
                   "select v, g from (values (1, 'A', 'X'), (2, '', 'X'), (3, 'B', 'Y'), (4, '', 'Y'), "
                   "(5, 'A', 'Y')) as t (n, v, g) order by n");
    QComboBox combo;
    CarregaCombo(&combo, linhas, 0, {}, true, "B");
    QStringList itens;
    for (int i = 0; i < combo.count(); ++i)
        itens << combo.itemText(i);
    EXPECT_EQ(itens, (QStringList{"A", "", "B"}));
    EXPECT_EQ(combo.currentText(), "B");

    // The filter names its column by index as text: "1" is g, so rows 3 to 5 remain. Finding A at
    // index 2 also shows that the old list was replaced, since it had B there.
    CarregaCombo(&combo, linhas, 0, {{"1", "Y"}}, false, {});
    EXPECT_EQ(combo.count(), 3);  // B, one blank, A
    EXPECT_EQ(combo.itemText(2), "A");
}

TEST_F(DadosTest, GridSavesReportTheirFailureAndReopenOnTheKey)
{
    Dataset grade(&main(), "select grupo, codigo, descricao from dbo.kt_tarifa order by grupo, codigo");
    grade.setUpdateMode(korv::db::UpdateMode::Direct);
    grade.open();
    korv::ui::DataSource ds(&grade);

    IncluiTabelaTransacao(grade, &ds);
    grade.fieldByName("GRUPO").setAsString("CD");
    grade.fieldByName("CODIGO").setAsInteger(5);
    grade.fieldByName("DESCRICAO").setAsString("NOVA");
    GravaTabelaTransacao(grade, &ds, "GRUPO");
    // The rows are ordered by group, so a reopen that merely landed on the first row would show
    // AB.
    EXPECT_EQ(grade.fieldByName("GRUPO").asString(), "CD");
    EXPECT_EQ(valor("select descricao from dbo.kt_tarifa where grupo = 'CD'").toString(), "NOVA");

    AlteraTabelaTransacao(grade, &ds);
    grade.fieldByName("CODIGO").setAsInteger(1);
    grade.fieldByName("GRUPO").setAsString("AB");  // the key of the first row: refused
    // The database's refusal becomes a message instead of an exception, and the grid goes back to
    // browsing rather than staying in the failed edit.
    GravaTabelaTransacao(grade, &ds, "GRUPO");
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().startsWith("Não é possivel gravar o registro\n\nErro  : [ "));
    EXPECT_EQ(grade.state(), DatasetState::Browse);

    // The answer has to be queued first, because the question is asked inside the delete call. The
    // count then shows that CD survived both the refused key change and the declined delete.
    hook.answerNextMessage(QMessageBox::No);
    ExcluiTabelaTransacao(grade, &ds);
    EXPECT_EQ(valor("select count(*) from dbo.kt_tarifa where grupo = 'CD'").toInt(), 1);
}

}  // namespace
