// Fuzz target of DHL's pre-invoice reader: any bytes end in the rows read or in
// EArquivoPreFaturaDHL, never in a crash or a hang; every row read has its table's number of
// columns. The replay test calls AlimentaPreFaturaDHL; the libFuzzer program gets its entry point
// from KORVELTA_FUZZ_PREFATURA_DHL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "edi/UImportacaoPreFaturaDHL.h"

namespace {

void ConfereColunas(const QByteArray& linhas, int quantidade, qsizetype colunas)
{
    int vistas = 0;
    for (const QByteArray& linha : linhas.split('\n')) {
        if (linha.isEmpty())
            continue;
        ++vistas;
        if (linha.count('\t') != colunas - 1)
            std::abort();
    }
    if (vistas != quantidade)
        std::abort();
}

}  // namespace

int AlimentaPreFaturaDHL(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TPreFaturaDHLLida lida = LePreFaturaDHL(bytes, QStringLiteral("fuzz.txt"));
        ConfereColunas(lida.prefaturas, lida.quantPrefaturas, 15);
        ConfereColunas(lida.conhecimentos, lida.quantConhecimentos, 19);
        ConfereColunas(lida.nfs, lida.quantNfs, 15);
    } catch (const EArquivoPreFaturaDHL&) {
    }
    return 0;
}

#ifdef KORVELTA_FUZZ_PREFATURA_DHL
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return AlimentaPreFaturaDHL(data, size);
}
#endif
