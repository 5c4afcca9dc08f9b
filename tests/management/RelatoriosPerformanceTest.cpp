// The performance report screens: each selection made from the screen's filters (the client by
// root or whole CNPJ/CPF and payer, the sender's root of the route, the agent's airport with
// cancelled notes, houses by number), the screens driven by their widgets and the client
// report's month totals read back from the rendered page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>

#include "management/telas/UFrmRastreamento.h"
#include "management/telas/URelCTAAWB.h"
#include "management/telas/URelOperacional_Cliente.h"
#include "management/telas/URelPerformance_Percurso.h"
#include "management/telas/URelRPOClientes.h"
#include "management/telas/URelPerformance_VendedorXCliente.h"
#include "management/telas/URel_Coleta_Entrega_por_Agente.h"
#include "platform/db/DbError.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "tests/management/GestaoFixture.h"
#include "tests/report/PdfTexto.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

// The first eight digits, 11222333, are the root that a company shares with its branches; the four
// after them tell the establishments apart.
const QString kCliente = QStringLiteral("11222333000181");

// Each test starts from the eleven notes inserted in SetUp. Their freight is 100 times the note's
// number, so a wrong total shows which notes got in or were left out. Each note differs in what
// the selections look at: the client's role, the payer code, status, kind, date or leg.
class RelatoriosPerformanceTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        // Notes of March 2025 (ND 11 on the next day's first second), the client 11222333000181,
        // its branch ...000262 and an unrelated party.
        runScript(S(
            "delete from dbo.romaneioitem; delete from dbo.romaneio;"
            "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('11222333000181', 'CLIENTE MATRIZ'), "
            "  ('11222333000262', 'CLIENTE FILIAL') on conflict (codigo_cnpj_cpf) do update set nome = excluded.nome;"
            "insert into dbo.codocorrencia (codigo, texto) values ('Z1', 'AVARIA NA ENTREGA') on conflict (codigo) do nothing;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, tipo_nd_ctrc, cif_fob, "
            "  rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, data_emissao, rem_siglaaerea, dest_siglaaerea, "
            "  valor_tot_frete_nd, valor_tot_nota_fiscal, quant_tot_volume, quant_tot_pesotaxado, emergencia_valor, "
            "  hotsituation_valor, ext_cod_house) values "
            "  (1, 1, 'SAO', 'L', 'N', 'C', '11222333000181', '99888777000166', null, '2025-03-10 08:00', 'GRU', 'CNF', 100, 1000, 1, 10, 5, 0, '9'),"
            "  (1, 2, 'SAO', 'L', 'N', 'C', '99888777000166', '11222333000262', null, '2025-03-10 08:00', 'CNF', 'GRU', 200, 2000, 2, 20, 0, 0, '10'),"
            "  (1, 3, 'SAO', 'L', 'N', 'F', '11222333000181', '99888777000166', null, '2025-03-10 08:00', 'GRU', 'REC', 300, 3000, 3, 30, 0, 0, '100'),"
            "  (1, 4, 'SAO', 'L', 'N', 'T', '99888777000166', '99888777000166', '11222333000181', '2025-03-10 08:00', 'REC', 'GRU', 400, 4000, 4, 40, 0, 0, 'A1'),"
            "  (1, 5, 'SAO', 'L', 'N', 'F', '99888777000166', '11222333000181', null, '2025-02-10 08:00', 'CNF', 'GRU', 500, 5000, 5, 50, 0, 7, null),"
            "  (1, 6, 'SAO', 'L', 'N', 'C', '11222333000262', '99888777000166', null, '2025-03-10 08:00', 'GRU', 'CNF', 600, 6000, 6, 60, 0, 0, null),"
            "  (1, 7, 'SAO', 'C', 'N', 'C', '11222333000181', '99888777000166', null, '2025-03-10 08:00', 'GRU', 'CNF', 700, 7000, 7, 70, 0, 0, null),"
            "  (1, 8, 'SAO', 'L', 'T', 'C', '11222333000181', '99888777000166', null, '2025-03-10 08:00', 'GRU', 'CNF', 800, 8000, 8, 80, 0, 0, null),"
            "  (1, 9, 'SAO', 'L', 'M', 'C', '11222333000181', '99888777000166', null, '2025-03-10 08:00', 'GRU', 'CNF', 900, 9000, 9, 90, 0, 0, null),"
            "  (1, 10, 'SAO', 'L', 'N', 'C', '11222333000181', '99888777000166', null, '2025-03-31 23:59:30', 'GRU', 'CNF', 1000, 10000, 10, 100, 0, 0, null),"
            "  (1, 11, 'SAO', 'L', 'N', 'C', '11222333000181', '99888777000166', null, '2025-04-01 00:00', 'GRU', 'CNF', 1100, 11000, 11, 110, 0, 0, null);"));
    }
    // The NDs the client selection gives for the typed CNPJ/CPF and options, in order.
    QString selecionadas(const QString& cnpj, bool todasFiliais, bool somentePagador, bool emergencias = false)
    {
        // string_agg gives null when no row matches, and the coalesce turns that into the empty
        // text the tests compare with. The period is fixed at February and March 2025, so note 5
        // is inside and note 11, at midnight on 1 April, is outside. The order is numeric, which
        // puts 10 after 6.
        return valor(S("select coalesce(string_agg(numero_nd::text, ' ' order by numero_nd), '') "
                       "from dbo.selecao_operacional_cliente(:c, :f, :p, :e, '2025-02-01', '2025-03-31')"),
                     {cnpj, todasFiliais, somentePagador, emergencias})
            .toString();
    }
    // Holds the PDFs that the tests render; the folder and its contents are removed together with
    // the fixture.
    QTemporaryDir pasta;
};

