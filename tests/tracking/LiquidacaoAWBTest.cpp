// The liquidation of an air waybill: the collector-bag and volume checks (with and without the
// right to liquidate divergent volumes), the liquidation and its history, an earlier liquidation,
// the notes delivered straight from the airport (a refusal stopping the batch), and the screen
// driven as the clerk does.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tracking/FixturaEntrega.h"
#include "tracking/UDataEntregaAWB.h"
#include "tracking/ULiquidacaoAWB.h"
#include "tracking/URegistroFormsAcompanhamento.h"

namespace {

namespace user = korv::ui::user;

// Several SQL strings and expected values below spell out 77700011 instead of using this constant,
// so a new number has to be changed there as well.
const QString kAwb = QStringLiteral("77700011");

class LiquidacaoAWBTest : public cadtest::SessaoTest {
protected:
    // The base class comes first because the scripts need its session. The waybill is removed
    // before the notes are rebuilt, so rows left by an interrupted run cannot collide with the
    // inserts.
    void SetUp() override
    {
        SessaoTest::SetUp();
        apagaAwb();
        runScript(entregatest::fixturaNotas());
        // Volumes become 9701 - 9700 = 1 and 9702 - 9700 = 2. Their sum, 3, equals the waybill's
        // qtdevolumes, so a test starts without divergence unless it changes these rows. The
        // operator also starts without the divergence right, and with no history lines for the two
        // notes.
        runScript(QStringLiteral("delete from dbo.historico_carga where numero in (9701, 9702);"
                                 "delete from dbo.acessonivel4menu where usuario = 'OPERADOR' and desc_nivel3 = 'Liquidação do AWB';"
                                 "update dbo.nota_despacho set quant_tot_volume = numero_nd - 9700 where numero_nd in (9701, 9702);"
                                 "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, qtdevolumes) "
                                 "values ('%1', 'CAN', 'GRU', 'CNF', '2026-02-01 10:00', 3);"
                                 "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
                                 "values ('%1', 'CAN', 1, 9701), ('%1', 'CAN', 1, 9702);")
                      .arg(kAwb));
        liquidacao = std::make_unique<TLiquidacaoAWB>(&main());
        // The three callbacks stand in for the screen: messages, questions and opened pages are
        // collected in lists that the tests inspect, and no dialog has to be answered.
        liquidacao->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        liquidacao->Tela.pergunta = [this](const QString& texto) {
            perguntas << texto;
            // Read when the question is asked, so a test can change the answer after SetUp.
            return resposta;
        };
        liquidacao->Tela.abrePagina = [this](const QString& url) { paginas << url; };
    }
    void TearDown() override
    {
        // The object holds a pointer to the session's connection, so it is destroyed before the
        // base class tears the session down.
        liquidacao.reset();
        apagaAwb();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The other delivery tests reuse the notes: the waybill goes with the test.
    static void apagaAwb()
    {
        // The rows that point to the waybill, its bags and its notes, go before the waybill
        // itself. Note 9709 is created by one test only and is absent from the shared fixture's
        // cleanup.
        runScript(QStringLiteral("delete from dbo.awb_sacos where awb = '%1'; delete from dbo.awb_nds where sig_awb = '%1';"
                                 "delete from dbo.awb where awb = '%1'; delete from dbo.nota_despacho where numero_nd = 9709;")
                      .arg(kAwb));
    }
    void direitoDivergencia()
    {
        // The conflict clause lets two consecutive cases grant the same right without an error.
        adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Operação', "
                                    "'Liquidação do AWB', 'Liquida AWB com Divergência', 'S') on conflict do nothing"));
    }
    // Gives pickup time and receiver in one string, such as "02/02/2026 09:30 JOAO". In SQL,
    // joining with a null gives null, so "-" comes back when either column is null.
    QString liquidado()
    {
        return valor(QStringLiteral("select coalesce(to_char(dh_retirada_cia, 'DD/MM/YYYY HH24:MI') || ' ' || ds_resp_retirada, '-') "
                                    "from dbo.awb where awb = :a"),
                     {kAwb})
            .toString();
    }
    // Later than the issue of the notes (01/02/2026 08:00) and the date of the waybill (01/02/2026
    // 10:00).
    static QDateTime retirada() { return QDateTime(QDate(2026, 2, 2), QTime(9, 30)); }

    std::unique_ptr<TLiquidacaoAWB> liquidacao;
    QStringList mensagens, perguntas, paginas;
    bool resposta = true;
};

