#include "app/UInicio.h"
#include "app/URegistroTelas.h"
#include "FuncaoGlobal/UTempoInicio.h"
#include "platform/ui/FontesSistema.h"

// The program's entry point sits above every area: it registers the screens each area offers
// by class name, then starts the application.
int main(int argc, char** argv)
{
    MarcaTempoInicio("main");
    korv::ui::LeFontesSistemaEmSegundoPlano();
    RegistraTodasAsTelas();
    MarcaTempoInicio("telas registradas");
    return IniciaAplicativo(argc, argv);
}
