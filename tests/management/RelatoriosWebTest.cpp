// The management reports answered by the web application: the changes of dispatch notes and the
// six-month seller x client rows kept under the request's one-use session and read back from
// the page the browser is sent to.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWeb.h"
#include "management/telas/URelEmissao_Alteracao.h"
#include "management/telas/URelPerformance_Cliente_Sem_Vendedor.h"
#include "management/telas/URelPerformance_VendedorXCliente_6meses.h"
#include "management/telas/URelRPOClientes.h"
#include "forms/UPesqSimples.h"
#include "tests/support/EscolhePesquisa.h"
#include "platform/ui/UserActions.h"
#include "tests/report/PdfTexto.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

// Decodes the literal as UTF-8, so accented texts such as "Período" and "Relatório" compare equal
// to what the screens, pages and sheets give back.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Each test presses a real button on a screen, takes the address the screen opened from abertos
// and fetches it from the test service, so screen, stored rows and page are checked together.
class RelatoriosWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first because servidor.base() is read on the next line.
        ServicoWebTest::SetUp();
        UrlRelatorios = servidor.base();
    }
    // The page of an address opened by a screen, as text ("" when the service refused it).
    QString pagina(const QString& endereco)
    {
        // Every call writes to the same name, so the previous copy is removed first; otherwise a
        // refused download could leave an older page there to be taken for the new one.
        const QString arquivo = pasta.filePath(S("pagina.pdf"));
        QFile::remove(arquivo);
        // Callers test for a refusal with isEmpty().
        if (!BaixaArquivoHttp(endereco, arquivo))
            return QString();
        // simplified() turns every run of spaces and line breaks into one space, so the expected
        // rows can be written with single spaces whatever the column layout of the PDF.
        return reporttest::textoDoPdf(arquivo).simplified();
    }
};

