// Replays the fuzz target over a fixed corpus of valid workbooks and a little deterministic damage
// done to them (truncations, flipped bytes), so that every build checks in seconds what the
// fuzzer found safe. Long fuzzing is scripts/fuzz.sh, on the instrumented libFuzzer build.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "platform/office/Planilha.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int alimenta(const QByteArray& bytes)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

std::vector<QByteArray> corpus()
{
    std::vector<QByteArray> sementes;
    const QString raiz = qEnvironmentVariable("KORVELTA_SOURCE_DIR");
    for (const QString& pasta : {QStringLiteral("/tests/planilhas/fixtures"), QStringLiteral("/tests/fuzz/corpus")}) {
        const QDir dir(raiz + pasta);
        for (const QString& nome : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(nome));
            if (f.open(QIODevice::ReadOnly))
                sementes.push_back(f.readAll());
        }
    }
    QTemporaryDir temp;
    const QString xlsx = temp.filePath(QStringLiteral("s.xlsx"));
    korv::office::GravaPlanilhaXlsx(xlsx, QStringLiteral("S"), {{"A", "B"}, {1.5, "x, y"}});
    QFile f(xlsx);
    f.open(QIODevice::ReadOnly);
    sementes.push_back(f.readAll());
    sementes.push_back("A;B\n\"1;2\";\"unterminated\n");
    return sementes;
}

TEST(FuzzPlanilhas, CorpusAndDamagedCopiesNeverCrash)
{
    const auto sementes = corpus();
    ASSERT_GE(sementes.size(), 3u);
    std::mt19937 sorte(20261217);
    for (const QByteArray& semente : sementes) {
        EXPECT_EQ(alimenta(semente), 0);
        for (int corte : {1, 4, 30, int(semente.size()) / 2, int(semente.size()) - 1})
            if (corte > 0 && corte < semente.size())
                alimenta(semente.left(corte));
        for (int i = 0; i < 24; ++i) {
            QByteArray dano = semente;
            for (int n = 0; n < 1 + i % 8; ++n)
                dano[qsizetype(sorte() % size_t(dano.size()))] = char(sorte() & 0xFF);
            alimenta(dano);
        }
    }
}

}  // namespace
