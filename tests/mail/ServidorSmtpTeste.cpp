/*
 * Runs a small SMTP server on the loopback address, in a thread of its own, so that tests can send
 * real mail and look at what arrived. The constructor writes a fresh certificate, then binds and
 * listens before it starts the thread, so port and certificate are ready when it returns. The
 * thread accepts one connection at a time and answers its commands line by line, in plain text
 * until STARTTLS and over TLS afterwards. Accepted mails and refused addresses are accessed under
 * m_trava. The destructor joins the thread before it frees what the thread uses.
 */
#include "tests/mail/ServidorSmtpTeste.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <stdexcept>

namespace mailtest {

namespace {

// A key and a self-signed certificate for 127.0.0.1, written to `arquivo` as PEM.
SSL_CTX* contextoComCertificado(const QString& arquivo)
{
    EVP_PKEY* chave = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Version numbers count from zero, so 2 means X.509 v3, the version that allows the extensions
    // added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Validity starts a minute in the past, so a client checking at once does not find the
    // certificate not yet valid. It ends after an hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, chave);
    X509_NAME* nome = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    // Issuer and subject are the same, which makes the certificate self-signed. The subject has to
    // be complete before it is copied here.
    X509_set_issuer_name(cert, nome);
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // A client that connects to an IP address looks for it in the subject alternative name.
    // CA:TRUE lets the same file serve the client as its trusted root.
    for (const auto& [nid, valor] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                      std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extensao = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
        X509_add_ext(cert, extensao, -1);
        X509_EXTENSION_free(extensao);
    }
    // Signing comes last, because a field changed afterwards would invalidate the signature.
    X509_sign(cert, chave, EVP_sha256());

    FILE* saida = fopen(QFile::encodeName(arquivo).constData(), "w");
    PEM_write_X509(saida, cert);
    fclose(saida);

    SSL_CTX* contexto = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(contexto, cert);
    SSL_CTX_use_PrivateKey(contexto, chave);
    // The context holds its own references to certificate and key, so both can be released here.
    // The context itself belongs to the caller.
    X509_free(cert);
    EVP_PKEY_free(chave);
    return contexto;
}

// One connection, plain until STARTTLS, then over TLS.
class Canal {
public:
    explicit Canal(int socket) : m_socket(socket) {}
    // The channel owns the socket. SSL_shutdown still writes to it and SSL_free does not close it,
    // so the socket is closed last.
    ~Canal()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        close(m_socket);
    }
    bool tls() const { return m_ssl != nullptr; }
    // m_ssl is set even if the handshake fails, and tls() then already returns true. After false
    // the channel must not be used any more.
    bool iniciaTls(SSL_CTX* contexto)
    {
        m_ssl = SSL_new(contexto);
        SSL_set_fd(m_ssl, m_socket);
        return SSL_accept(m_ssl) == 1;
    }
    void envia(const QByteArray& linha)
    {
        const QByteArray dados = linha + "\r\n";
        if (m_ssl)
            SSL_write(m_ssl, dados.constData(), int(dados.size()));
        else
            (void)::send(m_socket, dados.constData(), size_t(dados.size()), MSG_NOSIGNAL);
    }
    // One line without its CRLF; false at the end of the connection.
    bool linha(QByteArray& linha)
    {
        while (true) {
            // The buffer is searched before the socket is read, because one read can bring several
            // lines. If MAIL and RCPT arrive together, the first call returns MAIL and the next
            // returns RCPT without reading.
            const qsizetype fim = m_buffer.indexOf("\r\n");
            if (fim >= 0) {
                linha = m_buffer.left(fim);
                m_buffer.remove(0, fim + 2);
                return true;
            }
            char bloco[4096];
            const int lidos = m_ssl ? SSL_read(m_ssl, bloco, sizeof bloco)
                                    : int(::recv(m_socket, bloco, sizeof bloco, 0));
            if (lidos <= 0)
                return false;
            m_buffer.append(bloco, lidos);
        }
    }

private:
    int m_socket;
    SSL* m_ssl = nullptr;
    QByteArray m_buffer;
};

QString enderecoDoComando(const QByteArray& linha)
{
    const qsizetype abre = linha.indexOf('<'), fecha = linha.indexOf('>');
    return abre >= 0 && fecha > abre ? QString::fromUtf8(linha.mid(abre + 1, fecha - abre - 1)) : QString();
}

}  // namespace

