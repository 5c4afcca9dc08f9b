// The unbilled-ND selection without its screen: the summary per payer under its filters, the
// analytic rows, and the generation of the marked NDs, each invoice whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "billing/modelo/UFatura.h"
#include "FuncaoGlobal/UOrdenacaoGrades.h"
#include "billing/modelo/USelecaoFaturamento.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "platform/db/DbError.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Base of the selection tests: a database session holding five fixed NDs, a selection under test
// and lists that record what it says or asks. The selection's working rows live in a pg_temp table
// of that same session, so a test can look at them or change them through main().
class SelecaoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Invoice items go before their invoices, and the NDs go last. Setting nr_fatura back to 1
        // makes the numbering predictable: the first invoice a test generates is number 1, and
        // some expected texts contain that number.
        runScript("delete from dbo.faturaitem; delete from dbo.fatura;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
                  "update dbo.grupoempresa set nr_fatura = 1;");
        // Payer ...181 gets NDs 1, 4 and 5, its branch ...262 gets ND 2, and an unrelated client
        // gets ND 3. ND 4 has status L, which keeps it out of the listings. The dates lie three
        // days back, well inside the period the tests query.
        for (const auto& [numero, remetente, valor, status] : std::initializer_list<std::tuple<int, const char*, const char*, const char*>>{
                 {1, "11222333000181", "100", "E"}, {2, "11222333000262", "50.25", "E"}, {3, "33987654000100", "70", "E"},
                 {4, "11222333000181", "999", "L"}, {5, "11222333000181", "30", "E"}})
            runScript(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                                     "rem_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea) "
                                     "values (1, %1, 'SAO', '%2', 'C', '%3', %4, localtimestamp - interval '3 days', 'GRU', 'CNF')")
                          .arg(numero).arg(QLatin1String(status), QLatin1String(remetente), QLatin1String(valor)));
        // ND 5 is delivered like the others but is a courtesy, so it may neither be listed nor
        // invoiced.
        runScript("update dbo.nota_despacho set cortesia = 'S' where numero_nd = 5");
        selecao = novaSelecao(true);
    }
    void TearDown() override
    {
        // The selection goes before the base tear-down because it works on main() and deletes its
        // rows from the session table when it closes. Its callbacks also write into the fixture's
        // lists, which as later members would be destroyed before it.
        selecao.reset();
        SessaoTest::TearDown();
    }
    std::unique_ptr<TSelecaoFaturamento> novaSelecao(bool todos)
    {
        auto modelo = std::make_unique<TSelecaoFaturamento>(&main(), todos);
        modelo->Tela.mensagem = [this](const QString& texto) { mensagens << texto; };
        // Answers at once with the value of continuar, so a test has to set that flag before the
        // call that will ask.
        modelo->Tela.pergunta = [this](const QString& texto) {
            perguntas << texto;
            return continuar;
        };
        return modelo;
    }
    // A filter with only the period set; tests copy it and add the one field they are about.
    FiltroSelecao periodo() const { return {.inicio = QDate::currentDate().addDays(-30), .fim = QDate::currentDate()}; }
    DadosGeracao dados() const
    {
        return {.cnpjFaturamento = QStringLiteral("11222333000181"), .grupo = 1, .banco = QStringLiteral("BB")};
    }

    std::unique_ptr<TSelecaoFaturamento> selecao;
    QStringList mensagens, perguntas;
    // The answer given to a question of the selection. It starts as No, so a test that expects the
    // generation to go on after a refusal must set it to true.
    bool continuar = false;
};

TEST_F(SelecaoTest, ResumoPorPagadorComFiltrosETotais)
{
    // NDs 1, 2 and 3 count: 100 + 50.25 + 70 = 220.25. The expected text carries three leading
    // blanks and a decimal comma, as the total is formatted for display.
    ASSERT_TRUE(selecao->Consulta(periodo()));
    EXPECT_EQ(selecao->QryResumo->recordCount(), 3) << "delivered, not courtesy: three payers";
    EXPECT_EQ(selecao->TotalResumo, QStringLiteral("   220,25"));
    FiltroSelecao raiz = periodo();
    // Eight digits are a CNPJ root, so this matches ...181 and ...262 and drops the payer of ND 3.
    raiz.cnpj = QStringLiteral("11222333");
    ASSERT_TRUE(selecao->Consulta(raiz));
    EXPECT_EQ(selecao->QryResumo->recordCount(), 2) << "a CNPJ root takes every establishment";
    FiltroSelecao vazio = periodo();
    // None of the fixture's NDs comes from POA. An empty result is still a successful query, and
    // its total reads zero instead of staying at the previous value.
    vazio.origem = QStringLiteral("POA");
    ASSERT_TRUE(selecao->Consulta(vazio));
    EXPECT_EQ(selecao->TotalResumo, QStringLiteral("   0,00"));
}

TEST_F(SelecaoTest, ConsultaSemClienteSemFaturistaESemDireitoERecusadaMenosAposImportarLista)
{
    // Replaces the fixture's selection by one that must name a client.
    selecao = novaSelecao(false);
    EXPECT_FALSE(selecao->Consulta(periodo()));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Por favor informe o CNPJ do cliente!"));
    // The flag is used up by the query it lets through, which is why the same call is refused two
    // lines below.
    selecao->ListaImportada = true;
    EXPECT_TRUE(selecao->Consulta(periodo()));
    EXPECT_FALSE(selecao->Consulta(periodo())) << "the imported list lets one query through";
    // No end date here, and no client either: the message expected is the one about the period, so
    // that check comes before the demand for a CNPJ.
    EXPECT_FALSE(selecao->Consulta({.inicio = QDate::currentDate()}));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Preenchimento obrigatório do período para consulta ou impressão!"));
}

TEST_F(SelecaoTest, TabelaDeSessaoDeixadaPorOutraTelaNaoAtrapalha)
{
    // This row was not loaded by any selection and is already marked. A selection that read the
    // whole session table would list it and count its mark.
    main().execute(QStringLiteral("insert into pg_temp.auxndnaofaturada (numero_nd, cod_grupoempresa, sel) values (777, 1, 'S')"));
    auto outra = novaSelecao(true);
    ASSERT_TRUE(outra->Consulta(periodo()));
    outra->PagadorAtual = QStringLiteral("11222333000181");
    outra->CarregaDetalhe(periodo());
    // Only ND 1 qualifies for this payer: ND 4 is not delivered and ND 5 is a courtesy. ND 777
    // stays out of both the rows and the marks.
    EXPECT_EQ(outra->MemDetalhe->recordCount(), 1);
    EXPECT_EQ(outra->Marcadas(), 0);
}

