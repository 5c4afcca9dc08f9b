// The Procomp dispatch file reader: the header, the 399 columns of a detail line, the shipments
// and every refusal, on lines typed as the shipper writes them.
#include <gtest/gtest.h>

#include "edi/ULeitorProcomp.h"
#include "tests/edi/CopiasDanificadas.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Dispatch files of a header and fixed-width detail lines are built in memory and passed to
// LeArquivoProcomp, as text lines through Le or as raw bytes. Detalhe gives a complete valid line,
// and each test overwrites the few columns it is about. The reader returns the lines, the
// shipments grouped from them by index, and warnings for lines passed over; a file it cannot
// accept ends in EErroNotfis. The year is passed in by the tests, so the date rules do not depend
// on the clock.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The year the reader counts from when it decides whether a date starts with its year. Moving it
// changes the expected results of the date test.
constexpr int kAno = 2026;
const QString kNome = S("remessa.env");
// Eight characters and seven blanks put the tax number at columns 16 to 29.
const QString kCabecalho = S("1PROCOMP       61222333000100 20261219");

// A detail line with every column filled; `extra` overwrites columns (a blank text blanks them).
QString Detalhe(const QList<std::pair<int, QString>>& extra = {})
{
    // The columns run without gaps at the end, for example value at 326, order value at 336,
    // volumes at 346 and weight at 351, up to the service in column 399, the last one.
    QList<std::pair<int, QString>> campos{
        {1, S("2")},          {2, S("  12345")},          {9, S("u  ")},
        {12, S("15032026")},  {20, S(" ped-77 ")},        {32, S("10032026")},
        {40, S("07111222000133")},                        {54, S("isento")},
        {69, S(" José da Conceição ")},                   {109, S("rua")},
        {119, S("das Flores")},                           {159, S("10a")},
        {165, S("sala 2")},   {185, S("centro")},         {205, S("são paulo")},
        {255, S("sp")},       {257, S("01310100")},       {265, S("11 5555-0001")},
        {285, S("11 5555-0002")},                         {305, S("11 5555-0003")},
        {325, S("c")},        {326, S("  1.234,50")},     {336, S("    200,00")},
        {346, S("    3")},    {351, S("  12,500")},       {359, S("caixa")},
        {379, S("pecas")},    {399, S("0")}};
    // Appended last so that it wins over the defaults. A replacement must be as wide as its field:
    // "5" at 326 would change one column and leave "5 1.234,50" there.
    campos << extra;
    return korvtest::LinhaFixa(campos);
}

TArquivoProcomp Le(const QStringList& detalhes, const QString& cabecalho = kCabecalho)
{
    return LeArquivoProcomp(QStringList{cabecalho} + detalhes, kNome, kAno);
}

TEST(LeitorProcomp, DetailColumnsFromWindowsBytesWithMixedLineEnds)
{
    const QString linhas = kCabecalho + S("\r\n") + Detalhe() + S("\n3 outro registro\r\n") +
                           Detalhe({{2, S("  12346")}, {359, QString(20, QLatin1Char(' '))}, {379, QString(20, QLatin1Char(' '))}}) + S("\r\n");
    const TArquivoProcomp a = LeArquivoProcomp(linhas.toLatin1(), kNome, kAno);
    EXPECT_EQ(a.expedidor, S("61222333000100"));
    ASSERT_EQ(a.linhas.size(), 2u);
    const TLinhaProcomp& l = a.linhas[0];
    EXPECT_EQ(l.linha, 2);
    EXPECT_EQ(l.numeroNF, S("12345"));
    EXPECT_EQ(l.serieNF, S("U"));
    EXPECT_EQ(l.dataNF, QDate(2026, 3, 15));
    EXPECT_EQ(l.numeroPedido, S("PED-77"));
    EXPECT_EQ(l.dataPedido, QDate(2026, 3, 10));
    EXPECT_EQ(l.destCnpjCpf, S("07111222000133"));
    EXPECT_EQ(l.destInscricaoEstadual, S("ISENTO"));
    EXPECT_EQ(l.destNome, S("JOSÉ DA CONCEIÇÃO"));
    EXPECT_EQ(l.destTipoLogradouro, S("RUA"));
    EXPECT_EQ(l.destLogradouro, S("DAS FLORES"));
    EXPECT_EQ(l.destNumero, S("10A"));
    EXPECT_EQ(l.destComplemento, S("SALA 2"));
    EXPECT_EQ(l.destBairro, S("CENTRO"));
    EXPECT_EQ(l.destCidade, S("SÃO PAULO"));
    EXPECT_EQ(l.destEstado, S("SP"));
    EXPECT_EQ(l.destCep, S("01310100"));
    EXPECT_EQ(l.destFone1, S("11 5555-0001"));
    EXPECT_EQ(l.destFone2, S("11 5555-0002"));
    EXPECT_EQ(l.destFone3, S("11 5555-0003"));
    EXPECT_EQ(l.pagador, S("C"));
    // The dot separates thousands and the comma decimals, so "  1.234,50" becomes 1234.5, written
    // with four decimals for SQL.
    EXPECT_EQ(l.valorNF.toSqlText(), S("1234.5000"));
    EXPECT_EQ(l.valorPedido.toSqlText(), S("200.0000"));
    EXPECT_EQ(l.volumes, 3);
    EXPECT_EQ(l.peso.toSqlText(), S("12.5000"));
    EXPECT_EQ(l.embalagem, S("CAIXA"));
    EXPECT_EQ(l.conteudo, S("PECAS"));
    EXPECT_EQ(l.tipoServico, S("0"));
    EXPECT_EQ(a.linhas[1].linha, 4);
    // A blank package falls back to VOLUME, while a blank content stays empty.
    EXPECT_EQ(a.linhas[1].embalagem, S("VOLUME"));
    EXPECT_EQ(a.linhas[1].conteudo, QString());
}

