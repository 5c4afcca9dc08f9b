// The house document's printer text: its 36 lines, the payer marks, the observation split, the
// freight per kilogram and the value forms.
#include <gtest/gtest.h>

#include <QStringList>

#include "documents/UTextoHouse.h"
#include "platform/net/Transferencia.h"

namespace {

using korv::db::Currency;

// A complete row from which each test changes only what it is about. Packaging, contents and NF
// list are longer than their columns on purpose, so that the cuts show, and JOSÉ has an accent to
// show the encoding.
LinhaHouseTexto linhaBase()
{
    LinhaHouseTexto l;
    l.sigla = QStringLiteral("SAO");
    l.cifFob = QStringLiteral("C");
    l.conteudo = QStringLiteral("ELETRONICOS DIVERSOS");
    l.embalagem = QStringLiteral("CAIXA DE PAPELAO");
    l.remNome = QStringLiteral("ACME");
    l.destNome = QStringLiteral("JOSÉ");
    l.remBairro = QStringLiteral("JARDIM");
    l.remCidade = QStringLiteral("SAO PAULO");
    l.remEstado = QStringLiteral("SP");
    l.destBairro = QStringLiteral("CENTRO");
    l.destCidade = QStringLiteral("RIO");
    l.destEstado = QStringLiteral("RJ");
    l.volumes = QStringLiteral("3");
    l.pesoReal = QStringLiteral("12,5");
    l.pesoTaxado = QStringLiteral("20");
    l.nfs = QStringLiteral("4501/4502/4503");
    l.valorNotas = QStringLiteral("1500");
    l.nd = QStringLiteral("4567");
    l.codigoFiscal = QStringLiteral("6353");
    l.aliquotaIcms = QStringLiteral("12");
    l.entrega = Currency::fromWhole(4);
    l.tarifa = *Currency::fromText(QStringLiteral("1234,5"));
    l.frete = Currency::fromWhole(136);
    l.baseCalculo = Currency::fromWhole(136);
    l.valorIcms = *Currency::fromText(QStringLiteral("16,32"));
    // These two numbers serve the freight per kilogram. The weight that is printed comes from the
    // text field `pesoTaxado`, so one can change without the other.
    l.freteValor = 136;
    l.pesoTaxadoValor = 20;
    l.dataHora = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    return l;
}

// Each line ends in CR LF, so the split leaves an empty piece after the last one, which is
// dropped. Latin-1 turns each byte into one character, so a position in the string is a column on
// paper.
QStringList linhas(const QByteArray& bytes)
{
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList l = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}

TEST(TextoHouse, TheFormsLinesAndColumns)
{
    const QByteArray bytes = TextoHouse(linhaBase(), QStringLiteral("FRAGIL"));
    const QStringList l = linhas(bytes);
    ASSERT_EQ(l.size(), 36);
    EXPECT_EQ(l[0], QStringLiteral("\x1b@"));
    // Written as two literals because "\x1b2" would be read as a single hex escape that takes in
    // the 2.
    EXPECT_EQ(l[1], QStringLiteral("\x1b" "2\x0f"));
    EXPECT_EQ(l[2], QString(138, ' ') + "6353");
    EXPECT_EQ(l[3], QString(125, ' ') + "SAO" + QString(6, ' ') + "01/12/2026");
    EXPECT_EQ(l[5].indexOf("ACME"), 19);
    // The recipient starts at column 89: 19 blanks plus the sender's field of 70.
    EXPECT_EQ(l[5].indexOf(QString::fromLatin1("JOS\xc9")), 89);  // Windows-1252, one byte
    EXPECT_EQ(l[10], QString(19, ' ') + QStringLiteral("JARDIMSAO PAULOSP").leftJustified(70) + "CENTRO    RIO    RJ");
    // Packaging is cut to 12 characters, contents to 17 and the NF list to 13. The X after 7
    // blanks marks the payer for cifFob C.
    EXPECT_EQ(l[17], QString(10, ' ') + "3" + QString(6, ' ') + "CAIXA DE PAP" + QString(5, ' ') + "12,5" + QString(15, ' ') +
                         "ELETRONICOS DIVER" + QString(10, ' ') + "4501/4502/450" + QString(13, ' ') + "1500" +
                         QString(7, ' ') + "X" + QString(14, ' '));
    // Freight per kilogram: 136 / 20 = 6,8.
    EXPECT_EQ(l[18], QString(25, ' ') + "20" + QString(30, ' ') + "6,8");
    EXPECT_EQ(l[20], QString(19, ' ') + "FRAGIL");
    EXPECT_EQ(l[21], QString(19, ' '));
    // Delivery and tariff are printed side by side as a sum to be read, not added up.
    EXPECT_EQ(l[23], QString(125, ' ') + "4,00 + 1.234,50");
    EXPECT_EQ(l[24], QString(125, ' ') + "0,00");
    EXPECT_EQ(l[28], QString(125, ' ') + "136,00");
    EXPECT_EQ(l[30], QString(55, ' ') + "136,00" + QString(15, ' ') + "12" + QString(22, ' ') + "16,32");
    EXPECT_EQ(l[32], QString(38, ' ') + "4567");
    EXPECT_EQ(l[35], QStringLiteral("\x12"));
    for (int vazia : {4, 6, 7, 8, 13, 15, 16, 19, 22, 27, 29, 31, 33, 34})
        EXPECT_TRUE(l[vazia].isEmpty()) << vazia;
}

TEST(TextoHouse, PayerMarksNameCutAndFreightPerKilogram)
{
    LinhaHouseTexto fob = linhaBase();
    fob.cifFob = QStringLiteral("F");
    fob.remNome = QString(80, 'N');
    fob.pesoTaxadoValor = 0;
    const QStringList l = linhas(TextoHouse(fob, {}));
    // For F the X stands 14 columns further right than for C; the line has the same length in both
    // cases.
    EXPECT_TRUE(l[17].endsWith("1500" + QString(7, ' ') + QString(14, ' ') + "X"));
    // The 80-character sender is cut to 70, so the recipient still starts at column 89.
    EXPECT_EQ(l[5].indexOf("JOS"), 89);
    // A weight of zero can't divide the freight: the weight's text is printed and the rate stays
    // blank. A weight that is not set, below, gives the same line.
    EXPECT_EQ(l[18], QString(25, ' ') + "20" + QString(30, ' '));

    LinhaHouseTexto semPeso = linhaBase();
    semPeso.pesoTaxadoValor.reset();
    EXPECT_EQ(linhas(TextoHouse(semPeso, {}))[18], QString(25, ' ') + "20" + QString(30, ' '));
}

// The first line takes 95 characters and the second 100. Of the 250 given here, the last 55 are
// dropped. With 120, the second line holds the remaining 25 and isn't padded.
TEST(TextoHouse, ObservationSplitsAt95AndStopsAt195)
{
    const QString longa = QString(95, 'a') + QString(100, 'b') + QString(55, 'c');
    const QStringList l = linhas(TextoHouse(linhaBase(), longa));
    EXPECT_EQ(l[20], QString(19, ' ') + QString(95, 'a'));
    EXPECT_EQ(l[21], QString(19, ' ') + QString(100, 'b'));

    const QStringList curta = linhas(TextoHouse(linhaBase(), QString(95, 'a') + QString(25, 'b')));
    EXPECT_EQ(curta[21], QString(19, ' ') + QString(25, 'b'));
}

TEST(TextoHouse, ValueFormsAndTheNDArgument)
{
    struct Caso {
        const char* valor;
        const char* decimal;
        const char* quantia;
    };
    // The decimal form keeps the digits as they are, while the amount has two decimals and dots
    // for thousands: 1234567.891 gives 1234567,891 and 1.234.567,89.
    for (const Caso& c : {Caso{"12.5", "12,5", "12,50"}, Caso{"20", "20", "20,00"}, Caso{"0", "0", "0,00"},
                          Caso{"1234567.891", "1234567,891", "1.234.567,89"}, Caso{"-3.25", "-3,25", "-3,25"}}) {
        const Currency v = *Currency::fromSqlText(c.valor);
        EXPECT_EQ(TextoDecimalHouse(v), QString::fromLatin1(c.decimal)) << c.valor;
        EXPECT_EQ(QuantiaMascaraHouse(v), QString::fromLatin1(c.quantia)) << c.valor;
    }
    // The general form stops at 15 significant digits and writes small values with a bare
    // exponent.
    EXPECT_EQ(TextoNumeroGeral(136.0 / 3), QStringLiteral("45,3333333333333"));
    EXPECT_EQ(TextoNumeroGeral(0.00001), QStringLiteral("1E-5"));
    // With a dash only the part after it is the number; without one the whole argument counts,
    // trimmed.
    EXPECT_EQ(NumeroNDDoArgumento(QStringLiteral("001-123")), QStringLiteral("123"));
    EXPECT_EQ(NumeroNDDoArgumento(QStringLiteral(" 4567 ")), QStringLiteral("4567"));
}

}  // namespace
