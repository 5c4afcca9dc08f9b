// The PDF writers on qpdf, in the module korvelta-pdf.so (see platform/report/ModuloPdf.h).
#include "platform/report/ModuloPdf.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <memory>
#include <stdexcept>
#include <vector>

namespace korv::files {

namespace {

constexpr double kCorpo = 4.0;
constexpr double kDistanciaTopo = 5.0;
const char* const kNomeFonte = "/KorvCarimbo";

// Advance widths of Times-Roman, in thousandths of the size, of the characters 32 to 126.
constexpr short kLargurasTimes[] = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278,  // ' ' to '/'
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500,                                // digits
    278, 278, 564, 564, 564, 444, 921,                                               // ':' to '@'
    722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889,                 // A to M
    722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611,                 // N to Z
    333, 278, 333, 469, 500, 333,                                                    // '[' to '`'
    444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778,                 // a to m
    500, 500, 500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444,                 // n to z
    480, 200, 480, 541,                                                              // '{' to '~'
};
static_assert(sizeof kLargurasTimes / sizeof kLargurasTimes[0] == 95);

// The width of the text in points: accented letters take the width of their base letter.
double larguraTexto(const QString& texto)
{
    double milesimos = 0;
    for (const QChar ch : texto) {
        QChar base = ch;
        if (ch.unicode() > 126 && !ch.decomposition().isEmpty())
            base = ch.decomposition().at(0);
        const char16_t codigo = base.unicode();
        milesimos += codigo >= 32 && codigo <= 126 ? kLargurasTimes[codigo - 32] : 500;
    }
    return milesimos * kCorpo / 1000.0;
}

// The text as a PDF literal string in the font's Latin encoding.
std::string literalPdf(const QString& texto)
{
    std::string saida = "(";
    for (const char c : texto.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            saida += '\\';
        saida += c;
    }
    return saida + ")";
}

QPDFObjectHandle fonteCarimbo(QPDF& pdf)
{
    QPDFObjectHandle fonte = QPDFObjectHandle::newDictionary();
    fonte.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    fonte.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    fonte.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Times-Roman"));
    fonte.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return pdf.makeIndirectObject(fonte);
}

void poeFonteNaPagina(QPDFPageObjectHelper& pagina, const QPDFObjectHandle& fonte)
{
    QPDFObjectHandle recursos = pagina.getAttribute("/Resources", true);
    if (!recursos.isDictionary()) {
        recursos = QPDFObjectHandle::newDictionary();
        pagina.getObjectHandle().replaceKey("/Resources", recursos);
    }
    QPDFObjectHandle fontes = recursos.getKey("/Font");
    if (!fontes.isDictionary()) {
        fontes = QPDFObjectHandle::newDictionary();
        recursos.replaceKey("/Font", fontes);
    }
    fontes.replaceKey(kNomeFonte, fonte);
}

QString numeroPdf(double valor)
{
    return QString::number(valor, 'f', 2);
}

// The page's rotation for display, clockwise: 0, 90, 180 or 270.
int rotacaoPagina(QPDFPageObjectHelper& pagina)
{
    QPDFObjectHandle rotacao = pagina.getAttribute("/Rotate", false);
    if (!rotacao.isInteger())
        return 0;
    const long long graus = ((rotacao.getIntValue() % 360) + 360) % 360;
    return graus % 90 == 0 ? int(graus) : 0;
}

// The stamp centred along the edge that is at the top as the page is shown: on a rotated page
// the text is turned with it, so that it reads left to right from the reader's side.
std::string conteudoCarimbo(QPDFPageObjectHelper& pagina, const QString& texto)
{
    const QPDFObjectHandle::Rectangle caixa = pagina.getCropBox(false, true).getArrayAsRectangle();
    const double esquerda = std::min(caixa.llx, caixa.urx);
    const double direita = std::max(caixa.llx, caixa.urx);
    const double base = std::min(caixa.lly, caixa.ury);
    const double topo = std::max(caixa.lly, caixa.ury);
    const double sobraX = (direita - esquerda - larguraTexto(texto)) / 2;
    const double sobraY = (topo - base - larguraTexto(texto)) / 2;
    QString matriz;
    switch (rotacaoPagina(pagina)) {
        case 90:  // shown top: the left edge; the text runs up the page
            matriz = QStringLiteral("0 1 -1 0 %1 %2")
                         .arg(numeroPdf(esquerda + kDistanciaTopo), numeroPdf(base + sobraY));
            break;
        case 180:  // shown top: the bottom edge; the text runs right to left
            matriz = QStringLiteral("-1 0 0 -1 %1 %2")
                         .arg(numeroPdf(direita - sobraX), numeroPdf(base + kDistanciaTopo));
            break;
        case 270:  // shown top: the right edge; the text runs down the page
            matriz = QStringLiteral("0 -1 1 0 %1 %2")
                         .arg(numeroPdf(direita - kDistanciaTopo), numeroPdf(topo - sobraY));
            break;
        default:
            matriz = QStringLiteral("1 0 0 1 %1 %2")
                         .arg(numeroPdf(esquerda + sobraX), numeroPdf(topo - kDistanciaTopo));
    }
    return "Q q BT " + std::string(kNomeFonte) + " " + QString::number(kCorpo).toStdString() + " Tf " +
           matriz.toStdString() + " Tm " + literalPdf(texto) + " Tj ET Q\n";
}

QString carimbaPaginas(const QString& origem, const QString& destino, const QString& texto, int maxPaginas,
                       TextoErroPdf textoErro)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(origem).constData());
        const QPDFObjectHandle fonte = fonteCarimbo(pdf);
        std::vector<QPDFPageObjectHelper> paginas = QPDFPageDocumentHelper(pdf).getAllPages();
        if (paginas.size() > std::size_t(std::max(0, maxPaginas)))
            return QStringLiteral("O documento \"%1\" tem %2 páginas: o carimbo é aplicado a documentos de até %3 "
                                  "páginas.")
                .arg(QFileInfo(origem).fileName())
                .arg(paginas.size())
                .arg(maxPaginas);
        const QString total = QString::number(paginas.size());
        for (std::size_t i = 0; i < paginas.size(); ++i) {
            QPDFPageObjectHelper& pagina = paginas[i];
            QString linha = texto;
            linha.replace(QLatin1String("%EndPage"), total)
                .replace(QLatin1String("%Page"), QString::number(i + 1));
            poeFonteNaPagina(pagina, fonte);
            // The page's own drawing is wrapped in q ... Q so that its state does not move
            // the stamp.
            pagina.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
            pagina.addPageContents(QPDFObjectHandle::newStream(&pdf, conteudoCarimbo(pagina, linha)), false);
        }
        const QString temporario = destino + QStringLiteral(".tmp");
        {
            // The writer keeps the name's pointer until it has written.
            const QByteArray nomeTemporario = QFile::encodeName(temporario);
            QPDFWriter escritor(pdf, nomeTemporario.constData());
            escritor.write();
        }
        QFile::remove(destino);
        if (!QFile::rename(temporario, destino)) {
            QFile::remove(temporario);
            return QStringLiteral("Não foi possível gravar \"%1\".").arg(destino);
        }
        return {};
    } catch (const std::exception& erro) {
        return QStringLiteral("Não foi possível carimbar \"%1\": %2")
            .arg(QFileInfo(origem).fileName(), textoErro(erro.what()));
    }
}


