/*
 * Runs an httplib server on a free loopback port in its own thread and copies each logged request
 * into a list, which the server's threads write and the test reads under one mutex.
 */
#pragma once

// A local HTTP server for one test: handlers are set before start(), requests are recorded.
#include <httplib.h>

#include <QString>
#include <mutex>
#include <thread>
#include <vector>

namespace webtest {

struct PedidoRecebido {
    std::string metodo;
    std::string caminho;
    std::string versao;
    std::string corpo;
    std::string tipo;
};

class ServidorTeste {
public:
    ServidorTeste()
    {
        servidor.set_logger([this](const httplib::Request& pedido, const httplib::Response&) {
            std::lock_guard trava(m_trava);
            m_pedidos.push_back({pedido.method, pedido.target, pedido.version, pedido.body,
                                 pedido.get_header_value("Content-Type")});
        });
    }
    ~ServidorTeste() { para(); }
    void inicia()
    {
        porta = servidor.bind_to_any_port("127.0.0.1");
        m_escuta = std::thread([this] { servidor.listen_after_bind(); });
        // httplib's stop() has no effect on a server not yet running, so para() could join forever
        // without this wait.
        while (!servidor.is_running())
            std::this_thread::yield();
    }
    void para()
    {
        // para() may run twice, from a test and from the destructor; the second time the thread is
        // no longer joinable.
        if (m_escuta.joinable()) {
            servidor.stop();
            m_escuta.join();
        }
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(porta); }
    std::vector<PedidoRecebido> pedidos()
    {
        std::lock_guard trava(m_trava);
        return m_pedidos;
    }

    httplib::Server servidor;
    int porta = 0;

private:
    std::thread m_escuta;
    std::mutex m_trava;
    std::vector<PedidoRecebido> m_pedidos;
};

}  // namespace webtest
