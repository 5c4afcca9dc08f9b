// The dispatch-note screen: opened by the document opener and by the menu, the key handed back
// when it closes, the function keys, and the values hidden from users who may not see them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "platform/ui/StartMessage.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

class NotaDespachoTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFCadNotaDespacho& cria()
    {
        tela = new TFCadNotaDespacho;
        return *tela;
    }
    void tecla(int key)
    {
        QKeyEvent evento(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(tela->DbEdt_Numero, &evento);
    }
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(NotaDespachoTelaTest, AbrePorSiglaSemPesquisaRapidaEDevolveAChaveAoFechar)
{
    ASSERT_TRUE(AbreDocumento(nullptr, QStringLiteral("E"), QStringLiteral("BHZ"), QStringLiteral("1")));
    TFCadNotaDespacho* aberta = nullptr;
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* nd = qobject_cast<TFCadNotaDespacho*>(janela))
            aberta = nd;
    ASSERT_NE(aberta, nullptr);
    tela = aberta;
    user::processEvents();
    EXPECT_TRUE(hook.shown().empty()) << "the quick search must not be shown for a preset key";
    ASSERT_TRUE(tela->Documento().Aberta());
    EXPECT_EQ(tela->Edt_Status->text(), QStringLiteral("LIBERADA"));
    EXPECT_EQ(tela->DbEdt_RemNome->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]"));
    EXPECT_TRUE(tela->Documento().BuscaInterativa);

    tela->SairClick();
    user::processEvents();
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("2"));
    EXPECT_EQ(RetornoPesquisa2, QStringLiteral("1"));
    EXPECT_TRUE(RetornoPesquisa3.isEmpty());
}

TEST_F(NotaDespachoTelaTest, FechandoNovaNDSemNumeroDeixaSoOGrupo)
{
    cria().IncluirClick();
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
    RetornoPesquisa3 = QStringLiteral("X");
    tela->close();
    user::processEvents();
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("1"));
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
    EXPECT_TRUE(RetornoPesquisa3.isEmpty());
}

TEST_F(NotaDespachoTelaTest, ChaveQueNaoExisteDeixaATelaVazia)
{
    cria().PredefineND(QStringLiteral("1"), QStringLiteral("999"));
    korv::ui::deliverPostedStartMessages(tela);
    EXPECT_FALSE(tela->Documento().Aberta());
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
}

TEST_F(NotaDespachoTelaTest, F10CalculaSoNaAbaValores)
{
    int calculos = 0;
    cria().Documento().ExecutaCalculo = [&calculos](TNotaDespacho&) { ++calculos; };
    tela->show();
    tela->IncluirClick();
    tecla(Qt::Key_F10);
    EXPECT_EQ(calculos, 0);
    tecla(Qt::Key_F6);
    EXPECT_EQ(tela->PageControlND->currentWidget(), tela->TabValores);
    tecla(Qt::Key_F10);
    EXPECT_EQ(calculos, 1);
}

TEST_F(NotaDespachoTelaTest, CalculoInstaladoRecusaNotaSemPagadorEReabilitaCalcular)
{
    cria().IncluirClick();
    hook.answerNextMessage(QMessageBox::Ok);
    tela->Bit_Calcular->click();
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains(QStringLiteral("Informe o PAGADOR")));
    EXPECT_TRUE(tela->Bit_Calcular->isEnabled());
}

TEST_F(NotaDespachoTelaTest, UsuarioSemVerValoresSoOsVeNosGrupos100e105)
{
    ExibeValores = QStringLiteral("N");
    cria().show();
    tela->PredefineND(QStringLiteral("1"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    EXPECT_TRUE(tela->ValoresComponente.at(QStringLiteral("TARIFA"))->isHidden());
    EXPECT_FALSE(tela->DBEdt_V12->isHidden());
    ExibeValores = QStringLiteral("S");
    tela->AtualizaVisibilidadeValores();
    EXPECT_FALSE(tela->ValoresComponente.at(QStringLiteral("TARIFA"))->isHidden());
}

}  // namespace
