// The pricing steps of a dispatch note over its document model: cubage and weights, tariff limit
// and ad-valorem discount, totals, and the places that pricing depends on. The worked examples
// of database/dispatch/PRICING.md are checked here.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/ULocaisND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTarifaLimiteND.h"
#include "dispatch/UTotaisND.h"
#include "platform/db/DbError.h"
#include "tests/dispatch/PassoCalculoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;
using korv::db::Dataset;

// Runs the steps of pricing one at a time on a new note, each fed through the note's header and
// its rows of cubage or invoices, and reads the results back from the same datasets. The note's
// Contexto() carries values from one step to the next, such as the cubage standard and the
// discounts, so a step can depend on what an earlier call left there. Rules of clients, tariffs,
// services and cities are changed in the database before the step that reads them. A refusal shows
// a message and ends in Abort, or throws a DbError with the text. The helper kg turns decimal text
// into a Currency and serves for money and percentages as well as for weights.
Currency kg(const char* texto)
{
    return dispatchtest::decimal(texto);
}

class PrecificacaoNDBase : public dispatchtest::PassoCalculoNDTest {
protected:
    void SetUp() override
    {
        // Creates the note and suspends its rules, so it must run before any field is defined.
        PassoCalculoNDTest::SetUp();
        define("CIF_FOB", QStringLiteral("C"));
        // This sender is also the client whose rounding flags and city rules the tests change.
        define("REM_COD_CNPJ_CPF", QStringLiteral("11222333000181"));
        define("REM_SIGLAAEREA", QStringLiteral("GRU"));
        define("DEST_SIGLAAEREA", QStringLiteral("CNF"));
        define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        // The tariff most tests price with. Those that need another kind call tarifa again, which
        // replaces it.
        tarifa("A", "PAD", 1);
    }
    Dataset& cub() { return *nd->Qry_Cubagem; }
    void tarifa(const char* tipo, const char* grupo, int modelo)
    {
        AtribuiTarifaND(nd->Contexto(), cab(), QLatin1String(tipo), modelo, QLatin1String(grupo));
    }
    // Measures are in centimetres and in the order length, height, width. The box code may stay
    // empty.
    void linhaCubagem(int c, int a, int l, int volumes, const char* real, const char* caixa = "")
    {
        cub().append();
        for (const auto& [campo, valor] : {std::pair{"COMPRIMENTO", c}, std::pair{"ALTURA", a},
                                           std::pair{"LARGURA", l}, std::pair{"QTDE_VOLUME", volumes}})
            cub().fieldByName(QLatin1String(campo)).setAsInteger(valor);
        cub().fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(kg(real));
        cub().fieldByName(QStringLiteral("SIG_CUBAGEM")).setAsString(QLatin1String(caixa));
        // The row must be posted before a calculation walks the dataset.
        cub().post();
    }
    // Reads the current row: a test with several rows has to move to the one it wants first.
    Currency linha(const char* campo) { return cub().fieldByName(QLatin1String(campo)).asCurrency(); }
    void calculaCubagem() { CalculaCubagemND(nd->Contexto(), main(), cab(), cub()); }
};

// --- Cubage and weights --------------------------------------------------------------------------

class CubagemNDTest : public PrecificacaoNDBase {};