TEST_F(SelecaoTest, GeraUmaFaturaComAsNdsMarcadasEUmaNdRecusadaNaoDeixaNada)
{
    ASSERT_TRUE(selecao->Consulta({.inicio = QDate::currentDate().addDays(-30), .fim = QDate::currentDate(),
                                   .cnpj = QStringLiteral("11222333")}));
    // The payer may be given as a root too, so the detail brings the notes of both establishments:
    // 100 from ND 1 and 50.25 from ND 2.
    selecao->PagadorAtual = QStringLiteral("11222333");
    selecao->CarregaDetalhe(periodo());
    ASSERT_EQ(selecao->MemDetalhe->recordCount(), 2);
    selecao->MarcaTodas(true);
    EXPECT_EQ(selecao->TotalMarcado(), QStringLiteral("   150,25"));
    EXPECT_EQ(selecao->CarregaCnpjsCobranca(selecao->PagadorAtual), QStringList{QStringLiteral("11222333000181")})
        << "both establishments are billed to the head office";

    // ND 2 is cancelled after the list was loaded: the whole invoice is refused and named.
    runScript("update dbo.nota_despacho set status = 'C' where numero_nd = 2");
    // ND 1 is still valid, yet it gets no invoice of its own: one refused ND takes the whole
    // invoice with it. An empty list is how the refusal is returned; the reason comes as a
    // message.
    EXPECT_TRUE(selecao->Gerar(dados()).isEmpty());
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("SAO-2"))) << mensagens.last().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem")).toInt(), 0);

    runScript("update dbo.nota_despacho set status = 'E' where numero_nd = 2");
    // Nothing is loaded or marked again in between. The marks survive the refused attempt, so the
    // same two NDs now go through as one invoice.
    const QList<int> geradas = selecao->Gerar(dados());
    ASSERT_EQ(geradas.size(), 1);
    // The amount is compared as text because the cast shows the column's four decimals; no
    // floating-point rounding can hide a difference.
    EXPECT_EQ(valor(QStringLiteral("select tot_liquido::text from dbo.fatura where numero_fat = :n"), {geradas[0]}).toString(),
              QStringLiteral("150.2500"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem where num_fat = :n"), {geradas[0]}).toInt(), 2);
    EXPECT_FALSE(valor(QStringLiteral("select data_vencimento from dbo.fatura")).isNull()) << "the client's term sets the due date";
}

// Several invoices of one client in one call, one per due date, all or nothing: an ND listed for
// two of them, a refused ND of a later invoice or a due date without NDs leaves no invoice.
TEST_F(SelecaoTest, VariasFaturasPorVencimentoNumaChamadaTudoOuNada)
{
    // Calls the database function directly and returns either the invoice numbers joined by commas
    // or the error message, so that successes and refusals can be compared in the same way.
    const auto gera = [this](const char* nds) -> QString {
        try {
            // The last array is flat and read in threes: position of the due date, company group,
            // ND number. In {1,1,1, 2,1,5} ND 1 goes to the first date and ND 5 to the second.
            return valor(QStringLiteral("select array_to_string(dbo.gera_faturas(1, 'C', 'BB', '11222333000181', "
                                        "array['2027-01-10', '2027-01-20']::timestamp[], '%1'::integer[]), ',')")
                             .arg(QLatin1String(nds)))
                .toString();
        } catch (const korv::db::DbError& erro) {
            return erro.message();
        }
    };
    // In the second case ND 1 has just been put into the invoice of the first date, so the second
    // date finds it already invoiced under number 1. In the third case both NDs name date 1 and
    // date 2 is left without any.
    for (const auto& [nds, esperado] : std::initializer_list<std::pair<const char*, const char*>>{
             {"{1,1,1, 2,1,5}", "ND SAO-5: Nota de Despacho é uma Cortesia."},
             {"{1,1,1, 2,1,1}", "ND SAO-1: Nota de Despacho já Faturada. Nº. da Fatura: 1"},
             {"{1,1,1, 1,1,2}", "Nenhuma Nota de Despacho selecionada para a fatura."}}) {
        EXPECT_TRUE(gera(nds).contains(QString::fromUtf8(esperado))) << nds << ": " << gera(nds).toStdString();
        // In the first two cases the invoice of the first date is valid by itself, so a count of
        // zero shows that it was undone with the rest.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 0) << nds;
    }

    // The numbers are 1 and 2 although the calls above had already reached number 1: a refused
    // call gives its numbers back too. ND 2 is named twice for the same date, which is accepted
    // and counts once.
    EXPECT_EQ(gera("{1,1,1, 2,1,2, 2,1,4, 2,1,2}"), QStringLiteral("1,2"));
    // One line per invoice: number, due date, gross total and its NDs. The second is worth 50.25 +
    // 999 = 1049.25; had the repeated ND 2 been added twice, the total would be 1099.50.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(concat_ws(':', numero_fat, to_char(data_vencimento, 'DD/MM'), tot_bruto::text, "
                                   "(select string_agg(i.num_nd::text, ',' order by i.num_nd) from dbo.faturaitem i "
                                   "where i.num_fat = f.numero_fat)), ' ' order by numero_fat) from dbo.fatura f"))
                  .toString(),
              QStringLiteral("1:10/01:100.0000:1 2:20/01:1049.2500:2,4"));
    // Each invoiced ND keeps the number of its invoice. The other NDs must still have null there,
    // otherwise they would show up in this list.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd || ':' || ext_cod_fatura, ',' order by numero_nd) "
                                   "from dbo.nota_despacho where ext_cod_fatura is not null"))
                  .toString(),
              QStringLiteral("1:1,2:2,4:2"));
}

