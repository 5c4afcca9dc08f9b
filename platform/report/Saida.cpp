/*
 * Sends a laid-out report to a PDF file, a printer or a preview window, each time painting through
 * Relatorio::pintaPagina. The PDF and the printer share one page layout and one loop over pages
 * and copies; the preview paints a single page into an image at the current zoom. Printing goes
 * through the entries of a separate module, which calls back here with its own device to have the
 * pages painted. Nothing here runs the queries, so prepara must come first, and the report must
 * outlive the window, which keeps only a reference.
 */
#include "platform/report/Saida.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/carga/Modulo.h"
#include "platform/report/ModuloImpressao.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"

namespace korv::report {

namespace {

// Shared by the whole process and read at the start of each print job, so a value stays in force
// until it is set again.
QString impressoraArquivo;

QPageLayout layoutDe(const Relatorio& relatorio)
{
    const DefinicaoRelatorio& d = relatorio.definicao();
    // The definition's margins are not passed on: the page is painted over the full sheet, and
    // margins here would shrink and shift the area it fills.
    return QPageLayout(d.tamanho, d.orientacao, QMarginsF(), QPageLayout::Millimeter);
}

// Paints every page (`copias` times), asking the device for a new page between them.
bool pintaTodas(const Relatorio& relatorio, QPagedPaintDevice& dispositivo, int copias = 1)
{
    QPainter pintor;
    if (!pintor.begin(&dispositivo))
        return false;
    try {
        // A count of zero or less still gives one copy. Copies come out collated: 1 2 3, 1 2 3.
        for (int copia = 0; copia < std::max(1, copias); ++copia) {
            for (int pagina = 0; pagina < relatorio.paginas(); ++pagina) {
                // The device opens with its first page ready, so only the later ones are asked
                // for: two copies of three pages make five newPage calls. Calling it for the first
                // too would leave a blank sheet in front.
                if (pagina > 0 || copia > 0)
                    dispositivo.newPage();
                relatorio.pintaPagina(pintor, pagina);
            }
        }
    } catch (...) {
        pintor.end();  // the device is closed before the error goes on
        throw;
    }
    return pintor.end();
}

QImage imagemDaPagina(const Relatorio& relatorio, int pagina, int zoom)
{
    // Zoom 100 means 96 dots per inch. An A4 page, 210 mm wide, is then 210 / 25.4 * 96 = 794
    // pixels across, and 1191 at zoom 150.
    const double dpi = 96.0 * zoom / 100.0;
    const QSizeF mm = relatorio.definicao().tamanhoPagina();
    QImage imagem(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // The image carries the zoomed resolution, so sizes given in points grow with the page instead
    // of staying at the screen's scale.
    imagem.setDotsPerMeterX(qRound(dpi / 0.0254));
    imagem.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined pixels, so the paper must be filled before painting.
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    relatorio.pintaPagina(pintor, pagina);
    return imagem;
}

const EntradasModuloImpressao* entradasImpressao()
{
    // Looked up at the first call only. A null result is kept as well, so a module that was not
    // found is not tried again while the program runs.
    static const EntradasModuloImpressao* const entradas = korv::carga::EntradasModulo<EntradasModuloImpressao>(
        KORVELTA_MODULO_IMPRESSAO, KORVELTA_MODULO_IMPRESSAO_ENTRADA, reinterpret_cast<const void*>(&entradasImpressao));
    return entradas;
}

// What the module paints with. A painting error is kept and thrown again once the module has
// closed its printer, so that no exception passes through the module.
struct PinturaImpressao {
    const Relatorio& relatorio;
    int copias = 1;
    // Null unless painting threw.
    std::exception_ptr erro;
};

bool pintaNaImpressora(QPagedPaintDevice& impressora, void* contexto)
{
    // The pointer is the one ImprimeRelatorio stored in the request, so the cast holds only for
    // requests built there.
    auto& pintura = *static_cast<PinturaImpressao*>(contexto);
    try {
        return pintaTodas(pintura.relatorio, impressora, pintura.copias);
    } catch (...) {
        pintura.erro = std::current_exception();
        return false;
    }
}

}  // namespace

void DefineImpressoraArquivo(const QString& arquivoPdf)
{
    impressoraArquivo = arquivoPdf;
}

void GravaPdf(const Relatorio& relatorio, const QString& arquivo)
{
    QPdfWriter pdf(arquivo);
    pdf.setResolution(300);
    // Resolution and layout are set before painting begins, so that the first page already has
    // them.
    pdf.setPageLayout(layoutDe(relatorio));
    pdf.setCreator(QStringLiteral("Korvelta"));
    pdf.setTitle(relatorio.definicao().nome);
    // False means the painter could not begin or end on the file. An exception thrown while
    // painting a page passes through as it is.
    if (!pintaTodas(relatorio, pdf))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o PDF %1").arg(arquivo).toStdString());
}

bool ImprimeRelatorio(const Relatorio& relatorio, bool mostraDialogo, const QString& titulo, int copias)
{
    const EntradasModuloImpressao* impressao = entradasImpressao();
    if (!impressao) {
        korv::ui::showWarning(nullptr, QStringLiteral("Não foi possível imprimir: o módulo de impressão (%1) não foi "
                                                      "instalado com o programa.")
                                           .arg(QLatin1String(KORVELTA_MODULO_IMPRESSAO)));
        return false;
    }
    // Lives on this stack frame and is reached by address from the request, so the painting
    // callback must run before imprime returns.
    PinturaImpressao pintura{relatorio, copias, {}};
    PedidoImpressao pedido;
    pedido.layout = layoutDe(relatorio);
    // The job is named by the caller's title, then the definition's title, then its name.
    pedido.nomeDocumento = titulo.isEmpty() ? relatorio.definicao().tituloOuNome() : titulo;
    pedido.arquivoPdf = impressoraArquivo;
    if (mostraDialogo)
        pedido.executaDialogo = &korv::ui::DialogHost::exec;
    pedido.pintaPaginas = &pintaNaImpressora;
    pedido.contexto = &pintura;
    const bool impresso = impressao->imprime(pedido);
    // Checked before the result: a painting failure also returns false to the module, and would
    // otherwise be reported below as an unavailable printer.
    if (pintura.erro)
        std::rethrow_exception(pintura.erro);
    // Without the dialog nothing was cancelled: the default printer could not print.
    if (!impresso && !mostraDialogo)
        korv::ui::showWarning(nullptr, QStringLiteral("Não foi possível imprimir \"%1\": a impressora padrão deste computador "
                                                      "não está disponível. Escolha uma impressora na janela de impressão.")
                                           .arg(pedido.nomeDocumento));
    return impresso;
}

// --- Preview ------------------------------------------------------------------------------------

TFPreviewRelatorio::TFPreviewRelatorio(const Relatorio& relatorio, const QString& titulo, QWidget* parent)
    : DialogForm(parent), m_relatorio(relatorio)
{
    setObjectName(QStringLiteral("TFPreviewRelatorio"));
    setWindowTitle(titulo);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    // Buttons appear on the bar in the order of these calls, which is why the page label is added
    // between the two arrows.
    const auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        barra->addWidget(b);
        return b;
    };
    Btn_Imprimir = botao("Btn_Imprimir", QStringLiteral("Imprimir"));
    Btn_Exportar = botao("Btn_Exportar", QStringLiteral("Exportar PDF"));
    Btn_Anterior = botao("Btn_Anterior", QStringLiteral("<"));
    Lbl_Pagina = new QLabel(barra);
    Lbl_Pagina->setObjectName(QStringLiteral("Lbl_Pagina"));
    barra->addWidget(Lbl_Pagina);
    Btn_Proxima = botao("Btn_Proxima", QStringLiteral(">"));
    Btn_Zoom = botao("Btn_Zoom", QStringLiteral("Zoom"));
    layout->addWidget(barra);
    auto* rolagem = new QScrollArea(this);
    Img_Pagina = new QLabel(rolagem);
    Img_Pagina->setObjectName(QStringLiteral("Img_Pagina"));
    rolagem->setWidget(Img_Pagina);
    rolagem->setAlignment(Qt::AlignCenter);
    layout->addWidget(rolagem, 1);

