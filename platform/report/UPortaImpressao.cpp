/*
 * Delivers raw bytes to whatever a port text names: the default print queue, a named queue, a
 * device under /dev or a plain file. EscrevePorta has DestinoDaPorta classify the text, then
 * either pipes the bytes to lp or writes them itself. Failures to start, open or write come back
 * in ResultadoImpressao, which DescreveImpressao turns into a message.
 */
#include "platform/report/UPortaImpressao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

ResultadoImpressao EnviaFila(const DestinoImpressao& destino, const QByteArray& bytes)
{
    ResultadoImpressao resultado;
    resultado.destino = destino.nome;
    // Raw makes the queue pass the bytes on unfiltered, so printer control codes arrive intact.
    // Without -d, lp picks the system's default queue.
    QStringList argumentos{QStringLiteral("-o"), QStringLiteral("raw")};
    if (destino.tipo == DestinoImpressao::Tipo::Fila)
        argumentos << QStringLiteral("-d") << destino.nome;
    QProcess lp;
    lp.start(QStringLiteral("lp"), argumentos);
    if (!lp.waitForStarted()) {
        resultado.erro = QStringLiteral("O serviço de impressão (lp) não pôde ser iniciado.");
        return resultado;
    }
    lp.write(bytes);
    // lp reads its standard input until it ends; with the channel left open, the unlimited wait
    // below would never return.
    lp.closeWriteChannel();
    lp.waitForFinished(-1);
    // The exit code means something only after a normal exit. Success says that lp accepted the
    // job, not that paper came out.
    resultado.ok = lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
    if (!resultado.ok)
        resultado.erro = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    return resultado;
}

// A path under /dev names a printer device: it is opened only when it exists and is one, so that
// a missing device is reported instead of becoming a plain file there.
QString RecusaDispositivo(const QString& caminho)
{
    // Cleaned first, so that /tmp/../dev/lp0 is recognised too. An empty answer means no
    // objection.
    if (!QDir::cleanPath(caminho).startsWith(QLatin1String("/dev/")))
        return {};
    struct stat dados {};
    if (::stat(QFile::encodeName(caminho).constData(), &dados) != 0)
        return QStringLiteral("O dispositivo de impressão %1 não existe.").arg(caminho);
    // Only character devices pass; a directory or a disk is refused.
    if (!S_ISCHR(dados.st_mode))
        return QStringLiteral("%1 não é um dispositivo de impressão.").arg(caminho);
    return {};
}

ResultadoImpressao GravaArquivo(const DestinoImpressao& destino, const QByteArray& bytes)
{
    ResultadoImpressao resultado;
    resultado.destino = destino.nome;
    // Comes before any open, because opening for writing would create the missing name.
    resultado.erro = RecusaDispositivo(destino.nome);
    if (!resultado.erro.isEmpty())
        return resultado;
    const bool dispositivo = QDir::cleanPath(destino.nome).startsWith(QLatin1String("/dev/"));
    QFile arquivo(destino.nome);
    if (destino.porTrabalho) {
        // Another job of the same millisecond has the name: this one takes the next free one.
        const int txt = destino.nome.lastIndexOf(QLatin1String(".txt"), -1, Qt::CaseInsensitive);
        for (int vez = 2; !arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly); ++vez) {
            // If the name does not exist, the open failed for another reason, such as a missing
            // folder, and further numbers would not help.
            if (!QFile::exists(arquivo.fileName()) || vez > 999) {
                resultado.erro = arquivo.errorString();
                return resultado;
            }
            // Built from the original name each time, so suffixes do not pile up: a.txt, a-2.txt,
            // a-3.txt.
            arquivo.setFileName(QString(destino.nome).insert(txt, QStringLiteral("-%1").arg(vez)));
        }
        resultado.destino = arquivo.fileName();
    }
    else if (!arquivo.open(dispositivo ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Truncate)) {
        resultado.erro = arquivo.errorString();
        return resultado;
    }
    // A short write counts as failure, and the flush brings out errors, such as a full disk, that
    // buffering would hide.
    resultado.ok = arquivo.write(bytes) == bytes.size() && arquivo.flush();
    if (!resultado.ok)
        resultado.erro = arquivo.errorString();
    resultado.arquivo = !dispositivo;
    return resultado;
}

}  // namespace

DestinoImpressao DestinoDaPorta(const QString& porta, const QDateTime& agora)
{
    const QString nome = porta.trimmed();
    if (nome.isEmpty() || nome.compare(QLatin1String("C:\\LPT1"), Qt::CaseInsensitive) == 0 ||
        nome.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) == 0)
        return {DestinoImpressao::Tipo::FilaPadrao, {}};
    static const QRegularExpression fila(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A bare name is a queue; a dot, slash, colon or space sends the text on to the cases below.
    if (fila.match(nome).hasMatch())
        return {DestinoImpressao::Tipo::Fila, nome};
    if (nome.startsWith(QLatin1String("\\\\"))) {
        // A network path keeps only its last part: \\server\laser prints to the local queue laser.
        const QString ultima = nome.section(QLatin1Char('\\'), -1);
        if (fila.match(ultima).hasMatch())
            return {DestinoImpressao::Tipo::Fila, ultima};
    }
    QString arquivo = nome;
    const int txt = arquivo.lastIndexOf(QLatin1String(".txt"), -1, Qt::CaseInsensitive);
    // The time goes in before the last .txt as fifteen digits, down to the millisecond. Such a
    // name is never overwritten, while a file without .txt is replaced by each job.
    if (txt >= 0)
        arquivo.insert(txt, agora.toString(QStringLiteral("yyMMddhhmmsszzz")));
    return {DestinoImpressao::Tipo::Arquivo, arquivo, txt >= 0};
}

ResultadoImpressao EscrevePorta(const QString& porta, const QByteArray& bytes, const QDateTime& agora)
{
    const DestinoImpressao destino = DestinoDaPorta(porta, agora);
    return destino.tipo == DestinoImpressao::Tipo::Arquivo ? GravaArquivo(destino, bytes) : EnviaFila(destino, bytes);
}

QString DescreveImpressao(const ResultadoImpressao& resultado)
{
    // The default queue has no name to show, so its error stands alone.
    if (!resultado.ok)
        return resultado.destino.isEmpty() ? resultado.erro
                                           : QStringLiteral("%1 (%2)").arg(resultado.erro, resultado.destino);
    if (resultado.arquivo)
        return QStringLiteral("Gravado no arquivo %1.").arg(QDir::toNativeSeparators(resultado.destino));
    // A job that reached a queue or device needs no message.
    return {};
}
