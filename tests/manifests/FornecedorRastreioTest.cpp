// Tracking-equipment suppliers through their screen: the description required, and the limits
// per client added through the client lookup, refused twice for one client, removed with 0.
#include <gtest/gtest.h>

#include "manifests/tela/UCadFornecedorEquipamentoRastreio.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Fixture for the supplier screen: it registers the lookups and the screens and gives the user the
// rights to the supplier register before the case opens it. Messages stay in hook until cleared,
// so the case clears them before each step that must end in silence or in one exact text.
class FornecedorRastreioTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("Fornecedor de Equipamento de Rastreio"));
    }
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
};

// The steps lean on each other: the limits belong to a supplier, so it is saved first, and the
// later refusals use the client that the earlier steps left in the edits.
TEST_F(FornecedorRastreioTest, SupplierKeepsOneLimitPerClient)
{
    // Takes the first client there is instead of a fixed one, so the case only needs the table not
    // to be empty.
    const QString cliente = valor("select codigo_cnpj_cpf from dbo.cliente order by 1 limit 1").toString();
    ASSERT_FALSE(cliente.isEmpty());
    TFCadFornecedorEquipamentoRastreio tela;
    tela.show();
    user::click(&tela, "Incluir");
    user::click(&tela, "Gravar");
    // The refusal leaves the inclusion open, so the description can be typed and the same record
    // saved.
    EXPECT_EQ(mensagens(), "Por favor informe a Descrição!");
    user::typeText(tela.Edit(QStringLiteral("DESCRICAO")), QStringLiteral("rastreio sat"));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The database gives the ID; the screen's query holds it after the save, and the checks below
    // use it to find the row.
    const int id = tela.Qry->fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_EQ(valor("select descricao || '/' || usuario_inclusao || '/' || (dt_inclusao is not null) "
                    "from dbo.fornecedor_equipamento_rastreio where id = :id", {id}).toString(),
              "RASTREIO SAT/OPERADOR/true");

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), cliente);
    user::click(tela.BtnPesqCliente);
    EXPECT_EQ(tela.EdtCnpjCliente->text(), cliente);
    EXPECT_FALSE(tela.EdtNomeCliente->text().isEmpty());
    // Point for thousands and comma for decimals: 1.500,50 is stored as 1500.5000, with the four
    // decimals of the column.
    user::typeText(tela.EdtValor, QStringLiteral("1.500,50"));
    user::click(tela.BtnIncluirCliente);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(tela.QryClientes->recordCount(), 1);
    EXPECT_EQ(valor("select vl_limite::text from dbo.fornecedor_equipamento_rastreio_cliente "
                    "where id_fornecedor_equipamento_rastreio = :id", {id}).toString(), "1500.5000");

    // Nothing was changed in the edits since the first addition, so this sends the same client
    // again.
    user::click(tela.BtnIncluirCliente);
    EXPECT_EQ(mensagens(), "Cliente já possui limite cadastrado para este fornecedor.");
    EXPECT_EQ(tela.QryClientes->recordCount(), 1);

    hook.clear();
    user::clearText(tela.EdtValor);
    // A text that is no number must be answered with a message.
    user::typeText(tela.EdtValor, QStringLiteral("abc"));
    user::click(tela.BtnIncluirCliente);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("não é um valor válido"))) << mensagens().toStdString();

    // The last argument makes the picker close as cancelled.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), cliente, true);
    user::click(tela.BtnPesqCliente);
    EXPECT_TRUE(tela.EdtCnpjCliente->text().isEmpty() && tela.EdtNomeCliente->text().isEmpty())
        << "a cancelled picker empties both edits";

    hook.clear();
    // Both client edits are empty by now, so the removal cannot depend on them.
    user::click(tela.BtnExcluirCliente);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(tela.QryClientes->recordCount(), 0);
}

}  // namespace
