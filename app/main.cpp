#include "app/UInicio.h"
#include "app/URegistroTelas.h"

// The program's entry point sits above every area: it registers the screens each area offers
// by class name, then starts the application.
int main(int argc, char** argv)
{
    RegistraTodasAsTelas();
    return IniciaAplicativo(argc, argv);
}
