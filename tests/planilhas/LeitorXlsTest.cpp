// Legacy .xls read in the reader process: the cells of a good file, and every way a reader can
// go wrong on a damaged file (crash, hang, endless or malformed output) ends in the same clear
// error, with the reader ended.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/office/LeitorXls.h"
#include "tests/support/ImprimeQString.h"

using namespace korv::office;

namespace {

// An unset KORVELTA_SOURCE_DIR leaves a path that starts at /tests. The base name matters too,
// because the damaged-file message expected below quotes it.
QString fixtureXls()
{
    return qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/planilhas/fixtures/produtos.xls");
}

// A stand-in reader: a shell script that misbehaves as a reader on a damaged file could.
QString leitorFalso(QTemporaryDir& pasta, const char* nome, const QByteArray& corpo)
{
    const QString caminho = pasta.filePath(QLatin1String(nome));
    QFile script(caminho);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n" + corpo + "\n");
    // Closing writes out the buffered text and drops the write handle before the script is run as
    // a program.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return caminho;
}

TEST(LeitorXlsProcesso, GoodFileGivesItsCellsAndProgress)
{
    const Planilha p = LeXlsEmProcesso(fixtureXls());
    EXPECT_EQ(p.celula(0, 2).texto, QStringLiteral("VALOR"));
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("Caixa, grande"));
    EXPECT_EQ(p.celula(2, 2).tipo, Celula::Tipo::Numero);
    EXPECT_DOUBLE_EQ(p.celula(2, 2).numero, 12.5);
    EXPECT_TRUE(p.celula(3, 1).vazia());
}

TEST(LeitorXlsProcesso, AMisbehavingReaderEndsInTheDamagedFileError)
{
    QTemporaryDir pasta;
    // Each body is shell code that speaks part of the reader's protocol: the line KORVXLS1, then
    // frames that begin with a letter. The row case sends N, a row of four 0xFF bytes, column 0,
    // eight bytes of number and a valid end. The last case shows that an end frame does not
    // outweigh exit code 1.
    const struct {
        const char* nome;
        QByteArray corpo;
    } casos[] = {
        {"crash", "printf 'KORVXLS1\\n'; kill -SEGV $$"},
        {"hang", "printf 'KORVXLS1\\n'; exec sleep 30"},
        {"endless", "printf 'KORVXLS1\\n'; while :; do printf 'P\\000\\000\\000\\000'; done"},
        {"garbage", "echo 'not a frame'"},
        {"cut short", "printf 'KORVXLS1\\nT\\000\\000'"},
        {"no end frame", "printf 'KORVXLS1\\n'"},
        {"row out of range", "printf 'KORVXLS1\\nN\\377\\377\\377\\377\\000\\000\\000\\00012345678E'"},
        {"failed after a good end", "printf 'KORVXLS1\\nE'; exit 1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        OpcoesLeitorXls opcoes;
        opcoes.programa = leitorFalso(pasta, caso.nome, caso.corpo);
        opcoes.tempoLimiteMs = 1500;
        // The "endless" frames have 5 bytes, so about 13,100 of them pass this limit.
        opcoes.limiteSaida = 64 * 1024;
        QElapsedTimer relogio;
        relogio.start();
        try {
            LeXlsEmProcesso(fixtureXls(), {}, opcoes);
            ADD_FAILURE() << "read";
        } catch (const ErroPlanilha& erro) {
            EXPECT_EQ(erro.texto(), QStringLiteral("Arquivo .xls danificado ou ilegível: produtos.xls"));
        }
        // Far above the 1.5 s limit and far below the 30 s sleep, so waiting for the script to
        // finish would fail here.
        EXPECT_LT(relogio.elapsed(), 10000);
    }
}

TEST(LeitorXlsProcesso, RefusalsKeepTheirReasonAndProgressCanStopTheReader)
{
    QTemporaryDir pasta;
    QFile ruim(pasta.filePath(QStringLiteral("ruim.xls")));
    ruim.open(QIODevice::WriteOnly);
    // The compound-file signature of an .xls, then only filler. The default reader runs here, and
    // its own refusal reaches the caller instead of the general message of the test above.
    ruim.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x'));
    ruim.close();
    try {
        LeXlsEmProcesso(ruim.fileName());
        ADD_FAILURE() << "read";
    } catch (const ErroPlanilha& erro) {
        EXPECT_EQ(erro.texto(), QStringLiteral("Arquivo de planilha inválido ou danificado (.xls)."));
    }

    struct Parou {};
    OpcoesLeitorXls opcoes;
    // Octal 350 003 000 000 is 0xE8 0x03 0 0, little-endian for 1000.
    opcoes.programa = leitorFalso(pasta, "progress", "printf 'KORVXLS1\\nP\\350\\003\\000\\000'; exec sleep 30");
    QElapsedTimer relogio;
    relogio.start();
    int vista = 0;
    EXPECT_THROW(LeXlsEmProcesso(fixtureXls(), [&](int linhas) { vista = linhas; throw Parou{}; }, opcoes), Parou);
    EXPECT_EQ(vista, 1000);
    EXPECT_LT(relogio.elapsed(), 10000) << "the reader is ended, not waited for";
}

TEST(LeitorXlsProcesso, FramesCutAnywhereDecodeTheSame)
{
    QByteArray saida("KORVXLS1\n");
    // T, then row 1, column 2 and length 3 as little-endian 32-bit numbers, then the text: 1 + 12
    // + 3 = 16 bytes. The explicit size keeps the zero bytes, where a plain literal would end.
    saida += QByteArray("T\x01\0\0\0\x02\0\0\0\x03\0\0\0abc", 16);
    saida += QByteArray("P\xe8\x03\0\0", 5);
    saida += "E";
    // The stream has 9 + 16 + 5 + 1 = 31 bytes, so cuts 1 to 30 fall inside the header, the
    // numbers and the text. The decoder must keep an unfinished frame between calls.
    for (qsizetype corte = 1; corte < saida.size(); ++corte) {
        DecodificadorXls d;
        d.alimenta(saida.left(corte));
        ASSERT_EQ(d.alimenta(saida.mid(corte)), DecodificadorXls::Estado::Fim) << corte;
        EXPECT_EQ(d.planilha().celula(1, 2).texto, QStringLiteral("abc"));
        EXPECT_EQ(d.linhasLidas(), 1000);
    }
    DecodificadorXls depois;
    EXPECT_EQ(depois.alimenta(saida + "N"), DecodificadorXls::Estado::Invalido) << "nothing after the end";
}

}  // namespace
