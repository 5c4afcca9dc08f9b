#include "platform/ui/FontesSistema.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>

namespace korv::ui {

namespace {

// Destroyed at the end of the run, which waits for a reading still under way.
std::future<void>& leitura()
{
    static std::future<void> emAndamento;
    return emAndamento;
}

}  // namespace

void LeFontesSistemaEmSegundoPlano()
{
    static std::once_flag iniciada;
    // fontconfig keeps what FcInit read as its current configuration; Qt's font database finds
    // it there instead of reading it again. A failure leaves Qt to read it as it always does.
    std::call_once(iniciada, [] { leitura() = std::async(std::launch::async, [] { FcInit(); }); });
}

void AguardaFontesSistema()
{
    if (leitura().valid())
        leitura().get();
}

}  // namespace korv::ui
