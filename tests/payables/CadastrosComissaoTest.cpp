// The side registers of the commissions as their clerks keep them: co-freights per AWB, the
// commission types with their log, the exempt payers, the validation status and a seller's
// clients.
#include <gtest/gtest.h>

#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadComissaoCNPJIsento.h"
#include "payables/tela/UCadComissaoTipo.h"
#include "payables/tela/UCadConfreteAcordado.h"
#include "payables/tela/UCadVendedorXCliente.h"
#include "payables/tela/UConsultaStatusComissao.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"
#include "tests/support/EscolhePesquisa.h"

namespace user = korv::ui::user;

namespace {

// Gives the user full rights on the screens that need them before a test opens one. The texts are
// the keys under which the rights are stored, so they must match those of the screens exactly.
class CadastrosComissaoTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        todosDireitosNivel3(QStringLiteral("SAC"), QStringLiteral("Confrete Acordado"));
        todosDireitosNivel4(QStringLiteral("PAGOP"), QStringLiteral("Comissão"), QStringLiteral("Tipos de Comissão"));
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Vendedores"), QStringLiteral("Vendedor X Cliente"));
    }
    // For counting queries: a null or non-numeric value would also come back as 0.
    long long conta(const QString& sql) { return valor(sql).toLongLong(); }
};

// A co-freight saved without a type keeps a null type; the stamps come from the session.
TEST_F(CadastrosComissaoTest, ConfreteSemTipo)
{
    // The co-freight refers to this AWB, so it has to exist before the screen is used.
    runScript("insert into dbo.awb (awb, sig_transportadora) values ('7654321', 'GOL') on conflict do nothing");
    TFCadConfreteAcordado tela;
    user::click(tela.Incluir);
    user::typeText(tela.Edit(QStringLiteral("SIG_TRANSPORTADORA")), QStringLiteral("GOL"));
    user::typeText(tela.Edit(QStringLiteral("AWB")), QStringLiteral("7654321"));
    // The first save lacks the agreed value. The answer is registered before the click, and the
    // count of 0 shows that the refusal stored nothing; the insertion stays open and is completed
    // below.
    hook.answerMessageContaining(QStringLiteral("Por favor informe o valor acordado!"), QMessageBox::Ok);
    user::click(tela.Gravar);
    EXPECT_EQ(conta("select count(*) from dbo.confrete_acordado"), 0);
    // The value is typed with a decimal comma, as a clerk would.
    user::typeText(tela.Edit(QStringLiteral("VALOR_ACORDADO")), QStringLiteral("80,00"));
    tela.Qry->fieldByName(QStringLiteral("JUSTIFICATIVA")).setValue(QStringLiteral("ACORDO COM A CIA"));
    user::click(tela.Gravar);
    EXPECT_EQ(conta("select count(*) from dbo.confrete_acordado where awb = '7654321' and id_comissaotipo is null"
                    " and usua_inclusao is not null and dt_inclusao is not null"),
              1);
}

// A type's log shows its changes newest first; a new type shows only its creation.
TEST_F(CadastrosComissaoTest, TipoComLogMaisRecentePrimeiro)
{
    TFCadComissaoTipo tela;
    user::click(tela.Incluir);
    user::typeText(tela.Edit(QStringLiteral("DS_COMISSAOTIPO")), QStringLiteral("BONUS"));
    user::click(tela.Gravar);
    EXPECT_EQ(tela.QryLog->recordCount(), 1);
    user::click(tela.Alterar);
    // The field still holds "BONUS" and typing adds to it, which gives the "BONUS ANUAL" expected
    // below.
    user::typeText(tela.Edit(QStringLiteral("DS_COMISSAOTIPO")), QStringLiteral(" ANUAL"));
    user::click(tela.Gravar);
    ASSERT_EQ(tela.QryLog->recordCount(), 2);
    // Both log rows differ in their text, so the one found at the top proves the order.
    tela.QryLog->first();
    EXPECT_EQ(tela.QryLog->fieldByName(QStringLiteral("DS_COMISSAOTIPO")).asString(), QStringLiteral("BONUS ANUAL"));
}

