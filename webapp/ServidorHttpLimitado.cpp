#include "webapp/ServidorHttpLimitado.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korv::webapp {

namespace {

using Relogio = std::chrono::steady_clock;

// Set on the listening thread while it turns away a connection the queue has no room for.
thread_local bool tSemVaga = false;

// Workers taking accepted connections from a queue of bounded length. A connection beyond it is
// handed back at once, on the listening thread, to be answered "busy" (the task interface gives
// no way to refuse one).
class FilaLimitada : public httplib::TaskQueue {
public:
    FilaLimitada(std::size_t trabalhadores, std::size_t esperaMaxima) : m_esperaMaxima(esperaMaxima)
    {
        for (std::size_t i = 0; i < std::max<std::size_t>(trabalhadores, 1); ++i)
            m_trabalhadores.emplace_back([this] { trabalha(); });
    }

    void enqueue(std::function<void()> tarefa) override
    {
        {
            std::lock_guard trava(m_trava);
            if (m_tarefas.size() < m_esperaMaxima) {
                m_tarefas.push_back(std::move(tarefa));
                m_acorda.notify_one();
                return;
            }
        }
        tSemVaga = true;
        tarefa();
        tSemVaga = false;
    }

    void shutdown() override
    {
        {
            std::lock_guard trava(m_trava);
            m_parando = true;
        }
        m_acorda.notify_all();
        for (auto& t : m_trabalhadores)
            t.join();
    }

private:
    void trabalha()
    {
        for (;;) {
            std::function<void()> tarefa;
            {
                std::unique_lock trava(m_trava);
                m_acorda.wait(trava, [this] { return m_parando || !m_tarefas.empty(); });
                if (m_tarefas.empty())
                    return;
                tarefa = std::move(m_tarefas.front());
                m_tarefas.pop_front();
            }
            tarefa();
        }
    }

