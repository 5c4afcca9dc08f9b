// The CT-e batch of a waybill's notes: from the item list's current row on, the batch push of a
// note whose batch is being processed, the DACTE of an authorised CT-e with the failures listed
// once, the paper document by external code and modal, the groups without CT-e, and the refusal
// of a delivered or cancelled waybill; the electronic pages' addresses.
#include <gtest/gtest.h>

#include <stdexcept>

#include "airwaybills/modelo/UAWB.h"
#include "airwaybills/modelo/UDocumentosAWB.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/airwaybills/FixturaImpressaoAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Runs the waybill's CT-e batch and the RCC import against a real database session, with printing
// and sending replaced by recording callbacks. SetUp seeds the notes, opens waybill 5550001 and
// fills acoes. Each test then places the item list on a row, calls LoteCTeAWB or ImportaNDsRCC,
// and compares what was recorded, returned and stored. feito keeps the callbacks in call order and
// mensagens the texts shown to the user, so both calls and their sequence are checked. A changed
// status reaches the batch after abreAWB is called again.
class DocumentosAWBTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Notes 9003 and 9004 join 9001 and 9002 on the waybill, each set up for another path.
        // 9003 has a CT-e with status 100 while its history still says 103, so it is both pushed
        // and printed as DACTE. 9004 has external code 55, so it prints on paper.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() + awbtest::fixturaImpressao() +
                  "delete from dbo.cte_job; delete from dbo.cte_historico where numero_nd between 9001 and 9004;"
                  "delete from dbo.cte where numero_nd between 9001 and 9004;"
                  "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd, dh_inclusao) values "
                  "  ('5550001', 'CAR', 1, 9003, timestamp '2026-03-01 08:02'), ('5550001', 'CAR', 1, 9004, timestamp '2026-03-01 08:03');"
                  "insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status) values "
                  "  ('35260300000000000000570020000090031000090030', 1, 9003, '02', '<cte/>', 100);"
                  "insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, ds_situacao, cm_situacao) values "
                  "  (1, 9003, '35260300000000000000570020000090031000090030', 'Autorizado', '103-Lote recebido com sucesso');"
                  "update dbo.nota_despacho set ext_cod_ctrc = 55 where numero_nd = 9004;");
        awb = std::make_unique<TAWB>(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
        // Hooked up before abreAWB, so a message raised while opening would also land in mensagens
        // and break the exact list compared in the first test.
        awb->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("5550001"), false);
        // Records the call before throwing, so a test can see both that the push was tried and
        // that its failure did not stop the batch: the DACTE of the same note still follows.
        acoes.empurraLote = [this](int grupo, int nd) {
            feito << QStringLiteral("lote %1-%2").arg(grupo).arg(nd);
            throw std::runtime_error("Servidor fora do ar");
        };
        // The returned strings are the failures. The batch gathers them and shows them in one
        // closing message, after the exception text from empurraLote.
        acoes.imprimeDACTEs = [this](int grupo, int nd) {
            feito << QStringLiteral("dacte %1-%2").arg(grupo).arg(nd);
            return QStringList{QStringLiteral("3526...0030: sem resposta")};
        };
        acoes.imprimeCTRC = [this](int grupo, int nd, int codigo) { feito << QStringLiteral("ctrc %1-%2 %3").arg(grupo).arg(nd).arg(codigo); };
        acoes.imprimeHouse = [this](int grupo, int nd, int codigo) { feito << QStringLiteral("house %1-%2 %3").arg(grupo).arg(nd).arg(codigo); };
    }
    void TearDown() override
    {
        // The waybill was built on the pointer from main(), so it is destroyed before the base
        // class ends the session.
        awb.reset();
        SessaoTest::TearDown();
    }
    // Rows count from 1: linha 3 calls next() twice after first(). The number is not checked
    // against the size of the list, so callers must pass a row that exists.
    void vaiParaLinha(int linha)
    {
        awb->Qry_View_CADNDAWB->first();
        for (int i = 1; i < linha; ++i)
            awb->Qry_View_CADNDAWB->next();
    }

    std::unique_ptr<TAWB> awb;
    AcoesLoteCTeAWB acoes;
    QStringList mensagens, feito;
};