// The billing party offered is the one registered for the client: a branch billed to its head
// office proposes the head office; a branch billed to itself is offered beside it; a client
// group offers its members' billing parties.
TEST_F(SelecaoTest, CnpjDeFaturamentoEOResponsavelCadastradoDoCliente)
{
    // One case: how the branch is billed, the client key or client group asked for, the list that
    // must be offered and the CNPJ preselected from it. The key is a full CNPJ, a root or empty; a
    // group is used when the key is empty. An unknown client yields an empty list and an empty
    // preselection.
    const struct {
        const char* propriaCobranca;  // the branch ...262 billed to itself
        const char* chave;
        const char* grupo;
        QStringList lista;
        const char* padrao;
    } casos[] = {
        {nullptr, "11222333000262", "", {QStringLiteral("11222333000181")}, "11222333000181"},
        {nullptr, "11222333", "", {QStringLiteral("11222333000181")}, "11222333000181"},
        {"S", "11222333000262", "", {QStringLiteral("11222333000181"), QStringLiteral("11222333000262")}, "11222333000262"},
        {"S", "11222333000181", "", {QStringLiteral("11222333000181"), QStringLiteral("11222333000262")}, "11222333000181"},
        {nullptr, "", "ACM", {QStringLiteral("11222333000181")}, "11222333000181"},
        {nullptr, "99888777000166", "", {}, ""},
    };
    for (const auto& caso : casos) {
        // The branch's billing party is written in each round, both ways, so a case does not
        // depend on the one before it. The last case leaves the branch billed to the head office,
        // as the generation test above expects it.
        runScript(caso.propriaCobranca ? "update dbo.cliente set cod_cnpj_cpf_cob = codigo_cnpj_cpf where codigo_cnpj_cpf = '11222333000262'"
                                       : "update dbo.cliente set cod_cnpj_cpf_cob = '11222333000181' where codigo_cnpj_cpf = '11222333000262'");
        const QStringList lista = selecao->CarregaCnpjsCobranca(QLatin1String(caso.chave), QLatin1String(caso.grupo));
        EXPECT_EQ(lista, caso.lista) << caso.chave << caso.grupo;
        // The preselection is not simply the first entry: with the branch billed to itself the
        // list is the same for both keys, but key ...262 selects ...262 and key ...181 selects
        // ...181.
        EXPECT_EQ(selecao->PosicionaCnpjCobranca(QLatin1String(caso.chave), lista), QLatin1String(caso.padrao)) << caso.chave << caso.grupo;
    }
}

// The analytic rows carry what the notes hold: NFs, service, charge components, the fiscal
// document and the cost centre of each note's purchase order; a client billed per cost centre
// then gets one invoice per centre straight from the listing, each worth its notes' freight.
TEST_F(SelecaoTest, ListagemTrazOQueANotaTemESeparaPorCentroDeCusto)
{
    // ND 6 joins ND 1 under payer ...181, each with its own purchase order. Order PO-1 leads to
    // billing centre 901 (NORTE) and PO-6 to 902 (SUL); operation, service and place are equal for
    // both, so only the billing centre can separate the invoices.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea) "
              "values (1, 6, 'SAO', 'E', 'C', '11222333000181', 20, localtimestamp - interval '2 days', 'GRU', 'CNF');"
              "update dbo.nota_despacho set tarifa_valor = 80, tarifa_calc = 'S', advalorem_valor = 20, advalorem_calc = 'S', "
              "  ext_cod_ctrc = 4321, ext_id_servico = (select min(id_servico) from dbo.servico) where numero_nd = 1;"
              "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
              "  data_notafiscal, serie_nf) values (1, 1, 1, '1001', '2026-12-01', '1'), (1, 1, 2, '1002', '2026-12-02', '1');"
              "delete from dbo.nota_despacho_pedido;"
              "insert into dbo.nota_despacho_pedido (cod_grupoempresa, numero_nd, sequencia_pedido, nr_pedido) "
              "  values (1, 1, 1, 'PO-1'), (1, 6, 1, 'PO-6');"
              "insert into dbo.centro_de_custo_faturamento values (901, 'NORTE'), (902, 'SUL');"
              "insert into dbo.centro_de_custo_operacao values (911, 'AEREO');"
              "insert into dbo.centro_de_custo_servico (id_cc_servico, ds_cc_servico) values (921, 'PORTA A PORTA');"
              "insert into dbo.centro_de_custo_localidade (id_cc_loc, ds_cc_loc) values (931, 'SP');"
              "insert into dbo.centro_de_custo_ordem_de_compra (id_oc, nr_oc, codigo_cnpj_cpf, vl_oc) "
              "  values (941, 'PO-1', '11222333000181', 1000), (942, 'PO-6', '11222333000181', 1000);"
              "insert into dbo.centro_de_custo_ordem_de_compra_vinculo values (941, 901, 911, 921, 931), (942, 902, 911, 921, 931);"
              "update dbo.cliente set fatura_agrupa_cc = true where codigo_cnpj_cpf = '11222333000181';");
    selecao->PagadorAtual = QStringLiteral("11222333000181");
    selecao->CarregaDetalhe(periodo());
    ASSERT_EQ(selecao->MemDetalhe->recordCount(), 2);
    ASSERT_TRUE(selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), 1));
    // Reads the row the list currently stands on, so the locate above decides which note is
    // checked.
    auto campo = [this](const char* nome) { return selecao->MemDetalhe->fieldByName(QLatin1String(nome)).asString(); };
    EXPECT_EQ(campo("NFS"), QStringLiteral("1001 / 1002"));
    // The dates follow the order of the NF numbers, so first and second entries of both texts
    // belong to the same NF.
    EXPECT_EQ(campo("NFS_DATA"), QStringLiteral("01/12/2026 / 02/12/2026"));
    EXPECT_FALSE(campo("DS_SERVICO").isEmpty());
    EXPECT_EQ(selecao->MemDetalhe->fieldByName(QStringLiteral("TARIFA_VALOR")).asCurrency(), korv::db::Currency(80));
    EXPECT_EQ(campo("ADVALOREM_CALC"), QStringLiteral("S"));
    EXPECT_EQ(campo("DOC_FISCAL"), QStringLiteral("4321"));
    // The centre is found through the note's order number: ND 1 has order PO-1, whose link names
    // centre 901.
    EXPECT_EQ(campo("CCUSTO"), QStringLiteral("NORTE"));
    EXPECT_EQ(campo("MODAL").isEmpty(), true) << "no tariff kind on the fixture's notes";

    selecao->MarcaTodas(true);
    // The remark is given once for the whole generation and must be copied to both invoices.
    DadosGeracao notas = dados();
    notas.ocorrencia = QStringLiteral("DIVIDIDA POR CENTRO DE CUSTO");
    const QList<int> geradas = selecao->Gerar(notas);
    ASSERT_EQ(geradas.size(), 2) << mensagens.join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura where ocorrencia = 'DIVIDIDA POR CENTRO DE CUSTO'")).toInt(), 2)
        << "\"Observações da Fatura\" reach the invoices";
    // Puts each invoice's gross total next to the freight summed from its own notes, which must
    // agree. The order by invoice number also fixes which centre comes first: 100 for ND 1, then
    // 20 for ND 6.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(f.tot_bruto::text || '=' || (select sum(n.valor_tot_frete_nd) from dbo.faturaitem i "
                                   "join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.num_nd "
                                   "where i.num_fat = f.numero_fat and i.cod_grupoempresa_fat = f.cod_grupoempresa)::text, ',' "
                                   "order by f.numero_fat) from dbo.fatura f"))
                  .toString(),
              QStringLiteral("100.0000=100.0000,20.0000=20.0000"));
    runScript("update dbo.cliente set fatura_agrupa_cc = false where codigo_cnpj_cpf = '11222333000181'");
}

