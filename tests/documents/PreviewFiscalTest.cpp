// The batch conversion's preview list and numbering: each ND's tax figures as the single-ND
// conversions show them, a failed preview, what a ticked item asks of the engines, and the
// running document number.
#include <gtest/gtest.h>

#include "documents/UPreviewFiscal.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "tests/documents/ImpressaoNDTeste.h"

namespace {

class PreviewFiscalTest : public doctest::ImpressaoNDTest {};

// The batch preview is held against the single-ND stored previews, so a change to either side that
// shifts a figure shows up here. Kind 0 and kind 1 go to different database functions, and both
// are exercised on the same ND.
TEST_F(PreviewFiscalTest, EachModalShowsTheFiguresOfItsOwnConversionPreview)
{
    // ND 4567 is priced across states: ICMS, no ISS.
    struct Caso {
        int tipo;
        const char* unica;  // the single-ND preview of the same modal
    };
    // The two functions name their figures differently, but each select lists them in the same
    // order: rate, base, calculation base, total, CFOP. That order is what lets fields 0 to 4 be
    // read alike below for both modals.
    for (const Caso& c : {Caso{0, "select aliquota_icms, base_icms, base_icms_nd, valor_tot_frete, cod_cfo"
                                  " from dbo.stored_converte_ctrc_preview(1, 4567, -1)"},
                          Caso{1, "select aliquota, base_icms, base_calculo, valor_tot_frete_nd, cod_cfo"
                                  " from dbo.stored_status_nota_despacho_house_preview(1, 4567, -1)"}}) {
        const ItemPreviewFiscal item = MontaItemPreviewFiscal(main(), c.tipo, 1, 4567, QStringLiteral("ACME"),
                                                              QStringLiteral("CTR"), QStringLiteral("0"));
        // A failed item carries only four columns, so this check and the size check must stop the
        // test before columns 10 and 12 are read.
        ASSERT_FALSE(item.falhou) << item.colunas.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(item.colunas.size(), 14);
        EXPECT_EQ(item.colunas.mid(0, 3), (QStringList{"ACME", "1 - 4567", "CTR"}));
        korv::db::Dataset unica(&main(), QString::fromLatin1(c.unica));
        unica.open();
        // Renders a figure as money text with two decimals, the form the list columns hold, so
        // that the comparison is text against text.
        auto texto = [&unica](int i) { return unica.field(i).asCurrency().toText(2); };
        EXPECT_EQ(item.colunas[3], texto(0)) << "rate, modal " << c.tipo;
        EXPECT_EQ(item.colunas[4], texto(1)) << "base, modal " << c.tipo;
        EXPECT_EQ(item.colunas[5], texto(2)) << "calculation base, modal " << c.tipo;
        EXPECT_EQ(item.colunas[6], texto(3)) << "total, modal " << c.tipo;
        EXPECT_EQ(item.colunas[10], unica.field(4).asString()) << "CFOP, modal " << c.tipo;
        // Guards against an empty agreement: if both previews came back as zero, the comparisons
        // above would still pass.
        EXPECT_NE(item.colunas[6], QStringLiteral("0,00"));
        EXPECT_EQ(item.colunas[12], QStringLiteral("0"));
        EXPECT_TRUE(item.marcado);
        EXPECT_FALSE(item.jaConvertido);
    }
    // Same ND as before, with only the document changed from "0" to "5555". That alone must turn
    // the item into a converted one that comes up unticked.
    const ItemPreviewFiscal convertido = MontaItemPreviewFiscal(main(), 0, 1, 4567, QStringLiteral("ACME"),
                                                                QStringLiteral("CTR"), QStringLiteral("5555"));
    EXPECT_TRUE(convertido.jaConvertido);
    EXPECT_FALSE(convertido.marcado);
}

TEST_F(PreviewFiscalTest, AMissingNDIsAFailedPreviewThatNothingConverts)
{
    // No note 999999 exists, so the item keeps payer, key and type and carries the error text in
    // column 3, where the rate would stand. It is also flagged as converted, so checks that look
    // only at that flag leave it alone too.
    const ItemPreviewFiscal item =
        MontaItemPreviewFiscal(main(), 0, 1, 999999, QStringLiteral("X"), QString(), QStringLiteral("0"));
    EXPECT_TRUE(item.falhou);
    EXPECT_TRUE(item.jaConvertido);
    ASSERT_EQ(item.colunas.size(), 4);
    EXPECT_EQ(item.colunas[3], QStringLiteral("ND 1-999999 não encontrada."));
    // The worst case is a failed item ticked by hand with reprinting on. A converted, ticked item
    // would be reprinted under the same option, so the skip expected here can come only from the
    // failure flag.
    ItemPreviewFiscal marcado = item;
    marcado.marcado = true;
    EXPECT_EQ(AcaoItemLote(marcado, true), AcaoItemLoteFiscal::Pula);
}

TEST_F(PreviewFiscalTest, AWholeSelectionIsPreviewedInOneQueryAFailedNDAmongThem)
{
    // The column o serves as both filter and order. Binding 3 leaves one row, the plain ND 4567;
    // binding 1 gives all three, in the order missing ND (o = 1), converted ND (o = 2), plain ND
    // (o = 3).
    const QString selecao = QStringLiteral(
        "select * from (values (1, 4567, 'ACME', null, '0', 'A', 3), (1, 999999, 'X', null, '0', 'R', 1),"
        " (1, 4567, 'ACME', 'CTR', '5555', 'A', 2)) v (cod_grupoempresa, numero_nd, nome_pagador, tp_fiscal, doc_fiscal, modal, o)"
        " where o >= :primeira order by o");
    QStringList modais;
    MontaItensPreviewFiscal(main(), 0, selecao, {3}, 0, modais);  // the layer learns the statement's shape once
    quint64 antes = main().roundTrips();
    MontaItensPreviewFiscal(main(), 0, selecao, {3}, 0, modais);
    const quint64 umaND = main().roundTrips() - antes;
    antes = main().roundTrips();
    // The statement text is the same as for one ND and only the bound value differs, so the
    // difference in round trips measures the number of NDs and nothing else.
    const std::vector<ItemPreviewFiscal> itens = MontaItensPreviewFiscal(main(), 0, selecao, {1}, 0, modais);
    EXPECT_EQ(main().roundTrips() - antes, umaND) << "the requests do not grow with the NDs";
    EXPECT_EQ(umaND, 1u);
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_TRUE(itens[0].falhou);
    EXPECT_EQ(itens[0].colunas, (QStringList{"X", "1 - 999999", "", "ND 1-999999 não encontrada."}));
    // The selection gives this row a null fiscal type, and the single preview gets an empty
    // QString. Comparing whole column lists proves that both end up as the same text.
    const ItemPreviewFiscal unica = MontaItemPreviewFiscal(main(), 0, 1, 4567, QStringLiteral("ACME"), QString(), QStringLiteral("0"));
    EXPECT_EQ(itens[2].colunas, unica.colunas) << "the same item as the preview of one ND";
    EXPECT_TRUE(itens[2].marcado);
    EXPECT_TRUE(itens[1].jaConvertido);
    EXPECT_FALSE(itens[1].marcado);
    // The same list was passed to the two earlier calls as well. Exactly three letters here means
    // that each call replaces its contents instead of appending to them.
    EXPECT_EQ(modais, (QStringList{"R", "A", "A"})) << "in the selection's order";
}

TEST_F(PreviewFiscalTest, AnElectronicBatchGoesOnOnlyAfterAnAuthorisedCTe)
{
    QString falha;
    // An ND without any CT-e is not authorised, yet there is no reason to report, so the answer is
    // false with an empty text. A rejection also gives false but fills the text.
    EXPECT_FALSE(VerificaCTeLote(main(), 1, 999999, falha));
    EXPECT_TRUE(falha.isEmpty());
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status, dt_emissao)"
              " values ('35261211222333000181570010000045671000000011', 1, 4567, '01', '', '<a/>', 204, '2026-12-01 10:00');"
              "insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, usuario,"
              " dt_situacao) values (1, 4567, '35261211222333000181570010000045671000000011', 204, 'Rejeitado',"
              " '204 - Rejeição: Duplicidade de CT-e', 'WEB', '2026-12-01 10:01');");
    // The text is built from the ND key and the cm_situacao of the history row, so the reply
    // stored there reaches the user word for word.
    EXPECT_FALSE(VerificaCTeLote(main(), 1, 4567, falha));
    EXPECT_EQ(falha, QStringLiteral("Erro no CT-e da ND 1-4567 : 204 - Rejeição: Duplicidade de CT-e"));
    // Only the history gains a row, five minutes after the rejection; dbo.cte still says 204. The
    // answer therefore has to follow the latest history entry and not the status kept with the
    // CT-e.
    runScript("insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, usuario,"
              " dt_situacao) values (1, 4567, '35261211222333000181570010000045671000000011', 100, 'Autorizado',"
              " '100 - Autorizado o uso do CT-e', 'WEB', '2026-12-01 10:05');");
    // On entry falha still holds the rejection text from the call above, so the empty text
    // expected next shows that the function clears it on success.
    EXPECT_TRUE(VerificaCTeLote(main(), 1, 4567, falha));
    EXPECT_TRUE(falha.isEmpty());
    // ND 4567 is the note that the other tests preview and copy, so its CT-e rows must not outlive
    // this test.
    runScript("delete from dbo.cte_historico where numero_nd = 4567; delete from dbo.cte where numero_nd = 4567;");
}

