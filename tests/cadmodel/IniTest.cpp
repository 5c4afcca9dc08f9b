// The workstation settings file and the saved grid layouts: what the reader answers, how writes
// keep the rest of the file, and how layouts follow the column titles.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "platform/ui/DBGrid.h"

namespace {

class IniTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("KORVELTA_PASTA_CONFIG", m_pasta.path().toUtf8()); }
    void TearDown() override { LeParametrosLinhaComando({}); }

    static void escreve(const QString& caminho, const QByteArray& texto)
    {
        QFile file(caminho);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(texto);
    }
    static QByteArray conteudo(const QString& caminho)
    {
        QFile file(caminho);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_pasta;
};

TEST_F(IniTest, ReaderAnswersFixedKeysAndTheFileOtherwise)
{
    escreve(ArquivoIniEstacao(),
            "[mail]\r\nOutlook = true\r\nHost= smtp.local \r\n"
            "[IMPRESSO]\r\nND=OUTRO\r\nNDNOVA=1\r\n[CAMINHOS]\r\nIMPORTATARIFARIO=\"/srv/importa\"\r\n");
    struct Caso {
        const char* secao;
        const char* chave;
        bool vspace;
        const char* esperado;
    };
    const Caso casos[] = {
        {"Mail", "Outlook", false, "false"},  // fixed answer, whatever the file holds
        {"mail", "Outlook", false, "true"},   // the fixed answer needs the exact letter case
        {"MAIL", "host", false, "smtp.local"},
        {"IMPRESSO", "ND", false, "OUTRO"},
        {"IMPRESSO", "ND", true, "LOCAL DE ENTREGA"},
        {"IMPRESSO", "NDNOVA", true, ""},
        {"impresso", "ND", true, "OUTRO"},
        {"CAMINHOS", "IMPORTATARIFARIO", false, "/srv/importa"},
        {"Flat", "Style", false, "N"},  // absent: the default
    };
    for (const Caso& caso : casos) {
        LeParametrosLinhaComando(caso.vspace ? QStringList{"korvelta", "vspace"} : QStringList{"korvelta"});
        EXPECT_EQ(LeIni(caso.secao, caso.chave, "N"), QString::fromUtf8(caso.esperado))
            << caso.secao << "/" << caso.chave << (caso.vspace ? " vspace" : "");
    }
}

TEST_F(IniTest, WritesKeepTheOtherLinesAndAreSeenAtOnce)
{
    escreve(ArquivoIniEstacao(),
            "; estação 12\n[ETIQUETAS]\nPORTA_ND=/dev/usb/lp0\n\n[DACTE]\nREADER=okular\n");
    GravaIni("etiquetas", "IMPRESSORA", "zebra");
    GravaIni("DACTE", "reader", "evince");
    GravaIni("IMPRESSAO", "VALOR ND", "False");
    EXPECT_EQ(LeIni("ETIQUETAS", "IMPRESSORA"), "zebra");
    EXPECT_EQ(LeIni("IMPRESSAO", "VALOR ND", "True"), "False");
    ApagaChaveIni("ETIQUETAS", "PORTA_ND");
    EXPECT_EQ(LeIni("ETIQUETAS", "PORTA_ND", "nenhuma"), "nenhuma");
    EXPECT_EQ(conteudo(ArquivoIniEstacao()),
              "; estação 12\n[ETIQUETAS]\nIMPRESSORA=zebra\n\n[DACTE]\nreader=evince\n"
              "[IMPRESSAO]\nVALOR ND=False\n");
}

