/*
 * Downloads an HTTP answer into a file and prepares the bodies that can be posted for it.
 * TransfereParaArquivo drives libcurl, whose two callbacks share a Transferencia record: one
 * writes the file or keeps the text of a refusal, the other reports progress and honours
 * cancelling. The target file is replaced only after a complete, non-empty 2xx answer. Form lines
 * and multipart parts are built separately, with form text and disk paths converted to
 * Windows-1252.
 */
#include "platform/net/Transferencia.h"

#include "platform/net/Curl.h"

#include <iconv.h>

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace korv::net {

namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
int tamanhoUtf8(unsigned char inicio)
{
    // Tested from the highest lead byte down, as each range would also satisfy the tests below it:
    // 0xE2, which starts the arrow U+2192, gives 3.
    if (inicio >= 0xF0)
        return 4;
    if (inicio >= 0xE0)
        return 3;
    if (inicio >= 0xC0)
        return 2;
    return 1;
}

bool letraOuDigito(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Form encoding of bytes already in Windows-1252: "ação 1" becomes "a%E7%E3o+1". Anything but
// ASCII letters, digits and the space is escaped, so "-" turns into "%2D".
void codificaValor(const QByteArray& valor, QByteArray& destino)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : valor) {
        // Through a signed char, a byte above 0x7F would be negative and the shift below would
        // index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (letraOuDigito(c)) {
            destino += ch;
        } else if (c == ' ') {
            destino += '+';
        } else {
            destino += '%';
            destino += kHex[c >> 4];
            destino += kHex[c & 0x0F];
        }
    }
}

// What the two callbacks and TransfereParaArquivo share. It is filled by position there, so the
// order of the fields matters, and it lives on that function's stack for the length of the
// transfer.
struct Transferencia {
    QSaveFile* arquivo = nullptr;
    qint64 bytes = 0;
    bool falhaEscrita = false;
    const OpcoesTransferencia* opcoes = nullptr;
    CURL* curl = nullptr;
    QByteArray recusa;  // the body of an answer that is not a success, kept to say why
};

std::size_t escreveArquivo(char* dados, std::size_t tamanho, std::size_t quantidade, void* destino)
{
    auto* t = static_cast<Transferencia*>(destino);
    const std::size_t total = tamanho * quantidade;
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // The body of an error answer must not reach the file. Reporting it as consumed lets the
    // transfer finish normally, so the caller can judge by the status.
    if (status < 200 || status > 299) {
        // Enough to explain the refusal, without holding a long page: pieces are added, each cut
        // at 4096 bytes, until that size is reached, so at most 4095 + 4096 = 8191 bytes are kept.
        if (t->recusa.size() < 4096)
            t->recusa.append(dados, qsizetype(qMin<std::size_t>(total, 4096)));
        return total;
    }
    if (t->arquivo->write(dados, qint64(total)) != qint64(total)) {
        t->falhaEscrita = true;
        // A count smaller than total makes libcurl stop; falhaEscrita tells the caller that the
        // disk, not the network, was the cause.
        return 0;
    }
    t->bytes += qint64(total);
    return total;
}

int informaProgresso(void* dados, curl_off_t totalRecebe, curl_off_t recebido, curl_off_t totalEnvia,
                     curl_off_t enviado)
{
    auto* t = static_cast<Transferencia*>(dados);
    const OpcoesTransferencia& o = *t->opcoes;
    // Cancelling takes effect at libcurl's next progress call; a nonzero answer ends the transfer
    // with CURLE_ABORTED_BY_CALLBACK.
    if (o.cancelar && o.cancelar->load())
        return 1;
    if (o.progresso) {
        // The body goes out first; once the answer starts arriving the receiving phase counts.
        const bool enviando = o.post && recebido == 0 && totalRecebe == 0 && enviado <= totalEnvia &&
                              totalEnvia > 0 && enviado < totalEnvia;
        if (enviando)
            o.progresso(qint64(enviado), qint64(totalEnvia), true);
        else
            o.progresso(qint64(recebido), qint64(totalRecebe), false);
    }
    return 0;
}

QString textoErroCurl(CURLcode codigo, const char* erro)
{
    return erro[0] ? QString::fromUtf8(erro).trimmed() : QString::fromUtf8(curl_easy_strerror(codigo));
}

}  // namespace

