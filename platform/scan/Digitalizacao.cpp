/*
 * Loads the SANE library at run time, lists its scanners and reads one page into a QImage. A
 * single table of function pointers, filled once per process, serves all the calls: without it
 * Fontes() returns an empty list, while DigitalizaPrimeiraPagina() throws. A scan opens the
 * device, starts it, asks for the frame's parameters, collects bytes until end of file and hands
 * both to MontaImagem(). The parameters are asked for after the start, because only then does SANE
 * guarantee them to be exact.
 */
#include "platform/scan/Digitalizacao.h"

#include <sane/sane.h>

#include <QByteArray>
#include <QLibrary>
#include <mutex>

namespace korv::scan {

namespace {

// The library's entry points, resolved once.
struct Sane {
    decltype(&::sane_init) init = nullptr;
    decltype(&::sane_exit) exit = nullptr;
    decltype(&::sane_get_devices) getDevices = nullptr;
    decltype(&::sane_open) open = nullptr;
    decltype(&::sane_close) close = nullptr;
    decltype(&::sane_start) start = nullptr;
    decltype(&::sane_get_parameters) getParameters = nullptr;
    decltype(&::sane_read) read = nullptr;
    decltype(&::sane_cancel) cancel = nullptr;
    decltype(&::sane_strstatus) strstatus = nullptr;
    bool iniciada = false;
};

const Sane* CarregaSane()
{
    static Sane sane;
    static bool carregada = false;
    static std::once_flag uma;
    // Threads that arrive during the first load wait here for its result. A failed load also uses
    // up the flag, so it is not tried again in this process.
    std::call_once(uma, [] {
        static QLibrary biblioteca(QStringLiteral("sane"), 1);
        if (!biblioteca.load())
            return;
        const auto resolve = [](auto& funcao, const char* nome) {
            funcao = reinterpret_cast<std::remove_reference_t<decltype(funcao)>>(biblioteca.resolve(nome));
            return funcao != nullptr;
        };
        // The chain stops at the first missing symbol, and one missing symbol makes the whole
        // library count as unavailable. A table handed out therefore has no null function pointer.
        carregada = resolve(sane.init, "sane_init") && resolve(sane.exit, "sane_exit") &&
                    resolve(sane.getDevices, "sane_get_devices") && resolve(sane.open, "sane_open") &&
                    resolve(sane.close, "sane_close") && resolve(sane.start, "sane_start") &&
                    resolve(sane.getParameters, "sane_get_parameters") && resolve(sane.read, "sane_read") &&
                    resolve(sane.cancel, "sane_cancel") && resolve(sane.strstatus, "sane_strstatus");
        if (carregada) {
            SANE_Int versao = 0;
            // sane_init must precede the other SANE calls. No authorisation callback is passed.
            sane.iniciada = sane.init(&versao, nullptr) == SANE_STATUS_GOOD;
            carregada = sane.iniciada;
        }
    });
    return carregada ? &sane : nullptr;
}

const Sane& ExigeSane()
{
    const Sane* sane = CarregaSane();
    if (!sane)
        throw ErroDigitalizacao("biblioteca de digitalização não instalada");
    return *sane;
}

void Verifica(const Sane& sane, SANE_Status status, const char* etapa)
{
    if (status != SANE_STATUS_GOOD)
        throw ErroDigitalizacao(std::string(etapa) + ": " + sane.strstatus(status));
}

// Closes the device however the read ends.
struct Dispositivo {
    const Sane& sane;
    SANE_Handle handle = nullptr;
    ~Dispositivo()
    {
        // The handle stays null when the open failed, and then there is nothing to release.
        // Otherwise cancel ends the scan operation before the device is closed, also when an
        // exception cuts the reading short.
        if (handle) {
            sane.cancel(handle);
            sane.close(handle);
        }
    }
};

QImage MontaImagem(const SANE_Parameters& p, const QByteArray& dados)
{
    const int largura = p.pixels_per_line;
    // Rows are counted from the bytes received, not from the announced number of lines. With 2550
    // bytes per line, 10000 bytes give 3 rows and the incomplete fourth is dropped.
    const int linhas = p.bytes_per_line > 0 ? int(dados.size() / p.bytes_per_line) : 0;
    if (largura <= 0 || linhas <= 0)
        throw ErroDigitalizacao("o scanner não enviou a página");
    const auto linha = [&](int y) { return reinterpret_cast<const uchar*>(dados.constData()) + y * p.bytes_per_line; };
    if (p.format == SANE_FRAME_GRAY && p.depth == 8) {
        QImage imagem(largura, linhas, QImage::Format_Grayscale8);
        // Copied row by row because the two strides can differ: QImage aligns its rows to 4 bytes,
        // and the scanner's rows may carry padding after the pixels.
        for (int y = 0; y < linhas; ++y)
            std::copy_n(linha(y), largura, imagem.scanLine(y));
        return imagem;
    }
    if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
        // One bit per pixel, 1 = black.
        QImage imagem(largura, linhas, QImage::Format_Grayscale8);
        // The leftmost pixel is the highest bit. Pixel 10 is in byte 1 under the mask 0x80 >> 2,
        // that is 0x20.
        for (int y = 0; y < linhas; ++y)
            for (int x = 0; x < largura; ++x)
                imagem.scanLine(y)[x] = (linha(y)[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
        return imagem;
    }
    if (p.format == SANE_FRAME_RGB && p.depth == 8) {
        QImage imagem(largura, linhas, QImage::Format_RGB888);
        for (int y = 0; y < linhas; ++y)
            std::copy_n(linha(y), largura * 3, imagem.scanLine(y));
        return imagem;
    }
    throw ErroDigitalizacao("formato de imagem do scanner não suportado");
}

}  // namespace

bool BibliotecaDisponivel()
{
    return CarregaSane() != nullptr;
}

QList<Fonte> Fontes()
{
    QList<Fonte> fontes;
    const Sane* sane = CarregaSane();
    const SANE_Device** dispositivos = nullptr;
    // SANE_TRUE limits the search to scanners attached to this machine. The array returned ends
    // with a null pointer and belongs to the library.
    if (!sane || sane->getDevices(&dispositivos, SANE_TRUE) != SANE_STATUS_GOOD || !dispositivos)
        return fontes;
    for (const SANE_Device** d = dispositivos; *d; ++d)
        fontes.append({QString::fromUtf8((*d)->name),
                       QStringLiteral("%1 %2").arg(QString::fromUtf8((*d)->vendor), QString::fromUtf8((*d)->model))});
    return fontes;
}

QImage DigitalizaPrimeiraPagina(const QString& nome)
{
    const Sane& sane = ExigeSane();
    Dispositivo dispositivo{sane};
    Verifica(sane, sane.open(nome.toUtf8().constData(), &dispositivo.handle), "abrir o scanner");
    Verifica(sane, sane.start(dispositivo.handle), "iniciar a leitura");
    SANE_Parameters parametros{};
    Verifica(sane, sane.getParameters(dispositivo.handle, &parametros), "ler o formato");
    // A first frame that is not the last means that the colours come in separate passes; only
    // images sent in a single frame are assembled here.
    if (!parametros.last_frame)
        throw ErroDigitalizacao("formato de imagem do scanner não suportado");
    QByteArray dados;
    // SANE gives -1 lines when the length is not known beforehand; the array then simply grows as
    // blocks arrive.
    if (parametros.lines > 0)
        dados.reserve(qsizetype(parametros.lines) * parametros.bytes_per_line);
    SANE_Byte bloco[65536];
    for (;;) {
        SANE_Int lidos = 0;
        const SANE_Status status = sane.read(dispositivo.handle, bloco, sizeof bloco, &lidos);
        if (status == SANE_STATUS_EOF)
            break;
        Verifica(sane, status, "ler a página");
        dados.append(reinterpret_cast<const char*>(bloco), lidos);
    }
    return MontaImagem(parametros, dados);
}

}  // namespace korv::scan