// Two NDs of one payer in two cost centres: one invoice per cost centre only when the payer's
// client bills so; a refused cost centre asks, and Yes goes on with the next.
TEST_F(SelecaoTest, CentroDeCustoSoSeparaFaturasDeQuemFaturaPorCentro)
{
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea) "
              "values (1, 6, 'SAO', 'E', 'C', '11222333000181', 20, localtimestamp - interval '2 days', 'GRU', 'CNF')");
    // Reloads the payer's two NDs and gives each its own cost centre, CC-1 and CC-6, without
    // setting up purchase orders. It returns nothing because ASSERT_EQ needs a void function; a
    // failed assertion leaves only this helper, not the test.
    const auto marcaEmDoisCentros = [this] {
        selecao->PagadorAtual = QStringLiteral("11222333000181");
        selecao->CarregaDetalhe(periodo());
        // The list is closed before its table is changed behind it and opened again afterwards;
        // only then does it show the new centres and marks.
        selecao->MemDetalhe->close();
        main().execute(QStringLiteral("update pg_temp.auxndnaofaturada set ccusto = 'CC-' || numero_nd, sel = 'S'"));
        selecao->MemDetalhe->open();
        ASSERT_EQ(selecao->Marcadas(), 2);
    };
    marcaEmDoisCentros();
    EXPECT_EQ(selecao->Gerar(dados()).size(), 1) << "a client without cost-centre billing: one invoice";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem")).toInt(), 2);

    // Clearing ext_cod_fatura matters as much as deleting the invoices: an ND that still names an
    // invoice counts as invoiced. The numbering is not reset, so from here on the test counts
    // invoices and does not look at their numbers.
    const char* desfazFaturas = "delete from dbo.faturaitem; delete from dbo.fatura; update dbo.nota_despacho set ext_cod_fatura = null;";
    runScript(desfazFaturas);
    runScript("update dbo.cliente set fatura_agrupa_cc = true where codigo_cnpj_cpf = '11222333000181'");
    marcaEmDoisCentros();
    EXPECT_EQ(selecao->Gerar(dados()).size(), 2) << "billing per cost centre: one invoice each";

    runScript(desfazFaturas);
    marcaEmDoisCentros();
    // Cancelled after the marking, so ND 1 is still in the list and its centre is refused only
    // during the generation. ND 6 in the other centre remains valid.
    runScript("update dbo.nota_despacho set status = 'C' where numero_nd = 1");
    continuar = true;
    const QList<int> geradas = selecao->Gerar(dados());
    // Exactly one question in the whole test: the two clean generations before asked nothing, and
    // after the Yes the remaining centre went through.
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Continuar processo?")});
    ASSERT_EQ(geradas.size(), 1);
    EXPECT_EQ(valor(QStringLiteral("select num_nd from dbo.faturaitem")).toInt(), 6);
}

// Totals by CNPJ keep every CNPJ once, also one whose NDs add up to zero, and follow the marks;
// the banks offered are those of the payer's CNPJ root.
TEST_F(SelecaoTest, TotaisPorCnpjNaoPerdemNenhumCnpjEBancosDoPagador)
{
    selecao->PagadorAtual = QStringLiteral("11222333");
    selecao->CarregaDetalhe(periodo());
    selecao->MemDetalhe->close();
    // ND 2 is the only note of ...262, so its CNPJ now adds up to zero while ND 1 keeps 100. A
    // total that skipped zero sums would lose this CNPJ.
    main().execute(QStringLiteral("update pg_temp.auxndnaofaturada set sel = 'S', "
                                  "valor_tot_frete_nd = case numero_nd when 2 then 0 else valor_tot_frete_nd end"));
    selecao->MemDetalhe->open();
    QList<TotalCnpj> totais = selecao->TotaisPorCnpj();
    // The order of the totals is not part of what is tested, so they are sorted before being
    // checked by position.
    std::sort(totais.begin(), totais.end(), [](const TotalCnpj& a, const TotalCnpj& b) { return a.cnpj < b.cnpj; });
    ASSERT_EQ(totais.size(), 2);
    EXPECT_EQ(totais[0].cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(TSelecaoFaturamento::FormataTotal(totais[0].total), QStringLiteral("   100,00"));
    EXPECT_EQ(totais[1].cnpj, QStringLiteral("11222333000262"));
    EXPECT_EQ(TSelecaoFaturamento::FormataTotal(totais[1].total), QStringLiteral("   0,00"));

    // Taking the marks off one CNPJ removes it from the totals altogether, unlike a CNPJ that is
    // marked and worth zero, which stays with 0,00.
    selecao->DesmarcaCnpj(QStringLiteral("11222333000181"));
    ASSERT_EQ(selecao->TotaisPorCnpj().size(), 1);
    EXPECT_EQ(selecao->TotaisPorCnpj().first().cnpj, QStringLiteral("11222333000262"));
    EXPECT_EQ(selecao->Marcadas(), 1);
    // The pair is company group and ND number; ND 2 was the last one marked.
    selecao->DesmarcaNds({{1, 2}});
    EXPECT_EQ(selecao->Marcadas(), 0);
    EXPECT_TRUE(selecao->TotaisPorCnpj().isEmpty());

    // No ND is marked any more at this point: the banks depend on the current payer, not on the
    // marks.
    const QStringList bancos = selecao->BancosDoPagador();
    ASSERT_EQ(bancos.size(), 2);
    EXPECT_TRUE(bancos[0].startsWith(QStringLiteral("BB - "))) << bancos.join('|').toStdString();
    EXPECT_TRUE(bancos[1].startsWith(QStringLiteral("IT - ")));
}

// The marked NDs of the fixture's payer root, delivered and with the order number their client
// demands, ready for an analysis; ND 6 is a second ND of payer ...181.
class AnaliseSelecaoTest : public SelecaoTest {
public:
    void SetUp() override
    {
        // The base set-up creates the selection and the first NDs, and the steps below use both.
        SelecaoTest::SetUp();
        // The delivery date is set after ND 6 is inserted, so it covers that ND as well. The
        // orders are written anew so that NDs 1, 2 and 6 have exactly one each.
        runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
                  "valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea) "
                  "values (1, 6, 'SAO', 'E', 'C', '11222333000181', 20, localtimestamp - interval '2 days', 'GRU', 'CNF');"
                  "update dbo.nota_despacho set ext_data_entrega_realizada = localtimestamp;"
                  "delete from dbo.nota_despacho_pedido;"
                  "insert into dbo.nota_despacho_pedido (cod_grupoempresa, numero_nd, sequencia_pedido, nr_pedido) "
                  "values (1, 1, 1, 'PO-1'), (1, 2, 1, 'PO-2'), (1, 6, 1, 'PO-6')");
        // Only this selection records its progress; others made by novaSelecao in a test leave the
        // list alone.
        selecao->Tela.progresso = [this](int feitos, int total, const QString& texto) { progresso << std::tuple(feitos, total, texto); };
        selecao->PagadorAtual = QStringLiteral("11222333");
        // The list is a copy of the NDs as they are now. Tests change the database after this
        // point to make the copy and the stored ND differ, and must load again when they want the
        // list to see the change.
        selecao->CarregaDetalhe(periodo());
        ASSERT_EQ(selecao->MemDetalhe->recordCount(), 3);
        selecao->MarcaTodas(true);
    }
    // The findings of the last analysis as pairs of ND and kind of check. As a set it ignores
    // their order, so tests can compare it whole or look for one pair.
    std::set<std::pair<int, int>> achadas() const
    {
        std::set<std::pair<int, int>> lista;
        for (const Inconsistencia& i : selecao->Inconsistencias())
            lista.insert({i.nd, i.tipoAnalise});
        return lista;
    }
    // Moves the list to the ND asked for and leaves it there; a test that depends on the current
    // row must locate it again afterwards.
    QString marcaRecalculo(int nd) const
    {
        EXPECT_TRUE(selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), nd));
        return selecao->MemDetalhe->fieldByName(QStringLiteral("RECALC")).asString();
    }
    QList<std::tuple<int, int, QString>> progresso;
};

