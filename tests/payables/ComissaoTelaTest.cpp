// The commission movement screen as the payables clerk uses it: by widgets, the real agent
// lookup and the dialog host, from the menu's screen to a saved, verified entry; the key filter;
// and a user without the show-values right.
#include <gtest/gtest.h>

#include <QLabel>

#include <QPointer>
#include <QRadioButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"
#include "tests/support/EscolhePesquisa.h"

namespace user = korv::ui::user;

namespace {

// Opens the real screen for each test and drives it through its widgets; the database is read only
// to confirm what a save stored.
class MovimentoComissaoTelaTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        // The forms are registered before any test calls abre, which finds the screen by its class
        // name.
        ComissaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // A global of the application, so it is set here and put back in TearDown; otherwise the
        // test that turns it off would change the ones after it.
        ExibeValores = QStringLiteral("S");
    }
    void TearDown() override
    {
        // A failed ASSERT can leave the screen open in the middle of an edit, so closing is done
        // here and not in the tests. If closing already destroyed the form, the QPointer is null
        // and the delete does nothing.
        if (tela)
            tela->close();
        delete tela.data();
        // Lets events still queued by the closed form run before the session under it is taken
        // down.
        user::processEvents();
        ExibeValores = QStringLiteral("S");
        ComissaoTest::TearDown();
    }
    TFCadMovimentoComissao* abre()
    {
        // The cast gives null when the form is not created or is of another class, which is why
        // callers assert on the result.
        tela = qobject_cast<TFCadMovimentoComissao*>(AbreFormularioPorNome(QStringLiteral("TFCadMovimentoComissao"), false));
        return tela.data();
    }
    // Asks the tab bar, not the page widget: a page that is merely not the current tab is hidden
    // too, yet its tab is visible.
    bool abaVisivel(QWidget* aba) const { return tela->pgPrincipal->isTabVisible(tela->pgPrincipal->indexOf(aba)); }

    QPointer<TFCadMovimentoComissao> tela;
};

