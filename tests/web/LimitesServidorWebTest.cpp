// The web server's limits against clients that hold its workers: one that trickles a request
// byte by byte is cut off at the request's deadline while others are served, and connections
// beyond those that may wait for a worker are told it is busy at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "webapp/ServidorHttpLimitado.h"

namespace {

using korv::webapp::LimitesServidorHttp;
using korv::webapp::ServidorHttpLimitado;
using namespace std::chrono_literals;

class LimitesServidorWebTest : public ::testing::Test {
protected:
    void inicia(LimitesServidorHttp limites)
    {
        servidor = std::make_unique<ServidorHttpLimitado>(limites);
        servidor->set_read_timeout(5, 0);
        servidor->set_keep_alive_timeout(1);
        servidor->set_keep_alive_max_count(100);  // a connection ends by its limits, not by its count
        servidor->Get("/ok", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
        porta = servidor->bind_to_any_port("127.0.0.1");
        escuta = std::thread([this] { servidor->listen_after_bind(); });
        while (!servidor->is_running())
            std::this_thread::yield();
    }
    void TearDown() override
    {
        for (int s : sockets)
            ::close(s);
        if (escuta.joinable()) {
            servidor->stop();
            escuta.join();
        }
    }

    int conecta(const std::string& envia = {})
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(uint16_t(porta));
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
        sockets.push_back(s);
        if (!envia.empty())
            ::send(s, envia.data(), envia.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(200ms);  // accepted and handed to a worker or the queue
        return s;
    }
    // What the server sent within the wait; `fechou` tells whether it closed the connection.
    static std::string recebe(int s, std::chrono::milliseconds espera, bool* fechou = nullptr)
    {
        std::string recebido;
        pollfd p{s, POLLIN, 0};
        while (::poll(&p, 1, int(espera.count())) > 0) {
            char buffer[512];
            const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (fechou)
                    *fechou = true;
                break;
            }
            recebido.append(buffer, std::size_t(n));
        }
        return recebido;
    }
    std::string pedidoNormal()
    {
        httplib::Client cliente("127.0.0.1", porta);
        cliente.set_read_timeout(5, 0);
        const auto resposta = cliente.Get("/ok");
        return resposta ? std::to_string(resposta->status) + " " + resposta->body : "sem resposta";
    }

    std::unique_ptr<ServidorHttpLimitado> servidor;
    int porta = 0;
    std::thread escuta;
    std::vector<int> sockets;
};

TEST_F(LimitesServidorWebTest, ATricklingClientIsCutOffAtTheDeadlineWhileOthersAreServed)
{
    inicia({2, 4, 1500ms});
    const std::string pedidoLento = "GET /ok HTTP/1.1\r\nHost: x\r\nX-Lento: ";
    const int lento = conecta(pedidoLento);
    EXPECT_EQ(pedidoNormal(), "200 ok");

    // One byte every 200 ms keeps every read well inside the 5-second silence time-out. Once
    // refused, the client starts over on the same connection, which must be gone by then.
    const auto inicio = std::chrono::steady_clock::now();
    bool fechou = false;
    bool recomecou = false;
    std::string recebido;
    while (!fechou && std::chrono::steady_clock::now() - inicio < 15s) {
        if (!recomecou && recebido.find("\r\n\r\n") != std::string::npos) {
            ::send(lento, pedidoLento.data(), pedidoLento.size(), MSG_NOSIGNAL);
            recomecou = true;
        }
        if (::send(lento, "a", 1, MSG_NOSIGNAL) < 0)
            fechou = true;
        recebido += recebe(lento, 200ms, &fechou);
    }
    EXPECT_TRUE(fechou) << "the trickling client still held its worker after 15 s";
    EXPECT_EQ(recebido.rfind("HTTP/1.1 400", 0), 0u) << recebido;
    EXPECT_EQ(recebido.find("HTTP/1.1", 1), std::string::npos) << "a second request was read: " << recebido;
    EXPECT_EQ(pedidoNormal(), "200 ok");
}

TEST_F(LimitesServidorWebTest, ConnectionsBeyondTheWaitingRoomAreToldTheServerIsBusy)
{
    inicia({1, 1, 60s});
    const int ocupa = conecta("GET /ok HTTP/1.1\r\n");  // holds the only worker
    const int espera = conecta();                       // waits for it
    const std::string resposta = recebe(conecta(), 2s);
    EXPECT_EQ(resposta.rfind("HTTP/1.1 503", 0), 0u) << resposta;
    EXPECT_NE(resposta.find("Servidor ocupado"), std::string::npos) << resposta;

    // Once those two go, the worker serves again.
    ::shutdown(ocupa, SHUT_RDWR);
    ::shutdown(espera, SHUT_RDWR);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(pedidoNormal(), "200 ok");
}

}  // namespace
