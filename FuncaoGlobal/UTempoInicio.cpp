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
    qCDebug(lcInicio, "%-28s %7.1f ms (+%.1f)", etapa, agora - inicio, agora - anterior);
    anterior = agora;
}