// Starting on row 3, the batch handles 9003 and then 9004, and leaves the two earlier notes out of
// feito. It returns true although the push threw and a DACTE failed, since neither error is fatal.
TEST_F(DocumentosAWBTest, LoteDaTerceiraNotaEmDianteComFalhasListadasNoFim)
{
    vaiParaLinha(3);
    ASSERT_EQ(awb->Qry_View_CADNDAWB->fieldByName(QStringLiteral("numero_nd")).asInteger(), 9003);
    EXPECT_TRUE(LoteCTeAWB(*awb, acoes));
    EXPECT_EQ(feito, (QStringList{QStringLiteral("lote 1-9003"), QStringLiteral("dacte 1-9003"), QStringLiteral("ctrc 1-9004 55")}));
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Servidor fora do ar"),
                                      QStringLiteral("Não foi possível imprimir os DACTE abaixo:\r3526...0030: sem resposta")}));
    // The notes without an authorised CT-e were queued for the web application.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd::text, ',' order by numero_nd) from dbo.cte_job "
                                   "where dt_processado is null")).toString(),
              QStringLiteral("9001,9002,9004"));
}

TEST_F(DocumentosAWBTest, NotaSemCodigoExternoPeloModalEGrupoSemCTePulado)
{
    vaiParaLinha(1);
    // No note here belongs to group 2, so nothing is skipped in this first run and the modal alone
    // decides for 9001 and 9002.
    acoes.gruposSemCTe = {2};
    // Without an external code the document follows tipo_tabela: 'R' sends 9002 to imprimeCTRC
    // with code 0, while null gives 9001 a message and no document.
    runScript("update dbo.nota_despacho set tipo_tabela = 'R' where numero_nd = 9002;"
              "update dbo.nota_despacho set tipo_tabela = null where numero_nd = 9001;");
    EXPECT_TRUE(LoteCTeAWB(*awb, acoes));
    EXPECT_EQ(feito, (QStringList{QStringLiteral("ctrc 1-9002 0"), QStringLiteral("lote 1-9003"), QStringLiteral("dacte 1-9003"),
                                  QStringLiteral("ctrc 1-9004 55")}));
    // 9001 is the first row, so its message precedes the push failure of 9003. value(0) yields an
    // empty string on an empty list, which fails the check instead of crashing.
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Não foi possível definir o modal desta operação!"));

    feito.clear();
    // The batch starts at the current row, so the list has to be rewound before the second run.
    vaiParaLinha(1);
    acoes.gruposSemCTe = {1};
    EXPECT_TRUE(LoteCTeAWB(*awb, acoes));
    EXPECT_TRUE(feito.isEmpty()) << "every note of the group is skipped";
}

TEST_F(DocumentosAWBTest, AWBEntregueOuCanceladoNaoRodaOLote)
{
    for (const char* status : {"E", "C"}) {
        runScript(QStringLiteral("update dbo.awb set status = '%1' where awb = '5550001';").arg(QLatin1String(status)));
        // Reopening loads the status just written. Messages are cleared afterwards, so the single
        // one counted below comes from the refusal.
        awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("5550001"), false);
        mensagens.clear();
        EXPECT_FALSE(LoteCTeAWB(*awb, acoes)) << status;
        EXPECT_EQ(mensagens.size(), 1);
        EXPECT_TRUE(feito.isEmpty());
        // The refusal comes before queueing, so a refused waybill leaves no job behind.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cte_job")).toInt(), 0);
    }
}

