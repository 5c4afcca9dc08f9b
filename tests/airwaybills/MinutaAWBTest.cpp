// The airline's dispatch minute of a waybill: the layout by template name, the stamped output,
// the cells of each layout from the database, the general layout's invoice blocks, the invoice
// list of the airline layouts, and a template that cannot be fetched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "airwaybills/modelo/UMinutaAWB.h"
#include "platform/office/ModeloXlsx.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/airwaybills/FixturaImpressaoAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Builds the path of a template in the source tree under KORVELTA_SOURCE_DIR. With the variable
// unset Qt returns an empty string, the path then starts at /webapp, and the failed copy shows up
// in the tests as the 404 text rather than as a setup error.
QString modeloFonte(const QString& nome)
{
    return qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/webapp/modelos/SisRel45/") + nome;
}

// Runs the minute against the test database with its surroundings replaced: the three callbacks of
// ambiente stand for the download, the opening of the finished file and the error message, and
// they write what they receive into lists. A test calls preenche, reads the lists, then opens the
// returned workbook and compares cells.
class MinutaAWBTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The two updates follow the shared fixtures in the same script, so they have the last
        // word: group 1 gets an insurer and a policy to print, and CAR has no current account
        // unless a test sets one.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() + awbtest::fixturaImpressao() +
                  "update dbo.grupoempresa set seguradora = 'SEGURA SA', apolice = 'AP-77' where codigo = 1;"
                  "update dbo.transportadora set contacorrente = null where sigla = 'CAR';");
        ambiente.pasta = pasta.path();
        // The name is noted before the copy is tried, so pedidos also holds requests that failed.
        // An empty pedidos therefore means that no download was attempted.
        ambiente.baixaModelo = [this](const QString& nome, const QString& destino, QString& erro) {
            pedidos << nome;
            // QFile::copy does not overwrite. Without the removal, fetching over an existing
            // destination would fail and be reported as a missing template.
            QFile::remove(destino);
            if (!QFile::copy(modeloFonte(nome), destino)) {
                erro = QStringLiteral("404 Modelo não encontrado.");
                return false;
            }
            return true;
        };
        ambiente.abre = [this](const QString& arquivo) { abertos << arquivo; };
        ambiente.mensagemErro = [this](const QString& texto) { erros << texto; };
    }
    // The waybill is fixed to CAR 5550001, so tests vary the template and the database rows. The
    // result is the path of the filled workbook, or an empty string when it could not be made,
    // with the reason in erros.
    QString preenche(const QString& modelo)
    {
        return PreencheMinutaExcel(main(), ambiente, modelo, QStringLiteral("CAR"), QStringLiteral("5550001"));
    }

    QTemporaryDir pasta;
    AmbienteMinutaAWB ambiente;
    QStringList pedidos, abertos, erros;
};

