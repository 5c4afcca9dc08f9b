#pragma once

// Registers the invoicing screens and lookups in the form registry.
void RegistraFormsFatura();