// Converts in blocks of 256 bytes and puts one "?" where iconv refuses a character. For "a→b" the
// "a" is saved first, the three bytes of the arrow are skipped for a "?", and the loop resumes at
// "b", giving "a?b".
QByteArray ParaWindows1252(const QString& texto)
{
    const QByteArray utf8 = texto.toUtf8();
    QByteArray saida;
    // A Windows-1252 character takes one byte, so the output never outgrows the UTF-8 input.
    saida.reserve(utf8.size());
    iconv_t conversor = iconv_open("WINDOWS-1252", "UTF-8");
    if (conversor == iconv_t(-1))
        return texto.toLatin1();
    char* entrada = const_cast<char*>(utf8.constData());
    std::size_t restante = std::size_t(utf8.size());
    char buffer[256];
    while (restante > 0) {
        char* fim = buffer;
        std::size_t livre = sizeof buffer;
        const std::size_t r = iconv(conversor, &entrada, &restante, &fim, &livre);
        saida.append(buffer, qsizetype(fim - buffer));
        // E2BIG only means that the buffer is full: its bytes were just saved, and the next round
        // continues where iconv left entrada.
        if (r == std::size_t(-1) && errno != E2BIG) {
            // A character the code page cannot write (or a broken sequence): one "?" for it.
            const int salto = std::min<int>(tamanhoUtf8(static_cast<unsigned char>(*entrada)), int(restante));
            saida += '?';
            entrada += salto;
            restante -= std::size_t(salto);
        }
    }
    iconv_close(conversor);
    return saida;
}

// Takes "name=value" lines and encodes what follows the first "=": "q=a=b" gives "q=a%3Db". With
// several lines each one ends in "&", the last included, so "a=1 2" and "b=ç" give "a=1+2&b=%E7&";
// a single line gets none.
QByteArray CorpoFormulario(const QStringList& linhas)
{
    QByteArray corpo;
    const bool separa = linhas.size() > 1;
    for (const QString& linha : linhas) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // A line with no "=", or whose first one is its last character, has no value to encode and
        // goes out as converted text.
        if (igual < 0 || igual == linha.size() - 1) {
            corpo += ParaWindows1252(linha);
        } else {
            corpo += ParaWindows1252(linha.left(igual + 1));
            codificaValor(ParaWindows1252(linha.mid(igual + 1)), corpo);
        }
        if (separa)
            corpo += '&';
    }
    return corpo;
}

