#pragma once

// Every screen the program offers, registered by class name in the form registry: what the
// program does at start-up, and what the tests that go through every screen do.
#include "app/URegistroFormsUsuario.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UCadMotivo.h"
#include "forms/UPesqSimples.h"
#include "geography/URegistroFormsGeografia.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "parties/URegistroFormsClientes.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tracking/URegistroFormsAcompanhamento.h"

inline void RegistraTodasAsTelas()
{
    RegistraFormsPesquisa();
    RegistraFormsGeografia();
    RegistraFormsClientes();
    RegistraFormsTarifas();
    RegistraFormsDespacho();
    RegistraFormsColeta();
    RegistraFormsRomaneio();
    RegistraFormsMotivo();
    RegistraFormsUsuario();
    RegistraFormsAcompanhamento();
}