// Each kind of check on the listed NDs, the state changed after the list was loaded; each case
// is undone before the next.
TEST_F(AnaliseSelecaoTest, CadaTipoDeVerificacaoApontaSuaNd)
{
    // The unchanged notes have to pass first. Otherwise a finding in the cases below could come
    // from the fixture instead of the change.
    EXPECT_TRUE(selecao->AnalisaInconsistencias(false)) << selecao->Inconsistencias().size();
    // One kind of check: the statement that provokes it, the one that undoes it, and the ND and
    // kind number that must then be reported.
    struct Caso {
        const char* nome;
        const char* muda;
        const char* desfaz;
        int nd;
        int tipo;
    };
    // The two limits report ND 6 because it is the note that goes beyond them: client ...181 has
    // NDs 1 and 6, so a limit of one note is passed by the second, and a limit of 110 is passed
    // when 20 is added to 100. A changed payer is provoked by switching the ND to cif_fob F with
    // another client as addressee.
    const Caso casos[] = {
        {"cancelada", "update dbo.nota_despacho set status = 'C' where numero_nd = 2",
         "update dbo.nota_despacho set status = 'E' where numero_nd = 2", 2, 1},
        {"não entregue", "update dbo.nota_despacho set status = 'L' where numero_nd = 2",
         "update dbo.nota_despacho set status = 'E' where numero_nd = 2", 2, 2},
        {"pagador alterado", "update dbo.nota_despacho set cif_fob = 'F', dest_cod_cnpj_cpf = '33987654000100' where numero_nd = 2",
         "update dbo.nota_despacho set cif_fob = 'C', dest_cod_cnpj_cpf = null where numero_nd = 2", 2, 3},
        {"pagador sem cadastro", "update dbo.nota_despacho set rem_cod_cnpj_cpf = '99888777000166' where numero_nd = 2",
         "update dbo.nota_despacho set rem_cod_cnpj_cpf = '11222333000262' where numero_nd = 2", 2, 4},
        {"faturamento suspenso", "update dbo.cliente set suspende_fatura = true where codigo_cnpj_cpf = '11222333000262'",
         "update dbo.cliente set suspende_fatura = false where codigo_cnpj_cpf = '11222333000262'", 2, 5},
        {"recálculo", "update dbo.nota_despacho set tag = '1' where numero_nd = 2",
         "update dbo.nota_despacho set tag = null where numero_nd = 2", 2, 6},
        {"pré-emitida", "update dbo.nota_despacho set preemissao = 'S' where numero_nd = 2",
         "update dbo.nota_despacho set preemissao = 'N' where numero_nd = 2", 2, 7},
        {"sem data de entrega", "update dbo.nota_despacho set ext_data_entrega_realizada = null where numero_nd = 6",
         "update dbo.nota_despacho set ext_data_entrega_realizada = localtimestamp where numero_nd = 6", 6, 8},
        {"sem pedido", "delete from dbo.nota_despacho_pedido where numero_nd = 1",
         "insert into dbo.nota_despacho_pedido (cod_grupoempresa, numero_nd, sequencia_pedido, nr_pedido) values (1, 1, 1, 'PO-1')", 1, 9},
        {"sem banco", "delete from dbo.cliente_banco_fatura where left(codigo_cnpj_cpf, 8) = '11222333'",
         "insert into dbo.cliente_banco_fatura (codigo_cnpj_cpf, sig_banco, dt_hora, usuario) values "
         "('11222333000181', 'IT', timestamp '2026-01-05 09:30', 'ADMIN'), ('11222333000181', 'BB', timestamp '2026-01-05 09:31', 'ADMIN')",
         2, 10},
        {"limite de NDs", "update dbo.cliente set qt_nds_limite_por_fatura = 1 where codigo_cnpj_cpf = '11222333000181'",
         "update dbo.cliente set qt_nds_limite_por_fatura = 200 where codigo_cnpj_cpf = '11222333000181'", 6, 11},
        {"limite de valor", "update dbo.cliente set vl_limite_por_fatura = 110 where codigo_cnpj_cpf = '11222333000181'",
         "update dbo.cliente set vl_limite_por_fatura = 500000 where codigo_cnpj_cpf = '11222333000181'", 6, 12},
    };
    for (const Caso& caso : casos) {
        runScript(QLatin1String(caso.muda));
        EXPECT_FALSE(selecao->AnalisaInconsistencias(false)) << caso.nome;
        // Looks for the expected pair only, so a change may cause further findings without failing
        // the case.
        EXPECT_TRUE(achadas().contains({caso.nd, caso.tipo})) << caso.nome;
        EXPECT_TRUE(selecao->InconsistenciasEncontradas) << caso.nome;
        runScript(QLatin1String(caso.desfaz));
    }
    // After the last undo the notes must be clean again, which also shows that each case restored
    // what it changed. With true the good result is announced as a message.
    EXPECT_TRUE(selecao->AnalisaInconsistencias(true));
    EXPECT_EQ(mensagens.last(), QStringLiteral("ND´s analisadas com sucesso, nenhuma inconsistente foi selecionada!"));
}

