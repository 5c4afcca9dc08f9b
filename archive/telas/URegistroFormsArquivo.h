#pragma once

// Registers the screens of the document archive.
void RegistraFormsArquivo();