TEST(AcaoItemLoteFiscal, AConvertedNDIsOnlyReprintedNeverUndone)
{
    struct Caso {
        bool marcado, jaConvertido, reimprime;
        AcaoItemLoteFiscal esperada;
    };
    // The reprint option matters only once an ND is converted: for a ticked, unconverted ND both
    // values give Converte. Being unticked wins over the rest.
    for (const Caso& c : {Caso{false, false, false, AcaoItemLoteFiscal::Pula},
                          Caso{true, false, false, AcaoItemLoteFiscal::Converte},
                          Caso{true, false, true, AcaoItemLoteFiscal::Converte},
                          Caso{true, true, false, AcaoItemLoteFiscal::Pula},
                          Caso{true, true, true, AcaoItemLoteFiscal::Reimprime}}) {
        // The failure flag keeps its default, which has to be false for the Converte and Reimprime
        // rows to hold.
        ItemPreviewFiscal item;
        item.marcado = c.marcado;
        item.jaConvertido = c.jaConvertido;
        EXPECT_EQ(AcaoItemLote(item, c.reimprime), c.esperada) << c.marcado << c.jaConvertido << c.reimprime;
    }
    // Reads back the key shown in the list's second column, such as "1 - 4567", ignoring outer
    // blanks. Text without the separator gives no key rather than a wrong one.
    EXPECT_EQ(ChaveItemPreviewFiscal(QStringLiteral(" 12 - 345 ")), (std::pair{12, 345}));
    EXPECT_EQ(ChaveItemPreviewFiscal(QStringLiteral("12345")), std::nullopt);
}

