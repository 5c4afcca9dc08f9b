// The airlines' invoice files read from small fixtures of each layout and staged under a session:
// the GOL quotes, short lines, bracketed amounts, via codes and AWB candidates; the WZT cities; the
// VRG blocks; the TAM layouts; and a run that fails or finds nothing leaving nothing staged.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "forms/UPesqSimples.h"
#include "payables/modelo/UConferenciaFaturaCia.h"
#include "payables/modelo/UImportaFaturaCia.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "payables/tela/UTelaImportaFaturaCia.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace user = korv::ui::user;

namespace {

// Candidates are compared as one joined string, so their order is tested as well as their text.
// The serial is left-padded with zeros to seven digits and then written behind 127, 1273, 042 and
// 0423, and last on its own.
TEST(ImportaFaturaCiaGolTest, CandidatosDoNumeroDoAwbNaOrdem)
{
    // 12345 becomes 0012345 before the prefixes go on, giving 1270012345 in spirit but 127012345
    // for the first form as listed, so each row must be read as written; the eight digits of
    // 12345678 are kept whole, not cut to seven.
    const std::pair<qint64, const char*> casos[] = {
        {1234567, "1271234567 12731234567 0421234567 04231234567 1234567"},
        {123456, "1270123456 12730123456 0420123456 04230123456 0123456"},
        {12345, "127012345 12730012345 0420012345 04230012345 0012345"},
        {12345678, "12712345678 127312345678 04212345678 042312345678 12345678"},
    };
    for (const auto& [serial, esperado] : casos)
        EXPECT_EQ(TImportaFaturaCiaGol::CandidatosAwb(serial).join(QLatin1Char(' ')), QLatin1String(esperado)) << serial;
}

class ImportaFaturaCiaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The seeds steer the GOL lookup. 1234567 exists just in its bare form, while 7654321
        // exists both bare and as 0427654321, so the order of the candidates decides which one is
        // taken. VIA serves two airports and GRX one, which separates a via code that cannot be
        // resolved from one that can. The via's airports are deleted before the insert so that
        // these counts are exact.
        runScript(R"sql(
            delete from tempdb.importafatcia;
            delete from dbo.awb where sig_transportadora in ('GOL', 'WZT');
            insert into dbo.awb (awb, sig_transportadora) values ('1234567', 'GOL'), ('0427654321', 'GOL'), ('7654321', 'GOL');
            insert into dbo.malha_aerea_via (sig_via) values ('VIA'), ('GRX') on conflict do nothing;
            delete from dbo.malha_aerea_via_siglaerea where sig_via in ('VIA', 'GRX');
            insert into dbo.malha_aerea_via_siglaerea values ('VIA', 'GRU'), ('VIA', 'CGH'), ('GRX', 'GRU');
        )sql");
    }
    CabecalhoFaturaCia cabecalho(const char* cia) const
    {
        // The fields are filled by position, so a change of their order in CabecalhoFaturaCia
        // would shift the dates without a compile error. The last date is the due date, which the
        // GOL test reads back as 30042026.
        return {QLatin1String(cia), QStringLiteral("4711"), QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 4, 1), QDate(2026, 4, 30)};
    }
    // Reads the fixture as a run of the carrier and answers what was staged, in order.
    QString importa(const char* cia, const QByteArray& arquivo, const QString& sessao = QStringLiteral("T1"))
    {
        auto importador = TImportaFaturaCia::Cria(QLatin1String(cia), &main(), sessao);
        // Just the GOL importer has the notice callback; for the other carriers the cast gives
        // null and avisos stays empty.
        if (auto* gol = dynamic_cast<TImportaFaturaCiaGol*>(importador.get()))
            gol->aviso = [this](const QString& texto) { avisos << texto; };
        FonteLinhasFatura fonte(arquivo);
        fonte.avancou = [this](int lidas) { contador = lidas; };
        importador->Importa(fonte, cabecalho(cia));
        // The staged rows are read after Encerra, so every expectation built on this helper also
        // requires that closing the run leaves them in place.
        importador->Encerra();
        return staged(sessao);
    }
    QString staged(const QString& sessao)
    {
        // The coalesce calls matter: in SQL a null joined with || makes the whole text null, and
        // string_agg skips nulls, so an item without a city would vanish from the result instead
        // of showing as "555:-REC:12.50". With no rows at all the aggregate is null and the helper
        // returns an empty string.
        return valor("select string_agg(awb || ':' || coalesce(origem, '') || '-' || coalesce(destino, '') || ':' "
                     "|| vlawb::numeric(12,2), '|' order by ordem) from tempdb.importafatciaitem where session = :s",
                     {sessao})
            .toString();
    }
    QStringList avisos;
    // Holds the last count reported by the line source, not a sum of the calls.
    int contador = 0;
};

