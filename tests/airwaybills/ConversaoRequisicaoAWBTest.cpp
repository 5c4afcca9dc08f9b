// A requisition converted into the waybill the airline issued: its service shown and sent, the
// refusals of the database (unknown requisition, wrong digit count, a stored waybill in use)
// leaving everything as it was, and the rows that hang on the requisition moved to the waybill.
#include <gtest/gtest.h>

#include "airwaybills/modelo/UConversaoRequisicaoAWB.h"
#include "airwaybills/tela/UCadAWB.h"
#include "airwaybills/tela/URegistroFormsAWB.h"
#include "airwaybills/tela/UfrmAwbRequisicao.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// What hangs on a waybill, read as one text (items, seals, bags, flights, the notes' mark).
const QString kFilhas = QStringLiteral(
    "with k (a) as (select :a::varchar) "
    "select concat_ws('|', (select string_agg(numero_nd::text, ',' order by numero_nd) from dbo.awb_nds, k where sig_awb = k.a),"
    "  (select count(*) from dbo.awb_lacre, k where awb = k.a), (select count(*) from dbo.awb_sacos, k where awb = k.a),"
    "  (select count(*) from dbo.awb_confirmacao_voo, k where awb = k.a),"
    "  (select string_agg(coalesce(ext_cod_awb, '-'), ',' order by numero_nd) from dbo.nota_despacho "
    "    where numero_nd in (9001, 9002)))");

// Every test starts from requisition R123 with something of each kind hanging on it. kFilhas reads
// all of that as one text, so "nothing changed" and "everything moved" are both a single
// comparison.
class ConversaoRequisicaoAWBTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsAWB();
        // R123 gets two notes, two seals, one bag and one flight, which kFilhas reads as
        // "9001,9002|2|1|1|R123,R123". The notes point to the requisition twice, by the link rows
        // in awb_nds and by their own ext_cod_awb, and a conversion has to move both. CAR is set
        // to numbers of 8 digits, with no extended length.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() +
                  "delete from dbo.awb_lacre; delete from dbo.lacre where serie_lacre like 'LCV%';"
                  "delete from dbo.cad_sacos where numero_saco = 880001;"
                  "update dbo.transportadora set qt_digitos_confrete = 8, qt_digitos_confrete_ext = null, "
                  "  qt_digitos_confrete_requisicao = 0 where sigla = 'CAR';"
                  "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, tp_awb, qtdevolumes, peso_real, "
                  "  peso_taxado, id_servico, tp_servico) values ('R123', 'CAR', 'GRU', 'REC', 'R', 4, 44.8, 45, 700, 'X');"
                  "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values "
                  "  ('R123', 'CAR', 1, 9001), ('R123', 'CAR', 1, 9002);"
                  "update dbo.nota_despacho set ext_cod_awb = 'R123' where numero_nd in (9001, 9002);"
                  "insert into dbo.lacre (serie_lacre) values ('LCV1'), ('LCV2');"
                  "insert into dbo.awb_lacre (sig_transportadora, awb, id_lacre) select 'CAR', 'R123', id_lacre "
                  "  from dbo.lacre where serie_lacre like 'LCV%';"
                  "insert into dbo.cad_sacos (numero_saco) values (880001);"
                  "insert into dbo.awb_sacos (awb, sig_transportadora, numero_saco) values ('R123', 'CAR', 880001);"
                  "insert into dbo.awb_confirmacao_voo (awb, sig_transportadora, voo) values ('R123', 'CAR', '1001');");
        conversao = std::make_unique<TConversaoRequisicaoAWB>(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, {}});
        conversao->Tela().mensagem = [this](const QString& texto, int) { mensagens << texto; };
    }
    void TearDown() override
    {
        // The conversion object uses the session's connection and therefore goes first.
        conversao.reset();
        SessaoTest::TearDown();
    }
    // The number selects the links, seals, bags and flights. The last part always reads notes 9001
    // and 9002, whatever number is asked, so it tells where those notes point now.
    QString filhas(const QString& awb) { return main().queryValue(kFilhas, {awb}).toString(); }

    std::unique_ptr<TConversaoRequisicaoAWB> conversao;
    QStringList mensagens;
};

