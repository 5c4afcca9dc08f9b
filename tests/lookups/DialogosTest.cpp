// The simple and configurable lookups as a user drives them: what they list, what they leave in
// the result registers after OK and Cancela, and what they remember in Korvelta.ini.
#include <gtest/gtest.h>

#include <QPointer>

#include "FuncaoGlobal/UIniFiles.h"
#include "forms/UPesqComplexa.h"
#include "forms/UPesqSimples.h"
#include "forms/UPesqSimplesAgente.h"
#include "forms/UPesqSimplesCidade.h"
#include "forms/UPesqSimplesEstado.h"
#include "forms/UPesqSimplesGrupoEmpresa.h"
#include "forms/UPesqSimplesModeloVeiculo.h"
#include "forms/UPesqSimplesMotorista.h"
#include "forms/UPesqSimplesOperador.h"
#include "forms/UPesqSimplesSiglaAerea.h"
#include "forms/UPesqSimplesTarifaAerea.h"
#include "forms/UPesqSimplesTarifaCorreio.h"
#include "forms/UPesqSimplesTransportadora.h"
#include "forms/UPesqSimplesVeiculo.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/lookups/LookupsDatabase.h"

namespace {

namespace user = korv::ui::user;
using lookupstest::libera;
using lookupstest::mostra;

// Opens the lookups one after another, types filters, searches, and confirms or cancels, then
// checks the global result registers that carry the choice back to the caller. The registers and
// CondicaoPesquisa are shared by all dialogs, so tests often plant a value beforehand to tell
// "emptied" from "left alone". Most lookups list rows as soon as they are shown, so conditions and
// options must be set before that. A confirmed dialog frees itself once libera has run, while one
// left open is removed with fecha.
class DialogosTest : public lookupstest::LookupsDatabaseTest {
protected:
    // Suits lookups that need no setting before they appear. Where one is needed, the test creates
    // the dialog itself and passes it to mostra afterwards.
    template <class T>
    QPointer<T> abre()
    {
        return mostra(new T);
    }
    // Expects a query that can already be counted; unlike the client test's helper, it has no
    // special value for a search not yet made.
    static int linhas(const TFPesqBase* dialogo) { return dialogo->QrySelecao->recordCount(); }
    // For dialogs a test leaves open. A QPointer whose dialog has already been freed arrives here
    // as null and is skipped.
    static void fecha(QWidget* dialogo)
    {
        if (dialogo)
            delete dialogo;
    }

    korv::ui::ScopedDialogHook hook;
};

TEST_F(DialogosTest, CompanyGroupOkReturnsTheRowAndRemembersTheFilters)
{
    // Register 4 is given a value because this lookup returns only three; OK must leave the fourth
    // as it was.
    RetornoPesquisa4 = QStringLiteral("ANTES");
    auto grupos = abre<TFPesqSimplesGrupoEmpresa>();
    EXPECT_EQ(linhas(grupos), 4);  // the login hint's three and the road operation
    // The lower-case "rio" has to find "Rio de Janeiro", so the match ignores case, and it narrows
    // four groups to one.
    grupos->Edt(2)->setText(QStringLiteral("rio"));
    grupos->CbContem->setChecked(true);
    user::click(grupos, "Localizar");
    ASSERT_EQ(linhas(grupos), 1);
    user::click(grupos, "btnConfirma");
    libera();
    EXPECT_TRUE(grupos.isNull()) << "OK closes and frees the dialog";
    EXPECT_EQ(RetornoPesquisa1, "3");
    EXPECT_EQ(RetornoPesquisa2, "Rio de Janeiro");
    EXPECT_EQ(RetornoPesquisa3, "RIO");
    EXPECT_EQ(RetornoPesquisa4, "ANTES");
    EXPECT_EQ(LeIni("Grupo Empresa", "Edit02"), "rio");
    // The default "ausente" would come back if the key did not exist. An empty string therefore
    // proves that the key was written with a blank value.
    EXPECT_EQ(LeIni("Grupo Empresa", "Filtro33", "ausente"), "") << "all sixteen keys are written";

    auto reaberto = abre<TFPesqSimplesGrupoEmpresa>();
    EXPECT_EQ(reaberto->Edt(2)->text(), "rio");
    EXPECT_EQ(linhas(reaberto), 4) << "the first list ignores the remembered values";
    reaberto->CbContem->setChecked(true);
    reaberto->LocalizarClick();
    EXPECT_EQ(linhas(reaberto), 1);
    fecha(reaberto);
}

TEST_F(DialogosTest, CancelaEmptiesTheFirstThreeRegisters)
{
    // All four registers start filled, so the checks show that Cancela empties 1 to 3 and does not
    // touch 4.
    RetornoPesquisa1 = RetornoPesquisa2 = RetornoPesquisa3 = RetornoPesquisa4 = QStringLiteral("X");
    auto grupos = abre<TFPesqSimplesGrupoEmpresa>();
    user::click(grupos, "btnFechar");
    EXPECT_EQ(RetornoPesquisa1 + RetornoPesquisa2 + RetornoPesquisa3, "");
    EXPECT_EQ(RetornoPesquisa4, "X");
    // Getting the default back means that the key was never written.
    EXPECT_TRUE(LeIni("Grupo Empresa", "Edit01", "nada") == "nada") << "Cancela remembers nothing";
}

TEST_F(DialogosTest, LettersTypedForANumericCodeGiveAWarningAndTheDialogStays)
{
    auto grupos = abre<TFPesqSimplesGrupoEmpresa>();
    // The code filter is numeric. The user must get exactly one message, and the dialog must stay
    // open with its progress label hidden again, ready for a correction.
    grupos->Edt(1)->setText(QStringLiteral("ABC"));
    user::click(grupos, "Localizar");
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains("não é um número")) << hook.messages().first().toStdString();
    EXPECT_TRUE(grupos->isVisible());
    EXPECT_FALSE(grupos->lblMessage->isVisible());
    fecha(grupos);
}

