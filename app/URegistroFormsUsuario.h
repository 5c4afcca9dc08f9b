#pragma once

// Registers the screens of the users and company groups by class name.
void RegistraFormsUsuario();
