/*
 * Packs and unpacks real archives, both with the progress dialog and without it. gravaZip builds
 * the input with libzip directly, so it can hold names, modes and passwords that the program's own
 * packing need not produce, and entradasDoZip reads back what the program packed. Unpacking
 * flattens folders, refuses a whole archive for one unacceptable entry and leaves no half-written
 * file. Results are judged by the names left in the destination and by the messages that
 * ScopedDialogHook collected, so the hook must exist before the call.
 */
#include <gtest/gtest.h>

#include <zip.h>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>

#include "FuncaoGlobal/UZip.h"
#include "platform/office/Zip.h"
#include "platform/ui/DialogHost.h"
#include "tests/arquivos/ArquivosTeste.h"

namespace {

using namespace arqteste;
using korv::ui::ScopedDialogHook;

// An entry of an archive built by the test: name, content and, when not zero, the Unix mode
// recorded in its attributes.
struct EntradaTeste {
    // UTF-8, as gravaZip declares to libzip. A final slash marks a folder entry.
    std::string nome;
    QByteArray dados;
    quint32 modo = 0;
};

// Writes the archive, encrypting each entry when senha is given. An ASSERT in here leaves this
// function only; the calling test goes on.
void gravaZip(const QString& caminho, const std::vector<EntradaTeste>& entradas, const char* senha = nullptr)
{
    int erro = 0;
    zip_t* arquivo = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(arquivo, nullptr);
    for (const EntradaTeste& entrada : entradas) {
        // The final 0 keeps ownership of the bytes with the caller. libzip reads them when the
        // archive is closed, so entradas must live until zip_close returns.
        zip_source_t* fonte =
            zip_source_buffer(arquivo, entrada.dados.constData(), zip_uint64_t(entrada.dados.size()), 0);
        const zip_int64_t indice = zip_file_add(arquivo, entrada.nome.c_str(), fonte, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(indice, 0) << entrada.nome;
        // In a zip made on Unix the mode sits in the upper 16 bits of the external attributes,
        // hence the shift. Recording ZIP_OPSYS_UNIX tells the reader to interpret them that way.
        if (entrada.modo)
            zip_file_set_external_attributes(arquivo, zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX,
                                             entrada.modo << 16);
        if (senha) {
            // Falls back to the traditional encryption where libzip was built without AES, so the
            // password test runs on either build.
            const zip_uint16_t metodo =
                zip_encryption_method_supported(ZIP_EM_AES_256, 1) ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
            ASSERT_EQ(zip_file_set_encryption(arquivo, zip_uint64_t(indice), metodo, senha), 0);
        }
    }
    // Nothing is written before this call: zip_close compresses, encrypts and saves, so errors in
    // the data also surface here.
    ASSERT_EQ(zip_close(arquivo), 0);
}

// Bytes that compress little, as real documents do (a run of one character would look like a
// decompression bomb).
QByteArray bytesPoucoCompactaveis(qsizetype tamanho, quint32 semente)
{
    QByteArray dados(tamanho, Qt::Uninitialized);
    for (qsizetype i = 0; i < tamanho; ++i) {
        // The arithmetic wraps at 32 bits, which is well defined for unsigned values, and the same
        // seed always repeats the same bytes. The top byte is taken because the low bits of such a
        // sequence repeat after short periods and would compress well.
        semente = semente * 1664525u + 1013904223u;
        dados[i] = char(semente >> 24);
    }
    return dados;
}

struct InfoEntrada {
    QString nome;
    zip_uint16_t metodo;
};

// Lists the entries in archive order. A file that cannot be opened gives an empty list, which the
// callers' size checks then report.
std::vector<InfoEntrada> entradasDoZip(const QString& caminho)
{
    int erro = 0;
    std::vector<InfoEntrada> lista;
    zip_t* arquivo = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!arquivo)
        return lista;
    for (zip_int64_t i = 0; i < zip_get_num_entries(arquivo, 0); ++i) {
        zip_stat_t info;
        zip_stat_index(arquivo, zip_uint64_t(i), 0, &info);
        // info.name points into the open archive, so it is copied into a QString before
        // zip_discard, which closes the archive without writing.
        lista.push_back({QString::fromUtf8(info.name), info.comp_method});
    }
    zip_discard(arquivo);
    return lista;
}

TEST(Zip, CompactaSemPastasGuardaJaCompactadosEDescompactaIgual)
{
    QTemporaryDir pasta;
    const QString a = pasta.filePath("origem/relatório de cargas.txt");
    const QString b = pasta.filePath("origem/sub/manifesto.csv");
    const QString c = pasta.filePath("origem/pacote.GZ");
    gravaArquivo(a, QByteArray("linha 1\nlinha 2\n").repeated(200));
    gravaArquivo(b, "AWB;PESO\n123;10,5\n");
    gravaArquivo(c, QByteArray("\x1f\x8b dados já compactados").repeated(50));
    const QString zipado = pasta.filePath("pacote.zip");

    // The three files come from two folders, but only their names are stored, in the order given.
    // The .GZ entry is stored as it is, whatever the case of its extension, while the text is
    // deflated.
    CompactaArquivos(zipado, {}, {a, b, c});

    const auto entradas = entradasDoZip(zipado);
    ASSERT_EQ(entradas.size(), 3u);
    EXPECT_EQ(entradas[0].nome, "relatório de cargas.txt");
    EXPECT_EQ(entradas[0].metodo, ZIP_CM_DEFLATE);
    EXPECT_EQ(entradas[1].nome, "manifesto.csv");
    EXPECT_EQ(entradas[2].nome, "pacote.GZ");
    EXPECT_EQ(entradas[2].metodo, ZIP_CM_STORE);

    const QString destino = pasta.filePath("destino");
    // An older file of the same name is already there, so the comparison below also proves that
    // unpacking replaces it.
    gravaArquivo(destino + "/manifesto.csv", "versão antiga");
    ASSERT_TRUE(DescompactaArquivo(zipado, destino));
    EXPECT_EQ(nomesNaPasta(destino), (QStringList{"manifesto.csv", "pacote.GZ", "relatório de cargas.txt"}));
    for (const QString& original : {a, b, c})
        EXPECT_EQ(leArquivo(destino + "/" + QFileInfo(original).fileName()), leArquivo(original));
    EXPECT_FALSE(QFileInfo(destino + "/manifesto.csv").isExecutable());
}

TEST(Zip, CompactaArquivosSemNadaNaoGravaEFalhaVaiParaABarraDeStatus)
{
    QTemporaryDir pasta;
    QStringList avisos;
    const auto aviso = [&](const QString& texto) { avisos << texto; };

    // An empty list or a blank archive name does nothing and says nothing. A missing input file is
    // a failure: it is reported once through aviso and leaves no archive.
    CompactaArquivos(pasta.filePath("vazio.zip"), {}, {}, aviso);
    CompactaArquivos(" ", pasta.filePath("x.txt"), {}, aviso);
    EXPECT_TRUE(nomesNaPasta(pasta.path()).isEmpty());
    EXPECT_TRUE(avisos.isEmpty());

    CompactaArquivos(pasta.filePath("falta.zip"), pasta.filePath("nao_existe.txt"), {}, aviso);
    EXPECT_FALSE(QFile::exists(pasta.filePath("falta.zip")));
    EXPECT_EQ(avisos, QStringList{"Não foi possível compactar arquivos. No caso do erro persistir reinicie o "
                                  "computador."});
}

TEST(Zip, PastasDoArquivoNaoSaoRecriadas)
{
    QTemporaryDir pasta;
    const QString zipado = pasta.filePath("pacote.zip");
    // The folder entry yields nothing, and "relatorios/2026/nd.txt" keeps only its last part, so
    // nd.txt lands beside raiz.txt.
    gravaZip(zipado, {{"relatorios/", {}, 040755}, {"relatorios/2026/nd.txt", "ND"}, {"raiz.txt", "R"}});
    const QString destino = pasta.filePath("destino");
    ASSERT_TRUE(DescompactaArquivo(zipado, destino));
    EXPECT_EQ(nomesNaPasta(destino), (QStringList{"nd.txt", "raiz.txt"}));
}

TEST(Zip, ArquivoMaliciosoERecusadoInteiroSemGravarNada)
{
    // The first five names point outside the destination by "..", by backslash, from the root or
    // by a drive letter. The last three have ordinary names and are refused for their mode:
    // 0120777 is a symbolic link, 0100755 an executable file and 0060644 a block device.
    const std::vector<EntradaTeste> maliciosas = {
        {"../fora.txt", "x"},
        {"sub/../../fora.txt", "x"},
        {"..\\fora.txt", "x"},
        {"/tmp/korvelta_absoluto.txt", "x"},
        {"C:/Windows/fora.txt", "x"},
        {"atalho", "/etc/passwd", 0120777},
        {"roda.sh", "#!/bin/sh\necho oi\n", 0100755},
        {"dispositivo", "", 0060644},
    };
    for (const EntradaTeste& maliciosa : maliciosas) {
        QTemporaryDir pasta;
        const QString zipado = pasta.filePath("malicioso.zip");
        // The good entry comes first, so an empty destination shows that one refused entry keeps
        // back even those before it.
        gravaZip(zipado, {{"bom.txt", "bom"}, maliciosa});
        // Two folders above the destination give "../" somewhere to land within the temporary
        // folder: "../fora.txt" and "sub/../../fora.txt" would both become a/b/fora.txt, which is
        // checked below.
        const QString destino = pasta.filePath("a/b/destino");
        ScopedDialogHook hook;

        EXPECT_FALSE(DescompactaArquivo(zipado, destino)) << maliciosa.nome;

        ASSERT_EQ(hook.messages().size(), 1) << maliciosa.nome;
        EXPECT_TRUE(hook.messages()[0].startsWith("Arquivo compactado recusado: "))
            << hook.messages()[0].toStdString();
        EXPECT_TRUE(nomesNaPasta(destino).isEmpty()) << maliciosa.nome;
        EXPECT_FALSE(QFile::exists(pasta.filePath("a/b/fora.txt")));
        EXPECT_FALSE(QFile::exists(pasta.filePath("a/fora.txt")));
        EXPECT_FALSE(QFile::exists("/tmp/korvelta_absoluto.txt"));
    }
}

TEST(Zip, BombaDeDescompactacaoERecusadaSemGravarNada)
{
    const QByteArray aleatorio = bytesPoucoCompactaveis(3000, 7);
    korv::office::LimitesZip pequenos;
    // Each case crosses one limit. One entry of 3000 bytes passes 2000; three of 1500 fit one by
    // one but add up to 4500, over 4000. The zeros run with the default limits and are refused for
    // their ratio: deflate shrinks 3 MiB of them about a thousand times, far beyond 200.
    pequenos.entradaMaxima = 2000;
    pequenos.totalMaximo = 4000;
    const struct {
        std::vector<EntradaTeste> entradas;
        korv::office::LimitesZip limites;
        const char* motivo;
    } casos[] = {
        {{{"grande.txt", aleatorio}}, pequenos, "acima do limite"},
        {{{"a.txt", aleatorio.left(1500)}, {"b.txt", aleatorio.left(1500)}, {"c.txt", aleatorio.left(1500)}},
         pequenos,
         "no total"},
        {{{"zeros.bin", QByteArray(3 << 20, '\0')}}, {}, "cresce mais de 200 vezes"},
    };
    for (const auto& caso : casos) {
        QTemporaryDir pasta;
        const QString zipado = pasta.filePath("bomba.zip");
        gravaZip(zipado, caso.entradas);
        const QString destino = pasta.filePath("destino");
        // Called below the user interface, so the reason comes back in resultado.erro instead of a
        // message.
        const auto resultado = korv::office::DescompactaPasta(zipado, destino, {}, {}, nullptr, caso.limites);
        EXPECT_FALSE(resultado.ok) << caso.motivo;
        EXPECT_TRUE(resultado.erro.startsWith("Arquivo compactado recusado: "))
            << resultado.erro.toStdString();
        EXPECT_TRUE(resultado.erro.contains(QLatin1String(caso.motivo))) << resultado.erro.toStdString();
        EXPECT_TRUE(nomesNaPasta(destino).isEmpty()) << caso.motivo;
    }

    // The program's own unpacking says why, and a large file that compresses little passes.
    QTemporaryDir pasta;
    gravaZip(pasta.filePath("bomba.zip"), {{"zeros.bin", QByteArray(3 << 20, '\0')}});
    ScopedDialogHook hook;
    EXPECT_FALSE(DescompactaArquivo(pasta.filePath("bomba.zip"), pasta.filePath("d")));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages()[0].contains("cresce mais de 200 vezes")) << hook.messages()[0].toStdString();
    // The same 3 MiB as the refused zeros, but hardly compressible, so it is the ratio and not the
    // size that separates the two.
    const QByteArray poucoCompactavel = bytesPoucoCompactaveis(3 << 20, 11);
    gravaZip(pasta.filePath("bom.zip"), {{"bom.bin", poucoCompactavel}});
    EXPECT_TRUE(DescompactaArquivo(pasta.filePath("bom.zip"), pasta.filePath("d")));
    EXPECT_EQ(leArquivo(pasta.filePath("d/bom.bin")), poucoCompactavel);
}