// "Analisar ND´s" without marks starts nothing; an ND found loses its recalculation mark in the
// list; its release does not change the list shown and counts from the next analysis on; the
// progress follows the checks.
TEST_F(AnaliseSelecaoTest, LiberacaoValeDaProximaAnaliseEMarcaDeRecalculoSaiDaLista)
{
    runScript("update dbo.nota_despacho set tag = '1' where numero_nd = 2");
    // Loading again brings the recalculation mark into the list and drops the marks made in the
    // set-up, so nothing is selected for the next call.
    selecao->CarregaDetalhe(periodo());
    selecao->AnalisaSelecionadas();
    EXPECT_EQ(mensagens.last(), QStringLiteral("Nenhuma ND selecionada!"));
    // The query of findings was not even opened and no progress came, so the call stopped before
    // any check ran.
    EXPECT_FALSE(selecao->QryInconsistencias->isActive());
    EXPECT_TRUE(progresso.isEmpty());

    selecao->MarcaTodas(true);
    ASSERT_EQ(marcaRecalculo(2), QStringLiteral("S"));
    selecao->AnalisaSelecionadas();
    // Compared whole: the recalculation mark must be the only finding among the three marked NDs.
    ASSERT_EQ(achadas(), (std::set<std::pair<int, int>>{{2, 6}}));
    EXPECT_EQ(selecao->Inconsistencias().first().descricao, QStringLiteral("ND marcada para recálculo de frete."));
    EXPECT_EQ(selecao->QryInconsistencias->fieldByName(QStringLiteral("NUMERO_ANALISE")).asString(), selecao->NumeroAnalise);
    EXPECT_EQ(marcaRecalculo(2), QStringLiteral("N")) << "taken off in the list only";
    EXPECT_EQ(valor(QStringLiteral("select tag from dbo.nota_despacho where numero_nd = 2")).toString(), QStringLiteral("1"));
    ASSERT_FALSE(progresso.isEmpty());
    EXPECT_EQ(std::get<0>(progresso.first()), 0);
    // The progress starts at 0 and ends at 12 of 12, one step for each kind of check.
    EXPECT_EQ(std::get<0>(progresso.last()), 12);
    EXPECT_EQ(std::get<1>(progresso.last()), 12);
    EXPECT_TRUE(std::get<2>(progresso.last()).endsWith(QStringLiteral("\nAnalisando: Limite de valor por fatura")));

    // Releases the finding the query stands on, here the only one: ND 2, kind 6.
    selecao->LiberaInconsistenciaAtual();
    EXPECT_EQ(selecao->Inconsistencias().size(), 1) << "the list stays until the next analysis";
    // The list still shows the finding, so a user could release it twice; the database refuses the
    // second time, and its user message is what must reach the caller.
    try {
        selecao->LiberaInconsistenciaAtual();
        ADD_FAILURE() << "a second release of the same check";
    } catch (const korv::db::DbError& erro) {
        EXPECT_EQ(erro.userMessage(), QStringLiteral("ND já liberada para faturamento!"));
    }
    // The release stores the session user cut to ten characters, so the expected name is cut in
    // the same way.
    EXPECT_EQ(valor(QStringLiteral("select usuario from dbo.nota_despacho_consiste_liberacao where numero_nd = 2")).toString(),
              valor(QStringLiteral("select left(dbo.getusuariosessao(), 10)")).toString());
    mensagens.clear();
    // ND 2 still has its tag in the database. The analysis passes because of the release alone,
    // not because the cause is gone.
    EXPECT_TRUE(selecao->AnalisaInconsistencias(false));
    EXPECT_TRUE(mensagens.isEmpty()) << "a clean result inside the generation is not announced";

    // The same key, group 1, ND 2 and kind 6, sent with E withdraws the release, and the next
    // analysis reports the ND again.
    selecao->GravaLiberacaoND(1, 2, QStringLiteral("E"), 6);
    EXPECT_FALSE(selecao->AnalisaInconsistencias(false));
    // The analysis works on a copy of the marked NDs in this table and must clear it at the end,
    // also when it has findings.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_analise_nd")).toInt(), 0) << "the copied NDs go";
}

// The invoice screen and a second selection opened on the same session keep their hands off this
// selection's rows: "Gerar Fatura" still analyses exactly the NDs it would invoice, and refuses
// the one delivered without a date.
TEST_F(AnaliseSelecaoTest, OutrasTelasNaMesmaSessaoNaoEsvaziamAAnalise)
{
    // Changed after the list was loaded, so only an analysis that reads the stored ND can notice
    // it.
    runScript("update dbo.nota_despacho set ext_data_entrega_realizada = null where numero_nd = 6");
    // The second selection holds ND 3 in the same session table, next to the three rows of the
    // first.
    auto outra = novaSelecao(true);
    outra->PagadorAtual = QStringLiteral("33987654000100");
    outra->CarregaDetalhe(periodo());
    ASSERT_EQ(outra->MemDetalhe->recordCount(), 1);
    // Not used again below: creating it on the same session and keeping it alive is what could
    // disturb the rows.
    TFatura lancamento(&main(), SessaoFatura{QStringLiteral("OPERADOR"), 1, QStringLiteral("F"), true});

    // GerarFatura analyses first and generates only when nothing is found. An analysis whose rows
    // had been emptied would find nothing and let ND 6 through.
    EXPECT_TRUE(selecao->GerarFatura(dados()).isEmpty());
    EXPECT_EQ(mensagens.last(), QStringLiteral("Existem ND´s com inconsistência selecionadas!"));
    EXPECT_TRUE(achadas().contains({6, 8})) << "no delivery date";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 0);
    // Now the other way round: marking and applying in the second selection must leave the first
    // one's three rows and marks as they were.
    outra->MarcaTodas(true);
    outra->AplicaMarcas(false);
    // Both lists are opened again so that the counts come from the session table and not from rows
    // already in memory.
    for (TSelecaoFaturamento* tela : {selecao.get(), outra.get()}) {
        tela->MemDetalhe->close();
        tela->MemDetalhe->open();
    }
    EXPECT_EQ(selecao->MemDetalhe->recordCount(), 3);
    EXPECT_EQ(selecao->Marcadas(), 3);
    EXPECT_EQ(outra->MemDetalhe->recordCount(), 1);
    EXPECT_EQ(outra->Marcadas(), 1);
    // Closing the second selection deletes ND 3 only; the three rows counted next belong to the
    // first.
    outra.reset();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pg_temp.auxndnaofaturada")).toInt(), 3) << "a closed selection takes its rows";
}