TEST_F(LiquidacaoAWBTest, BagAndVolumeChecksBeforeTheLiquidation)
{
    // Each case is one change to the balanced waybill, plus the operator's right and the answer to
    // the question. The outcome is checked by the return value, the last message and the stored
    // row.
    struct Caso {
        const char* nome;
        const char* preparo;  // SQL run first
        bool direito;
        bool responde;
        const char* mensagem;  // the last message, "" for none
        bool liquida;
    };
    // The notes add up to 3 volumes, so qtdevolumes = 5 creates the divergence. In the last case
    // the counts still match, and it is the undelivered direct note that blocks.
    const Caso casos[] = {
        {"own bag without a bag registered", "update dbo.awb set embalagem = 'SACO KORVELTA'", false, true,
         "Necessário incluir o SACO COLETOR.", false},
        {"own bag with one registered", "update dbo.awb set embalagem = 'SACO KORVELTA';"
         "insert into dbo.cad_sacos (numero_saco) values (97001) on conflict do nothing;"
         "insert into dbo.awb_sacos (awb, sig_transportadora, numero_saco) values ('77700011', 'CAN', 97001)",
         false, true, "Data de Entrega Atualizada.", true},
        {"divergent volumes without the right", "update dbo.awb set qtdevolumes = 5", false, true,
         "Você não tem permissão para baixa de AWB com quantidades divergentes !", false},
        {"divergent volumes, the right, answered No", "update dbo.awb set qtdevolumes = 5", true, false, "", false},
        {"divergent volumes, the right, answered Yes", "update dbo.awb set qtdevolumes = 5", true, true,
         "Data de Entrega Atualizada.", true},
        {"a direct note not delivered counts as a divergence", "update dbo.awb_nds set tp_entrega_direta = 1 where numero_nd = 9702",
         false, true, "Você não tem permissão para baixa de AWB com quantidades divergentes !", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Undoes what the previous case changed, including a successful liquidation, so the cases
        // do not depend on their order. The bag inserted in cad_sacos stays, which its own
        // conflict clause allows for.
        runScript(QStringLiteral("delete from dbo.awb_sacos; update dbo.awb set embalagem = null, qtdevolumes = 3, "
                                 "dh_retirada_cia = null, ds_resp_retirada = null; update dbo.awb_nds set tp_entrega_direta = 0;"));
        runScript(QLatin1String(caso.preparo));
        // The right is set or removed explicitly in both directions, because a case may follow one
        // that granted it.
        if (caso.direito)
            direitoDivergencia();
        else
            adminExecute(QStringLiteral("delete from dbo.acessonivel4menu where usuario = 'OPERADOR' and desc_nivel3 = 'Liquidação do AWB'"));
        resposta = caso.responde;
        // Loading comes after the preparation so that it sees the changed rows. The carrier is
        // given in lower case although it is stored as CAN, and must still be found.
        ASSERT_EQ(liquidacao->Carrega(kAwb, QStringLiteral("can")), TLiquidacaoAWB::Carga::Carregado);
        // Drops whatever the loading reported, leaving the messages of the liquidation alone.
        mensagens.clear();
        EXPECT_EQ(liquidacao->Liquida(retirada(), QStringLiteral(" joao ")), caso.liquida);
        // With no message the index is -1, for which value() returns an empty string. That matches
        // the "" of the case answered No.
        EXPECT_EQ(mensagens.value(mensagens.size() - 1), QString::fromUtf8(caso.mensagem));
        // The receiver was passed as " joao " and is expected trimmed and in upper case. A refused
        // case must leave the waybill untouched.
        EXPECT_EQ(liquidado(), caso.liquida ? QStringLiteral("02/02/2026 09:30 JOAO") : QStringLiteral("-"));
    }
    // The history is not cleared between cases: two successful liquidations times two notes gives
    // 4 lines. A new successful case in the table changes this number.
    EXPECT_EQ(valor("select count(*) from dbo.historico_carga where cod_ocorrencia = 41 and numero_doc = '77700011' "
                    "and tipo = 'E' and numero in (9701, 9702)")
                  .toInt(),
              4)
        << "one line per note and liquidation";
}

// Calls the static rule directly with plain numbers, so the combinations need no waybill rows.
TEST_F(LiquidacaoAWBTest, DivergenceRuleByRight)
{
    struct Caso {
        int divergencia, diretas;
        const char* naoPermite;
        bool confirma;
        const char* bloqueio;
        bool desistiu;
    };
    // With "1", direct notes alone are enough to block, even at divergence 0. With "0" the user
    // decides. An empty value or "2" blocks with another text, although the callback would have
    // confirmed.
    const Caso casos[] = {
        {0, 0, "1", false, "", false},
        {0, 2, "1", false, "Você não tem permissão para baixa de AWB com quantidades divergentes !", false},
        {3, 0, "0", true, "", false},
        {3, 0, "0", false, "", true},
        {3, 0, "", true, "Existe divergência na conferência de volumes!", false},
        {1, 0, "2", true, "Existe divergência na conferência de volumes!", false},
    };
    for (const Caso& caso : casos) {
        // Starts at false for each case, so a withdrawal in one case cannot carry over to the
        // next.
        bool desistiu = false;
        EXPECT_EQ(TLiquidacaoAWB::BloqueioDivergencia(caso.divergencia, caso.diretas, QLatin1String(caso.naoPermite),
                                                      [&] { return caso.confirma; }, &desistiu),
                  QString::fromUtf8(caso.bloqueio))
            << caso.divergencia << caso.diretas << caso.naoPermite;
        // Answering No gives an empty block text and sets this flag. A caller that looks at the
        // text alone would take the withdrawal for permission.
        EXPECT_EQ(desistiu, caso.desistiu);
    }
}

// An earlier liquidation is reported, both in the output structure and as a message, but does not
// prevent loading or liquidating again.
TEST_F(LiquidacaoAWBTest, EarlierLiquidationAndMdfePage)
{
    runScript("update dbo.awb set dh_retirada_cia = '2026-02-01 15:00', ds_userbaixa = 'FULANO', cd_mdfe = '35260211222333000181580010000000011000000010'");
    TLiquidacaoAWB::Liquidado anterior;
    ASSERT_EQ(liquidacao->Carrega(kAwb, QStringLiteral("CAN"), &anterior), TLiquidacaoAWB::Carga::Carregado);
    EXPECT_EQ(anterior.retirada, QDateTime(QDate(2026, 2, 1), QTime(15, 0)));
    EXPECT_EQ(anterior.usuario, QStringLiteral("FULANO"));
    EXPECT_EQ(mensagens.value(0), QStringLiteral("AWB já liquidado em 01/02/2026 15:00 por FULANO."));
    // A null receiver name is accepted here. The volumes match, so the missing divergence right
    // does not matter.
    ASSERT_TRUE(liquidacao->Liquida(retirada(), QString()));
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].endsWith(QStringLiteral("chave=35260211222333000181580010000000011000000010"))) << qPrintable(paginas[0]);

    EXPECT_EQ(liquidacao->Carrega(QStringLiteral("999"), QStringLiteral("CAN")), TLiquidacaoAWB::Carga::AwbInexistente);
    EXPECT_EQ(liquidacao->Carrega(kAwb, QStringLiteral("QQQ")), TLiquidacaoAWB::Carga::TransportadoraInexistente);
    // The waybill loaded at the start of the test must not remain current after a failed load.
    EXPECT_FALSE(liquidacao->Carregado());
}

