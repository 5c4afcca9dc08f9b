// The remuneration tables of contracted drivers through their screen: a table with its model
// and category, validities that start from the one shown, bands that do not overlap, km
// exceptions per client, a validity kept while a pay uses it; and the pay item types with the id
// they propose.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTabWidget>

#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "manifests/tela/UCadAgregadoPagamentoTipo.h"
#include "manifests/tela/UCadAgregadoRemuneracao.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

const QString kAcme = QStringLiteral("11222333000181");

// Fixture for the remuneration screens. Tests act as a clerk would, through clicks and typed text,
// then read the tables back with valor() to see what was really written. Dialog texts collect in
// hook, so a test clears it before a step whose messages it wants to judge alone.
class RemuneracaoAgregadoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsClientes();
        RegistraFormsRomaneio();
        // The three buttons need a right each for the logged user; a row already there is left as
        // it is.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Cadastro', "
                                        "'Motorista', 'Remuneração', :b, 'S') on conflict do nothing"),
                         {UsuarioLogadoCurto, QLatin1String(botao)});
        // The reload comes after the inserts so that the session works with the rights just added.
        RecarregaDireitosSessao(&main());
        todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("Tipos de Pagamentos de Agregado"));
    }
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
    // One text per validity, oldest first, such as 01/03/2026=1.3500/180.0000/100.0000M/OPERADOR:
    // km rate, daily rate, allowance with its type letter, and the user who wrote it. In SQL a
    // null in one of these columns makes the whole entry null, and string_agg then skips that
    // validity.
    QString vigencias(int tabela)
    {
        return korv::db::valueToString(valor(
            "select string_agg(to_char(dt_vigencia, 'DD/MM/YYYY') || '=' || valor_km_ate_500_km || '/' || "
            "valor_diaria_normal || '/' || franquia_km || tp_franquia || '/' || usua_inclusao, ';' "
            "order by dt_vigencia) from dbo.pag_agregado_remuneracao_vigencia where id_pag_agregado_remuneracao = :t",
            {tabela}));
    }
    // Types a band and tries to save it. Messages are cleared first, so what the caller finds
    // afterwards concerns this band only. A refused band is left in edit, and the caller has to
    // press Cancelar before adding another. The parameter valor hides the fixture's valor() inside
    // this method.
    void incluiFaixa(TFCadAgregadoRemuneracao& tela, const char* ini, const char* fim, const char* valor)
    {
        hook.clear();
        user::click(tela.Faixas->Incluir);
        user::typeText(tela.Faixas->Campos->edit(QStringLiteral("FAIXA_INI")), QLatin1String(ini));
        user::typeText(tela.Faixas->Campos->edit(QStringLiteral("FAIXA_FIM")), QLatin1String(fim));
        user::typeText(tela.Faixas->Campos->edit(QStringLiteral("VALOR")), QLatin1String(valor));
        user::click(tela.Faixas->Gravar);
    }
};

