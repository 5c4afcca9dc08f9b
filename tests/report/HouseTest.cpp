// The air house document printed by company group: the old-document rule of houses above 100
// (emission 30/11/2012 23:20 stored once, never overwritten), the refusal for newer documents,
// house 0, and the formulas of the common model (invoices, cubage, issuer, emission, third-party
// payer) in the printed PDF.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/URelatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"
#include "tests/report/PdfTexto.h"

namespace {

// Each test stores a dispatch note with `nd`, prints it with `imprime` into a PDF in a temporary
// folder, then checks the text through `impresso` and the stored emission through `guardada`. The
// logged company group is 1, the same group every inserted row uses.
class HouseTest : public frametest::FrameDatabaseTest {
protected:
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        GrupoEmpresaLogado = 1;
        UsuarioLogadoCurto = "OPERADOR";
        // Prints go to this file instead of a printer. The setting outlives the test object, so
        // `TearDown` puts it back.
        korv::report::DefineImpressoraArquivo(m_impresso);
        runScript("delete from dbo.nota_despacho_notafiscal; delete from dbo.house_seq;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;");
    }
    void TearDown() override
    {
        korv::report::DefineImpressoraArquivo({});
        UsuarioLogadoCurto.clear();
        FrameDatabaseTest::TearDown();
    }
    // A dispatch note with its house document, one cubage row and 52 invoices "1234" and one
    // "FIM", all dated `dataNota`.
    static void nd(int numero, const char* dataNota, const char* cifFob = "C")
    {
        // The first `arg` fills every `%1` with the ND number; the second then takes the two
        // strings together for `%2` and `%3`. The house row gets number 101 whatever house a test
        // asks for, and `data_hora` is left out, so no emission is stored yet.
        runScript(QStringLiteral(
                      "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, ter_cod_cnpj_cpf, ter_nome, "
                      "  rem_nome, rem_endereco, rem_endereco_nr, rem_bairro, rem_cidade, rem_estado, dest_nome, "
                      "  dest_endereco, dest_endereco_nr, dest_bairro, dest_cidade, dest_estado, quant_tot_volume, "
                      "  quant_tot_pesotaxado, valor_tot_frete_nd) "
                      "values (1, %1, '%3', '12345678000199', 'TERCEIRO LTDA', 'ACME LTDA', 'RUA A', '1', 'CENTRO', "
                      "  'SAO PAULO', 'SP', 'BETA SA', 'AV B', '2', 'BAIRRO', 'RECIFE', 'PE', 3, 12.5, 1234.56);"
                      "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
                      "  numero_notafiscal, data_notafiscal) "
                      "select 1, %1, g, case when g = 53 then 'FIM' else '1234' end, '%2' from generate_series(1, 53) g;"
                      "insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, qtde_volume, "
                      "  comprimento, altura, largura) values (1, %1, 1, 2, 40, 30, 20);"
                      "insert into dbo.house_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_house, serie_doc_fiscal, cfop) values (1, %1, 1, 101, '%1', '6353');")
                      .arg(numero)
                      .arg(QLatin1String(dataNota), QLatin1String(cifFob)));
    }
    // The default emission is fixed, so the printed text can be compared exactly: 02/03/2026
    // 09:15.
    void imprime(int house, int numero, const QDateTime& emissao = QDateTime(QDate(2026, 3, 2), QTime(9, 15)))
    {
        // A PDF left by an earlier print in the same test would otherwise pass for the result of
        // this one.
        QFile::remove(m_impresso);
        ImprimeHouse(house, 1, numero, false, "STORED_TRAZ_CUBAGEM_HOUSE", "STORED_Traz_NoTaFiscal_House", emissao);
    }
    // Runs of blanks from the page layout become one space, so expected texts can span columns.
    // When nothing was printed the result is an empty string.
    QString impresso() { return QFile::exists(m_impresso) ? reporttest::textoDoPdf(m_impresso).simplified() : QString(); }
    QVariant guardada(int numero)
    {
        return main().queryValue("select data_hora from dbo.house_seq where numero_nd = :n", {numero});
    }

    QTemporaryDir m_pasta;
    QString m_impresso = m_pasta.filePath("house.pdf");
};

// House 101 is above 100 and its invoices are dated 30/11/2012, so the 2026 emission passed by
// `imprime` gives way to 30/11/2012 23:20, both on paper and in the table.
TEST_F(HouseTest, OldHouseKeepsTheFirstStoredEmission)
{
    nd(501, "2012-11-30");
    imprime(101, 501);
    EXPECT_TRUE(impresso().contains("Emissão: 30/11/2012 23:20")) << impresso().toStdString();
    EXPECT_EQ(guardada(501).toDateTime(), QDateTime(QDate(2012, 11, 30), QTime(23, 20)));

    // A reprint shows the stored emission and never overwrites it.
    runScript("update dbo.house_seq set data_hora = '2012-11-30 10:05' where numero_nd = 501;");
    // The stored time 10:05 differs from the rule's 23:20, so a reprint that applied the rule
    // again would show up in both checks.
    imprime(101, 501);
    EXPECT_TRUE(impresso().contains("Emissão: 30/11/2012 10:05"));
    EXPECT_EQ(guardada(501).toDateTime(), QDateTime(QDate(2012, 11, 30), QTime(10, 5)));
}

