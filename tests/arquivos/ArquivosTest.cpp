/*
 * Runs the file, process, printing, viewing and screen-capture functions against real files in
 * temporary folders. What would leave the program is recorded instead: ImpressoraTeste keeps the
 * print jobs, AbridorTeste the opened addresses and ScopedDialogHook the messages. Environment
 * variables point the configuration and system folders at the test's own folder, so they are set
 * before the call under test and unset at the end. Stamped PDFs are checked through their page
 * contents, read by conteudoPaginas, which PdfTest.cpp defines.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/ui/DialogHost.h"
#include "tests/arquivos/ArquivosTeste.h"
#include "tests/support/ImpressoraTeste.h"

namespace {

using namespace arqteste;
using korv::ui::ScopedDialogHook;

// Receives the addresses the program hands to the desktop.
class AbridorTeste : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abertos;
public slots:
    // Qt looks this slot up by name at run time, so the name must match the "abre" given to
    // setUrlHandler, and the class needs Q_OBJECT and the .moc include at the end of the file.
    void abre(const QUrl& url) { abertos << url; }
};

using korvtest::ImpressoraTeste;

TEST(Arquivos, NomeArquivoSemExtensao)
{
    // The extension is read after the last dot, but its first occurrence is what gets removed:
    // "a.txt.b.txt" becomes "a.b.txt", not "a.txt.b". Both slash and backslash end the folder
    // part, and a name without a dot comes back whole.
    const std::vector<std::pair<QString, QString>> casos = {
        {"/home/ana/SistemaKorvelta/dacte.pdf", "dacte"},
        {"C:\\SistemaKorvelta\\fatura.pdf", "fatura"},
        {"relatorio.pdf.pdf", "relatorio.pdf"},
        {"a.txt.b.txt", "a.b.txt"},
        {"/tmp/semextensao", "semextensao"},
    };
    for (const auto& [caminho, esperado] : casos)
        EXPECT_EQ(NomeArquivoSemExtensao(caminho), esperado) << caminho.toStdString();
}

TEST(Arquivos, PastaTemporariaTerminaComSeparador)
{
    // The trailing separator lets a file name be appended directly; the printing test also uses
    // the result as a path prefix.
    EXPECT_TRUE(PastaTemporaria().endsWith('/'));
    EXPECT_TRUE(QDir(PastaTemporaria()).exists());
}

TEST(Arquivos, LeArquivoTexto)
{
    QTemporaryDir pasta;
    gravaArquivo(pasta.filePath("utf8.txt"), "Conhecimento nº 1\n");
    gravaArquivo(pasta.filePath("latin1.txt"), QByteArray("Conhecimento n\xba 1\n"));
    ScopedDialogHook hook;

    EXPECT_EQ(LeArquivoTexto(pasta.filePath("utf8.txt")), "Conhecimento nº 1\n");
    // The lone byte 0xBA is not valid UTF-8, so the expected "º" can only come from reading the
    // file as Latin-1.
    EXPECT_EQ(LeArquivoTexto(pasta.filePath("latin1.txt")), "Conhecimento nº 1\n");
    // A missing file gives an empty text in silence, while a path that exists but cannot be read
    // also gives a message. A folder named like a text file produces the second case below.
    EXPECT_EQ(LeArquivoTexto(pasta.filePath("nao_existe.txt")), "");
    EXPECT_TRUE(hook.messages().isEmpty());

    QDir().mkpath(pasta.filePath("pasta.txt"));
    EXPECT_EQ(LeArquivoTexto(pasta.filePath("pasta.txt")), "");
    EXPECT_EQ(hook.messages(),
              QStringList{"Não foi possivel ler o arquivo \"" + pasta.filePath("pasta.txt") + "\"!"});
}

TEST(Arquivos, OperacoesDeArquivosEPastas)
{
    QTemporaryDir pasta;
    const QString raiz = pasta.path();
    gravaArquivo(raiz + "/a.txt", "A");
    gravaArquivo(raiz + "/lixo1.tmp", "1");
    gravaArquivo(raiz + "/lixo2.TMP", "2");
    gravaArquivo(raiz + "/docs/sub/nd.txt", "ND");

    CriaDiretorio(raiz + "/novo/sub/sub");
    EXPECT_TRUE(QDir(raiz + "/novo/sub/sub").exists());

    // The target decides the meaning of a copy: an existing folder receives the file under its own
    // name, an existing file is overwritten, and a folder copied to a new name becomes that name,
    // so docs/sub/nd.txt ends as copia/sub/nd.txt.
    EXPECT_TRUE(OperacaoArquivo(FO_COPY, nullptr, raiz + "/a.txt", raiz + "/novo"));
    EXPECT_EQ(leArquivo(raiz + "/novo/a.txt"), "A");
    gravaArquivo(raiz + "/b.txt", "B");
    EXPECT_TRUE(OperacaoArquivo(FO_COPY, nullptr, raiz + "/b.txt", raiz + "/novo/a.txt"));
    EXPECT_EQ(leArquivo(raiz + "/novo/a.txt"), "B");

    EXPECT_TRUE(OperacaoArquivo(FO_COPY, nullptr, raiz + "/docs", raiz + "/copia"));
    EXPECT_EQ(leArquivo(raiz + "/copia/sub/nd.txt"), "ND");

    EXPECT_TRUE(OperacaoArquivo(FO_MOVE, nullptr, raiz + "/a.txt", raiz + "/movido.txt"));
    EXPECT_FALSE(QFile::exists(raiz + "/a.txt"));
    EXPECT_EQ(leArquivo(raiz + "/movido.txt"), "A");

    // FO_RENAME takes a bare name here and the file stays in its own folder, unlike FO_MOVE above,
    // which gets a full path.
    EXPECT_TRUE(OperacaoArquivo(FO_RENAME, nullptr, raiz + "/movido.txt", "renomeado.txt"));
    EXPECT_EQ(leArquivo(raiz + "/renomeado.txt"), "A");

    // The pattern ignores case: "*.tmp" must also remove lixo2.TMP, even on a case-sensitive file
    // system.
    EXPECT_TRUE(OperacaoArquivo(FO_DELETE, nullptr, raiz + "/*.tmp"));
    EXPECT_FALSE(QFile::exists(raiz + "/lixo1.tmp"));
    EXPECT_FALSE(QFile::exists(raiz + "/lixo2.TMP"));
    EXPECT_TRUE(OperacaoArquivo(FO_DELETE, nullptr, raiz + "/docs"));
    EXPECT_FALSE(QFileInfo::exists(raiz + "/docs"));

    EXPECT_FALSE(OperacaoArquivo(FO_DELETE, nullptr, raiz + "/nao_existe.txt"));
    EXPECT_FALSE(OperacaoArquivo(FO_COPY, nullptr, raiz + "/nao_existe.txt", raiz + "/x.txt"));
}

TEST(Arquivos, ProgramaRecebeArgumentosSemInterpretacaoEEAguardado)
{
    QTemporaryDir pasta;
    // A shell would split this name at the semicolon and run what follows. Finding exactly one
    // file with the whole name shows that the argument reached touch untouched.
    const QString nome = pasta.filePath("nota; echo $(id) > x 'y'");

    EXPECT_EQ(ExecutaEAguarda("touch", {nome}), 0);
    EXPECT_EQ(nomesNaPasta(pasta.path()), QStringList{QFileInfo(nome).fileName()});

    // Exit code 3 is known only after the 0.2 second sleep, so getting it proves the call waited.
    // The next line keeps -1 for a program that could not be started.
    EXPECT_EQ(ExecutaEAguarda("sh", {"-c", "sleep 0.2; exit 3"}), 3);
    EXPECT_EQ(ExecutaEAguarda(pasta.filePath("nao_existe"), {}), -1);
}

// Tells whether the process still runs, from Linux's /proc. No stat file means it is gone; a
// zombie (state Z) has ended and merely waits to be reaped, so it counts as gone too.
bool processoVivo(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linha = stat.readAll();
    // The line looks like "123 (sleep) S 1 ...". The state letter stands two characters after the
    // closing parenthesis, and the last one is searched because the program name may itself
    // contain parentheses.
    return linha.mid(linha.lastIndexOf(')') + 2, 1) != "Z";
}

// Polls every 20 ms for at most 5 seconds, so a process that never ends fails the test instead of
// hanging it. The state is read once more at the end, as the loop may stop on the time limit.
bool esperaFim(qint64 pid)
{
    QElapsedTimer relogio;
    relogio.start();
    while (processoVivo(pid) && relogio.elapsed() < 5000)
        QThread::msleep(20);
    return !processoVivo(pid);
}

TEST(Arquivos, EncerraSoOsProcessosQueOProgramaIniciou)
{
    QProcess alheio;  // a process this program did not start through ExecutaPrograma
    alheio.start("sleep", {"30"});
    ASSERT_TRUE(alheio.waitForStarted());

    const qint64 nosso = ExecutaPrograma("sleep", {"30"});
    ASSERT_GT(nosso, 0);

    EXPECT_FALSE(EncerraProcesso("outro"));
    // The name is matched without regard to case. Only the sleep started by ExecutaPrograma may
    // end, although alheio runs the same program under the same name.
    EXPECT_TRUE(EncerraProcesso("SLEEP"));
    EXPECT_TRUE(esperaFim(nosso));
    EXPECT_EQ(alheio.state(), QProcess::Running);
    EXPECT_FALSE(EncerraProcesso("sleep"));  // nothing of ours is left running

    alheio.kill();
    alheio.waitForFinished();
}

TEST(Arquivos, ProgramaIniciadoNaPastaDeTrabalhoDadaComArgumentosSemShell)
{
    QTemporaryDir pasta;
    const qint64 pid = ExecutaPrograma("touch", {"marca; rm -rf x"}, pasta.path());
    ASSERT_GT(pid, 0);
    // ExecutaPrograma returns the pid without waiting, so the folder may be listed only after the
    // process has ended.
    EXPECT_TRUE(esperaFim(pid));
    EXPECT_EQ(nomesNaPasta(pasta.path()), QStringList{"marca; rm -rf x"})
        << "one argument, in the folder given";
}

TEST(Arquivos, ImprimeDocumentoCopiasPeloServicoDeImpressao)
{
    QTemporaryDir pasta;
    const QString texto = pasta.filePath("etiqueta.txt");
    gravaArquivo(texto, "ETIQUETA");
    {
        ImpressoraTeste impressora;
        // Zero copies still print one, and a file that is not a PDF is sent from its own path
        // without a stamped copy.
        EXPECT_TRUE(ImprimeDocumento(texto, 0));
        EXPECT_EQ(impressora.chamadas(), QStringList{"-n 1 -- " + texto});
    }
    const QString pdf = pasta.filePath("dacte.pdf");
    gravaPdf(pdf, 2);
    const QByteArray original = leArquivo(pdf);
    UsuarioLogadoCurto = "ANA";
    // The block above has already destroyed the first ImpressoraTeste, so this one must hold just
    // the two PDF calls.
    ImpressoraTeste impressora;

    EXPECT_TRUE(ImprimeDocumento(pdf, 2));

    const QStringList chamadas = impressora.chamadas();
    ASSERT_EQ(chamadas.size(), 2);
    // Two copies are two separate jobs of "-n 1", each with its own stamped file. Jobs count from
    // 1 and the list from 0, hence n - 1.
    for (int n = 1; n <= 2; ++n) {
        EXPECT_TRUE(chamadas[n - 1].startsWith("-n 1 -- " + PastaTemporaria()))
            << chamadas[n - 1].toStdString();
        const QString enviado = chamadas[n - 1].section(" -- ", 1);
        EXPECT_FALSE(QFile::exists(enviado));  // the stamped copy goes once the job is queued
        const auto paginas = conteudoPaginas(impressora.job(n));
        ASSERT_EQ(paginas.size(), 2u);
        EXPECT_NE(paginas[1].find(" ANA 2 de 2) Tj"), std::string::npos);
    }
    EXPECT_EQ(leArquivo(pdf), original);
}

TEST(Arquivos, VisualizaDocumentoAbreNoDesktopOPdfCarimbado)
{
    QTemporaryDir pasta;
    // This folder is never created, so no PDF reader is configured and the PDF goes to the desktop
    // like the other files.
    qputenv("KORVELTA_PASTA_CONFIG", QFile::encodeName(pasta.filePath("config")));
    const QString planilha = pasta.filePath("fretes.xlsx");
    gravaArquivo(planilha, "x");
    const QString pdf = pasta.filePath("nota.pdf");
    gravaPdf(pdf, 1);
    const QByteArray original = leArquivo(pdf);
    AbridorTeste abridor;
    QDesktopServices::setUrlHandler("file", &abridor, "abre");
    QDesktopServices::setUrlHandler("https", &abridor, "abre");

    VisualizaDocumento(planilha);
    VisualizaDocumento(pdf);
    ExecutaArquivo("https://www.example.com/rastreio?awb=1", "");
    // The handlers are removed before the ASSERT below, which can leave the test early and destroy
    // abridor.
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");

    ASSERT_EQ(abridor.abertos.size(), 3);
    EXPECT_EQ(abridor.abertos[2], QUrl("https://www.example.com/rastreio?awb=1"));
    EXPECT_EQ(abridor.abertos[0], QUrl::fromLocalFile(planilha));
    const QString mostrado = abridor.abertos[1].toLocalFile();
    // The PDF is opened as a stamped copy and the original stays byte for byte the same. The copy
    // outlives the call, so the test deletes it.
    EXPECT_NE(mostrado, pdf);
    EXPECT_EQ(conteudoPaginas(mostrado).size(), 1u);
    EXPECT_NE(conteudoPaginas(mostrado)[0].find(" de 1) Tj"), std::string::npos);
    EXPECT_EQ(leArquivo(pdf), original);
    QFile::remove(mostrado);
    qunsetenv("KORVELTA_PASTA_CONFIG");
}

TEST(Arquivos, VisualizaPdfNoLeitorDaConfiguracaoDaEstacao)
{
    QTemporaryDir pasta;
    const QString leitor = pasta.filePath("leitor pdf");
    const QString recebido = pasta.filePath("recebido");
    // A small script plays the reader and writes down the path it was given. It writes to a .tmp
    // file and renames it, so once "recebido" exists its content is complete and the wait below
    // cannot read half a path.
    gravaArquivo(leitor, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                             .arg(recebido)
                             .toUtf8());
    QFile::setPermissions(leitor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The reader's path contains a space, so it must be taken from the ini file as one program
    // name and not split into program and argument.
    gravaArquivo(pasta.filePath("config/Korvelta.ini"), ("[DACTE]\nREADER=" + leitor + "\n").toUtf8());
    qputenv("KORVELTA_PASTA_CONFIG", QFile::encodeName(pasta.filePath("config")));
    const QString pdf = pasta.filePath("dacte.pdf");
    gravaPdf(pdf, 1);

    VisualizaDocumento(pdf);

    QElapsedTimer relogio;
    relogio.start();
    while (!QFile::exists(recebido) && relogio.elapsed() < 5000)
        QThread::msleep(20);
    const QString aberto = QString::fromUtf8(leArquivo(recebido));
    ASSERT_FALSE(aberto.isEmpty());
    EXPECT_NE(aberto, pdf);
    EXPECT_NE(conteudoPaginas(aberto)[0].find(" 1 de 1) Tj"), std::string::npos);
    QFile::remove(aberto);
    qunsetenv("KORVELTA_PASTA_CONFIG");
}

TEST(Arquivos, CapturaTelaErroGravaImagemEZipaAoLado)
{
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", QFile::encodeName(pasta.path()));
    QStringList avisos;

    const QString caminho = CapturaTelaErro([&](const QString& texto) { avisos << texto; });

    EXPECT_TRUE(caminho.startsWith(pasta.path() + "/"));
    EXPECT_TRUE(caminho.endsWith(".err"));
    EXPECT_EQ(QFileInfo(caminho).completeBaseName().size(), 15);  // mmddyyhhmmsszzz
    ASSERT_TRUE(QFile::exists(caminho)) << "no picture of the screen";
    EXPECT_TRUE(avisos.isEmpty());
    // Dropping three characters removes "err" but keeps the dot, and ".zip" adds another: "X.err"
    // gives "X..zip". The doubled dot is the expected name.
    const QString zipado = caminho.left(caminho.size() - 3) + ".zip";
    EXPECT_TRUE(zipado.endsWith("..zip"));
    EXPECT_TRUE(QFile::exists(zipado));
    qunsetenv("KORVELTA_PASTA_SISTEMA");
}

}  // namespace

#include "ArquivosTest.moc"