TEST(MinutaAWB, LayoutNomeDeSaidaEModeloXlsx)
{
    // The layout is found by a part of the name, whatever its case and extension. MINUTATAM_JEM
    // holds two marks and must give TAM, so the order of the checks matters; a name without a mark
    // falls to Geral.
    for (const auto& [nome, layout] : {std::pair{"minutagol_v2.xls", LayoutMinutaAWB::GOL},
                                       std::pair{"MINUTATAM_JEM.xlsx", LayoutMinutaAWB::TAM},
                                       std::pair{"x_MinutaAzu.xlsx", LayoutMinutaAWB::AZU},
                                       std::pair{"FORM_JEM.xlsx", LayoutMinutaAWB::JEM},
                                       std::pair{"MINUTA_AWB.xlsx", LayoutMinutaAWB::Geral}})
        EXPECT_EQ(LayoutDaMinutaAWB(QLatin1String(nome)), layout) << nome;
    const QDateTime agora(QDate(2026, 3, 4), QTime(9, 7, 31, 45));
    // The stamp is year, month, day, hour, minute, second and milliseconds (260304, 090731, 045)
    // and goes before the first dot, so ".v2.xlsx" stays whole at the end.
    EXPECT_EQ(NomeSaidaMinutaAWB(QStringLiteral("MINUTAGOL.v2.xlsx"), agora), QStringLiteral("MINUTAGOL260304090731045.v2.xlsx"));
    // One millisecond is enough to give two outputs of the same template different names.
    EXPECT_NE(NomeSaidaMinutaAWB(QStringLiteral("M.xlsx"), agora), NomeSaidaMinutaAWB(QStringLiteral("M.xlsx"), agora.addMSecs(1)));
    EXPECT_EQ(ModeloXlsxDaMinutaAWB(QStringLiteral("MINUTAGOL.xls")), QStringLiteral("MINUTAGOL.xlsx"));
    EXPECT_EQ(ModeloXlsxDaMinutaAWB(QStringLiteral("MINUTAGOL.xlsx")), QStringLiteral("MINUTAGOL.xlsx"));
    // Path separators of both kinds, an empty name and a name starting with two dots are refused;
    // the accepted name below shows that a space, an underscore, a hyphen and another extension
    // are fine.
    for (const char* ruim : {"../etc/passwd", "SisRel45/x.xlsx", "a\\b.xls", "", "..xlsx"})
        EXPECT_FALSE(NomeArquivoFormularioValido(QLatin1String(ruim))) << ruim;
    EXPECT_TRUE(NomeArquivoFormularioValido(QStringLiteral("AWB TAM_REQUISICAO-2.rpt")));
}

// Eight invoices on the general layout: rows 37-38 copied once to 39-40, seven invoices on row 38
// and the eighth on row 40; the prepaid, home-delivery and account texts.
TEST_F(MinutaAWBTest, LayoutGeralComOitoNotasEmDoisBlocos)
{
    const QString saida = preenche(QStringLiteral("MINUTA_AWB.xlsx"));
    ASSERT_FALSE(saida.isEmpty()) << erros.join(u'|').toStdString();
    EXPECT_EQ(abertos, QStringList{saida});
    EXPECT_TRUE(QFileInfo(saida).fileName().startsWith(QLatin1String("MINUTA_AWB")));
    korv::office::ModeloXlsx m(saida);
    const QString aba = m.primeiraAba();
    // Row first, then column, both counted from 1: celula(5, 11) is K5.
    const auto celula = [&](int linha, int coluna) { return m.leCelula(aba, linha, coluna); };
    EXPECT_EQ(celula(1, 1), QStringLiteral("MINUTA PARA DESPACHO - MD CAR"));
    EXPECT_EQ(celula(5, 1), QStringLiteral("( X ) FRETE PAGO"));
    EXPECT_EQ(celula(5, 4), QStringLiteral("  (    ) FRETE A COBRAR"));
    EXPECT_EQ(celula(5, 7), QStringLiteral("  ( X ) ENTREGA A DOMICILIO"));
    // The brackets stay blank and no number follows, because SetUp left CAR without an account.
    EXPECT_EQ(celula(5, 11), QStringLiteral("(   ) DÉBITO EM C/C N°"));
    EXPECT_EQ(celula(20, 12), QStringLiteral("SEGURA SA AP-77"));
    EXPECT_EQ(celula(12, 1), QStringLiteral("Nome: ACME COMPONENTES ELETRONICOS LTDA"));
    EXPECT_EQ(celula(12, 8), QStringLiteral("Nome: CONSIGNATARIO RECIFE LTDA"));
    EXPECT_EQ(celula(19, 3), QStringLiteral("42,5"));
    EXPECT_EQ(celula(1, 13), QStringLiteral("5550001"));
    EXPECT_EQ(celula(39, 1), QStringLiteral("NF")) << "the caption row of the second block";
    // An invoice takes two columns, its number and its value. For i = 0 that is columns 1 and 2
    // with 101 and 1010; for i = 6 it is columns 13 and 14 with 107 and 1070, which fills the row.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(celula(38, 1 + 2 * i), QString::number(101 + i));
        EXPECT_EQ(celula(38, 2 + 2 * i), QString::number((101 + i) * 10));
    }
    // The eighth invoice starts again at column 1, two rows down, since a block is a caption row
    // and a data row.
    EXPECT_EQ(celula(40, 1), QStringLiteral("108"));
    EXPECT_EQ(celula(40, 2), QStringLiteral("1080"));
    EXPECT_EQ(celula(41, 1), QString()) << "no third block";
}

