// The paid-documents invoice import: the validity of the sheet's rows, and the wizard from the
// client and the sheet to the documents identified and the invoices generated, one per due date,
// all or none.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "billing/modelo/UImportaFaturas.h"
#include "billing/tela/UImportaFaturas.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/office/Planilha.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;
using korv::office::Celula;

// Also written out in the fixture's SQL, which creates the notes and cleans up by the same digits.
const QString kAcme = QStringLiteral("11222333000181");

// A text cell from UTF-8. Inside ImportaFaturasTest the member texto, which runs a query, hides
// this function.
Celula texto(const char* valor)
{
    return {.tipo = Celula::Tipo::Texto, .texto = QString::fromUtf8(valor)};
}

// The fixture owns the notes 880101 to 880104 and the invoice 990101. The tests change them and
// create invoices with numbers not known beforehand, so TearDown finds those by what they look
// like.
class ImportaFaturasTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The notes are worth 100, 200, 300 and 400. Note 880103 carries the road document 5501,
        // so a sheet may name it by that number. Invoice 990101 is inserted before the update that
        // ties note 880104 to it.
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        // ACME pays two delivered notes and the road document 5501 of a third; one more is
        // already invoiced.
        runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, rem_cod_cnpj_cpf, "
                  " valor_tot_frete_nd, ext_cod_ctrc, data_emissao) values"
                  " (1, 880101, 'E', 'C', '11222333000181', 100, null, '2026-12-01'),"
                  " (1, 880102, 'E', 'C', '11222333000181', 200, null, '2026-12-01'),"
                  " (1, 880103, 'E', 'C', '11222333000181', 300, 5501, '2026-12-01'),"
                  " (1, 880104, 'E', 'C', '11222333000181', 400, null, '2026-12-01');"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, status_pcbi) values (1, 990101, '11222333000181', 'P');"
                  "update dbo.nota_despacho set ext_cod_fatura = 990101, cod_grupoempresa_fat = 1 where numero_nd = 880104;");
    }
    void TearDown() override
    {
        if (tela)
            delete tela.data();
        // The order matters. The items go first, because the generated invoices are recognised as
        // the client's invoices dated today or later that have no items. The notes let go of their
        // invoices before those are deleted, and go last themselves. The staging table is emptied
        // too, since a failed generation leaves its rows there.
        runScript("delete from dbo.faturaitem where num_nd between 880101 and 880104;"
                  "delete from dbo.fatura_importada_intelig;"
                  "update dbo.nota_despacho set ext_cod_fatura = null where numero_nd between 880101 and 880104;"
                  "delete from dbo.fatura where cod_cnpj_cpf = '11222333000181' and numero_fat in "
                  " (select numero_fat from dbo.fatura f where not exists (select 1 from dbo.faturaitem i where i.num_fat = f.numero_fat)"
                  "   and f.data_emissao >= current_date);"
                  "delete from dbo.fatura where numero_fat = 990101;"
                  "delete from dbo.nota_despacho where numero_nd between 880101 and 880104;"
                  "delete from tempdb.importfaturaintelig;");
        SessaoTest::TearDown();
    }
    QString planilha(const std::vector<std::vector<QVariant>>& linhas)
    {
        // Every call writes the same path, so a later sheet replaces the earlier one. The content
        // comes from the xlsx writer although the name ends in .xls.
        const QString caminho = pasta.filePath(QStringLiteral("pagos.xls"));
        // The title row is put in front here, so callers pass data rows only, and an empty list
        // gives a sheet with nothing but titles.
        std::vector<std::vector<QVariant>> tudo{{QStringLiteral("Vencimento"), QStringLiteral("Documento"), QStringLiteral("Valor")}};
        tudo.insert(tudo.end(), linhas.begin(), linhas.end());
        korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), tudo);
        return caminho;
    }
    // A failed ASSERT returns from this helper only, and the calling test goes on. The client is
    // chosen before a sheet can be loaded, so this comes before carrega.
    void abreComCliente()
    {
        tela = qobject_cast<TFImportaFaturas*>(AbreFormularioPorNome(QStringLiteral("TFImportaFaturas"), false));
        ASSERT_TRUE(tela);
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), kAcme);
        user::click(tela->SB_PesqCNPJ);
        ASSERT_EQ(tela->edtCnpj->text(), kAcme) << msgs();
    }
    void carrega(const QString& caminho)
    {
        // The file name is queued before the click, because the click itself asks for it.
        hook.answerNextFileName(caminho);
        user::click(tela->btnAbrirArquivo);
    }
    // Each row as "document|status", in the dataset's order. The walk moves the dataset's cursor
    // and leaves it at the end.
    QStringList linhas(korv::db::Dataset* q)
    {
        QStringList r;
        for (q->first(); !q->eof(); q->next())
            r << q->fieldByName(QStringLiteral("DOCTO")).asString() + QLatin1Char('|') + q->fieldByName(QStringLiteral("STATUS_FAT")).asString();
        return r;
    }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QTemporaryDir pasta;
    QPointer<TFImportaFaturas> tela;
};

}  // namespace

