// A dispatch note offered and priced by its services' options, through the hidden note: the
// contents, tax-id and city filters and the services another client lends decide the offer; the
// leg, city and state rows, the service's airport locations and the payer's rules place the two
// ends; the service's surcharge set and cubage bands price it. The examples of
// database/dispatch/PRICING.md ("Service options").
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UServicoND.h"
#include "dispatch/UTarifaLimiteND.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::Variant;
using Col = ServicoOferecidoND::Coluna;

// Sender of the note in every test, and the default owner of the services that servico() creates.
const char* const kPagador = "11222333000181";
const char* const kOutroCliente = "33987654000100";
// The consignee SetUp puts on the note. kDestB serves as the other pair, to show whom a tax-id row
// leaves out or lets in.
const char* const kDestA = "99888777000166";
const char* const kDestB = "55444333000122";

// Builds an exact decimal from text, so expected values carry no binary rounding. The result is
// dereferenced at once, so the text must be a valid number. The places test uses it for KM as
// well.
Currency kg(const char* texto)
{
    return *Currency::fromSqlText(texto);
}

// Holds one hidden note from the payer to kDestA, São Paulo to Belo Horizonte. Tests insert option
// rows for a service, then either read the offer with oferta or apply one service with aplica and
// inspect the header fields it filled.
class ServicoOpcoesNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The suite shares its database: no option of an earlier test may narrow this one's offer.
        runScript(QStringLiteral("truncate dbo.servico_conteudo, dbo.servico_filtro_cnpj, dbo.servico_filtro_cidade, "
                                 "dbo.servico_cnpj, dbo.servico_generalidade, dbo.servico_cubagem, "
                                 "dbo.servico_estado_siglaaerea, dbo.servico_cidade_siglaaerea, "
                                 "dbo.servico_cidade_siglaaerea_trecho, dbo.servico_localizacao"));
        // The last silenced text is cleared too, because aplica prints it on failure and it must
        // not come from an earlier test.
        ModoSilencioso = true;
        UltimaMensagemSilenciada.clear();
        nd = std::make_unique<TNotaDespacho>(&main());
        // The new note comes before the defines, which fill the header of the note just started.
        nd->NovaND();
        define("CIF_FOB", QStringLiteral("C"));
        define("REM_COD_CNPJ_CPF", QLatin1String(kPagador));
        define("DEST_COD_CNPJ_CPF", QLatin1String(kDestA));
        rota("SÃO PAULO", "SP", "BELO HORIZONTE", "MG");
        define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The flag is global, so it is put back for tests of other fixtures that run in the same
        // process.
        ModoSilencioso = false;
        // The note was given a pointer to the session, so it is destroyed before the base takes
        // that session down.
        nd.reset();
        SessaoTest::TearDown();
    }
    // Valid only between SetUp and TearDown, since it reaches into the note that nd owns.
    Dataset& cab() { return *nd->Qry_NotaDespacho; }
    void define(const char* campo, const QVariant& valor) { cab().fieldByName(QLatin1String(campo)).setValue(valor); }
    // Trimmed, so blanks padding a column do not take part in the comparisons.
    QString texto(const char* campo) { return cab().fieldByName(QLatin1String(campo)).asString().trimmed(); }
    // City names carry accents and are decoded as UTF-8; the state codes are plain ASCII. Only the
    // header fields change here, and nothing is offered or priced until oferta or aplica is
    // called.
    void rota(const char* origem, const char* ufOrigem, const char* destino, const char* ufDestino)
    {
        define("REM_CIDADE", QString::fromUtf8(origem));
        define("REM_ESTADO", QLatin1String(ufOrigem));
        define("DEST_CIDADE", QString::fromUtf8(destino));
        define("DEST_ESTADO", QLatin1String(ufDestino));
    }
    int cidade(const char* nome, const char* uf)
    {
        return valor(QStringLiteral("select dbo.getcidade(:n, :u)"), {QString::fromUtf8(nome), QLatin1String(uf)})
            .toInt();
    }
    // Every call adds another service, so a test can compare several. The text in extra is the SET
    // list of an update and must contain no percent markers, because the arg that fills the id
    // also scans the text already put in.
    int servico(const char* cliente = kPagador, const char* tipo = "A", const QString& extra = {})
    {
        const int id = valor(QStringLiteral("insert into dbo.servico (cd_cnpj_cpf, ds_servico, tp_tarifa, sig_tarifa, "
                                            "mod_tarifa) values (:c, 'OPCAO', :t, 'PAD', 1) returning id_servico"),
                             {QLatin1String(cliente), QLatin1String(tipo)})
                           .toInt();
        // An empty SET list would be a syntax error, so the update runs only when there is
        // something to set.
        if (!extra.isEmpty())
            runScript(QStringLiteral("update dbo.servico set %1 where id_servico = %2").arg(extra).arg(id));
        return id;
    }
    // The services the note is offered (ids).
    std::set<int> oferta()
    {
        // Rebuilds the offer for the note as it stands now, so tests call it again after each
        // change. The ids go into a set because neither order nor repetition matters to the
        // checks.
        EscolheServicoND(*nd, false);
        std::set<int> ids;
        for (const ServicoOferecidoND& s : nd->Contexto().ServicosOferecidosND)
            ids.insert(s.texto(Col::ID_SERVICO).toInt());
        return ids;
    }
    // Applies service `id` alone to the note.
    void aplica(int id)
    {
        // Loading by id makes this service the offer, which is why index 0 is then the one to
        // confirm.
        CarregaServicoPorId(*nd, id);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own expectations still run and may fail as well.
        ASSERT_TRUE(ConfirmaServicoND(*nd, 0)) << UltimaMensagemSilenciada.toStdString();
    }

    std::unique_ptr<TNotaDespacho> nd;
};