TEST_F(CubagemNDTest, PesoCubadoDaLinhaComESemArredondamentoDeVolume)
{
    struct Caso {
        bool arredondaCliente;
        const char* cubadoLinha;
        const char* contaLinha;
    };
    // 50 x 40 x 30 cm are 0.06 m3, times 167 gives 10.02 kg a volume and 20.04 kg for two. With
    // the client's rounding the row shows 20; without it the row keeps 20.04, and the weight that
    // counts is 20 in both cases.
    for (const Caso& caso : {Caso{true, "20", "20"}, Caso{false, "20.04", "20"}}) {
        SCOPED_TRACE(caso.arredondaCliente);
        runScript(QStringLiteral("update dbo.cliente set arredonda_peso_cubado = %1 where codigo_cnpj_cpf = "
                                 "'11222333000181'")
                      .arg(caso.arredondaCliente ? "true" : "false"));
        // Removes the row of the previous pass, which would otherwise be added to the totals.
        cub().first();
        while (!cub().isEmpty())
            cub().deleteRecord();
        linhaCubagem(50, 40, 30, 2, "5");
        calculaCubagem();
        EXPECT_EQ(nd->Contexto().PadraoCubagemND, QStringLiteral("167"));
        EXPECT_EQ(linha("TOT_PESO_CUBADO"), kg(caso.cubadoLinha));
        EXPECT_EQ(linha("TOTAL_QTDE_CUB"), kg(caso.contaLinha));
        EXPECT_EQ(moeda("QUANT_TOT_PESOREAL"), kg("5"));
        // The taxed weight is the larger of the two here: cubed 20 against real 5.
        EXPECT_EQ(moeda("QUANT_TOT_PESOTAXADO"), kg("20"));
        EXPECT_EQ(cab().fieldByName(QStringLiteral("QUANT_TOT_VOLUME")).asInteger(), 2);
    }
}

TEST_F(CubagemNDTest, ExpressaSemCubagemExpressaUsaSeisMilQualquerPadrao)
{
    // Set before the tariff is assigned, so that either moment of reading the standard finds 300.
    runScript("update dbo.tarexpressamod set padrao_cubagem = '300'");
    tarifa("E", "PAD", 1);
    linhaCubagem(50, 40, 30, 2, "1");
    calculaCubagem();
    EXPECT_EQ(nd->Contexto().PadraoCubagemND, QStringLiteral("300"));
    // 60,000 cm3 / 6,000 are 10 kg a volume, 20 for two. The standard of 300 kept in the context
    // would have given 0.06 x 300 x 2 = 36.
    EXPECT_EQ(linha("TOT_PESO_CUBADO"), kg("20"));
    EXPECT_EQ(moeda("QUANT_TOT_PESOTAXADO"), kg("20"));
}

TEST_F(CubagemNDTest, SemLinhasEPesoRealZeroViraUmQuilo)
{
    // Neither rows nor a real weight: the calculation raises both weights to a minimum of 1 kg.
    calculaCubagem();
    EXPECT_EQ(moeda("QUANT_TOT_PESOREAL"), kg("1"));
    EXPECT_EQ(moeda("QUANT_TOT_PESOTAXADO"), kg("1"));
}

TEST_F(CubagemNDTest, PesoRealPequenoNaoArredondaParaZeroECaixaContaPorVolume)
{
    // The box has a weight for each kind of tariff, 4.5 by air and 8.1 by road; the air tariff of
    // the fixture must pick the first.
    runScript("update dbo.cliente set arredonda_peso_real = true where codigo_cnpj_cpf = '11222333000181';"
              "insert into dbo.codcubagem (sig_grupocliente, sigla, comprim, altura, largura, peso_aereo, peso_rodov) "
              "values ('PAD', 'CX', 30, 30, 30, 4.5, 8.1)");
    linhaCubagem(0, 0, 0, 1, "0.3");
    // All measures are zero, so whatever the row shows after the calculation comes from the box.
    linhaCubagem(0, 0, 0, 3, "1", "CX");
    calculaCubagem();
    cub().first();
    EXPECT_EQ(linha("TOTAL_QTDE_CUB"), kg("0.3")) << "0.3 kg would round to 0";
    cub().next();
    EXPECT_EQ(linha("TOT_PESO_CUBADO"), kg("4.5")) << "one box";
    EXPECT_EQ(linha("TOTAL_QTDE_CUB"), kg("14")) << "3 x 4.5 = 13.5, half up";
    // The measures of the box were copied into the row.
    EXPECT_EQ(cub().fieldByName(QStringLiteral("COMPRIMENTO")).asInteger(), 30);
}