TEST_F(LiquidacaoAWBTest, DirectDeliveriesStopAtTheFirstRefusal)
{
    // Note 9709 exists but is not linked to the waybill, so the refusal below concerns the link
    // and not an unknown number.
    runScript("update dbo.awb_nds set tp_entrega_direta = 1 where numero_nd = 9701;"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, "
              "data_emissao) values (1, 9709, 'L', 'C', '11222333000181', '12345678909', '2026-02-01 08:00') on conflict do nothing;");
    // The pending occurrence on 9702 is what makes its delivery fail later in the batch.
    runScript(entregatest::ocorrencia(9702, "X"));
    const QString sigla = valor("select sigla from dbo.grupoempresa where codigo = 1").toString();
    ASSERT_EQ(liquidacao->Carrega(kAwb, QStringLiteral("CAN")), TLiquidacaoAWB::Carga::Carregado);
    ASSERT_EQ(liquidacao->Nds.size(), 1u) << "the note marked for direct delivery is listed";

    EXPECT_FALSE(liquidacao->NdPertence(sigla, QStringLiteral("9709")));
    EXPECT_EQ(mensagens.value(0), QStringLiteral("ND não pertence ao AWB !"));
    EXPECT_TRUE(liquidacao->NdPertence(sigla, QStringLiteral("9702")));

    QDateTime data = retirada();
    QString recebedor = QStringLiteral("MARIA");
    // 9701 is already listed by the loading and 9702 is added twice. Each call still returns true,
    // and the list ends with two rows instead of four.
    ASSERT_TRUE(liquidacao->AdicionaNd(sigla, 9701, data, recebedor));
    ASSERT_TRUE(liquidacao->AdicionaNd(sigla, 9702, data, recebedor));
    ASSERT_TRUE(liquidacao->AdicionaNd(sigla, 9702, data, recebedor));
    ASSERT_EQ(liquidacao->Nds.size(), 2u) << "a note is listed once";
    // Row 0 is 9701, listed before any date or receiver was given, so both are filled in directly.
    liquidacao->Nds[0].dataEntrega = data;
    liquidacao->Nds[0].recebedor = recebedor;

    mensagens.clear();
    EXPECT_FALSE(liquidacao->AtualizaNds());
    EXPECT_EQ(perguntas.value(0), QStringLiteral("- Confirma Atualizaçao?"));
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Data de Entrega não foi Atualizada pois a ND possui Ocorrência."))) << qPrintable(mensagens[0]);
    // 9701 comes before the refused note and keeps its delivery: status E followed by the receiver
    // MARIA. The refusal does not roll back what was already written.
    EXPECT_EQ(valor("select status || ext_recebedor from dbo.nota_despacho where numero_nd = 9701").toString(), QStringLiteral("EMARIA"));
    EXPECT_NE(valor("select status from dbo.nota_despacho where numero_nd = 9702").toString(), QStringLiteral("E"));
    // 9702 began without the direct-delivery mark, so finding it here shows that the mark is
    // stored even though the delivery was refused.
    EXPECT_EQ(valor("select string_agg(numero_nd::text, ',' order by numero_nd) from dbo.awb_nds where tp_entrega_direta = 1 "
                    "and sig_awb = '77700011'")
                  .toString(),
              QStringLiteral("9701,9702"));
    EXPECT_EQ(liquidacao->Nds.size(), 2u) << "the list keeps its rows";
}

