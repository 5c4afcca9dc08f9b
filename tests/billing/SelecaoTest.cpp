// The unbilled-ND selection without its screen: the summary per payer under its filters, the
// analytic rows, and the generation of the marked NDs, each invoice whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "billing/modelo/USelecaoFaturamento.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

class SelecaoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript("delete from dbo.faturaitem; delete from dbo.fatura; delete from dbo.nota_despacho;"
                  "update dbo.grupoempresa set nr_fatura = 1;");
        for (const auto& [numero, remetente, valor, status] : std::initializer_list<std::tuple<int, const char*, const char*, const char*>>{
                 {1, "11222333000181", "100", "E"}, {2, "11222333000262", "50.25", "E"}, {3, "33987654000100", "70", "E"},
                 {4, "11222333000181", "999", "L"}, {5, "11222333000181", "30", "E"}})
            runScript(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                                     "rem_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea) "
                                     "values (1, %1, 'SAO', '%2', 'C', '%3', %4, localtimestamp - interval '3 days', 'GRU', 'CNF')")
                          .arg(numero).arg(QLatin1String(status), QLatin1String(remetente), QLatin1String(valor)));
        runScript("update dbo.nota_despacho set cortesia = 'S' where numero_nd = 5");
        selecao = novaSelecao(true);
    }
    void TearDown() override
    {
        selecao.reset();
        SessaoTest::TearDown();
    }
    std::unique_ptr<TSelecaoFaturamento> novaSelecao(bool todos)
    {
        auto modelo = std::make_unique<TSelecaoFaturamento>(&main(), todos);
        modelo->Tela.mensagem = [this](const QString& texto) { mensagens << texto; };
        modelo->Tela.pergunta = [this](const QString& texto) {
            perguntas << texto;
            return continuar;
        };
        return modelo;
    }
    FiltroSelecao periodo() const { return {.inicio = QDate::currentDate().addDays(-30), .fim = QDate::currentDate()}; }
    DadosGeracao dados() const
    {
        return {.cnpjFaturamento = QStringLiteral("11222333000181"), .grupo = 1, .banco = QStringLiteral("BB")};
    }

    std::unique_ptr<TSelecaoFaturamento> selecao;
    QStringList mensagens, perguntas;
    bool continuar = false;
};

TEST_F(SelecaoTest, ResumoPorPagadorComFiltrosETotais)
{
    ASSERT_TRUE(selecao->Consulta(periodo()));
    EXPECT_EQ(selecao->QryResumo->recordCount(), 3) << "delivered, not courtesy: three payers";
    EXPECT_EQ(selecao->TotalResumo, QStringLiteral("   220,25"));
    FiltroSelecao raiz = periodo();
    raiz.cnpj = QStringLiteral("11222333");
    ASSERT_TRUE(selecao->Consulta(raiz));
    EXPECT_EQ(selecao->QryResumo->recordCount(), 2) << "a CNPJ root takes every establishment";
    FiltroSelecao vazio = periodo();
    vazio.origem = QStringLiteral("POA");
    ASSERT_TRUE(selecao->Consulta(vazio));
    EXPECT_EQ(selecao->TotalResumo, QStringLiteral("   0,00"));
}

TEST_F(SelecaoTest, ConsultaSemClienteSemFaturistaESemDireitoERecusadaMenosAposImportarLista)
{
    selecao = novaSelecao(false);
    EXPECT_FALSE(selecao->Consulta(periodo()));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Por favor informe o CNPJ do cliente!"));
    selecao->ListaImportada = true;
    EXPECT_TRUE(selecao->Consulta(periodo()));
    EXPECT_FALSE(selecao->Consulta(periodo())) << "the imported list lets one query through";
    EXPECT_FALSE(selecao->Consulta({.inicio = QDate::currentDate()}));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Preenchimento obrigatório do período para consulta ou impressão!"));
}

TEST_F(SelecaoTest, TabelaDeSessaoDeixadaPorOutraTelaNaoAtrapalha)
{
    main().execute(QStringLiteral("insert into pg_temp.auxndnaofaturada (numero_nd, cod_grupoempresa, sel) values (777, 1, 'S')"));
    auto outra = novaSelecao(true);
    ASSERT_TRUE(outra->Consulta(periodo()));
    outra->PagadorAtual = QStringLiteral("11222333000181");
    outra->CarregaDetalhe(periodo());
    EXPECT_EQ(outra->MemDetalhe->recordCount(), 1);
    EXPECT_EQ(outra->Marcadas(), 0);
}

