// Replays the received-mail fuzz target over a few messages (multipart with attachments, a
// single part, nested parts, broken headers) and over truncations and flipped bytes of each.
#include <gtest/gtest.h>

#include <QByteArray>
#include <random>
#include <vector>

// Calls the fuzz entry point as an ordinary function with a handful of hand-written messages,
// first intact, then cut short, then with one byte replaced. A return of 0 tells no more than that
// the reading ended, so what the test guards against is a crash or an exception that escapes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int alimenta(const QByteArray& bytes)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

std::vector<QByteArray> sementes()
{
    return {
        "From: a@b.test\r\nSubject: RE: SAC-SAO-12 - x\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
        "--B\r\nContent-Type: text/plain\r\n\r\nok\r\n--B\r\nContent-Disposition: attachment; filename=\"a.pdf\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0x\r\n--B--\r\n",
        "Subject: SAC-SAO-1 SAC-RIO-2 SAC-\r\n\r\ncorpo\r\n",
        "Subject: =?utf-8?B?U0FDLVNBTy0xMjM=?=\r\nContent-Type: multipart/alternative; boundary=\"C\"\r\n\r\n"
        "--C\r\nContent-Type: multipart/related; boundary=\"D\"\r\n\r\n--D\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n"
        "--D--\r\n--C--\r\n",
        "Subject: SAC-\r\nContent-Type: multipart/mixed; boundary=\"\"\r\n\r\n--\r\n",
        "\r\n\r\n",
    };
}

TEST(FuzzEmailSac, CorpusEDanosNaoDerrubamALeitura)
{
    std::mt19937 gerador(20261220);
    for (const QByteArray& semente : sementes()) {
        EXPECT_EQ(alimenta(semente), 0);
        // The cuts fall at 0, 7, 14 and so on, so the empty message is tried too; the four-byte
        // seed gets that cut alone.
        for (qsizetype corte = 0; corte < semente.size(); corte += 7)
            EXPECT_EQ(alimenta(semente.left(corte)), 0);
        for (int i = 0; i < 50; ++i) {
            QByteArray danificada = semente;
            // The remainder needs a seed of at least one byte; an empty one added to sementes()
            // would divide by zero.
            danificada[qsizetype(gerador() % danificada.size())] = char(gerador() % 256);
            EXPECT_EQ(alimenta(danificada), 0);
        }
    }
}

}  // namespace