// The clerk liquidates a waybill in Operação > Liquidação do AWB after recording one note
// delivered straight from the airport.
TEST_F(LiquidacaoAWBTest, ClerkLiquidatesWithOneDirectNote)
{
    // The forms are opened by name, so both registrations come before the screen is requested.
    RegistraFormsAcompanhamento();
    RegistraFormsPesquisa();
    hook.answerMessageContaining(QStringLiteral("AWB já liquidado"), QMessageBox::Ok);  // never asked: not liquidated
    auto* tela = qobject_cast<TFDataEntregaAWB*>(AbreFormularioPorNome(QStringLiteral("TFDataEntregaAWB"), false));
    ASSERT_NE(tela, nullptr);
    user::typeText(tela->EDT_AWB, kAwb);
    user::typeText(tela->EDT_TRANSPORTADORA, QStringLiteral("can"));
    // The exit handler is called directly to load the waybill once both key fields are filled; the
    // enabled button shows that it worked.
    tela->EDT_TRANSPORTADORAExit();
    EXPECT_TRUE(tela->Rel_RCC->isEnabled());
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 1);

    tela->CbGrp->setCurrentText(valor("select sigla from dbo.grupoempresa where codigo = 1").toString());
    user::typeText(tela->EdtNd, QStringLiteral("9701"), false);
    tela->EdtNdExit();
    ASSERT_TRUE(tela->ADICIONA->isEnabled());
    // Typed as bare digits: 020220261000 stands for 02/02/2026 10:00.
    user::typeText(tela->Edt_Data_Entrega, QStringLiteral("020220261000"));
    user::typeText(tela->Edt_Recebedor, QStringLiteral("maria"));
    user::click(tela->ADICIONA);
    ASSERT_EQ(tela->DBGrid2->rowCount(), 1);
    // Answers are queued before the click, because the dialogs appear while the click is being
    // handled.
    hook.answerMessageContaining(QStringLiteral("- Confirma Atualizaçao?"), QMessageBox::Yes);
    hook.answerMessageContaining(QStringLiteral("ND Atualizada como entrega direta!"), QMessageBox::Ok);
    user::click(tela->BtnAtualizaND);
    EXPECT_EQ(valor("select status || ext_recebedor from dbo.nota_despacho where numero_nd = 9701").toString(), QStringLiteral("EMARIA"));

    user::typeText(tela->DataEntrega, QStringLiteral("020220260930"));
    user::typeText(tela->edtRecebedor, QStringLiteral("joao"));
    hook.answerMessageContaining(QStringLiteral("Data de Entrega Atualizada."), QMessageBox::Ok);
    // The operator has no divergence right here and no divergence question is queued. The
    // liquidation passes because the direct note was delivered first; compare the undelivered one
    // in the table of volume checks.
    user::click(tela->Executar);
    EXPECT_EQ(liquidado(), QStringLiteral("02/02/2026 09:30 JOAO"));
    // After a successful liquidation the screen is emptied and disabled again, ready for another
    // waybill.
    EXPECT_TRUE(tela->EDT_AWB->text().isEmpty());
    EXPECT_FALSE(tela->Rel_RCC->isEnabled());
    EXPECT_EQ(hook.pendingAnswers(), 1) << "only the earlier-liquidation notice stays unasked";
    tela->close();
}

}  // namespace
