#pragma once

// Registers the tariff screens in the form registry, so that the main menu and the screens of
// other areas open them by class name.
void RegistraFormsTarifas();
