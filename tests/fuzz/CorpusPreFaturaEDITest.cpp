// Replays the customers' pre-invoice reader's fuzz target over a small file and its damaged copies.
#include <gtest/gtest.h>

#include <QByteArray>
#include <random>

// Hands a sample file, broken fragments and an empty input to the fuzz target, first intact and
// then as damaged copies, each of which must return 0. The copies are drawn from one generator
// shared by the seeds, so adding or reordering seeds changes the damage done to later ones.
int AlimentaPreFaturaEDI(const uint8_t* data, size_t size);

namespace {

int alimenta(const QByteArray& bytes)
{
    return AlimentaPreFaturaEDI(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

TEST(CorpusPreFaturaEDI, SementesEDanosNaoDerrubamOLeitor)
{
    const QByteArray arquivo = "KORVELTA\r\n"
                               "391011222333000181\r\n"
                               "392PF0001             011220262012202600000000000000032145X\r\n"
                               "393011222333000181     00000000000000004501011220260000000000000070010212202600"
                               "0000000000000000000000000000000000000000000000000000000032145\r\n"
                               "396   00004501\r\n\r\n   \r\n396   00004502\n";
    // The explicit 14 counts the bytes before the literal's closing null: 8, the line feed, 3
    // digits and 2 bytes that are not valid UTF-8.
    const std::vector<QByteArray> sementes = {arquivo, "KORVELTA\n393\n", QByteArray("KORVELTA\n392\xff\xfe", 14),
                                              QByteArray(2000, '\n'), ""};
    std::mt19937 gerador(103);
    for (const QByteArray& semente : sementes) {
        EXPECT_EQ(alimenta(semente), 0);
        for (int i = 0; i < 300 && !semente.isEmpty(); ++i) {
            // The + 1 lets the cut keep the whole seed: 13 bytes give lengths 0 to 13.
            QByteArray danificada = semente.left(int(gerador() % (semente.size() + 1)));
            if (!danificada.isEmpty())
                danificada[int(gerador() % danificada.size())] = char(gerador() % 256);
            EXPECT_EQ(alimenta(danificada), 0);
        }
    }
}

}  // namespace
