/*
 * Runs a separate program on an .xls file and rebuilds the sheet from the frames it writes to a
 * pipe. LeXlsEmProcesso starts the child through ProcessoLeitor, then loops: it waits briefly for
 * a block, counts its bytes, and feeds it to DecodificadorXls, which fills the sheet as frames
 * complete. The loop ends at the end of the output, and the child's exit code and the decoder's
 * state must then agree before the sheet is handed over. Every failure leaves as ErroPlanilha, and
 * the process object's destructor ends a child still running.
 */
#include "platform/office/LeitorXls.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/office/QuadrosXls.h"

extern char** environ;

namespace korv::office {

namespace q = quadros_xls;

namespace {

QString diretorioDoExecutavel()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

ErroPlanilha danificado(const QString& nome)
{
    return ErroPlanilha(QStringLiteral("Arquivo .xls danificado ou ilegível: %1").arg(nome));
}

// The reader process, ended and reaped whatever way the reading ends.
class ProcessoLeitor {
public:
    // When the pipe or the spawn fails, m_pid stays at -1 and iniciou() tells the caller; the
    // constructor itself does not report it.
    ProcessoLeitor(const QString& programa, const QString& arquivo)
    {
        int canos[2];
        // With O_CLOEXEC neither original end of the pipe survives into the child; the copy dup2
        // makes on its standard output does not carry the flag and stays open.
        if (pipe2(canos, O_CLOEXEC) != 0)
            return;
        m_saida = canos[0];
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, canos[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        const QByteArray caminhoPrograma = QFile::encodeName(programa);
        const QByteArray caminhoArquivo = QFile::encodeName(arquivo);
        char* argumentos[] = {const_cast<char*>(caminhoPrograma.constData()),
                              const_cast<char*>(caminhoArquivo.constData()), nullptr};
        if (posix_spawn(&m_pid, caminhoPrograma.constData(), &acoes, nullptr, argumentos, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&acoes);
        // The child must hold the only write end: were this one left open, read() would never give
        // 0 and the end of the output would go unseen.
        close(canos[1]);
    }
    ~ProcessoLeitor()
    {
        if (m_saida >= 0)
            close(m_saida);
        // A child already reaped is left alone, since its pid may by then belong to another
        // process. Otherwise the kill comes before the wait, which could block for as long as a
        // hung child lives.
        if (m_pid > 0 && !m_terminou) {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    ProcessoLeitor(const ProcessoLeitor&) = delete;
    ProcessoLeitor& operator=(const ProcessoLeitor&) = delete;

    bool iniciou() const { return m_pid > 0; }

    // Waits up to `ms` for output: the bytes read, empty at the end of the output (check
    // fimDaSaida) or when nothing came in time.
    QByteArray le(int ms)
    {
        pollfd espera{m_saida, POLLIN, 0};
        const int pronto = poll(&espera, 1, ms);
        // A child that closes its output also wakes poll, as a hang-up is reported without being
        // asked for; the read below then gives 0.
        if (pronto <= 0)
            return {};
        QByteArray bloco(64 * 1024, Qt::Uninitialized);
        const ssize_t lidos = read(m_saida, bloco.data(), size_t(bloco.size()));
        if (lidos <= 0) {
            // An interrupted read is not the end: the flag stays false and the caller's loop tries
            // again.
            if (lidos == 0 || errno != EINTR)
                m_fimDaSaida = true;
            return {};
        }
        bloco.truncate(lidos);
        return bloco;
    }
    bool fimDaSaida() const { return m_fimDaSaida; }

    // The exit code of a reader that ended normally, -1 when it was killed by a signal.
    int aguardaFim()
    {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_terminou = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_saida = -1;
    bool m_fimDaSaida = false;
    bool m_terminou = false;
};

}  // namespace

QString ProgramaLeitorXls()
{
    const QString definido = qEnvironmentVariable("KORVELTA_LEITOR_XLS");
    if (!definido.isEmpty())
        return definido;
    const QString vizinho = diretorioDoExecutavel() + QStringLiteral("/korvelta-le-xls");
    // The neighbour is taken only when it can be executed. Without a built-in path it is returned
    // even so, and the caller's message then names the place where the program was expected.
    if (QFileInfo(vizinho).isExecutable())
        return vizinho;
#ifdef KORVELTA_LEITOR_XLS_CONSTRUIDO
    return QStringLiteral(KORVELTA_LEITOR_XLS_CONSTRUIDO);
#else
    return vizinho;
#endif
}

Planilha LeXlsEmProcesso(const QString& caminho, const AndamentoLeitura& andamento, const OpcoesLeitorXls& opcoes,
                         const QString& nome)
{
    const QString nomeArquivo = nome.isEmpty() ? QFileInfo(caminho).fileName() : nome;
    const QString programa = opcoes.programa.isEmpty() ? ProgramaLeitorXls() : opcoes.programa;
    if (!QFileInfo(programa).isExecutable())
        throw ErroPlanilha(QStringLiteral("O leitor de planilhas .xls não está instalado (%1).").arg(programa));
    ProcessoLeitor leitor(programa, caminho);
    if (!leitor.iniciou())
        throw ErroPlanilha(QStringLiteral("Não foi possível iniciar o leitor de planilhas .xls (%1).").arg(programa));

    DecodificadorXls decodificador;
    QElapsedTimer relogio;
    relogio.start();
    qint64 recebidos = 0;
    int andamentoDado = 0;
    while (!leitor.fimDaSaida()) {
        // The limit covers the whole reading, not each wait: with 120000 ms allowed and 119900
        // gone, the next wait is 100 ms instead of 200.
        const qint64 resta = opcoes.tempoLimiteMs - relogio.elapsed();
        if (resta <= 0)
            throw danificado(nomeArquivo);
        const QByteArray bloco = leitor.le(int(std::min<qint64>(resta, 200)));
        recebidos += bloco.size();
        if (recebidos > opcoes.limiteSaida || decodificador.alimenta(bloco) == DecodificadorXls::Estado::Invalido)
            throw danificado(nomeArquivo);
        // Called only when the count has grown. If the callback throws, unwinding destroys
        // `leitor`, which kills the child.
        if (andamento && decodificador.linhasLidas() > andamentoDado) {
            andamentoDado = decodificador.linhasLidas();
            andamento(andamentoDado);
        }
    }
    const int codigo = leitor.aguardaFim();
    // A refusal needs both the exit code and the frame with its reason; one without the other
    // counts as a damaged file, as does a child that fails after its final frame.
    if (codigo == q::CodigoSaidaRecusa && decodificador.estado() == DecodificadorXls::Estado::Recusa)
        throw ErroPlanilha(decodificador.recusa());
    if (codigo != 0 || decodificador.estado() != DecodificadorXls::Estado::Fim)
        throw danificado(nomeArquivo);
    // planilha() gives a reference, so the move is needed to take the sheet out of the decoder.
    return std::move(decodificador.planilha());
}

// Least significant byte first: 2C 01 00 00 gives 44 + 1 * 256 = 300. `pos` advances only on
// success, and the uchar cast keeps bytes from 0x80 up from being sign-extended.
bool DecodificadorXls::leU32(qsizetype& pos, uint32_t& valor) const
{
    if (m_buffer.size() - pos < 4)
        return false;
    valor = 0;
    for (int i = 0; i < 4; ++i)
        valor |= uint32_t(uchar(m_buffer[pos + i])) << (8 * i);
    pos += 4;
    return true;
}

// Works on a copy of m_inicio and stores it back only after a whole frame, so an incomplete one is
// read again from its marker when more bytes arrive. On false, m_estado tells the two cases apart:
// still Lendo means more bytes are needed, Invalido means a bad frame.
bool DecodificadorXls::leQuadro()
{
    qsizetype pos = m_inicio;
    if (pos >= m_buffer.size())
        return false;
    const char marca = m_buffer[pos++];
    uint32_t linha = 0, coluna = 0, tamanho = 0;
    switch (marca) {
    case q::MarcaNumero: {
        if (!leU32(pos, linha) || !leU32(pos, coluna) || m_buffer.size() - pos < 8)
            return false;
        // Checked while still unsigned, before the conversion to int.
        if (linha >= q::MaxLinhas || coluna >= q::MaxColunas) {
            m_estado = Estado::Invalido;
            return false;
        }
        double valor = 0;
        // The number may start at any offset in the buffer, so it is copied instead of read
        // through a double pointer, which would need alignment.
        std::memcpy(&valor, m_buffer.constData() + pos, sizeof valor);
        pos += 8;
        Celula celula;
        celula.tipo = Celula::Tipo::Numero;
        celula.numero = valor;
        m_planilha.define(int(linha), int(coluna), std::move(celula));
        break;
    }
    case q::MarcaTexto: {
        if (!leU32(pos, linha) || !leU32(pos, coluna) || !leU32(pos, tamanho))
            return false;
        // The length is checked before its bytes are awaited, so an oversized claim fails at once
        // instead of making the buffer grow.
        if (linha >= q::MaxLinhas || coluna >= q::MaxColunas || tamanho > q::MaxBytesTexto) {
            m_estado = Estado::Invalido;
            return false;
        }
        if (m_buffer.size() - pos < qsizetype(tamanho))
            return false;
        Celula celula;
        celula.texto = QString::fromUtf8(m_buffer.constData() + pos, qsizetype(tamanho));
        celula.tipo = celula.texto.isEmpty() ? Celula::Tipo::Vazia : Celula::Tipo::Texto;
        pos += tamanho;
        m_planilha.define(int(linha), int(coluna), std::move(celula));
        break;
    }
    case q::MarcaAndamento:
        if (!leU32(pos, linha))
            return false;
        // This is a count of rows, not an index from zero, so MaxLinhas itself is allowed here.
        if (linha > q::MaxLinhas) {
            m_estado = Estado::Invalido;
            return false;
        }
        m_linhasLidas = std::max(m_linhasLidas, int(linha));
        break;
    case q::MarcaErro:
        if (!leU32(pos, tamanho))
            return false;
        if (tamanho > 4096) {
            m_estado = Estado::Invalido;
            return false;
        }
        if (m_buffer.size() - pos < qsizetype(tamanho))
            return false;
        m_recusa = QString::fromUtf8(m_buffer.constData() + pos, qsizetype(tamanho));
        pos += tamanho;
        m_estado = Estado::Recusa;
        break;
    case q::MarcaFim:
        m_estado = Estado::Fim;
        break;
    default:
        m_estado = Estado::Invalido;
        return false;
    }
    m_inicio = pos;
    return true;
}

// Blocks need not match frames: one may hold many, or part of one. An empty block is harmless in
// every state, which the caller relies on when a wait brings nothing.
DecodificadorXls::Estado DecodificadorXls::alimenta(const QByteArray& bytes)
{
    if (m_estado != Estado::Lendo) {
        // Nothing may follow the last frame.
        if (!bytes.isEmpty())
            m_estado = Estado::Invalido;
        return m_estado;
    }
    m_buffer.append(bytes);
    if (!m_assinaturaLida) {
        const qsizetype tamanho = qsizetype(sizeof q::Assinatura - 1);
        // Compares as much of the signature as has arrived, so a wrong first byte is rejected
        // without waiting for the rest.
        const qsizetype comparar = std::min(tamanho, m_buffer.size());
        if (std::memcmp(m_buffer.constData(), q::Assinatura, size_t(comparar)) != 0) {
            m_estado = Estado::Invalido;
            return m_estado;
        }
        if (m_buffer.size() < tamanho)
            return m_estado;
        m_assinaturaLida = true;
        m_inicio = tamanho;
    }
    while (m_estado == Estado::Lendo && leQuadro()) {
    }
    if (m_estado != Estado::Lendo && m_inicio < m_buffer.size())
        m_estado = Estado::Invalido;
    // Keep only what is not read yet.
    if (m_inicio > 0) {
        m_buffer.remove(0, m_inicio);
        m_inicio = 0;
    }
    return m_estado;
}

}  // namespace korv::office
