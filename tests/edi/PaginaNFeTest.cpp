// The NF-e query page: its rows for the staging table, and the invoice read out of it, on a small
// page laid out as the query shows a result (labels in <label>, values in <span>).
#include <gtest/gtest.h>

#include "edi/UPaginaNFe.h"
#include "tests/support/ImprimeQString.h"

namespace {

QString S(const char* texto)
{
    // The literals hold accented text in UTF-8, so the conversion is spelled out; read as Latin-1,
    // an "é" would become two characters.
    return QString::fromUtf8(texto);
}

const QString kChave = S("35261261222333000100550010000123451876543229");

// A result page; each pair of `trocas` replaces a piece of it.
QString Pagina(const QList<std::pair<QString, QString>>& trocas = {})
{
    // Two decoys come first: a label inside a script, and a Número of 999 inside an HTML comment.
    // The labels mix entities with plain accents, and CNPJ, Nome, Inscrição Estadual and UF recur
    // across the fieldsets, so a value is told apart by its legend as well as its label. The
    // transport block's CNPJ belongs to neither party.
    QString p = S(
        "<div id=\"conteudo\"><script>var rotulo = '<label>Chave de Acesso</label>';</script>\r\n"
        "<!-- <label>Número</label><span>999</span> -->\r\n"
        "<fieldset><legend>Dados da NF-e</legend>\r\n"
        "<table><tr><td><label>Chave de Acesso</label><span>3526 1261 2223 3300 0100 5500 1000 0123 4518 7654 3229</span></td>\n"
        "<td><label>N&uacute;mero</label><span>12345</span></td><td><label>Série</label><span>1</span></td>\n"
        "<td><label>Data de Emissão</label><span>19/12/2026 10:15:00-03:00</span></td>\n"
        "<td><label>Valor Total da Nota Fiscal</label><span>  1.234,56 </span></td></tr></table></fieldset>\n"
        "<fieldset><legend>Emitente</legend><label>CNPJ</label><span>61.222.333/0001-00</span>\n"
        "<label>Nome / Razão Social</label><span>Ind&uacute;stria &amp; Com&eacute;rcio Ltda</span>\n"
        "<label>Inscrição Estadual</label><span>123456789</span><label>UF</label><span>sp</span></fieldset>\n"
        "<fieldset><legend>Destinatário</legend><label>CPF</label><span>123.456.789-09</span>\n"
        "<label>Nome / Razão Social</label><span>José da Conceição</span>\n"
        "<label>Inscrição Estadual</label><span></span><label>UF</label><span>RJ</span></fieldset>\n"
        "<fieldset><legend>Dados do Transporte</legend><label>CNPJ</label><span>07111222000133</span></fieldset></div>\r\n");
    for (const auto& [de, para] : trocas) {
        // A piece that is not on the page would leave it unchanged, and a refusal case would then
        // test the good page. Pairs are applied in order and replace all occurrences, so a piece
        // has to be specific: "<span>1</span>" matches the series alone.
        EXPECT_TRUE(p.contains(de)) << de.toStdString();
        p.replace(de, para);
    }
    return p;
}

TEST(PaginaNFe, CortaEmLinhasDeMilEUmCaracteresSemAsQuebras)
{
    // A row closes only at a line break, so 2500 characters without one stay in a single row, well
    // past 1001.
    const QString umaLinha(2500, QLatin1Char('a'));
    EXPECT_EQ(CortaPaginaNFe(umaLinha), QStringList{umaLinha});

    QString curtas;  // 300 lines of 7 characters: a row closes on the line that reaches 1001
    // A line is one digit and six letters, and the breaks alternate between LF and CRLF. 143 lines
    // make exactly 1001 characters, so two rows take 286 lines and the last 14 leave 98.
    for (int i = 0; i < 300; ++i)
        curtas += QStringLiteral("%1%2").arg(i % 10).arg(QStringLiteral("abcdef")) + (i % 2 ? S("\r\n") : S("\n"));
    const QStringList linhas = CortaPaginaNFe(curtas);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas.at(0).size(), 1001);
    EXPECT_EQ(linhas.at(1).size(), 1001);
    EXPECT_EQ(linhas.at(2).size(), 300 * 7 - 2002);
    QString semQuebras = curtas;
    semQuebras.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Joined with nothing between them, the rows give the text without its breaks, so no character
    // is lost or added at a cut.
    EXPECT_EQ(linhas.join(QString()), semQuebras);

    EXPECT_TRUE(CortaPaginaNFe(QString()).isEmpty());
    // Blank text gives no row at all, even when it spans several lines.
    EXPECT_TRUE(CortaPaginaNFe(S("  \r\n\t\n \r")).isEmpty());
    // A blank run long enough for a row is not given; it goes on into the next text.
    EXPECT_EQ(CortaPaginaNFe(QString(1200, QLatin1Char(' ')) + S("\nx")), QStringList{QString(1200, QLatin1Char(' ')) + S("x")});
}