TEST(NumeracaoLoteFiscal, TheFirstNumberIsAskedOnceAndAnImposedOneLeavesItAlone)
{
    int perguntas = 0;
    // Builds the question callback. It counts each time it is really called, which is how the test
    // tells a question from a remembered number, and a null text plays the user cancelling.
    auto responde = [&perguntas](const char* texto) {
        return [&perguntas, texto]() -> std::optional<QString> {
            ++perguntas;
            if (!texto)
                return std::nullopt;
            return QString::fromLatin1(texto);
        };
    };
    NumeracaoLoteFiscal n;
    QList<int> numeros;
    // Traced: the answer " 500 " is trimmed to 500 and used, the second item gets 501, the imposed
    // 900 is returned as it is, and the last item gets 502.
    for (int imposto : {0, 0, 900, 0}) {
        numeros << n.PrimeiroNumeroDocumento(imposto, false, responde(" 500 ")).value_or(-1);
        // The counter moves when an item is reported done, not when its number is read. Passing
        // the imposed number lets it stand still for that item, so 900 costs no number from the
        // run.
        n.concluida(imposto);
    }
    EXPECT_EQ(numeros, (QList<int>{500, 501, 900, 502}));
    EXPECT_EQ(perguntas, 1);
    // The answer "1" is ignored, because the counter already stands at 503 from the loop above.
    EXPECT_EQ(n.PrimeiroNumeroDocumento(0, false, responde("1")), 503) << "a second run goes on";

    // The cast is needed because a bare nullptr has another type than the string literals, and the
    // list's element type could then not be deduced. "12x" is there to show that a leading number
    // is not enough.
    for (const char* invalida : {static_cast<const char*>(nullptr), "", "abc", "12x"}) {
        NumeracaoLoteFiscal m;
        EXPECT_EQ(m.PrimeiroNumeroDocumento(0, false, responde(invalida)), std::nullopt) << (invalida ? invalida : "cancelled");
        // Zero means that no run has started, so a refused answer leaves nothing behind for a
        // later attempt.
        EXPECT_EQ(m.proximo(), 0);
    }
    NumeracaoLoteFiscal eletronica;
    perguntas = 0;
    // The offered "500" is not used: electronic numbering starts at 1 by itself.
    EXPECT_EQ(eletronica.PrimeiroNumeroDocumento(0, true, responde("500")), 1);
    EXPECT_EQ(perguntas, 0) << "electronic mode asks no number";
}

