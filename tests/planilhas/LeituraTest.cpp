// Workbooks read into cells: each format keeps numbers as numbers and texts as typed; pt-BR
// number texts; a written workbook read back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/office/Planilha.h"

using namespace korv::office;

namespace {

QString fixture(const char* nome)
{
    return qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/planilhas/fixtures/") + QLatin1String(nome);
}

TEST(PlanilhaLeitura, PtBrNumberTexts)
{
    const struct {
        const char* texto;
        std::optional<QString> esperado;
    } casos[] = {
        {"1.234,56", QStringLiteral("1234.56")},
        {"12,5", QStringLiteral("12.5")},
        {"-3", QStringLiteral("-3")},
        {"1.234", QStringLiteral("1234")},   // thousands separator
        {"12.5", QStringLiteral("12.5")},    // a decimal point without thousands
        {" 7 ", QStringLiteral("7")},
        {"1,2,3", std::nullopt},
        {"12,5 kg", std::nullopt},
        {"", std::nullopt},
        {"1.23,4", std::nullopt},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(NumeroPtBrTexto(QString::fromUtf8(caso.texto)), caso.esperado) << caso.texto;
}

TEST(PlanilhaLeitura, CsvSeparatorsQuotesAndEncodings)
{
    const Planilha ponto = LeCsv("CODIGO;DESCRICAO;VALOR\r\n1;\"Caixa; grande\";1.234,56\r\n2;\"Diz \"\"oi\"\"\";\n");
    EXPECT_EQ(ponto.celula(1, 1).texto, QStringLiteral("Caixa; grande"));
    EXPECT_EQ(ponto.celula(1, 2).texto, QStringLiteral("1.234,56")) << "texts are kept as typed";
    EXPECT_EQ(ponto.celula(2, 1).texto, QStringLiteral("Diz \"oi\""));
    EXPECT_TRUE(ponto.celula(2, 2).vazia());

    const Planilha virgula = LeCsv("A,B\n\"x, y\",2\n");
    EXPECT_EQ(virgula.celula(1, 0).texto, QStringLiteral("x, y"));
    EXPECT_EQ(virgula.celula(1, 1).texto, QStringLiteral("2"));

    const Planilha latin = LeCsv(QByteArray("DESCRI\xC7\xC3O;S\xC3O PAULO\n"));
    EXPECT_EQ(latin.celula(0, 0).texto, QStringLiteral("DESCRIÇÃO"));
    EXPECT_EQ(latin.celula(0, 1).texto, QStringLiteral("SÃO PAULO"));
}

TEST(PlanilhaLeitura, OdsKeepsNumberCellsAndTexts)
{
    const Planilha p = LePlanilha(fixture("produtos.ods"));
    EXPECT_EQ(p.celula(0, 2).texto, QStringLiteral("VALOR"));
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("Caixa, grande"));
    EXPECT_EQ(p.celula(1, 2).texto, QStringLiteral("1.234,56"));
    EXPECT_EQ(p.celula(2, 2).tipo, Celula::Tipo::Numero);
    EXPECT_DOUBLE_EQ(p.celula(2, 2).numero, 12.5);
    EXPECT_TRUE(p.celula(3, 1).vazia());
}

TEST(PlanilhaLeitura, WrittenWorkbookReadsBack)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("grade.xlsx"));
    GravaPlanilhaXlsx(caminho, QStringLiteral("Grid Data"),
                      {{QStringLiteral("Código"), QStringLiteral("Valor")},
                       {QStringLiteral("001"), 1234.56},
                       {QStringLiteral("a, b"), 7}});
    const Planilha p = LePlanilha(caminho);
    EXPECT_EQ(p.celula(0, 0).texto, QStringLiteral("Código"));
    EXPECT_EQ(p.celula(1, 0).texto, QStringLiteral("001")) << "a text of digits stays text";
    EXPECT_EQ(p.celula(1, 1).tipo, Celula::Tipo::Numero);
    EXPECT_DOUBLE_EQ(p.celula(1, 1).numero, 1234.56);
    EXPECT_EQ(p.celula(2, 0).texto, QStringLiteral("a, b"));
    EXPECT_EQ(p.celula(2, 1).comoTexto(), QStringLiteral("7"));
}

TEST(PlanilhaLeitura, DamagedFilesAreRefusedWithAMessage)
{
    const QByteArray casos[] = {
        QByteArray("PK\x03\x04garbage", 11),
        QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" "garbage", 15),
    };
    for (const QByteArray& bytes : casos) {
        const auto formato = DetectaFormato(bytes);
        ASSERT_TRUE(formato.has_value());
        EXPECT_THROW(LePlanilhaDeBytes(bytes, *formato), ErroPlanilha);
    }
    EXPECT_FALSE(DetectaFormato(QByteArray("a\0b", 3)).has_value());
}

}  // namespace