TEST_F(HouseTest, NewerDocumentsAndHouseZeroPrintNothing)
{
    korv::ui::ScopedDialogHook hook;
    // One day after the 30/11/2012 of the previous test is enough for the refusal, which leaves
    // neither a PDF nor a stored emission.
    nd(502, "2012-12-01");
    imprime(101, 502);
    EXPECT_EQ(hook.messages(), QStringList{"Este documento deve ser convertido em CTE do modal aéreo!"});
    EXPECT_FALSE(QFile::exists(m_impresso));
    EXPECT_TRUE(guardada(502).isNull());

    // These invoices are old enough to pass the date rule, so it is house 0 itself that stops the
    // print.
    nd(503, "2012-11-01");
    imprime(0, 503);
    EXPECT_FALSE(QFile::exists(m_impresso));
}

TEST_F(HouseTest, CommonModelPrintsTheFormulasOfTheNd)
{
    nd(504, "2020-05-05", "T");
    // House 7 is not above 100, so invoices from 2020 are accepted and the given emission is
    // printed. The number on paper is still 101, taken from the stored row and not from the
    // argument.
    imprime(7, 504);
    const QString texto = impresso();
    // "T" in `cif_fob` makes the third party the payer, and the cubage of 40, 30 and 20 is printed
    // divided by 100. Each "1234/" takes 5 characters, so 51 invoices fill exactly 255 and the
    // second line begins with the last two, "1234/FIM".
    for (const char* trecho : {"CONHECIMENTO AÉREO - HOUSE", "Nº 101", "SAO - ND 504 CFOP 6353", "Emissão: 02/03/2026 09:15",
                               "Emissor: OPERADOR", "PAGADOR : 12345678000199 TERCEIRO LTDA", "ACME LTDA", "RECIFE/PE",
                               "2 X 0,40 X 0,30 X 0,20", "1.234,56", "12,50", "TERCEIRO", "1234/1234/", "1234/FIM"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("FIM1234")) << "the second invoice line starts at character 255";

    // Another ND's row is never printed: the record selection and the query agree.
    QFile::remove(m_impresso);
    // Both notes share company group 1 and house number 101, so the ND number is what tells their
    // rows apart.
    nd(505, "2020-05-05");
    imprime(7, 505);
    EXPECT_FALSE(impresso().contains("ND 504"));
}

TEST_F(HouseTest, AModelWithoutDefinitionSaysSo)
{
    korv::ui::ScopedDialogHook hook;
    nd(507, "2020-05-05");
    runScript("update dbo.grupoempresa set modelo_cta = 'MODELO_INEXISTENTE' where codigo = 1");
    imprime(7, 507);
    // Restored before the assertions, because a failing `ASSERT_EQ` leaves the test at once and
    // `SetUp` does not reset this column.
    runScript("update dbo.grupoempresa set modelo_cta = null where codigo = 1");
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains("MODELO_INEXISTENTE"));
    EXPECT_FALSE(QFile::exists(m_impresso));
}

TEST_F(HouseTest, ConfiguredCompanyGroupsUseTheirOwnPrint)
{
    korv::ui::ScopedDialogHook hook;
    QTemporaryDir config;
    // The variable belongs to the whole process, so it is unset after the last print, before later
    // tests run.
    qputenv("KORVELTA_PASTA_CONFIG", QFile::encodeName(config.path()));
    nd(506, "2020-05-05");

    // The text print of its group is a screen of the dispatch documents, not built yet.
    GravaIni("IMPRESSO", "GrupoHouseTexto", "1");
    imprime(7, 506);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains("não está disponível nesta versão"));
    EXPECT_FALSE(QFile::exists(m_impresso));

    // The parameter-field group prints its model with the company group and the ND as its first
    // two parameters, without the common model's formulas.
    GravaIni("IMPRESSO", "GrupoHouseTexto", "3");
    GravaIni("IMPRESSO", "GrupoHouseParametros", "1");
    runScript("update dbo.grupoempresa set modelo_cta = 'AWB_HOUSE' where codigo = 1");
    imprime(7, 506);
    runScript("update dbo.grupoempresa set modelo_cta = null where codigo = 1");
    qunsetenv("KORVELTA_PASTA_CONFIG");
    EXPECT_TRUE(impresso().contains("SAO - ND 506")) << impresso().toStdString();
    // The issuer comes from a formula of the common model, so its absence shows that this print
    // did not go through it.
    EXPECT_FALSE(impresso().contains("Emissor: OPERADOR"));
}

}  // namespace