TEST_F(MovimentoComissaoTelaTest, CaminhoDoBalcaoDoAgenteAoLancamentoVerificado)
{
    ASSERT_TRUE(abre());
    EXPECT_TRUE(tela->LblID->text().startsWith(QStringLiteral("ID: ")));
    // The label carries the backend process number of the screen's connection; a number different
    // from the main one proves a second database session.
    EXPECT_NE(tela->LblID->text(), QStringLiteral("ID: %1").arg(main().backendPid())) << "its own session";
    EXPECT_FALSE(tela->Incluir->isEnabled()) << "no agent yet";

    // The choice is queued before the click, because the lookup opens inside that click.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGX"));
    user::click(tela->SB_PesqGrupoCliente);
    ASSERT_EQ(tela->LblNome->text(), QStringLiteral("AGENTE XIS"));

    user::click(tela->Incluir);
    EXPECT_EQ(tela->DBEdit4->text(), QStringLiteral("1"));
    user::typeText(tela->MaskEdit_PeriodoDe, QStringLiteral("01032026"));
    user::typeText(tela->MaskEdit_PeriodoAte, QStringLiteral("31032026"));
    // The reference is chosen before the ND is typed, so the calculation that follows the ND
    // already uses it.
    tela->DBRGr_Tipo->button(1)->click();
    user::typeText(tela->DBEdit26, QStringLiteral("5003"));
    EXPECT_EQ(tela->LblOrigem->text(), QStringLiteral("GRU"));
    EXPECT_EQ(tela->LblDestino->text(), QStringLiteral("CNF"));
    EXPECT_EQ(tela->LblEmissao->text(), QStringLiteral("10/03/2026"));
    // Delivery of 80 kg in the exceeding band: 40 + 70 kg x 0,90 = 103,00.
    EXPECT_EQ(tela->DbEdt_Comissao->text(), QStringLiteral("103,00"));
    EXPECT_FALSE(tela->pgPrincipal->isTabVisible(tela->pgPrincipal->indexOf(tela->TabPagas))) << "values hidden while editing";

    user::click(tela->Gravar);
    ASSERT_EQ(valor(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao")).toInt(), 1)
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela->DbEdt_Situacao->text(), QStringLiteral("LIBERADO"));
    EXPECT_EQ(tela->DbEdt_2->text(), QStringLiteral("103,00"));
    // The total and the last ND are read after the save, so they show the screen refreshed itself
    // without the entry being opened again.
    EXPECT_EQ(tela->LblUltimoLancamento->text(), QStringLiteral("5003"));
    EXPECT_EQ(tela->DbEdt_StatusPor->text(), UsuarioLogadoCurto);
    EXPECT_TRUE(tela->Alterar->isEnabled());
    EXPECT_TRUE(abaVisivel(tela->TabPagas));

    // The next entry proposes the saved group and period.
    user::click(tela->Incluir);
    EXPECT_EQ(tela->MaskEdit_PeriodoDe->value(), QStringLiteral("01/03/2026"));
    user::click(tela->Cancelar);
    // Every answer queued for a dialog was used, so no expected dialog failed to appear.
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

TEST_F(MovimentoComissaoTelaTest, TextoDigitadoViraMaiusculoSemAcentoEDataInvalidaEMensagem)
{
    ASSERT_TRUE(abre());
    tela->SelecionaAgente(QStringLiteral("AGX"));
    tela->show();
    user::click(tela->Incluir);
    user::typeText(tela->MemoObservacao, QStringLiteral("ação rápida"));
    // Both changes are made while typing: upper case, and the accents and cedilla dropped.
    EXPECT_EQ(tela->MemoObservacao->toPlainText(), QStringLiteral("ACAO RAPIDA"));

    // A non-date in the period is a message and leaves the period empty.
    hook.answerNextMessage(QMessageBox::Ok);
    user::typeText(tela->MaskEdit_PeriodoDe, QStringLiteral("99999999"));
    EXPECT_EQ(hook.pendingAnswers(), 0) << "the typed non-date was pointed out";
    // The null field matters for the next step: the period is still missing when Gravar is
    // clicked.
    EXPECT_TRUE(tela->Movimento().Qry_Movimento->fieldByName(QStringLiteral("PERIODO_INICIAL")).isNull());

    // Only the mask: the save is refused for the red fields.
    hook.answerMessageContaining(QStringLiteral("campos em Vermelho"), QMessageBox::Ok);
    user::typeText(tela->DBEdit26, QStringLiteral("5001"));
    user::click(tela->Gravar);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao")).toInt(), 0);
}

TEST_F(MovimentoComissaoTelaTest, SemExibeValoresAsQuatroAbasNuncaAparecem)
{
    // Set before the screen is opened, so the form is built with the right already missing.
    ExibeValores = QStringLiteral("N");
    ASSERT_TRUE(abre());
    tela->SelecionaAgente(QStringLiteral("AGX"));
    // True only when all four value tabs are hidden. It is asked again after Incluir and after
    // Cancelar because those steps change tab visibility for a user who has the right, and leaving
    // the edit must not bring the tabs back here.
    const auto nenhumaVisivel = [this] {
        for (QWidget* aba : {tela->TabExtrato, tela->TabPagas, tela->TabTotal, tela->TabHistorico})
            if (abaVisivel(aba))
                return false;
        return true;
    };
    EXPECT_TRUE(nenhumaVisivel());
    // isVisibleTo tells whether the widget would show if the form did, so the check also holds for
    // a form that is not on screen.
    EXPECT_FALSE(tela->RgSituacao->isVisibleTo(tela));
    user::click(tela->Incluir);
    EXPECT_TRUE(nenhumaVisivel());
    user::click(tela->Cancelar);
    EXPECT_TRUE(nenhumaVisivel());
}

}  // namespace
