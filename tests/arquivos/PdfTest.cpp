/*
 * Checks the stamping of PDF pages by reading the result back with qpdf, independently of the code
 * that wrote it. gravaPdf makes the input, CarimbaPaginas or CarimbaPDF stamps it, and
 * conteudoPaginas returns the page contents in which the drawing operators are searched as text.
 * CarimbaPaginas and JuntaPdfs return an empty string on success and otherwise the reason;
 * CarimbaPDF returns the path to use from then on. conteudoPaginas stays outside the unnamed
 * namespace because ArquivosTest.cpp calls it too.
 */
#include <gtest/gtest.h>

#include "platform/report/JuntaPdf.h"

#include <QTemporaryDir>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/report/Pdf.h"
#include "platform/ui/DialogHost.h"
#include "tests/arquivos/ArquivosTeste.h"

namespace arqteste {

std::vector<std::string> conteudoPaginas(const QString& caminho)
{
    QPDF pdf;
    // qpdf throws when it cannot read the file, so a damaged result fails the calling test here
    // instead of giving an empty list.
    pdf.processFile(QFile::encodeName(caminho).constData());
    std::vector<std::string> paginas;
    for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Pl_Buffer buffer("conteudo");
        // Joins all the content streams of the page and decodes them, so operators can be found as
        // plain text even where the file stores them compressed.
        pagina.pipeContents(&buffer);
        // getBuffer hands ownership to the caller, so the unique_ptr frees the data once it is
        // copied into the string.
        std::unique_ptr<Buffer> dados(buffer.getBuffer());
        paginas.emplace_back(reinterpret_cast<const char*>(dados->getBuffer()), dados->getSize());
    }
    return paginas;
}

}  // namespace arqteste

namespace {

using namespace arqteste;

// Counts matches, including overlapping ones, since the search resumes one character after each
// hit: "aa" occurs twice in "aaa". Counting, rather than just finding, reveals a page stamped
// twice.
std::size_t ocorrencias(const std::string& texto, const std::string& parte)
{
    std::size_t n = 0;
    for (std::size_t pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte, pos + 1))
        ++n;
    return n;
}

TEST(Pdf, ReconhecePdfPelasTresUltimasLetras)
{
    // Just the last three letters count, in either case and without needing a dot, so "arquivopdf"
    // is accepted. Anything shorter than three letters is refused.
    const std::vector<std::pair<QString, bool>> casos = {
        {"nota.pdf", true},   {"NOTA.PDF", true},      {"relatorio.Pdf", true},
        {"arquivopdf", true}, {"nota.pdf.txt", false}, {"nota.pd", false},
        {"", false},
    };
    for (const auto& [nome, esperado] : casos)
        EXPECT_EQ(korv::files::EhPdf(nome), esperado) << nome.toStdString();
}

TEST(Pdf, CarimboEmCadaPaginaComNumeroDePaginasEOriginalIntacto)
{
    QTemporaryDir pasta;
    const QString original = pasta.filePath("dacte.pdf");
    gravaPdf(original, 3);
    const QByteArray antes = leArquivo(original);
    const QString carimbado = pasta.filePath("carimbado.pdf");

    // %Page and %EndPage are replaced on each page by its number and the page total, so the second
    // of three pages ends in "2 de 3".
    ASSERT_EQ(
        korv::files::CarimbaPaginas(original, carimbado, "17/12/2026 10:30:00 ANA (SP) %Page de %EndPage"),
        QString());

    EXPECT_EQ(leArquivo(original), antes);
    const auto paginas = conteudoPaginas(carimbado);
    ASSERT_EQ(paginas.size(), 3u);
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        // Parentheses delimit strings in PDF, so those in the text must be written with a
        // backslash; left bare, "(SP)" could not be told from delimiters in this search.
        const std::string esperado =
            "(17/12/2026 10:30:00 ANA \\(SP\\) " + std::to_string(i + 1) + " de 3) Tj";
        EXPECT_EQ(ocorrencias(paginas[i], esperado), 1u) << paginas[i];
        EXPECT_NE(paginas[i].find("/KorvCarimbo 4 Tf"), std::string::npos);
    }
    QPDF pdf;
    pdf.processFile(QFile::encodeName(carimbado).constData());
    QPDFPageObjectHelper primeira = QPDFPageDocumentHelper(pdf).getAllPages().front();
    // Resources may be inherited from a parent node, which getAttribute follows; false asks it not
    // to copy a shared dictionary, as the test only reads.
    QPDFObjectHandle fonte =
        primeira.getAttribute("/Resources", false).getKey("/Font").getKey("/KorvCarimbo");
    EXPECT_EQ(fonte.getKey("/BaseFont").getName(), "/Times-Roman");
}

