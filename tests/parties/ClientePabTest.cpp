// The bank-outpost register: a BDU its CNPJ already has replaces the new row by the stored one,
// the client lookup copies the client's address while the parent lookup copies nothing, an
// unknown postal code empties the address, and the dispatch note's new row is saved as given.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UEstadoCidade.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadPAB.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The parent that SetUp loads, and the CNPJ that already has the outpost "0002-PAB".
const QString kBanco = QStringLiteral("60123456000170");
const QString kCampineira = QStringLiteral("33987654000100");
// A person, used as a parent different from the client and as a party without outpost.
const QString kJose = QStringLiteral("12345678909");

// Starts each test with the outpost screen open on kBanco's outposts; a test that needs another
// screen replaces m_tela.
class ClientePabTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente X P.A.B."));
        LimpaRetornoPesquisa(1, 10);
        m_tela = qobject_cast<TFCadPAB*>(AbreFormularioPorNome(QStringLiteral("TFCadPAB"), false));
        // A fatal failure in SetUp skips the test body but not TearDown, which is why TearDown
        // checks the pointer.
        ASSERT_TRUE(m_tela);
        // The client loaded here becomes the parent of rows added later, as the first test checks
        // right after Incluir.
        m_tela->CarregaCliente(kBanco);
    }
    void TearDown() override
    {
        if (m_tela)
            m_tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Shown text of the control bound to a field, which may differ from the dataset; tests that
    // care check both.
    QString texto(const char* campo) { return m_tela->Edit(QLatin1String(campo))->text(); }
    QPointer<TFCadPAB> m_tela;
};

// Typing a BDU the CNPJ already has must end the insertion and show the stored row, with nothing
// written.
TEST_F(ClientePabTest, BduTheCnpjAlreadyHasOpensTheStoredOutpost)
{
    auto& tela = *m_tela;
    // The id is read from the table beforehand, to prove later that the row shown is the stored
    // one.
    const int existente = valor("select id_seq from dbo.cliente_pab where un_bdu = '0002-PAB'").toInt();
    user::click(tela.Incluir);
    EXPECT_EQ(texto("COD_CNPJ_CPF_MATRIZ"), kBanco);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kBanco);
    user::click(tela.SB_PesqCliente);
    // The CNPJ is chosen before this, as the pair of CNPJ and BDU decides whether the outpost
    // exists.
    user::typeText(tela.Edit("UN_BDU"), QStringLiteral("0002-PAB"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("P.A.B. já Cadastrado!")});
    // No action is pending any more: the screen has left the new row and is browsing.
    EXPECT_EQ(tela.Acao(), QString());
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("ID_SEQ")).asInteger(), existente);
    EXPECT_EQ(texto("CD_SITE"), QStringLiteral("SP-AEROPORTO"));
    // Three outposts are expected in the table, so the dropped new row was not saved.
    EXPECT_EQ(valor("select count(*) from dbo.cliente_pab").toInt(), 3);
}

