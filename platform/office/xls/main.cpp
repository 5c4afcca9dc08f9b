// korvelta-le-xls FILE: reads the first worksheet of a legacy .xls workbook and writes its cells
// on stdout in the frames that LeitorXls.h describes. The program reads .xls in this separate
// process because the parsing library is not safe against damaged files: whatever such a file
// does here, the program that asked only sees a reader that failed.
#include <sys/resource.h>

#include <freexl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/office/QuadrosXls.h"

namespace {

using namespace korv::office::quadros_xls;

void escreve(const void* dados, size_t tamanho)
{
    if (std::fwrite(dados, 1, tamanho, stdout) != tamanho)
        std::_Exit(CodigoSaidaFalha);  // the reader's parent went away
}

void escreveU32(uint32_t valor)
{
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(valor >> (8 * i));
    escreve(bytes, sizeof bytes);
}

void escreveMarca(char marca)
{
    escreve(&marca, 1);
}

void escreveNumero(uint32_t linha, uint32_t coluna, double valor)
{
    escreveMarca(MarcaNumero);
    escreveU32(linha);
    escreveU32(coluna);
    unsigned char bytes[8];
    std::memcpy(bytes, &valor, sizeof bytes);
    escreve(bytes, sizeof bytes);
}

void escreveTexto(uint32_t linha, uint32_t coluna, const char* texto)
{
    const size_t tamanho = std::min(std::strlen(texto), size_t(MaxBytesTexto));
    escreveMarca(MarcaTexto);
    escreveU32(linha);
    escreveU32(coluna);
    escreveU32(uint32_t(tamanho));
    escreve(texto, tamanho);
}

int recusa(std::string_view mensagem)
{
    escreveMarca(MarcaErro);
    escreveU32(uint32_t(mensagem.size()));
    escreve(mensagem.data(), mensagem.size());
    std::fflush(stdout);
    return CodigoSaidaRecusa;
}

// No core file of a crash, no file written by the library.
void limitaProcesso()
{
    const rlimit zero{0, 0};
    setrlimit(RLIMIT_CORE, &zero);
    setrlimit(RLIMIT_FSIZE, &zero);
}

void escreveCelula(const void* xls, uint32_t linha, uint16_t coluna)
{
    FreeXL_CellValue valor;
    if (freexl_get_cell_value(xls, linha, coluna, &valor) != FREEXL_OK)
        return;
    switch (valor.type) {
    case FREEXL_CELL_INT:
        escreveNumero(linha, coluna, double(valor.value.int_value));
        break;
    case FREEXL_CELL_DOUBLE:
        escreveNumero(linha, coluna, valor.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        if (valor.value.text_value && *valor.value.text_value)
            escreveTexto(linha, coluna, valor.value.text_value);
        break;
    default:
        break;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    limitaProcesso();
    if (argc != 2)
        return CodigoSaidaFalha;
    escreve(Assinatura, sizeof Assinatura - 1);
    const void* xls = nullptr;
    if (freexl_open(argv[1], &xls) != FREEXL_OK)
        return recusa("Arquivo de planilha inválido ou danificado (.xls).");
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_select_active_worksheet(xls, 0) != FREEXL_OK || freexl_worksheet_dimensions(xls, &linhas, &colunas) != FREEXL_OK) {
        freexl_close(xls);
        return recusa("A planilha não tem folha de dados legível.");
    }
    const uint32_t ultimaLinha = std::min<uint32_t>(linhas, MaxLinhas);
    const uint16_t ultimaColuna = std::min<uint16_t>(colunas, MaxColunas);
    for (uint32_t l = 0; l < ultimaLinha; ++l) {
        if (l > 0 && l % LinhasPorAndamento == 0) {
            escreveMarca(MarcaAndamento);
            escreveU32(l);
        }
        for (uint16_t c = 0; c < ultimaColuna; ++c)
            escreveCelula(xls, l, c);
    }
    freexl_close(xls);
    escreveMarca(MarcaFim);
    return std::fflush(stdout) == 0 ? 0 : CodigoSaidaFalha;
}
