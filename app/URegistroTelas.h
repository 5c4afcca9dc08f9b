#pragma once

// Every screen the program offers, registered by class name in the form registry: what the
// program does at start-up, and what the tests that go through every screen do.
#include "app/URegistroFormsUsuario.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "forms/UCadMotivo.h"
#include "forms/UPesqSimples.h"
#include "geography/URegistroFormsGeografia.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "parties/URegistroFormsClientes.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "airwaybills/tela/URegistroFormsAWB.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tracking/URegistroFormsAcompanhamento.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "archive/telas/URegistroFormsArquivo.h"
#include "management/telas/URegistroFormsGestao.h"

inline void RegistraTodasAsTelas()
{
    RegistraFormsPesquisa();
    RegistraFormsGeografia();
    RegistraFormsClientes();
    RegistraFormsTarifas();
    RegistraFormsDespacho();
    RegistraFormsColeta();
    RegistraFormsAWB();
    RegistraFormsRomaneio();
    RegistraFormsMotivo();
    RegistraFormsUsuario();
    RegistraFormsAcompanhamento();
    RegistraFormsEDI();
    RegistraFormsFatura();
    RegistraFormsDocumentos();
    RegistraFormsPagar();
    RegistraFormsArquivo();
    RegistraFormsGestao();
}