// The two radio groups: roots or the whole CNPJ/CPF, any party or only the paying one; notes
// cancelled or of kinds "T" and "M" never, the last second of the period in, the next day out.
TEST_F(RelatoriosPerformanceTest, SelecaoDoClientePorRaizEPagador)
{
    struct Caso {
        bool todasFiliais, somentePagador;
        const char* nds;
    };
    // The payer follows cif_fob: C is the sender, F the recipient, T the third party. Note 3 (F)
    // therefore drops out of the payer cases, since its recipient is the unrelated party. Notes 2
    // and 6 involve the branch and need the comparison by root, and of these two only 6 is paid by
    // it.
    for (const Caso& caso : {Caso{true, false, "1 2 3 4 5 6 10"}, Caso{true, true, "1 4 5 6 10"},
                             Caso{false, false, "1 3 4 5 10"}, Caso{false, true, "1 4 5 10"}})
        EXPECT_EQ(selecionadas(kCliente, caso.todasFiliais, caso.somentePagador), S(caso.nds))
            << "filiais " << caso.todasFiliais << " pagador " << caso.somentePagador;
    // Note 1 has an emergency charge of 5 and note 5 a hot-situation charge of 7. Either one is
    // enough.
    EXPECT_EQ(selecionadas(kCliente, true, false, true), S("1 5")) << "an emergency or a hot-situation charge";
    // An empty text is the beginning of every CNPJ, so a comparison by root must not let it match
    // all notes.
    EXPECT_EQ(selecionadas(S(""), true, false), S("")) << "no client, no note";
}

// Each note once, with the texts of its registered occurrences and their manifests' kinds; an
// item whose code is not registered adds nothing.
TEST_F(RelatoriosPerformanceTest, OcorrenciasDosRomaneiosDaNota)
{
    // Note 1 is on two manifests: the item on 50 has the registered code Z1, the one on 51 has no
    // code, so only the text and the kind "O" of 50 appear. The third item carries the number 3
    // but belongs to company 2, and must not reach company 1's note 3.
    runScript(S("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, status, tp_rol) values (1, 50, 'L', 'O'), (1, 51, 'L', 'R');"
                "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
                "  codigo_ocorr) values (1, 50, 1, 1, '1', 'E', 'Z1'), (1, 51, 1, 1, '1', 'E', null), (1, 51, 2, 2, '3', 'E', 'Z1');"));
    // A hyphen stands for a null text or kind, which otherwise would make the whole concatenation
    // null. Note 5 is missing because this period starts in March.
    EXPECT_EQ(valor(S("select string_agg(numero_nd || ':' || coalesce(texto, '-') || ':' || coalesce(tp_rol, '-'), ' ' order by numero_nd) "
                      "from dbo.selecao_operacional_cliente('11222333000181', false, false, false, '2025-03-01', '2025-03-31')"))
                  .toString(),
              S("1:AVARIA NA ENTREGA:O 3:-:- 4:-:- 10:-:-"))
        << "ND 3 of group 1 is not group 2's ND 3";
}