TEST(Zip, AtalhoDeixadoNaPastaNaoDesviaAGravacao)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("alvo.txt");
    gravaArquivo(alvo, "intocado");
    const QString destino = pasta.filePath("destino");
    QDir().mkpath(destino);
    // The destination already holds a link with the entry's name. Opening it for writing would
    // change alvo.txt, so unpacking must replace the link itself with a regular file.
    ASSERT_TRUE(QFile::link(alvo, destino + "/nd.txt"));
    const QString zipado = pasta.filePath("pacote.zip");
    gravaZip(zipado, {{"nd.txt", "novo"}});

    ASSERT_TRUE(DescompactaArquivo(zipado, destino));

    EXPECT_EQ(leArquivo(alvo), "intocado");
    EXPECT_FALSE(QFileInfo(destino + "/nd.txt").isSymLink());
    EXPECT_EQ(leArquivo(destino + "/nd.txt"), "novo");
}

TEST(Zip, DescompactaComProgressoComoImportacaoForaDaTela)
{
    QTemporaryDir pasta;
    const QString zipado = pasta.filePath("importa.zip");
    gravaZip(zipado, {{"a.txt", "A"}, {"b.txt", "B"}});
    const QString destino = pasta.filePath("destino");
    ScopedDialogHook hook;
    bool foraDaTela = false;
    QString titulo, acao;
    // The answer runs while the form exists, so the label texts are copied into local variables to
    // be compared after the call.
    hook.answerDialog("TFzipTV", [&](QWidget& form) {
        foraDaTela = form.testAttribute(Qt::WA_DontShowOnScreen);
        titulo = form.findChild<QLabel*>("Label1")->text();
        acao = form.findChild<QLabel*>("Label2")->text();
        return 1;
    });

    // The fourth argument governs the closing messages: with true the count and the success text
    // are expected, while ArquivoComSenha passes false and expects none.
    DescompactaComProgresso(zipado, "", destino, true, false);

    EXPECT_TRUE(foraDaTela);
    EXPECT_EQ(titulo, "DESCOMPACTANDO OS ARQUIVOS AGUARDE...");
    EXPECT_EQ(acao, "Descompactando arquivo:");
    EXPECT_EQ(hook.messages(),
              (QStringList{"Arquivos descompactados: 2", "Importação realizada com sucesso"}));
    EXPECT_EQ(nomesNaPasta(destino), (QStringList{"a.txt", "b.txt"}));
}

