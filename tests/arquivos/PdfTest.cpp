#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/files/Pdf.h"
#include "tests/arquivos/ArquivosTeste.h"

namespace arqteste {

std::vector<std::string> conteudoPaginas(const QString& caminho)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(caminho).constData());
    std::vector<std::string> paginas;
    for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Pl_Buffer buffer("conteudo");
        pagina.pipeContents(&buffer);
        std::unique_ptr<Buffer> dados(buffer.getBuffer());
        paginas.emplace_back(reinterpret_cast<const char*>(dados->getBuffer()), dados->getSize());
    }
    return paginas;
}

}  // namespace arqteste

namespace {

using namespace arqteste;

std::size_t ocorrencias(const std::string& texto, const std::string& parte)
{
    std::size_t n = 0;
    for (std::size_t pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte, pos + 1))
        ++n;
    return n;
}

TEST(Pdf, ReconhecePdfPelasTresUltimasLetras)
{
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

    ASSERT_EQ(
        korv::files::CarimbaPaginas(original, carimbado, "17/12/2026 10:30:00 ANA (SP) %Page de %EndPage"),
        QString());

    EXPECT_EQ(leArquivo(original), antes);
    const auto paginas = conteudoPaginas(carimbado);
    ASSERT_EQ(paginas.size(), 3u);
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        const std::string esperado =
            "(17/12/2026 10:30:00 ANA \\(SP\\) " + std::to_string(i + 1) + " de 3) Tj";
        EXPECT_EQ(ocorrencias(paginas[i], esperado), 1u) << paginas[i];
        EXPECT_NE(paginas[i].find("/KorvCarimbo 4 Tf"), std::string::npos);
    }
    QPDF pdf;
    pdf.processFile(QFile::encodeName(carimbado).constData());
    QPDFPageObjectHelper primeira = QPDFPageDocumentHelper(pdf).getAllPages().front();
    QPDFObjectHandle fonte =
        primeira.getAttribute("/Resources", false).getKey("/Font").getKey("/KorvCarimbo");
    EXPECT_EQ(fonte.getKey("/BaseFont").getName(), "/Times-Roman");
}

TEST(Pdf, CarimbaPdfGravaCopiaNovaACadaVezSemAcumularCarimbos)
{
    QTemporaryDir pasta;
    const QString original = pasta.filePath("fatura.pdf");
    gravaPdf(original, 1);
    const QByteArray antes = leArquivo(original);
    UsuarioLogadoCurto = "JOSE";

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

    EXPECT_FALSE(korv::files::CarimbaPaginas(quebrado, destino, "x").isEmpty());
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_EQ(CarimbaPDF(quebrado), quebrado);
}

}  // namespace