// --- The offer -----------------------------------------------------------------------------------

TEST_F(ServicoOpcoesNDTest, ContentsTaxIdAndCityFiltersNarrowTheOffer)
{
    // Only the presence of this service is checked, so whatever else the payer is offered does not
    // affect the cases.
    const int a = servico();
    const int sp = cidade("SÃO PAULO", "SP");
    const int bh = cidade("BELO HORIZONTE", "MG");
    struct Caso {
        const char* nome;
        QString linhas;         // rows of service a
        const char* conteudo;   // the note's content
        const char* destinatario;
        const char* origem;
        bool oferecido;
    };
    // Sender and consignee are inserted without quotes so that a case can pass the word null; a
    // real tax id must bring its own quotes. The first arg fills the service, and the next one
    // fills the three markers left.
    const QString cnpj = QStringLiteral("insert into dbo.servico_filtro_cnpj (id_servico, rem_cod_cnpj_cpf, "
                                        "dest_cod_cnpj_cpf, criterio_inverso) values (%1, %2, %3, '%4')");
    const QString cid = QStringLiteral("insert into dbo.servico_filtro_cidade (id_servico, id_cidade_origem, "
                                       "id_cidade_destino, criterio_inverso) values (%1, %2, %3, %4)");
    // A row marked N offers the service only to the pair it names, and one marked S to everyone
    // except that pair; a null side matches any value. With São Paulo to Belo Horizonte inverted,
    // the note from Campinas still goes to Belo Horizonte, yet one differing end is enough to be
    // offered. A service that lists contents is also withheld from a note that has none.
    const Caso casos[] = {
        {"sem opções", {}, "", kDestA, "SÃO PAULO", true},
        {"conteúdo do serviço", QStringLiteral("insert into dbo.servico_conteudo values (%1, 1)").arg(a), "DOCUMENTOS",
         kDestA, "SÃO PAULO", true},
        {"outro conteúdo", QStringLiteral("insert into dbo.servico_conteudo values (%1, 1)").arg(a), "ELETRONICOS",
         kDestA, "SÃO PAULO", false},
        {"sem conteúdo na nota", QStringLiteral("insert into dbo.servico_conteudo values (%1, 1)").arg(a), "", kDestA,
         "SÃO PAULO", false},
        {"N: o par", cnpj.arg(a).arg(QStringLiteral("'%1'").arg(QLatin1String(kPagador)),
                                    QStringLiteral("'%1'").arg(QLatin1String(kDestA)), QStringLiteral("N")),
         "", kDestA, "SÃO PAULO", true},
        {"N: outro destinatário", cnpj.arg(a).arg(QStringLiteral("'%1'").arg(QLatin1String(kPagador)),
                                                 QStringLiteral("'%1'").arg(QLatin1String(kDestA)), QStringLiteral("N")),
         "", kDestB, "SÃO PAULO", false},
        {"N: remetente vazio vale para todos", cnpj.arg(a).arg(QStringLiteral("null"),
                                                              QStringLiteral("'%1'").arg(QLatin1String(kDestA)),
                                                              QStringLiteral("N")),
         "", kDestA, "SÃO PAULO", true},
        {"S: o par fica de fora", cnpj.arg(a).arg(QStringLiteral("null"), QStringLiteral("'%1'").arg(QLatin1String(kDestA)),
                                                 QStringLiteral("S")),
         "", kDestA, "SÃO PAULO", false},
        {"S: os outros recebem", cnpj.arg(a).arg(QStringLiteral("null"), QStringLiteral("'%1'").arg(QLatin1String(kDestA)),
                                                QStringLiteral("S")),
         "", kDestB, "SÃO PAULO", true},
        {"cidade: o par", cid.arg(a).arg(sp).arg(bh).arg(QStringLiteral("false")), "", kDestA, "SÃO PAULO", true},
        {"cidade: outra origem", cid.arg(a).arg(sp).arg(QStringLiteral("null"), QStringLiteral("false")), "", kDestA,
         "CAMPINAS", false},
        {"cidade inversa: o par fica de fora", cid.arg(a).arg(QStringLiteral("null")).arg(bh).arg(QStringLiteral("true")),
         "", kDestA, "SÃO PAULO", false},
        {"cidade inversa: outra origem e destino", cid.arg(a).arg(sp).arg(bh).arg(QStringLiteral("true")), "", kDestA,
         "CAMPINAS", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // All cases share one service and one note, so the three filter tables are emptied each
        // time; a row left over would narrow the next case.
        runScript(QStringLiteral("delete from dbo.servico_conteudo; delete from dbo.servico_filtro_cnpj; "
                                 "delete from dbo.servico_filtro_cidade;"));
        if (!caso.linhas.isEmpty())
            runScript(caso.linhas);
        // Content, consignee and route are all set again on each pass, including those the case
        // does not vary, since the note keeps the values of the previous one.
        define("CONTEUDO", QLatin1String(caso.conteudo));
        define("DEST_COD_CNPJ_CPF", QLatin1String(caso.destinatario));
        rota(caso.origem, "SP", "BELO HORIZONTE", "MG");
        EXPECT_EQ(oferta().count(a), caso.oferecido ? 1u : 0u);
    }
}

TEST_F(ServicoOpcoesNDTest, UniqueTaxIdRowMakesTheServiceThePairsOnlyOffer)
{
    // Both services belong to the payer and differ only in the U row that the first one receives.
    const int unico = servico();
    const int outro = servico();
    runScript(QStringLiteral("insert into dbo.servico_filtro_cnpj (id_servico, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, "
                             "criterio_inverso) values (%1, '%2', '%3', 'U')")
                  .arg(unico)
                  .arg(QLatin1String(kPagador), QLatin1String(kDestA)));
    // The whole set is compared, because U must push out every other service and not merely let
    // this one in.
    EXPECT_EQ(oferta(), std::set<int>{unico}) << "the seeded services of the payer are not offered to the pair";

    define("DEST_COD_CNPJ_CPF", QLatin1String(kDestB));
    const std::set<int> outros = oferta();
    EXPECT_EQ(outros.count(unico), 0u) << "another pair is not offered the pair's service";
    EXPECT_EQ(outros.count(outro), 1u);
    // More than one service here means the payer has offers besides outro, so the single offer
    // above really did exclude something.
    EXPECT_GT(outros.size(), 1u);
}

TEST_F(ServicoOpcoesNDTest, ServicesLentByAnotherClientJoinTheOffer)
{
    const int emprestado = servico(kOutroCliente);
    // The control: without the lending row, a service owned by another client does not reach this
    // payer.
    EXPECT_EQ(oferta().count(emprestado), 0u);
    // The owner comes first and the borrower second. The row names no service, only the two
    // clients.
    runScript(QStringLiteral("insert into dbo.servico_cnpj values ('%1', '%2')")
                  .arg(QLatin1String(kOutroCliente), QLatin1String(kPagador)));
    EXPECT_EQ(oferta().count(emprestado), 1u);
}

// --- Places --------------------------------------------------------------------------------------

TEST_F(ServicoOpcoesNDTest, EachEndIsPlacedByLegThenCityThenStateThenRulesThenCity)
{
    const int sp = cidade("SÃO PAULO", "SP");
    const int bh = cidade("BELO HORIZONTE", "MG");
    // The expected fields are the header values after the service is applied. The note's origin
    // and destination cities are the same in every case, so a difference comes from the option
    // rows alone.
    struct Caso {
        const char* nome;
        const char* linhas;  // %1 service, %2 São Paulo, %3 Belo Horizonte
        const char* remSigla;
        const char* destSigla;
        const char* destLocal;
        const char* redespacho;
        const char* km;
    };
    const Caso casos[] = {
        {"só as cidades", "", "GRU", "CNF", "C", "N", "0"},
        {"localização do serviço para o aeroporto", "insert into dbo.servico_localizacao values (%1, 'CNF', 'I');", "GRU",
         "CNF", "I", "N", "38"},
        {"estado", "insert into dbo.servico_estado_siglaaerea values (%1, 'MG', 'PLU');", "GRU", "PLU", "C", "N", "0"},
        {"cidade antes do estado",
         "insert into dbo.servico_estado_siglaaerea values (%1, 'MG', 'PLU');"
         "insert into dbo.servico_cidade_siglaaerea (id_servico, id_cidade, sig_siglaaerea, localizacao, redespacho, "
         "km_rodado) values (%1, %3, 'VCP', 'I', false, 12);",
         "GRU", "VCP", "I", "N", "12"},
        {"redespacho da cidade",
         "insert into dbo.servico_cidade_siglaaerea (id_servico, id_cidade, sig_siglaaerea, localizacao, redespacho, "
         "km_rodado) values (%1, %3, null, 'C', true, 0);",
         "GRU", "CNF", "C", "S", "0"},
        {"trecho antes da cidade",
         "insert into dbo.servico_cidade_siglaaerea (id_servico, id_cidade, sig_siglaaerea, localizacao, redespacho, "
         "km_rodado) values (%1, %3, 'VCP', 'I', true, 12);"
         "insert into dbo.servico_cidade_siglaaerea_trecho (id_servico, id_cidade, id_cidade_destino, sig_siglaaerea, "
         "localizacao, sig_siglaaerea_destino, localizacao_destino, redespacho, km_rodado) "
         "values (%1, %2, %3, 'CGH', 'C', 'CNF', 'I', false, 70);",
         "CGH", "CNF", "I", "N", "70"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Option rows hang on the service id, so a new service per case starts without any and
        // nothing needs deleting. The KM flag is on because the cases check the KM that reach the
        // note.
        const int id = servico(kPagador, "A", QStringLiteral("tx_kmrodado = true"));
        const QString linhas = QString::fromUtf8(caso.linhas);
        // The markers differ from case to case and one case has no rows at all, hence replace on a
        // copy rather than arg.
        if (!linhas.isEmpty())
            runScript(QString(linhas).replace(QStringLiteral("%1"), QString::number(id))
                          .replace(QStringLiteral("%2"), QString::number(sp))
                          .replace(QStringLiteral("%3"), QString::number(bh)));
        rota("SÃO PAULO", "SP", "BELO HORIZONTE", "MG");
        // Applying the previous case's service filled these fields. They are set to null so that
        // the values checked below come from this case.
        for (const char* campo : {"REM_SIGLAAEREA", "DEST_SIGLAAEREA", "REM_LOCALIZACAO", "DEST_LOCALIZACAO"})
            define(campo, QVariant());
        // Zeroed for the same reason: the cases that expect 0 would otherwise see the KM of the
        // one before.
        define("KMRODADO_VALOR", 0);
        // As in a run, where the service step's request also answers the cubage step's question.
        ContextoFreteND& contexto = nd->Contexto();
        // Starts an empty memory of answers, so whatever is found in it afterwards was put there
        // by this aplica.
        contexto.ConsultasDoCalculoND.emplace();
        aplica(id);
        EXPECT_EQ(texto("REM_SIGLAAEREA"), QLatin1String(caso.remSigla));
        EXPECT_EQ(texto("DEST_SIGLAAEREA"), QLatin1String(caso.destSigla));
        EXPECT_EQ(texto("DEST_LOCALIZACAO"), QLatin1String(caso.destLocal));
        // The option rows hold a boolean, but the note shows it as the letter S or N.
        EXPECT_EQ(texto("REDESPACHO_CALC"), QLatin1String(caso.redespacho));
        // Compared as Currency and not as text, so 12 and 12.0000 are equal.
        EXPECT_EQ(cab().fieldByName(QStringLiteral("KMRODADO_VALOR")).asCurrency(), kg(caso.km));
        // That answer is the one the cubage call gives for the note as the service left it.
        const QVariantList pergunta = ValoresConsultaCubagemND(contexto, cab());
        // The lookup takes the query text and its values, so it succeeds only if the service step
        // asked with the same values the cubage step would use now.
        const std::optional<Variant> lembrada = LembradoNoCalculoND(contexto, SqlConsultaCubagemND(), pergunta);
        // Closed before the assertion, which leaves the test on failure, so the memory is gone on
        // both paths. The answer is held separately and stays usable.
        contexto.ConsultasDoCalculoND.reset();
        // Has to stop the test here, since the optional is dereferenced below.
        ASSERT_TRUE(lembrada) << "the cubage step would ask again";
        // Puts the question to the database directly, giving an independent answer to compare with
        // the remembered one.
        Dataset propria(&main(), SqlConsultaCubagemND());
        propria.setParamValues(pergunta);
        propria.open();
        const QVariantMap resposta = lembrada->toMap();
        // Walks the fields of the fresh answer and compares both sides as text. Names are lowered
        // because the remembered map is looked up by lower-case keys.
        for (int i = 0; i < propria.fieldCount(); ++i)
            EXPECT_EQ(korv::db::valueToString(resposta.value(propria.field(i).name().toLower())),
                      propria.field(i).asString())
                << propria.field(i).name().toStdString();
    }
}

// --- Surcharge set and cubage --------------------------------------------------------------------

TEST_F(ServicoOpcoesNDTest, TheServicesSetForItsViaAndLocationsComesFirst)
{
    // Gives the client a set of its own, so there is something to fall back on when the service
    // has none that fits.
    runScript(QStringLiteral("update dbo.cliente set sig_grupogeneralidade = 'PAD' where codigo_cnpj_cpf = '%1'")
                  .arg(QLatin1String(kPagador)));
    const int id = servico();
    aplica(id);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("MOD_GENERALIDADE")).asInteger(), 1) << "the client's set";

    // The service's set is also called PAD, so only the model number, 2 against the client's 1,
    // tells which of the two was applied.
    runScript(QStringLiteral("insert into dbo.servico_generalidade values (%1, '000', 'C', 'C', 'PAD', 2)").arg(id));
    aplica(id);
    EXPECT_EQ(texto("SIG_GRUPOGENERALIDADE"), QStringLiteral("PAD"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("MOD_GENERALIDADE")).asInteger(), 2) << "the service's set";

    runScript(QStringLiteral("update dbo.servico_generalidade set loc_destino = 'I' where id_servico = %1").arg(id));
    aplica(id);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("MOD_GENERALIDADE")).asInteger(), 1)
        << "a set for other locations does not apply";
}

