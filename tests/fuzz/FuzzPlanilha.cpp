// Fuzz target of the workbook readers: any bytes, as each format, must end in a sheet or in
// ErroPlanilha, never in a crash or a hang. The same bytes as the .xls reader's output (after
// its signature) must leave its decoder in a state, never out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/office/LeitorXls.h"
#include "platform/office/Planilha.h"
#include "platform/office/QuadrosXls.h"

namespace {

using korv::office::FormatoPlanilha;

// The readers fed: all of them, or the one KORVELTA_FUZZ_FORMATO names (scripts/fuzz.sh fuzzes
// one reader at a time, so that its time is spent on that reader).
const std::vector<FormatoPlanilha>& formatosAlimentados()
{
    static const std::vector<FormatoPlanilha> formatos = [] {
        const std::vector<std::pair<const char*, FormatoPlanilha>> nomes = {
            {"xlsx", FormatoPlanilha::Xlsx}, {"ods", FormatoPlanilha::Ods},
            {"xls", FormatoPlanilha::Xls},   {"csv", FormatoPlanilha::Csv}};
        const char* escolhido = std::getenv("KORVELTA_FUZZ_FORMATO");
        std::vector<FormatoPlanilha> lista;
        for (const auto& [nome, formato] : nomes)
            if (!escolhido || !*escolhido || std::strcmp(escolhido, nome) == 0)
                lista.push_back(formato);
        return lista;
    }();
    return formatos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (FormatoPlanilha formato : formatosAlimentados()) {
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
