// The agent commission tariff as the payables clerk keeps it: a destination typed by name, a
// validity with its proposed date and zeros, a band proposing "NÃO", the levels carrying the
// chosen city and validity.
#include <gtest/gtest.h>

#include <QDate>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadTarComissaoTransp.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"
#include "tests/support/EscolhePesquisa.h"

namespace user = korv::ui::user;

namespace {

// The one test walks the tariff screen down its levels for agent AGY: destination, validity,
// weight band. Each level is saved before the next is opened, because the lower one takes its city
// or validity from the one above. Results are checked both in the widgets and by counting rows in
// the database through conta.
class TarifaComissaoTelaTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        todosDireitosNivel4(QStringLiteral("PAGOP"), QStringLiteral("Comissão"), QStringLiteral("Tarifário de Transportes"));
    }
    long long conta(const QString& sql) { return valor(sql).toLongLong(); }
};

TEST_F(TarifaComissaoTelaTest, DestinoVigenciaEFaixa)
{
    TFCadTarComissaoTransp tela;
    // The choice is queued before the click, since the lookup opens and is answered inside that
    // click.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGY"));
    user::click(tela.SB_PesqAgente);
    ASSERT_EQ(tela.Agente, QStringLiteral("AGY"));
    EXPECT_EQ(tela.LblNivel->text(), QStringLiteral("Destino"));

    auto& destino = tela.Paginas[TFCadTarComissaoTransp::Destino];
    user::click(destino.incluir);
    // The answer is queued before typing because the city name is checked as part of the typing
    // step, with no button pressed. A name that is not found leaves the box empty.
    hook.answerMessageContaining(QStringLiteral("Descrição da Cidade não Existe."), QMessageBox::Ok);
    user::typeText(tela.EdtCidade, QStringLiteral("CIDADE QUE NAO HA"));
    EXPECT_TRUE(tela.EdtCidade->text().isEmpty());
    user::typeText(tela.EdtCidade, QStringLiteral("entregapolis"));
    // The name matches whatever its case and is turned into the code 90002, which is what the
    // destination row stores.
    EXPECT_EQ(tela.Cidade, QStringLiteral("90002"));
    user::click(destino.gravar);
    EXPECT_EQ(conta("select count(*) from dbo.tarcomistransp_destino where sig_agente = 'AGY' and cod_cidade = 90002"), 1);

    user::click(tela.BtnVigencia);
    auto& vigencia = tela.Paginas[TFCadTarComissaoTransp::Vigencia];
    user::click(vigencia.incluir);
    EXPECT_EQ(tela.EdtVigencia->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(tela.EdtValorServico->text(), QStringLiteral("0"));
    // A fixed date replaces the proposed one so the query below can name it. Input is day first
    // with a decimal comma: 01/02/2026 is stored as 2026-02-01 and 40,00 as 40.
    tela.EdtVigencia->setText(QStringLiteral("01/02/2026"));
    tela.EdtValorServico->setText(QStringLiteral("40,00"));
    user::click(vigencia.gravar);
    EXPECT_EQ(conta("select count(*) from dbo.tarcomistransp_vigencia where sig_agente = 'AGY' and vigencia = '2026-02-01'"
                    " and valor_servico = 40"),
              1);

    user::click(tela.BtnPeso);
    EXPECT_EQ(tela.EdtVigenciaPeso->text(), QStringLiteral("01/02/2026"));
    auto& peso = tela.Paginas[TFCadTarComissaoTransp::Peso];
    user::click(peso.incluir);
    EXPECT_EQ(tela.CbValorFixo->currentText(), QStringLiteral("NÃO"));
    // Saving the band while its boxes are empty is refused, but the insertion stays open: the same
    // page is then filled in and saved without pressing incluir again.
    hook.answerMessageContaining(QStringLiteral("Preenchimento obrigatório"), QMessageBox::Ok);
    user::click(peso.gravar);
    tela.EdtPesoDe->setText(QStringLiteral("0"));
    tela.EdtPesoAte->setText(QStringLiteral("10"));
    tela.EdtValor->setText(QStringLiteral("35,00"));
    user::click(peso.gravar);
    // The sequence was never typed; the first band gets 1. The combo's "NÃO" is stored as 'N'.
    EXPECT_EQ(conta("select count(*) from dbo.tarcomistransp_peso where sig_agente = 'AGY' and sequencia = 1 and valor_fixo = 'N'"),
              1);

    user::click(tela.BtnVigencia);
    // Going back up keeps the validity that was chosen, and the refused band left no extra row in
    // this list.
    EXPECT_EQ(tela.VigenciaGuardada, QStringLiteral("01/02/2026"));
    EXPECT_EQ(vigencia.lista->recordCount(), 1);
}

}  // namespace