TEST(Zip, CancelarNoMeioAvisaImportacaoParcialESemArquivoPelaMetade)
{
    QTemporaryDir pasta;
    const QString zipado = pasta.filePath("grande.zip");
    std::vector<EntradaTeste> entradas;
    for (int i = 1; i <= 4; ++i)
        entradas.push_back(
            {"parte" + std::to_string(i) + ".txt", bytesPoucoCompactaveis(300 * 1024, quint32(i))});
    gravaZip(zipado, entradas);
    const QString destino = pasta.filePath("destino");
    ScopedDialogHook hook;
    // Cancelling asks for confirmation first, so the hook needs both the point to cancel at and
    // the Yes to the question.
    hook.cancelProgressAt(40).answerMessageContaining("interromper", QMessageBox::Yes);
    hook.answerDialog("TFzipTV", 1);

    DescompactaComProgresso(zipado, "", destino, true, true);

    const QStringList escritos = nomesNaPasta(destino);
    // How many files were finished is not fixed, just that it is fewer than four. Those present
    // must have their full 307200 bytes, and the count in the message must agree with the folder.
    EXPECT_LT(escritos.size(), 4);
    for (const QString& nome : escritos)
        EXPECT_EQ(QFileInfo(destino + "/" + nome).size(), 300 * 1024) << nome.toStdString();
    const QStringList mensagens = hook.messages();
    ASSERT_EQ(mensagens.size(), 3);
    EXPECT_EQ(mensagens[0], "Tem certeza que deseja interromper o processo?");
    EXPECT_EQ(mensagens[1], QString("Arquivos descompactados: %1").arg(escritos.size()));
    EXPECT_EQ(mensagens[2], "Operação cancelada arquivo importado parcialmente");
}