TEST_F(RemuneracaoAgregadoTest, TableIsSavedWithItsModelAndCategoryOnlyWithADescription)
{
    TFCadAgregadoRemuneracao tela;
    tela.show();
    user::click(tela.Incluir);
    // The page is asked to change while the new table is unsaved, and must fall back to the first
    // one. After the save below, the same kind of change is accepted.
    tela.PageControl->setCurrentIndex(1);
    EXPECT_EQ(tela.PageControl->currentIndex(), 0) << "a table being typed has no validities yet";
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesModeloVeiculo"), QStringLiteral("VW8"));
    user::click(&tela, QStringLiteral("SB_PesqModelo"));
    auto* categoria = tela.findChild<QComboBox*>(QStringLiteral("DBLCB_Categoria"));
    ASSERT_TRUE(categoria);
    user::typeText(categoria, QStringLiteral("VAN"));
    // Model and category are filled but the description is not, so this save must be refused.
    user::click(tela.Gravar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")))
        << mensagens().toStdString();

    // Without this the refusal just provoked would still be listed and the check after the next
    // save would fail.
    hook.clear();
    user::typeText(tela.Edit(QStringLiteral("DS_PAG_AGREGADO_REMUNERACAO")), QStringLiteral("agregado fiorino"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    const int id = tela.Qry->fieldByName(QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO")).asInteger();
    // Read from the table, not from the screen: the description typed in lower case is stored in
    // capitals and the category VAN is stored as id 2. A null in one of the joined columns would
    // empty the whole text and fail the comparison.
    EXPECT_EQ(valor("select ds_pag_agregado_remuneracao || '/' || sig_modeloveiculo || '/' || id_categoria || '/' || "
                    "usua_inclusao from dbo.pag_agregado_remuneracao where id_pag_agregado_remuneracao = :i",
                    {id}).toString(),
              QStringLiteral("AGREGADO FIORINO/VW8/2/OPERADOR"));
    tela.PageControl->setCurrentIndex(2);
    EXPECT_EQ(tela.PageControl->currentIndex(), 2);
    EXPECT_EQ(tela.findChild<QLineEdit*>(QStringLiteral("DbEdt_DsFaixa"))->text(), QStringLiteral("AGREGADO FIORINO"));
}

TEST_F(RemuneracaoAgregadoTest, ValiditiesBandsAndExceptionsAreWrittenAtOnce)
{
    TFCadAgregadoRemuneracao tela;
    tela.show();
    // Table 1 comes with the test database and has a single validity, from 01/01/2026; the
    // expected texts below depend on its values.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("1"));
    user::click(tela.Pesquisar);
    ASSERT_EQ(tela.Edit(QStringLiteral("DS_PAG_AGREGADO_REMUNERACAO"))->text(), QStringLiteral("AGREGADO VAN SÃO PAULO"));
    tela.PageControl->setCurrentIndex(1);
    ASSERT_EQ(tela.Vigencias->Qry->recordCount(), 1);

    // A new validity starts from the one shown: only the date and what is changed differ.
    hook.clear();
    user::click(tela.Vigencias->Incluir);
    EXPECT_EQ(tela.Vigencias->Campos->edit(QStringLiteral("VALOR_DIARIA_NORMAL"))->text(), QStringLiteral("180,00"));
    user::typeText(&tela, QStringLiteral("EdtVigencia"), QStringLiteral("01/03/2026"));
    // The field already holds the rate copied from the previous validity, so it is emptied before
    // 1,35 is typed.
    user::clearText(tela.Vigencias->Campos->edit(QStringLiteral("VALOR_KM_ATE_500_KM")));
    user::typeText(tela.Vigencias->Campos->edit(QStringLiteral("VALOR_KM_ATE_500_KM")), QStringLiteral("1,35"));
    // The second option is stored as M, while the validity copied from has D.
    user::click(tela.findChild<korv::ui::DBRadioGroup*>(QStringLiteral("RGTipoFranquia"))->button(1));
    user::click(tela.Vigencias->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The first entry must be unchanged, still with its user SISTEMA. In the second, 180 and 100
    // were never typed: they came from the copy.
    EXPECT_EQ(vigencias(1), QStringLiteral("01/01/2026=1.2000/180.0000/100.0000D/SISTEMA;"
                                           "01/03/2026=1.3500/180.0000/100.0000M/OPERADOR"));
    EXPECT_EQ(tela.Vigencias->Qry->fieldByName(QStringLiteral("DT_VIGENCIA")).asString().left(10),
              QStringLiteral("01/03/2026")) << "the newest validity is the current one";

    // Bands of the new validity: an overlapping one is refused and nothing is written.
    tela.PageControl->setCurrentIndex(2);
    // The new validity starts without bands, which the counts of 2 and 1 further down rely on.
    EXPECT_EQ(tela.Faixas->Qry->recordCount(), 0);
    incluiFaixa(tela, "1", "30", "10");
    incluiFaixa(tela, "31", "60", "25");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // Bands include both ends: 31 to 60 was accepted next to 1 to 30, but 60 to 90 shares the
    // value 60 with the band before it.
    incluiFaixa(tela, "60", "90", "40");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("se sobrepõe"))) << mensagens().toStdString();
    user::click(tela.Faixas->Cancelar);
    // Turned round, 61 to 90 would overlap neither saved band, so this refusal can only come from
    // the order of the two ends.
    incluiFaixa(tela, "90", "61", "40");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("faixa final deve ser maior"))) << mensagens().toStdString();
    user::click(tela.Faixas->Cancelar);
    // Still the two accepted bands: neither refused one left a row behind.
    EXPECT_EQ(tela.Faixas->Qry->recordCount(), 2);
    // Excluir works on the current row, so the cursor is put on a known band first.
    tela.Faixas->Qry->first();
    hook.clear();
    user::click(tela.Faixas->Excluir);
    EXPECT_TRUE(hook.messages().isEmpty()) << "a band is removed without a question";
    EXPECT_EQ(tela.Faixas->Qry->recordCount(), 1);

    // A client's km exception, added through the client lookup and removed at once.
    tela.PageControl->setCurrentIndex(1);
    user::click(tela.Excecoes->Incluir);
    // Saving with nothing filled is refused and the new exception stays in edit; the lookup and
    // the quantity below complete that same record.
    user::click(tela.Excecoes->Gravar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Preenchimento obrigatório"))) << mensagens().toStdString();
    hook.clear();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
    user::click(&tela, QStringLiteral("SB_Pesq_COD_CNPJ_CPF"));
    user::typeText(tela.Excecoes->Campos->edit(QStringLiteral("QTD_KM")), QStringLiteral("35"));
    user::click(tela.Excecoes->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(tela.Excecoes->Qry->recordCount(), 1);
    // Only the client's number was picked and only the quantity typed; the name has to come with
    // the query.
    EXPECT_FALSE(tela.Excecoes->Qry->fieldByName(QStringLiteral("NOME")).asString().isEmpty());
    user::click(tela.Excecoes->Excluir);
    // Counts the whole table, so it also relies on the test database having no other exceptions.
    EXPECT_EQ(valor("select count(*) from dbo.pag_agregado_remuneracao_vigencia_km_excecao").toInt(), 0);
}

TEST_F(RemuneracaoAgregadoTest, ValidityAPayWasComputedWithIsKept)
{
    // Ties a payment to the newest validity of table 1, which is the one the screen shows when the
    // table is found.
    runScript("insert into dbo.pag_agregado (cpf_motorista, cod_grupo_empresa_romaneio, cod_romaneio, "
              "id_pag_agregado_remuneracao_vigencia) select '11144477735', 1, 9901, id_pag_agregado_remuneracao_vigencia "
              "from dbo.pag_agregado_remuneracao_vigencia where id_pag_agregado_remuneracao = 1 "
              "order by dt_vigencia desc limit 1 on conflict do nothing");
    // Comparing with a count taken beforehand keeps the test independent of how many validities
    // the database starts with.
    const int antes = valor("select count(*) from dbo.pag_agregado_remuneracao_vigencia").toInt();
    TFCadAgregadoRemuneracao tela;
    tela.show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("1"));
    user::click(tela.Pesquisar);
    tela.PageControl->setCurrentIndex(1);
    user::click(tela.Vigencias->Excluir);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("foi usada no cálculo de pagamentos"))) << mensagens().toStdString();
    // The message alone would not prove that the row survived, so the table is counted again.
    EXPECT_EQ(valor("select count(*) from dbo.pag_agregado_remuneracao_vigencia").toInt(), antes);
}