TEST_F(DialogosTest, CompanyGroupConditionRestrictsTheList)
{
    // Set before the dialog is created, because the first list is already read under this
    // condition when the dialog appears.
    CondicaoPesquisa = QStringLiteral("CODIGO=2");
    auto grupos = abre<TFPesqSimplesGrupoEmpresa>();
    ASSERT_EQ(linhas(grupos), 1);
    EXPECT_EQ(grupos->QrySelecao->fieldByName("SIGLA").asString(), "BHZ");
    fecha(grupos);
}

TEST_F(DialogosTest, ConfiguredLookupSearchesWithItsRememberedValuesAndKeepsRegisterTwo)
{
    criaFonte();
    // The filters are stored as if an earlier use had left them: the first is blank and the second
    // holds the name, which the dialog must load into Edt(2) before its opening search.
    GravaFiltrosPesquisa(QStringLiteral("Pesquisa"), {QString(), QStringLiteral("D'AVILA")}, {});
    RetornoPesquisa2 = QStringLiteral("ANTERIOR");
    RetornoPesquisa3 = QStringLiteral("ANTERIOR");
    // This lookup takes its table, columns, filters and order from its properties. They must all
    // be set before mostra, since showing it already searches.
    auto* pesquisa = new TFPesqSimples;
    pesquisa->TabelaPesquisa = QStringLiteral("lk.fonte");
    pesquisa->CamposPesquisa = QStringLiteral("CODIGO,NOME");
    pesquisa->EditsPesquisa = QStringLiteral("Edt1,Edt2");
    pesquisa->OrdemPesquisa = QStringLiteral("CODIGO");
    pesquisa->CampoRetorno[0] = QStringLiteral("CODIGO");
    auto dialogo = mostra(pesquisa);
    EXPECT_EQ(dialogo->Edt(2)->text(), "D'AVILA");
    ASSERT_EQ(linhas(dialogo), 1) << "the apostrophe matches exactly, without 'Contém'";
    dialogo->btnConfirmaClick();
    EXPECT_EQ(RetornoPesquisa1, "3");
    // Both registers held the same text beforehand, yet register 2 survives while register 3 is
    // emptied. Callers of the configured lookup can see the old value of register 2 when they give
    // no column for it.
    EXPECT_EQ(RetornoPesquisa2, "ANTERIOR") << "no CampoRetorno2: register 2 as the previous dialog left it";
    EXPECT_EQ(RetornoPesquisa3, "");
}

