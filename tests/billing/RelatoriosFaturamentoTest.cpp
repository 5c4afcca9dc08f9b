// The billing desk's invoice-range reports: the shared per-ND view, the range screens driven by
// their widgets, the post-office list in form sheets, the label copies and the analytic
// spreadsheet whose values the server leaves out by the user's right.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "billing/relatorios/URelAnalitico_Fatura.h"
#include "billing/relatorios/URelEtiqueta_Fatura.h"
#include "billing/relatorios/URelEtiqueta_Korvelta.h"
#include "billing/relatorios/URelFatura_Custo.h"
#include "billing/relatorios/URelResumo_Fatura.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;
using reporttest::textoDoPdf;

namespace {

// The two tax ids have different roots. faturas() uses whichever is not the payer as the
// recipient, so each ND has two distinct parties.
const QString kPagador = QStringLiteral("11222333000181");
const QString kOutro = QStringLiteral("60123456000170");

// Each test starts with no invoices and no NDs and creates its own through faturas(). The screens
// are driven by their widgets, and what they ask for is read from Pedidos, the list of print
// requests, which can then be rendered to a PDF and searched for text.
class RelatoriosFaturamentoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Items and links are deleted before the invoices and NDs they refer to. Both main tables
        // are emptied completely, because the tests compare exact counts.
        runScript("delete from dbo.faturaitem; delete from dbo.nota_fiscal_fatura; delete from dbo.fatura;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;");
    }
    // Undoes what outlives a test: the printer redirected to a file, the web session and the
    // granted right. The base tear-down comes last, after the scripts that remove those rows.
    void TearDown() override
    {
        // The redirected printer writes into pasta, and that folder disappears with the fixture.
        korv::report::DefineImpressoraArquivo({});
        runScript("delete from dbo.internet_session where username = 'OPERADOR';");
        adminExecute(QStringLiteral("delete from dbo.acessonivel5menu where usuario = 'OPERADOR'"));
        SessaoTest::TearDown();
    }
    // Invoices `de` to `ate` of the group, one ND each (ND number = 7000 + invoice).
    static void faturas(int grupo, int de, int ate, const QString& pagador = kPagador)
    {
        // arg() fills the lowest marker left, so group, first and last number take %1 to %3, and
        // the final two-argument call takes %4 and %5 together. generate_series includes both
        // ends: 10 to 12 gives invoices 10, 11, 12 and NDs 7010, 7011, 7012. The NDs are CIF, with
        // the payer as sender.
        runScript(QStringLiteral(
                      "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_emissao, data_vencimento, "
                      "tot_bruto, tot_liquido) select %1, n, 'BB', '%4', '2026-01-10', '2026-02-10', 100, 100 "
                      "from generate_series(%2, %3) n;"
                      "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
                      "dest_cod_cnpj_cpf, valor_tot_frete_nd, tarifa_valor, data_emissao, rem_siglaaerea, dest_siglaaerea, "
                      "cod_grupoempresa_fat, ext_cod_fatura) "
                      "select %1, 7000 + n, 'SAO', 'F', 'C', '%4', '%5', 100, 80, '2026-01-05', 'GRU', 'CNF', %1, n "
                      "from generate_series(%2, %3) n;")
                      .arg(grupo)
                      .arg(de)
                      .arg(ate)
                      .arg(pagador, pagador == kPagador ? kOutro : kPagador));
    }
    // Holds the PDFs a test writes and is removed together with the fixture.
    QTemporaryDir pasta;
};