// Exempt payers are added and removed through the screen; the procedure refuses an unknown
// client or modal.
TEST_F(CadastrosComissaoTest, CnpjIsento)
{
    TFCadComissaoCNPJIsento tela;
    tela.EdtCnpj->setText(QStringLiteral("11222333000181"));
    tela.EdtModal->setText(QStringLiteral("A"));
    user::click(tela.BtnAdicionar);
    EXPECT_EQ(tela.QryIsentos->recordCount(), 1);
    // The client stays the same and only the modal changes, so the refusal can come from nothing
    // else.
    tela.EdtModal->setText(QStringLiteral("X"));
    hook.answerMessageContaining(QStringLiteral("Modal inválido"), QMessageBox::Ok);
    user::click(tela.BtnAdicionar);
    EXPECT_EQ(tela.QryIsentos->recordCount(), 1);
    // The modal edit still reads "X" here, yet the row added with "A" is the one that goes.
    user::click(tela.BtnRemover);
    EXPECT_EQ(tela.QryIsentos->recordCount(), 0);
}

// Without an agent "Não" runs nothing; "Sim" lists every agent.
TEST_F(CadastrosComissaoTest, StatusSemAgente)
{
    // The two entries differ in agent and in status, so a count of 2 shows that neither narrows
    // the list.
    runScript("insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, comissao_ref, status,"
              " vl_complemento, tot_valores) values ('AGX', 1, 1, 5001, 'C', 'P', 0, 10), ('AGY', 1, 1, 5002, 'C', 'B', 0, 20)");
    TFConsultaStatusComissao tela;
    // A result of 0 is QDialog::Rejected: the agent search is closed without a choice, which leads
    // to the question about listing everything.
    hook.answerDialog(QStringLiteral("TFPesqSimplesAgente"), 0);
    hook.answerMessageContaining(QStringLiteral("pode demorar"), QMessageBox::No);
    user::click(tela.SB_PesqAgente);
    // After "Não" the query is not even open, which is stricter than an empty result.
    EXPECT_FALSE(tela.QryStatus->isActive());
    // Both answers are registered again for the second click, which raises the same two dialogs.
    hook.answerDialog(QStringLiteral("TFPesqSimplesAgente"), 0);
    hook.answerMessageContaining(QStringLiteral("pode demorar"), QMessageBox::Yes);
    user::click(tela.SB_PesqAgente);
    EXPECT_EQ(tela.QryStatus->recordCount(), 2);
}

// A seller's client: the seller's percentage proposed; a client of another seller refused naming
// it; the name of the current client back on cancel.
TEST_F(CadastrosComissaoTest, VendedorXCliente)
{
    // The client ending in 170 already belongs to seller 902. The two sellers have different
    // percentages, so the 3 proposed later can only be that of seller 901.
    runScript("insert into dbo.vendedor (codigo, nome, perc_comissao) values (901, 'VENDEDOR A', 3), (902, 'VENDEDOR B', 4);"
              "insert into dbo.vendedor_cliente values (902, '60123456000170', 4)");
    auto* tela = new TFCadVendedorXCliente;
    // Closing may destroy the form, and the guard then turns null, so the delete at the end is
    // right in both cases.
    QPointer<TFCadVendedorXCliente> guarda(tela);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesVendedor"), QStringLiteral("901"));
    user::click(tela->SB_PesqVendedor);
    ASSERT_EQ(tela->EdtVendedor->text(), QStringLiteral("901"));
    user::click(tela->Incluir);
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("PERC_COMISSAO")).asFloat(), 3.0);
    // The refusal comes while the number is being entered, before any Gravar, so its answer is
    // registered ahead of the typing.
    hook.answerMessageContaining(QStringLiteral("Esta Relacionado com o Vendedor Nº.: 902"), QMessageBox::Ok);
    user::typeText(tela->Edit(QStringLiteral("COD_CNPJ_CPF")), QStringLiteral("60123456000170"));
    // The refused number is removed from the field; otherwise the next typing would be added to
    // it.
    EXPECT_TRUE(CampoAtual(*tela->Qry, QStringLiteral("COD_CNPJ_CPF")).isEmpty());
    user::typeText(tela->Edit(QStringLiteral("COD_CNPJ_CPF")), QStringLiteral("11222333000181"));
    user::click(tela->Gravar);
    EXPECT_EQ(conta("select count(*) from dbo.vendedor_cliente where cod_vendedor = 901"), 1);
    // The name of the client just saved, kept to compare after the cancel: a new insertion empties
    // the box, and Cancelar must bring this name back.
    const QString nome = tela->EdtNome->text();
    EXPECT_FALSE(nome.isEmpty());
    user::click(tela->Incluir);
    EXPECT_TRUE(tela->EdtNome->text().isEmpty());
    user::click(tela->Cancelar);
    EXPECT_EQ(tela->EdtNome->text(), nome);
    tela->close();
    user::processEvents();
    delete guarda.data();
}

}  // namespace