TEST_F(DialogosTest, OkOnAnEmptyResultReturnsNothing)
{
    RetornoPesquisa1 = QStringLiteral("X");
    auto grupos = abre<TFPesqSimplesGrupoEmpresa>();
    // No group matches ZZZ, so OK has no row to return and must empty the registers, including the
    // X planted in the first.
    grupos->Edt(3)->setText(QStringLiteral("ZZZ"));
    grupos->LocalizarClick();
    grupos->btnConfirmaClick();
    EXPECT_EQ(RetornoPesquisa1 + RetornoPesquisa2 + RetornoPesquisa3, "");
}

// Adds the source table and a ready configuration for the lookup whose title, table and returned
// columns are given by the caller.
class ComplexaTest : public DialogosTest {
protected:
    void SetUp() override
    {
        DialogosTest::SetUp();
        criaFonte();
    }
    // Shows the lookup over lk.fonte. Without filtroAtivas there is no condition for active rows;
    // with it, the dialog offers the ckAtivas box.
    QPointer<TFPesqComplexa> cria(const QString& filtroAtivas = {})
    {
        ConfigPesqComplexa config;
        config.titulo = QStringLiteral("Pesquisa de Fonte");
        // The position gives the register: CODIGO goes to 1, NOME to 2, SIGLA to 3 and ATIVO to 7.
        // The blanks at 4 to 6 mean that OK writes nothing there.
        config.retornos = {"CODIGO", "NOME", "SIGLA", "", "", "", "ATIVO"};
        config.tabela = QStringLiteral("lk.fonte");
        config.campos = QStringLiteral("CODIGO,NOME");
        config.campoChave = QStringLiteral("CODIGO");
        config.ordem = QStringLiteral("CODIGO");
        config.filtroAtivas = filtroAtivas;
        auto dialogo = mostra(TFPesqComplexa::CriaPesqComplexa(nullptr, config));
        dialogo->Lbl1()->setText(QStringLiteral("Código"));
        return dialogo;
    }
};

TEST_F(ComplexaTest, CodeAndPartOfANameMatchBothAndOkReturnsTheConfiguredColumns)
{
    // These two registers have no column in the configuration, and showing the dialog clears only
    // 1 to 4, so the text must still be in register 6 after OK.
    RetornoPesquisa5 = RetornoPesquisa6 = QStringLiteral("ANTES");
    auto pesquisa = cria();
    EXPECT_EQ(linhas(pesquisa), 0) << "nothing is searched before the user asks";
    // Called directly before any search. The dialog must survive it, as there is no row to return
    // yet.
    pesquisa->btnConfirmaClick();
    EXPECT_FALSE(pesquisa.isNull()) << "OK does nothing before a search found rows";
    // Code and name are combined: the row must have code 5 and contain ALGO, which gives "100
    // ALGODAO".
    pesquisa->Edt(1)->setText(QStringLiteral("5"));
    pesquisa->Edt(2)->setText(QStringLiteral("ALGO"));
    user::click(pesquisa, "btnPesquisar");
    EXPECT_TRUE(pesquisa->CbContem->isChecked()) << "a name switches 'Contém' on";
    EXPECT_EQ(linhas(pesquisa), 1);
    pesquisa->btnConfirmaClick();
    EXPECT_EQ(RetornoPesquisa1, "5");
    EXPECT_EQ(RetornoPesquisa2, "100 ALGODAO");
    EXPECT_EQ(RetornoPesquisa3, "CEM");
    EXPECT_EQ(RetornoPesquisa6, "ANTES") << "registers without a column keep their values";
    EXPECT_EQ(RetornoPesquisa7, "S");
    EXPECT_EQ(LeIni("Pesquisa de Fonte", "Edit02"), "ALGO");
}

