// Fuzz target of the payroll reader: any bytes end in the lines to import or in
// EArquivoFolhaTAC, never in a crash or a hang; the lines kept are never blank, never longer
// than 1000 characters and never hold a control character but the tab. The replay test calls
// AlimentaFolhaTAC; the libFuzzer program gets its entry point from KORVELTA_FUZZ_FOLHA_TAC.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "edi/ULeitorFolhaTAC.h"

int AlimentaFolhaTAC(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        for (const QString& linha : LinhasFolhaTAC(bytes, QStringLiteral("fuzz.txt"))) {
            if (linha.trimmed().isEmpty() || linha.size() > 1000)
                std::abort();
            for (const QChar c : linha)
                if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
                    std::abort();
        }
    } catch (const EArquivoFolhaTAC&) {
    }
    return 0;
}

#ifdef KORVELTA_FUZZ_FOLHA_TAC
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return AlimentaFolhaTAC(data, size);
}
#endif