// The NF-e received for the destination's city become notes of the RCC, one line per key; an NF-e
// already on a note, another city's or another branch's is left alone.
TEST_F(DocumentosAWBTest, ImportaAsNFeRecebidasParaODestinoComoNDsDoRCC)
{
    // One row qualifies and three differ from it in a single condition: 777 is for REC in group 1,
    // 778 goes to GRU, 779 belongs to group 2, and 780 has its key written on note 9001 by the
    // closing update.
    runScript("delete from dbo.nfe_recebida;"
              "insert into dbo.nfe_recebida (cd_chaveacesso, cod_grupoempresa, cnpj_emitente, cnpj_destinatario, "
              "  cod_cidade_destino, numero_nf, dt_emissao, valor_nf, qt_volumes, peso) "
              "select k, g, '11222333000181', '99888777000166', c, n, date '2026-03-01', 500, 2, 12.5 from (values "
              "  ('35260311222333000181550010000007771000007771', 1, (select cod_cidade from dbo.siglaaerea where sigla = 'REC'), '777'),"
              "  ('35260311222333000181550010000007781000007781', 1, (select cod_cidade from dbo.siglaaerea where sigla = 'GRU'), '778'),"
              "  ('35260311222333000181550010000007791000007791', 2, (select cod_cidade from dbo.siglaaerea where sigla = 'REC'), '779'),"
              "  ('35260311222333000181550010000007801000007801', 1, (select cod_cidade from dbo.siglaaerea where sigla = 'REC'), '780')"
              ") v (k, g, c, n);"
              "update dbo.nota_despacho_notafiscal set cd_danfe = '35260311222333000181550010000007801000007801' "
              "  where numero_nd = 9001 and sequencia_notafiscal = 1;");
    const int antes = awb->Qry_View_CADNDAWB->recordCount();
    const ImportacaoRCC importacao = ImportaNDsRCC(*awb);
    ASSERT_TRUE(importacao.recusa.isEmpty()) << importacao.recusa.toStdString();
    ASSERT_EQ(importacao.linhas.size(), 1) << importacao.linhas.join(u'|').toStdString();
    // The note number is assigned during the import, so it is looked up by the access key before
    // the expected line is built.
    const int nd = valor(QStringLiteral("select numero_nd from dbo.nota_despacho_notafiscal "
                                        "where cd_danfe = '35260311222333000181550010000007771000007771'")).toInt();
    EXPECT_EQ(importacao.linhas[0], QStringLiteral("NF-e: 35260311222333000181550010000007771000007771 ND: 1-%1 Mensagem: ND incluída no RCC.")
                                        .arg(nd));
    EXPECT_EQ(awb->Qry_View_CADNDAWB->recordCount(), antes + 1) << "the item list reloaded";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.awb_nds where sig_awb = '5550001' and numero_nd = :n"), {nd}).toInt(), 1);
    // The key now sits on a note, which excludes it just as 780 was excluded above.
    EXPECT_TRUE(ImportaNDsRCC(*awb).linhas.isEmpty()) << "a key is imported once";

    runScript("update dbo.awb set status = 'C' where awb = '5550001';");
    awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("5550001"), false);
    EXPECT_EQ(ImportaNDsRCC(*awb).recusa, QStringLiteral("Impossível importar Notas de Despacho: o AWB está cancelado ou entregue."));
}

TEST(DocumentosAWB, EnderecosDasPaginas)
{
    // The base address already ends in a slash and the expected paths add none, so callers must
    // supply it.
    const QString b = QStringLiteral("http://web/");
    EXPECT_EQ(EnderecoConversaoAWB(b, QStringLiteral("S1"), QStringLiteral("CAR"), QStringLiteral("77")),
              QStringLiteral("http://web/korvctrlrol/cadastros/converteAWBCTR.aspx?session=S1&transp=CAR&awb=77"));
    EXPECT_EQ(EnderecoDACTEAWB(b, QStringLiteral("S1"), QStringLiteral("K")), QStringLiteral("http://web/korvctrl/cte/dacte.aspx?session=S1&chext=K"));
    EXPECT_EQ(EnderecoEmissaoCLe(b, QStringLiteral("S1"), QStringLiteral("CAR"), QStringLiteral("77")),
              QStringLiteral("http://web/korvctrl/cle/cle.aspx?session=S1&transp=CAR&awb=77"));
    EXPECT_EQ(EnderecoHistoricoMalote(b, QStringLiteral("S1"), QStringLiteral("CAR"), QStringLiteral("77")),
              QStringLiteral("http://web/wlacre/WFMaloteItemHistorico.aspx?session=S1&sigdoc=CAR&numdoc=77"));
    // The arguments are group then note, but the query string puts nd before grp; swapping 1 and
    // 9003 would address another note.
    EXPECT_EQ(EnderecoLoteCTe(b, QStringLiteral("S1"), 1, 9003), QStringLiteral("http://web/korvctrl/cte/cte.aspx?v=1&session=S1&nd=9003&grp=1"));
}

}  // namespace
