// The company groups: a new group's code given by the database unless the operator may type it,
// the document counters that a save never moves backwards while other clerks take numbers, and
// the cost figures per capacity.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "app/UCadGrupoEmpresa.h"
#include "app/URegistroFormsUsuario.h"
#include "forms/UEstadoCidade.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include <QTabWidget>
#include "platform/db/Connection.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;
using korv::db::DatasetState;

// Fixture for the company group screen. SetUp puts the group rows, counters and rights into a
// known state and opens the screen; the tests then click and type through `tela` as an operator
// would. They check both sides: what the database holds, through `valor`, and what the screen's
// own datasets hold.
class GrupoEmpresaTest : public cadtest::SessaoTest {
protected:
    // The order matters: data and grants are written first, then the session's rights are
    // reloaded, and then the screen is built, so that it opens with the rights granted here.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsUsuario();
        // With the codes above 3 gone, the next code given to a new group is 4, which a test below
        // expects. The counters of group 1 go back to 1001 and 501, and the operator's level 4
        // menu rights are removed, because one test grants the right to type the code.
        runScript("delete from dbo.grupoempresacapacidade; delete from dbo.grupoempresa_seguradora_apolice_cliente; delete from dbo.grupoempresa where codigo > 3;"
                  "update dbo.grupoempresa set numero_nd = 1001, nr_fatura = 501 where codigo = 1;"
                  "delete from dbo.acessonivel4menu where usuario = 'OPERADOR'");
        // These rows are not deleted between tests, so from the second test on the insert finds
        // them already there; `on conflict do nothing` lets it pass.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', 'Cadastro', "
                           "'Grupos', 'Grupo de Empresa', :b, 'S') on conflict do nothing",
                           {QString::fromLatin1(botao)});
        // The button rights inserted above go straight to the tables, so the session has to read
        // its rights again.
        RecarregaDireitosSessao(&main());
        tela = new TFCadGrupoEmpresa;
        MostraFormulario(tela, false);
    }
    // The screen is closed and the pending events are handled while the base class's session still
    // stands; the base TearDown therefore comes last.
    void TearDown() override
    {
        // `tela` is null if the screen was already destroyed during the test.
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Replaces the whole content of the named edit, so it can be called again on the same field.
    // Tests read messages and looked-up values straight after it, so they count on the field's
    // check having run when it returns.
    void digita(const char* nome, const QString& texto)
    {
        QWidget* edit = user::control<QWidget>(tela.data(), QLatin1String(nome));
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    // Opens a second connection with the application's own connection data, separate from
    // `main()`, so that its calls act as another workstation's. The caller owns it, and it closes
    // when the pointer goes out of scope.
    std::unique_ptr<korv::db::Connection> outraEstacao()
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = database().applicationConnInfo();
        return std::make_unique<korv::db::Connection>(settings);
    }
    // Reads a column of group 1 from the database, not from the screen's dataset. The column name
    // is pasted into the SQL because an identifier cannot be a bound parameter, so pass only fixed
    // column names.
    int numero(const char* coluna)
    {
        return valor(QStringLiteral("select %1 from dbo.grupoempresa where codigo = 1").arg(QLatin1String(coluna))).toInt();
    }

    // A QPointer turns null by itself when Qt destroys the form, which is what TearDown checks.
    QPointer<TFCadGrupoEmpresa> tela;
};