TEST_F(ComplexaTest, F10WithOneRowConfirmsAndCancelaLeavesTheLaterRegisters)
{
    auto pesquisa = cria();
    // In an SQL LIKE pattern the underscore stands for any single character. F10 confirms only
    // when one row is found, so the closing of the dialog shows that this name led to a single
    // match.
    pesquisa->Edt(2)->setText(QStringLiteral("A_B"));
    user::pressKey(pesquisa->Edt(2), Qt::Key_F10);
    libera();
    EXPECT_TRUE(pesquisa.isNull());
    EXPECT_EQ(RetornoPesquisa1, "6");
    EXPECT_EQ(RetornoPesquisa7, "S");

    // Opening again empties register 1 but not register 7, which still holds the S of the first
    // choice. Cancela then leaves it there too, so a caller should look at PesquisaConfirmada
    // rather than at the later registers.
    auto outra = cria();
    EXPECT_EQ(outra->Edt(2)->text(), "A_B") << "the remembered values return on show";
    EXPECT_EQ(RetornoPesquisa1, "") << "showing clears registers 1 to 4";
    outra->btnFecharClick();
    EXPECT_EQ(RetornoPesquisa7, "S");
    EXPECT_FALSE(outra->PesquisaConfirmada);
}

TEST_F(ComplexaTest, ActiveOnlyFilterHidesInactiveRows)
{
    auto pesquisa = cria(QStringLiteral("ATIVO = 'S'"));
    EXPECT_TRUE(pesquisa->ckAtivas->isVisible());
    // The matching row is inactive, so the search finds nothing while the box is ticked.
    pesquisa->Edt(2)->setText(QStringLiteral("AVILA"));
    pesquisa->btnPesquisarClick();
    EXPECT_EQ(linhas(pesquisa), 0);
    EXPECT_FALSE(pesquisa->btnConfirma->isEnabled());
    // No search is called after this click: unticking the box must search again by itself and
    // bring in the inactive row.
    user::click(pesquisa, "ckAtivas");
    EXPECT_EQ(linhas(pesquisa), 1);
    fecha(pesquisa);
}

// Adds nothing to the fixture; it only groups the tests of the individual lookups under a name of
// their own.
class FamiliaTest : public DialogosTest {};

TEST_F(FamiliaTest, DriverLookupFiltersByActiveAndByGroup)
{
    // Three drivers whose names all begin with JO: JOAO is active in group 1, JOANA inactive in
    // group 1 and JOAQUIM active in group 2. Each filter below can therefore be followed by the
    // names it removes.
    main().execute(QStringLiteral(
        "create or replace view lk.view_pesquisamotorista as select * from (values "
        "('11111111111', 'JOAO', 'JJ', '', '', 'S', 1), ('22222222222', 'JOANA', 'JO', '', '', 'N', 1), "
        "('33333333333', 'JOAQUIM', 'JQ', '', '', 'S', 2)) "
        "as m (cpf, nome, apelido, telefone, contato, ativo, cod_grupoempresa)"));
    auto motoristas = abre<TFPesqSimplesMotorista>();
    EXPECT_EQ(linhas(motoristas), 3) << "nothing typed: every driver";
    // JO matches all three, and the active filter, which applies once something is typed, drops
    // JOANA. Group 2 then leaves only JOAQUIM.
    motoristas->Edt(2)->setText(QStringLiteral("JO"));
    motoristas->LocalizarClick();
    EXPECT_EQ(linhas(motoristas), 2) << "active drivers only";
    motoristas->EdtGrupo->setText(QStringLiteral("2"));
    motoristas->LocalizarClick();
    ASSERT_EQ(linhas(motoristas), 1);
    EXPECT_EQ(motoristas->QrySelecao->fieldByName("NOME").asString(), "JOAQUIM");
    motoristas->ckAtivo->setChecked(false);
    // A group that is not a number gives one message. Clearing it and searching again must work in
    // the same dialog, and now finds JOANA, the only inactive driver.
    motoristas->EdtGrupo->setText(QStringLiteral("X"));
    user::click(motoristas, "Localizar");
    EXPECT_EQ(hook.messages().size(), 1);
    motoristas->EdtGrupo->clear();
    motoristas->LocalizarClick();
    EXPECT_EQ(linhas(motoristas), 1) << "inactive drivers only";
    fecha(motoristas);
}