TEST_F(CubagemNDTest, FatorDeCubagemMandaNoPesoCubadoEPesoRealUFNoTaxado)
{
    // The road tariff brings the standard of 300 kg/m3 instead of 167.
    tarifa("R", "PAD", 1);
    define("VL_FATORCUBAGEM", QVariant::fromValue(kg("0.5")));
    // On its own this row would give only 0.001 m3 x 300 = 0.3 kg, far from the 150 expected.
    linhaCubagem(10, 10, 10, 1, "2");
    calculaCubagem();
    EXPECT_EQ(nd->Contexto().PadraoCubagemND, QStringLiteral("300"));
    EXPECT_EQ(moeda("QUANT_TOT_PESOCUBADO"), kg("150")) << "0.5 m3 x 300 kg/m3, whatever the rows say";
    EXPECT_EQ(moeda("QUANT_TOT_PESOTAXADO"), kg("150"));

    // From here the taxed weight follows the real weight even though the cubed one is larger.
    runScript("update dbo.tarrodmod set peso_real = 'S' where sig_grupocliente = 'PAD' and sequencia = 1");
    calculaCubagem();
    EXPECT_EQ(moeda("QUANT_TOT_PESOTAXADO"), kg("2")) << "the model takes the real weight";
    runScript("insert into tarifario.tarrodmodpesorealexcecao values ('PAD', 1, 'MG')");
    // The exception is looked up by the recipient's state, so the same model taxes the cubed
    // weight again for this one.
    define("DEST_ESTADO", QStringLiteral("MG"));
    calculaCubagem();
    EXPECT_EQ(moeda("QUANT_TOT_PESOTAXADO"), kg("150")) << "except in the state of the exception";
}

TEST_F(CubagemNDTest, ArredondamentoDoServicoIgualAoDoBancoEMarcaALinha)
{
    const QVariant servico = main().queryValue(QStringLiteral("select id_servico from dbo.servico where cd_servico = 'DC-01'"));
    struct Caso {
        const char* fracao;
        const char* peso;
        const char* esperado;
    };
    // Weights go up to the next multiple of the fraction: 1 kg by 0.3 passes 0.9 and stops at 1.2.
    // An exact multiple stays, so 20.5 does not become 21. Zero stays zero, and a negative weight
    // moves up towards zero, from -0.7 to -0.5.
    for (const Caso& caso : {Caso{"0.5", "20.04", "20.5"}, Caso{"0.5", "20.5", "20.5"}, Caso{"1", "0.0001", "1"},
                             Caso{"0.3", "1", "1.2"}, Caso{"2.5", "0", "0"}, Caso{"0.5", "-0.7", "-0.5"}}) {
        SCOPED_TRACE(std::string(caso.peso) + " por " + caso.fracao);
        // A service has one rounding row, so each case overwrites the fraction of the one before.
        runScript(QStringLiteral("insert into dbo.servico_arredonda_cubagem values (%1, %2) on conflict (id_servico) "
                                 "do update set fracao_kg = excluded.fracao_kg")
                      .arg(servico.toString(), QLatin1String(caso.fracao)));
        const Currency doPasso = ArredondamentoCubagemND{kg(caso.fracao).raw()}.aplica(kg(caso.peso));
        EXPECT_EQ(doPasso, kg(caso.esperado));
        // The rule exists twice, in this step and in the database, and a change to one must be
        // made in the other.
        EXPECT_EQ(doPasso, ArredondaCubagemServico(main(), servico, kg(caso.peso))) << "the database rounds alike";
    }

    // The client's own rounding is turned off, so that 20.04 reaches the rounding of the service
    // unrounded.
    runScript("update dbo.servico_arredonda_cubagem set fracao_kg = 0.5;"
              "update dbo.cliente set arredonda_peso_cubado = false where codigo_cnpj_cpf = '11222333000181'");
    define("EXT_ID_SERVICO", servico);
    linhaCubagem(50, 40, 30, 2, "5");
    calculaCubagem();
    // The total of the row is rounded, not each volume: 10.02 up to 10.5, twice, would give 21.
    EXPECT_EQ(linha("TOT_PESO_CUBADO"), kg("20.5")) << "20.04 kg up to the next half kilo";
    // Without the service's rule this field would be 20, as in the first test of this group.
    EXPECT_EQ(linha("TOTAL_QTDE_CUB"), kg("20.5")) << "the service decided it: not rounded again";
    EXPECT_EQ(moeda("QUANT_TOT_PESOCUBADO"), kg("20.5"));
    // The service's fraction touches only the cubed weight.
    EXPECT_EQ(moeda("QUANT_TOT_PESOREAL"), kg("5"));
}

