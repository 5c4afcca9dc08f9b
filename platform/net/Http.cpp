/*
 * Builds query addresses and performs GET requests through libcurl, with the answer collected in
 * memory. HttpGet checks the address before creating a curl handle, lets acumulaCorpo gather the
 * body up to a fixed limit, and then judges the status. A bad address, a failed transfer or a
 * status outside 2xx ends in ErroHttp, so a returned answer is always a 2xx one.
 */
#include "platform/net/Http.h"

#include "platform/net/Curl.h"

#include <QUrl>
#include <QUrlQuery>
#include <memory>

namespace korv::net {

namespace {

// Bodies larger than this are not a short text answer: the request fails.
constexpr std::size_t kTamanhoMaximoCorpo = 1024 * 1024;

// Curl may deliver the body in several blocks, so the limit is tested against the sum before
// appending; a body of exactly 1048576 bytes still passes.
std::size_t acumulaCorpo(char* dados, std::size_t tamanho, std::size_t quantidade, void* destino)
{
    auto* corpo = static_cast<QByteArray*>(destino);
    const std::size_t bytes = tamanho * quantidade;
    if (std::size_t(corpo->size()) + bytes > kTamanhoMaximoCorpo)
        return 0;  // makes curl fail with a write error
    corpo->append(dados, qsizetype(bytes));
    return bytes;
}

}  // namespace

QString MontaUrlConsulta(const QString& endereco, const QList<QPair<QString, QString>>& consulta)
{
    QString url = endereco;
    // An address that already has a query is continued with "&": "/p?a=1" plus the pair b, "x y"
    // gives "/p?a=1&b=x%20y". With no pairs the address is returned unchanged.
    QChar separador = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    for (const auto& [chave, valor] : consulta) {
        url += separador + QString::fromLatin1(QUrl::toPercentEncoding(chave)) + QLatin1Char('=') +
               QString::fromLatin1(QUrl::toPercentEncoding(valor));
        separador = QLatin1Char('&');
    }
    return url;
}

RespostaHttp HttpGet(const QString& url, int tempoLimiteSegundos, const QByteArray& aceita)
{
    const QUrl endereco(url, QUrl::StrictMode);
    const QString esquema = endereco.scheme().toLower();
    if (!endereco.isValid() || endereco.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        throw ErroHttp(QStringLiteral("Endereço inválido: %1").arg(url).toStdString());

    IniciaCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw ErroHttp("Não foi possível iniciar o cliente HTTP.");
    CURL* c = curl.get();
    char erro[CURL_ERROR_SIZE] = {};
    RespostaHttp resposta;
    // Curl does not copy this list, so its owner must live until the request has run.
    ListaCurl cabecalhos;
    cabecalhos.adiciona("Accept: " + aceita);
    const QByteArray urlBytes = endereco.toEncoded();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // This limit covers the whole request, connection included, so the equal connection limit
    // below adds no time to it.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(tempoLimiteSegundos));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(tempoLimiteSegundos));
    // Redirects are not followed: a 302 arrives as the final status and is refused below.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.lista);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, acumulaCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta.corpo);

    const CURLcode codigo = curl_easy_perform(c);
    if (codigo != CURLE_OK) {
        // Curl's specific message is preferred, with the generic text for the code when the buffer
        // is empty. The exception names only the host, leaving the path and query out.
        const QString detalhe =
            erro[0] ? QString::fromUtf8(erro).trimmed() : QString::fromUtf8(curl_easy_strerror(codigo));
        throw ErroHttp(
            QStringLiteral("Falha na requisição a %1: %2").arg(endereco.host(), detalhe).toStdString());
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
    // The body of a refusal has been collected as well, so a short plain answer can be added to
    // the message; an HTML page leaves just the code.
    if (resposta.status < 200 || resposta.status > 299)
        throw ErroHttp(ComMotivoDaRecusa(QStringLiteral("O serviço em %1 respondeu com o código %2")
                                             .arg(endereco.host())
                                             .arg(resposta.status),
                                         resposta.corpo)
                           .toStdString());
    return resposta;
}

}  // namespace korv::net