TEST_F(FamiliaTest, FleetLookupsReturnTheirKeysAndHideWhatTheCallerDoesNotWant)
{
    // The delete comes first so that repeated runs do not pile up inactive operators. The update
    // leaves KVT3C45 as the only inactive vehicle, whatever an earlier test did.
    main().execute(QStringLiteral(
        "delete from dbo.operador where nome = 'PEDRO INATIVO';"
        "insert into dbo.operador (cod_grupoempresa, nome, apelido, inativo) values (2, 'PEDRO INATIVO', 'PE', true);"
        "update dbo.veiculo set ativo = case when placa = 'KVT3C45' then 'N' else 'S' end"));
    auto operadores = abre<TFPesqSimplesOperador>();
    EXPECT_EQ(linhas(operadores), 3) << "the opening search already hides inactive operators";
    // Two helpers match, and OK returns the row the list stands on, which is the first.
    operadores->Edt(2)->setText(QStringLiteral("AJUDANTE"));
    operadores->CbContem->setChecked(true);
    operadores->LocalizarClick();
    ASSERT_EQ(linhas(operadores), 2);
    user::click(operadores, "btnConfirma");
    libera();
    EXPECT_EQ(RetornoPesquisa2, "RICARDO AJUDANTE");
    EXPECT_FALSE(RetornoPesquisa3.isEmpty()) << "the helper id";
    EXPECT_NE(RetornoPesquisa1, RetornoPesquisa3) << "matricula first, the helper id third";

    auto registro = abre<TFPesqSimplesOperador>();
    // The dialog is already on screen here, so the option takes effect only with the search made
    // below.
    registro->setExibeInativos(true);
    registro->Edt(2)->clear();  // the name remembered by the first pick
    registro->EdtGrupo->setText(QStringLiteral("2"));
    registro->LocalizarClick();
    ASSERT_EQ(linhas(registro), 1) << "the registry sees inactive operators of the group";
    fecha(registro);

    auto veiculos = abre<TFPesqSimplesVeiculo>();
    EXPECT_EQ(linhas(veiculos), 3) << "nothing typed: active and inactive vehicles";
    // Once a plate is typed the box counts: ticked it would list the active vehicles, unticked it
    // lists only KVT3C45.
    veiculos->Edt(1)->setText(QStringLiteral("KVT"));
    veiculos->ckAtivo->setChecked(false);
    veiculos->LocalizarClick();
    ASSERT_EQ(linhas(veiculos), 1) << "unchecked: the inactive vehicles only";
    user::click(veiculos, "btnConfirma");
    libera();
    EXPECT_EQ(RetornoPesquisa1, "KVT3C45");
    // The operator lookup had left a helper id in register 3. The vehicle lookup has nothing for
    // that register and must empty it, or the caller would take the old id for its own.
    EXPECT_TRUE(RetornoPesquisa3.isEmpty());

    auto modelos = abre<TFPesqSimplesModeloVeiculo>();
    ASSERT_EQ(linhas(modelos), 1);
    // Register 1 still held the plate picked just before, so finding it empty shows that
    // cancelling cleared it.
    user::click(modelos, "btnFechar");
    libera();
    EXPECT_TRUE(RetornoPesquisa1.isEmpty()) << "Cancela returns nothing";
}

TEST_F(FamiliaTest, CityLookupBringsAtMost25CitiesOfEveryStateOrTheInactiveOnes)
{
    // Thirty cities, five more than the lookup brings. Even codes are in SP and odd ones in MG, so
    // the last row, CIDADE 25, must return MG.
    main().execute(
        QStringLiteral("create or replace view lk.view_pesquisacidade as select g as codigo, 'CIDADE ' || "
                       "lpad(g::text, 2, '0') "
                       "as descricao, case when g % 2 = 0 then 'SP' else 'MG' end as sig_estado from "
                       "generate_series(1, 30) g"));
    main().execute(
        QStringLiteral("create or replace view lk.view_pesquisacidade_inativa as select 99 as codigo, "
                       "'CIDADE VELHA' as descricao, "
                       "'RJ' as sig_estado"));
    auto cidades = abre<TFPesqSimplesCidade>();
    cidades->Edt(1)->setText(QStringLiteral("CIDADE"));
    cidades->LocalizarClick();
    EXPECT_EQ(linhas(cidades), 25);
    cidades->QrySelecao->last();
    cidades->btnConfirmaClick();
    EXPECT_EQ(RetornoPesquisa2, "CIDADE 25");
    EXPECT_EQ(RetornoPesquisa3, "MG");

    // Here register 1 works as an input: it tells the next city lookup to read the view of
    // inactive cities. The dialog takes the value and empties the register while opening, so it
    // cannot be mistaken for a result.
    RetornoPesquisa1 = TFPesqSimplesCidade::ViewInativas;
    auto inativas = abre<TFPesqSimplesCidade>();
    EXPECT_EQ(RetornoPesquisa1, "");
    // The name filter is emptied so that the single row found depends on the view alone.
    inativas->Edt(1)->clear();
    inativas->LocalizarClick();
    EXPECT_EQ(linhas(inativas), 1);
    fecha(inativas);
}