TEST_F(CubagemNDTest, MedidasNegativasOuForaDoLimiteSaoRecusadas)
{
    // One case with a negative measure, one whose product is far too large to be held as a weight.
    for (const auto& [c, volumes] : {std::pair{-50, 1}, std::pair{2000000000, 2000000000}}) {
        cub().first();
        while (!cub().isEmpty())
            cub().deleteRecord();
        linhaCubagem(c, 2000000000, 2000000000, volumes, "1");
        hook.answerMessageContaining(QStringLiteral("medidas"), QMessageBox::Ok);
        // The message is shown first and Abort ends the calculation, so the answer has to be
        // queued before the call.
        EXPECT_THROW(calculaCubagem(), korv::db::Abort);
        EXPECT_TRUE(hook.messages().last().contains(QStringLiteral("As medidas e os volumes da cubagem")));
    }
    Currency peso;
    // The result comes through the last argument, while the return value tells whether it could be
    // held. Multiplied out in centimetres, the factors reach 1.67e20, past a signed 64-bit
    // integer, although the weight itself, after division by a million, is only 1.67e14.
    ASSERT_TRUE(PesoVolumeND(100000, 100000, 100000, 1000, 167, false, peso)) << "wider than 32 bits, still fits";
    EXPECT_EQ(peso, Currency::fromWhole(167000000000000LL)) << "1000 m x 1000 m x 1000 m x 167 x 1000 volumes";
}

// --- Tariff limit and ad-valorem discount ----------------------------------------------------------

class TarifaLimiteNDTest : public PrecificacaoNDBase {};

TEST_F(TarifaLimiteNDTest, LimiteIgualMantemUmGramaAMaisTrocaETrocadaNaoTrocaDeNovo)
{
    // Above 100 kg the tariff A - PAD - 1 gives way to A - ACM - 1.
    runScript("insert into dbo.tarifa_limite values ('A', 'PAD', 1, 100, 'A', 'ACM', 1)");
    define("QUANT_TOT_PESOTAXADO", QVariant::fromValue(kg("100")));
    // Exactly at the limit nothing is thrown and the tariff stays: only a greater weight switches
    // it.
    VerificaTarifaLimiteND(nd->Contexto(), main(), cab());
    EXPECT_EQ(cab().fieldByName(QStringLiteral("SIG_GRUPOAEREA")).asString(), QStringLiteral("PAD"));

    bool reabilitou = false;
    define("QUANT_TOT_PESOTAXADO", QVariant::fromValue(kg("100.001")));
    const int mostradas = int(hook.messages().size());
    ModoSilencioso = true;  // a quiet run keeps the switch as its last message and shows no box
    // The switch is made in the header before Abort is thrown, so the caller must calculate again
    // with the new tariff. The callback runs as well, to let the clerk press the calculate button
    // again.
    EXPECT_THROW(VerificaTarifaLimiteND(nd->Contexto(), main(), cab(), {.reabilitaCalcular = [&] { reabilitou = true; }}),
                 korv::db::Abort);
    // A global flag: left on, it would hide the message boxes of the tests that follow.
    ModoSilencioso = false;
    EXPECT_EQ(int(hook.messages().size()), mostradas);
    EXPECT_EQ(UltimaMensagemSilenciada,
              QStringLiteral("Peso excedido para a tarifa selecionada!\rSerá utilizada a tarifa \"A - ACM - 1\"."));
    EXPECT_TRUE(reabilitou);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("SIG_GRUPOAEREA")).asString(), QStringLiteral("ACM"));
    // The weight is still 100.001, but this call returns normally, so a second calculation does
    // not end in another switch.
    VerificaTarifaLimiteND(nd->Contexto(), main(), cab());  // no limit on the alternative tariff
}

