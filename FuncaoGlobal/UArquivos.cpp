/*
 * Opens, prints, copies and stamps documents and starts outside programs. A PDF to show or print
 * first goes through CarimbaPDF, which writes a stamped temporary copy and falls back to the
 * original path when it cannot; other documents go straight to the desktop or to lp. Programs
 * started by ExecutaPrograma are kept in a mutex-guarded list with their start times, which
 * EncerraProcesso checks before it signals a pid. File operations expand wildcards, work out a
 * target for each source and report one combined result.
 */
#include "FuncaoGlobal/UArquivos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <mutex>
#include <vector>

#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UZip.h"
#include "platform/report/Pdf.h"
#include "platform/ui/TrabalhadorFundo.h"

// --- Opening documents and starting programs -----------------------------------------------------

namespace {

bool pareceEndereco(const QString& texto)
{
    // At least two characters must precede the colon, so "http:" counts as a scheme but the drive
    // in "C:\nota.pdf" does not. A file that exists under such a name is still taken as a file.
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return esquema.match(texto).hasMatch() && !QFileInfo::exists(texto);
}

QUrl urlDoArquivo(const QString& arquivoOuEndereco)
{
    if (pareceEndereco(arquivoOuEndereco))
        return QUrl(arquivoOuEndereco);
    return QUrl::fromLocalFile(QFileInfo(arquivoOuEndereco).absoluteFilePath());
}

// The processes this program started and may end: pid, program as started, start time (so that
// a pid reused by another process is not ended).
struct ProcessoIniciado {
    qint64 pid = 0;
    QString programa;
    QByteArray inicio;
};
// Guards processosIniciados; hold it for any access to the list.
std::mutex travaProcessos;
std::vector<ProcessoIniciado> processosIniciados;

// The start time of the process in clock ticks since boot (field 22 of /proc/PID/stat), or empty
// when it is not running.
QByteArray inicioProcesso(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray linha = stat.readAll();
    // The command name (field 2) is in parentheses and may hold spaces.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    // The split begins after the command name, at field 3: index 0 is the state and index 19 is
    // field 22, hence the minimum of 20. A zombie ("Z") still has its /proc entry but counts as
    // ended.
    if (campos.size() < 20 || campos.at(0) == "Z")
        return {};
    return campos.at(19);
}

}  // namespace

void ExecutaArquivo(const QString& arquivoOuEndereco, const QString& verbo)
{
    if (verbo.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0) {
        EnviaParaImpressora(arquivoOuEndereco);
        return;
    }
    QDesktopServices::openUrl(urlDoArquivo(arquivoOuEndereco));
}

int ExecutaEAguarda(const QString& programa, const QStringList& argumentos, bool /*visivel*/)
{
    QProcess processo;
    // The program's output goes straight to this program's own streams instead of piling up in the
    // QProcess buffers.
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    processo.start(programa, argumentos);
    if (!processo.waitForStarted())
        return -1;
    // The events processed meanwhile may take the program's end themselves: after that,
    // waitForFinished answers false, so the state says when to stop.
    while (processo.state() != QProcess::NotRunning && !processo.waitForFinished(50))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A crash also gives -1, which cannot be confused with a real exit code, as those run from 0
    // to 255.
    return processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
}

qint64 ExecutaPrograma(const QString& programa, const QStringList& argumentos, const QString& pastaTrabalho)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(programa, argumentos, pastaTrabalho, &pid))
        return 0;
    const QString caminho = QStandardPaths::findExecutable(programa);
    std::lock_guard trava(travaProcessos);
    // The start time is read right after the start. If the program has already ended it is empty,
    // and the next EncerraProcesso drops the entry.
    processosIniciados.push_back({pid, caminho.isEmpty() ? programa : caminho, inicioProcesso(pid)});
    return pid;
}