    const std::size_t m_esperaMaxima;
    std::mutex m_trava;
    std::condition_variable m_acorda;
    std::deque<std::function<void()>> m_tarefas;
    std::vector<std::thread> m_trabalhadores;
    bool m_parando = false;
};

std::chrono::milliseconds duracao(time_t segundos, time_t microssegundos)
{
    return std::chrono::milliseconds(segundos * 1000 + microssegundos / 1000);
}

void enderecoDe(int (*consulta)(int, sockaddr*, socklen_t*), socket_t sock, std::string& ip, int& porta)
{
    sockaddr_storage endereco{};
    socklen_t tamanho = sizeof endereco;
    if (consulta(sock, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
        return;
    char host[NI_MAXHOST];
    char servico[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&endereco), tamanho, host, sizeof host, servico, sizeof servico,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        porta = std::atoi(servico);
    }
}

// The socket of one connection, read through a buffer, where every wait for the client ends at
// the earlier of the silence time-out and the deadline of the request (or of its answer).
class FluxoComPrazo : public httplib::Stream {
public:
    FluxoComPrazo(socket_t sock, std::chrono::milliseconds silencioLeitura, std::chrono::milliseconds silencioEscrita,
                  std::chrono::milliseconds prazo)
        : m_sock(sock), m_silencioLeitura(silencioLeitura), m_silencioEscrita(silencioEscrita), m_prazo(prazo)
    {
    }

    // Waits up to `espera` for the first byte of the next request, then starts its deadline.
    bool proximoPedido(std::chrono::milliseconds espera)
    {
        if (m_inicio == m_fim && !aguarda(POLLIN, espera, Relogio::now() + espera))
            return false;
        m_fimLeitura = Relogio::now() + m_prazo;
        m_fimEscrita.reset();
        return true;
    }

    // Whether a wait of this connection ended at a deadline: the connection is not kept.
    bool prazoEsgotado() const { return m_esgotado; }

    bool is_readable() const override
    {
        return m_inicio < m_fim || aguarda(POLLIN, m_silencioLeitura, m_fimLeitura);
    }

    bool is_writable() const override
    {
        return aguarda(POLLOUT, m_silencioEscrita, m_fimEscrita.value_or(Relogio::now() + m_prazo));
    }

    ssize_t read(char* destino, size_t tamanho) override
    {
        if (m_inicio == m_fim) {
            if (!is_readable())
                return -1;
            const ssize_t lidos = repete([&] { return ::recv(m_sock, m_buffer, sizeof m_buffer, MSG_DONTWAIT); });
            if (lidos <= 0)
                return lidos;
            m_inicio = 0;
            m_fim = std::size_t(lidos);
        }
        const std::size_t n = std::min(tamanho, m_fim - m_inicio);
        std::memcpy(destino, m_buffer + m_inicio, n);
        m_inicio += n;
        return ssize_t(n);
    }

    ssize_t write(const char* origem, size_t tamanho) override
    {
        if (!m_fimEscrita)
            m_fimEscrita = Relogio::now() + m_prazo;
        for (;;) {
            if (!is_writable())
                return -1;
            const ssize_t escritos =
                repete([&] { return ::send(m_sock, origem, tamanho, MSG_DONTWAIT | MSG_NOSIGNAL); });
            if (escritos >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return escritos;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& porta) const override
    {
        enderecoDe(::getpeername, m_sock, ip, porta);
    }
    void get_local_ip_and_port(std::string& ip, int& porta) const override
    {
        enderecoDe(::getsockname, m_sock, ip, porta);
    }
    socket_t socket() const override { return m_sock; }

private:
    template <class Chamada>
    static ssize_t repete(Chamada chamada)
    {
        ssize_t r;
        do {
            r = chamada();
        } while (r < 0 && errno == EINTR);
        return r;
    }

    // Whether the socket becomes ready within the silence time-out, before the deadline.
    bool aguarda(short evento, std::chrono::milliseconds silencio, Relogio::time_point limite) const
    {
        for (;;) {
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now());
            if (resta.count() <= 0) {
                m_esgotado = true;
                return false;
            }
            pollfd p{m_sock, evento, 0};
            const int r = ::poll(&p, 1, int(std::min(resta, silencio).count()));
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0 && resta <= silencio)
                continue;  // the deadline came first: the check above tells so
            return r > 0 && !(p.revents & POLLNVAL);
        }
    }

    socket_t m_sock;
    std::chrono::milliseconds m_silencioLeitura;
    std::chrono::milliseconds m_silencioEscrita;
    std::chrono::milliseconds m_prazo;
    Relogio::time_point m_fimLeitura = Relogio::now();
    std::optional<Relogio::time_point> m_fimEscrita;
    mutable bool m_esgotado = false;
    char m_buffer[4096];
    std::size_t m_inicio = 0;
    std::size_t m_fim = 0;
};

void fecha(socket_t sock)
{
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

// What a connection turned away is told, without waiting for the client to take it.
void recusaOcupado(socket_t sock)
{
    static const std::string kResposta = [] {
        const std::string corpo = "Servidor ocupado: tente de novo em instantes.";
        return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=UTF-8\r\n"
               "Retry-After: 5\r\nConnection: close\r\nContent-Length: " +
               std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
    }();
    [[maybe_unused]] const ssize_t enviados =
        ::send(sock, kResposta.data(), kResposta.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    fecha(sock);
}

}  // namespace

ServidorHttpLimitado::ServidorHttpLimitado(LimitesServidorHttp limites) : m_limites(limites)
{
    new_task_queue = [this] { return new FilaLimitada(m_limites.trabalhadores, m_limites.esperaMaxima); };
}

// The connection loop of httplib::Server, through a stream that keeps the deadlines.
bool ServidorHttpLimitado::process_and_close_socket(socket_t sock)
{
    if (tSemVaga) {
        recusaOcupado(sock);
        return false;
    }
    FluxoComPrazo fluxo(sock, duracao(read_timeout_sec_, read_timeout_usec_),
                        duracao(write_timeout_sec_, write_timeout_usec_), m_limites.prazoPedido);
    bool atendido = false;
    for (std::size_t resta = keep_alive_max_count_; resta > 0 && svr_sock_ != INVALID_SOCKET; --resta) {
        if (!fluxo.proximoPedido(std::chrono::seconds(keep_alive_timeout_sec_)))
            break;
        bool fechada = false;
        atendido = process_request(fluxo, resta == 1, fechada, nullptr);
        // A request cut off at its deadline is answered 400 by the server and ends the connection.
        if (!atendido || fechada || fluxo.prazoEsgotado())
            break;
    }
    fecha(sock);
    return atendido;
}

}  // namespace korv::webapp