TEST_F(GrupoEmpresaTest, NumbersTakenByOtherClerksAreNeverUndoneByASave)
{
    tela->Editor().abrePorChaves({"1"});
    tela->Botoes();
    // Editing starts before the other stations take their numbers, so the screen holds 1001 and
    // 501 while the database moves on. Taking the numbers first would leave nothing stale to
    // refuse.
    user::click(tela.data(), "Alterar");

    // Meanwhile two other workstations issue documents, each getting its own number.
    auto primeira = outraEstacao();
    auto segunda = outraEstacao();
    // Each call returns the stored number and leaves the following one in the row. Two calls
    // return 1001 and 1002 and leave 1003; one invoice call returns 501 and leaves 502.
    EXPECT_EQ(primeira->queryValue("select dbo.proxima_nd(1)").toInt(), 1001);
    EXPECT_EQ(segunda->queryValue("select dbo.proxima_nd(1)").toInt(), 1002);
    EXPECT_EQ(segunda->queryValue("select dbo.proxima_fatura(1)").toInt(), 501);

    // The screen still holds the numbers read before: its save is refused, nothing is written.
    digita("DbEdt_Nome", "São Paulo Matriz");
    user::click(tela.data(), "Gravar");
    // Just one message is expected, and its text is not checked here.
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(numero("numero_nd"), 1003);
    EXPECT_EQ(numero("nr_fatura"), 502);
    // The name shows that the refusal covers the whole record and not just the counters.
    EXPECT_EQ(valor("select nome from dbo.grupoempresa where codigo = 1").toString(), "São Paulo");

    // Read again, a counter typed lower than what was issued does not go back; forward it goes.
    user::click(tela.data(), "Cancelar");
    // Reopening the group gives the screen the current counters, 1003 and 502. Without it the next
    // save would start from the same outdated copy.
    tela->Editor().abrePorChaves({"1"});
    user::click(tela.data(), "Alterar");
    // One save tries both directions: 900 is below 1003, so 1003 stays, while 600 is above 502 and
    // is taken. Each counter is judged on its own.
    digita("DbEdt_NumeroND", "900");
    digita("DbEdt_NrFatura", "600");
    user::click(tela.data(), "Gravar");
    EXPECT_EQ(numero("numero_nd"), 1003);
    EXPECT_EQ(numero("nr_fatura"), 600);
}

TEST_F(GrupoEmpresaTest, ANewGroupGetsTheNextCodeUnlessTheOperatorMayTypeIt)
{
    user::click(tela.data(), "Incluir");
    // Without the level 4 right the code cannot be typed; the database will supply it.
    EXPECT_FALSE(user::control<QWidget>(tela.data(), "DbEdt_Codigo")->isEnabled());
    // The state and city are left out on purpose, so that the first save stops at the required
    // fields.
    digita("DbEdt_Nome", "Curitiba");
    digita("DbEdt_Sigla", "cwb");
    digita("DbEdt_Endereco", "AV. DAS TORRES, 1000");
    digita("DbEdt_FoneCom", "4135550100");
    digita("DbEdt_Cep", "83010000");
    user::click(tela.data(), "Gravar");
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(hook.messages(), QStringList{"Preenchimento obrigatório dos campos em Vermelho."});

    // The state goes first, because the city edit stays disabled until there is one.
    digita("Edt_Estado", "SP");
    digita("Edt_Cidade", "São Paulo");
    user::click(tela.data(), "Gravar");
    // The abbreviation typed as "cwb" is found as "CWB". The code is 4 because SetUp left none
    // above 3.
    EXPECT_EQ(valor("select codigo from dbo.grupoempresa where sigla = 'CWB'").toInt(), 4);
    // The code assigned by the database must also come back to the open record.
    EXPECT_EQ(tela->Qry->fieldByName("CODIGO").asInteger(), 4);
    // None of these three columns was typed, so this reads their starting values: "N", "true" and
    // "N" give "NtrueN". A null joined with || would make the whole result null; the coalesce
    // shows a missing print model as "-" instead.
    EXPECT_EQ(valor("select apresentar_valor || permite_inclusao_em_fatura_com_nds_de_outro_grupo::text "
                    "|| coalesce(imp_rol_matricial, '-') from dbo.grupoempresa where codigo = 4")
                  .toString(),
              "NtrueN")
        << "the manifest print model starts at \"Jato de Tinta / Laser\"";
    EXPECT_GE(tela->Qry_Alteracoes->recordCount(), 1);
    // An exact count: adding or removing a column in the history query means changing this number.
    EXPECT_EQ(tela->Qry_Alteracoes->fieldCount(), 41) << "every column of the history";
    // Upper-cased before comparing, so the check does not depend on the letter case the history
    // shows.
    EXPECT_EQ(tela->Qry_Alteracoes->fieldByName("Cidade").asString().toUpper(), "SÃO PAULO");
    EXPECT_EQ(tela->Qry_Alteracoes->fieldByName("Modelo de Impressão de Romaneios").asString(), "N");

    // This right is granted while the screen is already open and without reloading the session's
    // rights; the next Incluir must already respect it.
    adminExecute("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Cadastro', "
                   "'Grupo de Empresa', 'Permite Informar Codigo', 'S')");
    user::click(tela.data(), "Incluir");
    EXPECT_TRUE(user::control<QWidget>(tela.data(), "DbEdt_Codigo")->isEnabled());
    // Cancelling drops the started record, so no further group is saved.
    user::click(tela.data(), "Cancelar");
}

