// The DHL NOTFIS reader and its Scopus variant: the columns of their records, typed as the
// customers write them; and the Scopus tariff-group rules.
#include <gtest/gtest.h>

#include "edi/UImportacaoNotfisScopus.h"
#include "edi/ULeitorNotfisDHL.h"
#include "tests/edi/CopiasDanificadas.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString Linha(const QList<std::pair<int, QString>>& campos)
{
    return korvtest::LinhaFixa(campos);
}

// Quantities carry two implied decimals: volumes 0000300 are 3.00, and the value 000000000012345
// is 123.45. The number may take 8 columns, since the date starts at 41.
QString Nota(const QString& numero, const QString& volumes = S("0000300"), const QString& data = S("15032026"))
{
    return Linha({{1, S("313")}, {26, S("2")}, {29, S("C")}, {30, S("1")}, {33, numero}, {41, data},
                  {49, S("PECAS")}, {64, S("CAIXA")}, {79, volumes}, {86, S("000000000012345")}});
}

// The same two implied decimals apply: real weight 10.00 at column 4, cubed weight 12.50 at 19,
// total freight 99.90 at 169. The extra columns come last, so they replace a default at the same
// place.
QString Complemento(const QList<std::pair<int, QString>>& extra = {})
{
    QList<std::pair<int, QString>> campos{{1, S("319")}, {4, S("000000000001000")}, {19, S("000000000001250")},
                                          {169, S("000000000009990")}};
    campos << extra;
    return Linha(campos);
}

// Exactly four lines, which is why the refusal test expects its bad line to be number 5. Several
// fields have blanks around them to show that the reader trims them.
const QStringList kInicio{S("000DHL"), S("310"), Linha({{1, S("311")}, {4, S("61222333000100")}}),
                          Linha({{1, S("312")}, {4, S("LOJA CENTRO")}, {44, S("07111222000133 ")},
                                 {73, S("RUA A 10   ")}, {133, S("São Paulo")}, {168, S("01310100 ")},
                                 {186, S("SP")}, {199, S("  11 5555-0000  ")}})};

TEST(LeitorNotfisDHL, BlockWithItsNotesPayerAndValues)
{
    QStringList linhas = kInicio;
    // The two NFs differ in how the number is written, eight digits or seven and a blank, and a
    // 314 record stands between them and the payer to show that it is passed over.
    linhas << Nota(S("00012345")) << Nota(S("1234567 "), S("0000250")) << S("314 ignorado")
           << Linha({{1, S("317")}, {4, S("PAGADOR LTDA")}, {44, S("63444555000100")}})
           << Complemento({{184, S("123456")}, {190, S("U  ")}});
    const TArquivoDHL a = LeArquivoNotfisDHL(linhas);
    EXPECT_EQ(a.expedidor, S("61222333000100"));
    ASSERT_EQ(a.blocos.size(), 1u);
    const TBlocoDHL& b = a.blocos[0];
    EXPECT_EQ(b.destCnpjCpf, S("07111222000133"));
    EXPECT_EQ(b.destEndereco, S("RUA A 10"));
    EXPECT_EQ(b.destCidade, S("São Paulo"));
    EXPECT_EQ(b.destCep, S("01310100"));
    EXPECT_EQ(b.destFone, S("11 5555-0000"));
    ASSERT_EQ(b.notas.size(), 2u);
    // Of the eight digits 00012345 the last seven are kept, leading zeros included.
    EXPECT_EQ(b.notas[0].numero, S("0012345"));
    EXPECT_EQ(b.notas[1].numero, S("1234567"));
    EXPECT_EQ(b.notas[0].data, S("2026-03-15"));
    EXPECT_EQ(b.notas[0].volumes, 3);
    EXPECT_EQ(b.notas[1].volumes, 3);  // 2.50 rounded
    EXPECT_EQ(b.notas[0].valor.toSqlText(), S("123.4500"));
    EXPECT_EQ(b.notas[0].tipoTabela, S("A"));
    EXPECT_EQ(b.pagadorCnpj, S("63444555000100"));
    EXPECT_EQ(b.pagadorNome, S("PAGADOR LTDA"));
    EXPECT_EQ(b.complemento.pesoReal.toSqlText(), S("10.0000"));
    // The taxed weight is the larger of the two: 12.50 cubed against 10.00 real.
    EXPECT_EQ(PesoTaxadoDHL(b.complemento.pesoReal, b.complemento.pesoCubado).toSqlText(), S("12.5000"));
    EXPECT_EQ(b.complemento.freteTotal.toSqlText(), S("99.9000"));
    EXPECT_EQ(ObservacaoDHL(S("77"), b.complemento), S("Cod. Coleta : 77 Conhecimento DHL : 123456 série : U"));
}

