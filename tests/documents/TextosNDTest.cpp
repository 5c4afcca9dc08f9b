// The NF-number texts, the cubage text, the label writers and the port writer: pure functions
// from the print record to bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "documents/UEtiquetasND.h"
#include "platform/report/UPortaImpressao.h"
#include "documents/UTextosND.h"
#include "tests/support/ImprimeQString.h"

namespace {

// One printed line of NFs is 128 characters wide. Shorter text is padded with blanks; longer text
// is not cut.
QString Linha128(const QString& texto) { return texto.leftJustified(128, QLatin1Char(' ')); }

struct CasoNFs {
    const char* nome;
    QStringList numeros;
    QString textoNFs;
    QString linhaNFs;
};

// The first three NFs go to the field in the order given, each followed by a comma. The rest are
// sorted into the line: three or more in sequence become a range (10 até 12), two stay separate
// (10, 11, 15), and a repeated number closes the range before it (7, 7 até 9). Names that aren't
// numbers come after the numbers, and are left out when there are no numbers.
TEST(MontaTextoNFsTest, CasosDaLinhaDeNFs)
{
    const QStringList tres{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("250")};
    const CasoNFs casos[] = {
        {"até três NFs: só o campo", tres, QStringLiteral("101,102,250,"), QString()},
        {"faixa de três", tres + QStringList{"10", "11", "12"}, QStringLiteral("101,102,250,"),
         QStringLiteral("NFs: ") + Linha128(QStringLiteral("10 até 12"))},
        {"duas e uma solta", tres + QStringList{"15", "10", "11"}, QStringLiteral("101,102,250,"),
         QStringLiteral("NFs: ") + Linha128(QStringLiteral("10, 11, 15"))},
        {"repetida abre nova faixa", tres + QStringList{"7", "7", "8", "9"}, QStringLiteral("101,102,250,"),
         QStringLiteral("NFs: ") + Linha128(QStringLiteral("7, 7 até 9"))},
        {"não numéricas só ao lado de números", tres + QStringList{"A1", "B2"}, QStringLiteral("101,102,250,"), QString()},
        {"não numéricas depois das faixas", tres + QStringList{"A1", "5"}, QStringLiteral("101,102,250,"),
         QStringLiteral("NFs: ") + Linha128(QStringLiteral("5, A1"))},
    };
    for (const CasoNFs& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TextosNFsND textos = MontaTextoNFs(caso.numeros, false, nullptr);
        EXPECT_EQ(textos.textoNFs, caso.textoNFs);
        EXPECT_EQ(textos.linhaNFs, caso.linhaNFs);
    }
}

TEST(MontaTextoNFsTest, NFsAlemDasTresLinhasPerguntamPelaListagem)
{
    QStringList numeros{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // Each item takes 4 digits plus a comma and a blank, so 120 of them need about 718 characters,
    // while three lines hold 3 x 128 = 384.
    for (int n = 0; n < 120; ++n)
        numeros << QString::number(1000 + 2 * n);  // no runs: 120 items of 4 characters
    int perguntas = 0;
    const TextosNFsND sim = MontaTextoNFs(numeros, false, [&](const QString& texto) {
        ++perguntas;
        EXPECT_EQ(texto, kPerguntaListagemNFs);
        return true;
    });
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(sim.listagem);
    // The 5 characters of "NFs: " and three full lines.
    EXPECT_EQ(sim.linhaNFs.size(), 5 + 3 * 128);
    // Already asked for: no question.
    const TextosNFsND jaPedida = MontaTextoNFs(numeros, true, [&](const QString&) { return ++perguntas, false; });
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(jaPedida.listagem);
}

// 1, 2 and 3 go to the field, so the line starts at 4. It ends at 9999, leaving 10000 and 10001
// out. The range itself is short, so the questions here come from the limit and not from the width
// of the line.
TEST(MontaTextoNFsTest, DezMilNFsNaoPassamDoLimite)
{
    QStringList numeros;
    for (int n = 1; n <= 10001; ++n)
        numeros << QString::number(n);
    QStringList perguntas;
    const TextosNFsND textos = MontaTextoNFs(numeros, false, [&](const QString& texto) {
        perguntas << texto;
        return false;
    });
    // "No" to the listing: the complementary question follows, and the walk stops at the limit.
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas.at(1), QStringLiteral("Deseja imprimir ND's Complementares para as NF's?"));
    EXPECT_EQ(textos.linhaNFs, QStringLiteral("NFs: ") + Linha128(QStringLiteral("4 até 9999")));
}

TEST(MontaTextoCubagemTest, OnzeLinhasNaoPerguntamADecimaSegundaSim)
{
    // The first row has a box code and no measures and is written as Cx.P1X2-; the second has
    // measures and becomes 50x40x30x1-, with the quantity last.
    QList<LinhaCubagemImpressao> linhas{{QStringLiteral("P1"), {}, {}, {}, QStringLiteral("2")},
                                        {QString(), QStringLiteral("50"), QStringLiteral("40"), QStringLiteral("30"), QStringLiteral("1")}};
    for (int i = 2; i < 11; ++i)
        linhas.append({QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    int perguntas = 0;
    // This callback would answer yes, so the count of 0 shows that eleven rows raise no question.
    const TextoCubagemND onze = MontaTextoCubagem(linhas, false, [&](const QString&) { return ++perguntas, true; });
    EXPECT_EQ(perguntas, 0);
    EXPECT_TRUE(onze.texto.startsWith(QStringLiteral("Cx.P1X2-50x40x30x1-1x1x1x1-")));

    linhas.append({QString(), QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9")});
    linhas.append({QString(), QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("8")});
    QStringList feitas;
    // Records the question and answers no. Two rows are over the limit, yet each question comes
    // only once.
    const TextoCubagemND naoNao = MontaTextoCubagem(linhas, false, [&](const QString& texto) { return feitas << texto, false; });
    ASSERT_EQ(feitas.size(), 2);  // listing, then complementary NDs, once
    EXPECT_TRUE(feitas.at(0).startsWith(QStringLiteral("Quantidade de Cubagens maior")));
    EXPECT_EQ(feitas.at(1), QStringLiteral("Deseja imprimir ND's Complementares para as Cubagens?"));
    // The rows past the eleventh are not printed, whatever the answer: the text is the same as
    // with eleven.
    EXPECT_EQ(naoNao.texto, onze.texto);
    EXPECT_FALSE(naoNao.pedeListagem);

    feitas.clear();
    const TextoCubagemND listagem = MontaTextoCubagem(linhas, false, [&](const QString& texto) { return feitas << texto, true; });
    EXPECT_EQ(feitas.size(), 1);  // a Yes to the listing asks nothing more
    EXPECT_TRUE(listagem.pedeListagem);
    EXPECT_FALSE(listagem.pedeComplementares);
    EXPECT_EQ(listagem.texto, onze.texto);
}

// The sample behind the barcode and the two label fixtures. Changing a value here also means new
// expected files. Tests that need something else change their own copy.
DadosEtiquetaND Exemplo()
{
    DadosEtiquetaND d;
    d.grupo = 5;
    d.numero = 1234;
    d.volumes = 3;
    d.peso = *korv::db::Currency::fromText(QStringLiteral("12,50"));
    d.origem = QStringLiteral("SAO");
    d.destino = QStringLiteral("RIO");
    d.remetente = QStringLiteral("REMETENTE EXEMPLO LTDA");
    d.destinatario = QStringLiteral("DESTINATÁRIO EXEMPLO S.A.");
    d.destEndereco = QStringLiteral("RUA DAS FLORES 100");
    d.destBairro = QStringLiteral("CENTRO");
    d.destCidade = QStringLiteral("RIO DE JANEIRO");
    d.destEstado = QStringLiteral("RJ");
    d.destCep = QStringLiteral("20000000");
    d.obsDestinatario = QStringLiteral("ENTREGAR NA PORTARIA");
    d.emissao = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    d.primeiraNF = PrimeiraNFEtiqueta(QStringLiteral("4501,4502,"));
    d.quantidadeNFs = 2;
    d.rota = QStringLiteral("R12");
    d.modal = QStringLiteral("AÉREO");
    d.bin = QStringLiteral("B07");
    d.firma = QStringLiteral("Korvelta Cargas Aereas");
    d.enderecoQr = QStringLiteral("tp://www.korvelta.com.br");
    d.agora = QDateTime(QDate(2026, 12, 2), QTime(14, 5));
    return d;
}

// Reads an expected file below the folder named by KORVELTA_SOURCE_DIR, which must be set. A file
// that doesn't open fails the test and gives empty bytes.
QByteArray Fixture(const char* nome)
{
    QFile arquivo(QString::fromLocal8Bit(qgetenv("KORVELTA_SOURCE_DIR")) + QStringLiteral("/tests/documents/fixtures/") + QLatin1String(nome));
    EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly)) << nome;
    return arquivo.readAll();
}

TEST(EtiquetasNDTest, CodigoDeBarrasDoExemplo)
{
    const DadosEtiquetaND d = Exemplo();
    // Six digits with the last two as decimals and no comma: 12,50 becomes 001250.
    EXPECT_EQ(PesoEtiqueta(d.peso), QStringLiteral("001250"));
    // Read from the left: group 0005, ND 0001234, volume 001, of 003, then the weight as 00125,
    // one digit shorter than in PesoEtiqueta.
    EXPECT_EQ(CodigoBarrasEtiqueta(d, 1), QStringLiteral("0005000123400100300125"));
    EXPECT_EQ(PrimeiraNFEtiqueta(QStringLiteral("4501")), QStringLiteral("4501"));  // no comma: whole
    EXPECT_EQ(PrimeiraNFEtiqueta(QString()), QString());
}

TEST(EtiquetasNDTest, ZplEDplByteAByte)
{
    const DadosEtiquetaND d = Exemplo();
    EXPECT_EQ(EtiquetasZPL(d), Fixture("etiquetas_exemplo.zpl"));
    EXPECT_EQ(EtiquetasDPL(d), Fixture("etiquetas_exemplo.dpl"));
    // With no volumes there is no label, and the job is empty in both printer languages.
    DadosEtiquetaND semVolumes = d;
    semVolumes.volumes = 0;
    EXPECT_TRUE(EtiquetasZPL(semVolumes).isEmpty());
    EXPECT_TRUE(EtiquetasDPL(semVolumes).isEmpty());
}

// The ZPL label selects ^CI0, whose extended characters are those of code page 850: accented
// words must reach the printer in that page, not in Windows-1252 (where É is another glyph).
TEST(EtiquetasNDTest, AcentosDaZplNaPaginaDoCI0)
{
    DadosEtiquetaND d = Exemplo();
    d.volumes = 1;
    d.modal = QStringLiteral("AÉREO");
    d.remetente = QStringLiteral("AÇÚCAR & CIA");
    d.destinatario = QStringLiteral("JOÃO – SÃO");
    const QByteArray zpl = EtiquetasZPL(d);
    EXPECT_TRUE(zpl.contains("^FDModal: A\x90REO^FS")) << zpl.toStdString();
    // The literal is split because C and A are hex digits and would be taken into the \xe9 escape.
    EXPECT_TRUE(zpl.contains("^FDA\x80\xe9" "CAR & CIA^FS"));
    EXPECT_TRUE(zpl.contains("^FDJO\xc7O - S\xc7O Rota: R12^FS"));  // a dash the page lacks prints as "-"
    EXPECT_FALSE(zpl.contains("\xc9"));  // Windows-1252's É
    // The same name in the two languages: Ã is C7 in code page 850 and C3 in Windows-1252.
    EXPECT_TRUE(EtiquetasDPL(d).contains("JO\xc3O"));  // DPL keeps Windows-1252
}

// The barcode has fixed widths: 3 digits for volumes, 7 for the ND. Each pair of cases holds the
// last value accepted and the first one refused. An empty text from RecusaEtiquetasND means
// accepted.
TEST(EtiquetasNDTest, RecusaOQueOCodigoNaoComporta)
{
    struct Caso {
        const char* nome;
        std::function<void(DadosEtiquetaND&)> muda;
        bool recusada;
    };
    const Caso casos[] = {
        {"999 volumes", [](DadosEtiquetaND& d) { d.volumes = 999; }, false},
        {"1000 volumes", [](DadosEtiquetaND& d) { d.volumes = 1000; }, true},
        {"ND de 7 dígitos", [](DadosEtiquetaND& d) { d.numero = 9999999; }, false},
        {"ND de 8 dígitos", [](DadosEtiquetaND& d) { d.numero = 10000000; }, true},
        {"9999,99 kg", [](DadosEtiquetaND& d) { d.peso = *korv::db::Currency::fromText(QStringLiteral("9999,99")); }, false},
        {"10000 kg", [](DadosEtiquetaND& d) { d.peso = korv::db::Currency(10000); }, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh sample for each case, so that the change of one doesn't carry over into the
        // next.
        DadosEtiquetaND d = Exemplo();
        caso.muda(d);
        EXPECT_EQ(!RecusaEtiquetasND(d).isEmpty(), caso.recusada);
    }
}

TEST(PortaImpressaoTest, ComoAPortaELida)
{
    const QDateTime agora(QDate(2026, 12, 18), QTime(3, 4, 5, 67));
    struct Caso {
        const char* porta;
        DestinoImpressao::Tipo tipo;
        const char* nome;
    };
    // LPT1 or a blank port means the default queue, with no name. A plain word is a queue, and a
    // network share gives its last part as the queue. A path with slashes is a file, and a .txt
    // gets the time down to the millisecond before its extension: 18/12/2026 03:04:05.067 becomes
    // 261218030405067.
    const Caso casos[] = {
        {"C:\\LPT1", DestinoImpressao::Tipo::FilaPadrao, ""},
        {"  ", DestinoImpressao::Tipo::FilaPadrao, ""},
        {"zebra_expedicao", DestinoImpressao::Tipo::Fila, "zebra_expedicao"},
        {"\\\\servidor\\matricial-1", DestinoImpressao::Tipo::Fila, "matricial-1"},
        {"/dev/usb/lp0", DestinoImpressao::Tipo::Arquivo, "/dev/usb/lp0"},
        {"/var/spool/etq/nd.txt", DestinoImpressao::Tipo::Arquivo, "/var/spool/etq/nd261218030405067.txt"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.porta);
        const DestinoImpressao destino = DestinoDaPorta(QLatin1String(caso.porta), agora);
        EXPECT_EQ(destino.tipo, caso.tipo);
        EXPECT_EQ(destino.nome, QLatin1String(caso.nome));
    }
}

TEST(PortaImpressaoTest, ArquivoTxtNovoPorTrabalhoEFilaPeloLp)
{
    QTemporaryDir pasta;
    const QString porta = pasta.filePath(QStringLiteral("etiquetas.txt"));
    // Two jobs one millisecond apart, so the time in the name alone keeps them in separate files.
    const ResultadoImpressao primeiro = EscrevePorta(porta, "A\r\n", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)));
    const ResultadoImpressao segundo = EscrevePorta(porta, "B\r\n", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 7)));
    ASSERT_TRUE(primeiro.ok && segundo.ok);
    EXPECT_NE(primeiro.destino, segundo.destino);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2);
    // A job of the same millisecond as the first gets a file of its own and leaves the first as it was.
    const ResultadoImpressao mesmoInstante = EscrevePorta(porta, "C\r\n", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)));
    ASSERT_TRUE(mesmoInstante.ok) << mesmoInstante.erro.toStdString();
    // The time is taken already, so the name gets -2 instead of overwriting the first job.
    EXPECT_EQ(QFileInfo(mesmoInstante.destino).fileName(), QStringLiteral("etiquetas260102030405006-2.txt"));
    EXPECT_EQ(DescreveImpressao(mesmoInstante), QStringLiteral("Gravado no arquivo %1.").arg(mesmoInstante.destino));
    QFile primeiroArquivo(primeiro.destino);
    ASSERT_TRUE(primeiroArquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(primeiroArquivo.readAll(), QByteArray("A\r\n"));

    // A recording print command: its arguments and the job it receives; a failing queue fails.
    const QString gravado = pasta.filePath(QStringLiteral("lp.out"));
    QFile script(pasta.filePath(QStringLiteral("lp")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.args'\ncat > '%1'\n[ \"$3\" = \"-d\" ] && [ \"$4\" = falha ] && exit 1\nexit 0\n")
                     .arg(gravado).toUtf8());
    // Closed before it is run: this writes out the buffer, and Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    const QByteArray caminho = qgetenv("PATH");
    // The test's folder goes first in PATH, so `lp` is found there before the system's own. The
    // old value comes back right after the two jobs and before the checks, so a failed check can't
    // leave it changed.
    qputenv("PATH", pasta.path().toUtf8() + ':' + caminho);
    const ResultadoImpressao fila = EscrevePorta(QStringLiteral("zebra"), QByteArray("^XA\r\n^XZ\r\n"));
    const ResultadoImpressao falha = EscrevePorta(QStringLiteral("falha"), QByteArray("x"));
    qputenv("PATH", caminho);
    EXPECT_TRUE(fila.ok);
    EXPECT_FALSE(falha.ok);
    QFile recebido(gravado + QStringLiteral(".args"));
    ASSERT_TRUE(recebido.open(QIODevice::ReadOnly));
    // The script rewrites its arguments file on each run, so what is left belongs to the second
    // job. It shows the job going out raw to the named queue.
    EXPECT_EQ(recebido.readAll().trimmed(), QByteArray("-o raw -d falha"));
}

// A device path is written only when it is a device: a missing one or a plain file there is
// refused and nothing is created; a file elsewhere is written and the clerk is told where.
TEST(PortaImpressaoTest, DispositivoSoSeExistirEForDispositivo)
{
    struct Caso {
        const char* porta;
        bool ok;
        const char* mensagem;
    };
    // A missing path, a directory that exists but is no device, and a real device. The two
    // refusals name the path in the message; writing to a device leaves the clerk nothing to read.
    const Caso casos[] = {
        {"/dev/lp_inexistente_korvelta", false, "O dispositivo de impressão /dev/lp_inexistente_korvelta não existe. "
                                                "(/dev/lp_inexistente_korvelta)"},
        {"/dev/shm", false, "/dev/shm não é um dispositivo de impressão. (/dev/shm)"},
        {"/dev/null", true, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.porta);
        const ResultadoImpressao r = EscrevePorta(QLatin1String(caso.porta), QByteArray("x"));
        EXPECT_EQ(r.ok, caso.ok);
        EXPECT_EQ(DescreveImpressao(r), QString::fromUtf8(caso.mensagem));
    }
    // The refused job must not have created an ordinary file under /dev.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/lp_inexistente_korvelta")));

    QTemporaryDir pasta;
    // Outside /dev the file doesn't have to exist. A .prn keeps its exact name; the time is put
    // into .txt names.
    const ResultadoImpressao arquivo = EscrevePorta(pasta.filePath(QStringLiteral("nd.prn")), QByteArray("x"));
    ASSERT_TRUE(arquivo.ok);
    EXPECT_EQ(DescreveImpressao(arquivo), QStringLiteral("Gravado no arquivo %1.").arg(pasta.filePath(QStringLiteral("nd.prn"))));
}

}  // namespace