// The screen: the client is required, an unknown one refused, the lookup fills both edits; the
// report's month groups total what the notes of each month add up to.
TEST_F(RelatoriosPerformanceTest, OperacionalPorClienteAteAPrevia)
{
    auto& tela = abre<TFRelOperacional_Cliente>(S("TFRelOperacional_Cliente"));
    EXPECT_EQ(tela.windowTitle(), S("Operacional por Cliente"));
    hook.answerMessageContaining(S("Preenchimento"), QMessageBox::Ok);
    user::click(tela.Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{S("Preenchimento obrigatório dos campos em Vermelho.")});
    EXPECT_TRUE(tela.Pedidos.isEmpty());
    // The messages are compared as a complete list, so the ones already checked have to be dropped
    // before the next step.
    hook.clear();

    hook.answerMessageContaining(S("Cliente não Existe."), QMessageBox::Ok);
    user::typeText(tela.Edt_Cnpj_Cpf, S("00000000000000"));
    // The handler for leaving the edit is called directly, so the check does not depend on where
    // the window's focus goes. It empties the edit when the client is unknown.
    tela.Edt_Cnpj_CpfExit();
    EXPECT_EQ(hook.messages(), QStringList{S("Cliente não Existe.")});
    EXPECT_TRUE(tela.Edt_Cnpj_Cpf->text().isEmpty());
    hook.clear();

    // The choice is prepared before the click, because the lookup opens inside it and takes the
    // prepared client.
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaCliente"), kCliente);
    user::click(tela.SB_PesqCliente);
    EXPECT_EQ(tela.Edt_Cnpj_Cpf->text(), kCliente);
    EXPECT_EQ(tela.Ed_NomeCliente->text(), S("CLIENTE MATRIZ"));
    tela.DataInicio->setDate(QDate(2025, 2, 1));
    tela.DataFim->setDate(QDate(2025, 3, 31));
    hook.answerDialog(S("TFPreviewRelatorio"), QDialog::Accepted);
    user::click(tela.Imprimir);
    ASSERT_EQ(tela.Pedidos.size(), 1);
    // The formulas are the texts handed to the report heading, in this order and with dates as
    // dd/mm/yyyy. NOME_CLIENTE holds REMETENTE here, not the CLIENTE MATRIZ that the lookup put in
    // the edit.
    EXPECT_EQ(tela.Pedidos[0].formulas, (QStringList{S("CNPJ_CPF_CLIENTE=11222333000181"), S("NOME_CLIENTE=REMETENTE"),
                                                     S("DATA1=01/02/2025"), S("DATA2=31/03/2025")}));

    const QString pdf = pasta.filePath(S("operacional.pdf"));
    // The report is built again from the request the screen recorded, then filled from the
    // database and written as a PDF. The text read back is therefore that of the same parameters
    // the clerk chose. simplified() reduces line breaks and runs of blanks to one blank, so the
    // searches below do not depend on the layout.
    korv::report::Relatorio relatorio = MontaPedidoRelatorio(tela.Pedidos[0]);
    relatorio.prepara(main());
    korv::report::GravaPdf(relatorio, pdf);
    const QString texto = reporttest::textoDoPdf(pdf).simplified();
    // Month totals of freight as the notes add up, apart from the report.
    const auto total = [this](const char* condicao) {
        // The condition is appended to the where clause, and an empty one gives the grand total.
        // February has note 5 alone, 500,00; March has 1, 2, 3, 4, 6 and 10, which is 2.600,00;
        // together they make 3.100,00. The Brazilian format is needed because the page is searched
        // for the printed text.
        const double soma = valor(S("select sum(valor_tot_frete_nd) from dbo.nota_despacho where numero_nd in (1, 2, 3, 4, 5, 6, 10) ")
                                  + QString::fromLatin1(condicao))
                                .toDouble();
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(soma, 'f', 2);
    };
    EXPECT_TRUE(texto.contains(S("Mês: 02/2025"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("Total do mês ")));
    const QString fevereiro = total("and data_emissao < '2025-03-01'");
    const QString marco = total("and data_emissao >= '2025-03-01'");
    EXPECT_TRUE(texto.contains(S("Total do mês ") + fevereiro) || texto.contains(fevereiro)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(marco)) << "March " << marco.toStdString() << " in " << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("Total geral")) && texto.contains(total(""))) << "the grand total " << total("").toStdString();

    tela.CkExcel->setChecked(true);
    hook.clear();
    user::click(tela.Imprimir);
    // Requests add up in Pedidos and the one from the preview is still there. A count that stays
    // at 1 shows that no second report was asked for.
    EXPECT_EQ(tela.Pedidos.size(), 1) << "the workbook instead of the report";
    EXPECT_FALSE(tela.UltimaPlanilha.isEmpty());
}

