// Fuzz target of the workbook readers: any bytes, as each format, must end in a sheet or in
// ErroPlanilha, never in a crash or a hang. The same bytes as the .xls reader's output (after
// its signature) must leave its decoder in a state, never out of bounds.
#include <cstddef>
#include <cstdint>

#include "platform/office/LeitorXls.h"
#include "platform/office/Planilha.h"
#include "platform/office/QuadrosXls.h"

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
    korv::office::DecodificadorXls decodificador;
    decodificador.alimenta(QByteArray(korv::office::quadros_xls::Assinatura) + bytes);
    (void)decodificador.planilha().celula(0, 0).comoTexto();
    return 0;
}
