#pragma once

// Registers the screens of the printed dispatch documents.
void RegistraFormsDocumentos();