TEST(PlanilhaFaturas, RowsAreValidOnlyWhenTheirThreeColumnsConvert)
{
    struct Caso {
        Celula data, referencia, montante;
        const char* esperado;  // the three texts staged and the validity
    };
    // Blanks, the non-breaking one included, are taken out of the document number, while the
    // amount stays as typed. A row that does not convert still comes back with its texts, marked
    // 0. In the last case the day serial 46357 becomes 01/12/2026 and the number 200.5 is written
    // with a decimal comma.
    const Caso casos[] = {
        {texto("01/12/2026"), texto("12 34"), texto("1500,50"), "01/12/2026|1234|1500,50|1"},  // blank inside
        {texto("1/2/2027"), texto("\u00a0880101"), texto("100"), "1/2/2027|880101|100|1"},      // non-breaking blank
        {texto("01/12/2026"), texto("12A4"), texto("10,00"), "01/12/2026|12A4|10,00|0"},        // a letter
        {texto("01/12/2026"), texto("1234"), texto("1.234,56"), "01/12/2026|1234|1.234,56|0"},  // thousands point
        {texto("31/02/2026"), texto("1234"), texto("10"), "31/02/2026|1234|10|0"},              // no such day
        {{.tipo = Celula::Tipo::Numero, .numero = 46357}, {.tipo = Celula::Tipo::Numero, .numero = 880102},
         {.tipo = Celula::Tipo::Numero, .numero = 200.5}, "01/12/2026|880102|200,5|1"},        // number cells
    };
    for (const Caso& caso : casos) {
        // Titles on row 0, data on row 1: exactly one row must come back, which shows that the
        // title row is skipped.
        korv::office::Planilha p;
        p.define(0, 0, texto("Vencimento"));
        p.define(1, 0, caso.data);
        p.define(1, 1, caso.referencia);
        p.define(1, 2, caso.montante);
        const auto linhas = LinhasPlanilhaFaturas(p);
        ASSERT_EQ(linhas.size(), 1u);
        const auto& l = linhas.front();
        EXPECT_EQ(QStringList({l.datavenc, l.referencia, l.montante, l.valido ? "1" : "0"}).join('|'),
                  QString::fromUtf8(caso.esperado));
    }
    korv::office::Planilha soTitulos;
    soTitulos.define(0, 0, texto("Vencimento"));
    EXPECT_TRUE(LinhasPlanilhaFaturas(soTitulos).empty());
}