TEST_F(GrupoEmpresaTest, TheCostFiguresOfAGroupAreKeptPerExistingCapacity)
{
    // Group 2 has no capacity rows at this point, as SetUp empties that table.
    tela->Editor().abrePorChaves({"2"});
    tela->Botoes();
    user::click(tela.data(), "IncluirCapacidade");
    EXPECT_FALSE(tela->PageControl->isTabVisible(0)) << "the group's tab hides while a capacity is typed";
    EXPECT_FALSE(tela->Capacidades->Grade->isEnabled());
    // The unknown capacity is reported as soon as it is typed, before any save is tried.
    digita("DbEdt_Capacidade", "999");
    EXPECT_EQ(hook.messages(), QStringList{"Capacidade não Existe."});
    digita("DbEdt_Capacidade", "3000");
    digita("DbEdt_DropSize", "12");
    user::click(tela.data(), "GravarCapacidade");
    // Only the drop size was typed. The operation value must be saved as zero and not null, since
    // a null would empty the joined text; hence "12/0.0000".
    EXPECT_EQ(valor("select drop_size || '/' || vl_operacao from dbo.grupoempresacapacidade "
                    "where cod_grupoempresa = 2 and quant_capacidade = 3000")
                  .toString(),
              "12/0.0000");
    // The list behind the grid must already contain the new row after the save, without the group
    // being opened again.
    EXPECT_EQ(tela->Capacidades->Editor().config().consulta->recordCount(), 1);
    // Saving ends the capacity edit, so the group's tab and the grid come back.
    EXPECT_TRUE(tela->PageControl->isTabVisible(0));
    EXPECT_TRUE(tela->Capacidades->Grade->isEnabled());
}

TEST_F(GrupoEmpresaTest, AClientPolicyIsAddedWithItsModeAndRemoved)
{
    EXPECT_FALSE(tela->Btn_AdicionaApolice->isEnabled());  // no group shown
    // The add button becomes available once a group is open and `Botoes` has run.
    tela->Editor().abrePorChaves({"2"});
    tela->Botoes();
    ASSERT_TRUE(tela->Btn_AdicionaApolice->isEnabled());
    user::typeText(tela->Edt_CnpjCliente, "11222333000181");
    // The policy is picked by position: the entry at index 2 is the one read back below as "PORTO
    // CARGAS SEGUROS - PC-77120". A change in the list's order or in the demo policies would break
    // this.
    tela->CB_Apolice->setCurrentIndex(2);
    tela->CB_Modal->setCurrentIndex(tela->CB_Modal->findText("Rodo"));
    user::click(tela->Btn_AdicionaApolice);
    // The table keeps the mode as one letter, so the typed number followed by "R" stands for
    // "Rodo".
    EXPECT_EQ(valor("select cnpj_cliente || modal from dbo.grupoempresa_seguradora_apolice_cliente "
                    "where cod_grupoempresa = 2")
                  .toString(),
              "11222333000181R");
    // An ASSERT, because the field reads that follow need a row.
    ASSERT_EQ(tela->Qry_Apolices->recordCount(), 1);
    // The list shows readable values for what is stored: "Rodo" for "R", and the client's name for
    // the number typed.
    EXPECT_EQ(tela->Qry_Apolices->fieldByName("MODAL").asString(), "Rodo");
    EXPECT_EQ(tela->Qry_Apolices->fieldByName("NOME").asString(), "ACME COMPONENTES ELETRONICOS LTDA");
    EXPECT_EQ(tela->Qry_Apolices->fieldByName("APOLICE").asString(), "PORTO CARGAS SEGUROS - PC-77120");

    user::click(tela->Btn_RemoveApolice);
    // The count covers the policies of all groups; it can be compared with zero because SetUp
    // emptied the table.
    EXPECT_EQ(valor("select count(*) from dbo.grupoempresa_seguradora_apolice_cliente").toInt(), 0);
    EXPECT_EQ(tela->Qry_Apolices->recordCount(), 0);
}