// Every ND shows, with its invoice when it has one; OUTROS joins the ND's texts with a blank
// after each; the fantasy name is the payer's by CIF/FOB.
TEST_F(RelatoriosFaturamentoTest, ViewPorNdComFaturaQuandoHaEOsTextosDaNd)
{
    // Gives ND 7010, a CIF shipment on invoice 10; ND 7999 below is FOB and has no invoice.
    faturas(1, 10, 10);
    runScript("update dbo.nota_despacho set outros = 'VOLUME', observacao = null where numero_nd = 7010;"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao) values (1, 7999, 'SAO', 'E', 'F', '11222333000181', "
              "'60123456000170', 50, '2026-01-06');");
    const auto linha = [this](int nd) {
        // concat_ws leaves out nulls together with their separator, so an ND without invoice loses
        // the first three fields. The comparison at the end prints as t: the expected name is the
        // sender's for 7010 (CIF) and the recipient's for 7999 (FOB).
        return valor(QStringLiteral("select concat_ws('|', ext_cod_fatura, to_char(data_vencimento, 'DD/MM/YYYY'), cod_cnpj_cpf, "
                                    "'[' || outros || ']', ds_fantasia = dbo.getfantasiaclientefornecedorparceiro("
                                    "case when numero_nd = 7010 then '11222333000181' else '60123456000170' end, '60123456000170')) "
                                    "from dbo.view_relatorio_fatura_cliente where numero_nd = :nd"),
                     {nd})
            .toString();
    };
    // VOLUME keeps its blank and the other texts add one each, although observacao is null. A
    // plain concatenation with a null would have made the whole text null.
    EXPECT_EQ(linha(7010), QStringLiteral("10|10/02/2026|11222333000181|[VOLUME   ]|t"));
    EXPECT_EQ(linha(7999), QStringLiteral("[   ]|t")) << "an ND without invoice keeps its row, the invoice columns empty";
}

// "Resumo Faturamento" by its widgets: both numbers required; the range reaches the report as
// bound values (a first number above the last selects nothing); the edits are cleared after.
TEST_F(RelatoriosFaturamentoTest, ResumoPelaFaixaComCamposObrigatorios)
{
    faturas(1, 10, 12);
    // The same invoice number in a second company group, to show that the range is not limited to
    // one group.
    faturas(2, 11, 11, kOutro);
    TFRelResumo_Fatura tela;
    tela.show();
    user::typeText(tela.Edt_Fatura1, QStringLiteral("10"));
    user::click(tela.Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
    // A refused print must leave no request behind; the next one is then Pedidos[0].
    EXPECT_TRUE(tela.Pedidos.isEmpty());

    // The preview opens during the click, so its answer has to be in place beforehand.
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), QDialog::Accepted);
    user::typeText(tela.Edt_Fatura2, QStringLiteral("11"));
    user::click(tela.Imprimir);
    ASSERT_EQ(tela.Pedidos.size(), 1);
    EXPECT_EQ(tela.Pedidos[0].formulas, (QStringList{QStringLiteral("FATURA1=10"), QStringLiteral("FATURA2=11")}));
    EXPECT_TRUE(tela.Edt_Fatura1->text().isEmpty() && tela.Edt_Fatura2->text().isEmpty());

    const QString pdf = pasta.filePath(QStringLiteral("resumo.pdf"));
    // Rebuilds the report from the recorded request. prepara() has to run before GravaPdf(), as it
    // is the step that gets the database connection.
    korv::report::Relatorio relatorio = TFRelResumo_Fatura::MontaRelatorio(tela.Pedidos[0]);
    relatorio.prepara(main());
    korv::report::GravaPdf(relatorio, pdf);
    const QString texto = textoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Faturas 10 a 11")));
    // Each invoice prints 100,00 twice, so three invoices give 6. Invoice 12 lies outside the
    // range and would raise the count to 8.
    EXPECT_EQ(texto.count(QStringLiteral("100,00")), 3 * 2) << "invoices 10 and 11 of group 1 and 11 of group 2";

    PedidoRelatorioFaturamento invertido = tela.Pedidos[0];
    // Changes a copy of the request directly, without going through the screen. From 12 to 10 no
    // number fits, so the report must come out without amounts and without an error.
    invertido.parametros = {{QStringLiteral("fatura1"), 12}, {QStringLiteral("fatura2"), 10}};
    korv::report::Relatorio vazio = TFRelResumo_Fatura::MontaRelatorio(invertido);
    vazio.prepara(main());
    korv::report::GravaPdf(vazio, pdf);
    EXPECT_FALSE(textoDoPdf(pdf).contains(QStringLiteral("100,00")));
}

