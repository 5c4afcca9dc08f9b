// The waybill's volume labels, byte for byte: the whole DPL and ZPL label, the airline lines of
// each group in both languages, the volume range and its checks.
#include <gtest/gtest.h>

#include <QStringList>

#include "airwaybills/modelo/UEtiquetasAWB.h"

namespace {

// Builds label data in memory and compares the generated printer bytes with literal text, with no
// printer or database involved. dados supplies one fixed waybill of 5 volumes, so that a test
// changes just the field it is about, and linhas cuts the output into lines for checks by
// position. The generators take an already settled range; ResolveFaixaEtiquetasAWB fills in blank
// ends from the typed texts, and ConfereFaixaEtiquetasAWB decides whether typed values are
// acceptable. The weights and time are chosen to expose formatting: 1300,456 prints as 1300,46 and
// the seconds of 09:07:31 are dropped.
DadosEtiquetaAWB dados(const QString& cia, const QString& awb)
{
    DadosEtiquetaAWB d;
    d.awb = awb;
    d.transportadora = cia;
    d.destino = QStringLiteral("REC");
    d.via = QStringLiteral("GRU");
    d.volumes = QStringLiteral("5");
    d.pesoReal = korv::db::Currency::fromText(QStringLiteral("1234,5")).value();
    d.pesoTaxado = korv::db::Currency::fromText(QStringLiteral("1300,456")).value();
    d.agora = QDateTime(QDate(2026, 3, 4), QTime(9, 7, 31));
    return d;
}

// Splitting text that ends in a line feed leaves an empty last piece, which is checked and
// dropped. Empty input gives an empty list.
QList<QByteArray> linhas(const QByteArray& bytes)
{
    QList<QByteArray> saida = bytes.split('\n');
    EXPECT_TRUE(saida.last().isEmpty()) << "the last line ends in CR LF";
    saida.removeLast();
    for (QByteArray& l : saida) {
        // A missing CR is reported but does not stop the loop, and chop then removes a real
        // character, so later comparisons of that line fail as well.
        EXPECT_TRUE(l.endsWith('\r')) << l.constData();
        l.chop(1);
    }
    return saida;
}

TEST(EtiquetasAWB, UmaEtiquetaDPLDoGrupoGeral)
{
    // Values follow their numeric field prefix with no separator: 161100002050470 is followed by
    // volume 2, and 161100002050770 by total 5. The º is the single Latin-1 byte BA, so UTF-8
    // output would not match. This label carries the taxed weight alone, whereas the ZPL one
    // prints both weights.
    const QByteArray esperado =
        "\x02m\r\n\x02L\r\nH12\r\nD11\r\n1X1100010500030L980003\r\n"
        "16110000655004012345678\r\n161100006550850CAR\r\n1E002000810028012345678000000\r\n"
        "1X1100007900030L980003\r\n121100007550040N\xBA DO CONHECIMENTO:\r\n1X1100006450030L980003\r\n"
        "121100005950040DESTINO:\r\n164300003550260REC\r\n1X1100003350240L580290\r\n1X1100003000030L980003\r\n"
        "121100002650040ORIGEM:\r\n161100002050155GRU\r\n1X1100001900330L003110\r\n121100002650350NVOL.\r\n"
        "1611000020504702\r\n1X1100001900635L003110\r\n121100002650650TOT.VOL\r\n1611000020507705\r\n"
        "1X1100001900030L980003\r\n121100001510040PESO:\r\n1322000009001551300,46 kg\r\n"
        "121100001500720DATA       HORA\r\n12110000120072004/03/2026 09:07\r\nE\r\n";
    EXPECT_EQ(EtiquetasAWBDPL(dados(QStringLiteral("CAR"), QStringLiteral("12345678")), 2, 2), esperado);
}

TEST(EtiquetasAWB, UmaEtiquetaZPLDaTAMComAlturaDigitada)
{
    // An eleven-digit TAM number is regrouped for reading, 95712345678 becoming 957-1-2 345678,
    // while the bar code keeps the plain digits followed by 000000.
    DadosEtiquetaAWB d = dados(QStringLiteral("TAM"), QStringLiteral("95712345678"));
    // The typed height replaces the default 100 in the ^LH line.
    d.altura = QStringLiteral("120");
    const QByteArray esperado =
        "^XA\r\n^LH0,120\r\n^FO30,40^GB600,0,4,B^FS\r\n^FO30,216^GB600,0,4,B^FS\r\n"
        "^FO50,230^ADN,18,10^FDNR.CONHECIMENTO:^FS\r\n^FO110,60^BY2^BCN,120,Y,N^FD95712345678000000^FS\r\n"
        "^FO50,243A^AQN,80,40^FD957-1-2 345678^FS\r\n^FO440,243^AQN,90,90^FDTAM^FS\r\n^FO30,326^GB600,0,4,B^FS\r\n"
        "^FO130,336^AQN,500,500^FR^FDREC^FS\r\n^FO30,580^GB600,0,4,B^FS\r\n^FO250,580^GB0,100,4,B^FS\r\n"
        "^FO430,580^GB0,100,4,B^FS\r\n^FO050,595^ADN,18,10^FDORIGEM:^FS\r\n^FO50,610^AQN,90,90^FDGRU^FS\r\n"
        "^FO270,595^ADN,18,10^FDNR.VOLUME^FS\r\n^FO460,595^ADN,18,10^FDTOT.VOLUMES^FS\r\n"
        "^FO280,610^AQN,90,90^FD1^FS\r\n^FO470,610^AQN,90,90^FD5^FS\r\n^FO30,680^GB600,0,4,B^FS\r\n"
        "^FO050,695^ADN,18,10^FDPESO REAL/CUBADO(Kg):^FS\r\n^FO90,710^AQN,80,40^FD1234,50 / 1300,46^FS\r\n"
        "^FO440,695^ADN,18,10^FDEMISSAO:^FS\r\n^FO440,710^AQN,45,35^FD04/03/2026 09:07^FS\r\n^XZ\r\n";
    EXPECT_EQ(EtiquetasAWBZPL(d, 1, 1), esperado);
}

// Lines 6 to 8 of each label: number, bar code and airline in the order of each group.
TEST(EtiquetasAWB, LinhasDaCompanhiaPorGrupoELinguagem)
{
    struct Caso {
        const char* cia;
        QList<QByteArray> dpl, zpl;
    };
    // VRG puts its bar code before the airline in DPL, while the other two put it last; in ZPL all
    // three share one order. TBR is written 0392- in DPL, even inside the bar code, but 392 in
    // ZPL, where the bar code has no hyphen. The general group adds no prefix and prints the code
    // as given.
    const Caso casos[] = {
        {"VRG",
         {"161100006550040183-777", "1E0020008100280183777000000", "161100006550850RG"},
         {"^FO110,60^BY2^BCN,120,Y,N^FD183777000000^FS", "^FO50,243A^AQN,80,40^FD183-777^FS", "^FO440,243^AQN,90,90^FDRG^FS"}},
        {"TBR",
         {"1611000065500400392-777", "161100006550850TR", "1E00200081002800392-777000000"},
         {"^FO110,60^BY2^BCN,120,Y,N^FD392777000000^FS", "^FO50,243A^AQN,80,40^FD392-777^FS", "^FO440,243^AQN,90,90^FDTR^FS"}},
        // The groups are compared exactly: a lower-case code is the general group.
        {"tam",
         {"161100006550040777", "161100006550850tam", "1E0020008100280777000000"},
         {"^FO110,60^BY2^BCN,120,Y,N^FD777000000^FS", "^FO50,243A^AQN,80,40^FD777^FS", "^FO440,243^AQN,90,90^FDtam^FS"}},
    };
    for (const Caso& c : casos) {
        const DadosEtiquetaAWB d = dados(QString::fromLatin1(c.cia), QStringLiteral("777"));
        // mid counts from 0, so index 5 is the sixth line. It returns fewer items when the output
        // is short, which fails the comparison without reading out of bounds.
        EXPECT_EQ(linhas(EtiquetasAWBDPL(d, 1, 1)).mid(5, 3), c.dpl) << c.cia;
        EXPECT_EQ(linhas(EtiquetasAWBZPL(d, 1, 1)).mid(5, 3), c.zpl) << c.cia;
    }
}

TEST(EtiquetasAWB, FaixaDeVolumesEAlturaDaEtiqueta)
{
    DadosEtiquetaAWB d = dados(QStringLiteral("CAR"), QStringLiteral("1"));
    const QList<QByteArray> zpl = linhas(EtiquetasAWBZPL(d, 3, 5));
    // A ZPL label has 25 lines, and volumes 3 to 5 make three labels. Stopping here on a wrong
    // size protects the indexing below.
    ASSERT_EQ(zpl.size(), 3 * 25);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(zpl[i * 25 + 17], QByteArray("^FO280,610^AQN,90,90^FD") + QByteArray::number(3 + i) + "^FS");
        EXPECT_EQ(zpl[i * 25 + 18], QByteArray("^FO470,610^AQN,90,90^FD5^FS"));
    }
    EXPECT_EQ(linhas(EtiquetasAWBDPL(d, 3, 5)).size(), 3 * 29);
    // A first volume above the last yields no bytes at all. ConfereFaixaEtiquetasAWB accepts such
    // a range, so this is where it ends without a label.
    EXPECT_TRUE(EtiquetasAWBDPL(d, 4, 3).isEmpty());
    EXPECT_TRUE(EtiquetasAWBZPL(d, 4, 3).isEmpty());

