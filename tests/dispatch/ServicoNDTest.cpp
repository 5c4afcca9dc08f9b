// Applying a service to a dispatch note: the charge switches, pre-issue, route, surcharge set and
// the freight-agreement switch of the waybill the ND travels on, with its cycles.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QScopeGuard>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UServicoND.h"
#include "dispatch/UTarifaLimiteND.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Dataset;
using Col = ServicoOferecidoND::Coluna;

// Digits only, with no punctuation. The same key goes into the note's sender and into each service
// and customer row the tests touch, which is how the inserted services come to belong to the
// payer.
const char* const kPagadorServico = "11222333000181";

// Shared steps for the tests below. A test usually inserts a service with servico(), puts it on
// offer with oferece(), runs aplica() and then reads the result back from the note's fields and
// its context. The order matters, because oferece() needs the id that servico() returns and
// aplica() works on the row oferece() chose.
class ServicoNDBase : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The base session has to be up first, since novaNota() builds the note on main().
        SessaoTest::SetUp();
        // In silent mode the text of a message lands in UltimaMensagemSilenciada, which the tests
        // read after a failed application. It is cleared here so that a text left by an earlier
        // test cannot satisfy a check.
        ModoSilencioso = true;
        UltimaMensagemSilenciada.clear();
        novaNota();
    }
    // A new note paid by its sender, from São Paulo to Belo Horizonte.
    void novaNota()
    {
        // Replaces any note from before, and its context with it. A test that calls this again
        // must fetch cab() and ctx() afresh instead of keeping a reference from the old note.
        nd = std::make_unique<TNotaDespacho>(&main());
        nd->NovaND();
        define("CIF_FOB", QStringLiteral("C"));
        define("REM_COD_CNPJ_CPF", QLatin1String(kPagadorServico));
        rota("SÃO PAULO", "SP", "BELO HORIZONTE", "MG");
        // A fixed date keeps the outcome independent of the day the tests run.
        define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    }
    void TearDown() override
    {
        ModoSilencioso = false;
        // The note was built on the session's connection, so it is destroyed before the base class
        // takes the session down.
        nd.reset();
        SessaoTest::TearDown();
    }
    Dataset& cab() { return *nd->Qry_NotaDespacho; }
    ContextoFreteND& ctx() { return nd->Contexto(); }
    void define(const char* campo, const QVariant& valor) { cab().fieldByName(QLatin1String(campo)).setValue(valor); }
    QString texto(const char* campo) { return cab().fieldByName(QLatin1String(campo)).asString(); }
    void rota(const char* origem, const char* ufOrigem, const char* destino, const char* ufDestino)
    {
        // City names carry accents, as in "SÃO PAULO", so they are decoded as UTF-8; Latin-1 would
        // garble them and the city would not be found by name. The state codes are plain ASCII.
        define("REM_CIDADE", QString::fromUtf8(origem));
        define("REM_ESTADO", QLatin1String(ufOrigem));
        define("DEST_CIDADE", QString::fromUtf8(destino));
        define("DEST_ESTADO", QLatin1String(ufDestino));
    }
    // A service of the payer on the standard tariff of kind `tipo`; `extra` sets more columns.
    int servico(const char* tipo, const QString& extra = {})
    {
        // Each call inserts a new row and returns the key the database gave it, so two calls with
        // the same type yield two distinct services.
        const int id = main()
                           .queryValue(QStringLiteral("insert into dbo.servico (cd_cnpj_cpf, ds_servico, tp_tarifa, "
                                                      "sig_tarifa, mod_tarifa) values (:c, 'TESTE', :t, 'PAD', 1) "
                                                      "returning id_servico"),
                                       {QLatin1String(kPagadorServico), QLatin1String(tipo)})
                           .toInt();
        // The extra text is spliced in as the SET list of an UPDATE, so it must be valid SQL such
        // as "tx_kmrodado = true". It must not contain markers like %1, because the second arg()
        // call would fill them.
        if (!extra.isEmpty())
            runScript(QStringLiteral("update dbo.servico set %1 where id_servico = %2").arg(extra).arg(id));
        return id;
    }
    // Offers one row and chooses it; `marcados` are the columns set to "True".
    void oferece(int id, const char* tipo, std::initializer_list<Col> marcados = {})
    {
        ServicoOferecidoND linha;
        // Every column starts as "False", so a switch a test does not name counts as unmarked.
        // Columns that are not switches hold that text too, unless they are set below.
        for (QString& t : linha.textos)
            t = QStringLiteral("False");
        // The row is made up in memory and not read from dbo.servico. A switch that matters both
        // in the offer and in the table has to be set twice, here through `marcados` and in
        // servico() through `extra`.
        linha.textos[Col::ID_SERVICO] = QString::number(id);
        linha.textos[Col::TP_TARIFA] = QLatin1String(tipo);
        linha.textos[Col::SIG_GRUPOCLIENTE] = QStringLiteral("PAD");
        linha.textos[Col::MOD_TARIFA] = QStringLiteral("1");
        // Runs after the four identifying columns are filled, so naming one of those in `marcados`
        // would overwrite its value with "True".
        for (Col c : marcados)
            linha.textos[c] = QStringLiteral("True");
        // The offer is replaced, not extended: the list holds just this row, and index 0 chooses
        // it.
        ctx().ServicosOferecidosND = {linha};
        ctx().ServicoEscolhidoND = 0;
    }
    // Returns false when the application stops, in which case the reason is in
    // UltimaMensagemSilenciada. The default argument stands for a screen with no callbacks set.
    bool aplica(const TelaServicoND& tela = {}) { return AplicaServicoND(*nd, tela); }

    std::unique_ptr<TNotaDespacho> nd;
};

