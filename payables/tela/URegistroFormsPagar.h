#pragma once

// Registers the payables screens and lookups in the form registry.
void RegistraFormsPagar();