TEST_F(GrupoEmpresaTest, AnAirPolicyIsKeptAsAir)
{
    tela->Editor().abrePorChaves({"2"});
    tela->Botoes();
    user::typeText(tela->Edt_CnpjCliente, "11222333000181");
    tela->CB_Apolice->setCurrentIndex(2);
    // Chosen by its text; `findText` gives -1 when the text is missing, which would leave no mode
    // selected.
    tela->CB_Modal->setCurrentIndex(tela->CB_Modal->findText("Aéreo"));
    user::click(tela->Btn_AdicionaApolice);
    // "Aéreo" must be stored as "A", where the previous test got "R" for "Rodo".
    EXPECT_EQ(valor("select modal from dbo.grupoempresa_seguradora_apolice_cliente where cod_grupoempresa = 2")
                  .toString(),
              "A");
    user::click(tela->Btn_RemoveApolice);
    EXPECT_EQ(valor("select count(*) from dbo.grupoempresa_seguradora_apolice_cliente").toInt(), 0);
}

}  // namespace

namespace {

TEST_F(GrupoEmpresaTest, APostalCodeBringsItsAddressAndCityAndAnUnknownOneKeepsWhatWasTyped)
{
    user::click(tela.data(), "Incluir");
    digita("DbEdt_Endereco", "RUA QUALQUER");
    // A postal code that is not found must leave the typed street alone.
    digita("DbEdt_Cep", "99999999");
    EXPECT_EQ(tela->Qry->fieldByName("ENDERECO").asString(), "RUA QUALQUER");

    // A known postal code replaces the street typed earlier and splits it: "AV" goes to its own
    // field and "PAULISTA" to the address.
    digita("DbEdt_Cep", "01310100");
    EXPECT_EQ(tela->Qry->fieldByName("ENDERECO_LOG").asString(), "AV");
    EXPECT_EQ(tela->Qry->fieldByName("ENDERECO").asString(), "PAULISTA");
    EXPECT_EQ(tela->Qry->fieldByName("BAIRRO").asString(), "BELA VISTA");
    // The expected code is looked up by name, so the test does not depend on how the cities are
    // numbered.
    EXPECT_EQ(tela->Qry->fieldByName("COD_CIDADE").asInteger(),
              valor("select codigo from dbo.cidade where descricao = 'SÃO PAULO'").toInt());
    EXPECT_EQ(tela->EstadoCidade->Estado(), "SP");
    user::click(tela.data(), "Cancelar");
}

TEST_F(GrupoEmpresaTest, AStreetTypedWithoutAPostalCodeTakesItsPostalCode)
{
    // The opposite direction of the previous test: here the postal code starts empty and is filled
    // from the street.
    user::click(tela.data(), "Incluir");
    digita("Edt_Estado", "SP");
    digita("Edt_Cidade", "SÃO PAULO");
    digita("DbEdt_Endereco", "PAULISTA");
    EXPECT_EQ(tela->Qry->fieldByName("CEP").asString(), "01310100");
    EXPECT_EQ(tela->Qry->fieldByName("ENDERECO_LOG").asString(), "AV");
    EXPECT_EQ(tela->Qry->fieldByName("BAIRRO").asString(), "BELA VISTA");

    // The second street is typed when a postal code is already present, so that code must survive
    // even though the street is unknown.
    digita("DbEdt_Endereco", "RUA QUE NAO EXISTE");
    EXPECT_EQ(tela->Qry->fieldByName("CEP").asString(), "01310100") << "a postal code typed is kept";
    user::click(tela.data(), "Cancelar");
}

// The address's state and city are two plain edits checked when left; the code of the city
// they name is what the group keeps.
// The air and the road insurer each sit in their own titled box and are saved to their own columns.
TEST_F(GrupoEmpresaTest, TheAirAndRoadInsurersAreTypedInTheirOwnBoxesAndSavedApart)
{
    // One row per insurance box: the box's object name, its title, and the object names of the
    // insurer and policy edits it must contain.
    struct Caixa {
        const char* nome;
        const char* titulo;
        const char* seguradora;
        const char* apolice;
    };
    const Caixa caixas[] = {{"GB_SEGURO_AEREO", "Dados de Seguro Modal Aéreo", "DbEdt_SEGURADORA", "DbEdt_APOLICE"},
                            {"GB_SEGURO_RODOVIARIO", "Dados de Seguro Modal Rodoviário", "DbEdt_SEGURADORA_ROD",
                             "DbEdt_APOLICE_ROD"}};
    for (const Caixa& caixa : caixas) {
        auto* grupo = user::control<QGroupBox>(tela.data(), QLatin1String(caixa.nome));
        EXPECT_EQ(grupo->title(), QString::fromUtf8(caixa.titulo));
        // `isAncestorOf` accepts any depth of nesting, so the edits may sit in inner containers as
        // long as they stay inside their box.
        for (const char* campo : {caixa.seguradora, caixa.apolice})
            EXPECT_TRUE(grupo->isAncestorOf(user::control<QWidget>(tela.data(), QLatin1String(campo))))
                << caixa.nome << " holds " << campo;
    }

    tela->Editor().abrePorChaves({"1"});
    user::click(tela.data(), "Alterar");
    // The four values all differ, so two swapped columns would show up in the comparison.
    digita("DbEdt_SEGURADORA", "Aérea Seguros");
    digita("DbEdt_APOLICE", "AE-100");
    digita("DbEdt_SEGURADORA_ROD", "Estrada Seguros");
    digita("DbEdt_APOLICE_ROD", "RD-200");
    user::click(tela.data(), "Gravar");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    // `concat_ws` skips nulls, so a column left unsaved would shorten the text and fail the
    // comparison.
    EXPECT_EQ(valor("select concat_ws('|', seguradora, apolice, seguradora_rod, apolice_rod) "
                    "from dbo.grupoempresa where codigo = 1")
                  .toString(),
              "Aérea Seguros|AE-100|Estrada Seguros|RD-200");
}

TEST_F(GrupoEmpresaTest, TheStateAndCityAreCheckedWhenLeftAndStandForTheCityCode)
{
    // Taken from the database's own lookup, to compare with the code the screen stores for the
    // same city and state.
    const int campinas = valor("select dbo.getcidade('CAMPINAS', 'SP')").toInt();
    auto* cidade = user::control<QWidget>(tela.data(), "Edt_Cidade");
    user::click(tela.data(), "Incluir");
    EXPECT_FALSE(cidade->isEnabled()) << "a city waits for its state";
    EXPECT_FALSE(user::control<QWidget>(tela.data(), "SB_PesqCidade")->isEnabled());

    // An unknown state is reported and the edit is emptied, not left with the wrong text.
    digita("Edt_Estado", "XX");
    EXPECT_EQ(hook.messages(), QStringList{"Sigla do Estado não Existe."});
    EXPECT_TRUE(tela->EstadoCidade->Estado().isEmpty());
    // The messages pile up in the hook; clearing them lets the next comparison see only what
    // follows.
    hook.clear();
    // Lower case is accepted for the state here and for the city further down.
    digita("Edt_Estado", "sp");
    ASSERT_TRUE(cidade->isEnabled());
    digita("Edt_Cidade", "Atlantida");
    EXPECT_EQ(hook.messages(), QStringList{"Descrição da Cidade não Existe, com esse Estado."});
    EXPECT_TRUE(tela->EstadoCidade->Cidade().isEmpty());
    // A refused city must not leave a code behind in the record.
    EXPECT_TRUE(tela->Qry->fieldByName("COD_CIDADE").isNull());
    hook.clear();
    digita("Edt_Cidade", "campinas");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela->Qry->fieldByName("COD_CIDADE").asInteger(), campinas);