// A batch run over three NDs with the hidden screens stood in by a recorder: what each ND is
// asked to do, the questions and the status lines. The recorder writes the number it is given
// into the ND, as the road screen would.
class LotePreviewFiscalTest : public doctest::ImpressaoNDTest {
protected:
    void SetUp() override
    {
        ImpressaoNDTest::SetUp();
        // Clones ND 4567 three times by turning the row into JSON, overriding only numero_nd and
        // turning it back into a row. No column list is needed, so the copies follow the table as
        // it changes.
        runScript("insert into dbo.nota_despacho select (jsonb_populate_record(null::dbo.nota_despacho, to_jsonb(n)"
                  " || jsonb_build_object('numero_nd', v.x))).* from dbo.nota_despacho n, (values (11), (12), (13)) v (x)"
                  " where n.cod_grupoempresa = 1 and n.numero_nd = 4567;");
        GanchosLoteFiscal g;
        g.status = [this](const QString& t) { status << t; };
        g.progresso = [](int) {};
        // Gives a test a way to act in the middle of a run, as a user clicking while the batch
        // works. It does nothing unless aoProcessar is set.
        g.processaEventos = [this] {
            if (aoProcessar)
                aoProcessar();
        };
        g.mostraCancelar = [](bool) {};
        g.mensagem = [this](const QString& t, bool) { mensagens << t; };
        // Questions land in the same list as messages. When the prepared answers run out the reply
        // is "no", so an unexpected question cannot stop a batch unnoticed by the expected lists.
        g.confirma = [this](const QString& t) {
            mensagens << t;
            return respostas.isEmpty() ? false : respostas.takeFirst();
        };
        g.pedeNumero = [this](const QString& prompt) -> std::optional<QString> {
            mensagens << prompt;
            return primeiro;
        };
        // Each request is recorded as kind:ND:number with optional suffixes, so "0:12:900/sem" is
        // kind 0, ND 12, number 900, without printing.
        g.converte = [this](int tipo, const PedidoConversaoFiscal& p) {
            pedidos << QStringLiteral("%1:%2:%3%4%5").arg(tipo).arg(p.nd).arg(p.numero)
                           .arg(p.semImpressao ? "/sem" : "").arg(p.reimprimeSilencioso ? "/re" : "");
            // The batch reads the document back from the ND after converting, so the number has to
            // be in the table. Reprints carry number 0 and electronic requests are left out, so
            // neither writes anything.
            if (p.numero > 0 && !p.eletronico)
                main().execute(QStringLiteral("update dbo.nota_despacho set ext_cod_ctrc = :c where cod_grupoempresa = 1 and numero_nd = :n"),
                               {p.numero, p.nd});
        };
        g.coletaPDFs = [this] { pdfs << QStringLiteral("coleta"); };
        g.imprimePDFs = [this] { pdfs << QStringLiteral("imprime"); };
        g.descartaPDFs = [this] { pdfs << QStringLiteral("descarta"); };
        lote = std::make_unique<TLotePreviewFiscal>(main(), std::move(g));
    }
    void TearDown() override
    {
        // The batch was built on main() and its hooks point into this fixture, so it goes before
        // the rows and the base fixture do.
        lote.reset();
        runScript("delete from dbo.cte_historico where numero_nd in (11, 12, 13); delete from dbo.cte where numero_nd in (11, 12, 13);"
                  "delete from dbo.nota_despacho where numero_nd in (11, 12, 13);");
        ImpressaoNDTest::TearDown();
    }
    // The ND with the batch row's imposed number and document ("0": not converted).
    void adiciona(int nd, int imposto = 0, const char* doc = "0")
    {
        // The row keeps the imposed number and the item keeps what the list shows. The same
        // document goes into both so that they agree on whether the ND is converted.
        lote->DefineLinha(1, nd, {imposto, QString::fromLatin1(doc), QString()});
        lote->itens().push_back(MontaItemPreviewFiscal(main(), 0, 1, nd, QStringLiteral("ACME"), QString(), QString::fromLatin1(doc)));
    }

public:
    // These are public because the case lambdas below reach them through a LotePreviewFiscalTest
    // reference, which protected access would not allow from a derived test class.
    std::unique_ptr<TLotePreviewFiscal> lote;
    QStringList pedidos, mensagens, status, pdfs;
    QList<bool> respostas;
    std::optional<QString> primeiro = QStringLiteral("500");
    std::function<void()> aoProcessar;
};