TEST(LeitorNotfisDHL, TransportDocumentFromTheSecondPlaceAndEqualWeights)
{
    QStringList linhas = kInicio;
    // Here the document sits in the second place, where the series (216) comes before the number
    // (219), the reverse of 190 and 184. The cubed weight is overwritten to equal the real one.
    linhas << Nota(S("0000001")) << Complemento({{19, S("000000000001000")}, {216, S("2  ")}, {219, S("987654321")}});
    const TComplementoDHL c = LeArquivoNotfisDHL(linhas).blocos[0].complemento;
    // Without a collection number its label is dropped too, but the blank that separates the two
    // parts stays at the front.
    EXPECT_EQ(ObservacaoDHL(QString(), c), S(" Conhecimento DHL : 987654321 série : 2"));
    EXPECT_EQ(PesoTaxadoDHL(c.pesoReal, c.pesoCubado).toSqlText(), S("10.0000"));
}

TEST(LeitorNotfisDHL, UnreadableLinesRefuseTheFileNamingTheLine)
{
    // One bad line per case. An empty line counts as a record without a code; blank volumes are
    // quoted as (), already trimmed; a 319 without column 169 is refused for its missing total;
    // and a comma is not accepted in a number.
    const struct {
        QString linha;
        QString texto;
    } casos[] = {
        {S("X13 lixo"), S("Linha 5: o código do registro não é um número.")},
        {S(""), S("Linha 5: o código do registro não é um número.")},
        {Nota(S("0000001"), S("0000300"), S("31022026")), S("Linha 5: data da Nota Fiscal inválida (31022026).")},
        {Nota(S("0000001"), S("       ")), S("Linha 5: quantidade de volumes inválida ().")},
        {Linha({{1, S("319")}, {4, S("0000000001000")}}),
         S("Linha 5: Valor total do conhecimento não informado. Não é possível importar o arquivo.")},
        {Linha({{1, S("319")}, {4, S("00000000010,00")}, {169, S("1")}}),
         S("Linha 5: valor inválido na coluna 4 (00000000010,00).")},
    };
    for (const auto& caso : casos) {
        QStringList linhas = kInicio;
        // A good NF follows the bad line, so the error must name the line where reading failed and
        // not the last one.
        linhas << caso.linha << Nota(S("0000002"));
        try {
            LeArquivoNotfisDHL(linhas);
            // Reached only when the reader accepts the bad line; the text tells which case it was.
            ADD_FAILURE() << caso.texto.toStdString();
        } catch (const EErroNotfis& erro) {
            EXPECT_EQ(erro.mensagem(), caso.texto);
            EXPECT_EQ(erro.linha(), 5);
        }
    }
}

TEST(LeitorNotfisDHL, WindowsCodePageWithMixedLineEnds)
{
    // Bytes C9, C7 and C3 are É, Ç and Ã in the Windows code page, and would not be valid UTF-8
    // here. One line ends in LF alone. The 312 is far shorter than its full layout and has no NF
    // after it, yet it still makes a block.
    const QByteArray bytes = QByteArray("000\r\n311   61222333000100\n312   JOS\xC9 DA CONCEI\xC7\xC3O\r\n");
    const TArquivoDHL a = LeArquivoNotfisDHL(bytes);
    ASSERT_EQ(a.blocos.size(), 1u);
    EXPECT_EQ(a.blocos[0].destNome.left(20).trimmed(), S("JOSÉ DA CONCEIÇÃO"));
}

// Damaged copies of a good file (cut short, bytes flipped) either read or are refused with a
// line; nothing else escapes the reader.
TEST(LeitorNotfisDHL, DamagedFilesAreReadOrRefusedNeverAnythingElse)
{
    QStringList linhas = kInicio;
    linhas << Nota(S("00012345")) << Linha({{1, S("317")}, {4, S("PAGADOR")}, {44, S("63444555000100")}})
           << Complemento({{184, S("123456")}, {190, S("U")}});
    const QByteArray semente = linhas.join(S("\r\n")).toLatin1();
    // Only EErroNotfis is caught: any other exception leaves the callback and fails the test. A
    // refusal must also carry a line number above zero.
    korvtest::ParaCadaCopiaDanificada(semente, [](const QByteArray& dano) {
        try {
            LeArquivoNotfisDHL(dano);
        } catch (const EErroNotfis& erro) {
            EXPECT_GT(erro.linha(), 0);
        }
    });
}

