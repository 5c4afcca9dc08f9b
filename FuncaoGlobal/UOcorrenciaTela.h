#pragma once

// What the occurrence-record screen offers the screens that print a record without showing it:
// the manifest screen's "Imprimir Ocorrência" opens that screen by name through the form
// registry, minimised, and prints through this interface.
class OcorrenciaTela {
public:
    virtual ~OcorrenciaTela() = default;
    // Loads the record of the key (company group, record number) and prints it without preview.
    virtual void ImprimeOcorrencia(int grupo, int numero) = 0;
};
