#pragma once

// Legacy .xls workbooks are read in a child process (korvelta-le-xls), never in the program: the
// parsing library over-reads on damaged files. The child writes the cells in frames
// (QuadrosXls.h); here they are checked and turned into a sheet, under a time limit and a limit
// on the size of what the child writes. A child that crashes, hangs, writes too much or writes
// anything but well-formed frames ends in ErroPlanilha "Arquivo .xls danificado ou ilegível:
// <name>"; a file the library refuses cleanly ends in ErroPlanilha with its reason.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/office/Planilha.h"

namespace korv::office {

struct OpcoesLeitorXls {
    QString programa;  // empty: ProgramaLeitorXls()
    int tempoLimiteMs = 120000;
    qint64 limiteSaida = qint64(512) * 1024 * 1024;  // bytes the child may write
};

// Where the reader program is: KORVELTA_LEITOR_XLS, else next to the running program, else
// where the build put it.
QString ProgramaLeitorXls();

// Reads the first worksheet of the .xls file at `caminho`; `nome` is the name the messages
// give (the file's name when empty). `andamento` is called with the rows read so far and may
// throw to stop the reading (the child is ended then).
Planilha LeXlsEmProcesso(const QString& caminho, const AndamentoLeitura& andamento = {},
                         const OpcoesLeitorXls& opcoes = {}, const QString& nome = {});

// The program's side of the frames: fed the child's output piece by piece, it fills the sheet
// and says when something is not a well-formed frame.
class DecodificadorXls {
public:
    enum class Estado { Lendo, Fim, Recusa, Invalido };

    // Takes more of the output; answers the state after it.
    Estado alimenta(const QByteArray& bytes);
    Estado estado() const { return m_estado; }
    Planilha& planilha() { return m_planilha; }
    int linhasLidas() const { return m_linhasLidas; }
    const QString& recusa() const { return m_recusa; }

private:
    bool leQuadro();  // one frame from the buffer; false when it is incomplete or not one
    bool leU32(qsizetype& pos, uint32_t& valor) const;

    QByteArray m_buffer;
    qsizetype m_inicio = 0;
    bool m_assinaturaLida = false;
    Estado m_estado = Estado::Lendo;
    Planilha m_planilha;
    int m_linhasLidas = 0;
    QString m_recusa;
};

}  // namespace korv::office
