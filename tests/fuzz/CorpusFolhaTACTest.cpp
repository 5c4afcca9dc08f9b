// Replays the payroll reader's fuzz target over a few files and their damaged copies, so that
// every build checks in a moment what the fuzzer explores at length.
#include <gtest/gtest.h>

#include <QByteArray>
#include <random>

int AlimentaFolhaTAC(const uint8_t* data, size_t size);

namespace {

int alimenta(const QByteArray& bytes)
{
    return AlimentaFolhaTAC(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

TEST(CorpusFolhaTAC, SementesEDanosNaoDerrubamOLeitor)
{
    const std::vector<QByteArray> sementes = {
        "FILIAL;REFERENCIA;CPF\r\n1;11/2026;12345678909;JOSE;;1,00;1,00;0,11;0,02;0,00;0,87\r\n\r\n   \r\n",
        QByteArray("H\n\xff\xfe\x00\x01\n", 7), QByteArray(5000, '\n'), "H\r" + QByteArray(1200, 'a'),
        "H\n\t;\t\n\xc3(\n", ""};
    std::mt19937 gerador(91);
    for (const QByteArray& semente : sementes) {
        EXPECT_EQ(alimenta(semente), 0);
        for (int i = 0; i < 200 && !semente.isEmpty(); ++i) {
            QByteArray danificada = semente.left(int(gerador() % (semente.size() + 1)));
            if (!danificada.isEmpty())
                danificada[int(gerador() % danificada.size())] = char(gerador() % 256);
            EXPECT_EQ(alimenta(danificada), 0);
        }
    }
}

}  // namespace