// --- Charge switches ---------------------------------------------------------------------------

class ServicoChavesNDTest : public ServicoNDBase {};

TEST_F(ServicoChavesNDTest, EmergenciaSegueServicoLocalizacaoETipoExpresso)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        // An initializer_list does not own its elements. They live as long as the `casos` array
        // that the braces initialise, so a Caso must not be copied somewhere that outlasts it.
        std::initializer_list<Col> marcados;
        const char* destino;
        const char* uf;
        const char* esperado;
    };
    const Caso casos[] = {
        {"taxa de emergência", "A", {Col::TX_EMERGENCIA}, "BELO HORIZONTE", "MG", "S"},
        {"somente interior, capital para interior", "A", {Col::TX_EMERGENCIA_SOMENTE_INTERIOR}, "CONFINS", "MG", "S"},
        {"somente interior, capital para capital", "A", {Col::TX_EMERGENCIA_SOMENTE_INTERIOR}, "BELO HORIZONTE", "MG", "N"},
        {"sem emergência", "A", {}, "BELO HORIZONTE", "MG", "N"},
        {"expressa sempre", "E", {}, "BELO HORIZONTE", "MG", "S"},
    };
    // All cases run on the same note, so each one must also overwrite what the last one left. The
    // third, for example, has to bring EMERGENCIA_CALC back from the second's "S" to "N".
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The route is set before the service is applied, because the interior-only switch depends
        // on where the destination lies: Confins gives "S", Belo Horizonte gives "N".
        rota("SÃO PAULO", "SP", caso.destino, caso.uf);
        oferece(servico(caso.tipo), caso.tipo, caso.marcados);
        ASSERT_TRUE(aplica()) << UltimaMensagemSilenciada.toStdString();
        EXPECT_EQ(texto("EMERGENCIA_CALC"), QLatin1String(caso.esperado));
        EXPECT_EQ(texto("TIPO_TABELA"), QLatin1String(caso.tipo));
    }
}

TEST_F(ServicoChavesNDTest, EntregaEmbalagemOutrosKmEMarcas)
{
    // TX_EMBALAGEM is left out on purpose, so one application shows both a marked charge going to
    // "S" and an unmarked one going to "N".
    oferece(servico("A"), "A",
            {Col::TX_ENTREGA, Col::TX_OUTROS, Col::TX_KMRODADO, Col::EXIGE_QT_PECAS, Col::PERMITE_REDESPACHO_VIA_SEDEX,
             Col::DESATIVA_TX_EMERGENCIA});
    // Starting from "N" proves that the "S" checked below comes from the service.
    define("OUTROS_CALC", QStringLiteral("N"));
    ASSERT_TRUE(aplica());
    // No offered column stands behind this one: the dispatch charge is switched on by applying a
    // service at all.
    EXPECT_EQ(texto("DESPACHO_CALC"), QStringLiteral("S"));
    EXPECT_EQ(texto("ENTREGA_CALC"), QStringLiteral("S"));
    EXPECT_EQ(texto("EMBALAGEM_CALC"), QStringLiteral("N"));
    EXPECT_EQ(texto("OUTROS_CALC"), QStringLiteral("S"));
    EXPECT_TRUE(ctx().Travas.outrosTravado);
    EXPECT_TRUE(ctx().Travas.kmTravado);
    EXPECT_TRUE(ctx().Travas.emergenciaTravada);
    EXPECT_TRUE(nd->ExigeQtdePecas);
    EXPECT_TRUE(ctx().PermiteRedespachoSedexND);
    EXPECT_TRUE(ctx().ServicoAplicadoND);

    // Without the "others" switch the flag stays as it was and the box is free again.
    oferece(servico("A"), "A", {Col::TX_EMBALAGEM});
    // The first application left "S" here. Setting "N" again lets the check tell an untouched flag
    // from one the service switched on.
    define("OUTROS_CALC", QStringLiteral("N"));
    ASSERT_TRUE(aplica());
    EXPECT_EQ(texto("OUTROS_CALC"), QStringLiteral("N"));
    EXPECT_EQ(texto("EMBALAGEM_CALC"), QStringLiteral("S"));
    EXPECT_FALSE(ctx().Travas.outrosTravado);
    // The piece requirement follows the row now chosen, so the true from the first service must
    // not linger.
    EXPECT_FALSE(nd->ExigeQtdePecas);
}

