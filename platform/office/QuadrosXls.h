#pragma once

// The frames in which korvelta-le-xls hands the cells of a .xls workbook to the program (its
// stdout), shared by the reader and by the program's side (LeitorXls.h). No Qt here: the reader
// is a small program of its own.
//
//   the signature, then frames; numbers are little-endian:
//   'N' row:u32 column:u32 value:8 bytes (IEEE double)   a number cell
//   'T' row:u32 column:u32 length:u32 UTF-8 bytes          a text cell (dates are texts)
//   'P' rows:u32                                           rows read so far
//   'X' length:u32 UTF-8 bytes                             the file was refused (exit code 3)
//   'E'                                                    the sheet ended (exit code 0)

#include <cstdint>

namespace korv::office::quadros_xls {

inline constexpr char Assinatura[] = "KORVXLS1\n";
inline constexpr char MarcaNumero = 'N';
inline constexpr char MarcaTexto = 'T';
inline constexpr char MarcaAndamento = 'P';
inline constexpr char MarcaErro = 'X';
inline constexpr char MarcaFim = 'E';

inline constexpr uint32_t MaxLinhas = 1048576;
inline constexpr uint32_t MaxColunas = 1024;
inline constexpr uint32_t MaxBytesTexto = 256 * 1024;
inline constexpr uint32_t LinhasPorAndamento = 1000;

inline constexpr int CodigoSaidaRecusa = 3;
inline constexpr int CodigoSaidaFalha = 4;

}  // namespace korv::office::quadros_xls