TEST(Pdf, CarimboCentradoNoTopoDaPaginaComoEMostradaEmQualquerTamanhoERotacao)
{
    // A 400 x 600 crop box away from the origin, inside a Letter media box; "MMMM" is 14,224
    // points wide in 4-point Times-Roman, so 192,888 points are left on each side across 400.
    const struct {
        // Clockwise degrees, as in the page's /Rotate; -90 must give the same stamp as 270.
        int rotacao;
        // When true, /Rotate is set on the parent node of the page tree, so the stamp is right
        // only if inherited values are followed.
        bool herdada;
        // Expected text matrix, with the baseline 5 points below the displayed top. At 0 degrees x
        // is 10 + 192.888 = 202.89 and y is 620 - 5 = 615. At 90 the displayed top is the left
        // edge, so x is 10 + 5 = 15, and the text is centred along the 600-point side: 20 + (600 -
        // 14.224) / 2 = 312.89.
        const char* matriz;
    } casos[] = {
        {0, false, "1 0 0 1 202.89 615.00 Tm"},    {90, false, "0 1 -1 0 15.00 312.89 Tm"},
        {180, false, "-1 0 0 -1 217.11 25.00 Tm"}, {270, false, "0 -1 1 0 405.00 327.11 Tm"},
        {-90, true, "0 -1 1 0 405.00 327.11 Tm"},
    };
    for (const auto& caso : casos) {
        QTemporaryDir pasta;
        const QString original = pasta.filePath("girado.pdf");
        gravaPdf(original, 1);
        {
            // The block closes the prepared file before CarimbaPaginas opens it.
            QPDF pdf;
            pdf.processFile(QFile::encodeName(original).constData());
            QPDFPageObjectHelper pagina = QPDFPageDocumentHelper(pdf).getAllPages().front();
            QPDFObjectHandle objeto = pagina.getObjectHandle();
            objeto.replaceKey("/MediaBox",
                              QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 612, 792)));
            objeto.replaceKey("/CropBox",
                              QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(10, 20, 410, 620)));
            QPDFObjectHandle dono = caso.herdada ? objeto.getKey("/Parent") : objeto;
            dono.replaceKey("/Rotate", QPDFObjectHandle::newInteger(caso.rotacao));
            // qpdf reads objects from the source while it writes, so the result needs a name other
            // than the input's.
            const QByteArray nome = QFile::encodeName(pasta.filePath("preparado.pdf"));
            QPDFWriter escritor(pdf, nome.constData());
            escritor.write();
        }
        const QString carimbado = pasta.filePath("carimbado.pdf");
        ASSERT_EQ(korv::files::CarimbaPaginas(pasta.filePath("preparado.pdf"), carimbado, "MMMM"), QString());
        const auto paginas = conteudoPaginas(carimbado);
        ASSERT_EQ(paginas.size(), 1u);
        EXPECT_EQ(ocorrencias(paginas[0], std::string(caso.matriz) + " (MMMM) Tj"), 1u)
            << caso.rotacao << "\n"
            << paginas[0].substr(paginas[0].rfind("BT"));
    }
}

TEST(Pdf, CarimbaPdfGravaCopiaNovaACadaVezSemAcumularCarimbos)
{
    QTemporaryDir pasta;
    const QString original = pasta.filePath("fatura.pdf");
    gravaPdf(original, 1);
    const QByteArray antes = leArquivo(original);
    UsuarioLogadoCurto = "JOSE";

    // Both calls start from the same unstamped original and write to different names, so the
    // second copy also carries one stamp, not two. The caller owns these files and removes them.
    const QString primeira = CarimbaPDF(original);
    const QString segunda = CarimbaPDF(original);

    EXPECT_NE(primeira, original);
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(primeira.startsWith(PastaTemporaria()));
    EXPECT_EQ(leArquivo(original), antes);
    for (const QString& copia : {primeira, segunda}) {
        const auto paginas = conteudoPaginas(copia);
        ASSERT_EQ(paginas.size(), 1u);
        EXPECT_EQ(ocorrencias(paginas[0], " JOSE 1 de 1) Tj"), 1u);
        QFile::remove(copia);
    }
}

TEST(Pdf, PdfDefeituosoNaoECarimbadoEDevolveOProprioArquivo)
{
    QTemporaryDir pasta;
    const QString quebrado = pasta.filePath("quebrado.pdf");
    gravaArquivo(quebrado, "isto não é um PDF");
    const QString destino = pasta.filePath("saida.pdf");

    // What the PDF library says in English reaches the clerk in Portuguese.
    EXPECT_EQ(korv::files::CarimbaPaginas(quebrado, destino, "x"),
              QStringLiteral("Não foi possível carimbar \"quebrado.pdf\": não é um PDF válido ou está danificado"));
    // Joining names no file in its message, unlike stamping, but gives the same reason. Neither
    // call leaves an output file behind.
    EXPECT_EQ(korv::files::JuntaPdfs({quebrado}, destino),
              QStringLiteral("Não foi possível juntar os arquivos PDF: não é um PDF válido ou está danificado"));
    EXPECT_FALSE(QFile::exists(destino));
    korv::ui::ScopedDialogHook dialogos;
    // A failed stamp does not stop the work: the original path comes back and one message adds
    // that the document goes on without the stamp.
    EXPECT_EQ(CarimbaPDF(quebrado), quebrado);
    EXPECT_EQ(dialogos.messages(),
              QStringList{QStringLiteral("Não foi possível carimbar \"quebrado.pdf\": não é um PDF válido ou está "
                                         "danificado\nO documento segue sem o carimbo.")});
}

// Past the page limit nothing is stamped and the reason is given; the document is then shown as
// it is.
TEST(Pdf, DocumentoAlemDoLimiteDePaginasNaoECarimbado)
{
    QTemporaryDir pasta;
    const QString original = pasta.filePath("longo.pdf");
    gravaPdf(original, 3);
    const QString destino = pasta.filePath("saida.pdf");
    EXPECT_EQ(korv::files::CarimbaPaginas(original, destino, "x", 2),
              QStringLiteral("O documento \"longo.pdf\" tem 3 páginas: o carimbo é aplicado a documentos de até 2 "
                             "páginas."));
    EXPECT_FALSE(QFile::exists(destino));
    // The limit is inclusive: three pages pass with a limit of 3 and are refused with 2.
    EXPECT_EQ(korv::files::CarimbaPaginas(original, destino, "x", 3), QString());
}

}  // namespace