// Reads are served from what was read last while the file stays as it was; another program's
// rewrite, or the file's removal, is seen by the next read.
TEST_F(IniTest, ReadsSeeTheFileChangedByAnotherProgram)
{
    escreve(ArquivoIniEstacao(), "[CALCULO]\nGRUPO SEM SERVICO=105\n");
    EXPECT_EQ(LeIni("CALCULO", "GRUPO SEM SERVICO"), "105");
    EXPECT_EQ(LeIni("CALCULO", "GRUPO SEM SERVICO"), "105");
    escreve(ArquivoIniEstacao(), "[CALCULO]\nGRUPO SEM SERVICO=1050\n");
    EXPECT_EQ(LeIni("CALCULO", "GRUPO SEM SERVICO"), "1050");
    QFile::remove(ArquivoIniEstacao());
    EXPECT_EQ(LeIni("CALCULO", "GRUPO SEM SERVICO", "nenhum"), "nenhum");
    escreve(ArquivoIniEstacao(), "[CALCULO]\n");
    EXPECT_EQ(LeIni("CALCULO", "GRUPO SEM SERVICO", "nenhum"), "nenhum");
}

TEST_F(IniTest, ReadFailureAnswersEmptyAndWriteFailureRaises)
{
    qputenv("KORVELTA_PASTA_CONFIG", QByteArray("/proc/nao/existe"));
    EXPECT_EQ(LeIni("Flat", "Style", "N"), "N");  // a missing file is a missing key
    EXPECT_THROW(GravaIni("Flat", "Style", "S"), std::runtime_error);
}

TEST_F(IniTest, LookupFiltersWriteAllSixteenKeys)
{
    GravaFiltrosPesquisa("Pesquisa de Cidade", {"SAO"}, {});
    const QByteArray texto = conteudo(ArquivoIniEstacao());
    EXPECT_TRUE(texto.startsWith("[Pesquisa de Cidade]\nEdit01=SAO\nEdit02=\n"));
    EXPECT_EQ(texto.count('\n'), 17);
    EXPECT_TRUE(texto.endsWith("Filtro01=\nFiltro11=\nFiltro02=\nFiltro22=\nFiltro03=\nFiltro33=\n"));
}

TEST_F(IniTest, GridLayoutsFollowTheColumnTitles)
{
    QWidget form;
    form.setObjectName("FCadX");
    auto* grid = new korv::ui::DBGrid(&form);
    grid->setObjectName("DBGrid1");
    grid->setColumns({{.fieldName = "SIGLA", .title = "Sigla", .width = 40},
                      {.fieldName = "DESCRICAO", .title = "Descrição", .width = 200}});
    grid->setColumnVisible(1, false);
    GravaColunasGrade(*grid);
    EXPECT_EQ(conteudo(ArquivoIniGrades()).toStdString(),
              std::string("[FCadX.DBGrid1]\nSigla=1\nSiglaWidth=40\nSiglaFieldName=SIGLA\n"
                          "Descrição=0\nDescriçãoWidth=200\nDescriçãoFieldName=DESCRICAO\n"));

    // A renamed title gets the defaults (shown, current width); a width that is not a number
    // keeps the current one; the saved field name is applied.
    ArquivoIni(ArquivoIniGrades()).grava("FCadX.DBGrid1", "SiglaWidth", "largo");
    ArquivoIni(ArquivoIniGrades()).grava("FCadX.DBGrid1", "SiglaFieldName", "SIGLA_PAIS");
    grid->setColumns({{.fieldName = "SIGLA", .title = "Sigla", .width = 55},
                      {.fieldName = "DESCRICAO", .title = "Nome", .width = 120}});
    CarregaColunasGrade(*grid);
    const auto layouts = grid->columnLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].width, 55);
    EXPECT_EQ(layouts[0].fieldName, "SIGLA_PAIS");
    EXPECT_TRUE(layouts[1].visible);
    EXPECT_EQ(layouts[1].width, 120);
    EXPECT_TRUE(conteudo(ArquivoIniGrades()).contains("Descrição=0"));

    // A column without a saved width gets no fixed width either, so that it still takes its
    // field's width once the data arrives.
    grid->setColumns({{.fieldName = "CODIGO", .title = "Código"}});
    CarregaColunasGrade(*grid);
    EXPECT_EQ(grid->column(0).width, 0);
}

}  // namespace
