/*
 * The constructor binds a listening socket to a port the system picks and starts a thread running
 * atende, which hands an accepted connection to sessao. A session reads commands through linha and
 * works on the copy of the mailbox it took when the client connected; the shared list m_mensagens
 * is replaced, under m_trava, at QUIT. The test thread can read the result through mensagens while
 * the server runs. The destructor raises m_parar, which both waiting loops check, and joins the
 * thread before closing the listening socket.
 */
#pragma once

// A small POP3 mailbox on the loopback for the customer-service mail tests: one user and
// password, the messages given, LIST, TOP, RETR and DELE (applied at QUIT, as servers do). It
// serves one client at a time on a thread of its own and stops with the object.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace pop3test {

class ServidorPop3Teste {
public:
    ServidorPop3Teste(QByteArray usuario, QByteArray senha, QList<QByteArray> mensagens)
        : m_usuario(std::move(usuario)), m_senha(std::move(senha)), m_mensagens(std::move(mensagens))
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        const int sim = 1;
        ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        // The zeroed address leaves the port at 0, so the system assigns a free one and tests
        // running side by side do not collide; getsockname reads the choice back for porta().
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
        ::listen(m_escuta, 4);
        socklen_t tamanho = sizeof endereco;
        ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        // Started last, because atende uses m_escuta from its first line. The socket is already
        // listening, so a client may connect as soon as the constructor returns.
        m_thread = std::thread([this] { atende(); });
    }
    ~ServidorPop3Teste()
    {
        // The flag must be raised before the join, or the join would not return. The wait lasts up
        // to about 100 ms when idle, and up to 5 s when linha is waiting on a silent client.
        m_parar = true;
        m_thread.join();
        ::close(m_escuta);
    }
    int porta() const { return m_porta; }
    // What the mailbox holds now.
    QList<QByteArray> mensagens() const
    {
        std::lock_guard trava(m_trava);
        return m_mensagens;
    }