TEST_F(ConversaoRequisicaoAWBTest, RequisicaoComDuasNotasViraAWBComTudoQueTinha)
{
    // The search is what opens the requisition; the service shown next is read from it.
    ASSERT_TRUE(conversao->Pesquisa(QStringLiteral("R123"), QStringLiteral("car")));
    EXPECT_EQ(conversao->MostraServicoRequisicao(), QStringLiteral("CAR EXPRESSO"));
    EXPECT_TRUE(conversao->ConverteRequisicaoAWB(QStringLiteral("R123"), QStringLiteral("CAR"), QStringLiteral("55512345")));
    EXPECT_EQ(conversao->Resultado, QStringLiteral("55512345 gerado com sucesso!"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("AWB Nr. 55512345 gerado com sucesso!")});
    EXPECT_EQ(conversao->AWBGerado, QStringLiteral("55512345"));
    // A successful conversion closes the requisition, since the record it had open no longer
    // exists under that number.
    EXPECT_FALSE(conversao->Aberta());
    // The counts are those the requisition had, now found under the new number, and both notes
    // point to it.
    EXPECT_EQ(filhas(QStringLiteral("55512345")), QStringLiteral("9001,9002|2|1|1|55512345,55512345"));
    // The kind turns from R to A while service, volumes and weight are carried over. 45 reads as
    // 45.0000 because the column is turned to text with its four decimals.
    EXPECT_EQ(valor("select concat_ws('|', tp_awb, id_servico, qtdevolumes, peso_taxado) from dbo.awb "
                    "where awb = '55512345'").toString(),
              QStringLiteral("A|700|4|45.0000"));
    EXPECT_EQ(valor("select count(*) from dbo.awb where awb = 'R123'").toInt(), 0);
}

TEST_F(ConversaoRequisicaoAWBTest, RecusasDeixamTudoComoEstava)
{
    // Prepares one target for each refusal: 55500001 already has a note, 55500002 is cancelled.
    // The third refusal needs no row, as "5551" has 4 digits where the airline asks for 8.
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino) values "
              "  ('55500001', 'CAR', 'GRU', 'REC'), ('55500002', 'CAR', 'GRU', 'REC');"
              "update dbo.awb set status = 'C' where awb = '55500002';"
              "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values ('55500001', 'CAR', 1, 9003);");
    const QString antes = filhas(QStringLiteral("R123"));
    // Guards the comparisons below: if the fixture were empty, "the same as before" would prove
    // nothing.
    ASSERT_EQ(antes, QStringLiteral("9001,9002|2|1|1|R123,R123"));
    // One search serves all three cases, because a refused conversion must leave the requisition
    // open for another try.
    conversao->Pesquisa(QStringLiteral("R123"), QStringLiteral("CAR"));
    const struct {
        const char* awb;
        const char* resultado;
    } casos[] = {
        {"5551", "Quantidade de dígitos do AWB não conferem com a companhia."},
        {"55500001", "AWB 55500001 já cadastrado com notas de despacho."},
        {"55500002", "AWB 55500002 já cadastrado e cancelado."},
    };
    for (const auto& caso : casos) {
        mensagens.clear();
        EXPECT_FALSE(conversao->ConverteRequisicaoAWB(QStringLiteral("R123"), QStringLiteral("CAR"), QLatin1String(caso.awb)));
        EXPECT_EQ(conversao->Resultado, QString::fromUtf8(caso.resultado)) << caso.awb;
        // Result text and message are the same when refused. On success they differ: the message
        // puts "AWB Nr." in front.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(caso.resultado)});
        EXPECT_EQ(filhas(QStringLiteral("R123")), antes) << caso.awb;
        EXPECT_TRUE(conversao->Aberta()) << caso.awb;
        EXPECT_TRUE(conversao->AWBGerado.isEmpty()) << caso.awb;
    }
    // The number passed to the conversion is the one that counts, so R999 is refused although R123
    // is the requisition open.
    EXPECT_FALSE(conversao->ConverteRequisicaoAWB(QStringLiteral("R999"), QStringLiteral("CAR"), QStringLiteral("55500003")));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Requisição não cadastrada."));
    EXPECT_FALSE(conversao->Pesquisa(QStringLiteral("R999"), QStringLiteral("CAR")));
    EXPECT_FALSE(conversao->Pesquisa(QStringLiteral(" "), QStringLiteral("CAR")));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));

    // An empty waybill already stored under the number is taken over ("AWB localizado." first).
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino) values ('55500004', 'CAR', 'GRU', 'SDU');");
    // Opened again, since the two searches just before this found nothing.
    conversao->Pesquisa(QStringLiteral("R123"), QStringLiteral("CAR"));
    EXPECT_TRUE(conversao->ConverteRequisicaoAWB(QStringLiteral("R123"), QStringLiteral("CAR"), QStringLiteral("55500004")));
    // The stored waybill was going to SDU. REC shows that it took the requisition's data and did
    // not keep its own.
    EXPECT_EQ(valor("select sig_destino from dbo.awb where awb = '55500004'").toString(), QStringLiteral("REC"));
}

TEST_F(ConversaoRequisicaoAWBTest, SemServicoMandaServicoNulo)
{
    // Service and kind are emptied together, as a requisition without service has neither. The
    // label then shows the SemServico text, and the last check makes sure that this text or an
    // empty one is not what reaches the database.
    runScript("update dbo.awb set id_servico = null, tp_servico = null where awb = 'R123';");
    conversao->Pesquisa(QStringLiteral("R123"), QStringLiteral("CAR"));
    EXPECT_EQ(conversao->MostraServicoRequisicao(), TConversaoRequisicaoAWB::SemServico);
    EXPECT_TRUE(conversao->ConverteRequisicaoAWB(QStringLiteral("R123"), QStringLiteral("CAR"), QStringLiteral("55512346")));
    EXPECT_TRUE(valor("select id_servico is null and tp_servico is null from dbo.awb where awb = '55512346'").toBool());
}

