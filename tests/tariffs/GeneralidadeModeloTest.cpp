// The surcharge-model screens embedded in the services hub as a clerk uses them: a row saved
// with the hub's client and tariff, the FOB set kept only whole, a copy to another client, and
// an exception by airport codes saved with its via.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqComplexa.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadTarifaGeneralidade.h"
#include "tariffs/UCadTarifaGeneralidadeExcecaoSiglaAerea.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tariffs/UServicos.h"
#include "tests/tariffs/ServicosSessao.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The client the hub is set to in SetUp, under which the screens save their rows.
const QString kBancoModelo = QStringLiteral("60123456000170");
// The client that receives the copy; its rows are cleared as well, so whatever is found for it
// later was created by the copy.
const QString kJoseModelo = QStringLiteral("12345678909");

// Starts each test with the hub on one client and one air tariff of group PAD, and without
// location rows for the two clients or airport pair exceptions.
class GeneralidadeModeloTelaTest : public servicostest::ServicosSessaoTest {
protected:
    void SetUp() override
    {
        ServicosSessaoTest::SetUp();
        runScript(QStringLiteral(
            "delete from dbo.tarifa_generalidade where cod_cnpj_cpf in ('60123456000170', '12345678909');"
            "delete from dbo.tarifa_generalidade_excessao_siglaaerea;"));
        // Client, kind of tariff and group are chosen before the group search, so the hub has its
        // full key when a screen is opened. The helper linhas reads back the same key: kind A,
        // group PAD, model 1.
        hub().DefineCnpj(kBancoModelo);
        hub().cbbTpTarifa->setCurrentIndex(hub().cbbTpTarifa->findText("AEREA"));
        hub().PreSelecionaGrupo("PAD");
        hub().PesquisaGrupo();
    }
    // Chooses an option of the hub and returns the screen it then shows as the type the test
    // expects. The tests use 1 for the rows by location, 2 for the airport pair exceptions and 4
    // for the redispatch exceptions.
    template <class T>
    T& opcao(int indice)
    {
        hub().cbbOpcoesCadServicosClick(indice);
        auto* tela = qobject_cast<T*>(hub().TelaAtual());
        EXPECT_NE(tela, nullptr);
        return *tela;
    }
    // The answer is queued before the click, because the click opens the search and does not
    // return until the search is closed.
    void escolheGeneralidade(QAbstractButton* botao, const QString& sigla)
    {
        korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", sigla);
        user::click(botao);
    }
    // Puts the client's rows into one text, such as "CI:PAD1/-" for capital to interior with set
    // PAD 1. The "-" appears when a FOB column is null, since joining with null gives null.
    // Without rows string_agg returns null, which reads as an empty string.
    QString linhas(const QString& cnpj)
    {
        return valor(QStringLiteral("select string_agg(loc_origem || loc_destino || ':' || sig_generalidade || "
                                    "mod_generalidade || '/' || coalesce(sig_generalidade_fob || mod_generalidade_fob, "
                                    "'-'), ',' order by loc_origem, loc_destino) from dbo.tarifa_generalidade "
                                    "where cod_cnpj_cpf = :c and tipo_tarifa = 'A' and sig_tarifa = 'PAD' and mod_tarifa = 1"),
                     {cnpj})
            .toString();
    }

};

TEST_F(GeneralidadeModeloTelaTest, ARowIsSavedWithTheHubsTariffAndAHalfFobSetIsNotKept)
{
    auto& tela = opcao<TFCadTarifaGeneralidade>(1);
    user::click(tela.Incluir);
    // Nothing has been chosen yet, so saving must stop at the missing set before a row reaches the
    // table.
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages().value(0), "Informe o modelo da generalidade!");
    EXPECT_TRUE(linhas(kBancoModelo).isEmpty()) << "nothing saved";

    escolheGeneralidade(tela.findChild<QAbstractButton*>("SB_PesqGeneralidade"), "PAD");
    EXPECT_EQ(tela.findChild<QLineEdit*>("Edt_ModGeneralidade")->text(), "1 - GENERALIDADE PADRAO");
    tela.rgLocDestino->button(1)->click();
    // A FOB group whose lookup was cancelled leaves nothing of the FOB set.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "PAD", true);
    user::click(tela.findChild<QAbstractButton*>("SB_PesqGeneralidadeFob"));
    user::click(tela.Gravar);
    EXPECT_EQ(linhas(kBancoModelo), "CI:PAD1/-");
    EXPECT_TRUE(tela.Copiar->isEnabled()) << "the saved row is shown";

    // The same row again is refused, and the row being typed stays.
    hook.clear();
    // The earlier messages were cleared, so value(0) is the answer to this second attempt and not
    // the request for a set from the first one.
    user::click(tela.Incluir);
    escolheGeneralidade(tela.findChild<QAbstractButton*>("SB_PesqGeneralidade"), "PAD");
    tela.rgLocDestino->button(1)->click();
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.messages().value(0).startsWith("Ocorreu o seguinte erro: Já existe uma generalidade"));
    // The refusal comes from the database, after the screen tried to save. The dataset must still
    // be in edit mode, so the clerk can correct the row instead of typing it again.
    EXPECT_TRUE(EmEdicao(*tela.Qry));
    user::click(tela.Cancelar);
}

