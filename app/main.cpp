#include "app/UInicio.h"
#include "app/URegistroFormsUsuario.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UCadMotivo.h"
#include "forms/UPesqSimples.h"
#include "geography/URegistroFormsGeografia.h"
#include "parties/URegistroFormsClientes.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tracking/URegistroFormsAcompanhamento.h"

// The program's entry point sits above every area: it registers the screens each area offers
// by class name, then starts the application.
int main(int argc, char** argv)
{
    RegistraFormsPesquisa();
    RegistraFormsGeografia();
    RegistraFormsClientes();
    RegistraFormsTarifas();
    RegistraFormsDespacho();
    RegistraFormsMotivo();
    RegistraFormsUsuario();
    RegistraFormsAcompanhamento();
    return IniciaAplicativo(argc, argv);
}