// Leaving an invoice edit with a number no invoice has: the warning and the edit cleared.
TEST_F(RelatoriosFaturamentoTest, FaturaInexistenteAoSairDoCampo)
{
    // The single invoice belongs to group 2; the check on leaving the box must still accept number
    // 30.
    faturas(2, 30, 30);
    TFRelFatura_Custo tela;
    tela.show();
    user::typeText(tela.Edt_Fatura1, QStringLiteral("30"));
    user::typeText(tela.Edt_Fatura2, QStringLiteral("31"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Fatura não Existe.")});
    EXPECT_EQ(tela.Edt_Fatura1->text(), QStringLiteral("30")) << "an invoice of another company group exists";
    EXPECT_TRUE(tela.Edt_Fatura2->text().isEmpty());
    // The letter is dropped while typing, so 3a leaves 3 and no message is needed.
    user::typeText(tela.Edt_Fatura2, QStringLiteral("3a"), false);
    EXPECT_EQ(tela.Edt_Fatura2->text(), QStringLiteral("3")) << "invoice numbers take digits only";
}

// The post-office list: twenty checked invoices go out as sheets of 15 and 5, each after the
// form message; labels print for the range; everything is cleared afterwards.
TEST_F(RelatoriosFaturamentoTest, RelacaoCorreioEmFolhasDeQuinze)
{
    faturas(1, 101, 120);
    // Sends the printed pages to a file, so the test needs no printer.
    korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("impressora.pdf")));
    TFRelEtiqueta_Fatura tela;
    tela.show();
    user::typeText(tela.Edt_Fatura1, QStringLiteral("120"));
    user::typeText(tela.Edt_Fatura2, QStringLiteral("101"));
    user::click(tela.SB_AtualizaFatura);
    EXPECT_EQ(tela.CK_Relacao_Correio->count(), 0) << "first above last lists nothing";

    user::clearText(tela.Edt_Fatura1);
    user::clearText(tela.Edt_Fatura2);
    user::typeText(tela.Edt_Fatura1, QStringLiteral("101"));
    user::typeText(tela.Edt_Fatura2, QStringLiteral("120"));
    user::click(tela.SB_AtualizaFatura);
    // Checked with ASSERT, because the loop below dereferences items 0 to 19.
    ASSERT_EQ(tela.CK_Relacao_Correio->count(), 20);
    QStringList ultimas;
    for (int i = 0; i < 20; ++i) {
        tela.CK_Relacao_Correio->item(i)->setCheckState(Qt::Checked);
        // Items 15 to 19 are the ones expected on the second sheet, invoices 116 to 120.
        if (i >= 15)
            ultimas << tela.CK_Relacao_Correio->item(i)->text();
    }
    tela.Etiqueta->setChecked(true);
    tela.Correio->setChecked(true);
    user::click(tela.Imprimir);

    // One request for the labels and two for the post-office list, since 20 invoices at 15 a sheet
    // need a second sheet.
    ASSERT_EQ(tela.Pedidos.size(), 3);
    EXPECT_EQ(tela.Pedidos[0].relatorio, QStringLiteral("Etiqueta_Fatura"));
    // A sheet's invoices travel as one comma-separated value in the first parameter, so splitting
    // it gives the number of lines on the form.
    EXPECT_EQ(tela.Pedidos[1].parametros.value(0).second.toString().split(QLatin1Char(',')).size(), 15);
    EXPECT_EQ(tela.Pedidos[2].parametros.value(0).second.toString(), ultimas.join(QLatin1Char(','))) << "in list order";
    EXPECT_EQ(hook.messages().count(QStringLiteral("Insira o Formulário do Correio e Tecle Enter.")), 2);
    EXPECT_EQ(tela.CK_Relacao_Correio->count(), 0);
    EXPECT_TRUE(tela.Edt_Fatura1->text().isEmpty());
    // An empty selection must give no sheets at all, not one blank sheet.
    EXPECT_EQ(TFRelEtiqueta_Fatura::Lotes({}).size(), 0) << "no checked invoice prints nothing";
}