TEST_F(ServicoChavesNDTest, TarifaInformadaNaoMexeNasChavesMasDespachoSim)
{
    // With the tariff calculation off, the service leaves the emergency and delivery switches
    // alone although both are marked in the offer. All the flags start at "N" so that the one that
    // does change, DESPACHO_CALC, stands out.
    define("TARIFA_CALC", QStringLiteral("N"));
    define("DESPACHO_CALC", QStringLiteral("N"));
    define("EMERGENCIA_CALC", QStringLiteral("N"));
    define("ENTREGA_CALC", QStringLiteral("N"));
    oferece(servico("A"), "A", {Col::TX_EMERGENCIA, Col::TX_ENTREGA});
    ASSERT_TRUE(aplica());
    EXPECT_EQ(texto("DESPACHO_CALC"), QStringLiteral("S"));
    EXPECT_EQ(texto("EMERGENCIA_CALC"), QStringLiteral("N"));
    EXPECT_EQ(texto("ENTREGA_CALC"), QStringLiteral("N"));
}

TEST_F(ServicoChavesNDTest, EmergenciaDaColetaSoComCaixaLivre)
{
    // The note finds this pickup by company group and number together, so both 1 and 77 are
    // repeated in the two fields below.
    runScript("insert into dbo.coleta (cod_grupoempresa, numero_coleta, emergencia) values (1, 77, 'S')");
    define("COD_COLETA", 77);
    define("COD_GRUPOEMPRESA_COLETA", 1);
    // This service marks no emergency and is of type "A", which on its own gives "N". The "S" can
    // therefore come only from the pickup.
    oferece(servico("A"), "A");
    ASSERT_TRUE(aplica());
    EXPECT_EQ(texto("EMERGENCIA_CALC"), QStringLiteral("S"));

    // The pickup is still linked and still an emergency, but this service locks the emergency box,
    // and a locked box does not take the pickup's value.
    oferece(servico("A"), "A", {Col::DESATIVA_TX_EMERGENCIA});
    ASSERT_TRUE(aplica());
    EXPECT_EQ(texto("EMERGENCIA_CALC"), QStringLiteral("N"));
}

// --- Route, pre-issue and surcharge set --------------------------------------------------------

class ServicoRotaNDTest : public ServicoNDBase {};

TEST_F(ServicoRotaNDTest, AeroportosLocalizacoesEGeneralidadeDaRota)
{
    const int id = servico("A");
    // Two sources are prepared: a location row that counts airport CNF as capital for this service
    // alone, and the payer's own surcharge group, which the note should pick up.
    runScript(QStringLiteral("insert into dbo.servico_localizacao values (%1, 'CNF', 'C');"
                             "update dbo.cliente set sig_grupogeneralidade = 'PAD' where codigo_cnpj_cpf = '%2'")
                  .arg(id)
                  .arg(QLatin1String(kPagadorServico)));
    rota("SÃO PAULO", "SP", "CONFINS", "MG");
    oferece(id, "A");
    ASSERT_TRUE(aplica()) << UltimaMensagemSilenciada.toStdString();
    // Neither airport is typed into the note; both are worked out from the cities in the route.
    EXPECT_EQ(texto("REM_SIGLAAEREA"), QStringLiteral("GRU"));
    EXPECT_EQ(texto("DEST_SIGLAAEREA"), QStringLiteral("CNF"));
    EXPECT_EQ(texto("REM_LOCALIZACAO"), QStringLiteral("C"));
    // Confins is interior, but the service counts its airport as capital.
    EXPECT_EQ(texto("DEST_LOCALIZACAO"), QStringLiteral("C"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).asInteger(), id);
    EXPECT_EQ(texto("SIG_GRUPOGENERALIDADE"), QStringLiteral("PAD"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("MOD_GENERALIDADE")).asInteger(), 1);
    EXPECT_EQ(ctx().TipoTarifaGeneralidadeND, QStringLiteral("T"));
}

