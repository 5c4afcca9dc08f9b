// The flight confirmation of a waybill: the airline's data saved on the waybill with one row of
// its confirmations, read back as the screen shows them (a departure missing hides both dates,
// the remark once), the required fields and values that do not convert saving nothing, an
// unknown waybill refused, and the embedded delivery liquidation closing the whole screen.
#include <gtest/gtest.h>

#include <QPointer>

#include "airwaybills/modelo/UConfirmacaoVooAWB.h"
#include "airwaybills/tela/UCadConfirmaVoo.h"
#include "airwaybills/tela/URegistroFormsAWB.h"
#include "platform/ui/UserActions.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"
#include "tracking/UDataEntregaAWB.h"
#include "tracking/URegistroFormsAcompanhamento.h"

namespace user = korv::ui::user;

namespace {

// Works on one stored waybill, 5557001, with the model object for the rules and the real screen
// for the last test. The confirmations are counted over the whole table, which is why the set-up
// empties it first.
class ConfirmacaoVooAWBTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Both groups of forms are registered before a screen is built, since the flight
        // confirmation embeds the delivery liquidation, which comes from the tracking module.
        RegistraFormsAWB();
        RegistraFormsAcompanhamento();
        // The waybill has 6 volumes and no flight data, so a value found later was written by the
        // test. The first test boards 5, which keeps the boarded count apart from the waybill's
        // own.
        runScript(awbtest::limpeza() + "delete from dbo.awb_confirmacao_voo;"
                  "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, qtdevolumes, peso_real, peso_taxado) "
                  "  values ('5557001', 'CAR', 'GRU', 'REC', 6, 60, 61);");
        vooPtr = std::make_unique<TConfirmacaoVooAWB>(&main());
        vooPtr->mensagem = [this](const QString& texto, int) { mensagens << texto; };
    }
    int confirmacoes() { return valor("select count(*) from dbo.awb_confirmacao_voo").toInt(); }

    void TearDown() override
    {
        // Released before the session goes, because it was built on that session's connection.
        vooPtr.reset();
        SessaoTest::TearDown();
    }

    std::unique_ptr<TConfirmacaoVooAWB> vooPtr;
    TConfirmacaoVooAWB& voo() { return *vooPtr; }
    QStringList mensagens;
};

TEST_F(ConfirmacaoVooAWBTest, VooGravadoNoAWBELidoDeVolta)
{
    // Vias and airline are given in lower case on purpose: the row must hold BSB and REC, and
    // "car" must find the waybill of CAR.
    const DadosVooAWB dados{"5", "1001", "bsb", "20/12/2026 10:30", "20/12/2026 13:05", "PARTE NO PROXIMO", "rec"};
    ASSERT_TRUE(voo().Grava(QStringLiteral("5557001"), QStringLiteral("car"), dados));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Confirmação de Vôo Atualizada.")});
    // One text compares seven columns at once. concat_ws skips nulls, so a column left unsaved
    // would shorten the text and fail the comparison too.
    EXPECT_EQ(valor("select concat_ws('|', qtdevol_embarcado, voo, data_previsao_voo, data_chegada_voo, via_voo, "
                    "via_voo_destino, obs_voo) from dbo.awb where awb = '5557001'").toString(),
              QStringLiteral("5|1001|2026-12-20 10:30:00|2026-12-20 13:05:00|BSB|REC|PARTE NO PROXIMO"));
    EXPECT_EQ(confirmacoes(), 1);
    const DadosVooAWB lido = voo().Carrega(QStringLiteral("5557001"), QStringLiteral("CAR"));
    EXPECT_EQ(lido.partida, QStringLiteral("20/12/2026 10:30"));
    EXPECT_EQ(lido.chegada, QStringLiteral("20/12/2026 13:05"));
    EXPECT_EQ(lido.via + lido.viaDestino + lido.volumes, QStringLiteral("BSBREC5"));

    // Takes away the departure only and leaves the arrival stored, so an empty arrival in the next
    // reading comes from the reading rule and not from missing data.
    runScript("update dbo.awb set data_previsao_voo = null where awb = '5557001';");
    const DadosVooAWB semPartida = voo().Carrega(QStringLiteral("5557001"), QStringLiteral("CAR"));
    EXPECT_TRUE(semPartida.partida.isEmpty() && semPartida.chegada.isEmpty()) << "the arrival alone is not shown";
    // A waybill that does not exist gives empty data back, not an exception.
    EXPECT_TRUE(voo().Carrega(QStringLiteral("999"), QStringLiteral("CAR")).voo.isEmpty());
}