// Route: the sender's root only, "TODOS" without a client; agent: pick-ups apart from
// deliveries, cancelled notes included; houses compared as numbers.
TEST_F(RelatoriosPerformanceTest, PercursoAgenteEHouses)
{
    // The number given is no registered client; only its root 11222333 matches. Notes 1, 3, 6 and
    // 10 were sent by that root in March. Note 7 is cancelled, and 8 and 9 are of kinds T and M.
    EXPECT_EQ(valor(S("select string_agg(numero_nd::text, ' ' order by numero_nd) "
                      "from dbo.selecao_performance_percurso('11222333999999', '2025-03-01', '2025-03-31')"))
                  .toString(),
              S("1 3 6 10"));
    auto& percurso = abre<TFRelPerformance_Percurso>(S("TFRelPerformance_Percurso"));
    // Without a client the list starts at the name, with no CNPJ line at all. With one, the CNPJ
    // line comes first and the name moves to second place.
    EXPECT_EQ(percurso.Formulas().mid(0, 1), QStringList{S("NOME_CLIENTE=TODOS")});
    EXPECT_FALSE(percurso.Formulas().join(QLatin1Char('|')).contains(S("CNPJ_CPF_CLIENTE")));
    percurso.Edt_Cnpj_Cpf->setText(kCliente);
    // setText alone does not look the client up; the exit handler does, and it supplies the name
    // that the formulas carry.
    percurso.Edt_Cnpj_CpfExit();
    EXPECT_EQ(percurso.Formulas().mid(0, 2), (QStringList{S("CNPJ_CPF_CLIENTE=11222333000181"), S("NOME_CLIENTE=CLIENTE MATRIZ")}));

    // The airport is compared with the origin for pick-ups and with the destination for
    // deliveries. Notes 7 (cancelled), 8 and 9 (kinds T and M) count here, unlike in the client
    // and route selections. Note 5 also ends at GRU, but in February.
    EXPECT_EQ(valor(S("select string_agg(servico || ':' || numero_nd, ' ' order by servico, numero_nd) "
                      "from dbo.selecao_coleta_entrega_agente('GRU', '2025-03-01', '2025-03-31')"))
                  .toString(),
              S("COLETA:1 COLETA:3 COLETA:6 COLETA:7 COLETA:8 COLETA:9 COLETA:10 ENTREGA:2 ENTREGA:4"));
    percurso.DataInicio->setDate(QDate(2025, 3, 1));
    percurso.DataFim->setDate(QDate(2025, 3, 31));
    hook.answerDialog(S("TFPreviewRelatorio"), QDialog::Accepted);
    user::click(percurso.Imprimir);
    ASSERT_EQ(percurso.Pedidos.size(), 1);
    const QString pdf = pasta.filePath(S("percurso.pdf"));
    korv::report::Relatorio relatorio = MontaPedidoRelatorio(percurso.Pedidos[0]);
    relatorio.prepara(main());
    korv::report::GravaPdf(relatorio, pdf);
    const QString texto = reporttest::textoDoPdf(pdf).simplified();
    // Notes 1, 6 and 10 are the client's March notes from GRU to CNF: 100 + 600 + 1000 = 1700,
    // printed as 1.700,00. Note 3 leaves GRU for REC and belongs to another leg.
    const double gruCnf = valor(S("select sum(valor_tot_frete_nd) from dbo.nota_despacho where numero_nd in (1, 6, 10)")).toDouble();
    EXPECT_TRUE(texto.contains(S("Percurso: GRU > CNF"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("Notas: 3")) && texto.contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(gruCnf, 'f', 2)))
        << "GRU to CNF: NDs 1, 6 and 10 in " << texto.toStdString();

    auto& agente = abre<TFRel_Coleta_Entrega_por_Agente>(S("TFRel_Coleta_Entrega_por_Agente"));
    EXPECT_TRUE(agente.Edt_SiglaAerea->isReadOnly());

    // Compared as text, "9" comes after "10" and the range would be empty. As numbers, 9 and 10
    // are in and 100 is out, and the house "A1" and the empty ones must not make the conversion
    // fail.
    EXPECT_EQ(valor(S("select string_agg(ext_cod_house, ' ') from dbo.selecao_cta_awb(9, 10)")).toString(), S("9 10"));
    auto& cta = abre<TFRelCTAAWB>(S("TFRelCTAAWB"));
    user::typeText(cta.EdtAwbIni, S("9a-"));
    EXPECT_EQ(cta.EdtAwbIni->text(), S("9")) << "digits only";
    hook.answerMessageContaining(S("intervalo"), QMessageBox::Ok);
    // Only the first number of the range is filled in, so the screen gives its message and records
    // no request.
    user::click(cta.Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{S("Informe o intervalo de AWB's!")});
    EXPECT_TRUE(cta.Pedidos.isEmpty());
}

