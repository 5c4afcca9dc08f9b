// Fuzz target of the workbook readers: any bytes, as each format, must end in a sheet or in
// ErroPlanilha, never in a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "platform/office/Planilha.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    using korv::office::FormatoPlanilha;
    for (FormatoPlanilha formato : {FormatoPlanilha::Xlsx, FormatoPlanilha::Ods, FormatoPlanilha::Xls, FormatoPlanilha::Csv}) {
        try {
            const auto planilha = korv::office::LePlanilhaDeBytes(bytes, formato);
            (void)planilha.celula(0, 0).comoTexto();
        } catch (const korv::office::ErroPlanilha&) {
        }
    }
    return 0;
}