TEST_F(ConversaoRequisicaoAWBTest, GerarAWBDaTelaDoAWBTravaARequisicao)
{
    TFCadAWB tela;
    // The requisition is opened on the waybill screen itself, whose button and labels depend on
    // the kind of the record.
    tela.abreAWB(QStringLiteral("CAR"), QStringLiteral("R123"), false);
    EXPECT_EQ(tela.cbx_RequisicaoAwb->text(), QStringLiteral("Requisição"));
    EXPECT_FALSE(tela.cbx_complemento->isVisibleTo(&tela));
    ASSERT_TRUE(tela.ExecutarBtn->isEnabled());
    bool visto = false;
    // The answer is registered before the click, because the dialog runs inside the click and the
    // code after it waits. The flag is needed as well: had no dialog opened, none of the
    // expectations in the lambda would have run and the test would pass in silence.
    hook.answerDialog(QStringLiteral("TfrmAwbRequisicao"), [&](QWidget& janela) {
        visto = true;
        EXPECT_EQ(janela.windowTitle(), QStringLiteral(".:: Gerar AWB ::."));
        // Opened from a waybill, the dialog is tied to that requisition, so neither the number nor
        // the search can be used to pick another one.
        EXPECT_FALSE(user::control<QLineEdit>(&janela, QStringLiteral("EDT_REQUISICAO"))->isEnabled());
        EXPECT_FALSE(user::control<QPushButton>(&janela, QStringLiteral("SB_PesqAWB"))->isEnabled());
        EXPECT_EQ(user::control<QLabel>(&janela, QStringLiteral("lblServicoAWB"))->text(), QStringLiteral("CAR EXPRESSO"));
        EXPECT_EQ(user::control<QLineEdit>(&janela, QStringLiteral("DBEdt_Volume"))->text(), QStringLiteral("4"));
        user::typeText(&janela, QStringLiteral("edt_Awb"), QStringLiteral("55512347"));
        user::click(&janela, QStringLiteral("Executar"));
        EXPECT_EQ(user::control<QLabel>(&janela, QStringLiteral("lblmsg"))->text(), QStringLiteral("55512347 gerado com sucesso!"));
        // With the conversion done the button is off, so the same requisition cannot be sent a
        // second time.
        EXPECT_FALSE(user::control<QPushButton>(&janela, QStringLiteral("Executar"))->isEnabled());
        // The requisition no longer exists: none of its figures or its service stay on screen.
        for (const char* figura : {"DbEdt_Origem", "DBEdt_Destino", "DBEdt_Volume", "DBEdt_PesoReal", "DBEdt_PesoTaxado"})
            EXPECT_EQ(user::control<QLineEdit>(&janela, QLatin1String(figura))->text(), QString()) << figura;
        EXPECT_EQ(user::control<QLabel>(&janela, QStringLiteral("lblServicoAWB"))->text(), QString());
        return 0;
    });
    user::click(tela.ExecutarBtn);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("AWB Nr. 55512347 gerado com sucesso!")));
    // Back on the waybill screen, without a new search, the waybill the requisition became.
    EXPECT_EQ(tela.Documento().Campo("AWB"), QStringLiteral("55512347"));
    EXPECT_EQ(tela.Documento().Campo("TP_AWB"), QStringLiteral("A"));
    EXPECT_EQ(tela.cbx_RequisicaoAwb->text(), QStringLiteral("AWB"));
    // The record on screen is now a waybill, and generating one from it no longer applies.
    EXPECT_FALSE(tela.ExecutarBtn->isEnabled());

    // A refused conversion leaves the requisition on the waybill screen.
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, tp_awb) "
              "values ('R124', 'CAR', 'GRU', 'REC', 'R');");
    tela.abreAWB(QStringLiteral("CAR"), QStringLiteral("R124"), false);
    hook.answerDialog(QStringLiteral("TfrmAwbRequisicao"), [&](QWidget& janela) {
        // Four digits instead of eight, the simplest refusal to provoke from the dialog.
        user::typeText(&janela, QStringLiteral("edt_Awb"), QStringLiteral("5551"));
        user::click(&janela, QStringLiteral("Executar"));
        return 0;
    });
    user::click(tela.ExecutarBtn);
    EXPECT_EQ(tela.Documento().Campo("AWB"), QStringLiteral("R124"));
    // Still a requisition, so the clerk can try again from the same screen.
    EXPECT_TRUE(tela.ExecutarBtn->isEnabled());
}

}  // namespace
