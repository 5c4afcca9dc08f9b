#pragma once

// Registers the screens of the geography area in the form registry, so that the main menu and
// the screens of other areas open them by class name.
void RegistraFormulariosGeografia();