// A change matches the road document numbered in its minute (10:15:02 for 10:15:59), not the
// one of the next minute; another group's note stays out of this group's page; the address
// serves once.
TEST_F(RelatoriosWebTest, AlteracoesComDocumentosDoMesmoMinuto)
{
    // Note 70001 changes at 10:15:59 and has a CTRC at 10:15:02, the same minute. Note 70002
    // changes at the same second, but its CTRC is at 10:16:00, one second later and already in the
    // next minute, while its house at 10:15:00 does match. Group 2 reuses number 70001 on the same
    // day, so only the group can tell the two notes apart.
    runScript(S("delete from dbo.nota_despacho where numero_nd in (70001, 70002);"
                "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_nome, "
                "  dest_nome, data_emissao, operador) values (1, 70001, 'SAO', 'L', 'C', 'REMETENTE UM', 'DESTINO UM', "
                "  '2025-03-10', 'ANA'), (1, 70002, 'SAO', 'L', 'F', 'REMETENTE DOIS', 'DESTINO DOIS', '2025-03-10', 'ANA'),"
                "  (2, 70001, 'RIO', 'L', 'C', 'OUTRO GRUPO', 'X', '2025-03-10', 'ANA');"
                "insert into dbo.nota_despacho_alteracoes (cod_grupoempresa, numero_nd, data_hora) values "
                "  (1, 70001, '2025-03-10 10:15:59'), (1, 70002, '2025-03-10 10:15:59'), (2, 70001, '2025-03-10 11:00'),"
                "  (1, 70001, '2025-03-11 00:00');"
                "insert into dbo.ctrc_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_ctrc, data_hora) values "
                "  (1, 70001, 1, 5001, '2025-03-10 10:15:02'), (1, 70002, 1, 5002, '2025-03-10 10:16:00');"
                "insert into dbo.house_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_house, data_hora) values "
                "  (1, 70002, 1, 9001, '2025-03-10 10:15:00');"));
    auto* tela = new TFRelEmissao_Alteracao;
    tela->DataInicio->setDate(QDate(2025, 3, 10));
    tela->DataFim->setDate(QDate(2025, 3, 10));
    user::click(tela->Imprimir);
    // Stops here when no address was opened, since abertos[0] is read next; the messages the hook
    // caught are printed to show why the screen gave up.
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const QString endereco = abertos[0];
    // Only the start is compared because the session value that follows it differs from one
    // request to the next.
    EXPECT_TRUE(endereco.startsWith(servidor.base() + S("cgiisapi/zoveveva.dll/zoveveva?rpt=Emissao_Alteracao&data1=10/03/2025"
                                                         "&data2=10/03/2025&filetype=RPT&session=")))
        << endereco.toStdString();
    // This first fetch uses up the session, so the text is kept and all the row checks below work
    // on the copy.
    const QString texto = pagina(endereco);
    // A document without a match prints as a dash: 70001 shows CTRC 5001 and no house, and 70002
    // the reverse.
    EXPECT_TRUE(texto.contains(S("10/03/2025 10:15:59 1/70001 CTRC 5001 HOUSE - ANA C REMETENTE UM"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("10/03/2025 10:15:59 1/70002 CTRC - HOUSE 9001 ANA F REMETENTE DOIS"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(S("OUTRO GRUPO")));
    EXPECT_FALSE(texto.contains(S("11/03/2025"))) << "the next day's first second is out";
    EXPECT_TRUE(pagina(endereco).isEmpty()) << "the session serves once";
    // Cuts the address from "&session=" to its end, which tests a request without the parameter
    // apart from one whose session was already used.
    EXPECT_TRUE(pagina(QString(endereco).remove(QRegularExpression(S("&session=.*$")))).isEmpty()) << "no session, no page";
    // The count has no session filter, so rows left by any other request would fail it too.
    EXPECT_EQ(adminValue(S("select count(*) from tempdb.selecao_alteracao_nd")).toInt(), 0) << "the rows were read once";
    tela->close();
}

using Meses6 = TFRelPerformance_VendedorXCliente_6meses;

// The six months end with the month of the day, each from its first to its last day, across a
// year's turn and a leap February.
TEST(MesesApuracao, SeisMesesAteOMesCorrente)
{
    // Writes each month as its first day with the year and its last day without it, for example
    // "01/12/2024-31/12", in the order MesesAte returns them.
    const auto texto = [](const QDate& hoje) {
        QStringList meses;
        for (const auto& [inicio, fim] : Meses6::MesesAte(hoje))
            meses << inicio.toString(S("dd/MM/yyyy")) + S("-") + fim.toString(S("dd/MM"));
        return meses.join(S(" "));
    };
    EXPECT_EQ(texto(QDate(2025, 3, 14)), S("01/10/2024-31/10 01/11/2024-30/11 01/12/2024-31/12 01/01/2025-31/01 "
                                           "01/02/2025-28/02 01/03/2025-31/03"));
    // One month takes 16 characters, so right(33) keeps the last two and the space between them.
    // Starting on the 31st checks that the day of the month does not disturb the step back to
    // December.
    EXPECT_EQ(texto(QDate(2025, 1, 31)).right(33), S("01/12/2024-31/12 01/01/2025-31/01"));
    EXPECT_EQ(texto(QDate(2024, 3, 1)).right(33), S("01/02/2024-29/02 01/03/2024-31/03"));
    // Endereco reads the global address, and this plain TEST has no fixture to set it, so a fixed
    // one is put in place for the exact comparisons below.
    UrlRelatorios = S("http://rel/");
    // The month labels are the Portuguese abbreviations (OUT, DEZ, FEV). An empty seller leaves
    // the Selection part out, and the space in the session "a b" is sent as a plus sign.
    EXPECT_EQ(Meses6::Endereco(Meses6::MesesAte(QDate(2025, 3, 14)), QString(), S("a b")),
              S("http://rel/cgiisapi/zoveveva.dll/zoveveva?rpt=Performance_VendedorXCliente_Apuracao_6Meses&MES1=OUT2024"
                "&MES2=NOV2024&MES3=DEZ2024&MES4=JAN2025&MES5=FEV2025&MES6=MAR2025&filetype=RPT&session=a+b"));
    // With a seller, the filter goes between the last month and filetype, so the session is still
    // the last parameter.
    EXPECT_TRUE(Meses6::Endereco(Meses6::MesesAte(QDate(2025, 3, 14)), S("12"), S("x"))
                    .endsWith(S("&MES6=MAR2025&Selection{VENDEDORXCLIENTE.COD_VENDEDOR} = 12&filetype=RPT&session=x")));
}

// The invoiced notes of the span per seller and client by month: a cancelled invoice out, each
// item on its own group's invoice 7, every party for its own seller, a client that is sender and
// third party of one note once; the page of one seller.
TEST_F(RelatoriosWebTest, VendedorXClienteSeisMesesNaPagina)
{
    // Invoice number 880701 exists in two groups: group 1 issued it in January with note 70010
    // (100), group 2 in March with note 70011 (40). Joining items by number alone would put both
    // notes in both months. Note 70011 is itself dated February, so its 40 in March shows that the
    // invoice's date decides the column.
    runScript(S("delete from dbo.faturaitem where num_fat between 880700 and 880799;"
                "delete from dbo.fatura where numero_fat between 880700 and 880799;"
                "delete from dbo.nota_despacho where numero_nd between 70010 and 70019;"
                "insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('71111111000100', 'PAGADOR SEIS'), "
                "  ('72222222000100', 'DESTINO SEIS') on conflict do nothing;"
                "delete from dbo.vendedor_cliente where cod_cnpj_cpf in ('71111111000100', '72222222000100');"
                "delete from dbo.vendedor where codigo in (971, 972);"
                "insert into dbo.vendedor (codigo, nome) values (971, 'VEND UM'), (972, 'VEND DOIS');"
                "insert into dbo.vendedor_cliente (cod_vendedor, cod_cnpj_cpf) values (971, '71111111000100'), "
                "  (972, '72222222000100');"
                "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                "  rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao) values "
                "  (1, 70010, 'SAO', 'F', 'C', '71111111000100', '72222222000100', '71111111000100', 100, '2025-01-05'),"
                "  (1, 70011, 'SAO', 'F', 'C', '71111111000100', '99999999000100', null, 40, '2025-02-05'),"
                "  (1, 70012, 'SAO', 'F', 'C', '71111111000100', '99999999000100', null, 1000, '2025-03-05');"
                "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, data_emissao, status_pcbi) values "
                "  (1, 880701, '71111111000100', '2025-01-20', 'P'), (2, 880701, '71111111000100', '2025-03-20', 'P'),"
                "  (1, 880702, '71111111000100', '2025-03-10', 'C');"
                "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values "
                "  (1, 880701, 1, 70010), (2, 880701, 1, 70011), (1, 880702, 1, 70012);"));
    auto* tela = new TFRelPerformance_VendedorXCliente_6meses;
    // The months come from a fixed day instead of today, so the invoices of January and March 2025
    // stay inside the span whenever the test runs.
    const QList<Meses6::Mes> meses = Meses6::MesesAte(QDate(2025, 3, 14));
    // MesI and MesF hold the first and last day of the same month at the same index; all six pairs
    // are overwritten so that none keeps the screen's own dates.
    for (int n = 0; n < 6; ++n) {
        tela->MesI[n]->setDate(meses[n].first);
        tela->MesF[n]->setDate(meses[n].second);
    }
    user::click(tela->Imprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_FALSE(abertos[0].contains(S("Selection"))) << "no seller chosen";
    const QString todos = pagina(abertos[0]);
    EXPECT_TRUE(todos.contains(S("OUT2024 NOV2024 DEZ2024 JAN2025 FEV2025 MAR2025"))) << todos.toStdString();
    // Client 71111111000100 is both sender and third party of note 70010, and counting it twice
    // would give 200.00 in January. The cancelled invoice, if counted, would turn March into
    // 1040.00.
    EXPECT_TRUE(todos.contains(S("971 VEND UM 71111111000100 0.00 0.00 0.00 100.00 0.00 40.00"))) << todos.toStdString();
    // The same 100 appears again for seller 972, whose client is the recipient of note 70010. Note
    // 70011 goes to another recipient, so March stays at zero here.
    EXPECT_TRUE(todos.contains(S("972 VEND DOIS 72222222000100 0.00 0.00 0.00 100.00 0.00 0.00"))) << todos.toStdString();
    EXPECT_FALSE(todos.contains(S("1000.00"))) << "the cancelled invoice";

    // Prints again from the same screen with only the seller changed. abertos keeps the first
    // address, so the new one is at index 1.
    tela->Edt_Codigo->setText(S("972"));
    user::click(tela->Imprimir);
    ASSERT_EQ(abertos.size(), 2);
    const QString um = pagina(abertos[1]);
    EXPECT_TRUE(um.contains(S("972 VEND DOIS"))) << um.toStdString();
    EXPECT_FALSE(um.contains(S("971 VEND UM")));
    tela->close();
}

// Clients without seller as a sheet: the request names the catalogued sheet (no command), sends
// both CEP lines even with one empty, and the sheet lists the paying client without seller under
// the heading; an unknown UF is refused on the screen.
TEST_F(RelatoriosWebTest, ClientesSemVendedorNaPlanilha)
{
    // The note is CIF, so its sender pays, and the script links no seller to that sender; this is
    // what should bring it into the sheet.
    runScript(S("delete from dbo.nota_despacho where numero_nd = 70030;"
                "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
                "  rem_nome, rem_cep, valor_tot_frete_nd, data_emissao) values "
                "  (1, 70030, 'SAO', 'L', 'C', '73333333000100', 'SEM VENDEDOR LTDA', '01310000', 123.45, '2025-03-05');"));
    auto* tela = new TFRelPerformance_Cliente_Sem_Vendedor;
    // The answer is prepared before the exit handler is called, because the message appears while
    // the handler runs.
    hook.answerMessageContaining(S("Estado"), QMessageBox::Ok);
    tela->Edt_Estado2->setText(S("XX"));
    // The handler is called directly, so the check does not depend on the focus really leaving the
    // field.
    tela->Edt_Estado2Exit();
    EXPECT_EQ(hook.messages(), QStringList{S("Sigla do Estado não Existe.")});
    EXPECT_TRUE(tela->Edt_Estado2->text().isEmpty());
    tela->DataInicio->setDate(QDate(2025, 3, 1));
    tela->DataFim->setDate(QDate(2025, 3, 31));
    tela->Edt_Cep1->setText(S("01000000"));
    const QStringList linhas = tela->LinhasPlanilha();
    // The order of the first five lines is checked as well as their text. Only the first CEP was
    // filled in, and CEP_DESTINO is still sent, with nothing after the equals sign.
    EXPECT_EQ(linhas.mid(0, 5), (QStringList{S("DT_Ini=01/03/2025"), S("DT_Fim=31/03/2025"), S("Estado="), S("CEP_ORIGEM=01000000"),
                                             S("CEP_DESTINO=")}));
    EXPECT_FALSE(linhas.join(QLatin1Char('|')).contains(S("cmd="))) << "the catalogued sheet, never a command";
    tela->CBExcel->setChecked(true);
    user::click(tela->Imprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, S("Planilha de Clientes Sem Vendedor - Período de 01/03/2025 a 31/03/2025"));
    bool achou = false;
    // The search starts at row 2, below the heading, and goes by the client's number in column 1,
    // since other clients may be listed and the position is not fixed. Column 0 tells in which
    // role the client pays and column 5 the freight.
    for (int linha = 2; linha < planilha.linhas(); ++linha)
        if (planilha.celula(linha, 1).comoTexto() == S("73333333000100")) {
            achou = true;
            EXPECT_EQ(planilha.celula(linha, 0).comoTexto(), S("Remetente Pagador"));
            EXPECT_EQ(planilha.celula(linha, 5).comoTexto(), S("123.45"));
        }
    // Without this flag the test would pass when the client is absent, because the checks in the
    // loop would never run.
    EXPECT_TRUE(achou) << "the paying sender without a link";
    tela->close();
}

// RPO per client to the sheet: the payer chosen in its lookup, the period typed, "Gerar em Excel"
// (the user's right); the catalogued sheet lists the payer's notes under the heading, each with
// its result.
TEST_F(RelatoriosWebTest, RpoClientesComPagadorNaPlanilha)
{
    // The search forms are registered before the screen needs one of them for its payer button.
    RegistraFormsPesquisa();
    // Both notes are FOB, so the recipient pays: the chosen client pays 250 on 70040 as recipient
    // and nothing on 70041, where it is the sender. The upsert also turns the menu right on when
    // the row already exists.
    runScript(S("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
                "  enabled_menu) values (1, 'ANA', 'OPERACIONAL', 'Relatório', 'RPO Clientes', 'Gera em Excel', 'S') "
                "  on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) "
                "  do update set enabled_menu = 'S';"
                "insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('74444444000100', 'PAGADOR RPO') on conflict do nothing;"
                "delete from dbo.nota_despacho where numero_nd in (70040, 70041);"
                "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
                "  rem_nome, dest_cod_cnpj_cpf, dest_nome, valor_tot_frete_nd, quant_tot_pesotaxado, data_emissao) values "
                "  (1, 70040, 'SAO', 'L', 'F', '99999999000100', 'REM', '74444444000100', 'PAGADOR RPO', 250, 10, '2025-03-05'),"
                "  (1, 70041, 'SAO', 'L', 'F', '74444444000100', 'PAGADOR RPO', '99999999000100', 'X', 99, 1, '2025-03-06');"));
    auto* tela = new TFRelRPOClientes;
    // The right was written before the screen was created. A disabled box would make the rest
    // pointless, so the test stops here.
    ASSERT_TRUE(tela->CBExcel->isEnabled());
    // The choice is set up before the click because the search window opens and is answered inside
    // it.
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaCliente"), S("74444444000100"));
    user::click(tela->BitBtn1);
    EXPECT_EQ(tela->EdtNomePagador->text(), S("PAGADOR RPO"));
    // The dates are typed as digits only; the heading checked below shows them read as 01/03/2025
    // and 31/03/2025.
    user::typeText(tela->EdtInicio, S("01032025"));
    user::typeText(tela->EdtFim, S("31032025"));
    tela->CBExcel->setChecked(true);
    user::click(tela->cmdOk);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(1, 0).texto, S("RPO PAGADOR RPO - Período de 01/03/2025 a 31/03/2025"));
    EXPECT_EQ(planilha.celula(4, 1).comoTexto(), S("ND")) << "the template's titles";
    QStringList nds;
    // Titles are in row 4, so notes start at row 5. Rows with nothing in column 1 are passed over,
    // and the others are collected as number and column 10.
    for (int linha = 5; linha < planilha.linhas(); ++linha)
        if (!planilha.celula(linha, 1).vazia())
            nds << planilha.celula(linha, 1).comoTexto() + S(":") + planilha.celula(linha, 10).comoTexto();
    // Comparing the whole list, not just looking for 70040, also fails if any other note gets in.
    EXPECT_EQ(nds, QStringList{S("70040:250")}) << "only the note the client pays (it sends 70041, paid by its recipient)";
    tela->close();
}

}  // namespace