TEST_F(ImportaFaturaCiaTest, GolComOuSemAspasLinhasCurtasParentesesViasECandidatos)
{
    // Seven lines, of which four give items. The first two differ just in the surrounding quotes
    // and must both be staged, so equal lines are not merged. The short line, the title and the
    // number with letters give none, and the sixth line ends in a bare line feed to show that both
    // line endings are read.
    const QByteArray arquivo =
        "\"01/03/2026 G001234567 VIA-REC X (1.234,56)\"\r\n"
        "01/03/2026 G001234567 VIA-REC X (1.234,56)\r\n"
        "01/03/2026 G0123\r\n"
        "RELATORIO DE FATURAMENTO DA COMPANHIA\r\n"
        "02/03/2026 GXX1234567 GRU-REC X 10,00\r\n"
        "03/03/2026 G000123456 GRX-POA X 5,00\n"
        "04/03/2026 G007654321 GRX-POA X 7,00\r\n";
    // (1.234,56) is staged as a positive 1234.56. VIA has two airports and stays as written, while
    // GRX has one and becomes GRU. None of the candidates of 123456 is seeded, so it falls back to
    // the 0423 form, 04230123456; 7654321 stops at 0427654321, which comes before the bare number.
    EXPECT_EQ(importa("GOL", arquivo), QStringLiteral("1234567:VIA-REC:1234.56|1234567:VIA-REC:1234.56|"
                                                      "04230123456:GRU-POA:5.00|0427654321:GRU-POA:7.00"));
    EXPECT_EQ(avisos.size(), 1);
    // The counter includes the lines that gave no item.
    EXPECT_EQ(contador, 7);
    EXPECT_EQ(valor("select cia || fatura || to_char(dtvencimento, 'DDMMYYYY') from tempdb.importafatcia where session = 'T1'").toString(),
              QStringLiteral("GOL471130042026"));
    // to_regclass gives null for a relation that does not exist, so this checks that the run's
    // temporary table is gone once the run is closed.
    EXPECT_FALSE(valor("select to_regclass('pg_temp.impfatciaflag') is not null").toBool());
}

TEST_F(ImportaFaturaCiaTest, WztCidadeDesconhecidaFicaVazia)
{
    // Picks a city name that leads to exactly one sig_competencia. A name shared by several would
    // make the expected code ambiguous and the test dependent on the data.
    const QString cidade = valor("select min(s.nome) from dbo.siglaaerea s where s.sig_competencia is not null and "
                                 "(select count(distinct x.sig_competencia) from dbo.siglaaerea x where x.nome = s.nome) = 1")
                               .toString();
    ASSERT_FALSE(cidade.isEmpty());
    const QString sigla = valor("select min(sig_competencia) from dbo.siglaaerea where nome = :n", {cidade}).toString();
    const QByteArray arquivo = "01/03/2026;555;CIDADE QUE NAO EXISTE;" + cidade.toLatin1() + ";12,50\r\n";
    // The unknown origin city leaves its side of the route empty, but the item is still staged
    // with its amount.
    EXPECT_EQ(importa("WZT", arquivo), QStringLiteral("555:-") + sigla + QStringLiteral(":12.50"));
}

