// The carrier rules and the specifications of a client, as the client screen keeps them: rows
// written for the kept client, carrier and airport codes from their lookups, weight ranges of a
// route that do not overlap; specifications numbered per client and searched only among the kept
// client's.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqComplexa.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadClienteConfrete.h"
#include "parties/UCadClienteEspecificacao.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The client both tests keep. The SQL in this file spells the same number out as a literal, so a
// change here has to be made there too.
const QString kCampineira = QStringLiteral("33987654000100");

// A test opens its screen through abre, which hands it the client, then works the buttons and
// compares the table with what was typed. The hook stands in for the person at the dialogs: an
// answer has to be registered before the click that opens the dialog.
class ClienteConfreteEspecificacaoTest : public cadtest::SessaoTest {
protected:
    // The forms are registered before a test asks for a screen or a lookup by its class name. The
    // rules are cleared for this client only but the specifications for all clients, because the
    // numbering test counts on the first one saved getting 1.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente x Confrete"));
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente"));
        LimpaRetornoPesquisa(1, 10);
        runScript("delete from dbo.cliente_confrete where cod_cnpj_cpf = '33987654000100';"
                  "delete from dbo.cliente_especificacao;");
    }
    // A QPointer turns null when its screen is destroyed, so only screens still there are closed.
    // Events left by the closing run before the base class takes its session down.
    void TearDown() override
    {
        for (const QPointer<QWidget>& tela : m_abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The type and the class name have to agree: a mismatch makes the cast null, and the next call
    // goes through that pointer. The screen is noted before the client is loaded, so TearDown
    // closes it even when the loading throws.
    template <class T>
    T& abre(const char* classe)
    {
        auto* tela = qobject_cast<T*>(AbreFormularioPorNome(QLatin1String(classe), false));
        m_abertas << tela;
        tela->CarregaCliente(kCampineira);
        return *tela;
    }
    // One rule reads "CAN:GRU>GIG 0.0-100.0", with "-" for an airport left null. Weights are cast
    // to one decimal, so the text compared does not depend on the scale of the column.
    QString regras()
    {
        return korv::db::valueToString(valor(
            "select string_agg(sig_transp || ':' || coalesce(sig_origem, '-') || '>' || coalesce(sig_destino, '-') || "
            "' ' || kg_ini::numeric(10,1) || '-' || kg_fim::numeric(10,1), ';' order by sig_transp, kg_ini) "
            "from dbo.cliente_confrete where cod_cnpj_cpf = '33987654000100'"));
    }
    QList<QPointer<QWidget>> m_abertas;
};

TEST_F(ClienteConfreteEspecificacaoTest, CarrierRulesOfTheKeptClientDoNotOverlapOnARoute)
{
    auto& tela = abre<TFCadClienteConfrete>("TFCadClienteConfrete");
    // Answer 0 turns the client search away, so the client of a new rule can only be the one
    // CarregaCliente kept.
    auto novaRegra = [&](const QString& origem, const char* ini, const char* fim) {
        hook.answerDialog(QStringLiteral("TFPesqComplexaCliente"), 0);
        user::click(tela.Incluir);
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), QStringLiteral("CAN"));
        user::click(&tela, QStringLiteral("SB_Pesq_SIG_TRANSP"));
        // Origin and destination open the same lookup class, so each answer is registered just
        // before its own click.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), origem);
        user::click(&tela, QStringLiteral("SB_Pesq_SIG_ORIGEM"));
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("GIG"));
        user::click(&tela, QStringLiteral("SB_Pesq_SIG_DESTINO"));
        user::typeText(tela.Edit("KG_INI"), QLatin1String(ini));
        user::typeText(tela.Edit("KG_FIM"), QLatin1String(fim));
        user::click(tela.Gravar);
    };
    novaRegra(QStringLiteral("GRU"), "0", "100");
    EXPECT_EQ(tela.Edit("COD_CNPJ_CPF")->text(), kCampineira);
    EXPECT_EQ(tela.Edt_Nome->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    // Typed with a decimal comma and read back as 100.1, this range begins just above the 100 that
    // ends the first.
    novaRegra(QStringLiteral("GRU"), "100,1", "500");
    // The same 0 to 100 is taken again because the origin differs: ranges are compared within one
    // route.
    novaRegra(QStringLiteral("VCP"), "0", "100");
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(regras(), QStringLiteral("CAN:GRU>GIG 0.0-100.0;CAN:VCP>GIG 0.0-100.0;CAN:GRU>GIG 100.1-500.0"));
    EXPECT_EQ(tela.Qry->recordCount(), 3) << "the client's rules are listed";

    // This range shares just the weight 500 with 100.1-500, and that is enough to be refused: both
    // ends belong to a range.
    novaRegra(QStringLiteral("GRU"), "500", "900");
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("sobreposta"))) << hook.messages().join('|').toStdString();
    user::click(tela.Cancelar);
    EXPECT_EQ(valor("select count(*) from dbo.cliente_confrete where cod_cnpj_cpf = '33987654000100'").toInt(), 3);

    // Pesquisar lists the chosen client's rules, none after a cancel.
    hook.clear();
    hook.answerDialog(QStringLiteral("TFPesqComplexaCliente"), 0);
    user::click(tela.Pesquisar);
    // A query left closed and one opened without rows both count as listing nothing.
    EXPECT_FALSE(tela.Qry->isActive() && tela.Qry->recordCount() > 0);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kCampineira);
    user::click(tela.Pesquisar);
    EXPECT_EQ(tela.Qry->recordCount(), 3);
}