// The Scopus 313 adds the NF's weight and the express mark; its 319 is not read, so a 319 the DHL
// reader refuses passes.
TEST(LeitorNotfisScopus, WeightExpressMarkAndNo319)
{
    QStringList linhas = kInicio;
    // Weight 0001250 at column 101 is 12.50, and the express mark at 152 is accepted in lower
    // case. The second NF has neither column, so its weight is zero and it is not express.
    linhas << Linha({{1, S("313")}, {26, S("2")}, {29, S("C")}, {33, S("0000007")}, {41, S("15032026")},
                     {79, S("0000200")}, {86, S("000000000010000")}, {101, S("0001250")}, {152, S("s")}})
           << Nota(S("0000008")) << Linha({{1, S("319")}, {4, S("XYZ")}});
    // The same lines go through both readers: the DHL one stops at the 319 with XYZ for a weight,
    // while the Scopus one passes it and leaves the complement absent.
    EXPECT_THROW(LeArquivoNotfisDHL(linhas), EErroNotfis);
    const TArquivoDHL a = LeArquivoNotfisScopus(linhas);
    ASSERT_EQ(a.blocos.size(), 1u);
    ASSERT_EQ(a.blocos[0].notas.size(), 2u);
    const TNotaFiscalDHL& nf = a.blocos[0].notas[0];
    EXPECT_EQ(nf.peso.toSqlText(), S("12.5000"));
    EXPECT_TRUE(nf.expressa);
    EXPECT_TRUE(nf.valorInformado);
    EXPECT_EQ(a.blocos[0].notas[1].peso.toSqlText(), S("0.0000"));
    EXPECT_FALSE(a.blocos[0].notas[1].expressa);
    EXPECT_FALSE(a.blocos[0].complemento.presente);

    // A comma in the weight column makes the Scopus reader refuse the file; only the type of the
    // error is checked, not its text.
    QStringList pesoRuim = kInicio;
    pesoRuim << Linha({{1, S("313")}, {33, S("0000009")}, {41, S("15032026")}, {79, S("1")}, {86, S("1")},
                       {101, S("12,5")}});
    EXPECT_THROW(LeArquivoNotfisScopus(pesoRuim), EErroNotfis);
}

TEST(RegrasScopus, TariffGroupsByTableFileNameExpressAndLocality)
{
    struct Caso {
        const char* tabela;
        bool expressa;
        const char* localizacao;
        const char* nome;
        const char* transportadora;
        TGruposScopus esperado;
    };
    // Table R fills the road pair with SCO and 1, and table A leaves it blank. Express fills the
    // air pair with SCO, even when the file name says ESCALONADA; without express, that name or
    // CONSOLIDADA gives CVL. For express, the air mode is 1 with Tam and 2 otherwise. When the air
    // pair is filled, the first number follows the locality: 1 for C, 2 for I.
    const Caso casos[] = {
        {"R", false, "C", "REMESSA", "Tam", {3, "", 0, "SCO", 1}},
        {"A", false, "C", "REMESSA", "Tam", {0, "", 0, "", 0}},
        {"A", false, "I", "Escalonada01", "", {2, "CVL", 2, "", 0}},
        {"A", false, "C", "CONSOLIDADA", "", {1, "CVL", 1, "", 0}},
        {"A", true, "C", "ESCALONADA", "", {1, "SCO", 2, "", 0}},
        {"A", true, "I", "REMESSA", "Tam", {2, "SCO", 1, "", 0}},
        {"A", true, "C", "REMESSA", "Varig/Vasp", {1, "SCO", 2, "", 0}},
        {"R", true, "I", "REMESSA", "Tam", {2, "SCO", 1, "SCO", 1}},
    };
    for (const Caso& c : casos) {
        const TGruposScopus g = GruposScopus(S(c.tabela), c.expressa, S(c.localizacao), S(c.nome), S(c.transportadora));
        // Adds the case to each failure message, since all rows share the same five checks.
        SCOPED_TRACE(std::string(c.tabela) + " " + c.nome + " " + c.transportadora + (c.expressa ? " expressa" : ""));
        EXPECT_EQ(g.modGeneralidade, c.esperado.modGeneralidade);
        EXPECT_EQ(g.grupoAereo, c.esperado.grupoAereo);
        EXPECT_EQ(g.modAereo, c.esperado.modAereo);
        EXPECT_EQ(g.grupoRodoviario, c.esperado.grupoRodoviario);
        EXPECT_EQ(g.modRodoviario, c.esperado.modRodoviario);
    }
    // A file name containing Escalonada makes the question about the carrier unnecessary; a plain
    // name still needs it.
    EXPECT_FALSE(ScopusPedeTransportadora(S("NOTFIS_Escalonada")));
    EXPECT_TRUE(ScopusPedeTransportadora(S("NOTFIS")));
}

}  // namespace
