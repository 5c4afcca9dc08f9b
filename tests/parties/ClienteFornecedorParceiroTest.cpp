// The supplier x partner register as the client screen keeps it: a trade name of the kept
// supplier for a partner chosen in the client lookup, the red-fields refusal of a row without a
// trade name, and the lookup limited to the kept supplier's rows.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqComplexa.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadClienteXFornecedorXParceiro.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The supplier the form is kept on; kCampineira is the partner picked in the lookup.
const QString kAcme = QStringLiteral("11222333000181");
const QString kCampineira = QStringLiteral("33987654000100");

class ClienteFornecedorParceiroTest : public cadtest::SessaoTest {
protected:
    // The one row stored beforehand belongs to another supplier, so a search that ignored the kept
    // supplier would show AGENCIA 1 too. CarregaCliente then fixes the supplier before a test
    // touches the form.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Clientes"), QStringLiteral("Cliente X Fornecedor X Parceiro"));
        LimpaRetornoPesquisa(1, 10);
        runScript("delete from dbo.cliente_fornecedor_parceiro;"
                  "insert into dbo.cliente_fornecedor_parceiro (cod_cnpj_cpf_fornecedor, fantasia, cod_cnpj_cpf_parceiro) "
                  "values ('60123456000170', 'AGENCIA 1', '12345678909');");
        m_tela = qobject_cast<TFCadClienteXFornecedorXParceiro*>(
            AbreFormularioPorNome(QStringLiteral("TFCadClienteXFornecedorXParceiro"), false));
        m_tela->CarregaCliente(kAcme);
    }
    void TearDown() override
    {
        if (m_tela)
            m_tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Gives the whole table as one string ordered by trade name. The coalesce matters: joining a
    // null user with || would make the row's text null, and string_agg would silently drop that
    // row.
    QString linhas()
    {
        return korv::db::valueToString(valor(
            "select string_agg(cod_cnpj_cpf_fornecedor || '|' || fantasia || '|' || cod_cnpj_cpf_parceiro || '|' || "
            "coalesce(usuario, ''), ';' order by fantasia) from dbo.cliente_fornecedor_parceiro"));
    }
    QPointer<TFCadClienteXFornecedorXParceiro> m_tela;
};

TEST_F(ClienteFornecedorParceiroTest, ClerkNamesAPartnerOfTheKeptSupplierAndFindsItAgain)
{
    auto& tela = *m_tela;
    user::click(tela.Incluir);
    // The clerk types no supplier: the code and name come from the client given to CarregaCliente.
    EXPECT_EQ(tela.Edit("COD_CNPJ_CPF_FORNECEDOR")->text(), kAcme);
    EXPECT_EQ(tela.Edit("NOME_FORNECEDOR")->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kCampineira);
    user::click(&tela, QStringLiteral("SB_Pesq_COD_CNPJ_CPF_PARCEIRO"));
    EXPECT_EQ(tela.Edit("NOME_PARCEIRO")->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    user::typeText(tela.Edit("FANTASIA"), QStringLiteral("loja centro"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    // The prepared row ends in an empty user because its insert set none, while the new one
    // carries OPERADOR. The trade name typed in lower case is stored in upper case.
    EXPECT_EQ(linhas(), QStringLiteral("60123456000170|AGENCIA 1|12345678909|;11222333000181|LOJA CENTRO|33987654000100|OPERADOR"));

    user::click(tela.Cancelar);
    QStringList encontrados;
    // The answer runs later, during the click on Pesquisar, and fills encontrados by reference, so
    // the list must outlive that click.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [&encontrados](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqComplexa&>(dialogo);
        // isVisibleTo asks whether the filter would show once the dialog is shown, so the check
        // does not depend on the dialog being on screen.
        EXPECT_FALSE(pesquisa.edtFiltro1()->isVisibleTo(&pesquisa));
        user::click(pesquisa.btnPesquisar());
        for (int linha = 0; linha < pesquisa.QrySelecao->recordCount(); ++linha, pesquisa.QrySelecao->next())
            encontrados << pesquisa.QrySelecao->fieldByName(QStringLiteral("FANTASIA")).asString();
        // The loop has moved the cursor through the rows, so it goes back to the first one before
        // the choice is confirmed.
        pesquisa.QrySelecao->first();
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela.Pesquisar);
    EXPECT_EQ(encontrados, QStringList{QStringLiteral("LOJA CENTRO")});
    EXPECT_EQ(tela.Edit("FANTASIA")->text(), QStringLiteral("LOJA CENTRO"));
    EXPECT_EQ(tela.Edit("NOME_PARCEIRO")->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
}

TEST_F(ClienteFornecedorParceiroTest, RowWithoutTradeNameIsRefused)
{
    auto& tela = *m_tela;
    user::click(tela.Incluir);
    // The supplier and partner are filled, so the trade name is the one thing missing when the
    // save is tried.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kCampineira);
    user::click(&tela, QStringLiteral("SB_Pesq_COD_CNPJ_CPF_PARCEIRO"));
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    // The refusal keeps what the clerk had entered, and the table still holds only the row from
    // SetUp.
    EXPECT_EQ(tela.Edit("COD_CNPJ_CPF_PARCEIRO")->text(), kCampineira);
    EXPECT_EQ(linhas(), QStringLiteral("60123456000170|AGENCIA 1|12345678909|"));
}

}  // namespace