TEST_F(FamiliaTest, AirportCodesCanBeLimitedToCompetentOnes)
{
    // One code of each kind: GRU is marked 1 and CGH 0, so the limited list must hold only GRU.
    main().execute(QStringLiteral(
        "create or replace view lk.view_pesquisasiglaaerea as select * from (values ('GRU', 'GUARULHOS', 1), "
        "('CGH', 'CONGONHAS', 0)) as s (sigla, nome, tpsigcompetencia)"));
    auto todas = abre<TFPesqSimplesSiglaAerea>();
    EXPECT_EQ(linhas(todas), 2);
    fecha(todas);
    auto* somente = new TFPesqSimplesSiglaAerea;
    // Must come before mostra, because the list is read when the dialog is shown.
    somente->DefineSomenteCompetencia(true);
    auto competentes = mostra(somente);
    ASSERT_EQ(linhas(competentes), 1);
    EXPECT_EQ(competentes->QrySelecao->fieldByName("SIGLA").asString(), "GRU");
    fecha(competentes);
}

TEST_F(FamiliaTest, AirTariffModelsPassBlankOrNonNumericCriteriaAsNull)
{
    // The function returns rows only if the origin is null and the destination is GRU. A blank
    // origin passed as an empty string would thus give an empty list, which is how the test
    // notices the difference.
    main().execute(QStringLiteral(
        "create or replace function lk.stored_pesquisa_taraerea_mod(p_grupo varchar, p_alternativa varchar, "
        "p_seq integer, p_origem varchar, p_destino varchar, p_descricao varchar) "
        "returns table (sequencia integer, descricao_modelo varchar, padrao_cubagem integer, "
        "sig_grupocliente varchar) "
        "language sql as $$ select m.* from (values (1, 'MODELO SP', 6000, 'GC1'), (2, 'MODELO RJ', 5000, "
        "'GC2'), "
        "(3, 'OUTRO', 6000, 'GC1')) as m (s, d, c, g) where m.g in (p_grupo, p_alternativa) "
        "and (p_seq is null or m.s = p_seq) and (p_descricao is null or m.d like p_descricao) "
        "and p_origem is null and p_destino = 'GRU' $$"));
    auto* tarifas = new TFPesqSimplesTarifaAerea;
    // Destination and group are filled in before showing, for the opening search to use them.
    // Group GC1 has models 1 and 3, hence two rows.
    tarifas->Edt(4)->setText(QStringLiteral("GRU"));
    tarifas->Edt(5)->setText(QStringLiteral("GC1"));
    auto dialogo = mostra(tarifas);
    EXPECT_EQ(linhas(dialogo), 2) << "it searches as soon as it is shown";
    // "X1" is not a number and must reach the function as null, so it does not restrict the list.
    // MOD then leaves MODELO SP, as OUTRO does not match and MODELO RJ belongs to GC2. The
    // function compares with LIKE, so the dialog has to add the wildcard itself.
    dialogo->Edt(1)->setText(QStringLiteral("X1"));
    dialogo->Edt(2)->setText(QStringLiteral("MOD"));
    dialogo->LocalizarClick();
    ASSERT_EQ(linhas(dialogo), 1) << "letters in the sequence: null, the description still applies";
    dialogo->btnConfirmaClick();
    // Joined with bars so that one comparison also shows a value placed in the wrong register. The
    // client group comes back in register 4, not 3.
    EXPECT_EQ(RetornoPesquisa1 + "|" + RetornoPesquisa2 + "|" + RetornoPesquisa4, "1|MODELO SP|GC1");
}

