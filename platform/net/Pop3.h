#pragma once

// A POP3 mailbox session: the message count, a message's headers, the whole message and its
// deletion, all on one connection that ends with QUIT when the session goes away (the server
// applies deletions then). TLS is required unless the configuration says otherwise (a test
// mailbox on the loopback). The password goes to the server only; it is never part of an
// address or a message. Not for use from two threads at once.

#include <QByteArray>
#include <QString>
#include <memory>

namespace korv::net {

struct ConfigPop3 {
    QString servidor;
    int porta = 995;  // 995: TLS from the start; any other port: STLS before the log-in
    QString usuario;
    QString senha;
    bool exigeTls = true;
    int tempoConexaoSegundos = 20;
};

class CaixaPop3 {
public:
    explicit CaixaPop3(ConfigPop3 config);
    ~CaixaPop3();
    CaixaPop3(const CaixaPop3&) = delete;
    CaixaPop3& operator=(const CaixaPop3&) = delete;

    // Each answers false, with Erro() saying why in Portuguese, when the server or the network
    // failed; numbers run from 1.
    bool Conta(int& quantidade);
    bool Cabecalhos(int numero, QByteArray& cabecalhos);  // TOP n 0
    bool Mensagem(int numero, QByteArray& mensagem);      // RETR n
    bool Apaga(int numero);                               // DELE n
    const QString& Erro() const { return m_erro; }

private:
    bool pede(const QByteArray& caminho, const QByteArray& comando, bool semCorpo, QByteArray* resposta);
    struct Sessao;
    ConfigPop3 m_config;
    std::unique_ptr<Sessao> m_sessao;
    QString m_erro;
};

}  // namespace korv::net