// Seller x client: by invoice, each item on its own group's invoice (group 2's invoice 7 is not
// group 1's); the four parameters and the heading follow the option; the screen is cleared after
// the preview.
TEST_F(RelatoriosPerformanceTest, VendedorXClientePorNdOuFatura)
{
    // The same invoice number 7 exists in companies 1 and 2, in different months, and each item
    // names the company of its invoice apart from that of its note. Invoice 8 is cancelled and
    // holds note 11.
    runScript(S("delete from dbo.faturaitem; delete from dbo.fatura;"
                "insert into dbo.vendedor (codigo, nome) values (901, 'VENDEDOR A'), (902, 'VENDEDOR B');"
                "insert into dbo.vendedor_cliente (cod_vendedor, cod_cnpj_cpf) values (901, '11222333000181'), (902, '11222333000262');"
                "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, data_emissao, status_pcbi) values "
                "  (1, 7, '11222333000181', '2025-04-05', 'P'), (2, 7, '11222333000181', '2025-05-05', 'P'),"
                "  (1, 8, '11222333000181', '2025-04-06', 'C');"
                "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values "
                "  (1, 7, 1, 1), (1, 7, 1, 10), (2, 7, 1, 6), (1, 8, 1, 11);"));
    // Option "1" selects by invoice date and "0" by the note's issue date; seller 0 stands for all
    // sellers. Each row reads seller, client, number of notes and freight, with the cast fixing
    // the freight at two decimals.
    const auto linhas = [this](const char* opcao, const char* de, const char* ate, int vendedor) {
        return valor(S("select string_agg(cod_vendedor || ':' || cod_cnpj_cpf || ':' || nds || ':' || frete::numeric(12,2), ' ') "
                       "from dbo.selecao_cliente_x_vendedor(:o, :i, :f, :v)"),
                     {QString::fromLatin1(opcao), QString::fromLatin1(de), QString::fromLatin1(ate), vendedor})
            .toString();
    };
    // April has invoice 7 of company 1 with notes 1 and 10: 100 + 1000 = 1100.00. An item joined
    // by invoice number alone would bring in note 6 as well.
    EXPECT_EQ(linhas("1", "2025-04-01", "2025-04-30", 0), S("901:11222333000181:2:1100.00"))
        << "ND 6 is on group 2's invoice 7 of May; the cancelled invoice 8 counts nothing";
    // Seller 901's client pays notes 1, 4, 8, 9 and 10: 100 + 400 + 800 + 900 + 1000 = 3200.00.
    // The branch pays note 6 and belongs to 902.
    EXPECT_EQ(linhas("0", "2025-03-01", "2025-03-31", 0), S("901:11222333000181:5:3200.00 902:11222333000262:1:600.00"))
        << "by issue the kinds T and M count too";
    EXPECT_EQ(linhas("0", "2025-03-01", "2025-03-31", 902), S("902:11222333000262:1:600.00"));

    auto& tela = abre<TFRelPerformance_VendedorXCliente>(S("TFRelPerformance_VendedorXCliente"));
    EXPECT_TRUE(tela.RbFatura->isChecked());
    EXPECT_EQ(tela.DataInicio->date(), QDate::currentDate());
    // The invoice option is the one set at the start, so the change to the note option shows that
    // both the parameter and the heading follow the buttons.
    tela.RbND->setChecked(true);
    tela.DataInicio->setDate(QDate(2025, 3, 1));
    tela.DataFim->setDate(QDate(2025, 3, 31));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesVendedor"), S("902"));
    user::click(tela.SB_PesqGrupoCliente);
    EXPECT_EQ(tela.Edt_Codigo->text(), S("902"));
    hook.answerDialog(S("TFPreviewRelatorio"), QDialog::Accepted);
    user::click(tela.Imprimir);
    ASSERT_EQ(tela.Pedidos.size(), 1);
    // A reference into the screen's own list, valid while no further request is added; the steps
    // below call Pedido() and do not print again.
    const PedidoRelatorio& pedido = tela.Pedidos[0];
    QStringList valores;
    // Inside this loop valor is the parameter's value and hides the fixture's query helper of the
    // same name. The names are bound but not compared, so what is checked is the order: option,
    // start, end, seller.
    for (const auto& [nome, valor] : pedido.parametros)
        valores << valor.toString();
    EXPECT_EQ(valores, (QStringList{S("0"), S("01/03/2025"), S("31/03/2025"), S("902")}));
    EXPECT_EQ(pedido.formulas, (QStringList{S("Cabecalho=Por Emissão de ND"), S("Periodo=Período de 01/03/2025 à 31/03/2025")}));
    // The fields are emptied once the preview has closed, which is why the request was recorded
    // with its values beforehand. The seller of 0 checked further down relies on this.
    EXPECT_TRUE(tela.Edt_Codigo->text().isEmpty() && tela.Edt_Nome->text().isEmpty());
    EXPECT_EQ(tela.DataInicio->date(), QDate::currentDate());

    tela.RbFatura->setChecked(true);
    // Pedido() builds the request from the current state of the widgets without opening a preview.
    EXPECT_EQ(tela.Pedido().parametros.value(0).second.toString(), S("1"));
    EXPECT_EQ(tela.Pedido().parametros.value(3).second.toInt(), 0) << "no seller";
    EXPECT_EQ(tela.Pedido().formulas.value(0), S("Cabecalho=Por Emissão de Fatura"));
}

