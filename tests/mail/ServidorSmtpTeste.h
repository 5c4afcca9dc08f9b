#pragma once

// A small SMTP server on 127.0.0.1 for the mail tests: STARTTLS with a self-signed certificate
// made at start (its PEM file is the CA file the client trusts), AUTH LOGIN, and a list of
// recipients it refuses. It keeps every message it accepted.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mailtest {

struct MensagemRecebida {
    QString remetente;
    QStringList destinatarios;
    QByteArray dados;
    QString usuario, senha;  // of AUTH LOGIN
    bool tls = false;
};

class ServidorSmtpTeste {
public:
    // `ofereceTls` false: a server that never offers STARTTLS.
    explicit ServidorSmtpTeste(bool ofereceTls = true);
    ~ServidorSmtpTeste();

    int porta() const { return m_porta; }
    QString arquivoCertificado() const;
    void recusa(const QString& destinatario) { std::lock_guard g(m_trava); m_recusados << destinatario.toLower(); }
    std::vector<MensagemRecebida> mensagens() const { std::lock_guard g(m_trava); return m_mensagens; }

private:
    void atende();
    void conversa(int socket);

    bool m_ofereceTls;
    QTemporaryDir m_pasta;
    int m_escuta = -1;
    int m_porta = 0;
    void* m_contexto = nullptr;  // SSL_CTX
    std::atomic<bool> m_parar{false};
    std::thread m_thread;
    mutable std::mutex m_trava;
    QStringList m_recusados;
    std::vector<MensagemRecebida> m_mensagens;
};

}  // namespace mailtest