// The service's row for the destination city places the end; its location row for the airport
// counts only when no city or leg row answers, inside a calculation run as outside it.
TEST_F(ServicoRotaNDTest, LinhaDaCidadePrevaleceSobreALocalizacaoDoServico)
{
    // The location row always says "I" and the city row, when present, says "C", so the resulting
    // letter tells which of the two was used.
    const struct {
        const char* nome;
        bool linhaDaCidade;
        const char* esperado;
    } casos[] = {{"linha da cidade capital e localização interior", true, "C"},
                 {"só a linha de localização", false, "I"}};
    for (const auto& caso : casos) {
        for (const bool dentroDoCalculo : {false, true}) {
            SCOPED_TRACE(std::string(caso.nome) + (dentroDoCalculo ? " no cálculo" : " fora do cálculo"));
            // A new service for each pass keeps its rows apart from those of the passes before,
            // which stay in the tables.
            const int id = servico("A");
            runScript(QStringLiteral("insert into dbo.servico_localizacao values (%1, 'CNF', 'I');").arg(id));
            if (caso.linhaDaCidade)
                runScript(QStringLiteral("insert into dbo.servico_cidade_siglaaerea (id_servico, id_cidade, sig_siglaaerea, "
                                         "localizacao) select %1, codigo, 'CNF', 'C' from dbo.cidade "
                                         "where descricao = 'BELO HORIZONTE'")
                              .arg(id));
            // A new note also brings a new context, so neither a location already resolved nor the
            // calculation run of the previous pass carries over.
            novaNota();
            rota("SÃO PAULO", "SP", "BELO HORIZONTE", "MG");
            oferece(id, "A");
            // Filling this optional is what puts the context inside a calculation run. It has to
            // happen before the service is applied, or the look-ups go the ordinary way.
            if (dentroDoCalculo)
                ctx().ConsultasDoCalculoND.emplace();
            ASSERT_TRUE(aplica()) << UltimaMensagemSilenciada.toStdString();
            EXPECT_EQ(texto("DEST_SIGLAAEREA"), QStringLiteral("CNF"));
            EXPECT_EQ(texto("DEST_LOCALIZACAO"), QLatin1String(caso.esperado));
        }
    }
}

TEST_F(ServicoRotaNDTest, DevolucaoUsaGeneralidadeDaNDDeOrigem)
{
    // The surcharge set gets number 7 and type "A", unlike the 1 and "T" the payer's group gives
    // in the route test, so the source of the result is plain.
    runScript("insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem) "
              "values ('PAD', 7, 'ORIGEM', 'A', 'N', 7);"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sig_grupogeneralidade, mod_generalidade) "
              "values (1, 990001, 'PAD', 7)");
    // Status "D" makes the note a return. The origin is then found by its group and number, which
    // must match the row inserted above.
    define("STATUS_CARGA", QStringLiteral("D"));
    define("NUM_GRUPO_ORIGEM", 1);
    define("NUM_ND_ORIGEM", 990001);
    oferece(servico("A"), "A");
    ASSERT_TRUE(aplica()) << UltimaMensagemSilenciada.toStdString();
    EXPECT_EQ(cab().fieldByName(QStringLiteral("MOD_GENERALIDADE")).asInteger(), 7);
    EXPECT_EQ(ctx().TipoTarifaGeneralidadeND, QStringLiteral("A"));
}

