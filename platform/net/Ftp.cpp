/*
 * Uploads one local file to an FTP server through libcurl. The file is read directly for binary
 * transfers, or from a memory copy with normalised line ends for ASCII ones, and leArquivo feeds
 * either source to curl. Caminho builds the remote path from the folders and the file's bare name,
 * while guardaSistema picks the server's description out of the control replies. Settings, timing
 * and the outcome meet in EnviaArquivoFtp, which reports failures in the result's text.
 */
#include "platform/net/Ftp.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <memory>

#include "platform/net/Curl.h"

namespace korv::net {

namespace {

// Read callback of curl: returning 0 ends the upload normally, so a read error (-1) must become an
// abort, or a truncated file would count as complete.
std::size_t leArquivo(char* destino, std::size_t tamanho, std::size_t quantidade, void* origem)
{
    auto* arquivo = static_cast<QIODevice*>(origem);
    const qint64 lidos = arquivo->read(destino, qint64(tamanho * quantidade));
    return lidos < 0 ? CURL_READFUNC_ABORT : std::size_t(lidos);
}

// Blank folder names are skipped and the others trimmed and percent-encoded: folders "a", " " and
// "b c" with the name "x.txt" give "/a/b%20c/x.txt".
QByteArray Caminho(const QStringList& pastas, const QString& nome)
{
    QByteArray caminho = "/";
    for (const QString& pasta : pastas) {
        const QString limpa = pasta.trimmed();
        if (!limpa.isEmpty())
            caminho += QUrl::toPercentEncoding(limpa) + "/";
    }
    return caminho + QUrl::toPercentEncoding(nome);
}

// The server's answer to SYST ("215 UNIX Type: L8"), among the control connection's lines.
std::size_t guardaSistema(char* dados, std::size_t tamanho, std::size_t quantidade, void* destino)
{
    const QByteArray linha = QByteArray(dados, qsizetype(tamanho * quantidade)).trimmed();
    // The space after 215 leaves out continuation lines ("215-"). For "215 UNIX Type: L8" the text
    // kept is "UNIX Type: L8".
    if (linha.startsWith("215 "))
        *static_cast<QString*>(destino) = QString::fromUtf8(linha.mid(4));
    // Curl takes any other count as a failure, so lines that are not of interest must also be
    // reported as consumed.
    return tamanho * quantidade;
}

}  // namespace

ResultadoFtp EnviaArquivoFtp(const ConfigFtp& config, const QStringList& pastas, const QString& arquivoLocal)
{
    ResultadoFtp resultado;
    if (config.servidor.trimmed().isEmpty()) {
        resultado.erro = QStringLiteral("Servidor FTP não configurado.");
        return resultado;
    }
    QFile arquivo(arquivoLocal);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        resultado.erro = QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivoLocal);
        return resultado;
    }
    // In ASCII the client puts a CR before every LF it sends: lines go out as LF so that the wire
    // carries the file's own CR LF once.
    QBuffer texto;
    // Points to the file or to the memory buffer; both are declared in this function and so
    // outlive the transfer that reads them.
    QIODevice* origem = &arquivo;
    if (config.ascii) {
        // ASCII mode loads the whole file into memory, whereas binary mode reads it in pieces.
        QByteArray dados = arquivo.readAll();
        dados.replace("\r\n", "\n");
        texto.setData(dados);
        texto.open(QIODevice::ReadOnly);
        origem = &texto;
    }
    IniciaCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        resultado.erro = QStringLiteral("Não foi possível iniciar o cliente FTP.");
        return resultado;
    }
    CURL* c = curl.get();
    char erro[CURL_ERROR_SIZE] = {};
    const QByteArray url = "ftp://" + QUrl::toAce(config.servidor.trimmed()) + ":" +
                           QByteArray::number(config.porta) + Caminho(pastas, QFileInfo(arquivoLocal).fileName());
    const QByteArray usuario = config.usuario.toUtf8();
    const QByteArray senha = config.senha.toUtf8();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leArquivo);
    curl_easy_setopt(c, CURLOPT_READDATA, origem);
    // The size is announced only in binary mode. In ASCII the source is shorter than the file:
    // 1000 bytes with ten CR LF pairs leave 990 to read.
    if (!config.ascii)
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(arquivo.size()));
    if (config.ativo) {
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");  // active: the address of the control connection
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);  // passive: EPSV, then PASV
        curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, config.ascii ? 1L : 0L);
    // One CWD is sent per folder, and with creation turned off a missing folder makes the upload
    // fail.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(config.tempoConexaoSegundos));
    // Under 1 byte per second for tempoParadaSegundos drops the transfer. No total limit is set,
    // so a large file may take as long as it needs while data keeps moving.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(config.tempoParadaSegundos));
    // Keeps curl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    ListaCurl antes;
    antes.adiciona("*SYST");  // "*": a server that does not answer it still takes the file
    curl_easy_setopt(c, CURLOPT_PREQUOTE, antes.lista);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, guardaSistema);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &resultado.sistema);
    QElapsedTimer relogio;
    relogio.start();
    const CURLcode codigo = curl_easy_perform(c);
    // The time covers the whole curl call, connection and log-in included, and is recorded for
    // failures too.
    resultado.milissegundos = relogio.elapsed();
    curl_off_t enviados = 0;
    // Read before the result is checked, so a failed upload can still report the bytes it had
    // sent.
    if (curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &enviados) == CURLE_OK)
        resultado.bytes = qint64(enviados);
    if (codigo != CURLE_OK) {
        // The error buffer names the server's answer or the network failure; the password is
        // never part of it (it is not in the address).
        resultado.erro = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(codigo));
        return resultado;
    }
    resultado.ok = true;
    return resultado;
}

}  // namespace korv::net