    // The lookup lists the cities of every state and brings the state of the one chosen; a
    // cancelled lookup empties the city and keeps the state.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", "BELO HORIZONTE");
    // The answer to the lookup is registered before the click, because the dialog opens during it.
    // The state goes from SP to MG along with the chosen city.
    user::click(tela.data(), "SB_PesqCidade");
    EXPECT_EQ(tela->EstadoCidade->Estado(), "MG");
    EXPECT_EQ(tela->Qry->fieldByName("COD_CIDADE").asInteger(),
              valor("select dbo.getcidade('BELO HORIZONTE', 'MG')").toInt());
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", "CAMPINAS", true);
    user::click(tela.data(), "SB_PesqCidade");
    EXPECT_TRUE(tela->Qry->fieldByName("COD_CIDADE").isNull());
    EXPECT_TRUE(tela->EstadoCidade->Cidade().isEmpty());
    EXPECT_EQ(tela->EstadoCidade->Estado(), "MG");

    // Emptying the state empties the city; outside an edit both show the group's city.
    digita("Edt_Cidade", "CAMPINAS");
    user::clearText(user::control<QWidget>(tela.data(), "Edt_Estado"));
    EXPECT_TRUE(tela->EstadoCidade->Cidade().isEmpty());
    user::click(tela.data(), "Cancelar");
    // With the new record cancelled and no group open, there is no city to show.
    EXPECT_TRUE(tela->EstadoCidade->Estado().isEmpty());
    runScript("update dbo.grupoempresa set cod_cidade = dbo.getcidade('CAMPINAS', 'SP') where codigo = 2");
    // The group is opened after the update, so the edits must be filled from the stored city code
    // alone.
    tela->Editor().abrePorChaves({QStringLiteral("2")});
    EXPECT_EQ(tela->EstadoCidade->Cidade() + "/" + tela->EstadoCidade->Estado(), "CAMPINAS/SP");
    EXPECT_FALSE(tela->EstadoCidade->isEnabled());
}