TEST_F(FamiliaTest, PostalTariffModelsShowTheClientGroupOfTheCondition)
{
    main().execute(QStringLiteral(
        "create or replace view lk.view_pesquisatarcorreio as select * from (values (1, 'A', 6000, 'GC1'), "
        "(2, 'B', 6000, 'GC2')) as m (sequencia, descricao_modelo, padrao_cubagem, sig_grupocliente)"));
    // For this lookup the condition is just the quoted client group, an SQL text value, and not a
    // comparison such as the CODIGO=2 of the company groups.
    CondicaoPesquisa = QStringLiteral("'GC2'");
    auto modelos = abre<TFPesqSimplesTarifaCorreio>();
    ASSERT_EQ(linhas(modelos), 1);
    EXPECT_EQ(modelos->QrySelecao->fieldByName("SEQUENCIA").asString(), "2");
    fecha(modelos);
}

TEST_F(FamiliaTest, TariffLookupsReadFromTheTariffCatalogWhenConfigured)
{
    // Two things are needed for the other catalog: this row, naming the object and its database,
    // and the command line option read next.
    main().execute(
        QStringLiteral("insert into dbo.config_connection (objectname, databasename) values "
                       "('VIEW_PESQUISATARCORREIO', 'TARIFARIO')"));
    LeParametrosLinhaComando({QStringLiteral("korvelta"), QStringLiteral("redirecionatarifario")});
    // Both dialogs are only created, never shown. The connection is chosen at that moment: the
    // option and the row are withdrawn before the checks, and the tariff lookup must still point
    // to the tariff database.
    std::unique_ptr<TFPesqSimplesTarifaCorreio> correio(new TFPesqSimplesTarifaCorreio);
    std::unique_ptr<TFPesqSimplesEstado> estado(new TFPesqSimplesEstado);
    // Option and row are undone before the first check, so that a failure cannot leave the
    // redirection on for later tests.
    LeParametrosLinhaComando({});
    main().execute(
        QStringLiteral("delete from dbo.config_connection where objectname = 'VIEW_PESQUISATARCORREIO'"));
    EXPECT_EQ(correio->QrySelecao->connection(), m_dataModule->AdoDataBaseTarifario);
    // The state lookup has no row in the table, so it stays on the main database even though the
    // option was on when it was created.
    EXPECT_EQ(estado->QrySelecao->connection(), m_dataModule->ADODatabase);
}

TEST_F(FamiliaTest, CarrierCnpjTakesDigitsAndOnlyADoubleClickReturnsIt)
{
    main().execute(QStringLiteral(
        "create or replace view lk.view_pesquisatransportadora2 as select * from (values ('AZU', 'AZUL', "
        "'09296295000160')) as t (sigla, nome, cnpj)"));
    auto transportadoras = abre<TFPesqSimplesTransportadora>();
    // Letters and punctuation are dropped as they are typed: of "09a2.9-6" the digits 09296
    // remain.
    user::typeText(transportadoras->Edt(3), QStringLiteral("09a2.9-6"));
    EXPECT_EQ(transportadoras->Edt(3)->text(), "09296");
    transportadoras->Edt(3)->clear();
    // A value is planted in register 3 because OK must empty it, and not merely leave the CNPJ
    // out.
    RetornoPesquisa3 = QStringLiteral("ANTES");
    transportadoras->btnConfirmaClick();
    EXPECT_EQ(RetornoPesquisa1 + "|" + RetornoPesquisa3, "AZU|");

    auto outra = abre<TFPesqSimplesTransportadora>();
    // The same row chosen by a double click also brings the CNPJ, so the two ways of choosing are
    // not interchangeable for a caller that needs it.
    user::doubleClickGridRow(outra->DBGrid_Nivel1, 0);
    EXPECT_EQ(RetornoPesquisa1 + "|" + RetornoPesquisa3, "AZU|09296295000160");
}

TEST_F(FamiliaTest, AgentLookupAsksForOneCriterionOnly)
{
    // The dialog is never shown; the handler for leaving the third filter is called directly. One
    // filled criterion passes in silence, and a second one brings the message.
    std::unique_ptr<TFPesqSimplesAgente> agentes(new TFPesqSimplesAgente);
    agentes->Edt(3)->setText(QStringLiteral("11222333000181"));
    agentes->Edt3Exit();
    EXPECT_TRUE(hook.messages().isEmpty());
    agentes->Edt(1)->setText(QStringLiteral("SAO"));
    agentes->Edt3Exit();
    EXPECT_EQ(hook.messages(), QStringList{"Preencha apenas um critério de busca!"});
}