TEST_F(ServicoRotaNDTest, KmNaRotaDerrubaETravaRedespacho)
{
    // Confins gets both a distance of 40 km to CNF and a redispatch for this payer, so the two
    // compete and the service decides which one applies.
    runScript(QStringLiteral("insert into dbo.cidade_competencia_km (cod_cidade, sig_competencia, km_rodado) "
                             "select codigo, 'CNF', 40 from dbo.cidade where descricao = 'CONFINS';"
                             "insert into dbo.cidade_cliente_redespacho (cod_cidade, cod_cnpj_cpf, redespacho) "
                             "select codigo, '%1', 'S' from dbo.cidade where descricao = 'CONFINS'")
                  .arg(QLatin1String(kPagadorServico)));
    rota("SÃO PAULO", "SP", "CONFINS", "MG");
    // A value other than zero, so that its removal shows: it goes from 15 to 0 once kilometres are
    // charged.
    define("REDESPACHO_VALOR", 15);

    // Without kilometres the route keeps its redispatch.
    oferece(servico("A"), "A");
    ASSERT_TRUE(aplica()) << UltimaMensagemSilenciada.toStdString();
    EXPECT_EQ(texto("REDESPACHO_CALC"), QStringLiteral("S"));
    EXPECT_FALSE(ctx().Travas.redespachoTravado);

    // The kilometre switch is set in the table as well as in the offered row.
    oferece(servico("A", QStringLiteral("tx_kmrodado = true")), "A", {Col::TX_KMRODADO});
    ASSERT_TRUE(aplica()) << UltimaMensagemSilenciada.toStdString();
    EXPECT_EQ(cab().fieldByName(QStringLiteral("KMRODADO_VALOR")).asInteger(), 40);
    EXPECT_EQ(texto("REDESPACHO_CALC"), QStringLiteral("N"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("REDESPACHO_VALOR")).asInteger(), 0);
    EXPECT_TRUE(ctx().Travas.redespachoTravado);
}

// Inside a calculation run the service's look-ups go in one request; the note comes out as when
// each is asked on its own: a service location, the route's kilometres dropping the redispatch,
// a destination without a location row.
TEST_F(ServicoRotaNDTest, DentroDoCalculoUmPedidoDaOMesmoQueCadaConsulta)
{
    const int capital = servico("A");
    const int porKm = servico("A", QStringLiteral("tx_kmrodado = true"));
    // Read before the script below changes it, so that the guard can put the customer back as it
    // was.
    const QString generalidade = main()
                                     .queryValue(QStringLiteral("select sig_grupogeneralidade from dbo.cliente "
                                                                "where codigo_cnpj_cpf = :c"),
                                                 {QLatin1String(kPagadorServico)})
                                     .toString();
    runScript(QStringLiteral("insert into dbo.servico_localizacao values (%1, 'CNF', 'C'), (%2, 'CNF', 'C');"
                             "update dbo.cliente set sig_grupogeneralidade = 'PAD' where codigo_cnpj_cpf = '%3';"
                             "insert into dbo.cidade_competencia_km (cod_cidade, sig_competencia, km_rodado) "
                             "select codigo, 'CNF', 40 from dbo.cidade where descricao = 'CONFINS' on conflict do nothing;"
                             "insert into dbo.cidade_cliente_redespacho (cod_cidade, cod_cnpj_cpf, redespacho) "
                             "select codigo, '%3', 'S' from dbo.cidade where descricao = 'CONFINS' on conflict do nothing")
                  .arg(capital)
                  .arg(porKm)
                  .arg(QLatin1String(kPagadorServico)));
    // Runs on each way out of the test, including a failed ASSERT, which returns early. It
    // captures by reference, so it must stay declared after `generalidade`, which it reads while
    // being destroyed.
    const auto limpa = qScopeGuard([&] {
        main().execute(QStringLiteral("update dbo.cliente set sig_grupogeneralidade = nullif(:g, '') "
                                      "where codigo_cnpj_cpf = :c"),
                       {generalidade, QLatin1String(kPagadorServico)});
        runScript(QStringLiteral("delete from dbo.cidade_competencia_km where sig_competencia = 'CNF' and cod_cidade in "
                                 "(select codigo from dbo.cidade where descricao = 'CONFINS');"
                                 "delete from dbo.cidade_cliente_redespacho where cod_cnpj_cpf = '%1' and cod_cidade in "
                                 "(select codigo from dbo.cidade where descricao = 'CONFINS')")
                      .arg(QLatin1String(kPagadorServico)));
    });
    struct Caso {
        const char* nome;
        int servico;
        std::initializer_list<Col> marcados;
        const char* destino;
    };
    const Caso casos[] = {
        {"localização do serviço", capital, {}, "CONFINS"},
        {"km da rota", porKm, {Col::TX_KMRODADO}, "CONFINS"},
        {"destino sem linha de localização", capital, {}, "BELO HORIZONTE"},
    };
    // What one application leaves behind: the note's fields as text, and the number of round trips
    // to the database it took.
    struct Aplicado {
        QStringList campos;
        quint64 viagens = 0;
    };
    const auto aplicaNaNota = [&](const Caso& caso, bool dentroDoCalculo) {
        // Both ways of asking start from a new note, so the second run cannot profit from values
        // the first one filled in.
        novaNota();
        rota("SÃO PAULO", "SP", caso.destino, "MG");
        define("REDESPACHO_VALOR", 15);
        oferece(caso.servico, "A", caso.marcados);
        if (dentroDoCalculo)
            ctx().ConsultasDoCalculoND.emplace();
        Aplicado aplicado;
        // Read right before the application, so the queries made while building the note are not
        // counted.
        const quint64 antes = main().roundTrips();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // lambda that returns one.
        EXPECT_TRUE(aplica()) << UltimaMensagemSilenciada.toStdString();
        aplicado.viagens = main().roundTrips() - antes;
        // Written as "field=value", so a mismatch between the two lists names the field that
        // differs.
        for (const char* campo : {"REM_SIGLAAEREA", "REM_LOCALIZACAO", "DEST_SIGLAAEREA", "DEST_LOCALIZACAO",
                                  "REDESPACHO_CALC", "REDESPACHO_VALOR", "KMRODADO_VALOR", "SIG_GRUPOAEREA",
                                  "MOD_AEREA", "SIG_GRUPOGENERALIDADE", "MOD_GENERALIDADE", "EMERGENCIA_CALC"})
            aplicado.campos << QLatin1String(campo) + QLatin1Char('=') + texto(campo);
        aplicado.campos << QStringLiteral("tipo=") + ctx().TipoTarifaGeneralidadeND
                        << QStringLiteral("travado=%1").arg(ctx().Travas.redespachoTravado);
        return aplicado;
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Aplicado porConsulta = aplicaNaNota(caso, false);
        const Aplicado numPedido = aplicaNaNota(caso, true);
        EXPECT_EQ(numPedido.campos, porConsulta.campos);
        // Equal fields alone would also pass if the single request were never used. Strictly fewer
        // round trips show that the look-ups really were joined.
        EXPECT_LT(numPedido.viagens, porConsulta.viagens);
    }
}