// The clerk's path: client, sheet, the documents identified, the invoices generated per due date.
TEST_F(ImportaFaturasTest, TheSheetBecomesOneInvoicePerDueDate)
{
    abreComCliente();
    // Choosing the client is not enough to go on; the way forward opens only with a sheet loaded.
    EXPECT_FALSE(tela->btnProximo->isEnabled());
    EXPECT_EQ(tela->pnlTexto->text(), QStringLiteral("Selecionar planilha"));
    // The first three rows match a note and its value: 880101 at 100, 5501 as the road document of
    // 880103 at 300, 880102 at 200. The others fail one each: 880104 is already on invoice 990101,
    // 777777 has no note, and the second 880102 says 99 where the note says 200.
    carrega(planilha({{QStringLiteral("10/01/2027"), QStringLiteral("880101"), QStringLiteral("100")},
                      {QStringLiteral("10/01/2027"), QStringLiteral("5501"), QStringLiteral("300,00")},
                      {QStringLiteral("20/01/2027"), QStringLiteral("880102"), QStringLiteral("200")},
                      {QStringLiteral("20/01/2027"), QStringLiteral("880104"), QStringLiteral("400")},
                      {QStringLiteral("20/01/2027"), QStringLiteral("777777"), QStringLiteral("1")},
                      {QStringLiteral("20/01/2027"), QStringLiteral("880102"), QStringLiteral("99")}}));
    // All six rows count here, since at this step only the form of the cells is judged, not
    // whether the documents exist.
    EXPECT_EQ(tela->lblQtItens->text(), QStringLiteral("006 itens.")) << msgs();
    EXPECT_FALSE(tela->btnAbrirArquivo->isEnabled());
    ASSERT_TRUE(tela->btnProximo->isEnabled());
    user::click(tela->btnProximo);
    EXPECT_EQ(tela->pnlTexto->text(), QStringLiteral("Identificar faturas"));
    EXPECT_EQ(tela->btnProximo->text(), QStringLiteral("Gerar faturas"));
    // Both lists keep the sheet's order. Document 880102 is in both, because each row is judged by
    // itself: the valid row stays billable although the other one diverges.
    EXPECT_EQ(linhas(tela->QryFaturas), (QStringList{"880101|A FATURAR", "5501|A FATURAR", "880102|A FATURAR"}));
    EXPECT_EQ(linhas(tela->QryNaoConformes), (QStringList{"880104|JÁ FATURADA", "777777|NÃO LOCALIZADO", "880102|VALOR DIVERGE"}));

    user::click(tela->btnProximo);
    EXPECT_TRUE(tela->btnGerarFatura->isVisible());
    // Both answers are queued before the click, because the messages come up while it is being
    // handled.
    hook.answerMessageContaining(QStringLiteral("Deseja continuar?"), QMessageBox::Yes);
    hook.answerMessageContaining(QStringLiteral("Faturas geradas com sucesso."), QMessageBox::No);
    user::click(tela->btnGerarFatura);
    EXPECT_TRUE(hook.unanswered().empty()) << msgs();
    // Three documents, not two invoices: the list has a row for each document.
    EXPECT_EQ(tela->QryGeradas->recordCount(), 3);
    // Writes each generated invoice as its due day and its notes. The document typed as 5501
    // appears as note 880103, joined to 880101 because both fall due on 10/01. Taking the numbers
    // from fatura_importada_intelig keeps the fixture's own invoice 990101 out.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(to_char(f.data_vencimento, 'DD/MM') || ':' || "
                                   "(select string_agg(i.num_nd::text, ',' order by i.num_nd) from dbo.faturaitem i "
                                   "where i.num_fat = f.numero_fat and i.cod_grupoempresa_fat = f.cod_grupoempresa), ' ' "
                                   "order by f.data_vencimento) from dbo.fatura f where f.numero_fat in "
                                   "(select numero_fat from dbo.fatura_importada_intelig)")),
              QStringLiteral("10/01:880101,880103 20/01:880102"));
    // Success empties the staging; the failed generation in the next test keeps it.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tempdb.importfaturaintelig")), QStringLiteral("0"));
}