// An analysis that cannot finish (its session cancelled while it waits) ends the wait, is told,
// and the generation makes nothing.
TEST_F(AnaliseSelecaoTest, AnaliseQueFalhaImpedeAGeracao)
{
    // Stands in for the screen's background runner: it gets the work to do and a callback to
    // follow it. Here it makes the analysis hang on a lock, cancels it from outside and returns
    // only once it has ended.
    selecao->Tela.segundoPlano = [this](const std::function<void()>& trabalho, const std::function<void()>& acompanha) {
        main().begin();
        // An access exclusive lock stops even plain reads by other sessions, so the analysis,
        // running on a connection other than main(), waits here until this transaction ends or its
        // query is cancelled.
        main().execute(QStringLiteral("lock table dbo.nota_despacho_consiste in access exclusive mode"));
        // Atomic because the analysis thread writes it while the loop below reads it. It ends the
        // loop early if the work finishes without ever blocking.
        std::atomic<bool> terminou{false};
        std::thread analise([&] {
            trabalho();
            terminou = true;
        });
        // Waits for the analysis to block on the lock for as long as it runs: a loaded machine may
        // take many seconds to get it there; a cap only guards against a hung analysis.
        QVariant esperando;
        // Up to 6000 looks with 20 milliseconds between them, so at least two minutes before
        // giving up. Each round also calls the follow-up callback, as a screen would do while it
        // waits.
        for (int tentativa = 0; tentativa < 6000 && esperando.isNull() && !terminou; ++tentativa) {
            acompanha();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The lock is held inside a transaction, where the server keeps the first view of the
            // activity it gave: drop it, or an analysis that blocks after the first look is never seen.
            valor(QStringLiteral("select pg_stat_clear_snapshot()"));
            // Finds a server process that is waiting for a lock held by this very session, so an
            // unrelated session cannot be taken for the analysis.
            esperando = valor(QStringLiteral("select pid from pg_stat_activity "
                                             "where pg_backend_pid() = any(pg_blocking_pids(pid)) limit 1"));
        }
        EXPECT_FALSE(esperando.isNull());
        // Either way the analysis is set free before the join: the rollback gives up the lock, the
        // cancel ends the waiting query. Joining while it still waits for the lock would never
        // return.
        if (esperando.isNull())
            main().rollback();  // never found waiting: free it rather than wait for it forever
        else
            valor(QStringLiteral("select pg_cancel_backend(:p)"), {esperando});
        // The thread uses variables of this function by reference, and a std::thread destroyed
        // without a join ends the whole program, so it has to be joined here on both paths.
        analise.join();
        // The cancel path still holds the lock at this point; the other path has already rolled
        // back.
        if (main().inTransaction())
            main().rollback();
    };
    EXPECT_TRUE(selecao->GerarFatura(dados()).isEmpty());
    // Two messages in this order: first that the analysis could not be completed, then the usual
    // refusal of the generation. An analysis that failed therefore counts as one with findings.
    ASSERT_GE(mensagens.size(), 2);
    EXPECT_TRUE(mensagens[mensagens.size() - 2].startsWith(QStringLiteral("Não foi possível concluir a análise das ND´s!")))
        << mensagens.join('|').toStdString();
    EXPECT_EQ(mensagens.last(), QStringLiteral("Existem ND´s com inconsistência selecionadas!"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 0);
    // The copied NDs are cleared after a cancelled analysis too.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_analise_nd")).toInt(), 0);
}

// The analytic rows' tools: bulk marks refused on a pre-issued row or another CNPJ root, select
// all marking pre-issued rows too and inverting never touching them; applying the marks writes
// the recalculation mark into the ND and never takes it off; finding an ND by its number.
TEST_F(AnaliseSelecaoTest, MarcasEmMassaSalvarAlteracoesELocalizarNd)
{
    runScript("update dbo.nota_despacho set preemissao = 'S' where numero_nd = 2");
    // The list must be read again to know that ND 2 is pre-issued. This also drops the marks of
    // the set-up, so the steps below start from NNN.
    selecao->CarregaDetalhe(periodo());
    // The marks of NDs 1, 2 and 6 as one text, in that order. Reading them moves the current row
    // to ND 6, which is why the steps below locate their row before they act.
    const auto marcas = [this] {
        QStringList lista;
        for (int nd : {1, 2, 6}) {
            selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), nd);
            lista << selecao->MemDetalhe->fieldByName(QStringLiteral("SEL")).asString();
        }
        return lista.join(QString());
    };
    // The current row decides whether a bulk mark is allowed: standing on the pre-issued ND,
    // select all changes nothing, not even the other rows.
    selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), 2);
    selecao->AlteraSelecao(false);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Não é permitido selecionar PRÉ-EMITIDAS para faturamento!! "));
    EXPECT_EQ(marcas(), QStringLiteral("NNN"));

    selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), 6);
    // With true each mark is inverted, with false all are set. From NNN the inversion gives SNS,
    // because ND 2 is left out.
    selecao->AlteraSelecao(true);
    EXPECT_EQ(marcas(), QStringLiteral("SNS")) << "inverting leaves the pre-issued row alone";
    selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), 6);
    selecao->AlteraSelecao(false);
    EXPECT_EQ(selecao->MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 6) << "the current row is kept";
    EXPECT_EQ(marcas(), QStringLiteral("SSS")) << "select all marks the pre-issued row too";

    // The payer now has another root than the current row, ND 1 of 11222333, so the change is
    // refused and the marks stay.
    selecao->PagadorAtual = QStringLiteral("33987654000100");
    selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), 1);
    selecao->AlteraSelecao(true);
    EXPECT_EQ(mensagens.last(),
              QStringLiteral("CNPJ não correspondente ao do grupo/cliente habilitado!\n  Verifique campo [CNPJ/CPF  -->  Habilita Seleção] "));
    EXPECT_EQ(marcas(), QStringLiteral("SSS"));
    selecao->PagadorAtual = QStringLiteral("11222333");

    // Sets the recalculation mark and takes off the selection mark in one edit, so the save has to
    // carry both to the ND.
    selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), 1);
    selecao->MemDetalhe->edit();
    selecao->MemDetalhe->fieldByName(QStringLiteral("RECALC")).setValue(QStringLiteral("S"));
    selecao->MemDetalhe->fieldByName(QStringLiteral("SEL")).setValue(QStringLiteral("N"));
    selecao->MemDetalhe->post();
    selecao->SalvaAlteracoes();
    // The recalculation mark is stored as 1 in tag and the selection mark as it is in acao_web. If
    // either were null the joined text would be null, so this checks both columns.
    EXPECT_EQ(valor(QStringLiteral("select tag || acao_web from dbo.nota_despacho where numero_nd = 1")).toString(), QStringLiteral("1N"));
    EXPECT_EQ(selecao->MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 1) << "the current ND is kept";
    EXPECT_EQ(marcaRecalculo(1), QStringLiteral("S"));
    EXPECT_EQ(marcas(), QStringLiteral("NSS")) << "the applied marks are read back";
    // Taking the recalculation mark off in the list has no effect on the stored ND: tag stays 1,
    // and reading the list back after the save restores the S.
    selecao->MemDetalhe->edit();
    selecao->MemDetalhe->fieldByName(QStringLiteral("RECALC")).setValue(QStringLiteral("N"));
    selecao->MemDetalhe->post();
    selecao->SalvaAlteracoes();
    EXPECT_EQ(valor(QStringLiteral("select tag from dbo.nota_despacho where numero_nd = 1")).toString(), QStringLiteral("1"));
    EXPECT_EQ(marcaRecalculo(1), QStringLiteral("S")) << "the ND keeps its mark, so the list shows it again";

    // Three outcomes: text that is no number, a number not in the list, and a number found after
    // the blanks around it are ignored.
    EXPECT_FALSE(selecao->LocalizaNDGrade(QStringLiteral("6a")));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Número de Nota de Despacho Inválido!"));
    EXPECT_FALSE(selecao->LocalizaNDGrade(QStringLiteral("999")));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Nota de Despacho não Localizada!"));
    EXPECT_TRUE(selecao->LocalizaNDGrade(QStringLiteral(" 6 ")));
    EXPECT_EQ(selecao->MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 6);

    // A mark left on the pre-issued ND is taken off when its row is posted.
    selecao->MemDetalhe->locate(QStringLiteral("NUMERO_ND"), 2);
    // Posting a single row has its own rule: the mark on a pre-issued ND is turned back to N with
    // a message, where the select all above let it stand.
    selecao->MemDetalhe->edit();
    selecao->MemDetalhe->fieldByName(QStringLiteral("SEL")).setValue(QStringLiteral("S"));
    selecao->MemDetalhe->post();
    EXPECT_EQ(mensagens.last(), QStringLiteral("Atenção, esta ND está pré-emitida!"));
    EXPECT_EQ(selecao->MemDetalhe->fieldByName(QStringLiteral("SEL")).asString(), QStringLiteral("N"));
    // MarcaTodas differs from AlteraSelecao(false): it marks ND 1 again but skips the pre-issued
    // ND 2, giving SNS instead of SSS.
    selecao->MarcaTodas(true);
    EXPECT_EQ(marcas(), QStringLiteral("SNS")) << "marking all leaves the pre-issued ND out";
}