TEST_F(ConfirmacaoVooAWBTest, ObrigatoriosConversoesEAWBDesconhecidoNaoGravam)
{
    // What a date mask holds when nothing was typed: separators and blanks. It is not an empty
    // string, yet it must count as not filled in.
    const QString vazia = QStringLiteral("  /  /       :  ");
    // Each row spoils one thing of a good confirmation. A missing flight or date gives the
    // required-fields message, whereas missing volumes get as far as the number conversion and
    // fail there with ''. 31/02/2026 has the right shape but is no date, and the last row has good
    // data for an unknown waybill.
    const struct {
        DadosVooAWB dados;
        const char* awb;
        const char* mensagem;
    } casos[] = {
        {{"5", "", "", "20/12/2026 10:30", "20/12/2026 13:05", "", ""}, "5557001", "Preenchimento Obrigatório dos Campos em Vermelho."},
        {{"5", "1001", "", vazia, "20/12/2026 13:05", "", ""}, "5557001", "Preenchimento Obrigatório dos Campos em Vermelho."},
        {{"", "1001", "", "20/12/2026 10:30", "20/12/2026 13:05", "", ""}, "5557001", "'' não é um número inteiro válido."},
        {{"5", "10A", "", "20/12/2026 10:30", "20/12/2026 13:05", "", ""}, "5557001", "'10A' não é um número inteiro válido."},
        {{"5", "1001", "", "31/02/2026 10:30", "20/12/2026 13:05", "", ""}, "5557001", "'31/02/2026 10:30' não é uma data e hora válida."},
        {{"5", "1001", "", "20/12/2026 10:30", "20/12/2026 13:05", "", ""}, "999", "AWB não Cadastrado."},
    };
    for (const auto& caso : casos) {
        mensagens.clear();
        EXPECT_FALSE(voo().Grava(QLatin1String(caso.awb), QStringLiteral("CAR"), caso.dados)) << caso.mensagem;
        // The whole list is compared, so a refusal must speak exactly once.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(caso.mensagem)});
    }
    // Looked at after all six refusals, so that one row or flight number left behind by any of
    // them shows.
    EXPECT_EQ(confirmacoes(), 0);
    EXPECT_TRUE(valor("select voo is null from dbo.awb where awb = '5557001'").toBool());
    EXPECT_FALSE(voo().ConfereTransportadora(QStringLiteral("ZZZ")));
    EXPECT_FALSE(voo().ConfereAWB(QStringLiteral("999"), QStringLiteral("CAR")));
    // The list still begins with the message of the last case above, hence only its last two
    // entries are compared.
    EXPECT_EQ(mensagens.mid(mensagens.size() - 2),
              (QStringList{QStringLiteral("Transportadora não Existe."), QStringLiteral("AWB não Cadastrado.")}));
}

TEST_F(ConfirmacaoVooAWBTest, TelaPesquisaGravaLimpaEFechaPelaLiquidacao)
{
    runScript("update dbo.awb set obs_voo = 'CONEXAO EM BSB' where awb = '5557001';");
    // QPointer turns null when the widget is destroyed, and that is how the end of the test knows
    // the screen is gone without touching a dead pointer.
    QPointer<TFCadConfirmaVoo> tela = new TFCadConfirmaVoo;
    tela->show();
    user::typeText(tela->EDT_AWB, QStringLiteral("5557001"));
    user::typeText(tela->EDT_TRANSPORTADORA, QStringLiteral("car"));
    // Searched twice on purpose: a screen that appended the remark at each search would show it
    // two times.
    user::click(tela->BitBtn1);
    user::click(tela->BitBtn1);
    EXPECT_EQ(tela->Edt_Obs->toPlainText(), QStringLiteral("CONEXAO EM BSB")) << "the remark once";
    EXPECT_EQ(tela->DBEdt_Volume->text(), QStringLiteral("6"));
    // The waybill's 6 volumes are shown, but the field for the boarded ones stays empty since none
    // were stored yet.
    EXPECT_TRUE(tela->Edt_Vol->text().isEmpty());

    user::typeText(tela->Edt_Vol, QStringLiteral("6"));
    user::typeText(tela->Edt_Voo, QStringLiteral("1001"));
    // Digits only, as the mask supplies the separators: 201220261030 reads 20/12/2026 10:30.
    user::typeText(tela->Edt_Partida, QStringLiteral("201220261030"), false);
    user::pressKey(tela->Edt_Partida, Qt::Key_Backspace);
    EXPECT_TRUE(tela->Edt_Partida->isBlank()) << "Backspace empties the whole date";
    user::typeText(tela->Edt_Partida, QStringLiteral("201220261030"));
    user::typeText(tela->Edt_Chegada, QStringLiteral("201220261305"));
    user::click(tela->Executar);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Confirmação de Vôo Atualizada."))) << hook.messages().join('|').toStdString();
    // After a successful save the screen is ready for the next waybill, so both the search fields
    // and the flight fields must be blank.
    for (QLineEdit* edit : {tela->EDT_AWB, tela->EDT_TRANSPORTADORA, tela->Edt_Vol, tela->Edt_Voo})
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    EXPECT_TRUE(tela->Edt_Partida->isBlank() && tela->Edt_Chegada->isBlank());
    EXPECT_EQ(valor("select voo from dbo.awb where awb = '5557001'").toInt(), 1001);
    EXPECT_EQ(confirmacoes(), 1);

    // The screen holds its embedded form by a more general type. The cast and the ASSERT make sure
    // the right form is there before its button is used.
    auto* liquidacao = qobject_cast<TFDataEntregaAWB*>(tela->FDataEntregaAWB);
    ASSERT_NE(liquidacao, nullptr);
    EXPECT_EQ(liquidacao->parentWidget(), tela->tabLiquidaEntrega);
    user::click(liquidacao->Sair);
    // The closing is finished by the event loop, so the events are run before the pointer is
    // checked.
    user::processEvents();
    EXPECT_TRUE(tela.isNull()) << "the embedded screen's close closes the flight confirmation";
}

}  // namespace