TEST_F(ClienteConfreteEspecificacaoTest, SpecificationsAreNumberedPerClientAndSearchedOnlyInIt)
{
    // Another client already holds number 1. Numbering across clients would start the kept one at
    // 2, and a search across clients would list OUTRO.
    runScript("insert into dbo.cliente_especificacao (cod_cnpj_cpf, seq, codigo, sigla) "
              "values ('11222333000181', 1, 'OUTRO', 'X');");
    auto& tela = abre<TFCadClienteEspecificacao>("TFCadClienteEspecificacao");
    // The codes are typed in lower case and expected back in capitals; both carry the same SIGLA,
    // which may therefore repeat within a client.
    for (const char* codigo : {"pallet azul", "caixa 40"}) {
        user::click(tela.Incluir);
        EXPECT_EQ(tela.Edit("COD_CNPJ_CPF")->text(), kCampineira);
        user::typeText(tela.Edit("CODIGO"), QLatin1String(codigo));
        user::typeText(tela.Edit("SIGLA"), QStringLiteral("pa"));
        user::click(tela.Gravar);
    }
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(korv::db::valueToString(valor(
                  "select string_agg(seq || ':' || codigo || ':' || inativo, ';' order by seq) "
                  "from dbo.cliente_especificacao where cod_cnpj_cpf = '33987654000100'")),
              QStringLiteral("1:PALLET AZUL:false;2:CAIXA 40:false"));
    EXPECT_EQ(tela.Edit("SEQ")->text(), QStringLiteral("2"));

    QStringList listados;
    // The search runs with its first filter hidden. Its rows come ordered by code, so CAIXA 40,
    // numbered 2, is listed before PALLET AZUL, numbered 1.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [&listados](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqComplexa&>(dialogo);
        EXPECT_FALSE(pesquisa.edtFiltro1()->isVisibleTo(&pesquisa));
        user::click(pesquisa.btnPesquisar());
        for (pesquisa.QrySelecao->first(); !pesquisa.QrySelecao->eof(); pesquisa.QrySelecao->next())
            listados << pesquisa.QrySelecao->field(2).asString();
        // The loop leaves the query past its last row; going back to the first gives the confirm
        // button a row to return.
        pesquisa.QrySelecao->first();
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela.Pesquisar);
    EXPECT_EQ(listados, (QStringList{QStringLiteral("CAIXA 40"), QStringLiteral("PALLET AZUL")}));
    EXPECT_EQ(tela.Edit("CODIGO")->text(), QStringLiteral("CAIXA 40"));
}

}  // namespace
