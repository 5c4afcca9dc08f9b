// The customers' sheet imports at the stand-in report service: SAC > Importação NFs by the menu
// to its result zip, the second import of a session replacing the first, the notes priced again
// and left as they were, and a Philips invoice left blank.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "edi/telas/UImpPlanilhaCliente.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;

namespace {

// Literals here carry accents, so they are read as UTF-8 explicitly, both for the sheets written
// and for the texts compared.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Works with two notes of group 1, and gives the tests a way to write a customer's sheet and to
// find the zip that came back. A test first queues the answers for the messages and the file name,
// then starts the import.
class PlanilhasClienteWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        RegistraFormsEDI();
        // Note 9701 is on invoice 88001 and 9702 on none. The first one's NF is stored with
        // leading zeros, 0004711, while the sheets say 4711, so finding it proves that the zeros
        // are disregarded. The range is deleted first to let the two notes be inserted afresh with
        // their original freight.
        runScript(
            "delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd between 9701 and 9703;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, rem_cod_cnpj_cpf, dest_nome, status, "
            " data_emissao, valor_tot_frete_nd, ext_cod_fatura) values "
            " (1, 9701, 'C', '11222333000181', 'LOJA UM', 'L', '2026-03-10 09:00', 150, 88001),"
            " (1, 9702, 'C', '11222333000181', 'LOJA DOIS', 'L', '2026-03-11 09:00', 90, null);"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
            " valor_notafiscal) values (1, 9701, 1, '0004711', 100), (1, 9702, 1, '4712', 50);");
    }

    // A sheet of the layout: the first row its columns, then the lines.
    QString planilha(const QString& nome, const std::vector<std::vector<QVariant>>& linhas)
    {
        // The file goes to the test's own folder and its path is returned, ready to be queued as
        // the next file name. Two sheets in one test need different names.
        const QString caminho = pasta.filePath(nome);
        korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), linhas);
        return caminho;
    }

    QString zipRecebido()
    {
        // QDir::Time sorts the newest first, so the first entry is the latest result. With no zip
        // there the answer is an empty string, which callers check before reading a sheet.
        const QStringList zips = QDir(pasta.path()).entryList({QStringLiteral("relGeral*.zip")}, QDir::Files, QDir::Time);
        return zips.isEmpty() ? QString() : pasta.filePath(zips.first());
    }
};

TEST_F(PlanilhasClienteWebTest, ImportacaoNFsByTheMenuToItsResultZip)
{
    // Answering No declines the model sheet, so the import goes on to ask for the customer's file.
    hook.answerMessageContaining(S("Obter modelo"), QMessageBox::No);
    // The sender's CNPJ is written once with punctuation and once without. The first line matches
    // a stored note, the second names an NF that none has.
    hook.answerNextFileName(planilha(S("nfs.xlsx"), {{S("NOTA_FISCAL"), S("CNPJ_REMETENTE")},
                                                      {S("4711"), S("11.222.333/0001-81")},
                                                      {S("9999"), S("11222333000181")}}));
    // As the menu item opens it: the screen by name, then its import at once.
    QPointer<QWidget> tela = AbreFormularioPorNome(S("TFImpPlanNF"), false);
    ASSERT_TRUE(tela);
    // The pointer is a plain QWidget, so the import is called by name through the meta-object,
    // which needs no knowledge of the screen's class.
    QMetaObject::invokeMethod(tela, "ImportaPlanilha");
    user::processEvents();
    // A QPointer becomes null when its object is destroyed, so this tells a deleted screen from
    // one that is merely hidden.
    EXPECT_FALSE(tela) << "the screen closes when its import ends";
    const QString zip = zipRecebido();
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const korv::office::Planilha resultado = planilhaDoZip(zip);
    EXPECT_EQ(resultado.celula(0, 0).texto, S("Planilha de Importação de NFs"));
    EXPECT_EQ(resultado.celula(3, 0).comoTexto(), S("4711"));
    // NF 4711 leads to note 9701, and column 5 gives that note's status, L.
    EXPECT_EQ(resultado.celula(3, 3).comoTexto(), S("9701"));
    EXPECT_EQ(resultado.celula(3, 5).comoTexto(), S("L"));
    EXPECT_EQ(resultado.celula(4, 0).comoTexto(), S("9999"));
    EXPECT_TRUE(resultado.celula(4, 3).vazia()) << "an NF on no note is listed alone";
}