private:
    void atende()
    {
        while (!m_parar) {
            // The 100 ms limit lets the loop look at m_parar again; a bare accept would block
            // until a client came.
            pollfd p{m_escuta, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int s = ::accept(m_escuta, nullptr, nullptr);
            if (s >= 0) {
                sessao(s);
                ::close(s);
            }
        }
    }
    // MSG_NOSIGNAL turns a write to a client that has gone into an error return instead of a
    // SIGPIPE, which would end the whole test program.
    static void envia(int s, const QByteArray& texto) { ::send(s, texto.constData(), size_t(texto.size()), MSG_NOSIGNAL); }
    // One command line, or empty when the client left.
    QByteArray linha(int s, QByteArray& pendente)
    {
        // pendente belongs to the session and keeps what arrived beyond the first line. If "USER
        // a\r\nPASS b\r\n" comes in one read, this call returns "USER a" and the next returns
        // "PASS b" without touching the socket.
        for (;;) {
            const qsizetype fim = pendente.indexOf("\r\n");
            if (fim >= 0) {
                const QByteArray l = pendente.left(fim);
                pendente.remove(0, fim + 2);
                return l;
            }
            pollfd p{s, POLLIN, 0};
            // Stopping the server, or 5 s without data, looks to sessao like a client that left,
            // so nothing is deleted.
            if (m_parar || ::poll(&p, 1, 5000) <= 0)
                return {};
            char buffer[4096];
            const ssize_t lidos = ::recv(s, buffer, sizeof buffer, 0);
            if (lidos <= 0)
                return {};
            pendente.append(buffer, lidos);
        }
    }
    static QByteArray multilinha(const QByteArray& texto)
    {
        QByteArray saida = "+OK\r\n";
        for (QByteArray l : texto.split('\n')) {
            if (l.endsWith('\r'))
                l.chop(1);
            // A line holding just a dot ends the answer, so a text line that starts with one gets
            // a second: ".x" travels as "..x" and the client strips it.
            if (l.startsWith('.'))
                l.prepend('.');
            saida += l + "\r\n";
        }
        return saida + ".\r\n";
    }
    void sessao(int s)
    {
        envia(s, "+OK caixa de teste\r\n");
        QByteArray pendente;
        QByteArray usuario;
        bool autenticado = false;
        std::set<int> apagadas;
        QList<QByteArray> caixa = mensagens();
        for (;;) {
            const QByteArray comando = linha(s, pendente);
            if (comando.isEmpty())
                return;  // left without QUIT: nothing deleted
            const QList<QByteArray> partes = comando.split(' ');
            const QByteArray verbo = partes.first().toUpper();
            // A missing or non-numeric argument becomes 0, which existe rejects along with numbers
            // already deleted, so such a TOP, RETR or DELE falls through to the final -ERR.
            const int n = partes.size() > 1 ? partes.at(1).toInt() : 0;
            const bool existe = n >= 1 && n <= caixa.size() && !apagadas.count(n);
            if (verbo == "CAPA") {
                envia(s, "+OK\r\nUSER\r\nTOP\r\nUIDL\r\n.\r\n");
            } else if (verbo == "USER") {
                usuario = partes.value(1);
                envia(s, "+OK\r\n");
            } else if (verbo == "PASS") {
                // The password is the rest of the line after "PASS ", not the second word, so it
                // may contain spaces.
                autenticado = usuario == m_usuario && comando.mid(5) == m_senha;
                envia(s, autenticado ? "+OK\r\n" : "-ERR senha\r\n");
            } else if (!autenticado) {
                envia(s, "-ERR\r\n");
            } else if (verbo == "LIST" && partes.size() == 1) {
                QByteArray lista;
                // Numbers stay fixed during a session: with message 2 of 3 deleted, the list shows
                // 1 and 3.
                for (int i = 1; i <= caixa.size(); ++i)
                    if (!apagadas.count(i))
                        lista += QByteArray::number(i) + " " + QByteArray::number(caixa.at(i - 1).size()) + "\n";
                // Drops the last newline, which multilinha would otherwise turn into an empty line
                // in the listing.
                lista.chop(1);
                envia(s, lista.isEmpty() ? QByteArray("+OK\r\n.\r\n") : multilinha(lista));
            } else if (verbo == "STAT") {
                envia(s, "+OK " + QByteArray::number(int(caixa.size() - apagadas.size())) + " 0\r\n");
            } else if ((verbo == "TOP" || verbo == "RETR") && existe) {
                const QByteArray& m = caixa.at(n - 1);
                if (verbo == "TOP") {
                    // The line count of TOP is not used: the answer is the headers and the blank
                    // line after them, or the whole message if it has no blank line.
                    qsizetype fim = m.indexOf("\r\n\r\n");
                    if (fim < 0)
                        fim = m.indexOf("\n\n");
                    envia(s, multilinha(fim < 0 ? m : m.left(fim) + "\n"));
                } else {
                    envia(s, multilinha(m));
                }
            } else if (verbo == "DELE" && existe) {
                apagadas.insert(n);
                envia(s, "+OK\r\n");
            } else if (verbo == "NOOP") {
                envia(s, "+OK\r\n");
            } else if (verbo == "QUIT") {
                {
                    // The new list is in place before +OK is sent, so a test that has seen the
                    // answer to QUIT finds the deletions in mensagens().
                    std::lock_guard trava(m_trava);
                    QList<QByteArray> restantes;
                    for (int i = 1; i <= caixa.size(); ++i)
                        if (!apagadas.count(i))
                            restantes.append(caixa.at(i - 1));
                    m_mensagens = restantes;
                }
                envia(s, "+OK\r\n");
                return;
            } else {
                envia(s, "-ERR\r\n");
            }
        }
    }

    QByteArray m_usuario, m_senha;
    mutable std::mutex m_trava;
    QList<QByteArray> m_mensagens;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic_bool m_parar{false};
    std::thread m_thread;
};

}  // namespace pop3test