TEST_F(GeneralidadeModeloTelaTest, ACopyCreatesTheSameRowForTheOtherClient)
{
    auto& tela = opcao<TFCadTarifaGeneralidade>(1);
    user::click(tela.Incluir);
    escolheGeneralidade(tela.findChild<QAbstractButton*>("SB_PesqGeneralidade"), "PAD");
    user::click(tela.Gravar);
    // An assertion that stops the test, because without this row there is nothing to copy.
    ASSERT_EQ(linhas(kBancoModelo), "CC:PAD1/-");

    // Copying opens two searches of the same class, and the answers are used in the order they are
    // queued: the first picks the other client, the second closes the search that opens again
    // afterwards.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", kJoseModelo);
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), 0);
    user::click(tela.Copiar);
    EXPECT_EQ(linhas(kJoseModelo), "CC:PAD1/-");
    EXPECT_EQ(linhas(kBancoModelo), "CC:PAD1/-") << "the original stays";
    // Checked before back() is called, which is undefined on an empty container.
    ASSERT_FALSE(hook.shown().empty());
    EXPECT_EQ(hook.shown().back().title, "Pesquisa de Generalidade x Localização ") << "the search opens again";

    // A copy is a new row: without the right to include one there is none.
    adminExecute(QStringLiteral("update dbo.acessonivel4btn set enabled_btn = 'N' where usuario = :u and desc_btn = 'Incluir'"),
                 {UsuarioLogadoCurto});
    // The update changes only the table. The session has to read its rights again, and Botoes has
    // to apply them to the buttons, before the screen shows the difference.
    RecarregaDireitosSessao(&main());
    tela.Botoes();
    EXPECT_FALSE(tela.Incluir->isEnabled());
    EXPECT_FALSE(tela.Copiar->isEnabled());
}

// The redispatch exceptions of the hub's client are searched within the hub's tariff: a row of
// another kind of tariff is not offered (it would not be the row shown).
TEST_F(GeneralidadeModeloTelaTest, TheRedispatchSearchKeepsToTheHubsTariff)
{
    // The two rows share client, group and model and differ in the kind of tariff. Their set
    // numbers differ too, so a MOD_GENERALIDADE of 1 proves that the air row was loaded. One arg
    // call fills both places marked %1.
    runScript(QStringLiteral("delete from dbo.tarifa_generalidade_excessao_redespacho;"
                             "insert into dbo.tarifa_generalidade_excessao_redespacho (tipo_tarifa, sig_tarifa, mod_tarifa,"
                             " cod_cnpj_cpf, sig_generalidade, mod_generalidade) values"
                             " ('A', 'PAD', 1, '%1', 'PAD', 1), ('R', 'PAD', 1, '%1', 'PAD', 2);")
                  .arg(kBancoModelo));
    auto& tela = opcao<TFCadModel>(4);
    // Starts at -1 so that a search that never opened is not mistaken for one that found nothing.
    int achadas = -1;
    // Plays the clerk inside the search while the click on Pesquisar is still running, so the
    // reference to achadas stays valid. It counts the rows before confirming, then hands back the
    // dialog's own result.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [&achadas](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::click(pesquisa.BotaoPesquisa);
        achadas = pesquisa.QrySelecao->recordCount();
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela.Pesquisar);
    EXPECT_EQ(achadas, 1);
    ASSERT_EQ(tela.Qry->recordCount(), 1);
    EXPECT_EQ(tela.Qry->fieldByName("MOD_GENERALIDADE").asInteger(), 1);
    EXPECT_EQ(tela.Qry->fieldByName("TIPO_TARIFA").asString(), "A");
}

TEST_F(GeneralidadeModeloTelaTest, AnAirportPairExceptionKeepsItsViaAndClient)
{
    auto& tela = opcao<TFCadTarifaGeneralidadeExcecaoSiglaAerea>(2);
    // The via "000" stands first in the list; the same value is stored when an exception is saved
    // without a via.
    ASSERT_EQ(tela.cbbVia->itemText(0), "000");
    user::click(tela.Incluir);
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "CGH");
    user::click(tela.findChild<QAbstractButton*>("SB_PesqSigOrigem"));
    EXPECT_EQ(tela.EdtNomeOrigem->text(), "AEROPORTO DE CONGONHAS");
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "SDU");
    user::click(tela.findChild<QAbstractButton*>("SB_PesqSigDestino"));
    tela.cbbVia->setCurrentIndex(tela.cbbVia->findText("GRU"));
    escolheGeneralidade(tela.findChild<QAbstractButton*>("SB_PesqGeneralidade"), "PAD");
    user::click(tela.Gravar);
    // Joins the key and the set into one text, so a single comparison covers airports, via, client
    // and set. The client was never typed here: it comes from the hub.
    EXPECT_EQ(valor("select sig_origem || sig_destino || via || cd_cnpj_cpf || sig_generalidade || mod_generalidade "
                    "from dbo.tarifa_generalidade_excessao_siglaaerea").toString(),
              "CGHSDUGRU60123456000170PAD1");
    EXPECT_EQ(tela.cbbVia->currentText(), "GRU") << "the saved row is shown with its via";

    // A new row starts empty, not with the via, names and set of the row shown before.
    user::click(tela.Incluir);
    // Index -1 means no choice at all, which is different from the "000" at index 0.
    EXPECT_EQ(tela.cbbVia->currentIndex(), -1);
    EXPECT_TRUE(tela.EdtNomeOrigem->text().isEmpty());
    EXPECT_TRUE(tela.findChild<QLineEdit*>("Edt_ModGeneralidade")->text().isEmpty());
    user::click(tela.Cancelar);

    // Cancelling the airport lookup empties code and name.
    user::click(tela.Incluir);
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "CGH", true);
    user::click(tela.findChild<QAbstractButton*>("SB_PesqSigOrigem"));
    // The field must be null, not just empty text, so a cancelled lookup leaves no code behind in
    // the row being typed.
    EXPECT_TRUE(tela.Qry->fieldByName("SIG_ORIGEM").isNull());
    EXPECT_TRUE(tela.EdtNomeOrigem->text().isEmpty());
    user::click(tela.Cancelar);
}

}  // namespace
