// The receivables desk's path through "Movimento de Contas Receber", by widgets only: the invoice
// found by the real lookup, the bank date typed (and emptied by Escape), a partial payment, the
// write-off "Baixado", the save, and the invoice found again as stored.
#include <gtest/gtest.h>

#include <QPointer>
#include <QRadioButton>

#include "billing/tela/UCadContasReceber.h"
#include "billing/tela/UPesqComplexaFatura.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Holds one screen at a time in `tela`. The inherited `hook` answers the dialogs and messages that
// clicks bring up, so an answer has to be registered before the click that needs it.
class ContasReceberTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        // Rows that belong to invoices are removed before the invoices themselves. The net of 250
        // is the base of the 199,75 expected after the partial payment.
        runScript("delete from dbo.fatura_pagamento_parcial; delete from dbo.faturaitem; delete from dbo.nota_fiscal_fatura;"
                  "delete from dbo.fatura_cc; delete from dbo.fatura;"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_vencimento, tot_bruto, "
                  "tot_liquido, tot_liquido_fin) values (1, 4321, 'BB', '11222333000181', '2026-01-20', 250, 250, 250)");
        todosDireitosNivel3(QStringLiteral("CRB"), QStringLiteral("Movimento a Receber"));
    }
    void TearDown() override
    {
        // A QPointer turns null once its widget is destroyed, so a screen that is already gone is
        // not deleted twice.
        if (tela)
            delete tela.data();
        // Queued events run out here, while the session that the base class ends next is still up.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Finds an invoice as the clerk does. The handler runs while the click on Pesquisar has the
    // lookup open, then hands back the lookup's own result, so the confirmation has to come from
    // btnConfirma.
    void pesquisa(const QString& numero)
    {
        hook.answerDialog(QStringLiteral("TFPesqComplexaFatura"), [numero](QWidget& janela) {
            auto& pesquisa = dynamic_cast<TFPesqComplexaFatura&>(janela);
            user::typeText(pesquisa.Edt(1), numero, false);
            user::click(pesquisa.BotaoPesquisa);
            user::click(pesquisa.btnConfirma);
            return pesquisa.result();
        });
        user::click(tela->Pesquisar);
    }
    QPointer<TFCadContasReceber> tela;
};

TEST_F(ContasReceberTelaTest, ClerkRecordsBankDateAPaymentAndTheWriteOff)
{
    tela = new TFCadContasReceber;
    tela->show();
    pesquisa(QStringLiteral("4321"));
    ASSERT_EQ(tela->DbEdt_NumeroFat->text(), QStringLiteral("4321"));
    EXPECT_EQ(tela->EdtNomeCliente->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    EXPECT_FALSE(tela->EdtNomeBanco->text().isEmpty());
    EXPECT_FALSE(tela->btnIncluirPagto->isEnabled());
    EXPECT_FALSE(tela->DbGr_Status2->isEnabled());

    user::click(tela->Alterar);
    ASSERT_TRUE(tela->Gravar->isEnabled());
    user::typeText(tela->wwDBDateTimePicker1, QStringLiteral("05/01/2026"));
    user::pressKey(tela->wwDBDateTimePicker1, Qt::Key_Escape);
    EXPECT_TRUE(tela->wwDBDateTimePicker1->text().isEmpty()) << "Escape empties the bank date while editing";
    // The date is typed again because Gravar refuses an invoice without a bank entry date.
    user::typeText(tela->wwDBDateTimePicker1, QStringLiteral("06/01/2026"));

    user::typeText(tela->EdtVlPagtoParcial, QStringLiteral("50,25"));
    // The digits go in without separators, unlike the bank date above.
    user::typeText(tela->edtDtBancaria, QStringLiteral("06012026"));
    user::click(tela->btnIncluirPagto);
    EXPECT_EQ(tela->GridPagamentos->model()->rowCount(), 1);
    // The payment counts before Gravar: credit 50,25, and net 250 - 50,25 = 199,75.
    EXPECT_EQ(tela->DbEdt_CreditoFin->text(), QStringLiteral("50,25"));
    EXPECT_EQ(tela->DbEdt_TotLiquidoFin->text(), QStringLiteral("199,75"));

    user::click(tela->DbGr_Status2->button(0));
    EXPECT_EQ(tela->DbEdt_BaixaUsuario->text(), QStringLiteral("OPERADOR"));
    user::click(tela->Gravar);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_FALSE(tela->Gravar->isEnabled());
    EXPECT_FALSE(tela->btnIncluirPagto->isEnabled());
    // Four columns are joined into one string, so a single comparison covers status, bank date,
    // credit and user. The credit shows four decimals, 50.2500, as the column stores it.
    EXPECT_EQ(valor(QStringLiteral("select status_pcbi || ' ' || to_char(data_acao_recebido, 'DD/MM/YYYY') || ' ' || "
                                   "credito_fin::text || ' ' || baixa_usuario from dbo.fatura where numero_fat = 4321"))
                  .toString(),
              QStringLiteral("B 06/01/2026 50.2500 OPERADOR"));

    // Found again: settled, it can no longer be altered.
    delete tela.data();
    // A second screen shares no widgets with the first, so what it shows was read from the
    // database.
    tela = new TFCadContasReceber;
    tela->show();
    pesquisa(QStringLiteral("4321"));
    EXPECT_TRUE(tela->DbGr_Status2->button(0)->isChecked());
    EXPECT_EQ(tela->GridPagamentos->model()->rowCount(), 1);
    hook.answerMessageContaining(QStringLiteral("A Fatura está Baixada."), QMessageBox::Ok);
    user::click(tela->Alterar);
    // Zero pending answers proves that the refusal message really appeared and was answered.
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_FALSE(tela->Gravar->isEnabled());
}

}  // namespace