ServidorSmtpTeste::ServidorSmtpTeste(bool ofereceTls) : m_ofereceTls(ofereceTls)
{
    m_contexto = contextoComCertificado(arquivoCertificado());
    m_escuta = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || listen(m_escuta, 8) != 0)
        throw std::runtime_error("servidor SMTP de teste: bind/listen");
    // The port was left at zero for the system to choose, so the real one has to be read back.
    socklen_t tamanho = sizeof endereco;
    getsockname(m_escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    m_porta = ntohs(endereco.sin_port);
    m_thread = std::thread([this] { atende(); });
}

ServidorSmtpTeste::~ServidorSmtpTeste()
{
    // The thread sees the flag after 50 ms at most when idle, or once the current conversation
    // ends. Only after the join may the socket and the context be released.
    m_parar = true;
    m_thread.join();
    close(m_escuta);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_contexto));
}

QString ServidorSmtpTeste::arquivoCertificado() const
{
    return m_pasta.filePath(QStringLiteral("ca.pem"));
}

void ServidorSmtpTeste::atende()
{
    while (!m_parar) {
        pollfd espera{m_escuta, POLLIN, 0};
        // The timeout lets the loop look at m_parar again. A blocking accept would keep the
        // destructor waiting for a client.
        if (poll(&espera, 1, 50) <= 0)
            continue;
        const int cliente = accept(m_escuta, nullptr, nullptr);
        if (cliente >= 0)
            conversa(cliente);
    }
}

void ServidorSmtpTeste::conversa(int socket)
{
    Canal canal(socket);
    // Lives as long as the connection, so a login also counts for later mails, while MAIL replaces
    // the sender and clears the recipients.
    MensagemRecebida atual;
    canal.envia("220 127.0.0.1 ESMTP teste");
    QByteArray linha;
    while (canal.linha(linha)) {
        const QByteArray comando = linha.left(4).toUpper();
        if (comando == "EHLO" || comando == "HELO") {
            // A hyphen after 250 announces further lines and a space marks the last one, so the
            // 8BITMIME line has to come last.
            canal.envia("250-127.0.0.1");
            if (m_ofereceTls && !canal.tls())
                canal.envia("250-STARTTLS");
            if (canal.tls())
                canal.envia("250-AUTH LOGIN");
            canal.envia("250 8BITMIME");
        } else if (linha.toUpper() == "STARTTLS" && m_ofereceTls) {
            canal.envia("220 pronto");
            // Returning destroys the channel, which closes the connection.
            if (!canal.iniciaTls(static_cast<SSL_CTX*>(m_contexto)))
                return;
        } else if (linha.toUpper().startsWith("AUTH LOGIN")) {
            QByteArray usuario, senha;
            canal.envia("334 VXNlcm5hbWU6");
            canal.linha(usuario);
            canal.envia("334 UGFzc3dvcmQ6");
            canal.linha(senha);
            // User and password each arrive as a base64 line. Any pair is accepted, and both are
            // recorded for the test to check.
            atual.usuario = QString::fromUtf8(QByteArray::fromBase64(usuario));
            atual.senha = QString::fromUtf8(QByteArray::fromBase64(senha));
            canal.envia("235 ok");
        } else if (comando == "MAIL") {
            // Mail is accepted only over TLS. A server built without STARTTLS therefore refuses
            // every MAIL command.
            if (!canal.tls()) {
                canal.envia("530 Must issue a STARTTLS command first");
                continue;
            }
            atual.remetente = enderecoDoComando(linha);
            atual.destinatarios.clear();
            canal.envia("250 ok");
        } else if (comando == "RCPT") {
            const QString destino = enderecoDoComando(linha);
            bool recusado;
            {
                std::lock_guard g(m_trava);
                // The address is lower-cased before the lookup, so the set has to hold lower-case
                // addresses to match.
                recusado = m_recusados.contains(destino.toLower());
            }
            if (recusado) {
                canal.envia("550 5.1.1 mailbox unavailable");
            } else {
                atual.destinatarios << destino;
                canal.envia("250 ok");
            }
        } else if (comando == "DATA") {
            canal.envia("354 go ahead");
            QByteArray dados, parte;
            while (canal.linha(parte) && parte != ".")
                dados += (parte.startsWith("..") ? parte.mid(1) : parte) + "\r\n";
            atual.dados = dados;
            atual.tls = canal.tls();
            {
                std::lock_guard g(m_trava);
                // The mail is stored before the 250 goes out, so a test whose send has succeeded
                // is sure to find it in the list.
                m_mensagens.push_back(atual);
            }
            canal.envia("250 accepted");
        } else if (comando == "RSET" || comando == "NOOP") {
            canal.envia("250 ok");
        } else if (comando == "QUIT") {
            canal.envia("221 bye");
            return;
        } else {
            canal.envia("502 not implemented");
        }
    }
}

}  // namespace mailtest
