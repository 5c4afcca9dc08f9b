// The freight matrix turned into one row per route: codes of a column header, the origin of the
// first weight row, the last weight row kept, the header anywhere in the first rows, the routes
// headed the other way round, the matrices out of standard, and the file inside the folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/office/MatrizFrete.h"
#include "platform/office/Planilha.h"

namespace {

using korv::office::ConverteMatrizFrete;
using Linhas = std::vector<std::vector<QVariant>>;

// Every test gets a fixture of its own, so the matrix it writes and the sheet converted from it
// share a temporary folder that no other test sees.
class MatrizFreteTest : public ::testing::Test {
protected:
    // The file name is fixed: in a test that calls this more than once, a path returned earlier
    // names whatever the latest call wrote.
    QString matriz(const Linhas& linhas)
    {
        const QString caminho = pasta.filePath(QStringLiteral("matriz.xlsx"));
        korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), linhas);
        return caminho;
    }
    // The converted sheet from row 5, a line per row: the cells as shown, separated by "|".
    QStringList relida(const QString& caminho)
    {
        const auto planilha = korv::office::LePlanilha(caminho);
        QStringList linhas;
        // Rows count from 0 here, so 4 is row 5; what stands above it is not compared.
        for (int l = 4; l < planilha.linhas(); ++l) {
            QStringList celulas;
            // A row ends at its first empty cell, so a price left blank would cut the line short
            // instead of showing as "0".
            for (int c = 0; c < 8 && !planilha.celula(l, c).vazia(); ++c)
                celulas << planilha.celula(l, c).comoTexto();
            linhas << celulas.join(QLatin1Char('|'));
        }
        return linhas;
    }
    QTemporaryDir pasta;
    // A fixed instant makes the output name predictable: date, time and three digits of
    // milliseconds, so 01:02:03 and 45 ms end in 010203045.
    const QDateTime quando{QDate(2026, 12, 20), QTime(1, 2, 3, 45)};
};

TEST_F(MatrizFreteTest, CadaCodigoDoCabecalhoEUmaRotaComOsPrecosDaColuna)
{
    // Two lines come before the heading row, which must be found by its content. The weights 1,
    // Kg/Ad and 50 turn from rows into headings, RIO gives no route since the first weight row
    // says SAO, and the text "70,5" must come back as the number 70.5.
    const auto resultado = ConverteMatrizFrete(
        matriz({{"TABELA DE FRETE AÉREO"},
                {"EMERGÊNCIA"},
                {"Origem", "PESO (KG)", "AJU-BEL-FOR JPA-MCZ-NAT", "CGB-SSA"},
                {"SAO", "1", 10.5, 20},
                {"RIO", "Kg/Ad", 1.25, {}},
                {"SAO", "50", 60, "70,5"}}),
        pasta.path(), quando);
    ASSERT_TRUE(resultado.erro.isEmpty()) << resultado.erro.toStdString();
    EXPECT_EQ(resultado.caminho, QDir(pasta.path()).filePath(QStringLiteral("20261220010203045.xlsx")))
        << "inside the working folder";
    EXPECT_EQ(relida(resultado.caminho),
              (QStringList{"ORIGEM|DESTINO|1|Kg/Ad|50", "SAO|AJU|10.5|1.25|60", "SAO|BEL|10.5|1.25|60",
                           "SAO|FOR|10.5|1.25|60", "SAO|JPA|10.5|1.25|60", "SAO|MCZ|10.5|1.25|60",
                           "SAO|NAT|10.5|1.25|60", "SAO|CGB|20|0|70.5", "SAO|SSA|20|0|70.5"}))
        << "six codes, the origin of the first weight row, the last weight row kept, empty as 0";
}

TEST_F(MatrizFreteTest, DestinoPrimeiroECabecalhoNaSextaLinha)
{
    Linhas linhas(5, std::vector<QVariant>{});
    // With DESTINO in front, SAO is the destination and POA, a column heading, becomes the origin.
    linhas.push_back({"DESTINO", "PESO", "POA"});
    linhas.push_back({"SAO", "10", 30});
    linhas.push_back({"SAO", "20", 40});
    const auto resultado = ConverteMatrizFrete(matriz(linhas), pasta.path(), quando);
    ASSERT_TRUE(resultado.erro.isEmpty()) << resultado.erro.toStdString();
    EXPECT_EQ(relida(resultado.caminho), (QStringList{"DESTINO|ORIGEM|10|20", "SAO|POA|30|40"}))
        << "each weight under its own heading, from column 3";
}

TEST_F(MatrizFreteTest, MatrizesForaDoPadrao)
{
    // ORIGEM and C1 to C29 make thirty headings, with no PESO among them.
    std::vector<QVariant> trintaTitulos{"ORIGEM"};
    for (int c = 1; c < 30; ++c)
        trintaTitulos.emplace_back(QStringLiteral("C%1").arg(c));
    // PESO 1 to PESO 10 follow ORIGEM, which leaves REC, the only destination, in the twelfth
    // column.
    std::vector<QVariant> valorAposDez{"ORIGEM"};
    for (int c = 1; c < 11; ++c)
        valorAposDez.emplace_back(QStringLiteral("PESO %1").arg(c));
    valorAposDez.emplace_back("REC");
    const struct {
        Linhas linhas;
        const char* erro;
    } casos[] = {
        {{{"TABELA"}, {"SAO", "1", 2}}, "ERRO 1:"},
        {{trintaTitulos, {"SAO", "1", 2}}, "ERRO 2:Não foi achado o quantidade de colunas com valores de destino"},
        {{valorAposDez, {"SAO", "1", 2}}, "ERRO 3:Não foi achado a coluna inicial com valores de destino!"},
        {{{"ORIGEM", "PESO", "REC"}}, "ERRO 4:Não foi achado valores de destino!"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.erro);
        const auto resultado = ConverteMatrizFrete(matriz(caso.linhas), pasta.path(), quando);
        EXPECT_TRUE(resultado.caminho.isEmpty());
        // Only the start of the message is compared, so the first case is free in what follows
        // "ERRO 1:".
        EXPECT_TRUE(resultado.erro.startsWith(QString::fromUtf8(caso.erro))) << resultado.erro.toStdString();
    }
    // Unlike the layouts above, which come back as a text in erro with no path, a bad price leaves
    // by exception.
    EXPECT_THROW(ConverteMatrizFrete(matriz({{"ORIGEM", "PESO", "REC"}, {"SAO", "1", "caro"}}), pasta.path(), quando),
                 korv::office::ErroPlanilha)
        << "a price that is no number stops the conversion";
}

}  // namespace
