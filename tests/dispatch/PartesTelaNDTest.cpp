// What the party exits ask of the dispatch-note screen: the project-id panel of the clients on
// the project-id list, and the airport codes of a side emptied with its party.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/dispatch/PagadorTelaTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

const char* const kCampineira = "33987654000100";  // Campinas (VCP)
const char* const kAcmeBH = "11222333000262";      // Belo Horizonte

class PartesTelaNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        LimpaRetornoPesquisa(1, 10);
        direitoNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"), QStringLiteral("Incluir"),
                      QStringLiteral("S"));
        tela = new TFCadNotaDespacho;
        tela->show();
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    QString campo(const char* nome) const
    {
        return tela->Documento().Qry_NotaDespacho->fieldByName(QLatin1String(nome)).asString();
    }
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(PartesTelaNDTest, ClienteDaListaDeProjetoQuePagaPedeOProjetoNoPainel)
{
    runScript("insert into dbo.cliente_lista_raiz (lista, raiz) values ('PROJETO_ID', '33987654')");
    dispatchtest::respondePagadorRemetente(hook, QLatin1String(kCampineira), QLatin1String(kAcmeBH));
    user::click(tela->Incluir);
    auto* painel = tela->findChild<QWidget*>(QStringLiteral("pnProjetoId"));
    ASSERT_TRUE(painel);
    ASSERT_TRUE(painel->isVisible()) << "the paying sender is on the list";
    EXPECT_TRUE(user::control<QRadioButton>(painel, QStringLiteral("RbtnPrjID"))->isChecked());
    EXPECT_EQ(user::control<QLabel>(painel, QStringLiteral("lblProjetoId"))->text(),
              QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));

    auto* edit = user::control<QLineEdit>(painel, QStringLiteral("EdtProjetoId"));
    user::clearText(edit);
    user::click(painel, QStringLiteral("btnProjetoOk"));
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Preenchimento de campo obrigatório"));
    EXPECT_TRUE(painel->isVisible());

    user::click(user::control<QRadioButton>(painel, QStringLiteral("RdBtnIDnEsp")));
    user::typeText(edit, QStringLiteral("OBRA 7 - SEM ID"));
    user::click(painel, QStringLiteral("btnProjetoOk"));
    EXPECT_FALSE(painel->isVisible());
    EXPECT_EQ(campo("OBS_DESTINARIO"), QStringLiteral("OBRA 7 - SEM ID"));
    TNotaDespacho& nota = tela->Documento();
    EXPECT_EQ(nota.Gravacao.respostaProjetoId(nota), QStringLiteral("ID não especificado")) << "the save mails it";

    // The next note starts without an answer, and a party off the list shows no panel.
    user::click(tela->Cancelar);
    dispatchtest::respondePagadorRemetente(hook, QLatin1String(kAcmeBH), QString());
    user::click(tela->Incluir);
    EXPECT_FALSE(painel->isVisible());
    EXPECT_TRUE(nota.Gravacao.respostaProjetoId(nota).isEmpty());
}

TEST_F(PartesTelaNDTest, RemetenteApagadoEsvaziaAsSiglasDoSeuLado)
{
    dispatchtest::respondePagadorRemetente(hook, QLatin1String(kCampineira), QLatin1String(kAcmeBH));
    user::click(tela->Incluir);
    auto* siglas = user::control<QComboBox>(tela.data(), QStringLiteral("DBCBx_AereaRem"));
    auto* siglasDestino = user::control<QComboBox>(tela.data(), QStringLiteral("DBCBx_AereaDest"));
    ASSERT_GT(siglas->count(), 0) << "the sender's city offers its airports";
    const int destino = siglasDestino->count();

    user::clearText(user::control<QLineEdit>(tela.data(), QStringLiteral("DbEdt_ClienteRem")));
    for (int i = 0; i < siglas->count(); ++i)
        EXPECT_TRUE(siglas->itemText(i).isEmpty()) << siglas->itemText(i).toStdString();
    EXPECT_EQ(siglasDestino->count(), destino) << "the other side keeps its list";
}

// The payer radio changed, on the screen or in the new-note dialog: the payer's debts are looked
// at again, even after the last payer was released.
TEST_F(PartesTelaNDTest, TrocaDoPagadorPedeNovaTarifaENovaConsultaDeDebitos)
{
    dispatchtest::respondePagadorRemetente(hook, QLatin1String(kCampineira), QLatin1String(kAcmeBH));
    user::click(tela->Incluir);
    TNotaDespacho& nota = tela->Documento();
    auto* radio = user::control<korv::ui::DBRadioGroup>(tela.data(), QStringLiteral("DbRGr_Paga"));
    const auto liberado = [&nota] { nota.VerificaInadimplencia = QStringLiteral("N"); };

    liberado();
    user::click(radio->button(1));
    EXPECT_EQ(campo("CIF_FOB"), QStringLiteral("F"));
    EXPECT_EQ(nota.VerificaInadimplencia, QStringLiteral("S"));

    // Written by the data (the new-note dialog's radio is bound to the same field); the same
    // payer written again is no change.
    liberado();
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("F"));
    EXPECT_EQ(nota.VerificaInadimplencia, QStringLiteral("N"));
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("C"));
    EXPECT_EQ(nota.VerificaInadimplencia, QStringLiteral("S"));
}

}  // namespace