// The parent is chosen first, on a row still without address; the blank street and city then show
// that this lookup copies nothing.
TEST_F(ClientePabTest, ClientLookupCopiesItsAddressAndTheParentLookupNothing)
{
    auto& tela = *m_tela;
    user::click(tela.Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kJose);
    user::click(tela.SB_PesqMatriz);
    EXPECT_EQ(texto("COD_CNPJ_CPF_MATRIZ"), kJose);
    EXPECT_EQ(texto("ENDERECO"), QString());
    EXPECT_EQ(tela.Local->Edt_Cidade->text(), QString());

    // Both buttons open the same dialog, so the answer must be set again before the second click.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kCampineira);
    user::click(tela.SB_PesqCliente);
    EXPECT_EQ(texto("COD_CNPJ_CPF"), kCampineira);
    EXPECT_EQ(texto("CEP"), QStringLiteral("13010000"));
    EXPECT_EQ(texto("CONTATO1"), QStringLiteral("ANA"));
    EXPECT_EQ(tela.Local->Edt_Cidade->text(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(tela.Local->Edt_Estado->text(), QStringLiteral("SP"));

    user::typeText(tela.Edit("UN_BDU"), QStringLiteral("0101-PAB"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    // Joined with ||, where one null makes the whole result null, so each column must be filled.
    // The first part is still kJose: the client lookup left the parent alone.
    EXPECT_EQ(korv::db::valueToString(valor(
                  "select p.cod_cnpj_cpf_matriz || '|' || p.email || '|' || d.descricao || '|' || p.usua_inclusao "
                  "from dbo.cliente_pab p join dbo.cidade d on d.codigo = p.cod_cidade where p.un_bdu = '0101-PAB'")),
              QStringLiteral("12345678909|expedicao@campineira.example|CAMPINAS|OPERADOR"));
    // The same BDU once more under that CNPJ is refused by the database as well.
    EXPECT_ANY_THROW(main().execute(
        QStringLiteral("select * from dbo.stored_iae_cliente_pab('I', :c, null, '0101-PAB', null, null, null, null, null, "
                       "null, null, null, null, null, null, null, null)"),
        {kCampineira}));
}

// The lookup fills the address first, so there is something to empty when the unknown code is
// typed.
TEST_F(ClientePabTest, UnknownPostalCodeEmptiesTheAddress)
{
    auto& tela = *m_tela;
    user::click(tela.Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kCampineira);
    user::click(tela.SB_PesqCliente);
    user::typeText(tela.Edit("CEP"), QStringLiteral("99999999"));
    EXPECT_EQ(texto("ENDERECO"), QString());
    EXPECT_EQ(texto("BAIRRO"), QString());
    // The stored city key must be null as well as the shown name; a key left behind would be saved
    // unseen.
    EXPECT_TRUE(tela.Qry->fieldByName(QStringLiteral("COD_CIDADE")).isNull());
    EXPECT_EQ(tela.Local->Edt_Cidade->text(), QString());
    EXPECT_EQ(tela.Local->Edt_Estado->text(), QString());
}

// What the dispatch-note screen does for a party without outpost: a new row with its CNPJ.
TEST_F(ClientePabTest, DispatchNotePartyRowIsSavedWithoutParentAndFoundByLookup)
{
    // Drops the screen SetUp prepared, because a parent was loaded into it and this case needs one
    // without.
    m_tela->close();
    user::processEvents();
    // Created through the registry under its base type, with no client loaded, which leaves the
    // parent blank on the new row.
    auto* cadastro = dynamic_cast<TFCadModel*>(korv::ui::FormRegistry::create(QStringLiteral("TFCadPAB")));
    ASSERT_TRUE(cadastro);
    // Hands the new screen to the fixture, so that texto() reads from it and TearDown closes it.
    m_tela = qobject_cast<TFCadPAB*>(cadastro);
    cadastro->show();
    cadastro->IncluirClick();
    // Set in the dataset and not typed; the next check shows that the bound control follows.
    cadastro->Qry->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setAsString(kJose);
    EXPECT_EQ(texto("COD_CNPJ_CPF"), kJose);
    EXPECT_EQ(texto("COD_CNPJ_CPF_MATRIZ"), QString());
    user::typeText(m_tela->Edit("UN_BDU"), QStringLiteral("7777"));
    user::click(m_tela->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    // "is null" matters here, as an empty text stored for the parent would not be counted.
    EXPECT_EQ(valor("select count(*) from dbo.cliente_pab where cod_cnpj_cpf = '12345678909' "
                    "and cod_cnpj_cpf_matriz is null and un_bdu = '7777'").toInt(), 1);

    // Leaves the saved row before searching, so what is shown next comes from the lookup.
    user::click(m_tela->Cancelar);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesPAB"), kJose);
    user::click(m_tela->Pesquisar);
    EXPECT_EQ(texto("UN_BDU"), QStringLiteral("7777"));
    // A result of 0 stands for a cancelled dialog. The search must then close the dataset and not
    // keep the former row.
    hook.answerDialog(QStringLiteral("TFPesqSimplesPAB"), 0);
    user::click(m_tela->Pesquisar);
    EXPECT_FALSE(m_tela->Qry->isActive());
}

}  // namespace
