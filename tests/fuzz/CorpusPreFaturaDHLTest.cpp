// Replays DHL's pre-invoice reader's fuzz target over a small file and its damaged copies.
#include <gtest/gtest.h>

#include <QByteArray>
#include <random>

// Runs the fuzz target over well-formed, odd and empty inputs, then over shortened copies with one
// byte overwritten, and expects 0 from each call. The target is declared here by hand, so this
// signature must match its definition. A small adapter passes it the bytes and their count.
int AlimentaPreFaturaDHL(const uint8_t* data, size_t size);

namespace {

int alimenta(const QByteArray& bytes)
{
    return AlimentaPreFaturaDHL(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

TEST(CorpusPreFaturaDHL, SementesEDanosNaoDerrubamOLeitor)
{
    // Adjacent literals join with nothing between them, so each record is a single line; the line
    // ends are added when the seeds are built.
    const QByteArray cabecalho = "001DEP01DHL LOGISTICS KOR012345670001010000123CFN30122026000000150000"
                                 "011220261512202660123456000170            000000001000";
    const QByteArray conhecimento = "002000012382000"
                                    "1ABC123405122026SUL01000123450000105000000010000000000050000000001000000000"
                                    "0500000000010000000002000000000300000000040000000000"
                                    "7500CFN";
    const QByteArray nf = "0030000123CFN000001011  0112202600000000500000000010000"
                          "0ROT000000182000111222333000181000000100"
                          "00LOJA                          SAO PAULO                     ";
    const std::vector<QByteArray> sementes = {cabecalho + "\r\n" + conhecimento + "\r\n" + nf + "\r\n",
                                              "009\r\n\r\n", QByteArray(3000, '\n'), QByteArray("00\xff", 3), ""};
    // The fixed seed makes mt19937 repeat the same numbers, so a failing copy comes back on the
    // next run.
    std::mt19937 gerador(104);
    for (const QByteArray& semente : sementes) {
        EXPECT_EQ(alimenta(semente), 0);
        for (int i = 0; i < 300 && !semente.isEmpty(); ++i) {
            QByteArray danificada = semente.left(int(gerador() % (semente.size() + 1)));
            // A cut to length 0 leaves no byte to overwrite, and the modulo would divide by zero.
            if (!danificada.isEmpty())
                danificada[int(gerador() % danificada.size())] = char(gerador() % 256);
            EXPECT_EQ(alimenta(danificada), 0);
        }
    }
}

}  // namespace
