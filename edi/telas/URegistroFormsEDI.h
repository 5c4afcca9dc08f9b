#pragma once

// Registers the screens of the data interchange.
void RegistraFormsEDI();
