/*
 * Resolves a port name to a print destination and sends raw bytes there, either through the lp
 * command or into a file. EscrevePorta gets the destination from DestinoDaPorta and picks the
 * sender by its type. Both senders report failure in the result's ok and erro.
 */
#include "documents/UPortaImpressao.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

ResultadoImpressao EnviaFila(const DestinoImpressao& destino, const QByteArray& bytes)
{
    ResultadoImpressao resultado;
    resultado.destino = destino.nome;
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
    // Without a file argument lp reads the job from standard input until it ends, so the channel
    // must be closed before the unlimited wait below.
    lp.closeWriteChannel();
    lp.waitForFinished(-1);
    resultado.ok = lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
    if (!resultado.ok)
        resultado.erro = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    return resultado;
}

ResultadoImpressao GravaArquivo(const DestinoImpressao& destino, const QByteArray& bytes)
{
    ResultadoImpressao resultado;
    resultado.destino = destino.nome;
    QFile arquivo(destino.nome);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        resultado.erro = arquivo.errorString();
        return resultado;
    }
    resultado.ok = arquivo.write(bytes) == bytes.size() && arquivo.flush();
    if (!resultado.ok)
        resultado.erro = arquivo.errorString();
    return resultado;
}

}  // namespace

DestinoImpressao DestinoDaPorta(const QString& porta, const QDateTime& agora)
{
    const QString nome = porta.trimmed();
    if (nome.isEmpty() || nome.compare(QLatin1String("C:\\LPT1"), Qt::CaseInsensitive) == 0 ||
        nome.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) == 0)
        return {DestinoImpressao::Tipo::FilaPadrao, {}};
    // A plain name is a queue; a share path such as \\srv\HP_01 is cut to its last part, HP_01. A
    // name with a dot, colon or blank does not match and falls through to the file case.
    static const QRegularExpression fila(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (fila.match(nome).hasMatch())
        return {DestinoImpressao::Tipo::Fila, nome};
    if (nome.startsWith(QLatin1String("\\\\"))) {
        const QString ultima = nome.section(QLatin1Char('\\'), -1);
        if (fila.match(ultima).hasMatch())
            return {DestinoImpressao::Tipo::Fila, ultima};
    }
    QString arquivo = nome;
    // The time stamp goes before the last ".txt", so each print gets its own file: rel.txt at
    // 2024-01-02 03:04:05.678 becomes rel240102030405678.txt. Other names stay unchanged and are
    // truncated on each print.
    const int txt = arquivo.lastIndexOf(QLatin1String(".txt"), -1, Qt::CaseInsensitive);
    if (txt >= 0)
        arquivo.insert(txt, agora.toString(QStringLiteral("yyMMddhhmmsszzz")));
    return {DestinoImpressao::Tipo::Arquivo, arquivo};
}

ResultadoImpressao EscrevePorta(const QString& porta, const QByteArray& bytes, const QDateTime& agora)
{
    const DestinoImpressao destino = DestinoDaPorta(porta, agora);
    return destino.tipo == DestinoImpressao::Tipo::Arquivo ? GravaArquivo(destino, bytes) : EnviaFila(destino, bytes);
}