TEST_F(ImportaFaturaCiaTest, VrgDoisBlocosLetraZeroERotaDeSeteCaracteres)
{
    // Builds a fixed-width line: AWB at column 0, date at 13, route at 47 and amount in the twelve
    // columns from 321, which end exactly at 333. Each replacement has the length it replaces; a
    // longer or shorter text would move all the columns after it.
    auto item = [](const char* awb, const char* data, const char* rota, const char* valor) {
        QByteArray linha(333, ' ');
        linha.replace(0, int(qstrlen(awb)), awb);
        linha.replace(13, 10, data);
        linha.replace(47, 7, rota);
        const QByteArray v = QByteArray(valor).rightJustified(12, ' ');
        linha.replace(321, 12, v);
        return linha + "\r\n";
    };
    // "AWB Billing" opens a block and "Total" closes it, and the page text before and between the
    // blocks gives no items. The two routes use different separators, and both must come out with
    // a dash. The leading zero of the first AWB must survive, so the number is handled as text.
    const QByteArray arquivo = "CABECALHO\r\nAWB Billing\r\n" + item("0123456789", "01/03/2026", "GRU/REC", "1234.56") +
                               "Total       999\r\nOUTRA PAGINA\r\nAWB Billing\r\n" +
                               item("1987654321", "02/03/2026", "CGH-POA", "10.00") + "Total       10\r\n";
    EXPECT_EQ(importa("VRG", arquivo), QStringLiteral("0123456789:GRU-REC:1234.56|1987654321:CGH-POA:10.00"));
}

TEST_F(ImportaFaturaCiaTest, TamDuasDisposicoesEmWindows1252EValoresNulosPulados)
{
    // The first layout carries an eleven-digit number, of which the last eight are staged:
    // 95712345678 gives 12345678. The second has an extra column before the route. Amounts of 0
    // and "abc" are skipped without failing the run. The dated line after the blank one is outside
    // any block and is ignored. In the second heading \xfa is the single Windows-1252 byte of the
    // accented letter; the m after it is no hex digit, so the escape ends there.
    const QByteArray arquivo =
        "Data Documento Orig/Dest Voo\r\n"
        "01/03/2026 95712345678 GRU/REC a b c d 1.500,00\r\n"
        "01/03/2026 95712345679 GRU/REC a b c d 0\r\n"
        "01/03/2026 95712345670 GRU/REC a b c d abc\r\n"
        "linha sem data no bloco\r\n"
        "\r\n"
        "02/03/2026 fora do bloco 1 2 3 4 5 6\r\n"
        "Data Documento N\xfamero Fiscal Orig/Dest\r\n"
        "02/03/2026 87654321 NF1 CGH/POA a b c d 20,00\r\n";
    EXPECT_EQ(importa("TAM", arquivo), QStringLiteral("12345678:GRU-REC:1500.00|87654321:CGH-POA:20.00"));
}