TEST_F(ServicoRotaNDTest, NDForaDeEdicaoNaoTemRotaRedefinida)
{
    // São Paulo would resolve to GRU, so a VCP that survives shows the route was not worked out
    // again.
    define("REM_SIGLAAEREA", QStringLiteral("VCP"));
    // Posting takes the dataset out of edit state. The route function is then called directly,
    // without going through aplica().
    cab().post();
    DefineServicoCidadeND(ctx(), main(), cab());
    EXPECT_EQ(texto("REM_SIGLAAEREA"), QStringLiteral("VCP"));
}

TEST_F(ServicoRotaNDTest, PreEmissaoPorServicoSemAWBSalvoQuandoFixadaPelaTela)
{
    const int id = servico("A", QStringLiteral("recalc_nd_confrete = true"));
    oferece(id, "A", {Col::RECALC_ND_CONFRETE});
    ASSERT_TRUE(aplica());
    // The service asks for recalculation by freight agreement and the note has no waybill yet,
    // which together make it pre-issued.
    EXPECT_EQ(texto("PREEMISSAO"), QStringLiteral("S"));
    EXPECT_TRUE(ctx().Escolha.abaVisivel.isEmpty());

    oferece(servico("A"), "A");
    // This service does not ask for recalculation, so the "S" that remains is due to the fixed
    // choice alone. Once that is lifted below, the same service gives "N".
    ctx().PreEmissaoFixadaND = true;
    ASSERT_TRUE(aplica());
    EXPECT_EQ(texto("PREEMISSAO"), QStringLiteral("S"));

    ctx().PreEmissaoFixadaND = false;
    ASSERT_TRUE(aplica());
    EXPECT_EQ(texto("PREEMISSAO"), QStringLiteral("N"));
    EXPECT_EQ(ctx().Escolha.abaVisivel, QStringLiteral("A"));
}

TEST_F(ServicoRotaNDTest, ServicoIncompletoParaComMensagemENaoMexeNasChaves)
{
    define("DESPACHO_CALC", QStringLiteral("N"));
    // An id that servico() did not create, so the offer points to a service the table is not
    // expected to hold.
    oferece(999999, "A");
    EXPECT_FALSE(aplica());
    EXPECT_EQ(UltimaMensagemSilenciada, QString::fromUtf8(kMensagemServicoInvalidoND));
    // The stop comes before any switch is written; otherwise applying the service would have
    // turned this one to "S".
    EXPECT_EQ(texto("DESPACHO_CALC"), QStringLiteral("N"));
}

