// The NF-e query page imported into the database: the session's staging rows, the invoice and
// its parties recorded, a second import of the key, and a page without an NF-e.
#include <gtest/gtest.h>

#include "edi/UPaginaNFe.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Imports a hand-built page through the fixture's connection and reads the tables back with SQL
// over that same connection. Pagina varies only the invoice total, so importing its output twice
// keeps the key and changes a single value, which separates updating from inserting. The refusal
// case instead compares the invoice count before and after.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The page shows these 44 digits in groups of four, so a match proves the spaces were removed. The
// queries below repeat the key as a literal and must change with it.
const QString kChave = S("35261261222333000100550010000123451876543229");

// The tail turns each of three newlines into 600 letters plus CRLF, 1806 characters in all, which
// makes the page long enough to be cut into several pieces. Issuer and receiver use the same label
// for the name, so only the fieldset legend tells them apart.
QString Pagina(const QString& valor)
{
    return S("<fieldset><legend>Dados da NF-e</legend><label>Chave de Acesso</label>\r\n"
             "<span>3526 1261 2223 3300 0100 5500 1000 0123 4518 7654 3229</span><label>Número</label><span>12345</span>\n"
             "<label>Série</label><span>1</span><label>Data de Emissão</label><span>19/12/2026 10:15:00-03:00</span>\n"
             "<label>Valor Total da Nota Fiscal</label><span>%1</span></fieldset>\n"
             "<fieldset><legend>Emitente</legend><label>CNPJ</label><span>61.222.333/0001-00</span>"
             "<label>Nome / Razão Social</label><span>Indústria Teste Ltda</span><label>UF</label><span>SP</span></fieldset>\n"
             "<fieldset><legend>Destinatário</legend><label>CPF</label><span>123.456.789-09</span>"
             "<label>Nome / Razão Social</label><span>José da Conceição</span><label>UF</label><span>RJ</span></fieldset>")
        .arg(valor) + QString(3, QLatin1Char('\n')).replace(QLatin1Char('\n'), QString(600, QLatin1Char('x')) + S("\r\n"));
}

class PaginaNFeBancoTest : public korvtest::DbTest {
protected:
    QVariant valor(const QString& sql) { return connection->queryValue(sql); }
    QString texto(const char* sql) { return valor(S(sql)).toString(); }
};

TEST_F(PaginaNFeBancoTest, ImportaANotaDaPaginaEAtualizaNaSegunda)
{
    const QString pagina = Pagina(S("1.234,56"));
    const TImportacaoPaginaNFe primeira = ImportaPaginaNFe(*connection, pagina);
    EXPECT_EQ(primeira.chave, kChave);
    EXPECT_EQ(primeira.recusa, QString());
    // The staged pieces, joined in id_seq order, must give back the page without its CR and LF
    // characters and with nothing else lost.
    QString semQuebras = pagina;
    semQuebras.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    EXPECT_EQ(texto("select string_agg(ds_conteudo, '' order by id_seq) from tbdimportanfeconteudo"), semQuebras);
    // With a single piece the joined comparison above would say nothing about order or cutting.
    ASSERT_GE(CortaPaginaNFe(pagina).size(), 2);
    EXPECT_EQ(valor(S("select count(*) from tbdimportanfeconteudo")).toInt(), CortaPaginaNFe(pagina).size());
    // The Brazilian 1.234,56 is stored as 1234.5600, and the issue moment keeps only its date.
    EXPECT_EQ(texto("select concat_ws('|', numero_nf, serie_nf, dt_emissao, valor_nf) from nfe.tbdimportanfe "
                    "where cd_danfe = '35261261222333000100550010000123451876543229'"),
              S("12345|1|2026-12-19|1234.5600"));
    // D sorts before E, so the receiver comes first. The coalesce makes a missing ie visible as a
    // dash, since concat_ws would drop a null silently.
    EXPECT_EQ(texto("select string_agg(concat_ws('|', tipo, cnpj, nome, coalesce(ie, '-'), estado), ';' order by tipo) "
                    "from nfe.tbdimportanfe_participante where cd_danfe = '35261261222333000100550010000123451876543229'"),
              S("D|12345678909|José da Conceição|-|RJ;E|61222333000100|Indústria Teste Ltda|-|SP"));

    // City and postal code are not on the page. Setting them by hand lets the second import show
    // that it keeps what the page does not supply.
    connection->execute(S("update nfe.tbdimportanfe_participante set cidade = 'SÃO PAULO', cep = '01001000' "
                          "where cd_danfe = :c and tipo = 'E'"), {kChave});
    EXPECT_EQ(ImportaPaginaNFe(*connection, Pagina(S("99,90"))).chave, kChave);
    EXPECT_EQ(texto("select valor_nf::text from nfe.tbdimportanfe where cd_danfe = '35261261222333000100550010000123451876543229'"),
              S("99.9000"));
    EXPECT_EQ(texto("select concat_ws('|', nome, cidade, cep) from nfe.tbdimportanfe_participante "
                    "where cd_danfe = '35261261222333000100550010000123451876543229' and tipo = 'E'"),
              S("Indústria Teste Ltda|SÃO PAULO|01001000"));
}

TEST_F(PaginaNFeBancoTest, PaginaSemNFeNaoGravaNada)
{
    // The count is compared with itself rather than with zero, so invoices already in the table do
    // not matter.
    const QString antes = texto("select count(*) from nfe.tbdimportanfe");
    const QString formulario = S("<form><label>Chave de Acesso</label><input name=\"chave\"></form>");
    for (const QString& pagina : {QString(), formulario}) {
        const TImportacaoPaginaNFe r = ImportaPaginaNFe(*connection, pagina);
        EXPECT_EQ(r.chave, QString());
        EXPECT_EQ(r.recusa, S("A página não mostra uma NF-e: não há chave de acesso."));
        // The form has the key's label but no value, so it is refused, yet its text still leaves
        // one staging row; the empty page leaves none.
        EXPECT_EQ(texto("select count(*) from tbdimportanfeconteudo"), pagina.isEmpty() ? S("0") : S("1"));
    }
    EXPECT_EQ(texto("select count(*) from nfe.tbdimportanfe"), antes);
}

}  // namespace