TEST_F(SelecaoTest, GeraUmaFaturaComAsNdsMarcadasEUmaNdRecusadaNaoDeixaNada)
{
    ASSERT_TRUE(selecao->Consulta({.inicio = QDate::currentDate().addDays(-30), .fim = QDate::currentDate(),
                                   .cnpj = QStringLiteral("11222333")}));
    selecao->PagadorAtual = QStringLiteral("11222333");
    selecao->CarregaDetalhe(periodo());
    ASSERT_EQ(selecao->MemDetalhe->recordCount(), 2);
    selecao->MarcaTodas(true);
    EXPECT_EQ(selecao->TotalMarcado(), QStringLiteral("   150,25"));
    EXPECT_EQ(selecao->CnpjsFaturamento(), (QStringList{QStringLiteral("11222333000181"), QStringLiteral("11222333000262")}));

    // ND 2 is cancelled after the list was loaded: the whole invoice is refused and named.
    runScript("update dbo.nota_despacho set status = 'C' where numero_nd = 2");
    EXPECT_TRUE(selecao->Gerar(dados()).isEmpty());
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("SAO-2"))) << mensagens.last().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem")).toInt(), 0);

    runScript("update dbo.nota_despacho set status = 'E' where numero_nd = 2");
    const QList<int> geradas = selecao->Gerar(dados());
    ASSERT_EQ(geradas.size(), 1);
    EXPECT_EQ(valor(QStringLiteral("select tot_liquido::text from dbo.fatura where numero_fat = :n"), {geradas[0]}).toString(),
              QStringLiteral("150.2500"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem where num_fat = :n"), {geradas[0]}).toInt(), 2);
    EXPECT_FALSE(valor(QStringLiteral("select data_vencimento from dbo.fatura")).isNull()) << "the client's term sets the due date";
}

// Two NDs of one payer in two cost centres: one invoice per cost centre only when the payer's
// client bills so; a refused cost centre asks, and Yes goes on with the next.
TEST_F(SelecaoTest, CentroDeCustoSoSeparaFaturasDeQuemFaturaPorCentro)
{
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea) "
              "values (1, 6, 'SAO', 'E', 'C', '11222333000181', 20, localtimestamp - interval '2 days', 'GRU', 'CNF')");
    const auto marcaEmDoisCentros = [this] {
        selecao->PagadorAtual = QStringLiteral("11222333000181");
        selecao->CarregaDetalhe(periodo());
        selecao->MemDetalhe->close();
        main().execute(QStringLiteral("update pg_temp.auxndnaofaturada set ccusto = 'CC-' || numero_nd, sel = 'S'"));
        selecao->MemDetalhe->open();
        ASSERT_EQ(selecao->Marcadas(), 2);
    };
    marcaEmDoisCentros();
    EXPECT_EQ(selecao->Gerar(dados()).size(), 1) << "a client without cost-centre billing: one invoice";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem")).toInt(), 2);

    const char* desfazFaturas = "delete from dbo.faturaitem; delete from dbo.fatura; update dbo.nota_despacho set ext_cod_fatura = null;";
    runScript(desfazFaturas);
    runScript("update dbo.cliente set fatura_agrupa_cc = true where codigo_cnpj_cpf = '11222333000181'");
    marcaEmDoisCentros();
    EXPECT_EQ(selecao->Gerar(dados()).size(), 2) << "billing per cost centre: one invoice each";

    runScript(desfazFaturas);
    marcaEmDoisCentros();
    runScript("update dbo.nota_despacho set status = 'C' where numero_nd = 1");
    continuar = true;
    const QList<int> geradas = selecao->Gerar(dados());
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
    main().execute(QStringLiteral("update pg_temp.auxndnaofaturada set sel = 'S', "
                                  "valor_tot_frete_nd = case numero_nd when 2 then 0 else valor_tot_frete_nd end"));
    selecao->MemDetalhe->open();
    QList<TotalCnpj> totais = selecao->TotaisPorCnpj();
    std::sort(totais.begin(), totais.end(), [](const TotalCnpj& a, const TotalCnpj& b) { return a.cnpj < b.cnpj; });
    ASSERT_EQ(totais.size(), 2);
    EXPECT_EQ(totais[0].cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(TSelecaoFaturamento::FormataTotal(totais[0].total), QStringLiteral("   100,00"));
    EXPECT_EQ(totais[1].cnpj, QStringLiteral("11222333000262"));
    EXPECT_EQ(TSelecaoFaturamento::FormataTotal(totais[1].total), QStringLiteral("   0,00"));

    selecao->DesmarcaCnpj(QStringLiteral("11222333000181"));
    ASSERT_EQ(selecao->TotaisPorCnpj().size(), 1);
    EXPECT_EQ(selecao->TotaisPorCnpj().first().cnpj, QStringLiteral("11222333000262"));
    EXPECT_EQ(selecao->Marcadas(), 1);
    selecao->DesmarcaNds({{1, 2}});
    EXPECT_EQ(selecao->Marcadas(), 0);
    EXPECT_TRUE(selecao->TotaisPorCnpj().isEmpty());

    const QStringList bancos = selecao->BancosDoPagador();
    ASSERT_EQ(bancos.size(), 2);
    EXPECT_TRUE(bancos[0].startsWith(QStringLiteral("BB - "))) << bancos.join('|').toStdString();
    EXPECT_TRUE(bancos[1].startsWith(QStringLiteral("IT - ")));
}

}  // namespace