TEST_F(TarifaLimiteNDTest, DescontoAdValoremDaVigenciaEZeroSemRota)
{
    // Only this route gets the discount, and only within the validity of its tariff.
    runScript("update tarifario.taraereavigencia set desc_advalorem = 12.5 where sig_origem = 'GRU' and sig_destino = 'CNF'");
    const QDateTime emissao(QDate(2026, 3, 2), QTime(10, 0));
    BuscaDescontoAdValoremND(nd->Contexto(), main(), cab(), emissao);
    EXPECT_EQ(nd->Contexto().DescontoAdValoremND, kg("12.5"));
    define("DEST_SIGLAAEREA", QStringLiteral("GIG"));
    BuscaDescontoAdValoremND(nd->Contexto(), main(), cab(), emissao);
    // Without a route the step writes zero; keeping the 12.5 of the previous call would discount
    // the wrong note.
    EXPECT_EQ(nd->Contexto().DescontoAdValoremND, Currency());
    // The route is valid again, so in the last call the date alone explains the zero.
    define("DEST_SIGLAAEREA", QStringLiteral("CNF"));
    BuscaDescontoAdValoremND(nd->Contexto(), main(), cab(), QDateTime(QDate(2025, 12, 31), QTime(10, 0)));
    EXPECT_EQ(nd->Contexto().DescontoAdValoremND, Currency()) << "before the validity";
}

// --- Totals ----------------------------------------------------------------------------------------

class TotaisNDTest : public PrecificacaoNDBase {
protected:
    // The number is kept as text, so a leading space reaches the dataset as typed.
    void notaFiscal(const char* numero, const char* valor)
    {
        Dataset& nf = *nd->Qry_NotaFiscal;
        nf.append();
        nf.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setAsString(QLatin1String(numero));
        nf.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setAsCurrency(kg(valor));
        nf.post();
    }
};

TEST_F(TotaisNDTest, NotasFiscaisSomadasERepetidaRecusadaComNumeroComoGravado)
{
    // A value typed by the clerk, for a note whose invoices are not listed.
    define("VALOR_TOT_NOTA_FISCAL", QVariant::fromValue(kg("700")));
    TotalizaNotasFiscaisND(cab(), *nd->Qry_NotaFiscal);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("QT_TOT_NOTA_FISCAL")).asInteger(), 0);
    EXPECT_EQ(moeda("VALOR_TOT_NOTA_FISCAL"), kg("700")) << "the typed value stays without rows";

    notaFiscal("123", "1000.10");
    notaFiscal("456", "200");
    TotalizaNotasFiscaisND(cab(), *nd->Qry_NotaFiscal);
    // With rows the sum replaces the typed 700 and is not added to it.
    EXPECT_EQ(moeda("VALOR_TOT_NOTA_FISCAL"), kg("1200.10"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("QT_TOT_NOTA_FISCAL")).asInteger(), 2);

    // The leading space does not make it another invoice: it repeats 123. The message quotes the
    // number as stored, hence the two spaces after "NF".
    notaFiscal(" 123", "5");
    try {
        TotalizaNotasFiscaisND(cab(), *nd->Qry_NotaFiscal);
        FAIL() << "a repeated NF was summed";
    } catch (const korv::db::DbError& erro) {
        EXPECT_EQ(QString::fromUtf8(erro.what()), QStringLiteral("NF  123 repetida! Favor Verifique."));
    }
    // The controls are enabled again on the way out of the exception too; otherwise the grid would
    // stay frozen after a refusal.
    EXPECT_FALSE(nd->Qry_NotaFiscal->controlsDisabled());
    EXPECT_EQ(nd->Qry_NotaFiscal->recNo(), 1);
}