// The electronic regime of a group's notes is set on the group's screen and saved with it (the
// demo branch 2 starts under it).
TEST_F(GrupoEmpresaTest, RegimeEletronicoDoGrupo)
{
    // Asks the database function for the setting of group 2, so the test covers the value as that
    // function reports it and not just the saved column.
    const auto regime = [this] {
        return valor("select dbo.grupo_impressao_configurado('EMITE_CTE', 2)").toBool();
    };
    tela->Editor().abrePorChaves({"2"});
    tela->Botoes();
    // The setting starts on, so the first pass turns it off and the second turns it on again. That
    // order also leaves group 2 as it was, which matters because SetUp does not restore this
    // column.
    for (const bool ligado : {false, true}) {
        SCOPED_TRACE(ligado);
        user::click(tela.data(), "Alterar");
        auto* marca = user::control<QCheckBox>(tela.data(), "DbCk_EmiteCTe");
        ASSERT_NE(marca, nullptr);
        // Before the click the box must show the opposite of the target, which also proves that
        // the previous pass was saved and shown.
        EXPECT_EQ(marca->isChecked(), !ligado);
        user::click(marca);
        user::click(tela.data(), "Gravar");
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
        // Checked in the database and then in the screen's dataset, as the save must reach both.
        EXPECT_EQ(regime(), ligado);
        EXPECT_EQ(tela->Qry->fieldByName("EMITE_CTE").asBoolean(), ligado);
    }
}

}  // namespace