// A document that can no longer be invoiced when the invoices are generated leaves none; a sheet
// with an invalid row blocks the way on; a sheet with only its titles stages nothing.
TEST_F(ImportaFaturasTest, AFailedGenerationLeavesNoInvoiceAndInvalidRowsBlock)
{
    abreComCliente();
    carrega(planilha({{QStringLiteral("10/01/2027"), QStringLiteral("880101"), QStringLiteral("100")},
                      {QStringLiteral("20/01/2027"), QStringLiteral("880102"), QStringLiteral("200")}}));
    user::click(tela->btnProximo);
    user::click(tela->btnProximo);
    // Changed only after the identification accepted the note, so it is the generation that has to
    // notice. Note 880101 can still be invoiced, and its invoice is the one that must not survive
    // the other's failure.
    runScript("update dbo.nota_despacho set cortesia = 'S' where numero_nd = 880102;");
    hook.answerMessageContaining(QStringLiteral("Deseja continuar?"), QMessageBox::Yes);
    user::click(tela->btnGerarFatura);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Falha na geração das faturas.\rND "))) << msgs();
    EXPECT_FALSE(hook.messages().join('|').contains(QStringLiteral("Faturas geradas com sucesso.")));
    EXPECT_EQ(texto(QStringLiteral("select count(*) from dbo.faturaitem where num_nd between 880101 and 880102")), QStringLiteral("0"));
    // The staged rows outlive the failure, although the invoices were undone.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tempdb.importfaturaintelig")), QStringLiteral("2"));

    // Two steps back answer the two steps forward. Loading a sheet disables the file button, so
    // the client is picked again before the next sheet.
    user::click(tela->btnAnterior);
    user::click(tela->btnAnterior);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), kAcme);
    user::click(tela->SB_PesqCNPJ);
    // The blanks in "88 01 01" are accepted; the thousands point in "1.100,00" is what makes the
    // row invalid.
    carrega(planilha({{QStringLiteral("10/01/2027"), QStringLiteral("88 01 01"), QStringLiteral("1.100,00")}}));
    EXPECT_EQ(tela->lblQtItens->text(), QStringLiteral("Existem 001 itens não conformes."));
    EXPECT_FALSE(tela->btnProximo->isEnabled());

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), kAcme);
    user::click(tela->SB_PesqCNPJ);
    carrega(planilha({}));
    EXPECT_EQ(tela->lblQtItens->text(), QStringLiteral("000 itens."));
    // Only invalid rows block the way on: a sheet with no rows has none, so the button stays
    // enabled.
    EXPECT_TRUE(tela->btnProximo->isEnabled());
}

// The catalogued sheets of both imports: the template's title row, just above the data, names
// the report function's columns in their order.
TEST_F(ImportaFaturasTest, TheImportSheetsTemplatesTitleTheFunctionsColumns)
{
    for (const int relatorio : {2450, 2451, 2452}) {
        // Gives template, first data cell and column names in one text. Mode 't' picks the columns
        // of the function's result table, in their declared order. If the report or its function
        // does not exist the join gives no row, and the size check below stops the test.
        const QStringList catalogo =
            valor(QStringLiteral("select concat_ws('|', c.template, c.cell_cs, (select string_agg(n, ',' order by o) "
                                 "from unnest(p.proargnames, p.proargmodes) with ordinality u(n, m, o) where m = 't')) "
                                 "from dbo.config_relatorio c join pg_proc p on p.oid = to_regproc(c.comando) "
                                 "where c.id_relatorio = %1")
                      .arg(relatorio))
                .toString()
                .split(QLatin1Char('|'));
        ASSERT_EQ(catalogo.size(), 3) << relatorio;
        // The templates are read from the source tree, so KORVELTA_SOURCE_DIR must be set where
        // the test runs.
        const korv::office::Planilha modelo = korv::office::LePlanilha(
            qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/webapp/modelos/") + catalogo.at(0));
        // The cell loses its column letter, then 1 is taken off for the zero-based index and 1 to
        // go up to the titles: "A5" gives 5 - 2 = 3, which is row 4 of the sheet. This holds for
        // one-letter columns.
        const int linhaTitulos = catalogo.at(1).mid(1).toInt() - 2;
        QStringList titulos;
        // The titles end at the first empty cell, so a gap between them would cut the list short
        // and fail the comparison.
        for (int coluna = 0; !modelo.celula(linhaTitulos, coluna).vazia(); ++coluna)
            titulos << modelo.celula(linhaTitulos, coluna).texto;
        EXPECT_EQ(titulos.join(QLatin1Char(',')), catalogo.at(2)) << relatorio;
    }
}
