#include "FuncaoGlobal/UTempoInicio.h"

#include <time.h>

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcInicio, "korvelta.inicio", QtWarningMsg)

double agoraMs()
{
    timespec agora{};
    clock_gettime(CLOCK_MONOTONIC, &agora);
    return agora.tv_sec * 1000.0 + agora.tv_nsec / 1e6;
}

}  // namespace

void MarcaTempoInicio(const char* etapa)
{
    if (!lcInicio().isDebugEnabled())
        return;
    static const double inicio = agoraMs();
    static double anterior = inicio;
    const double agora = agoraMs();
    // The thread's own processor time beside the wall time: a step that waits shows here.
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    qCDebug(lcInicio, "%-28s %7.1f ms (+%.1f), processador %.1f ms", etapa, agora - inicio, agora - anterior,
            cpu.tv_sec * 1000.0 + cpu.tv_nsec / 1e6);
    anterior = agora;
}