    // The window's title doubles as the name of the print job.
    connect(Btn_Imprimir, &QToolButton::clicked, this, [this] { ImprimeRelatorio(m_relatorio, true, windowTitle()); });
    connect(Btn_Exportar, &QToolButton::clicked, this, [this] {
        const QString arquivo = korv::ui::DialogHost::saveFileName(this, QStringLiteral("Exportar"), {},
                                                                   QStringLiteral("PDF (*.pdf)"));
        // The name is empty when the user cancels the file dialog.
        if (!arquivo.isEmpty())
            GravaPdf(m_relatorio, arquivo);
    });
    connect(Btn_Anterior, &QToolButton::clicked, this, [this] { MostraPagina(m_pagina - 1); });
    connect(Btn_Proxima, &QToolButton::clicked, this, [this] { MostraPagina(m_pagina + 1); });
    // Cycles 100, 150, 75 and back to 100; any other zoom set through DefineZoom also goes to 100.
    connect(Btn_Zoom, &QToolButton::clicked, this, [this] { DefineZoom(m_zoom == 100 ? 150 : m_zoom == 150 ? 75 : 100); });
    // Must follow the creation of the label, the image and the arrows, since it writes to all of
    // them.
    MostraPagina(0);
    // The whole room of the screen, also where no window manager maximises it.
    if (const QScreen* tela = screen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void TFPreviewRelatorio::MostraPagina(int pagina)
{
    // Out-of-range requests stop at the nearest page: of three pages, 5 gives index 2 and -1 gives
    // 0. The inner qMax keeps the upper bound from falling below zero when there are no pages.
    m_pagina = qBound(0, pagina, qMax(0, m_relatorio.paginas() - 1));
    Lbl_Pagina->setText(QStringLiteral(" %1 de %2 ").arg(m_pagina + 1).arg(m_relatorio.paginas()));
    Img_Pagina->setPixmap(QPixmap::fromImage(imagemDaPagina(m_relatorio, m_pagina, m_zoom)));
    // The scroll area does not resize its widget, so the label must take the new image's size
    // itself, or the scroll range would stay that of the previous zoom.
    Img_Pagina->adjustSize();
    Btn_Anterior->setEnabled(m_pagina > 0);
    Btn_Proxima->setEnabled(m_pagina + 1 < m_relatorio.paginas());
}

void TFPreviewRelatorio::DefineZoom(int percentual)
{
    // Keeps the image within a workable size: 10 becomes 25, 1000 becomes 400. The current page is
    // then painted again at the new scale.
    m_zoom = qBound(25, percentual, 400);
    MostraPagina(m_pagina);
}

void VisualizaRelatorio(const Relatorio& relatorio, const QString& titulo)
{
    TFPreviewRelatorio janela(relatorio, titulo);
    // The window is a local object, so deleting it on close would free memory that does not come
    // from the heap.
    janela.setAttribute(Qt::WA_DeleteOnClose, false);
    korv::ui::DialogHost::exec(janela);
}

}  // namespace korv::report