TEST_F(FamiliaTest, EveryLookupIsRegisteredUnderItsClassName)
{
    RegistraFormsPesquisa();
    // The list is kept by hand: a new lookup is covered only after its class name is added here.
    const QStringList classes = {"TFPesqSimples",
                                 "TFPesqSimplesAgente",
                                 "TFPesqSimplesEstado",
                                 "TFPesqSimplesCidade",
                                 "TFPesqSimplesSiglaAerea",
                                 "TFPesqDiversosColeta",
                                 "TFPesqSimplesTransportadora",
                                 "TFPesqSimplesTarifaAWB",
                                 "TFPesqSimplesUsuario",
                                 "TFPesqSimplesGrupoEmpresa",
                                 "TFPesqSimplesCapacidade",
                                 "TFPesqSimplesPais",
                                 "TFPesqSimplesConteudo",
                                 "TFPesqSimplesCubagem",
                                 "TFPesqSimplesEmbalagem",
                                 "TFPesqSimplesTarifaAWBExpressaVARIG",
                                 "TFPesqSimplesGrupoCliente",
                                 "TFPesqSimplesMotorista",
                                 "TFPesqSimplesBanco",
                                 "TFPesqSimplesPAB",
                                 "TFPesqSimplesGeneralidade",
                                 "TFPesqSimplesTarifaAerea",
                                 "TFPesqSimplesTarifaRodoviaria",
                                 "TFPesqSimplesTarifaCorreio",
                                 "TFPesqSimplesTarifaExpressa",
                                 "TFPesqComplexaCliente"};
    QStringList titulos;
    for (const QString& classe : classes) {
        // The registry hands over a new dialog, freed at the end of each turn of the loop without
        // having been shown.
        std::unique_ptr<QWidget> dialogo(korv::ui::FormRegistry::create(classe));
        ASSERT_TRUE(dialogo) << classe.toStdString();
        // Qt gives the name of the parent class when a class lacks the Q_OBJECT macro, so this
        // also catches a lookup declared without it.
        EXPECT_EQ(dialogo->metaObject()->className(), classe);
        titulos << dialogo->windowTitle();
    }
    // The window title is the section name used in the ini file. Two lookups with the same title
    // would overwrite each other's filters, and here they would make the list shorter than the
    // list of classes.
    titulos.removeDuplicates();
    EXPECT_EQ(titulos.size(), classes.size()) << "each lookup remembers its filters in a section of its own";
}

// The keys of every lookup: Enter in a filter searches and goes to the list, Enter in the list
// picks its row, F10 searches (and says so on its button), Escape cancels.
TEST_F(DialogosTest, EnterSearchesFromAFilterAndPicksFromTheListEscapeCancels)
{
    auto estados = abre<TFPesqSimplesEstado>();
    EXPECT_TRUE(estados->BotaoPesquisa->text().contains("F10"));
    // The focus is placed in the filter first, because what Enter does depends on where it is
    // pressed.
    estados->Edt(1)->setFocus();
    estados->Edt(1)->setText(QStringLiteral("MG"));
    user::pressKey(estados->Edt(1), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_EQ(linhas(estados), 1) << "Enter in the filter searched";
    // The search must have moved the focus to the list, so that a second Enter picks the row
    // instead of searching again.
    EXPECT_EQ(estados->focusWidget(), estados->DBGrid_Nivel1);
    user::pressKey(estados->DBGrid_Nivel1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    libera();
    EXPECT_TRUE(estados.isNull()) << "Enter in the list picked its row";
    EXPECT_EQ(RetornoPesquisa1, "MG");

    // The pointer can be used again because the first dialog has already been freed.
    estados = abre<TFPesqSimplesEstado>();
    estados->Edt(1)->setFocus();
    estados->Edt(1)->setText(QStringLiteral("SP"));
    user::pressKey(estados->Edt(1), Qt::Key_F10);
    ASSERT_EQ(linhas(estados), 1) << "F10 searched";
    // Register 1 held MG from the first part. It must be empty after Escape, just as after
    // Cancela, even though a row was found and selected.
    user::pressKey(estados->DBGrid_Nivel1, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    libera();
    EXPECT_TRUE(estados.isNull()) << "Escape closed the dialog";
    EXPECT_TRUE(RetornoPesquisa1.isEmpty()) << "nothing chosen";
}

}  // namespace