TEST_F(ServicoOpcoesNDTest, CubageBandsRoundTheCubedWeightWithinTheirLimit)
{
    const int id = servico();
    // After the service and band number come the range of the fraction, the value it becomes and
    // the weight limit, where 0 means no limit. The ranges may overlap here because the rows are
    // inserted directly and not through the record procedure.
    runScript(QStringLiteral("insert into dbo.servico_cubagem values (%1, 1, 0.0001, 0.4999, 0.5, 10),"
                             "(%1, 2, 0.0001, 0.9999, 1, 0)")
                  .arg(id));
    // The bands are read from the text the database function returns, so both checks in the loop
    // start from the same rows.
    const ArredondamentoCubagemND bandas{
        0, LeFaixasCubagemND(valor(QStringLiteral("select dbo.faixas_cubagem_servico(:id)"), {id}).toString())};
    // For 8.2 the fraction 0.2 falls in the first band and gives 8.5; for 8.7 only the second band
    // fits and gives 9. At 12.2 the first band is past its limit of 10, so the second gives 13.
    // Whole weights such as 12 and 10 have a fraction of 0, below the 0.0001 where both bands
    // begin, and stay as they are.
    struct Caso {
        const char* peso;
        const char* esperado;
    };
    // Up to 10 kg the first band rounds the lower half to .5; above, only the band without limit.
    for (const Caso& caso : {Caso{"8.2", "8.5"}, Caso{"8.7", "9"}, Caso{"12.2", "13"}, Caso{"12", "12"},
                             Caso{"10", "10"}}) {
        SCOPED_TRACE(caso.peso);
        EXPECT_EQ(bandas.aplicaCubado(kg(caso.peso)), kg(caso.esperado));
        // The same rounding exists in the program and behind this call to the database. Both are
        // held to one expected value, so a change to either side alone fails here.
        EXPECT_EQ(ArredondaCubagemServico(main(), id, kg(caso.peso)), kg(caso.esperado)) << "the database rounds alike";
    }
    // The same object turned 8.2 into 8.5 through aplicaCubado; aplica must leave the bands out.
    EXPECT_EQ(bandas.aplica(kg("8.2")), kg("8.2")) << "the real weight is not a cubed weight";

    // A new service has no rows in servico_cubagem, and the weight must come back unchanged
    // instead of null or zero.
    const int semBandas = servico();
    EXPECT_EQ(ArredondaCubagemServico(main(), semBandas, kg("8.2")), kg("8.2")) << "without bands nothing changes";
}

}  // namespace