TEST_F(TotaisNDTest, TotalDosComponentesComDescontoLimitadoEICMS)
{
    // The gross is 100 + 2.50 + 15.50 = 118. Less the discount of 10 it gives 108, the base of the
    // tax, and 12% of that is 12.96.
    define("TARIFA_VALOR", QVariant::fromValue(kg("100")));
    define("ADVALOREM_VALOR", QVariant::fromValue(kg("2.50")));
    define("DESPACHO_VALOR", QVariant::fromValue(kg("15.50")));
    define("DESCONTO_CALC", QStringLiteral("S"));
    define("EXT_ALIQ_ICMS", QVariant::fromValue(kg("12")));
    nd->Contexto().DescontoTotalND = kg("10");
    CalculaTotalND(nd->Contexto(), main(), cab());
    EXPECT_EQ(moeda("DESCONTO_VALOR"), kg("10"));
    EXPECT_EQ(moeda("VALOR_TOT_FRETE_ND"), kg("108"));
    EXPECT_EQ(moeda("EXT_BASE_CALCULO"), kg("108"));
    EXPECT_EQ(moeda("EXT_VALOR_ICMS"), kg("12.96"));
    // Components without a value are left out of the text, and the discount comes last, before the
    // total.
    EXPECT_EQ(cab().fieldByName(QStringLiteral("DECLARACAO")).asString(),
              QStringLiteral("TARIFA 100.00 + ADVALOREM 2.50 + DESPACHO 15.50 - DESCONTO 10.00 = TOTAL 108.00"));

    // Far above the gross of 118, so the discount applied is cut to 118 and the total is zero.
    nd->Contexto().DescontoTotalND = kg("500");
    CalculaTotalND(nd->Contexto(), main(), cab());
    EXPECT_EQ(moeda("VALOR_TOT_FRETE_ND"), Currency()) << "a discount never passes the gross";
    EXPECT_EQ(nd->Contexto().DescontoTotalND, kg("118")) << "the applied discount feeds the next call";
    // Calculating again without a change gives the same discount, since the context now holds the
    // 118 already cut.
    CalculaTotalND(nd->Contexto(), main(), cab());
    EXPECT_EQ(moeda("DESCONTO_VALOR"), kg("118"));
}

TEST_F(TotaisNDTest, ComponenteNegativoNaoViraPositivo)
{
    define("TARIFA_VALOR", QVariant::fromValue(kg("100")));
    define("DESPACHO_VALOR", QVariant::fromValue(kg("-15.50")));
    bool reabilitou = false;
    hook.answerMessageContaining(QStringLiteral("negativo"), QMessageBox::Ok);
    // The callback must run before Abort leaves the step, or the clerk could not calculate again
    // after correcting the value.
    EXPECT_THROW(CalculaTotalND(nd->Contexto(), main(), cab(), [&] { reabilitou = true; }), korv::db::Abort);
    EXPECT_TRUE(hook.messages().last().contains(QStringLiteral("DESPACHO não pode ser negativo")));
    EXPECT_TRUE(reabilitou);
    // The refused value stays as it was typed; its sign is not dropped.
    EXPECT_EQ(moeda("DESPACHO_VALOR"), kg("-15.50"));
    // The database function refuses a negative component by itself, so the rule also holds for
    // callers that do not pass through this step.
    EXPECT_THROW(valor("select valor_tot_frete_nd from dbo.stored_calcula_total_nd(despacho_valor => -1)"),
                 korv::db::DbError);
}

// --- Places ---------------------------------------------------------------------------------------

class LocaisNDTest : public PrecificacaoNDBase {
protected:
    // A null answer converts to 0, which the test below rules out for the delivery city before
    // relying on its code.
    int cidade(const char* nome, const char* uf)
    {
        return valor(QStringLiteral("select dbo.getcidade('%1', '%2')").arg(QLatin1String(nome), QLatin1String(uf))).toInt();
    }
};