TEST(Zip, ArquivoComSenha)
{
    QTemporaryDir pasta;
    const QString zipado = pasta.filePath("senha.zip");
    gravaZip(zipado, {{"sigiloso.txt", "conteúdo"}}, "segredo");

    {
        // The block ends this hook before the next is created, so the single message expected for
        // the wrong password cannot be mixed with anything from here.
        ScopedDialogHook hook;
        DescompactaComProgresso(zipado, "segredo", pasta.filePath("certa"), false, false);
        EXPECT_TRUE(hook.messages().isEmpty());
        EXPECT_EQ(leArquivo(pasta.filePath("certa/sigiloso.txt")), QByteArray("conteúdo"));
    }
    ScopedDialogHook hook;
    // A wrong password gives one message without "sucesso", even though closing messages are asked
    // for, and no empty or partial file remains.
    DescompactaComProgresso(zipado, "errada", pasta.filePath("errada"), true, false);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_FALSE(hook.messages()[0].contains("sucesso"));
    EXPECT_TRUE(nomesNaPasta(pasta.filePath("errada")).isEmpty());
}

TEST(Zip, CompactaComProgresso)
{
    QTemporaryDir pasta;
    gravaArquivo(pasta.filePath("um.txt"), "1");
    gravaArquivo(pasta.filePath("dois.txt"), "2");
    const QString zipado = pasta.filePath("saida.zip");
    ScopedDialogHook hook;

    EXPECT_TRUE(
        CompactaComProgresso(zipado, {pasta.filePath("um.txt"), pasta.filePath("dois.txt")}, true, false));

    // The count here has a space before the colon, unlike "Arquivos descompactados: 2" when
    // unpacking; the comparison is exact, so the two texts must stay as they are.
    EXPECT_EQ(hook.messages(), QStringList{"Arquivos compactados : 2"});
    EXPECT_EQ(entradasDoZip(zipado).size(), 2u);
}

}  // namespace