TEST(LeitorProcomp, HeaderGivesTheShipperOrRefusesTheFile)
{
    const struct {
        QString cabecalho;
        QString expedidor;  // empty: refused as an invalid file
    } casos[] = {
        {S("1PROCOMP 61222333000100"), S("61222333000100")},           // 23 characters: columns 10-23
        {S("1PROCOMP       61222333000100"), S("61222333000100")},     // 29: columns 16-29
        {S("1PROCOMP       12345678901 RESTO"), S("12345678901 RE")},  // taken as written
        {S("1PROCOMP       123456789012"), S("123456789012")},
        {Detalhe(), {}},
        {S(""), {}},
        {S("1"), {}},
        {S("1PROCOMP                      "), {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cabecalho.toStdString());
        try {
            const TArquivoProcomp a = Le({}, caso.cabecalho);
            EXPECT_EQ(a.expedidor, caso.expedidor);
            // A header with no details after it is accepted and yields nothing to import.
            EXPECT_TRUE(a.linhas.empty() && a.grupos.empty());
        } catch (const EErroNotfis& erro) {
            // A refusal is right only for the rows that name no shipper.
            EXPECT_TRUE(caso.expedidor.isEmpty()) << erro.mensagem().toStdString();
            EXPECT_EQ(erro.recusa(), TRecusaNotfis::ArquivoInvalido);
            EXPECT_EQ(erro.mensagem(), S("Arquivo inválido! Selecione outro arquivo."));
        }
    }
}

TEST(LeitorProcomp, ShipmentsGroupRecipientPayerAndServiceWithTheirTotals)
{
    // The second line changes the recipient and the fourth the payer, while the third differs from
    // the first just in amounts. The first and third must therefore join although another shipment
    // lies between them.
    const TArquivoProcomp a = Le({Detalhe(), Detalhe({{40, S("63444555000100")}}),
                                  Detalhe({{326, S("   1234,50")}, {346, S("    2")}, {351, S("   0,5")}}),
                                  Detalhe({{325, S("F")}})});
    ASSERT_EQ(a.grupos.size(), 3u);
    const TGrupoProcomp& g = a.grupos[0];
    EXPECT_EQ(g.destCnpjCpf, S("07111222000133"));
    // These are indexes into a.linhas, not line numbers of the file. The totals add up as 1234.50
    // + 1234.50 = 2469, 3 + 2 = 5 volumes and 12.5 + 0.5 = 13.
    EXPECT_EQ(g.linhas, (std::vector<int>{0, 2}));
    EXPECT_EQ(g.valorNF.toSqlText(), S("2469.0000"));  // with and without the thousands dot
    EXPECT_EQ(g.volumes, 5);
    EXPECT_EQ(g.peso.toSqlText(), S("13.0000"));
    EXPECT_EQ(a.grupos[1].destCnpjCpf, S("63444555000100"));
    EXPECT_EQ(a.grupos[2].pagador, S("F"));
    EXPECT_EQ(a.grupos[2].linhas, (std::vector<int>{3}));
}

TEST(LeitorProcomp, LineWithoutValueIsPassedOverWithItsWarning)
{
    const TArquivoProcomp a = Le({Detalhe(), Detalhe(), Detalhe({{2, S("  55555")}, {326, S("          ")}}),
                                  Detalhe(), Detalhe()});
    EXPECT_EQ(a.linhas.size(), 4u);
    ASSERT_EQ(a.avisos.size(), 1u);
    EXPECT_EQ(a.avisos[0].linha, 4);
    EXPECT_EQ(a.avisos[0].texto,
              S("O arquivo selecionado possue erro no registro 2.\nEste registro não será importado!\n(55555)"));
    // Four lines of 1234.50 remain, and the line passed over adds nothing to the shipment.
    EXPECT_EQ(a.grupos[0].valorNF.toSqlText(), S("4938.0000"));
}

TEST(LeitorProcomp, UnreadableLineRefusesTheFileNamingFileAndLine)
{
    const struct {
        QString linha;
        QString motivo;
    } casos[] = {
        {Detalhe({{346, S("     ")}}), S("quantidade de volumes inválida (\"\").")},
        {Detalhe({{346, S("  1,5")}}), S("quantidade de volumes inválida (\"1,5\").")},
        {Detalhe({{326, S("     12a00")}}), S("valor da Nota Fiscal inválido (\"12a00\").")},
        {Detalhe({{326, S("    -12,00")}}), S("valor da Nota Fiscal inválido (\"-12,00\").")},
        {Detalhe({{336, S("    12,5,0")}}), S("valor do pedido inválido (\"12,5,0\").")},
        {Detalhe({{351, S("        ")}}), S("peso inválido (\"\").")},
        {Detalhe({{12, S("31022026")}}), S("data da Nota Fiscal inválida (\"31022026\").")},
        {Detalhe({{12, S("150326  ")}}), S("data da Nota Fiscal inválida (\"150326\").")},
        {Detalhe({{32, S("2026031X")}}), S("data do pedido inválida (\"2026031X\").")},
        {Detalhe({{399, S("1")}}), S("tipo de serviço \"1\" não aceito (só \"0\").")},
        {Detalhe().left(398), S("tipo de serviço \"\" não aceito (só \"0\").")},
        {Detalhe().left(340), S("quantidade de volumes inválida (\"\").")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.motivo.toStdString());
        try {
            Le({Detalhe(), caso.linha, Detalhe()});
            ADD_FAILURE();
        } catch (const EErroNotfis& erro) {
            EXPECT_EQ(erro.recusa(), TRecusaNotfis::LinhaInvalida);
            EXPECT_EQ(erro.linha(), 3);
            EXPECT_EQ(erro.mensagem(), S("Arquivo remessa.env: Linha 3: ") + caso.motivo);
        }
    }
    try {
        // Byte 81 has no character in Windows-1252. Just the start of the message is checked, the
        // part that names the file and the line.
        LeArquivoProcomp(kCabecalho.toLatin1() + "\r\n2 \x81\r\n", kNome, kAno);
        ADD_FAILURE();
    } catch (const EErroNotfis& erro) {
        EXPECT_EQ(erro.linha(), 2);
        EXPECT_TRUE(erro.mensagem().startsWith(S("Arquivo remessa.env: Linha 2: "))) << erro.mensagem().toStdString();
    }
}

TEST(LeitorProcomp, NFDateYearFirstOfRecentYearsOtherwiseDayFirst)
{
    const struct {
        const char* texto;
        QDate data;
    } casos[] = {
        {"20261219", QDate(2026, 12, 19)}, {"19122026", QDate(2026, 12, 19)},
        {"20241219", QDate(2024, 12, 19)}, {"20270105", QDate(2027, 1, 5)},
        {"20122021", QDate(2021, 12, 20)},  // 2012 is no month 20: day first
        {"20150305", QDate()},              // older than ten years and no day-first date
        {"20261319", QDate()},              {"", QDate()},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(DataNFProcomp(S(caso.texto), kAno), caso.data) << caso.texto;
}

// Damaged copies of a good file (cut short, bytes flipped) either read or are refused with a
// line; nothing else escapes the reader.
TEST(LeitorProcomp, DamagedFilesAreReadOrRefusedNeverAnythingElse)
{
    // The seed has a header, two details that fall into different shipments through their payers,
    // and a record of another kind, so the damage can hit each sort of line.
    const QByteArray semente =
        (QStringList{kCabecalho, Detalhe(), Detalhe({{325, S("F")}}), S("9 fim")}.join(S("\r\n"))).toLatin1();
    // An exception of another type is not caught here and fails the test, as does a refusal that
    // names no line.
    korvtest::ParaCadaCopiaDanificada(semente, [](const QByteArray& dano) {
        try {
            LeArquivoProcomp(dano, kNome, kAno);
        } catch (const EErroNotfis& erro) {
            EXPECT_GT(erro.linha(), 0);
        }
    });
}

}  // namespace