TEST(PaginaNFe, ChaveDeAcessoPeloDigitoVerificador)
{
    // The last digit checks the other 43: they are weighted 2 to 9 from the right, repeating, and
    // the sum is taken modulo 11. For kChave the sum is 629, remainder 2, digit 11 - 2 = 9; with a
    // 1 in 43rd place it is 627, remainder 0, digit 0. The refused keys have a wrong digit, 43
    // characters, a letter in last place, or nothing.
    const struct {
        QString chave;
        bool valida;
    } casos[] = {
        {kChave, true},
        {S("35261261222333000100550010000123451876543210"), true},  // remainder 0 or 1: digit 0
        {S("35261261222333000100550010000123451876543228"), false},
        {S("35261261222333000100550010000123451876543223"), false},
        {S("3526126122233300010055001000012345187654322"), false},
        {S("3526126122233300010055001000012345187654322X"), false},
        {QString(), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ChaveAcessoValida(c.chave), c.valida) << c.chave.toStdString();
}

TEST(PaginaNFe, LeANotaDaPagina)
{
    const NFePagina nf = LePaginaNFe(Pagina());
    // The page shows the key in groups of four; it comes out as 44 digits without the blanks.
    EXPECT_EQ(nf.chave, kChave);
    EXPECT_EQ(nf.numero, S("12345"));
    EXPECT_EQ(nf.serie, S("1"));
    EXPECT_EQ(nf.emissao, QDate(2026, 12, 19));
    // The raw value counts ten-thousandths: "1.234,56", its outer blanks ignored, becomes 1234.56
    // x 10000 = 12345600.
    EXPECT_EQ(nf.valor, korv::db::Currency::fromRaw(12345600));
    EXPECT_EQ(nf.emitente.documento, S("61222333000100"));
    EXPECT_EQ(nf.emitente.nome, S("Indústria & Comércio Ltda"));
    EXPECT_EQ(nf.emitente.inscricaoEstadual, S("123456789"));
    EXPECT_EQ(nf.emitente.uf, S("SP"));
    EXPECT_EQ(nf.destinatario.documento, S("12345678909"));
    EXPECT_EQ(nf.destinatario.nome, S("José da Conceição"));
    // An empty state registration is accepted and stays empty; it must not pick up the next span,
    // which holds RJ.
    EXPECT_EQ(nf.destinatario.inscricaoEstadual, QString());
    EXPECT_EQ(nf.destinatario.uf, S("RJ"));
}

TEST(PaginaNFe, RecusaPaginaQueNaoMostraUmaNFeConfiavel)
{
    // The form has the right label but no value after it, so it gets the same refusal as an empty
    // page.
    const QString formulario = S("<form><label>Chave de Acesso</label><input name=\"chave\"><img src=\"captcha.png\">"
                                 "<button>Continuar</button></form>");
    // The key repeats data of the page: digits 7 to 20 are the issuer's CNPJ, 61222333000100, and
    // digits 26 to 34 the number, 000012345, so 12346 or another CNPJ contradicts it. 31/02/2026
    // is a day that does not exist, and 1234.56 lacks the decimal comma.
    const struct {
        QString pagina;
        const char* mensagem;
    } casos[] = {
        {QString(), "A página não mostra uma NF-e: não há chave de acesso."},
        {formulario, "A página não mostra uma NF-e: não há chave de acesso."},
        {Pagina({{S("7654 3229"), S("7654 3228")}}),
         "A chave de acesso \"3526 1261 2223 3300 0100 5500 1000 0123 4518 7654 3228\" da página não é uma chave de NF-e válida."},
        {Pagina({{S("<span>12345</span>"), S("<span></span>")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 não traz o número."},
        {Pagina({{S("<span>1</span>"), S("")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 não traz a série."},
        {Pagina({{S("<span>19/12/2026 10:15:00-03:00</span>"), S("")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 não traz a data de emissão."},
        {Pagina({{S("  1.234,56 "), S("")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 não traz o valor total."},
        {Pagina({{S("<span>61.222.333/0001-00</span>"), S("")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 não traz o CNPJ do emitente."},
        {Pagina({{S("19/12/2026 10:15"), S("31/02/2026 10:15")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 traz a data de emissão ilegível: "
         "\"31/02/2026 10:15:00-03:00\"."},
        {Pagina({{S("1.234,56"), S("1234.56")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 traz o valor total ilegível: \"1234.56\"."},
        {Pagina({{S("<span>12345</span>"), S("<span>12346</span>")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 traz o número 12346 que não confere com a chave."},
        {Pagina({{S("61.222.333/0001-00"), S("61.222.333/0002-81")}}),
         "A página da NF-e 35261261222333000100550010000123451876543229 traz o emitente 61222333000281 que não "
         "confere com a chave."},
    };
    for (const auto& c : casos) {
        try {
            LePaginaNFe(c.pagina);
            // Reached only when the page was read; without it, a case that is no longer refused
            // would pass in silence.
            ADD_FAILURE() << "accepted: " << c.mensagem;
        } catch (const EErroPaginaNFe& e) {
            EXPECT_EQ(e.mensagem(), S(c.mensagem));
        }
    }
}

}  // namespace