// --- Freight agreement of the waybill -----------------------------------------------------------

class ServicoConfreteNDTest : public ServicoNDBase {
protected:
    void SetUp() override
    {
        ServicoNDBase::SetUp();
        // Type "X" and emergency "N" are what regra() matches on. Changing either here without
        // changing the rule would leave the agreement unfound.
        runScript("insert into dbo.awb (sig_transportadora, awb, tipo_tarifa, emergencia) "
                  "values ('CAR', '555', 'X', 'N') on conflict do nothing");
        // Carrier and waybill number together link the note to the row above.
        define("EXT_SIGTRANSPORTADORA_AWB", QStringLiteral("CAR"));
        define("EXT_COD_AWB", QStringLiteral("555"));
    }
    void regra(int de, int para)
    {
        // Sends a note from service `de` to service `para`. The freight kind "C" matches the
        // CIF_FOB set in novaNota(). The carrier's group comes from a SELECT, so if no carrier
        // "CAR" exists the script inserts nothing and raises no error.
        runScript(QStringLiteral("insert into dbo.confrete_servico (id_grupotransportadora, tp_tarifa_cia, tp_frete, "
                                 "tp_emergencia, id_servico_aux, id_servico) select id_grupotransportadora, 'X', 'C', "
                                 "false, %1, %2 from dbo.transportadora where sigla = 'CAR'")
                      .arg(de)
                      .arg(para));
    }
};

TEST_F(ServicoConfreteNDTest, AWBTrocaParaServicoDoAcordoEAplicaDeNovo)
{
    const int convencional = servico("A", QStringLiteral("recalc_nd_confrete = true"));
    // The agreed service does not ask for recalculation itself, so the switching ends after one
    // step.
    const int acordo = servico("R", QStringLiteral("tx_entrega = true, sig_tarifa = 'PAD', mod_tarifa = 1"));
    regra(convencional, acordo);
    // The offer marks neither delivery nor type "R". When both appear on the note below, they must
    // have been read from the agreed service in the table.
    oferece(convencional, "A", {Col::RECALC_ND_CONFRETE, Col::EXIGE_QT_PECAS});
    ASSERT_TRUE(aplica()) << UltimaMensagemSilenciada.toStdString();
    EXPECT_EQ(cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).asInteger(), acordo);
    EXPECT_EQ(texto("TIPO_TABELA"), QStringLiteral("R"));
    EXPECT_EQ(texto("PREEMISSAO"), QStringLiteral("N"));
    EXPECT_EQ(texto("ENTREGA_CALC"), QStringLiteral("S"));
    // The chosen row itself is rewritten with the agreed service, so later steps that read the
    // choice see the new one.
    const ServicoOferecidoND& linha = *ctx().ServicoEscolhido();
    EXPECT_EQ(linha.texto(Col::ID_SERVICO), QString::number(acordo));
    EXPECT_EQ(linha.texto(Col::RECALC_ND_CONFRETE), QStringLiteral("False"));
    // The last six texts are the offered row's own.
    EXPECT_TRUE(linha.marcado(Col::EXIGE_QT_PECAS));
    EXPECT_TRUE(nd->ExigeQtdePecas);
}

TEST_F(ServicoConfreteNDTest, SemRegraOuSemAWBNadaTroca)
{
    // The service asks for recalculation and the note has a waybill, but no regra() call gives it
    // anywhere to go, so it has to keep its own id.
    const int id = servico("A", QStringLiteral("recalc_nd_confrete = true"));
    oferece(id, "A", {Col::RECALC_ND_CONFRETE});
    ASSERT_TRUE(aplica());
    EXPECT_EQ(cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).asInteger(), id);
    // On a waybill the ND is never pre-issued.
    EXPECT_EQ(texto("PREEMISSAO"), QStringLiteral("N"));
}