bool EncerraProcesso(const QString& nome)
{
    std::lock_guard trava(travaProcessos);
    bool encerrou = false;
    for (auto it = processosIniciados.begin(); it != processosIniciados.end();) {
        const QByteArray inicio = inicioProcesso(it->pid);
        // A different start time means that the pid now belongs to another process, which must not
        // be signalled.
        if (inicio.isEmpty() || inicio != it->inicio) {
            it = processosIniciados.erase(it);  // ended already
            continue;
        }
        // A program kept as "/usr/bin/leitor" is matched by "leitor" as well as by the full path.
        const bool mesmoNome = QFileInfo(it->programa).fileName().compare(nome, Qt::CaseInsensitive) == 0 ||
                               it->programa.compare(nome, Qt::CaseInsensitive) == 0;
        // SIGTERM only asks the process to end and nobody waits for it here; the entry stays until
        // a later call finds the process gone.
        if (mesmoNome)
            encerrou = ::kill(pid_t(it->pid), SIGTERM) == 0;
        ++it;
    }
    return encerrou;
}

// --- Files and folders -------------------------------------------------------------------------

namespace {

// Merges into an existing target folder: files of the same name are replaced, other entries there
// stay. After a failed entry the rest are still copied.
bool copiaPasta(const QString& de, const QString& para)
{
    if (!QDir().mkpath(para))
        return false;
    bool ok = true;
    const QDir origem(de);
    for (const QFileInfo& item :
         origem.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString destino = QDir(para).filePath(item.fileName());
        // Links to folders are not descended into, so a link back to a parent cannot cause endless
        // recursion.
        if (item.isDir() && !item.isSymLink()) {
            ok = copiaPasta(item.filePath(), destino) && ok;
        } else {
            // QFile::copy refuses to overwrite, so the old target has to go first.
            QFile::remove(destino);
            ok = QFile::copy(item.filePath(), destino) && ok;
        }
    }
    return ok;
}

bool apagaCaminho(const QString& caminho)
{
    const QFileInfo info(caminho);
    // For a link to a folder only the link is removed; removeRecursively would empty the folder it
    // points to.
    if (info.isDir() && !info.isSymLink())
        return QDir(caminho).removeRecursively();
    return QFile::remove(caminho);
}

bool copiaCaminho(const QString& de, const QString& para)
{
    if (QFileInfo(de).isDir())
        return copiaPasta(de, para);
    // exists() follows links and answers false for a dangling one, hence the separate link test.
    if (QFileInfo::exists(para) || QFileInfo(para).isSymLink())
        apagaCaminho(para);
    return QFile::copy(de, para);
}

bool moveCaminho(const QString& de, const QString& para)
{
    if (QFileInfo::exists(para) || QFileInfo(para).isSymLink())
        apagaCaminho(para);
    // Renaming a folder fails across file systems; then it is copied, and the source is deleted
    // only after a complete copy. QFile::rename has its own copy fallback for files.
    if (QFileInfo(de).isDir() && !QFileInfo(de).isSymLink())
        return QDir().rename(de, para) || (copiaPasta(de, para) && QDir(de).removeRecursively());
    return QFile::rename(de, para);
}

// The sources named by `de`: the path itself, or the entries its last part's wildcards match.
QStringList origensDaOperacao(const QString& de)
{
    const QFileInfo info(de);
    const QString nome = info.fileName();
    if (!nome.contains(QLatin1Char('*')) && !nome.contains(QLatin1Char('?')))
        return {de};
    // Stays empty when nothing matches, which OperacaoArquivo reports as a failure.
    QStringList lista;
    const QDir pasta = info.dir();
    for (const QString& item :
         pasta.entryList({nome}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        lista.append(pasta.filePath(item));
    return lista;
}

// The target of one source: inside `para` when it is an existing folder.
QString destinoDaOperacao(const QString& origem, const QString& para, int quantas)
{
    // With "/b" an existing folder, "/a/x.txt" goes to "/b/x.txt"; if "/b/y.txt" does not exist,
    // it is itself the target.
    if (QFileInfo(para).isDir() &&
        (quantas > 1 || !QFileInfo(origem).isDir() ||
         QFileInfo(origem).absoluteFilePath() != QFileInfo(para).absoluteFilePath()))
        return QDir(para).filePath(QFileInfo(origem).fileName());
    return para;
}

}  // namespace

bool OperacaoArquivo(int tipo, QWidget* /*dono*/, const QString& de, const QString& para)
{
    const QStringList lista = origensDaOperacao(de);
    if (lista.isEmpty())
        return false;
    bool ok = true;
    for (const QString& origem : lista) {
        // A dangling link does not "exist" but can still be deleted, so links pass this check.
        if (!QFileInfo::exists(origem) && !QFileInfo(origem).isSymLink()) {
            ok = false;
            continue;
        }
        switch (tipo) {
            case FO_DELETE:
                // The operation stands to the left of "&& ok" so that it runs even after an
                // earlier source failed; the same holds for the cases below.
                ok = apagaCaminho(origem) && ok;
                break;
            case FO_COPY:
                ok = !para.isEmpty() &&
                     copiaCaminho(origem, destinoDaOperacao(origem, para, int(lista.size()))) && ok;
                break;
            case FO_MOVE:
                ok = !para.isEmpty() &&
                     moveCaminho(origem, destinoDaOperacao(origem, para, int(lista.size()))) && ok;
                break;
            case FO_RENAME: {
                // A bare new name stays in the source's folder.
                const QString destino =
                    para.contains(QLatin1Char('/')) ? para : QFileInfo(origem).dir().filePath(para);
                // Unlike copy and move, this does not clear the target first: the rename fails
                // when the new name is taken.
                ok = !para.isEmpty() && QFileInfo(origem).dir().rename(origem, destino) && ok;
                break;
            }
            default:
                return false;
        }
    }
    return ok;
}

void CriaDiretorio(const QString& pasta)
{
    if (!QDir(pasta).exists())
        QDir().mkpath(pasta);
}

QString LeArquivoTexto(const QString& arquivo)
{
    QFile entrada(arquivo);
    if (!entrada.exists())
        return {};
    if (!entrada.open(QIODevice::ReadOnly)) {
        MensagemSistema(nullptr, QStringLiteral("Não foi possivel ler o arquivo \"%1\"!").arg(arquivo));
        return {};
    }
    const QByteArray dados = entrada.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work on conversion to QString, so the type must stay explicit: with
    // auto, hasError would be asked before anything was decoded.
    const QString texto = utf8(dados);
    return utf8.hasError() ? QString::fromLatin1(dados) : texto;
}

QString PastaTemporaria()
{
    QString pasta = QDir::tempPath();
    // CarimbaPDF joins file names directly onto this path, so the separator must be there.
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

QString NomeArquivoSemExtensao(const QString& caminho)
{
    // Splits at both kinds of slash, so "C:\notas\nota.pdf" gives "nota.pdf" here too.
    QString nome = caminho.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto < 0)
        return nome;
    const QString extensao = nome.mid(ponto);
    return nome.remove(nome.indexOf(extensao), extensao.size());
}

// --- PDF documents -----------------------------------------------------------------------------

namespace {

const QString kPrefixoCarimbado = QStringLiteral("korvelta_carimbo_");

// Stamped copies are left for the viewer that opened them; those of earlier days go.
void apagaCarimbadosAntigos()
{
    // The limit is 24 hours back, not midnight: a copy made yesterday evening survives this
    // morning's cleaning.
    const QDateTime limite = QDateTime::currentDateTime().addDays(-1);
    const QDir pasta(PastaTemporaria());
    for (const QFileInfo& item :
         pasta.entryInfoList({kPrefixoCarimbado + QStringLiteral("*")}, QDir::Files)) {
        if (item.lastModified() < limite)
            QFile::remove(item.filePath());
    }
}

}  // namespace

QString TextoCarimboPDF()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char(' ') +
           UsuarioLogadoCurto + QStringLiteral(" %Page de %EndPage");
}

QString CarimbaPDF(const QString& arquivo)
{
    apagaCarimbadosAntigos();
    // The temporary file reserves a unique name, so stamping the same document twice at once gives
    // two separate copies.
    QTemporaryFile reserva(PastaTemporaria() + kPrefixoCarimbado + NomeArquivoSemExtensao(arquivo) +
                           QStringLiteral("_XXXXXX.pdf"));
    // The copy must outlive this object, since the caller opens or prints it after the return.
    reserva.setAutoRemove(false);
    if (!reserva.open()) {
        qWarning("Não foi possível criar a cópia carimbada de %s", qPrintable(arquivo));
        return arquivo;
    }
    const QString destino = reserva.fileName();
    reserva.close();
    const QString texto = TextoCarimboPDF();
    QString erro;
    // Captures by reference, so the work must be finished when the call that runs it returns; erro
    // is read right after. The message is shown there and not inside the worker.
    const auto carimba = [&] { erro = korv::files::CarimbaPaginas(arquivo, destino, texto); };
    // A long document takes seconds: the windows keep answering meanwhile.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        CursorEspera espera;
        korv::ui::runOnBackgroundWorker(carimba);
    } else {
        carimba();
    }
    if (!erro.isEmpty()) {
        QFile::remove(destino);
        MensagemSistema(nullptr, erro + QStringLiteral("\nO documento segue sem o carimbo."), MB_ICONWARNING);
        // Returning the input path is how callers learn that there is no copy; ImprimeDocumento
        // relies on it.
        return arquivo;
    }
    return destino;
}