// Company labels: copies 1 to 65535, an empty or zero field refused with the required warning.
TEST_F(RelatoriosFaturamentoTest, EtiquetaKorveltaCopias)
{
    // The cases stand on both edges: 0 and 65536 are refused, 1 and 65535 accepted. A number above
    // the limit gives no value; it is neither cut to 65535 nor wrapped to 0.
    const struct {
        const char* texto;
        std::optional<int> copias;
    } casos[] = {{"", std::nullopt}, {"0", std::nullopt}, {"1", 1}, {"65535", 65535}, {"65536", std::nullopt}};
    for (const auto& caso : casos)
        EXPECT_EQ(TFRelEtiqueta_Korvelta::Copias(QLatin1String(caso.texto)), caso.copias) << caso.texto;

    korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("etiqueta.pdf")));
    TFRelEtiqueta_Korvelta tela;
    tela.show();
    user::typeText(tela.Edt_Empresa, QStringLiteral("1"));
    // Typing the company's code is enough to fill in its name.
    EXPECT_FALSE(tela.Edt_Nome->text().isEmpty());
    user::clearText(tela.SEdt_Copia);
    user::click(tela.Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
    // The spin control writes its value into the copies box, which is the text the print reads.
    tela.UpDown1->setValue(3);
    EXPECT_EQ(tela.SEdt_Copia->text(), QStringLiteral("3"));
    user::click(tela.Imprimir);
    // The refused first print recorded nothing. The three copies are one request with copias set
    // to 3, not three requests.
    ASSERT_EQ(tela.Pedidos.size(), 1);
    EXPECT_EQ(tela.Pedidos[0].copias, 3);
    // After printing, the copies go back to 1 and the company is emptied, so the next label starts
    // from a fresh form.
    EXPECT_EQ(tela.SEdt_Copia->text(), QStringLiteral("1"));
    EXPECT_TRUE(tela.Edt_Empresa->text().isEmpty());
    // The expected name is read from the database, so the test does not depend on what company 1
    // is called.
    EXPECT_TRUE(textoDoPdf(pasta.filePath(QStringLiteral("etiqueta.pdf"))).contains(valor(QStringLiteral("select nome from dbo.grupoempresa where codigo = 1")).toString()));
}

// The analytic spreadsheet names the catalogued report only; the server gives values to a user
// without the right "Não Visualiza Valores" and none to one with it; an unknown session nothing.
TEST_F(RelatoriosFaturamentoTest, AnaliticoValoresPeloDireitoDoUsuarioNoServidor)
{
    faturas(1, 10, 11);
    const QStringList linhas = TFRelAnalitico_Fatura::LinhasPlanilha(10, 11);
    EXPECT_TRUE(linhas.contains(QStringLiteral("idrelatorio=2401")));
    // The lines carry the report's number and its values; no command text may travel from the
    // client.
    EXPECT_FALSE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("cmd")));
    // The table stores the hash of the session id, while the report function below receives the
    // plain id and has to find the user through it.
    runScript("insert into dbo.internet_session (username, session_id, cod_grupoempresa, dt_uso) "
              "values ('OPERADOR', dbo.hash_sessao_web('sessao-analitico'), 1, now())");
    const auto fretes = [this] {
        // count(*) counts the rows and count(column) just the non-null values, so 2/2 means both
        // values are present and 2/0 that the rows came without them.
        return valor(QStringLiteral("select count(*) || '/' || count(valor_tot_frete_nd) "
                                    "from dbo.stored_rel_analitico_fatura_pedido('sessao-analitico', 10, 11)"))
            .toString();
    };
    EXPECT_EQ(fretes(), QStringLiteral("2/2"));
    // Granted after the first reading, so the two results differ by this one right. TearDown
    // removes it again.
    adminExecute(QStringLiteral("insert into dbo.acessonivel5menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                "'Relatórios de Faturamento', 'Relatório Analítico de Faturas', 'Não Visualiza Valores', 'S')"));
    EXPECT_EQ(fretes(), QStringLiteral("2/0"));
    // An unknown session must raise an error; a count of 0 would look like a range without
    // invoices.
    EXPECT_ANY_THROW(valor(QStringLiteral("select count(*) from dbo.stored_rel_analitico_fatura_pedido('outra', 10, 11)")));
}

}  // namespace