// The GOL layout: the invoice list last first, each with "/", before the template's own text;
// collect freight; no account empties AI7 only; the service mark.
TEST_F(MinutaAWBTest, LayoutGolListaAsNotasDaUltimaParaAPrimeira)
{
    // Without the invoices of note 9002 the waybill keeps 101, 102 and 103, short enough to spell
    // out the whole list; frap 'S' turns the prepaid freight into collect.
    runScript("delete from dbo.nota_despacho_notafiscal where numero_nd = 9002;"
              "update dbo.awb set frap = 'S', imprimir = 'E' where awb = '5550001';");
    const QString saida = preenche(QStringLiteral("MINUTAGOL.xls"));
    ASSERT_FALSE(saida.isEmpty()) << erros.join(u'|').toStdString();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("MINUTAGOL.xlsx")}) << "the .xlsx twin is fetched";
    EXPECT_TRUE(saida.endsWith(QLatin1String(".xlsx")));
    korv::office::ModeloXlsx m(saida);
    const QString aba = m.primeiraAba();
    // Reads a cell by its spreadsheet reference. The letters are a base 26 number with A as 1, so
    // "AI7" gives 1 * 26 + 9 = 35; p then rests on the digits, which become the row.
    const auto celula = [&](const char* ref) {
        int coluna = 0;
        const char* p = ref;
        for (; *p >= 'A' && *p <= 'Z'; ++p)
            coluna = coluna * 26 + (*p - 'A' + 1);
        return m.leCelula(aba, QByteArray(p).toInt(), coluna);
    };
    // The result reads as if each invoice were put in front of what the cell held: "NF:",
    // "101/NF:", "102/101/NF:", "103/102/101/NF:".
    EXPECT_EQ(celula("E26"), QStringLiteral("103/102/101/NF:"));
    EXPECT_EQ(celula("A7"), QString());
    EXPECT_EQ(celula("J7"), QStringLiteral("X"));
    // A blank here is one space, while A7 and AI7 read back as empty strings; the comparison tells
    // them apart.
    EXPECT_EQ(celula("P7"), QStringLiteral(" "));
    EXPECT_EQ(celula("Y7"), QStringLiteral("X"));
    EXPECT_EQ(celula("AI7"), QString());
    EXPECT_EQ(celula("AI21"), QStringLiteral("AP-77"));
    EXPECT_EQ(celula("AC21"), QStringLiteral("X"));
    EXPECT_EQ(celula("AF6"), QStringLiteral("X")) << "a waybill without service";
    EXPECT_EQ(celula("AI1"), QStringLiteral("Nº 5550001"));
    // The month comes first in this cell: 4 March 2026 would be 03/04/2026.
    EXPECT_EQ(celula("D29"), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
}