// Column-title sorting shared by the screen's lists: plain clicks turn the direction, Ctrl adds
// columns (or turns the direction of one already there); every step as the label shows it and
// as the list is sorted.
TEST(OrdenacaoGradesTest, CliquesComESemCtrl)
{
    TOrdenacaoGrades ordenacao;
    // One click: the column, whether Ctrl is held, the label expected afterwards and the sort
    // order the click must return.
    struct Passo {
        const char* campo;
        bool ctrl;
        const char* texto;
        const char* ordem;
    };
    // The steps build on each other and cannot be reordered. The third turns NUMERO_ND to
    // descending, the fourth adds CCUSTO behind it, and the plain click on SEL drops both. That
    // new column comes out descending, so a first click does not always mean ascending. A label
    // for a plain click shows the column without brackets or direction.
    const Passo passos[] = {
        {"NUMERO_ND", true, "[NUMERO_ND]", "NUMERO_ND"},  // Ctrl with nothing sorted yet
        {"NUMERO_ND", false, "NUMERO_ND", "NUMERO_ND"},
        {"NUMERO_ND", false, "NUMERO_ND", "NUMERO_ND DESC"},
        {"CCUSTO", true, "[NUMERO_ND] DESC,[CCUSTO]", "NUMERO_ND DESC, CCUSTO"},
        {"CCUSTO", true, "[NUMERO_ND] DESC,[CCUSTO]", "NUMERO_ND DESC, CCUSTO DESC"},
        {"SEL", false, "SEL", "SEL DESC"},
        {"VALOR_TOT_FRETE_ND", true, "[SEL] DESC,[VALOR_TOT_FRETE_ND]", "SEL DESC, VALOR_TOT_FRETE_ND"},
    };
    for (const Passo& passo : passos) {
        // The order comes from the click itself and the label is asked for separately; both are
        // checked because their texts may differ, as after the third step.
        const QString ordem = ordenacao.Clica(QLatin1String(passo.campo), passo.ctrl);
        EXPECT_EQ(ordenacao.Texto(), QLatin1String(passo.texto)) << passo.campo;
        EXPECT_EQ(ordem, QLatin1String(passo.ordem)) << passo.campo;
    }
    // Clearing the sort must empty the label as well.
    ordenacao.Limpa();
    EXPECT_TRUE(ordenacao.Texto().isEmpty());
}

}  // namespace
