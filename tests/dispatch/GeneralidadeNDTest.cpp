// The surcharges step: the database function's components over the surcharge tables (the worked
// examples of database/dispatch/PRICING.md) and how the step writes them into the
// ND. The demo set "PAD" 1 (validity of 01/01/2026) is the fixture; each test changes what it
// needs.
#include <gtest/gtest.h>

#include "dispatch/UFuncoesND.h"
#include "dispatch/UGeneralidadeND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"
#include "tests/dispatch/PassoCalculoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;
using korv::db::Dataset;

// Amounts are written as decimal text and turned into Currency from there, so the expected values
// do not pass through a binary double and can be compared exactly.
Currency reais(const char* texto)
{
    return dispatchtest::decimal(texto);
}

// Common ground for the surcharge tests: a note from GRU to CNF with 120 kg taxed and 10000 of NF
// value, priced by set PAD 1 on 2 March 2026. Most expected values below come from these figures,
// so changing one here moves the results of many tests.
class GeneralidadeNDBase : public dispatchtest::PassoCalculoNDTest {
protected:
    void SetUp() override
    {
        PassoCalculoNDTest::SetUp();
        // With CIF_FOB at "C" the sender is the payer. That is why pagadorClassificado needs to
        // change nothing but the sender's CNPJ to bring in a payer with a classification.
        campo("CIF_FOB", QStringLiteral("C"));
        campo("REM_COD_CNPJ_CPF", QStringLiteral("33987654000100"));
        campo("REM_SIGLAAEREA", QStringLiteral("GRU"));
        campo("DEST_SIGLAAEREA", QStringLiteral("CNF"));
        campo("SIG_GRUPOGENERALIDADE", QStringLiteral("PAD"));
        campo("MOD_GENERALIDADE", 1);
        campo("QUANT_TOT_PESOTAXADO", QVariant::fromValue(reais("120")));
        campo("VALOR_TOT_NOTA_FISCAL", QVariant::fromValue(reais("10000")));
        // "S" asks for the component to be calculated. The charges in the second list stay at "N",
        // so a test that wants one of them has to make it happen, as the SUFRAMA test does through
        // the delivery city.
        for (const char* flag : {"ADVALOREM_CALC", "COLETA_CALC", "ENTREGA_CALC", "DESPACHO_CALC", "OUTROS_CALC",
                                 "TARIFA_CALC"})
            campo(flag, QStringLiteral("S"));
        for (const char* flag : {"EMERGENCIA_CALC", "REDESPACHO_CALC", "HOTSITUATION_CALC", "SUFRAMA_CALC",
                                 "DESCONTO_CALC", "EMBALAGEM_CALC"})
            campo(flag, QStringLiteral("N"));
        // The basis of the set. Tests that need another one overwrite it after SetUp: "P" for the
        // product basis and "V" for vehicle classes, both of which put their result into the
        // tariff.
        nd->Contexto().TipoTarifaGeneralidadeND = QStringLiteral("T");
    }
    void campo(const char* nome, const QVariant& valor) { define(nome, valor); }
    Currency valor(const char* nome) { return moeda(nome); }
    QString texto(const char* nome) { return cab().fieldByName(QLatin1String(nome)).asString(); }
    void calcula(const TelaGeneralidadeND& tela = {})
    {
        // The date is fixed so that the validity of 01/01/2026 is found whatever day the tests
        // run. With the default argument the screen hooks are empty, and the step must manage
        // without them.
        CalculaGeneralidadesND(nd->Contexto(), main(), cab(), *nd->Qry_NotaFiscal,
                               nd->QryNotaDespachoVeiculoClassificacao, QDateTime(QDate(2026, 3, 2), QTime(10, 0)),
                               tela);
    }
    // This payer's classification is listed in the demo validity: it adds the out-of-hours extra.
    void pagadorClassificado() { campo("REM_COD_CNPJ_CPF", QStringLiteral("11222333000181")); }
};

// --- The database function: one value per component ------------------------------------------------

