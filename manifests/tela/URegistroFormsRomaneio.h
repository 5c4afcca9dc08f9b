#pragma once

// Registers the manifest screens in the form registry.
void RegistraFormsRomaneio();