ResultadoTransferencia TransfereParaArquivo(const QString& url, const QString& arquivo,
                                            const OpcoesTransferencia& opcoes)
{
    ResultadoTransferencia resultado;
    const QUrl endereco(url);
    const QString esquema = endereco.scheme().toLower();
    if (!endereco.isValid() || endereco.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        resultado.erro = QStringLiteral("Endereço inválido: %1").arg(url);
        return resultado;
    }
    IniciaCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        resultado.erro = QStringLiteral("Não foi possível iniciar o cliente HTTP.");
        return resultado;
    }
    QSaveFile saida(arquivo);
    // Without this, QSaveFile could write straight over the target when it cannot create its
    // temporary file, and a failed transfer would destroy the old contents.
    saida.setDirectWriteFallback(false);
    if (!saida.open(QIODevice::WriteOnly)) {
        resultado.erro = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
        return resultado;
    }
    CURL* c = curl.get();
    Transferencia t{&saida, 0, false, &opcoes, c, {}};
    char erro[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = endereco.toEncoded();
    ListaCurl cabecalhos;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A redirect is not followed; its 3xx status ends up as a refusal below.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(opcoes.tempoConexaoSegundos));
    // There is no limit on total time. The transfer is dropped when it stays below 1 byte per
    // second for tempoParadaSegundos, so a slow but moving download can finish.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(opcoes.tempoParadaSegundos));
    if (!opcoes.proxySistema)
        curl_easy_setopt(c, CURLOPT_PROXY, "");  // straight to the server, whatever the environment says
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, escreveArquivo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    // libcurl skips the progress callback by default, and cancelling depends on it.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, informaProgresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    if (opcoes.post) {
        cabecalhos.adiciona("Content-Type: " + opcoes.tipoConteudo);
        // An empty value removes the header, so libcurl does not ask for a "100 Continue" before
        // sending a body.
        cabecalhos.adiciona("Expect:");
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The body is not copied, so opcoes must stay unchanged during the transfer. The explicit
        // size below lets it contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, opcoes.corpo.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(opcoes.corpo.size()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.lista);
    } else {
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    }

    const CURLcode codigo = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resultado.status);
    resultado.bytes = t.bytes;
    if (codigo != CURLE_OK) {
        // Asked first because a failed write reaches here as a libcurl error too and would
        // otherwise be reported as a communication failure.
        if (t.falhaEscrita)
            resultado.erro = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
        else if (codigo == CURLE_ABORTED_BY_CALLBACK)
            resultado.erro = QStringLiteral("A transferência foi cancelada.");
        else
            resultado.erro = QStringLiteral("Falha na comunicação com %1: %2")
                                 .arg(endereco.host(), textoErroCurl(codigo, erro));
    } else if (resultado.status < 200 || resultado.status > 299) {
        resultado.erro = ComMotivoDaRecusa(
            QStringLiteral("O servidor %1 respondeu com o código %2").arg(endereco.host()).arg(resultado.status), t.recusa);
    } else if (t.bytes == 0) {
        resultado.erro = QStringLiteral("O servidor %1 não enviou nenhum conteúdo.").arg(endereco.host());
    }
    if (!resultado.erro.isEmpty()) {
        // Discards the temporary file, leaving whatever was at the target before.
        saida.cancelWriting();
        return resultado;
    }
    // The rename to the final name happens here, and ok waits for it: a full disk can still
    // surface at this point.
    if (!saida.commit()) {
        resultado.erro = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
        return resultado;
    }
    resultado.ok = true;
    return resultado;
}

// --- Multipart bodies ------------------------------------------------------------------------------

CorpoMultipart::CorpoMultipart()
    : CorpoMultipart(QByteArray(27, '-') +
                     QDateTime::currentDateTime().toString(QStringLiteral("MMddyyhhmmsszzz")).toLatin1())
{
}

// The parts are not searched for the boundary, so the text given must not occur in them.
CorpoMultipart::CorpoMultipart(QByteArray fronteira) : m_fronteira(std::move(fronteira)) {}

QByteArray CorpoMultipart::tipoConteudo() const
{
    return QByteArrayLiteral("multipart/form-data; boundary=") + m_fronteira;
}

// The line break before a delimiter belongs to the delimiter, not to the previous value, so the
// first field goes without one. The name is written between quotes as given, with no escaping.
void CorpoMultipart::campo(const QByteArray& nome, const QByteArray& valor)
{
    if (!m_primeiraParte)
        m_corpo += "\r\n";
    m_corpo += "--" + m_fronteira + "\r\nContent-Disposition: form-data; name=\"" + nome + "\"\r\n\r\n" + valor;
    m_primeiraParte = false;
}

void CorpoMultipart::parteArquivo(const QByteArray& nome, const QByteArray& nomeArquivo,
                                  const QByteArray& conteudo, const QByteArray& tipo)
{
    m_corpo += "\r\n--" + m_fronteira + "\r\nContent-Disposition: form-data; name=\"" + nome +
               "\"; filename=\"" + nomeArquivo + "\"\r\nContent-Type: " + tipo + "\r\n\r\n" + conteudo;
}

// The file is read whole into memory, and the path as given, not just the last name, is sent as
// its filename. If it cannot be opened, the exception leaves m_corpo as it was.
void CorpoMultipart::parteArquivoDoDisco(const QByteArray& nome, const QString& caminho, const QByteArray& tipo)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    parteArquivo(nome, ParaWindows1252(caminho), arquivo.readAll(), tipo);
}

// Writes the closing delimiter and hands over the body, leaving the object empty and ready for
// another one with the same boundary. tipoConteudo() stays correct for the body returned.
QByteArray CorpoMultipart::fecha()
{
    m_corpo += "\r\n--" + m_fronteira + "--\r\n";
    m_primeiraParte = true;
    return std::exchange(m_corpo, {});
}

}  // namespace korv::net