class GeneralidadeFuncaoTest : public GeneralidadeNDBase {
protected:
    // One call with named arguments; `extras` replace the defaults ("name => value").
    Currency componente(const char* saida, const QStringList& extras = {})
    {
        // The values are pieces of SQL, so texts carry their own quotes and absent ones are the
        // word null. By default the payer is the classified one of the demo set, unlike the payer
        // of the note built in SetUp.
        QMap<QString, QString> args{
            {"sig_grupocliente", "'PAD'"},   {"seq_generalidade", "1"},       {"vigencia", "'2026-03-02'"},
            {"sig_origem", "'GRU'"},         {"sig_destino", "'CNF'"},        {"advalorem_calc", "'S'"},
            {"desc_advalorem", "0"},         {"coleta_calc", "'S'"},          {"entrega_calc", "'S'"},
            {"despacho_calc", "'S'"},        {"emergencia_calc", "'N'"},      {"redespacho_calc", "'N'"},
            {"hotsituation_calc", "'N'"},    {"suframa_calc", "'N'"},         {"outros_calc", "'N'"},
            {"desconto_calc", "'N'"},        {"peso_taxado", "120"},          {"valor_notafiscal", "10000"},
            {"km_rodado", "0"},              {"id_cliente_classificacao_cnpj", "null"},
            {"id_servico", "null"},          {"awb", "null"},                 {"sig_transportadora", "null"},
            {"cod_coleta", "null"},          {"cod_grupoempresa_coleta", "null"},
            {"cnpj_pagador", "'11222333000181'"}, {"loc_origem", "'C'"},    {"loc_destino", "'C'"},
            {"quant_pecas", "0"},            {"cod_cid_origem", "null"},      {"cod_cid_destino", "null"},
            {"cif_fob", "'C'"},              {"status_carga", "'N'"},         {"num_grupo_origem", "null"},
            {"num_nd_origem", "null"},       {"tp_dificuldade_entrega", "false"}, {"dest_cod_cnpj_cpf", "null"},
            {"qt_nfs", "1"},                 {"cod_grupoempresa", "1"},       {"numero_nd", "1"}};
        // Splits at the first " => ", spaces included: "peso_taxado => 100" becomes the key
        // peso_taxado and the value 100. Inserting replaces a default of the same name, and a name
        // not in the defaults, such as veiculos or id_doctos, is simply added to the call.
        for (const QString& extra : extras)
            args.insert(extra.section(QStringLiteral(" => "), 0, 0), extra.section(QStringLiteral(" => "), 1));
        QStringList partes;
        // The map yields the arguments in alphabetical order, which does no harm because the
        // function is called with named arguments and not by position.
        for (auto it = args.cbegin(); it != args.cend(); ++it)
            partes << it.key() + QStringLiteral(" => ") + it.value();
        const auto resposta = main().queryValue(QStringLiteral("select %1 from dbo.stored_calcula_generalidade(%2)")
                                                    .arg(QLatin1String(saida), partes.join(QStringLiteral(", "))));
        // A null answer counts as zero, so an expected "0" covers both a charge that came out as
        // zero and one the function left empty.
        return korv::db::isNullValue(resposta) ? Currency() : korv::db::valueToCurrency(resposta);
    }
};