QString juntaPdfs(const QStringList& origens, const QString& destino, TextoErroPdf textoErro)
{
    if (origens.isEmpty())
        return QStringLiteral("Nenhum arquivo para juntar.");
    const QString temporario = destino + QStringLiteral(".parcial");
    try {
        QPDF saida;
        saida.emptyPDF();
        QPDFPageDocumentHelper paginas(saida);
        // The sources must live until the merged file is written: its pages still point at them.
        std::vector<std::unique_ptr<QPDF>> fontes;
        for (const QString& origem : origens) {
            auto fonte = std::make_unique<QPDF>();
            fonte->processFile(QFile::encodeName(origem).constData());
            for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(*fonte).getAllPages())
                paginas.addPage(pagina, false);
            fontes.push_back(std::move(fonte));
        }
        // The writer keeps the name's pointer until it has written: the bytes must outlive it.
        const QByteArray nomeTemporario = QFile::encodeName(temporario);
        QPDFWriter escritor(saida, nomeTemporario.constData());
        escritor.write();
    } catch (const std::exception& erro) {
        QFile::remove(temporario);
        return QStringLiteral("Não foi possível juntar os arquivos PDF: %1").arg(textoErro(erro.what()));
    }
    QFile::remove(destino);
    if (!QFile::rename(temporario, destino)) {
        QFile::remove(temporario);
        return QStringLiteral("Não foi possível gravar %1.").arg(destino);
    }
    return {};
}

}  // namespace

}  // namespace korv::files

extern "C" __attribute__((visibility("default"))) const korv::files::EntradasModuloPdf* korvelta_modulo_pdf()
{
    static const korv::files::EntradasModuloPdf entradas{&korv::files::carimbaPaginas, &korv::files::juntaPdfs};
    return &entradas;
}
