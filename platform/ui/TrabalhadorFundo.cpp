#include "platform/ui/TrabalhadorFundo.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korv::ui {

namespace {

// The allocator gives a thread of its own an arena of its own, which it hands back to the system
// after each large piece of work and must fault in again for the next: a workbook read there
// took three times as long as on the interface thread. Threads created from here on share the
// process's main arena instead (the program has few threads, so they rarely wait for it).
bool compartilhaArenaPrincipal()
{
#if defined(__GLIBC__)
    return mallopt(M_ARENA_MAX, 1) == 1;
#else
    return false;
#endif
}

// One thread for the whole program: starting a thread per piece of work costs more than short
// works take on some machines.
class TrabalhadorFundo {
public:
    TrabalhadorFundo() : m_thread([this] { atende(); }) {}
    ~TrabalhadorFundo()
    {
        {
            std::lock_guard trava(m_trava);
            m_parar = true;
        }
        m_aviso.notify_one();
        m_thread.join();
    }

    void entrega(std::function<void()> tarefa)
    {
        {
            std::lock_guard trava(m_trava);
            m_tarefas.push_back(std::move(tarefa));
        }
        m_aviso.notify_one();
    }

private:
    void atende()
    {
        for (;;) {
            std::function<void()> tarefa;
            {
                std::unique_lock trava(m_trava);
                m_aviso.wait(trava, [this] { return m_parar || !m_tarefas.empty(); });
                if (m_tarefas.empty())
                    return;
                tarefa = std::move(m_tarefas.front());
                m_tarefas.pop_front();
            }
            tarefa();
        }
    }

    std::mutex m_trava;
    std::condition_variable m_aviso;
    std::deque<std::function<void()>> m_tarefas;
    bool m_parar = false;
    [[maybe_unused]] bool m_arenaPrincipal = compartilhaArenaPrincipal();  // before the thread's first allocation
    std::thread m_thread;  // last: it starts once the rest is ready
};

TrabalhadorFundo& trabalhador()
{
    static TrabalhadorFundo unico;
    return unico;
}

}  // namespace

void runOnBackgroundWorker(const std::function<void()>& work, const std::function<void()>& tick, int tickMs)
{
    std::exception_ptr erro;
    std::mutex trava;
    std::condition_variable terminou;
    bool feito = false;
    QEventLoop espera;
    trabalhador().entrega([&] {
        try {
            work();
        } catch (...) {
            erro = std::current_exception();
        }
        // The last thing the worker does with this call, under the lock: the caller leaves only
        // once it holds the lock again, so the loop and the lock are still there.
        std::lock_guard guarda(trava);
        feito = true;
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
        terminou.notify_one();
    });
    const auto esperaOTrabalho = [&] {
        std::unique_lock guarda(trava);
        terminou.wait(guarda, [&] { return feito; });
    };
    QTimer relogio;
    if (tick) {
        QObject::connect(&relogio, &QTimer::timeout, &espera, tick);
        relogio.start(tickMs);
    }
    try {
        espera.exec();
    } catch (...) {
        // A handler run by the loop let an error out: the work still uses this call's frame.
        esperaOTrabalho();
        throw;
    }
    esperaOTrabalho();
    relogio.stop();
    if (tick)
        tick();
    if (erro)
        std::rethrow_exception(erro);
}

}  // namespace korv::ui
