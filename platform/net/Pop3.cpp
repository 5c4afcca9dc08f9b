/*
 * Reads and deletes messages in a POP3 mailbox through one libcurl handle. The public calls
 * translate to a URL path and an optional command and go through pede, which opens the session on
 * first use and keeps it for the following requests. A failed request records its reason in m_erro
 * and drops the session, so the next call connects again.
 */
#include "platform/net/Pop3.h"

#include <QUrl>

#include "platform/net/Curl.h"

namespace korv::net {

namespace {

// libcurl may deliver an answer in several pieces, so each is appended. Returning less than was
// offered would make libcurl abort the transfer.
std::size_t guarda(char* dados, std::size_t tamanho, std::size_t quantidade, void* destino)
{
    static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * quantidade));
    return tamanho * quantidade;
}

}  // namespace

// libcurl keeps a pointer to erro, so the buffer has to live as long as the handle and stay at one
// address. The destructor body runs before the members are destroyed, so the buffer still exists
// during the cleanup.
struct CaixaPop3::Sessao {
    CURL* curl = nullptr;
    QByteArray usuario, senha, base;
    char erro[CURL_ERROR_SIZE] = {};
    ~Sessao()
    {
        if (curl)
            curl_easy_cleanup(curl);  // QUIT on the open connection
    }
};

CaixaPop3::CaixaPop3(ConfigPop3 config) : m_config(std::move(config)) {}

// Defined here because the unique_ptr needs the complete Sessao to destroy it, and the header only
// declares that type.
CaixaPop3::~CaixaPop3() = default;

bool CaixaPop3::pede(const QByteArray& caminho, const QByteArray& comando, bool semCorpo, QByteArray* resposta)
{
    m_erro.clear();
    if (!m_sessao) {
        if (m_config.servidor.trimmed().isEmpty()) {
            m_erro = QStringLiteral("Servidor POP3 não configurado.");
            return false;
        }
        IniciaCurl();
        auto sessao = std::make_unique<Sessao>();
        sessao->curl = curl_easy_init();
        if (!sessao->curl) {
            m_erro = QStringLiteral("Não foi possível iniciar o cliente POP3.");
            return false;
        }
        const bool implicito = m_config.porta == 995;
        sessao->base = (implicito ? "pop3s://" : "pop3://") + QUrl::toAce(m_config.servidor.trimmed()) + ":" +
                       QByteArray::number(m_config.porta);
        sessao->usuario = m_config.usuario.toUtf8();
        sessao->senha = m_config.senha.toUtf8();
        CURL* c = sessao->curl;
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, sessao->erro);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
        curl_easy_setopt(c, CURLOPT_USERNAME, sessao->usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, sessao->senha.constData());
        // On port 995 the pop3s scheme already encrypts from the start, so exigeTls matters only
        // on other ports. There CURLUSESSL_ALL fails the request if STLS cannot be had, and
        // CURLUSESSL_NONE does not try it.
        if (!implicito)
            curl_easy_setopt(c, CURLOPT_USE_SSL, long(m_config.exigeTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_config.tempoConexaoSegundos));
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, guarda);
        // The session is stored only once fully configured; the early returns above leave m_sessao
        // null, so a later call starts over.
        m_sessao = std::move(sessao);
    }
    CURL* c = m_sessao->curl;
    QByteArray corpo;
    const QByteArray url = m_sessao->base + caminho;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // The handle remembers its options between requests, so command, body flag and destination are
    // set each time. A null command clears an earlier TOP or DELE and brings back libcurl's own
    // LIST or RETR.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, comando.isEmpty() ? nullptr : comando.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, semCorpo ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
    m_sessao->erro[0] = 0;
    const CURLcode codigo = curl_easy_perform(c);
    if (codigo != CURLE_OK) {
        m_erro = QString::fromUtf8(m_sessao->erro[0] ? m_sessao->erro : curl_easy_strerror(codigo));
        // Message numbers belong to one POP3 session. After a failure, count again before using
        // numbers obtained earlier.
        m_sessao.reset();
        return false;
    }
    if (resposta)
        *resposta = std::move(corpo);
    return true;
}

// The root path makes libcurl send LIST, which answers one line per message. "1 120\r\n2 4500\r\n"
// splits into three pieces; the last is empty and is not counted, so quantidade becomes 2. On
// failure quantidade is left untouched.
bool CaixaPop3::Conta(int& quantidade)
{
    QByteArray lista;
    if (!pede("/", {}, false, &lista))
        return false;
    quantidade = 0;
    for (const QByteArray& linha : lista.split('\n'))
        if (!linha.trimmed().isEmpty())
            ++quantidade;
    return true;
}

// The number sits inside the command, since TOP takes a second argument after it: message 3 gives
// "TOP 3 0", with zero body lines. The path stays "/" so that libcurl adds no number of its own.
bool CaixaPop3::Cabecalhos(int numero, QByteArray& cabecalhos)
{
    return pede("/", "TOP " + QByteArray::number(numero) + " 0", false, &cabecalhos);
}

bool CaixaPop3::Mensagem(int numero, QByteArray& mensagem)
{
    return pede("/" + QByteArray::number(numero), {}, false, &mensagem);
}

// libcurl joins the command and the number from the path into "DELE 3". The answer is a status
// line with no body, hence semCorpo.
bool CaixaPop3::Apaga(int numero)
{
    return pede("/" + QByteArray::number(numero), "DELE", true, nullptr);
}

}  // namespace korv::net