void VisualizaDocumento(const QString& arquivo)
{
    if (!korv::files::EhPdf(arquivo)) {
        ExecutaArquivo(arquivo, QStringLiteral("open"));
        return;
    }
    const QString carimbado = CarimbaPDF(arquivo);
    // A configured reader is started through ExecutaPrograma, so EncerraProcesso can end it later;
    // the desktop's viewer is not on that list.
    const QString leitor = LeIni(QStringLiteral("DACTE"), QStringLiteral("READER"));
    if (leitor.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(carimbado).absoluteFilePath()));
    else
        ExecutaPrograma(leitor, {carimbado});
}

bool EnviaParaImpressora(const QString& arquivo, int copias)
{
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    // "--" ends the options of lp, so the path is never read as one. Success means that the job
    // was accepted, not that it has been printed.
    return ExecutaEAguarda(QStringLiteral("lp"), {QStringLiteral("-n"), QString::number(qMax(1, copias)),
                                                  QStringLiteral("--"), caminho}) == 0;
}

bool ImprimeDocumento(const QString& arquivo, int copias)
{
    bool ok = true;
    // Each copy is a print job of its own, so every stamp carries its own time; zero or a negative
    // count still prints once.
    for (int copia = 0; copia < qMax(1, copias); ++copia) {
        if (!korv::files::EhPdf(arquivo)) {
            ok = EnviaParaImpressora(arquivo) && ok;
            continue;
        }
        const QString carimbado = CarimbaPDF(arquivo);
        ok = EnviaParaImpressora(carimbado) && ok;
        // When stamping failed, carimbado is the original document, which must not be deleted.
        if (carimbado != arquivo)
            QFile::remove(carimbado);  // the print service keeps its own copy of the job
    }
    return ok;
}

// --- Error screenshot --------------------------------------------------------------------------

QString CapturaTelaErro(const std::function<void(const QString&)>& avisoStatus)
{
    QScreen* tela = QGuiApplication::primaryScreen();
    const QPixmap imagem = tela ? CopiaAreaTela(tela->geometry()) : QPixmap();
    const QString caminho = CaminhoPastaSistema(
        QDateTime::currentDateTime().toString(QStringLiteral("MMddyyhhmmsszzz")) + QStringLiteral(".err"));
    // The format is named because Qt would otherwise derive it from the suffix, and ".err" is no
    // image type.
    imagem.save(caminho, "JPG", 30);
    CompactaArquivos(caminho.left(caminho.size() - 3) + QStringLiteral(".zip"), caminho, {}, avisoStatus);
    return caminho;
}