TEST_F(LocaisNDTest, LocalDeEntregaDecideLocalizacaoERedespacho)
{
    const int saoPaulo = cidade("SÃO PAULO", "SP");
    const int campinas = cidade("CAMPINAS", "SP");
    ASSERT_NE(campinas, 0);
    // Sender and recipient share one city, so only the delivery place can bring the other city in.
    define("REM_CIDADE", QStringLiteral("SÃO PAULO"));
    define("REM_ESTADO", QStringLiteral("SP"));
    define("DEST_CIDADE", QStringLiteral("SÃO PAULO"));
    define("DEST_ESTADO", QStringLiteral("SP"));
    define("LOCAL_ENTREGA_COD_CIDADE", campinas);
    // The two cities get opposite values in both columns, so each result shows which city was
    // asked.
    runScript(QStringLiteral("update dbo.cidade set localizacao = 'C', redespacho = 'N' where codigo = %1;"
                             "update dbo.cidade set localizacao = 'I', redespacho = 'S' where codigo = %2")
                  .arg(saoPaulo)
                  .arg(campinas));
    EXPECT_EQ(CidadeEntregaND(main(), cab()), (CidadeUFND{QStringLiteral("CAMPINAS"), QStringLiteral("SP")}));

    define("DEST_LOCALIZACAO", QStringLiteral("C"));
    DefineLocalizacaoND(nd->Contexto(), main(), cab(), true);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("DEST_LOCALIZACAO")).asString(), QStringLiteral("I"));
    EXPECT_EQ(VerificaRedespachoOrigemND(nd->Contexto(), main(), cab()), QStringLiteral("S"));
    // The city still says S; the kilometre charge alone turns the answer to N.
    define("KMRODADO_VALOR", 12);
    EXPECT_EQ(VerificaRedespachoOrigemND(nd->Contexto(), main(), cab()), QStringLiteral("N"))
        << "a route charged by kilometres gets no redispatch";

    // The client's rule for the city comes before the city's own locality.
    runScript(QStringLiteral("insert into dbo.cidade_cliente_localizacao (cod_cidade, cod_cnpj_cpf, localizacao) "
                             "values (%1, '11222333000181', 'C')")
                  .arg(campinas));
    DefineLocalizacaoND(nd->Contexto(), main(), cab(), true);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("DEST_LOCALIZACAO")).asString(), QStringLiteral("C"));

    // A code that belongs to no city gives an empty city, not the recipient's city in its place.
    define("LOCAL_ENTREGA_COD_CIDADE", 987654321);
    EXPECT_EQ(CidadeEntregaND(main(), cab()), CidadeUFND{});
    DefineLocalizacaoND(nd->Contexto(), main(), cab(), true);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("DEST_LOCALIZACAO")).asString(), QStringLiteral("C"))
        << "an unknown answer leaves the locality";
}

TEST_F(LocaisNDTest, DuplicidadePorPagadorRemetenteDestinatarioServicoEDia)
{
    // The query below asks with a null service, and a note without a service has to match it.
    // Clearing the field in all notes leaves payer, sender, recipient and day to decide.
    runScript("update dbo.nota_despacho set ext_id_servico = null");
    const auto duplicadas = VerificaDuplicidadeND(main(), QStringLiteral("11222333000181"),
                                                  QStringLiteral("11222333000181"), QStringLiteral("11222333000262"),
                                                  QVariant(), QDateTime(QDate(2026, 3, 4), QTime(18, 0)));
    ASSERT_EQ(duplicadas->recordCount(), 1);
    EXPECT_EQ(duplicadas->fieldByName(QStringLiteral("Grupo")).asInteger(), 1);
    // Only 14 hours after the first moment asked, but on the next calendar day: the day counts,
    // not a span of 24 hours.
    const auto outroDia = VerificaDuplicidadeND(main(), QStringLiteral("11222333000181"),
                                                QStringLiteral("11222333000181"), QStringLiteral("11222333000262"),
                                                QVariant(), QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    EXPECT_TRUE(outroDia->isEmpty());
}

}  // namespace
