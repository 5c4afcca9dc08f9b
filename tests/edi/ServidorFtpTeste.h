/*
 * Accepts FTP clients on a background thread and answers their commands line by line until QUIT, a
 * closed connection or the stop flag. An upload takes two steps: a data command first leaves
 * either a listening socket or the client's port, and STOR then uses it to receive the file. The
 * test's thread and the server's share the stop flag, the refusal count and the command log, which
 * are atomic or held under a mutex.
 */
#pragma once

// A small FTP server on the loopback for the upload tests: one user and password, passive data
// connections (EPSV and PASV) or active ones (EPRT and PORT, the modes and types it saw kept),
// folders changed into (never created) under a root folder, files
// stored there. It serves one client at a time on a thread of its own and stops with the object.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace ftptest {

// The thread holds `this`, so the object has to stay where it was built for as long as it runs. A
// client should be disconnected before the object goes, because the session waits in recv for its
// next command.
class ServidorFtpTeste {
public:
    ServidorFtpTeste(QString raiz, QByteArray usuario, QByteArray senha)
        : m_raiz(std::move(raiz)), m_usuario(std::move(usuario)), m_senha(std::move(senha))
    {
        // The socket listens and its port is known before the thread starts, so a client may
        // connect as soon as the constructor returns.
        m_escuta = abreEscuta(m_porta);
        m_thread = std::thread([this] { atende(); });
    }
    ~ServidorFtpTeste()
    {
        // The order matters: the flag lets the loops end, join waits for the thread, and only then
        // is the socket closed. Closed earlier, its descriptor could still be in use by poll or
        // accept.
        m_parar = true;
        m_thread.join();
        ::close(m_escuta);
    }
    int porta() const { return m_porta; }
    // Log-ins refused so far.
    int recusas() const { return m_recusas; }
    // The data-connection commands and TYPE arguments received, in order ("EPRT", "PASV", "A"...).
    std::string comandos() const
    {
        // The copy to return is made while the lock is held, so the caller gets a text that the
        // server's thread can no longer change.
        std::lock_guard<std::mutex> trava(m_trava);
        return m_comandos;
    }

private:
    // Opens a listening socket on the loopback and gives its port through `porta`. The caller owns
    // the socket and must close it.
    static int abreEscuta(int& porta)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const int sim = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        // The zeroed address leaves the port at 0, which asks the system for a free one;
        // getsockname below then tells which it was. Tests can so run side by side without a fixed
        // port.
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
        ::listen(s, 4);
        socklen_t tamanho = sizeof endereco;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        porta = ntohs(endereco.sin_port);
        return s;
    }
    // Waits up to five seconds for a connection (or until stopped); -1 when none came.
    int aceita(int escuta)
    {
        // Fifty waits of 100 ms make the five seconds, and the flag is looked at between them, so
        // a stop is noticed within about a tenth of a second.
        for (int i = 0; i < 50 && !m_parar; ++i) {
            pollfd p{escuta, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0)
                return ::accept(escuta, nullptr, nullptr);
        }
        return -1;
    }
    // Connects to the client's port for an active transfer; -1 when refused. The caller closes the
    // socket it gets.
    static int conecta(int porta)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        endereco.sin_port = htons(uint16_t(porta));
        if (::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    void anota(const std::string& texto)
    {
        std::lock_guard<std::mutex> trava(m_trava);
        // Entries are joined by single blanks: EPSV followed by TYPE A reads "EPSV A".
        m_comandos += (m_comandos.empty() ? "" : " ") + texto;
    }
    static void envia(int s, const std::string& linha)
    {
        // FTP ends its lines with CR LF. MSG_NOSIGNAL turns a write to a client that has left into
        // an error; otherwise SIGPIPE could end the whole test program.
        const std::string texto = linha + "\r\n";
        ::send(s, texto.data(), texto.size(), MSG_NOSIGNAL);
    }
    // Reads one command without its line ending. Going byte by byte takes nothing beyond the
    // newline, so no buffer has to be kept between calls. False means the connection ended; a line
    // cut short by that is not to be used.
    static bool leLinha(int s, std::string& linha)
    {
        linha.clear();
        char c = 0;
        while (::recv(s, &c, 1, 0) == 1) {
            if (c == '\n')
                return true;
            if (c != '\r')
                linha += c;
        }
        return false;
    }
    void atende()
    {
        // With no client, aceita gives -1 after its wait and the loop tries again. The next client
        // is accepted when the current session has ended.
        while (!m_parar) {
            const int cliente = aceita(m_escuta);
            if (cliente >= 0) {
                sessao(cliente);
                ::close(cliente);
            }
        }
    }
    void sessao(int c)
    {
        envia(c, "220 servidor de teste");
        // The folder, log-in and passive socket are local, so a new client starts at the root and
        // has to log in again.
        QString pasta = m_raiz;
        bool entrou = false;
        std::string usuario;
        int dados = -1;
        std::string linha;
        while (!m_parar && leLinha(c, linha)) {
            // A command without a blank is taken whole, since substr accepts npos as its length;
            // its argument is then empty.
            const std::string comando = linha.substr(0, linha.find(' '));
            const std::string argumento = linha.find(' ') == std::string::npos ? "" : linha.substr(linha.find(' ') + 1);
            if (comando == "USER") {
                usuario = argumento;
                envia(c, "331 senha");
            } else if (comando == "PASS") {
                entrou = usuario == m_usuario.toStdString() && argumento == m_senha.toStdString();
                if (!entrou)
                    ++m_recusas;
                envia(c, entrou ? "230 ok" : "530 recusado");
            } else if (!entrou) {
                // The order of the branches makes this the gate: the commands below it, QUIT
                // included, need a log-in first.
                envia(c, "530 entre primeiro");
            } else if (comando == "PWD") {
                envia(c, "257 \"/\"");
            } else if (comando == "SYST") {
                envia(c, "215 UNIX Type: L8");
            } else if (comando == "CWD") {
                // "/" goes back to the root; other names are taken from the current folder, which
                // changes only if the destination exists.
                const QString destino = argumento == "/" ? m_raiz : pasta + "/" + QString::fromStdString(argumento);
                if (QDir(destino).exists()) {
                    pasta = destino;
                    envia(c, "250 ok");
                } else {
                    envia(c, "550 pasta inexistente");
                }
            } else if (comando == "EPRT" || comando == "PORT") {
                anota(comando);
                // EPRT |1|127.0.0.1|porta|, PORT h1,h2,h3,h4,p1,p2: the client listens on the loopback.
                int porta = 0;
                if (comando == "EPRT") {
                    const auto fim = argumento.rfind('|', argumento.size() - 2);
                    porta = std::stoi(argumento.substr(fim + 1));
                } else {
                    // PORT sends the port as two bytes: "127,0,0,1,195,80" gives 195 * 256 + 80 =
                    // 50000.
                    const auto ultima = argumento.rfind(',');
                    const auto penultima = argumento.rfind(',', ultima - 1);
                    porta = std::stoi(argumento.substr(penultima + 1)) * 256 + std::stoi(argumento.substr(ultima + 1));
                }
                // The latest data command wins. A passive socket left open would be preferred by
                // STOR over the client's port.
                if (dados >= 0)
                    ::close(dados);
                dados = -1;
                m_portaAtiva = porta;
                envia(c, "200 ok");
            } else if (comando == "EPSV" || comando == "PASV") {
                anota(comando);
                // Leaves active mode, so STOR waits on the new passive socket.
                m_portaAtiva = 0;
                int porta = 0;
                if (dados >= 0)
                    ::close(dados);
                dados = abreEscuta(porta);
                if (comando == "EPSV")
                    envia(c, "229 passivo (|||" + std::to_string(porta) + "|)");
                else
                    envia(c, "227 passivo (127,0,0,1," + std::to_string(porta / 256) + "," + std::to_string(porta % 256) + ")");
            } else if (comando == "TYPE") {
                anota(argumento);
                envia(c, "200 ok");
            } else if (comando == "STOR" && (dados >= 0 || m_portaAtiva > 0)) {
                // The 150 goes out before the data connection is made, as the client expects a
                // first reply to STOR before the transfer.
                envia(c, "150 enviando");
                const int conexao = dados >= 0 ? aceita(dados) : conecta(m_portaAtiva);
                QFile arquivo(pasta + "/" + QString::fromStdString(argumento));
                arquivo.open(QIODevice::WriteOnly);
                char bloco[4096];
                ssize_t lidos = 0;
                // The client marks the end of the file by closing the data connection, which recv
                // reports as 0.
                while (conexao >= 0 && (lidos = ::recv(conexao, bloco, sizeof bloco, 0)) > 0)
                    arquivo.write(bloco, lidos);
                arquivo.close();
                if (conexao >= 0)
                    ::close(conexao);
                // A passive socket serves one upload; the next one needs a new EPSV or PASV, or
                // STOR is answered with 502.
                if (dados >= 0)
                    ::close(dados);
                dados = -1;
                envia(c, "226 recebido");
            } else if (comando == "QUIT") {
                envia(c, "221 tchau");
                break;
            } else {
                envia(c, "502 não implementado");
            }
        }
        // A session may end between EPSV or PASV and the upload, with the socket still open.
        if (dados >= 0)
            ::close(dados);
    }

    QString m_raiz;
    QByteArray m_usuario;
    QByteArray m_senha;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic_bool m_parar{false};
    std::atomic_int m_recusas{0};
    // The client's port for active transfers; 0 when none was given or passive mode was chosen
    // since.
    int m_portaAtiva = 0;
    // Mutable, so that comandos() can lock it while being const.
    mutable std::mutex m_trava;
    std::string m_comandos;
    std::thread m_thread;
};

}  // namespace ftptest