// Clients without seller: the five selections (a link without seller counts as none for the
// paying party; the non-paying party needs one, and sellers on both other parties; a third party
// registered in the period, with a city), cancelled notes never; the state and the CEP range,
// which applies only with both ends and lets a party without CEP through.
TEST_F(RelatoriosPerformanceTest, ClientesSemVendedorCincoSelecoes)
{
    // Client 81 has a real seller, 82 a link whose seller is null, and 83 no link at all. Third
    // party 84 was registered inside the period and 85 before it. The notes are deleted first, so
    // 21 to 30 are the only ones counted.
    runScript(S(
        "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
        "insert into dbo.vendedor (codigo, nome) values (901, 'VENDEDOR A');"
        "insert into dbo.cliente (codigo_cnpj_cpf, nome, cod_cidade, cep, datacad) values "
        "  ('81000000000101', 'ALFA', null, null, '2020-01-01'), ('82000000000102', 'BETA', null, null, '2020-01-01'),"
        "  ('84000000000104', 'TERCEIRO NOVO', (select min(codigo) from dbo.cidade where sig_estado = 'SP'), '01000000', '2025-03-02'),"
        "  ('85000000000105', 'TERCEIRO ANTIGO', (select min(codigo) from dbo.cidade where sig_estado = 'SP'), '01000000', '2025-01-02')"
        "  on conflict (codigo_cnpj_cpf) do update set nome = excluded.nome, cod_cidade = excluded.cod_cidade, "
        "  cep = excluded.cep, datacad = excluded.datacad;"
        "insert into dbo.vendedor_cliente (cod_vendedor, cod_cnpj_cpf) values (901, '81000000000101'), (null, '82000000000102');"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
        "  rem_nome, rem_estado, rem_cep, dest_cod_cnpj_cpf, dest_nome, dest_estado, dest_cep, ter_cod_cnpj_cpf, ter_nome, "
        "  data_emissao, valor_tot_frete_nd) values "
        "  (1, 21, 'SAO', 'L', 'C', '82000000000102', 'BETA', 'SP', '01310000', '99000000000199', 'X', 'SP', null, null, null, '2025-03-05', 10),"
        "  (1, 22, 'SAO', 'L', 'C', '81000000000101', 'ALFA', 'SP', '01310000', '99000000000199', 'X', 'SP', null, null, null, '2025-03-05', 10),"
        "  (1, 23, 'SAO', 'L', 'C', '83000000000103', 'CEDRO', 'SP', null, '99000000000199', 'X', 'SP', null, null, null, '2025-03-05', 10),"
        "  (1, 24, 'SAO', 'L', 'F', '82000000000102', 'BETA', 'RJ', '20000000', '81000000000101', 'ALFA', 'SP', null, '81000000000101', 'ALFA', '2025-03-05', 10),"
        "  (1, 25, 'SAO', 'L', 'F', '83000000000103', 'CEDRO', 'RJ', '20000000', '81000000000101', 'ALFA', 'SP', null, '81000000000101', 'ALFA', '2025-03-05', 10),"
        "  (1, 26, 'SAO', 'L', 'T', '99000000000199', 'X', 'SP', null, '99000000000199', 'X', 'SP', null, '84000000000104', 'TERCEIRO NOVO', '2025-03-05', 10),"
        "  (1, 27, 'SAO', 'L', 'T', '99000000000199', 'X', 'SP', null, '99000000000199', 'X', 'SP', null, '85000000000105', 'TERCEIRO ANTIGO', '2025-03-05', 10),"
        "  (1, 28, 'SAO', 'C', 'C', '83000000000103', 'CEDRO', 'SP', null, '99000000000199', 'X', 'SP', null, null, null, '2025-03-05', 10),"
        "  (1, 29, 'SAO', 'L', 'F', '99000000000199', 'X', 'SP', null, '82000000000102', 'BETA', 'MG', '30000000', null, null, '2025-03-05', 10),"
        "  (1, 30, 'SAO', 'L', 'C', '81000000000101', 'ALFA', 'SP', null, '82000000000102', 'BETA', 'SP', '02000000', '81000000000101', 'ALFA', '2025-03-05', 10);"));
    // A row reads selection, first two digits of the CNPJ and number of notes; two digits are
    // enough to tell these clients apart.
    const auto contados = [this](const char* uf, const char* cep1, const char* cep2) {
        return valor(S("select string_agg(selecao || ':' || left(cnpj_cpf, 2) || ':' || embarques, ' ' order by selecao, cnpj_cpf) "
                       "from dbo.stored_cria_tabela_vendedor_sem_cliente('2025-03-01', '2025-03-31', :u, :c1, :c2)"),
                     {S(uf), S(cep1), S(cep2)})
            .toString();
    };
    struct Caso {
        const char *uf, *cep1, *cep2, *esperado;
    };
    // Without filters, selection 1 finds senders 82 and 83 (notes 21 and 23; 28 is cancelled), 2
    // finds the paying recipient of 29, 3 the sender of 24, 4 the recipient of 30 and 5 the third
    // party of 26. State SP drops the parties in MG and RJ. The CEP range keeps 83, which has
    // none, and drops 82 in notes 24, 29 and 30. A range with one end changes nothing.
    for (const Caso& caso : {Caso{"", "", "", "1:82:1 1:83:1 2:82:1 3:82:1 4:82:1 5:84:1"},
                             Caso{"SP", "", "", "1:82:1 1:83:1 4:82:1 5:84:1"},
                             Caso{"", "01000000", "01999999", "1:82:1 1:83:1 5:84:1"},
                             Caso{"", "01000000", "", "1:82:1 1:83:1 2:82:1 3:82:1 4:82:1 5:84:1"}})
        EXPECT_EQ(contados(caso.uf, caso.cep1, caso.cep2), S(caso.esperado)) << caso.uf << " " << caso.cep1 << "-" << caso.cep2;
}