TEST_F(ImportaFaturaCiaTest, ArquivoQueFalhaOuSemItensNaoDeixaNadaEncenado)
{
    // An unknown carrier code gives a null importer, not an exception, so callers have to test the
    // result.
    EXPECT_EQ(TImportaFaturaCia::Cria(QStringLiteral("XYZ"), &main(), QStringLiteral("T2")), nullptr);
    CabecalhoFaturaCia semEmissao = cabecalho("GOL");
    semEmissao.emissao = QDate();
    EXPECT_EQ(TImportaFaturaCia::ConfereCabecalho(semEmissao), QStringLiteral("Informe os Períodos!"));
    CabecalhoFaturaCia letras = cabecalho("GOL");
    letras.fatura = QStringLiteral("12A");
    EXPECT_EQ(TImportaFaturaCia::ConfereCabecalho(letras), QStringLiteral("'12A' não é um número de fatura válido."));

    // The second line cannot be read: the first one's AWB goes too.
    const QByteArray wzt = "01/03/2026;555;A;B;12,50\r\n01/03/2026;XX;A;B;1,00\r\n";
    auto importador = TImportaFaturaCia::Cria(QStringLiteral("WZT"), &main(), QStringLiteral("T3"));
    FonteLinhasFatura fonte(wzt);
    EXPECT_THROW(importador->Importa(fonte, cabecalho("WZT")), EImportacaoFaturaCia);
    // The first line was readable, so a zero here means the failure took back what had already
    // been staged.
    EXPECT_EQ(valor("select count(*) from tempdb.importafatcia where session = 'T3'").toInt(), 0);
    // A VRG block without its closing line is a failure too.
    auto vrg = TImportaFaturaCia::Cria(QStringLiteral("VRG"), &main(), QStringLiteral("T4"));
    FonteLinhasFatura semTotal(QByteArray("AWB Billing\r\n"));
    EXPECT_THROW(vrg->Importa(semTotal, cabecalho("VRG")), EImportacaoFaturaCia);

    auto vazio = TImportaFaturaCia::Cria(QStringLiteral("GOL"), &main(), QStringLiteral("T5"));
    FonteLinhasFatura nada(QByteArray("SO CABECALHO\r\n"));
    // A file that is read without trouble but holds no item answers false instead of throwing;
    // callers have to handle both outcomes.
    EXPECT_FALSE(vazio->Importa(nada, cabecalho("GOL")));
    // Counts every session, so it also covers the VRG run that failed above. It relies on SetUp
    // having emptied the table.
    EXPECT_EQ(valor("select count(*) from tempdb.importafatcia").toInt(), 0);
}

// A fresh demo database, with nothing added: a small file of each airline is staged and becomes
// a checked invoice of that airline with its items.
class ImportaFaturaCiaDemoTest : public cadtest::SessaoTest {};

// The fixture derives straight from the session test, so the waybills and via codes seeded for the
// other import tests are absent. That is why 1234567 ends here as 04231234567, the fallback form,
// and not as the bare number.
TEST_F(ImportaFaturaCiaDemoTest, CadaCompanhiaTemArquivoAceitoNaBaseDeDemonstracao)
{
    QByteArray vrg(333, ' ');
    vrg.replace(0, 10, "0421234567");
    vrg.replace(13, 10, "01/03/2026");
    vrg.replace(47, 7, "GRU/REC");
    vrg.replace(321, 12, QByteArray("150.00").rightJustified(12, ' '));
    const struct {
        const char* cia;
        QByteArray arquivo;
        const char* itens;  // AWB:origin-destination:amount, in the file's order
    } casos[] = {
        {"GOL", "\"01/03/2026 G001234567 GRU-REC X (1.234,56)\"\r\n02/03/2026 G001234568 CGH-POA X 10,00\r\n",
         "04231234567:GRU-REC:1234.56|04231234568:CGH-POA:10.00"},
        {"VRG", "AWB Billing\r\n" + vrg + "\r\nTotal       150\r\n", "0421234567:GRU-REC:150.00"},
        {"WZT", "01/03/2026;555;RECIFE;PORTO ALEGRE;12,50\r\n", "555:REC-POA:12.50"},
        {"TAM", "Data Documento Orig/Dest Voo\r\n01/03/2026 95712345678 GRU/REC a b c d 1.500,00\r\n\r\n",
         "12345678:GRU-REC:1500.00"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cia);
        const QString cia = QLatin1String(caso.cia);
        // Each carrier stages under a session name of its own, so the load below picks up just
        // that carrier's file.
        const QString sessao = QStringLiteral("DEMO-") + cia;
        auto importador = TImportaFaturaCia::Cria(cia, &main(), sessao);
        ASSERT_TRUE(importador);
        FonteLinhasFatura fonte(caso.arquivo);
        ASSERT_TRUE(importador->Importa(fonte, {cia, QStringLiteral("4711"), QDate(2026, 3, 1), QDate(2026, 3, 31),
                                                QDate(2026, 4, 1), QDate(2026, 4, 30)}));
        TConferenciaFaturaCia conferencia(&main(), QStringLiteral("OPERADOR"));
        // The load works from the staged rows of this session and runs before the importer is
        // closed.
        conferencia.CarregaFaturaCiaImportada(sessao);
        importador->Encerra();
        // Items are read back from the saved invoice, not from the staging table. Rows with the
        // same insertion time are ordered by AWB number, so a new case with several items should
        // list them in ascending order to stay stable. The last message of the load is printed on
        // failure, since it may tell why an item is absent.
        EXPECT_EQ(valor("select string_agg(num_awb || ':' || sig_origem || '-' || sig_destino || ':' || valor::numeric(12,2), '|' "
                        "order by dt_inclusao, num_awb) from dbo.faturaciaitem where sig_transportadora = :c and fatura = '4711'",
                        {cia})
                      .toString(),
                  QLatin1String(caso.itens))
            << conferencia.UltimaMensagem.toStdString();
    }
}

