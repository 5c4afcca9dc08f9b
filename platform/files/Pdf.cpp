/*
 * Stamps a line of text, centred at the top, on the pages of a PDF and writes the result to
 * another path. CarimbaPaginas opens the source with qpdf, makes one font object and, page by
 * page, fills in the page numbers, registers the font in the page's resources and adds the stamp's
 * drawing after the page's own. The new document goes to a temporary name first and then takes the
 * destination's place. Failures come back as a message, and an empty string means success.
 */
#include "platform/files/Pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace korv::files {

namespace {

// Font size of the stamp in points; it also scales the width estimate used to centre the line.
constexpr double kCorpo = 4.0;
constexpr double kDistanciaTopo = 5.0;
// Mean advance of a Times-Roman character, in text-space units per point of size: enough to
// centre a short line without the font's width table.
constexpr double kLarguraMediaTimes = 0.48;
const char* const kNomeFonte = "/KorvCarimbo";

// The text as a PDF literal string in the font's Latin encoding.
std::string literalPdf(const QString& texto)
{
    // Parentheses and backslashes would end or alter a PDF string, so each gets a backslash:
    // "a(1)" becomes "(a\(1\))". Characters outside Latin-1 have already been replaced by
    // toLatin1.
    std::string saida = "(";
    for (const char c : texto.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            saida += '\\';
        saida += c;
    }
    return saida + ")";
}

// Times-Roman is one of the standard PDF fonts, so nothing is embedded. The object is indirect so
// that the stamped pages refer to a single copy.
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
    // The true argument gives the page its own copy of resources that are inherited or shared, so
    // the change is not made in a dictionary belonging to other pages.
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

std::string conteudoCarimbo(QPDFPageObjectHelper& pagina, const QString& texto)
{
    const QPDFObjectHandle::Rectangle caixa = pagina.getCropBox(false, true).getArrayAsRectangle();
    // Estimated width: 20 characters give 20 * 4 * 0.48 = 38.4 units, so on a page from 0 to 595
    // the line starts at x = 278.30.
    const double largura = texto.size() * kCorpo * kLarguraMediaTimes;
    const double x = caixa.llx + ((caixa.urx - caixa.llx) - largura) / 2;
    const double y = caixa.ury - kDistanciaTopo;
    // The first Q closes the q that CarimbaPaginas puts before the page's content, so this text
    // must always be paired with it.
    return "Q q BT " + std::string(kNomeFonte) + " " + QString::number(kCorpo).toStdString() + " Tf " +
           QString::number(x, 'f', 2).toStdString() + " " + QString::number(y, 'f', 2).toStdString() +
           " Td " + literalPdf(texto) + " Tj ET Q\n";
}

}  // namespace

bool EhPdf(const QString& arquivo)
{
    return arquivo.right(3).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QString CarimbaPaginas(const QString& origem, const QString& destino, const QString& texto)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(origem).constData());
        const QPDFObjectHandle fonte = fonteCarimbo(pdf);
        std::vector<QPDFPageObjectHelper> paginas = QPDFPageDocumentHelper(pdf).getAllPages();
        const QString total = QString::number(paginas.size());
        for (std::size_t i = 0; i < paginas.size(); ++i) {
            QPDFPageObjectHelper& pagina = paginas[i];
            QString linha = texto;
            // With "%Page/%EndPage", the third of 12 pages gets "3/12".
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
        // QFile::rename does not overwrite an existing file, so the old destination has to go
        // first, which happens only once the new one is fully written.
        QFile::remove(destino);
        if (!QFile::rename(temporario, destino)) {
            QFile::remove(temporario);
            return QStringLiteral("Não foi possível gravar \"%1\".").arg(destino);
        }
        return {};
    } catch (const std::exception& erro) {
        return QStringLiteral("Não foi possível carimbar \"%1\": %2")
            .arg(QFileInfo(origem).fileName(), QString::fromLocal8Bit(erro.what()));
    }
}

}  // namespace korv::files
