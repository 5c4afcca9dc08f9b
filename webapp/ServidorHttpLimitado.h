#pragma once

// An HTTP server that a slow or idle client cannot hold: a fixed set of workers, a bounded number
// of connections waiting for one (beyond it a connection is answered 503 at once and closed),
// and a deadline for each request: its reading, from its first byte to the end of its body, and
// the writing of its answer each get `prazoPedido`, however steadily the client trickles bytes.
// The handler's own work is not timed. The read and write time-outs of httplib::Server still
// drop a client that goes silent, and its keep-alive settings still apply.
#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace korv::webapp {

struct LimitesServidorHttp {
    std::size_t trabalhadores = 16;
    std::size_t esperaMaxima = 64;  // accepted connections waiting for a free worker
    std::chrono::milliseconds prazoPedido{60'000};
};

class ServidorHttpLimitado : public httplib::Server {
public:
    explicit ServidorHttpLimitado(LimitesServidorHttp limites = {});

private:
    bool process_and_close_socket(socket_t sock) override;

    LimitesServidorHttp m_limites;
};

}  // namespace korv::webapp