// The clerk's screen: the header typed with the carrier lookup and checked before the file is
// read; without the operator's web session nothing is read or staged.
TEST_F(ImportaFaturaCiaTest, TelaConfereOCabecalhoAntesDeLerOArquivo)
{
    RegistraFormsPesquisa();
    RegistraFormsPagar();
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("gol.csv"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("\"01/03/2026 G001234567 GRX-REC X 100,00\"\r\n");
    // Closing flushes the line to disk; the screen opens the file by its path later.
    arquivo.close();

    QPointer<TFImportaFaturaCia> tela = new TFImportaFaturaCia;
    tela->show();
    // Each answer is queued before the click that raises its message, because the dialog appears
    // while the click is still being handled.
    hook.answerMessageContaining(QStringLiteral("Informe a Transportadora!"), QMessageBox::Ok);
    user::click(tela->Confirmar);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), QStringLiteral("GOL"));
    user::click(tela->SB_PesqTransp);
    EXPECT_EQ(tela->EdtTransp->text(), QStringLiteral("GOL"));
    hook.answerMessageContaining(QStringLiteral("Informe a Fatura!"), QMessageBox::Ok);
    user::click(tela->Confirmar);
    user::typeText(tela->EdtFatura, QStringLiteral("4711"));
    // Three of the four dates are filled, so the next refusal can come just from the empty due
    // date. Digits alone are typed, in day, month, year order.
    for (korv::ui::MaskEdit* data : {tela->MaskPeriodoIni, tela->MaskPeriodoFim, tela->MaskEmissao})
        user::typeText(data, QStringLiteral("01032026"));
    hook.answerMessageContaining(QStringLiteral("Informe os Períodos!"), QMessageBox::Ok);
    user::click(tela->Confirmar);
    user::typeText(tela->MaskVencimento, QStringLiteral("30042026"));
    hook.answerNextFileName(caminho);
    user::click(tela->SB_Arquivo);
    hook.answerMessageContaining(QStringLiteral("Não foi possível abrir a sessão web da importação."), QMessageBox::Ok);
    user::click(tela->Confirmar);
    // An answer still pending would mean that an expected message did not appear; this single
    // check covers all the refusals above.
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    // The counter still at 0/0 shows that the run stopped before any line of the chosen file was
    // read.
    EXPECT_EQ(tela->LblContador->text(), QStringLiteral("0/0"));
    EXPECT_EQ(valor("select count(*) from tempdb.importafatcia").toInt(), 0);
    delete tela.data();
}

}  // namespace