TEST_F(GeneralidadeFuncaoTest, ExemplosDoDocumento)
{
    // Codes are looked up by city name, so the test does not depend on the numbers the cities have
    // in the database.
    const QString sp = main().queryValue("select codigo from dbo.cidade where descricao = 'SÃO PAULO'").toString();
    const QString bh = main().queryValue("select codigo from dbo.cidade where descricao = 'BELO HORIZONTE'").toString();
    struct Caso {
        const char* nome;
        const char* saida;
        QStringList extras;
        const char* esperado;
    };
    // Each case changes the default call by a few arguments and reads one output column. The
    // default pair GRU-CNF has its own pick-up model, where 120 kg is 70 kg over the limit: 30 +
    // 70 x 0.25 = 47.50. With GIG as destination the validity's own values apply, with 20 kg over:
    // 45 + 20 x 0.35 = 52.00.
    const Caso casos[] = {
        {"ad valorem of the validity, 0.30 % of 10000", "t_advalorem", {}, "30.00"},
        {"ad valorem less a 20 % discount", "t_advalorem", {"desc_advalorem => 20"}, "24.00"},
        {"NF value not above the exempt value", "t_advalorem", {"valor_notafiscal => 0"}, "0"},
        {"airport pair, interior destination row", "t_advalorem", {"sig_destino => 'GIG'", "loc_destino => 'I'"}, "25.00"},
        {"airport pair, capital destination takes the T row", "t_advalorem", {"sig_destino => 'GIG'"}, "20.00"},
        {"city pair wins over the airport pair", "t_advalorem",
         {"sig_destino => 'GIG'", "cod_cid_origem => " + sp, "cod_cid_destino => " + bh}, "15.00"},
        {"pick-up from the pair model: 30 + 70 kg x 0.25", "t_coleta", {}, "47.50"},
        {"pick-up of the validity: 45 + 20 kg x 0.35", "t_coleta", {"sig_destino => 'GIG'"}, "52.00"},
        {"pick-up at the limit has no excess", "t_coleta", {"sig_destino => 'GIG'", "peso_taxado => 100"}, "45.00"},
        {"delivery by weight table, first band that reaches 25 kg", "t_entrega",
         {"sig_destino => 'GIG'", "peso_taxado => 25"}, "25.00"},
        {"delivery by weight table, band of 100 kg at 30.5 kg", "t_entrega",
         {"sig_destino => 'GIG'", "peso_taxado => 30.5"}, "45.00"},
        {"delivery above the last band: 45 + 20 kg x 0.35", "t_entrega", {"sig_destino => 'GIG'"}, "52.00"},
        {"dispatch", "t_despacho", {}, "12.50"},
        {"emergency not asked", "t_emergencia", {}, "0"},
        {"emergency: 80 + 60 + 70 kg x 0.80", "t_emergencia", {"emergencia_calc => 'S'"}, "196.00"},
        {"redispatch not asked", "t_redesp", {}, "0"},
        {"redispatch: 55 + 20 kg x 0.40 + 0.15 % of 10000", "t_redesp", {"redespacho_calc => 'S'"}, "78.00"},
        {"others: GRIS 10 + toll band 100-1000 kg 13", "t_outros", {}, "23.00"},
        {"others: toll band up to 100 kg and GRIS minimum", "t_outros",
         {"peso_taxado => 50", "valor_notafiscal => 1000"}, "10.00"},
        {"SUFRAMA asked: the larger of 35 and 0.50 % of 10000", "t_suframa", {"suframa_calc => 'S'"}, "50.00"},
        {"SUFRAMA not asked outside the zone", "t_suframa", {}, "0"},
        {"no validity before 2026", "t_despacho", {"vigencia => '2025-12-31'"}, "0"},
        {"taxes are never carried", "t_vl_icms", {}, "0"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(componente(caso.saida, caso.extras), reais(caso.esperado));
    }
}

// A fixture class of its own makes a separate suite, and googletest runs the suite set-up once for
// each suite. The test below rewrites surcharge values that the documented examples rely on.
class GeneralidadeFuncaoIsencaoTest : public GeneralidadeFuncaoTest {};

TEST_F(GeneralidadeFuncaoIsencaoTest, IsencaoEscoltaEReentrega)
{
    // There is no where clause, so the values go into all the rows of the table and it does not
    // matter which validity a call picks.
    runScript("update dbo.generalidadeitem set isento_col = 10, vl_declarado_minimo_escolta = 50000, "
              "hot_situation = 200, tx_escolta_km = 1.5, perc_reentrega = 50, taxa_pecas = 0.75, tx_frete_fob = 9");
    // The exemption includes its limit: 10 kg pays nothing, while 11 kg pays the full base of 45
    // and not just the kilogram above.
    EXPECT_EQ(componente("t_coleta", {"sig_destino => 'GIG'", "peso_taxado => 10"}), Currency()) << "exempt up to 10";
    EXPECT_EQ(componente("t_coleta", {"sig_destino => 'GIG'", "peso_taxado => 11"}), reais("45"));

    EXPECT_EQ(componente("t_hotsituation"), Currency()) << "NF below the escort value, not asked";
    // The escort flag is still "N" in this call. An NF value of 60000, above the declared minimum
    // of 50000, is enough to charge it.
    EXPECT_EQ(componente("t_hotsituation", {"valor_notafiscal => 60000", "km_rodado => 10"}), reais("215"))
        << "200 + 10 km x 1.5";
    // From this value on the escort condition replaces the set's 200 and 1.5 per km. Of the 150
    // km, 50 are charged: 450 + 50 x 2.80 = 590.
    EXPECT_EQ(componente("t_hotsituation", {"valor_notafiscal => 400000", "km_rodado => 150"}), reais("590"))
        << "escort condition above 300000: 450 + 50 km x 2.80";

    // Gives the origin ND a known freight: 50 % of 300 is the 150 expected for status "R". Status
    // "D" has no percentage in this set-up, and an origin number that does not exist yields zero
    // instead of an error.
    runScript("update dbo.nota_despacho set valor_tot_frete_nd = 300 where cod_grupoempresa = 1 and numero_nd = 2");
    EXPECT_EQ(componente("acrescimo_valor", {"status_carga => 'R'", "num_grupo_origem => 1", "num_nd_origem => 2"}),
              reais("150")) << "half the origin ND's freight";
    EXPECT_EQ(componente("acrescimo_valor", {"status_carga => 'D'", "num_grupo_origem => 1", "num_nd_origem => 2"}),
              Currency()) << "no return percentage";
    EXPECT_EQ(componente("acrescimo_valor", {"status_carga => 'R'", "num_grupo_origem => 1", "num_nd_origem => 78"}),
              Currency()) << "no origin ND";
    // Both additions join the 23 that the others component already had: 4 pieces x 0.75 = 3, and
    // the 9 that needs cif_fob at "F".
    EXPECT_EQ(componente("t_outros", {"quant_pecas => 4", "cif_fob => 'F'"}), reais("35")) << "23 + 4 x 0.75 + 9";
}

class GeneralidadeFuncaoDoctoTest : public GeneralidadeFuncaoTest {};

TEST_F(GeneralidadeFuncaoDoctoTest, ClassesDeVeiculoEDocumentos)
{
    struct Caso {
        const char* veiculos;
        const char* km;
        const char* esperado;
    };
    // The classes travel as a JSON list. The first two rows differ in nr_viagem: with trips the
    // VUC uses 120 + 10 x 2.10 = 141, doubled to 282, and without them 150 + 21 = 171. The TRUCK
    // goes by distance band, a fixed 250 at 50 km and 200 x 2.30 = 460 at 200 km. The VAN and an
    // empty list cost nothing.
    for (const Caso& caso : {Caso{R"([{"sig":"VUC","qtde":2,"nr_viagem":2}])", "10", "282.00"},  // (120 + 10 x 2.10) x 2
                             Caso{R"([{"sig":"VUC","qtde":1}])", "10", "171.00"},                // plain: 150 + 21
                             Caso{R"([{"sig":"TRUCK","qtde":1}])", "50", "250.00"},              // km band, fixed
                             Caso{R"([{"sig":"TRUCK","qtde":1}])", "200", "460.00"},             // 200 km x 2.30
                             Caso{R"([{"sig":"VAN","qtde":1}])", "10", "0"},
                             Caso{"[]", "10", "0"}}) {
        SCOPED_TRACE(caso.veiculos);
        EXPECT_EQ(componente("tx_veiculoclassificacao",
                             {QStringLiteral("veiculos => '%1'").arg(caso.veiculos), QStringLiteral("km_rodado => ") + caso.km}),
                  reais(caso.esperado));
    }
    const QString danfe = main().queryValue("select id_docto from dbo.docto_diversos where sigla_docto = 'DANFE'").toString();
    const QString seeded = main()
                               .queryValue("select vl_taxa_extra::text || '/' || percentagem::text from "
                                           "dbo.generalidade_docto_diversos where id_docto = " + danfe + " limit 1")
                               .toString();
    // An update that matches no row succeeds in silence. This makes sure the demo data has an
    // extra for the document before the test rewrites it, so that a missing row is reported here
    // and not as a wrong price.
    ASSERT_FALSE(seeded.isEmpty());
    // Payer exceptions are cleared first so that the 7 applies to everybody; the weight range 0 to
    // 1000 takes in the default 120 kg, and percentagem false makes the 7 an amount.
    runScript("delete from dbo.generalidade_docto_diversos_cnpj");
    runScript("update dbo.generalidade_docto_diversos set peso_ini = 0, peso_fim = 1000, vl_taxa_extra = 7, "
              "percentagem = false");
    const QString docs = QStringLiteral("id_doctos => array[%1]").arg(danfe);
    EXPECT_EQ(componente("t_outros", {docs}), reais("30")) << "23 + 7";
    // Lists the default payer of componente, which takes the 7 off again: 30 goes back to 23.
    runScript("insert into dbo.generalidade_docto_diversos_cnpj select id_docto, 'PAD', 1, '2026-01-01', "
              "'11222333000181', false from dbo.docto_diversos where sigla_docto = 'DANFE'");
    EXPECT_EQ(componente("t_outros", {docs}), reais("23")) << "the payer is an exception";
    // Inverting the criterion turns the list from those who are exempt into those who pay. The
    // listed CNPJ changes as well, so the default payer is now unlisted and still gets 23, while
    // the listed one gets 30.
    runScript("update dbo.generalidade_docto_diversos_cnpj set codigo_cnpj_cpf = '99888777000166', criterio_inverso = true");
    EXPECT_EQ(componente("t_outros", {docs}), reais("23")) << "inverted: only the listed payer pays";
    EXPECT_EQ(componente("t_outros", {docs, "cnpj_pagador => '99888777000166'"}), reais("30"));
}

// --- The step over the ND ---------------------------------------------------------------------------

class GeneralidadeNDTest : public GeneralidadeNDBase {};

TEST_F(GeneralidadeNDTest, EscreveOsComponentesCalculadosEGuardaOsDigitados)
{
    // "N" makes the delivery a typed charge. The 99.99 is a value the table would not produce, so
    // finding it afterwards means the step left the field alone.
    campo("ENTREGA_CALC", QStringLiteral("N"));
    campo("ENTREGA_VALOR", QVariant::fromValue(reais("99.99")));
    // What the tariff step's last pass added: the components written afresh hold it no more.
    nd->Contexto().AcrescimoTarifaND = {true, reais("9.45")};
    // The context remembers what the tariff step added to a component so that it can be taken out
    // later. If the mark stayed on after the surcharges are written afresh, a later pass would
    // take out an amount the field no longer holds.
    nd->Contexto().OutrosTarifaND = {true, reais("1")};
    calcula();
    EXPECT_FALSE(nd->Contexto().AcrescimoTarifaND.somada);
    EXPECT_FALSE(nd->Contexto().OutrosTarifaND.somada);
    EXPECT_EQ(valor("ADVALOREM_VALOR"), reais("30"));
    EXPECT_EQ(valor("COLETA_VALOR"), reais("47.50"));
    EXPECT_EQ(valor("ENTREGA_VALOR"), reais("99.99")) << "typed value kept";
    EXPECT_EQ(valor("DESPACHO_VALOR"), reais("12.50"));
    EXPECT_EQ(valor("OUTROS_VALOR"), reais("23"));
    EXPECT_EQ(valor("ACRESCIMO_VALOR"), Currency());
    EXPECT_EQ(texto("SUFRAMA_CALC"), QStringLiteral("N"));

    calcula();  // a second pass computes again, it does not add
    EXPECT_EQ(valor("COLETA_VALOR"), reais("47.50"));
    EXPECT_EQ(valor("OUTROS_VALOR"), reais("23"));
}

TEST_F(GeneralidadeNDTest, ClassificacaoDoPagadorSomaTaxaForaDeHorario)
{
    // The sender from SetUp has no classification, and the lookup answers null for it. This first
    // half gives the 47.50 against which the extra is measured.
    EXPECT_TRUE(korv::db::isNullValue(ClassificacaoClienteND(nd->Contexto(), main(), cab())));
    calcula();
    EXPECT_EQ(valor("COLETA_VALOR"), reais("47.50")) << "a payer without classification";
    pagadorClassificado();
    EXPECT_FALSE(korv::db::isNullValue(ClassificacaoClienteND(nd->Contexto(), main(), cab())));
    calcula();
    // The extra is a fixed amount added to the finished component: 47.50 + 67.50 = 115. The
    // delivery gets it too and comes to the same total.
    EXPECT_EQ(valor("COLETA_VALOR"), reais("115")) << "47.50 + fixed 67.50";
    EXPECT_EQ(valor("ENTREGA_VALOR"), reais("115"));
}

TEST_F(GeneralidadeNDTest, SuframaPositivaLigaOFlagMesmoDesligadoPeloUsuario)
{
    // Any city of the state serves, since the test needs a delivery inside the zone and not a
    // particular town.
    const auto manaus = main().queryValue("select codigo from dbo.cidade where sig_estado = 'AM' limit 1");
    ASSERT_FALSE(korv::db::isNullValue(manaus));
    calcula();
    // The zero case has to come first: the next run turns the flag on, and after that an "S" could
    // no longer be told from one left behind.
    EXPECT_EQ(texto("SUFRAMA_CALC"), QStringLiteral("N")) << "zero answer leaves the flag";
    campo("LOCAL_ENTREGA_COD_CIDADE", manaus);
    calcula();
    // The flag was "N" from SetUp, so it is the positive value that turns it on. The 50 is the
    // larger of 35 and 0.50 % of 10000, as in the function's own example.
    EXPECT_EQ(texto("SUFRAMA_CALC"), QStringLiteral("S"));
    EXPECT_EQ(valor("SUFRAMA_VALOR"), reais("50"));
}

TEST_F(GeneralidadeNDTest, CidadeDoLocalDeColetaVenceACidadeDoRemetente)
{
    const auto sp = main().queryValue("select codigo from dbo.cidade where descricao = 'SÃO PAULO'");
    // The destination is the same in both runs; what changes is where the pick-up city comes from.
    // The sender's city has no pair with Belo Horizonte, so the first run falls back to the
    // validity's 0.30 %, which is 30.
    campo("DEST_CIDADE", QStringLiteral("BELO HORIZONTE"));
    campo("DEST_ESTADO", QStringLiteral("MG"));
    campo("REM_CIDADE", QStringLiteral("CAMPINAS"));
    campo("REM_ESTADO", QStringLiteral("SP"));
    calcula();
    EXPECT_EQ(valor("ADVALOREM_VALOR"), reais("30")) << "Campinas to BH has no city pair";
    // The sender stays in Campinas. The pick-up place now supplies the origin, and the pair São
    // Paulo to Belo Horizonte gives 15, the city-pair value of the documented examples.
    campo("LOCAL_COLETA_COD_CIDADE", sp);
    calcula();
    EXPECT_EQ(valor("ADVALOREM_VALOR"), reais("15")) << "the pick-up place is in São Paulo";
}

class GeneralidadeProdutoNDTest : public GeneralidadeNDBase {};

TEST_F(GeneralidadeProdutoNDTest, BaseProdutoMandaRedespachoComoTarifa)
{
    nd->Contexto().TipoTarifaGeneralidadeND = QStringLiteral("P");
    // Round figures so that the sum is easy to follow: base 10, 2 units included and 3 for each
    // one above. The ad valorem part is set to zero because it would add to the same component.
    runScript("update dbo.generalidadeitem set taxa_redesp = 10, limite_redesp = 2, exced_redesp = 3, "
              "advalorem_redespacho = 0");
    campo("QUANT_PECAS", 5);
    campo("KMRODADO_VALOR", 0);
    // The note's own redispatch is typed, since its flag is "N". On this basis the calculated
    // redispatch goes to TARIFA_VALOR, and the 1 here must survive it.
    campo("REDESPACHO_VALOR", QVariant::fromValue(reais("1")));
    calcula();
    EXPECT_EQ(valor("TARIFA_VALOR"), reais("19")) << "5 pieces: 10 + 3 x 3; the ND's redispatch flag was N";
    EXPECT_EQ(valor("REDESPACHO_VALOR"), reais("1"));
    // When there are kilometres they take the place of the pieces as the quantity: 12 - 2 = 10
    // above the limit, and 10 + 10 x 3 = 40. The 5 pieces are still on the note and are ignored.
    campo("KMRODADO_VALOR", 12);
    calcula();
    EXPECT_EQ(valor("TARIFA_VALOR"), reais("40")) << "12 km: 10 + 10 x 3";
}

TEST_F(GeneralidadeNDTest, ClassesDeVeiculoVaoComOCalculoENaoFicamNaSessao)
{
    nd->Contexto().TipoTarifaGeneralidadeND = QStringLiteral("V");
    // The classes are rows of the note's own dataset, and the step hands them to the database
    // function with the calculation. One VUC over 10 km gives 150 + 21 = 171, the same as in the
    // direct call.
    Dataset& veiculos = *nd->QryNotaDespachoVeiculoClassificacao;
    veiculos.append();
    veiculos.fieldByName(QStringLiteral("SIG_VEICULO_CLASSIFICACAO")).setAsString(QStringLiteral("VUC"));
    veiculos.fieldByName(QStringLiteral("QTDE")).setAsInteger(1);
    veiculos.post();
    campo("KMRODADO_VALOR", 10);
    calcula();
    EXPECT_EQ(valor("TARIFA_VALOR"), reais("171"));

    // Removes the class and calculates again on the same connection. If the first run had left its
    // classes behind in the database session, the 171 would come back here instead of zero.
    veiculos.first();
    veiculos.deleteRecord();
    calcula();
    EXPECT_EQ(valor("TARIFA_VALOR"), Currency()) << "an ND without classes is priced without any";
}

class GeneralidadeOutrosNDTest : public GeneralidadeNDBase {};

TEST_F(GeneralidadeOutrosNDTest, ParteDaTarifaNegativoMantidoEAvisosReligados)
{
    // Ten per cent of the tariff now belongs to the others component, which makes it depend on a
    // tariff calculated in the middle of the step. The negative dispatch rate checks that the sign
    // goes through untouched.
    runScript("update dbo.generalidadeitem set outros_sobre_tarifa = 10, taxa_despacho = -5");
    // Counts the notices switched off and not yet switched on again. Zero at the end means that
    // each call to desligaAvisos had its religaAvisos.
    int desligados = 0;
    // The third hook takes the place of the tariff step: it writes 123.45 into the note, where the
    // surcharge step then reads it for the percentage.
    TelaGeneralidadeND tela{.desligaAvisos = [&] { ++desligados; },
                            .religaAvisos = [&] { --desligados; },
                            .calculaTarifa = [&] { campo("TARIFA_VALOR", QVariant::fromValue(reais("123.45"))); }};
    calcula(tela);
    // 23 + 12.345 is 35.345, exactly half way between two cents. Rounding to the even cent gives
    // 35.34, where rounding halves up would give 35.35.
    EXPECT_EQ(valor("OUTROS_VALOR"), reais("35.34")) << "23 + 12.345 to the even cent";
    EXPECT_EQ(valor("DESPACHO_VALOR"), reais("-5")) << "a negative value is not turned positive";
    EXPECT_EQ(desligados, 0);

    // Makes the nested tariff stop while the notices are off. The Abort must reach the caller, and
    // the notices must be on again by then; otherwise the screen would stay without them after a
    // refused calculation.
    tela.calculaTarifa = [] { throw korv::db::Abort(); };
    EXPECT_THROW(calcula(tela), korv::db::Abort);
    EXPECT_EQ(desligados, 0) << "attached again when the nested tariff step stops";
}

}  // namespace
