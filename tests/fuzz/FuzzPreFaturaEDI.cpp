// Fuzz target of the customers' pre-invoice reader (layouts TECBAN and PREFAT): any bytes end in
// the records read or in EPreFatura, never in a crash or a hang; every document read follows a
// header, and its JSON for the database is an array of as many objects. The replay test calls
// AlimentaPreFaturaEDI; the libFuzzer program gets its entry point from KORVELTA_FUZZ_PREFATURA_EDI.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QJsonArray>
#include <QJsonDocument>

#include "billing/modelo/UPreFaturaEDI.h"

int AlimentaPreFaturaEDI(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* layout : {"TECBAN", "PREFAT"}) {
        try {
            TLeitorPreFatura leitor(QString::fromLatin1(layout));
            const QList<RegistroPreFatura> registros = leitor.LeArquivo(bytes);
            if (!registros.isEmpty() && registros.first().tipo != 'C')
                std::abort();
            if (QJsonDocument::fromJson(TLeitorPreFatura::ParaJson(registros)).array().size() != registros.size())
                std::abort();
        } catch (const EPreFatura&) {
        }
    }
    return 0;
}

#ifdef KORVELTA_FUZZ_PREFATURA_EDI
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return AlimentaPreFaturaEDI(data, size);
}
#endif