// A few telling cells of the AZU, JEM and TAM layouts: freight and delivery marks, parties, the
// service mark and each layout's invoice list cell (last invoice first).
TEST_F(MinutaAWBTest, CelulasDosLayoutsAzuJemETam)
{
    // The account replaces the null from SetUp, so the account cells of AZU and TAM have a number
    // to show.
    runScript("delete from dbo.nota_despacho_notafiscal where numero_nd = 9002;"
              "update dbo.transportadora set contacorrente = 'CC-9' where sigla = 'CAR';");
    struct Caso {
        const char* modelo;
        std::vector<std::pair<const char*, QString>> celulas;
    };
    // The invoice list has its own cell in each layout (T27, H21, B42) and ends in "/", with no
    // template text behind it as in GOL.
    const Caso casos[] = {
        {"MINUTAAZU.xlsx",
         {{"E10", QStringLiteral("X")}, {"J10", QString()}, {"J12", QStringLiteral("X")}, {"E12", QStringLiteral(" ")},
          {"N10", QStringLiteral("X")}, {"O10", QStringLiteral("DÉBITO EM C/C N° CC-9")}, {"E29", QStringLiteral("SEGURA SA")},
          {"A15", QStringLiteral("NOME: ACME COMPONENTES ELETRONICOS LTDA")}, {"R1", QStringLiteral("Nº 5550001")},
          {"T8", QStringLiteral("X")}, {"C8", QString()}, {"T27", QStringLiteral("103/102/101/")}}},
        {"MINUTAJEM.xlsx",
         {{"Z29", QStringLiteral("X")}, {"AK29", QString()}, {"I7", QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA")},
          {"K14", QStringLiteral("CONSIGNATARIO RECIFE LTDA")}, {"D25", QStringLiteral("5")}, {"D27", QStringLiteral("42,5")},
          {"L4", QStringLiteral("5550001")}, {"H21", QStringLiteral("103/102/101/")}}},
        {"MINUTATAM.xlsx",
         {{"K47", QStringLiteral("CC-9")}, {"I42", QStringLiteral("SEGURA SA")}, {"F42", QStringLiteral("AP-77")},
          {"B8", QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA")}, {"I8", QStringLiteral("CONSIGNATARIO RECIFE LTDA")},
          {"M2", QStringLiteral("5550001")}, {"I44", QStringLiteral("0")}, {"B42", QStringLiteral("103/102/101/")}}},
    };
    for (const Caso& caso : casos) {
        const QString saida = preenche(QLatin1String(caso.modelo));
        // A failed fill ends the whole test here, because there is no workbook to read; the
        // remaining templates are not tried.
        ASSERT_FALSE(saida.isEmpty()) << caso.modelo << erros.join(u'|').toStdString();
        korv::office::ModeloXlsx m(saida);
        const QString aba = m.primeiraAba();
        for (const auto& [ref, esperado] : caso.celulas) {
            // Same conversion of letters to a column as in the GOL test: "AK29" gives 1 * 26 + 11
            // = 37 and row 29.
            int coluna = 0;
            const char* p = ref;
            for (; *p >= 'A' && *p <= 'Z'; ++p)
                coluna = coluna * 26 + (*p - 'A' + 1);
            EXPECT_EQ(m.leCelula(aba, QByteArray(p).toInt(), coluna), esperado) << caso.modelo << " " << ref;
        }
    }
}

TEST_F(MinutaAWBTest, ModeloQueNaoSeBaixaParaComAMensagemEGuardaACopiaAnterior)
{
    // Stands for a copy left in the output folder by an earlier run, under the very name of the
    // template about to be requested.
    QFile antiga(pasta.filePath(QStringLiteral("MINUTAJEM_X.xlsx")));
    ASSERT_TRUE(antiga.open(QIODevice::WriteOnly));
    antiga.write("antiga");
    antiga.close();
    EXPECT_TRUE(preenche(QStringLiteral("MINUTAJEM_X.xlsx")).isEmpty());
    // The text set by the download callback reaches the user unchanged behind a fixed prefix.
    EXPECT_EQ(erros, QStringList{QStringLiteral("Ocorreu o seguinte erro: 404 Modelo não encontrado.")});
    EXPECT_TRUE(abertos.isEmpty());
    // The fake download removes its destination before copying, so the surviving content shows
    // that the fetch is not aimed straight at the previous copy.
    ASSERT_TRUE(antiga.open(QIODevice::ReadOnly));
    EXPECT_EQ(antiga.readAll(), QByteArray("antiga"));
    // Both lists are emptied so that the second attempt is judged by its own traces.
    erros.clear();
    pedidos.clear();
    EXPECT_TRUE(preenche(QStringLiteral("../MINUTAGOL.xlsx")).isEmpty());
    EXPECT_EQ(erros.value(0), QStringLiteral("Ocorreu o seguinte erro: Nome de modelo inválido: ../MINUTAGOL.xlsx"));
    // The name is checked before the download callback is reached, so a path leading out of the
    // folder is never requested.
    EXPECT_TRUE(pedidos.isEmpty());
}

}  // namespace
