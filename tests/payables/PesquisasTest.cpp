// The carrier invoice lookup and the AWB financial lookup, driven through their widgets against
// the test database.
#include <gtest/gtest.h>

#include <QPointer>

#include "forms/UPesqSimples.h"
#include "payables/tela/UPesqComplexa_AWB_Financeiro.h"
#include "payables/tela/UPesqSimplesFaturaCia.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

// Each test starts from rows that SetUp rebuilds: 120 invoices split between two carriers, three
// AWBs and three dispatch notes, two on one AWB and one on another. The invoice test searches,
// confirms and reads the chosen key from the globals RetornoPesquisa1 and RetornoPesquisa2, then
// opens a second lookup to see the filters come back. The AWB test follows two datasets of one
// widget, QrySelecao for the AWBs and QryNds for their notes. Message answers are queued in hook
// before the click that raises the message.
class PesquisasPagarTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Link rows go before the AWBs and notes they refer to. Invoices 1 to 60 belong to ZA1 and
        // 61 to 120 to ZA2, so an unfiltered search has more than 100 rows to choose from. AWB
        // 999-55555 gets no row in awb_nds on purpose.
        runScript(R"sql(
            delete from dbo.faturaciaitem; delete from dbo.faturacia;
            delete from dbo.awb_nds where sig_transportadora in ('ZA1', 'ZA2');
            delete from dbo.awb where sig_transportadora in ('ZA1', 'ZA2');
            delete from dbo.nota_despacho where numero_nd in (6101, 6102, 6103);
            insert into dbo.transportadora (sigla, nome) values ('ZA1', 'AEREA UM'), ('ZA2', 'AEREA DOIS') on conflict do nothing;
            insert into dbo.faturacia (sig_transportadora, fatura)
              select case when i <= 60 then 'ZA1' else 'ZA2' end, 'F' || lpad(i::text, 4, '0') from generate_series(1, 120) i;
            insert into dbo.awb (sig_transportadora, awb, peso_real, total_awb) values
              ('ZA1', '111-10001', 10, 100), ('ZA1', '111-10002', 20, 200), ('ZA1', '999-55555', 5, 50);
            insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,
                                           dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea)
            values (1, 6101, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 10, localtimestamp, 'GRU', 'CNF'),
                   (1, 6102, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 20, localtimestamp, 'GRU', 'CNF'),
                   (1, 6103, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 30, localtimestamp, 'GRU', 'CNF');
            insert into dbo.awb_nds (sig_transportadora, sig_awb, cod_grupoempresa, numero_nd) values
              ('ZA1', '111-10001', 1, 6101), ('ZA1', '111-10001', 1, 6102), ('ZA1', '111-10002', 1, 6103);
        )sql");
    }
};

TEST_F(PesquisasPagarTest, FaturaCiaListaCemPorTransportadoraDecrescenteELembraFiltros)
{
    {
        // The inner block destroys this lookup before the next one is built, so the filters must
        // outlive the widget that took them.
        TFPesqSimplesFaturaCia pesquisa;
        pesquisa.show();
        user::click(pesquisa.BotaoPesquisa);
        // 100 of the 120 rows come back: in descending carrier order that is the 60 of ZA2 and
        // then 40 of ZA1, hence ZA2 first and ZA1 last.
        EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 100);
        pesquisa.QrySelecao->first();
        EXPECT_EQ(pesquisa.QrySelecao->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).asString(), QStringLiteral("ZA2"));
        pesquisa.QrySelecao->last();
        EXPECT_EQ(pesquisa.QrySelecao->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).asString(), QStringLiteral("ZA1"));

        // Typed filters pick one invoice and come back next time.
        user::typeText(pesquisa.Edt(1), QStringLiteral("za1"), false);
        // Filters typed in lower case still match, and both the returned key and the remembered
        // text are upper case.
        user::typeText(pesquisa.Edt(2), QStringLiteral("f0007"), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        EXPECT_EQ(RetornoPesquisa1, QStringLiteral("ZA1"));
        EXPECT_EQ(RetornoPesquisa2, QStringLiteral("F0007"));
    }
    TFPesqSimplesFaturaCia outra;
    outra.show();
    EXPECT_EQ(outra.Edt(1)->text(), QStringLiteral("ZA1"));
    EXPECT_EQ(outra.Edt(2)->text(), QStringLiteral("F0007"));

    // OK on an empty result is a cancel for the caller.
    outra.Edt(2)->setText(QStringLiteral("NAOEXISTE"));
    user::click(outra.BotaoPesquisa);
    // The marker shows that confirming clears the global, rather than finding it already empty.
    RetornoPesquisa1 = QStringLiteral("X");
    user::click(outra.btnConfirma);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty());
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
}

TEST_F(PesquisasPagarTest, AwbFinanceiroExigeOsDoisFiltrosEMostraAsNdsDoPrimeiroAwb)
{
    TFPesqComplexa_AWB_Financeiro pesquisa;
    pesquisa.show();
    user::typeText(pesquisa.Edt(1), QStringLiteral("ZA1"), false);
    hook.answerMessageContaining(QStringLiteral("Informe a Transportadora e o AWB!"), QMessageBox::Ok);
    user::click(pesquisa.BotaoPesquisa);
    // No answer left in the queue proves that the message really appeared.
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_FALSE(pesquisa.QrySelecao->isActive());

    // An AWB without notes shows its header and an empty list.
    user::typeText(pesquisa.Edt(2), QStringLiteral("999-55555"), false);
    user::click(pesquisa.BotaoPesquisa);
    ASSERT_EQ(pesquisa.QrySelecao->recordCount(), 1);
    EXPECT_EQ(pesquisa.QryNds->recordCount(), 0);

    // "Contém": every AWB holding the digits; the notes stay those of the first one.
    pesquisa.Edt(2)->setText(QStringLiteral("1000"));
    // With the box ticked, "1000" matches 111-10001 and 111-10002 but not 999-55555.
    pesquisa.CbContem->setChecked(true);
    user::click(pesquisa.BotaoPesquisa);
    ASSERT_EQ(pesquisa.QrySelecao->recordCount(), 2);
    ASSERT_EQ(pesquisa.QryNds->recordCount(), 2);
    pesquisa.QrySelecao->last();
    // Pending events run first, so a late refresh of the notes would show. If they followed the
    // cursor to 111-10002, there would be one note, 6103, instead of two starting at 6101.
    user::processEvents();
    EXPECT_EQ(pesquisa.QryNds->recordCount(), 2);
    EXPECT_EQ(pesquisa.QryNds->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 6101);
}

}  // namespace
