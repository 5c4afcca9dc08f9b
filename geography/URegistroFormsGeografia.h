#pragma once

// Registers the screens of states, countries, airport codes, cities and stock locations in the
// form registry, so that the main menu and the screens of other areas open them by class name.
void RegistraFormsGeografia();