TEST_F(LotePreviewFiscalTest, NumbersRunFromTheFirstAndAnImposedOneConvertsUnprintedLeavingThemAlone)
{
    adiciona(11);
    adiciona(12, 900);
    adiciona(13);
    EXPECT_EQ(lote->Aplica({}), TLotePreviewFiscal::Fim::Concluido);
    EXPECT_EQ(pedidos, (QStringList{"0:11:500", "0:12:900/sem", "0:13:501"}));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Informe o Número do Primeiro CTR:")}) << "asked once";
    EXPECT_EQ(pdfs, (QStringList{"coleta", "imprime"}));
    EXPECT_EQ(status.last(), QStringLiteral("Processamento concluído."));
    ASSERT_NE(lote->linha(1, 12), nullptr);
    // The row began with document "0" and no type. Both values now come from the conversion, the
    // 900 by way of the recorder's update.
    EXPECT_EQ(lote->linha(1, 12)->docFiscal, QStringLiteral("900"));
    EXPECT_EQ(lote->linha(1, 12)->tpFiscal, QStringLiteral("CTR"));
    EXPECT_EQ(lote->itens()[2].colunas[11], QStringLiteral("501")) << "the list shows the document written back";
}

TEST_F(LotePreviewFiscalTest, RefusalsAndStops)
{
    struct Caso {
        const char* nome;
        std::function<void(LotePreviewFiscalTest&)> prepara;
        TLotePreviewFiscal::Fim fim;
        QStringList pedidos;
        QStringList pdfs;
    };
    // A faulty batch is refused before any PDF collecting starts, hence its empty list. A bad
    // first number is found only after collecting began, so what was collected has to be
    // discarded.
    const std::vector<Caso> casos{
        {"faulty batch", [](LotePreviewFiscalTest& t) { t.lote->MarcaLoteComErros(); }, TLotePreviewFiscal::Fim::Recusado, {}, {}},
        {"cancelled first number", [](LotePreviewFiscalTest& t) { t.primeiro.reset(); }, TLotePreviewFiscal::Fim::Abortado, {},
         {"coleta", "descarta"}},
        {"non-numeric first number", [](LotePreviewFiscalTest& t) { t.primeiro = QStringLiteral("5OO"); },
         TLotePreviewFiscal::Fim::Abortado, {}, {"coleta", "descarta"}},
        // Cancelar Processo pressed during the first ND: "no" goes on and asks again, "yes" stops
        // and what was collected is printed.
        {"stop, no, then yes",
         [](LotePreviewFiscalTest& t) {
             t.respostas = {false, true};
             t.aoProcessar = [&t] {
                 // Waits for the first recorded request, then asks for a stop at every event pass.
                 // ND 11 gets 500 and "no" goes on; ND 12 gets 501 and "yes" ends the run before
                 // ND 13.
                 if (!t.pedidos.isEmpty())
                     t.lote->SolicitaParada();
             };
         },
         TLotePreviewFiscal::Fim::Concluido, {"0:11:500", "0:12:501"}, {"coleta", "imprime"}},
    };
    bool primeiroCaso = true;
    for (const Caso& c : casos) {
        // The first case uses the SetUp that gtest already ran. Later ones rebuild the NDs and the
        // batch, because a fault mark, a stop or a used number would carry over; the recorder's
        // fields are reset by hand since SetUp leaves them alone.
        if (!std::exchange(primeiroCaso, false)) {
            TearDown();
            pedidos.clear();
            mensagens.clear();
            pdfs.clear();
            status.clear();
            respostas.clear();
            aoProcessar = {};
            primeiro = QStringLiteral("500");
            SetUp();
        }
        adiciona(11);
        adiciona(12);
        adiciona(13);
        c.prepara(*this);
        EXPECT_EQ(lote->Aplica({}), c.fim) << c.nome;
        EXPECT_EQ(pedidos, c.pedidos) << c.nome;
        EXPECT_EQ(pdfs, c.pdfs) << c.nome;
        if (c.fim == TLotePreviewFiscal::Fim::Recusado)
            EXPECT_EQ(mensagens, QStringList{QStringLiteral("Existem erros neste lote! Por favor verifique.")});
        // The extra checks are chosen by words in the case name, so renaming a case can silently
        // drop its check.
        if (QByteArray(c.nome).contains("first number"))
            EXPECT_EQ(mensagens.last(), QStringLiteral("Número de Documento Inválido!")) << c.nome;
        if (QByteArray(c.nome).startsWith("stop"))
            EXPECT_EQ(mensagens.count(QStringLiteral("Cancelar processo?")), 2) << c.nome;
    }
}