TEST_F(PlanilhasClienteWebTest, SecondImportReplacesTheFirstAndPricingLeavesTheNotes)
{
    hook.answerMessageContaining(S("Obter modelo"), QMessageBox::No);
    // Two existing notes and one, 9709, that does not exist. The next sheet leaves out 9702 and
    // changes the order, so any row kept from this one would show in the result.
    hook.answerNextFileName(planilha(S("nds1.xlsx"), {{S("GRUPO"), S("ND")}, {1, 9701}, {1, 9702}, {1, 9709}}));
    (new TFImpPlanNDsCalcula)->ImportaPlanilha();
    // Both answers are queued again for the second import.
    hook.answerMessageContaining(S("Obter modelo"), QMessageBox::No);
    hook.answerNextFileName(planilha(S("nds2.xlsx"), {{S("GRUPO"), S("ND")}, {1, 9709}, {1, 9701}}));
    (new TFImpPlanNDsCalcula)->ImportaPlanilha();
    user::processEvents();
    const QString sessao = SessaoWebUsuario();
    // The result rows of the session are the second sheet's alone.
    EXPECT_EQ(adminValue(S("select string_agg(dados->>'nd' || ':' || coalesce(dados->>'critica', '') || ':' || "
                           "coalesce(dados->>'frete_anterior', '-'), ',' order by linha) "
                           "from tempdb.planilha_cliente_resultado where importacao = 'nds_calcula' "
                           "and id_sessao in (select id_sessao from tempdb.planilha_cliente_resultado "
                           "order by dh_inclusao desc limit 1)"))
                  .toString(),
              S("9709:ND não localizada:-,9701::150.0000"));
    // The import reports the previous freight, but the note itself must still hold the 150.00
    // written by SetUp.
    EXPECT_EQ(adminValue(S("select valor_tot_frete_nd::numeric(10,2)::text from dbo.nota_despacho "
                           "where cod_grupoempresa = 1 and numero_nd = 9701"))
                  .toString(),
              S("150.00"));
    Q_UNUSED(sessao)
}

TEST_F(PlanilhasClienteWebTest, PhilipsWithoutInvoiceStillImports)
{
    // The same screen serves both imports: it stays open after the first one, so the test closes
    // it at the end.
    auto* tela = new TFPlanPhilips;
    hook.answerMessageContaining(S("Obter modelo"), QMessageBox::No);
    hook.answerNextFileName(planilha(S("philips.xlsx"), {{S("NOTA_FISCAL"), S("CFOP"), S("TIPO"), S("CENTRO_CUSTO")},
                                                          {S("4711"), S("5102"), S("VENDA"), S("CC-10")}}));
    user::click(tela->Button1);
    const QString zip = zipRecebido();
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const korv::office::Planilha resultado = planilhaDoZip(zip);
    // Without an invoice the title ends after its colon and the import still delivers a sheet. The
    // NF is listed with its CFOP, and the last column says it is outside the invoice.
    EXPECT_EQ(resultado.celula(0, 0).texto, S("Nº FATURA: "));
    EXPECT_EQ(resultado.celula(2, 3).comoTexto(), S("4711"));
    EXPECT_EQ(resultado.celula(2, 6).comoTexto(), S("5102"));
    EXPECT_EQ(resultado.celula(2, 9).comoTexto(), S("NF fora da fatura"));

    hook.answerMessageContaining(S("Obter modelo"), QMessageBox::No);
    hook.answerNextFileName(planilha(S("philips2.xlsx"), {{S("NOTA_FISCAL"), S("CFOP"), S("TIPO"), S("CENTRO_CUSTO")},
                                                           {S("4711"), S("5102"), S("VENDA"), S("CC-10")}}));
    // With invoice 88001 typed before the click, the same line now belongs to note 9701.
    user::typeText(tela->EdtFatura, S("88001"));
    user::click(tela->Button1);
    // The NF comes back as stored, 0004711. The empty complaint is turned into an empty text
    // because concat_ws skips nulls; that is what leaves the colon at the end of the expected
    // value.
    EXPECT_EQ(adminValue(S("select string_agg(concat_ws(':', dados->>'nd', dados->>'nota_fiscal', dados->>'cfop', "
                           "coalesce(dados->>'critica', '')), ',') from tempdb.planilha_cliente_resultado "
                           "where importacao = 'philips' and dados->>'fatura' = '88001'"))
                  .toString(),
              S("9701:0004711:5102:"));
    tela->close();
    user::processEvents();
}

}  // namespace