// RPO per client: each lookup empties the criteria it excludes (the recipient keeps the sender),
// the heading names the group, the sender, the payer or the recipient in that order, a partly
// typed date or no client stops with its message, and without the right the sheet is off.
TEST_F(RelatoriosPerformanceTest, RpoClientesCriteriosECabecalho)
{
    runScript(S("insert into dbo.grupocliente (sigla, descricao) values ('GA1', 'GRUPO A') on conflict do nothing;"));
    auto& tela = abre<TFRelRPOClientes>(S("TFRelRPOClientes"));
    EXPECT_FALSE(tela.CBExcel->isEnabled()) << "no right \"Gera em Excel\"";
    // Gives one mark per criterion in the order group, sender, payer, recipient: X for filled, a
    // hyphen for empty. "-X-X" means sender and recipient.
    const auto preenchido = [&tela] {
        QString marcas;
        for (QLineEdit* e : {tela.EdtGrupoClienteUsuarioRPOSigla, tela.EdtCNPJ, tela.EdtCNPJPagador, tela.EdtCNPJDest})
            marcas += e->text().isEmpty() ? QLatin1Char('-') : QLatin1Char('X');
        return marcas;
    };
    const auto cliente = [this, &tela](QAbstractButton* botao) {
        korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaCliente"), kCliente);
        user::click(botao);
    };
    // The order of these lookups matters, since each one starts from what the previous left:
    // sender, then recipient beside it, then the payer, which clears both, then the group, which
    // clears the payer.
    cliente(tela.SB_PesqClienteCobr1);
    cliente(tela.BitBtn2);
    EXPECT_EQ(preenchido(), S("-X-X")) << "sender then recipient keeps both";
    cliente(tela.BitBtn1);
    EXPECT_EQ(preenchido(), S("--X-")) << "the payer empties both";
    EXPECT_EQ(tela.EdtNomePagador->text(), S("CLIENTE MATRIZ"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesGrupoCliente"), S("GA1"));
    user::click(tela.BitBtn18);
    EXPECT_EQ(preenchido(), S("X---"));

    // Types the period, clicks and returns the messages shown, an empty text if none. Both a
    // message and a preview get an answer, because the click can end in either. Clearing first
    // keeps the messages of the previous call out of the result.
    const auto ok = [this, &tela](const char* inicio, const char* fim) {
        hook.clear();
        tela.EdtInicio->setText(S(inicio));
        tela.EdtFim->setText(S(fim));
        hook.answerMessageContaining(S("Informe"), QMessageBox::Ok);
        hook.answerDialog(S("TFPreviewRelatorio"), QDialog::Accepted);
        user::click(tela.cmdOk);
        return hook.messages().join(QLatin1Char('|'));
    };
    EXPECT_EQ(ok("01/03/20", "31/03/2025"), S("Informe o período!")) << "a partly typed date";
    EXPECT_EQ(ok("", "31/03/2025"), S("Informe o período!"));
    EXPECT_TRUE(tela.Pedidos.isEmpty());
    EXPECT_EQ(ok("01/03/2025", "31/03/2025"), S("")) << "the report";
    ASSERT_EQ(tela.Pedidos.size(), 1);
    const PedidoRelatorio& pedido = tela.Pedidos[0];
    // The parameters are read by position below, so the count is asserted first; a parameter added
    // or moved shifts the indexes.
    ASSERT_EQ(pedido.parametros.size(), 21);
    EXPECT_EQ(pedido.parametros[2].second.toString(), S("GA1"));
    EXPECT_EQ(pedido.parametros[3].second.toString(), S("")) << "an empty criterion is an empty text";
    EXPECT_EQ(pedido.parametros[4].second.toString(), S("false"));
    // The same heading travels twice, as the tenth parameter and as the @HEAD formula, and both
    // must agree.
    EXPECT_EQ(pedido.parametros[9].second.toString(), S("RPO GRUPO A - Período de 01/03/2025 a 31/03/2025"));
    EXPECT_EQ(pedido.formulas, QStringList{S("@HEAD=RPO GRUPO A - Período de 01/03/2025 a 31/03/2025")});

    tela.EdtGrupoClienteUsuarioRPOSigla->clear();
    // The period is valid this time and the group was the last criterion left, so the refusal
    // comes from the missing client.
    EXPECT_EQ(ok("01/03/2025", "31/03/2025"), S("Informe o cliente!"));
    tela.EdtCNPJDest->setText(kCliente);
    tela.EdtNomeDest->setText(S("DESTINO"));
    EXPECT_EQ(tela.Cabecalho(), S("RPO DESTINO - Período de 01/03/2025 a 31/03/2025"));
    // The recipient is still filled in, so the heading below shows that the payer takes precedence
    // over it.
    tela.EdtCNPJPagador->setText(kCliente);
    tela.EdtNomePagador->setText(S("PAGADOR = UM"));
    // The payer's name has an equals sign of its own, and the line must carry it unchanged after
    // the first one. An empty criterion is sent as %20 and its line is not left out.
    EXPECT_TRUE(tela.LinhasPlanilha().contains(S("head=RPO PAGADOR = UM - Período de 01/03/2025 a 31/03/2025")));
    EXPECT_TRUE(tela.LinhasPlanilha().contains(S("GRUPO_CLIENTE=%20")));
}

// The RPO rows follow the logged user's client groups and legs when he has any; a note's group
// is its own assignment, else its payer's billing group.
TEST_F(RelatoriosPerformanceTest, RpoClientesDoUsuario)
{
    // The client belongs to GA1 through its billing group, while note 10 has an assignment of its
    // own to GB2. Earlier links of the client are deleted so that no other group can appear.
    runScript(S("insert into dbo.grupocliente (sigla, descricao) values ('GA1', 'GRUPO A'), ('GB2', 'GRUPO B') on conflict do nothing;"
                "delete from dbo.grupocliente_nd; delete from dbo.grupocliente_cliente where codigo_cnpj_cpf = '11222333000181';"
                "insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario) values ('GA1', '11222333000181', 'X');"
                "insert into dbo.grupocliente_nd values (1, 10, 'GB2');"));
    const auto nds = [this] {
        return valor(S("select coalesce(string_agg(\"ND\" || ':' || coalesce(\"Grupo Cliente\", '-'), ' ' order by \"ND\"), '') "
                       "from dbo.rpo_clientes_usuario('01/03/2025', '31/03/2025', '', '', '11222333000181', '')"))
            .toString();
    };
    // The client is passed as payer, and kinds T and M count here, so notes 8 and 9 are in. Note 7
    // is cancelled, and 5 and 11 are outside March. The logged user has no groups or legs yet, so
    // nothing is narrowed.
    EXPECT_EQ(nds(), S("1:GA1 4:GA1 8:GA1 9:GA1 10:GB2")) << "the payer's notes not cancelled, ND 10 by its own group";
    adminExecute(S("insert into dbo.grupocliente_usuario_rpo values (1, :u, 'GA1')"), {UsuarioLogadoCurto});
    // The user now has group GA1, so note 10 disappears: its own group GB2 decides, although its
    // payer is in GA1.
    EXPECT_EQ(nds(), S("1:GA1 4:GA1 8:GA1 9:GA1"));
    // The row goes in only if both airports are registered. Without it no leg would apply, and the
    // next check would still see four notes.
    adminExecute(S("insert into dbo.usuario_rpo_trecho (cod_grupoempresa, usuario, trecho_origem, trecho_destino) "
                   "select 1, :u, 'REC', 'GRU' where exists (select 1 from dbo.siglaaerea where sigla = 'REC') "
                   "and exists (select 1 from dbo.siglaaerea where sigla = 'GRU')"),
                 {UsuarioLogadoCurto});
    // Group and leg apply together. The other GA1 notes, 1, 8 and 9, go from GRU to CNF.
    EXPECT_EQ(nds(), S("4:GA1")) << "only ND 4 goes REC to GRU, the user's leg";
    // Both restrictions are tied to the logged user, so they are taken away again to keep them
    // from narrowing later queries for that user.
    adminExecute(S("delete from dbo.grupocliente_usuario_rpo where usuario = :u"), {UsuarioLogadoCurto});
    adminExecute(S("delete from dbo.usuario_rpo_trecho where usuario = :u"), {UsuarioLogadoCurto});
    // rpo_clientes_de takes the company and the user as arguments, where rpo_clientes_usuario
    // works from the logged user. Called through the ordinary query helper, it has to fail with a
    // database error.
    EXPECT_THROW(valor(S("select * from dbo.rpo_clientes_de(1, 'ADMIN', '2025-03-01', '2025-03-31', 'GA1', '', '', '')")),
                 korv::db::DbError)
        << "the inner function is the owner's";
}

// Tracking: the company is sent by its position in the list.
TEST_F(RelatoriosPerformanceTest, RastreamentoEnviaAPosicaoDaEmpresa)
{
    auto& tela = abre<TFrmRastreamento>(S("TFrmRastreamento"));
    EXPECT_EQ(tela.Empresa->currentText(), S("São Paulo"));
    // The entry is found by its text, but the request carries a position, "3" for Rio. Reordering
    // the list would therefore change which company is asked for.
    tela.Empresa->setCurrentIndex(tela.Empresa->findText(S("Rio")));
    hook.answerDialog(S("TFPreviewRelatorio"), QDialog::Accepted);
    user::click(tela.Button1);
    ASSERT_EQ(tela.Pedidos.size(), 1);
    EXPECT_EQ(tela.Pedidos[0].parametros.value(0).second.toString(), S("3"));
}

}  // namespace