TEST_F(LotePreviewFiscalTest, AConvertedNDIsReprintedOnlyWithReimprimir)
{
    for (bool reimprime : {false, true}) {
        pedidos.clear();
        adiciona(11, 0, "777");
        // A converted ND comes up unticked, so it must be ticked by hand or it would be skipped
        // for that reason and prove nothing about the option.
        lote->itens().back().marcado = true;
        OpcoesLoteFiscal opcoes;
        opcoes.reimprime = reimprime;
        EXPECT_EQ(lote->Aplica(opcoes), TLotePreviewFiscal::Fim::Concluido);
        EXPECT_EQ(pedidos, reimprime ? QStringList{"0:11:0/re"} : QStringList{}) << reimprime;
        EXPECT_TRUE(mensagens.isEmpty()) << "no number is asked for a reprint";
        // Empties the list so that the second pass again holds a single item.
        lote->itens().clear();
    }
}

TEST_F(LotePreviewFiscalTest, AnElectronicBatchAsksNoNumberAndStopsAtACTeNotAuthorised)
{
    // ND 12's CT-e was rejected: the batch ends after it, nothing collected is printed.
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status) values"
              " ('35261211222333000181570010000000111000000011', 1, 11, '02', '', '<a/>', 100),"
              " ('35261211222333000181570010000000121000000011', 1, 12, '01', '', '<a/>', 204);"
              "insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao) values"
              " (1, 11, '35261211222333000181570010000000111000000011', 100, 'Autorizado', '100 - Autorizado o uso do CT-e'),"
              " (1, 12, '35261211222333000181570010000000121000000011', 204, 'Rejeitado', '204 - Rejeição: Duplicidade');"
              // Services 7 (air CT-e) and 5 (road CT-e).
              "update dbo.nota_despacho set ext_id_servico = 7 where numero_nd = 11;"
              "update dbo.nota_despacho set ext_id_servico = 5 where numero_nd in (12, 13);");
    adiciona(11);
    adiciona(12);
    adiciona(13);
    OpcoesLoteFiscal opcoes;
    opcoes.eletronico = true;
    opcoes.reimprime = true;
    // ND 11 has service 7 and becomes kind 1 with number 1; its CT-e is authorised, so the run
    // goes on. ND 12 has service 5 and becomes kind 0 with number 2; its rejection ends the run
    // and ND 13 is never requested.
    EXPECT_EQ(lote->Aplica(opcoes), TLotePreviewFiscal::Fim::Abortado);
    EXPECT_EQ(pedidos, (QStringList{"1:11:1/re", "0:12:2/re"})) << "the kind by each ND's modal, no number asked";
    // The user gets one general message; the reason for the stop appears only among the status
    // lines.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Processo abortado!")});
    EXPECT_TRUE(status.contains(QStringLiteral("Erro no CT-e da ND 1-12 : 204 - Rejeição: Duplicidade")));
    EXPECT_EQ(pdfs, (QStringList{"coleta", "descarta"}));
}

TEST_F(LotePreviewFiscalTest, ListToolsTickSortAndInvert)
{
    adiciona(13);
    adiciona(11, 0, "777");
    adiciona(12);
    lote->MarcaReimpressao();
    // Writes the list as ND numbers in their current order with + or - for the tick, so one
    // comparison checks both order and marks.
    auto marcas = [this] {
        QString r;
        for (const ItemPreviewFiscal& i : lote->itens())
            r += QStringLiteral("%1%2 ").arg(i.nd).arg(i.marcado ? "+" : "-");
        return r.trimmed();
    };
    EXPECT_EQ(marcas(), QStringLiteral("13- 11+ 12-")) << "only the converted ND is ticked";
    lote->InverteMarcas();
    EXPECT_EQ(marcas(), QStringLiteral("13+ 11- 12+"));
    lote->Ordena(2);  // "ND": the "group - ND" column
    // The ticks moved with their items: 11 is still the unticked one although it went from second
    // place to first.
    EXPECT_EQ(marcas(), QStringLiteral("11- 12+ 13+"));
}

}  // namespace