TEST_F(ServicoConfreteNDTest, CicloDeRegrasParaComMensagemClara)
{
    // All three ask for recalculation; if one did not, the chain would end there and no cycle
    // would form.
    const int a = servico("A", QStringLiteral("recalc_nd_confrete = true"));
    const int b = servico("A", QStringLiteral("recalc_nd_confrete = true"));
    const int c = servico("A", QStringLiteral("recalc_nd_confrete = true"));
    regra(a, b);
    regra(b, c);
    regra(c, a);
    define("DESPACHO_CALC", QStringLiteral("N"));
    oferece(a, "A", {Col::RECALC_ND_CONFRETE});
    EXPECT_FALSE(aplica());
    EXPECT_TRUE(UltimaMensagemSilenciada.contains(QStringLiteral("ciclo"))) << UltimaMensagemSilenciada.toStdString();
    // The first arg() fills both %1 markers, so the path closes on the service it began with: ids
    // 12, 13 and 14 would read "12 -> 13 -> 14 -> 12".
    EXPECT_TRUE(UltimaMensagemSilenciada.contains(QStringLiteral("%1 -> %2 -> %3 -> %1").arg(a).arg(b).arg(c)))
        << UltimaMensagemSilenciada.toStdString();
    // The cycle is found before any switch is written, so not even the first service of the chain
    // leaves a trace on the note.
    EXPECT_EQ(texto("DESPACHO_CALC"), QStringLiteral("N"));
}

// --- Tariff limit through the service ----------------------------------------------------------

TEST_F(ServicoRotaNDTest, LimiteDeTarifaReaplicaOServicoComATarifaAlternativa)
{
    // Tariff A/PAD/1 holds up to a weight of 100; above that, R/PAD/1 takes its place.
    runScript("insert into dbo.tarifa_limite values ('A', 'PAD', 1, 100, 'R', 'PAD', 1)");
    oferece(servico("A"), "A", {Col::TX_ENTREGA});
    ASSERT_TRUE(aplica());
    // Set after the service is applied: 150 exceeds the limit of 100 and triggers the change of
    // tariff.
    define("QUANT_TOT_PESOTAXADO", 150);
    bool reabilitou = false;
    TelaServicoND tela;
    tela.reabilitaCalcular = [&] { reabilitou = true; };
    // The answer must be registered before the check runs, because the question about excess
    // weight comes up during the call.
    hook.answerMessageContaining(QStringLiteral("Peso excedido"), QMessageBox::Ok);
    // Accepting the change still ends the run with Abort. The new tariff has been applied by then,
    // which is why the checks that follow read the note after the exception.
    EXPECT_THROW(VerificaTarifaLimiteND(ctx(), main(), cab(), TelaTarifaLimiteComServicoND(*nd, tela)),
                 korv::db::Abort);
    EXPECT_TRUE(reabilitou);
    EXPECT_EQ(texto("TIPO_TABELA"), QStringLiteral("R"));
    EXPECT_EQ(ctx().ServicoEscolhido()->texto(Col::TP_TARIFA), QStringLiteral("R"));
    EXPECT_EQ(texto("DESPACHO_CALC"), QStringLiteral("S"));
}

// --- The offer of services ----------------------------------------------------------------------

TEST_F(ServicoRotaNDTest, OfertaPorLocalizacaoELimiteDePeso)
{
    // Closes the emergency service of this customer to interior destinations, so that location
    // alone can remove it from the offer.
    runScript("update dbo.servico set loc_destino_interior = false where cd_cnpj_cpf = '33987654000100' and "
              "tp_servico = 'EMERG'");
    // Asks the database function for the services on offer and joins their types with commas.
    // Sorting in the query keeps the text stable, so it can be compared whole.
    const auto oferta = [&](const char* destino, const char* peso) {
        Dataset servicos(&main(), QStringLiteral("select tp_servico from dbo.stored_fk_servico(:cnpj, locdest => :loc, "
                                                 "peso_real => cast(:peso as numeric)) order by 1"));
        // The values follow the order in which the parameters appear in the query: customer,
        // destination location, weight. The weight travels as text and is cast to numeric there.
        servicos.setParamValues({QStringLiteral("33987654000100"), QLatin1String(destino), QLatin1String(peso)});
        servicos.open();
        QStringList tipos;
        for (servicos.first(); !servicos.eof(); servicos.next())
            tipos << servicos.field(0).asString();
        return tipos.join(',');
    };
    EXPECT_EQ(oferta("C", "10"), QStringLiteral("CONV,EMERG,ROD"));
    // Same weight as before, so only the interior destination can have removed EMERG.
    EXPECT_EQ(oferta("I", "10"), QStringLiteral("CONV,ROD"));
    // The emergency service takes up to 300 kg, the conventional one 1000.
    EXPECT_EQ(oferta("C", "500"), QStringLiteral("CONV,ROD"));
    // 2000 is above both the 300 and the 1000 limit, which leaves the road service alone.
    EXPECT_EQ(oferta("C", "2000"), QStringLiteral("ROD"));
}

}  // namespace