    // Anything that is not wholly a number falls back to 100; 12a is not read as 12.
    for (const auto& [altura, linha] : {std::pair{"", "^LH0,100"}, std::pair{"abc", "^LH0,100"},
                                        std::pair{"   ", "^LH0,100"}, std::pair{"12a", "^LH0,100"}, std::pair{"80", "^LH0,80"}}) {
        d.altura = QString::fromLatin1(altura);
        EXPECT_EQ(linhas(EtiquetasAWBZPL(d, 1, 1)).value(1), QByteArray(linha)) << altura;
    }
}

TEST(EtiquetasAWB, FaixaResolvidaEConferidaNaOrdem)
{
    struct Caso {
        const char *ini, *fim, *volumes;
        std::optional<std::pair<int, int>> faixa;
    };
    // An empty start becomes 1 and an empty end becomes the total, so "3" with 5 volumes gives 3
    // to 5. With neither an end nor a total there is no range.
    for (const Caso& c : {Caso{"", "", "5", std::pair{1, 5}}, Caso{"3", "", "5", std::pair{3, 5}},
                          Caso{"", "2", "", std::pair{1, 2}}, Caso{"", "", "", std::nullopt}}) {
        const auto faixa = ResolveFaixaEtiquetasAWB(QString::fromLatin1(c.ini), QString::fromLatin1(c.fim),
                                                    QString::fromLatin1(c.volumes));
        // Stops on a mismatch, so c.faixa is dereferenced below only when it holds a value.
        ASSERT_EQ(faixa.has_value(), c.faixa.has_value()) << c.ini << "-" << c.fim;
        if (faixa) {
            EXPECT_EQ(faixa->primeiro, c.faixa->first);
            EXPECT_EQ(faixa->ultimo, c.faixa->second);
        }
    }

    const QString invalido = QStringLiteral("O nº do volume Final é Inválido!\rPor favor verifique.");
    struct Recusa {
        const char *ini, *fim, *volumes;
        QString mensagem;
        bool focoFinal;
    };
    // Checks run in order: start, end, then end against total. The first case lacks both ends and
    // gets the message about the start. A lone space counts as missing, and an end of 2 with an
    // empty total is refused just like 6 of 5. focoFinal tells whether the fault lies in the end
    // field.
    for (const Recusa& c : {Recusa{" ", "", "5", QStringLiteral("Informe o nº do volume inicial!"), false},
                            Recusa{"1", " ", "5", QStringLiteral("Informe o nº do volume Final!"), true},
                            Recusa{"1", "6", "5", invalido, true}, Recusa{"1", "2", "", invalido, true}}) {
        const auto recusa = ConfereFaixaEtiquetasAWB(QString::fromLatin1(c.ini), QString::fromLatin1(c.fim),
                                                     QString::fromLatin1(c.volumes));
        ASSERT_TRUE(recusa) << c.ini << "-" << c.fim;
        EXPECT_EQ(recusa->mensagem, c.mensagem);
        EXPECT_EQ(recusa->focoFinal, c.focoFinal);
    }
    // The first may exceed the last, and zero passes.
    EXPECT_FALSE(ConfereFaixaEtiquetasAWB(QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("5")));
    EXPECT_FALSE(ConfereFaixaEtiquetasAWB(QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("5")));
}

}  // namespace
