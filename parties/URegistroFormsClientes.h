#pragma once

// Registers the client screens in the form registry, so that the main menu and the screens of
// other areas (dispatch notes, pick-ups, invoices) open them by class name.
void RegistraFormsClientes();
