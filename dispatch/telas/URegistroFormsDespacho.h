#pragma once

// Registers the screens of the dispatch-note area with the form registry.
void RegistraFormsDespacho();