TEST_F(RemuneracaoAgregadoTest, ItemTypeProposesTheNextIdAndRefusesATakenOne)
{
    TFCadAgregadoPagamentoTipo tela;
    tela.show();
    user::click(tela.Incluir);
    // The number depends on the types present in the test database; adding one there changes the
    // proposal.
    EXPECT_EQ(tela.Edit(QStringLiteral("ID_PAG_AGREGADO_TIPO"))->text(), QStringLiteral("13"));
    user::typeText(tela.Edit(QStringLiteral("DESCRICAO")), QStringLiteral("bonus natal"));
    user::typeText(tela.Edit(QStringLiteral("VL_UNI")), QStringLiteral("150"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The value typed as 150 is kept with four decimals, and automatic application, never touched
    // here, is stored as false.
    EXPECT_EQ(valor("select descricao || '/' || vl_uni || '/' || aplicacao_automatica || '/' || usua_inclusao "
                    "from dbo.pag_agregado_tipo where id_pag_agregado_tipo = 13").toString(),
              QStringLiteral("BONUS NATAL/150.0000/false/OPERADOR"));

    user::click(tela.Incluir);
    // Incluir has filled in a proposed id, which must be removed before 11 is typed.
    user::clearText(tela.Edit(QStringLiteral("ID_PAG_AGREGADO_TIPO")));
    user::typeText(tela.Edit(QStringLiteral("ID_PAG_AGREGADO_TIPO")), QStringLiteral("11"));
    user::typeText(tela.Edit(QStringLiteral("DESCRICAO")), QStringLiteral("outro"));
    user::click(tela.Gravar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Já existe um tipo de pagamento com o ID 11")))
        << mensagens().toStdString();
    // The stored description must be the old one: a refused inclusion may not overwrite the type
    // that owns the id.
    EXPECT_EQ(valor("select descricao from dbo.pag_agregado_tipo where id_pag_agregado_tipo = 11").toString(),
              QStringLiteral("AJUDA DE CUSTO"));
}

}  // namespace
