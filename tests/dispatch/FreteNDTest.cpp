// Pricing inputs that come from beside the tariff: the switch to another tariff above a weight
// limit when the note has a service, the kilometres of a tariff charged by distance, and the
// weights read from the note's electronic NFs.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UGeneralidadeND.h"
#include "platform/db/DbError.h"
#include "tests/dispatch/PassoCalculoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using dispatchtest::decimal;
using korv::db::Dataset;

// The air tariff PAD 1 copied as TLM 1, and PAD 1 limited to 50 kg with TLM 1 above it; the
// road model TKM 1 whose group's surcharge set is charged per kilometre.
const char* const kFixture = R"SQL(
insert into dbo.grupocliente (sigla, descricao) values ('TLM', 'GRUPO LIMITE'), ('TKM', 'GRUPO POR KM')
on conflict do nothing;
insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem)
select 'TLM', sequencia, descricao_modelo, padrao_cubagem from dbo.taraereamod where sig_grupocliente = 'PAD' and sequencia = 1;
insert into tarifario.taraereaorigem select (jsonb_populate_record(null::tarifario.taraereaorigem,
  to_jsonb(t) || '{"sig_grupocliente": "TLM"}')).* from tarifario.taraereaorigem t where t.sig_grupocliente = 'PAD';
insert into tarifario.taraereadestino select (jsonb_populate_record(null::tarifario.taraereadestino,
  to_jsonb(t) || '{"sig_grupocliente": "TLM"}')).* from tarifario.taraereadestino t where t.sig_grupocliente = 'PAD';
insert into tarifario.taraereavigencia select (jsonb_populate_record(null::tarifario.taraereavigencia,
  to_jsonb(t) || '{"sig_grupocliente": "TLM"}')).* from tarifario.taraereavigencia t where t.sig_grupocliente = 'PAD';
insert into tarifario.taraereapeso select (jsonb_populate_record(null::tarifario.taraereapeso,
  to_jsonb(t) || '{"sig_grupocliente": "TLM"}')).* from tarifario.taraereapeso t where t.sig_grupocliente = 'PAD';
insert into dbo.tarifa_limite (tp_tarifa, sig_tarifa, mod_tarifa, kg_limite, tp_tarifa_aux, sig_tarifa_aux, mod_tarifa_aux)
values ('A', 'PAD', 1, 50, 'A', 'TLM', 1);

insert into dbo.tarrodmod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem)
values ('TKM', 1, 'RODO POR KM', '300');
insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa) values ('TKM', 1, 'POR KM', 'I');
)SQL";

class FreteNDTest : public dispatchtest::PassoCalculoNDTest {
protected:
    static void SetUpTestSuite()
    {
        PassoCalculoNDTest::SetUpTestSuite();
        runScript(QString::fromUtf8(kFixture));
    }
    QString texto(const char* campo) { return cab().fieldByName(QLatin1String(campo)).asString(); }
};

// --- Tariff limit with a service ----------------------------------------------------------------

class LimiteComServicoNDTest : public FreteNDTest {
protected:
    void SetUp() override
    {
        FreteNDTest::SetUp();
        calculando.reset();  // the whole run, as a hidden note runs it
        define("CIF_FOB", "C");
        define("REM_COD_CNPJ_CPF", "33987654000100");
        define("REM_CIDADE", "CAMPINAS");
        define("REM_ESTADO", "SP");
        define("REM_SIGLAAEREA", "VCP");
        define("DEST_COD_CNPJ_CPF", "11222333000262");
        define("DEST_CIDADE", "BELO HORIZONTE");
        define("DEST_ESTADO", "MG");
        define("DEST_SIGLAAEREA", "CNF");
        define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        define("VALOR_TOT_NOTA_FISCAL", 10000);
        define("EXT_ID_SERVICO", valor(QStringLiteral("select id_servico from dbo.servico where cd_servico = 'DC-01'")));
        pesoReal("60");
    }
    void pesoReal(const char* kg)
    {
        Dataset& cubagem = *nd->Qry_Cubagem;
        if (cubagem.isEmpty())
            cubagem.append();
        else
            cubagem.edit();
        for (const char* medida : {"COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME"})
            cubagem.fieldByName(QLatin1String(medida)).setAsInteger(10);
        cubagem.fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(1);
        cubagem.fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(decimal(kg));
        cubagem.post();
    }
    // Calcular; false when the run stopped.
    bool calcula()
    {
        UltimaMensagemSilenciada.clear();
        try {
            nd->Calcular();
            return true;
        } catch (const korv::db::Abort&) {
            return false;
        }
    }
};

TEST_F(LimiteComServicoNDTest, TrocaMantidaEnquantoServicoEPesoNaoMudam)
{
    EXPECT_FALSE(calcula());
    EXPECT_TRUE(UltimaMensagemSilenciada.startsWith(QStringLiteral("Peso excedido para a tarifa selecionada!")))
        << UltimaMensagemSilenciada.toStdString();
    EXPECT_EQ(texto("SIG_GRUPOAEREA"), QStringLiteral("TLM"));

    // The service choice puts PAD back at the start of every run; the switch is made again.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_TRUE(calcula()) << UltimaMensagemSilenciada.toStdString();
        EXPECT_TRUE(nd->Calculada());
        EXPECT_EQ(texto("SIG_GRUPOAEREA"), QStringLiteral("TLM"));
        EXPECT_GT(moeda("TARIFA_VALOR"), korv::db::Currency());
    }

    // Below the limit the service's own tariff prices the note.
    pesoReal("40");
    ASSERT_TRUE(calcula()) << UltimaMensagemSilenciada.toStdString();
    EXPECT_EQ(texto("SIG_GRUPOAEREA"), QStringLiteral("PAD"));
}

// --- Kilometres of a tariff charged by distance ----------------------------------------------------------

TEST_F(FreteNDTest, KmRodadoDaTarifaPorDistancia)
{
    // Confins (the city of CNF) to Belo Horizonte: 38 km both ways; one city: 0; unknown: none.
    const struct {
        const char* origem;
        const char* destino;
        const char* km;
    } distancias[] = {{"CNF", "BELO HORIZONTE", "38"}, {"GRU", "GUARULHOS", "0"}, {"GIG", "BELO HORIZONTE", ""}};
    for (const auto& caso : distancias) {
        SCOPED_TRACE(caso.origem);
        EXPECT_EQ(valor(QStringLiteral("select dbo.getkm(dbo.getcidadesiglaaerea(:s), "
                                       "(select codigo from dbo.cidade where descricao = :c), null)::text"),
                        {QLatin1String(caso.origem), QLatin1String(caso.destino)})
                      .toString(),
                  QLatin1String(caso.km));
    }
    EXPECT_EQ(valor(QStringLiteral("select dbo.getkm((select codigo from dbo.cidade where descricao = 'BELO HORIZONTE'), "
                                   "dbo.getcidadesiglaaerea('CNF'), null)")).toInt(),
              38);

    define("TIPO_TABELA", "R");
    define("SIG_GRUPORODOVIARIO", "TKM");
    define("MOD_RODOVIARIO", 1);
    define("DEST_SIGLAAEREA", "CNF");
    define("DEST_CIDADE", "BELO HORIZONTE");
    define("DEST_ESTADO", "MG");
    define("KMRODADO_VALOR", 0);
    AtualizaKmRodadoND(nd->Contexto(), main(), cab());
    EXPECT_EQ(cab().fieldByName(QStringLiteral("KMRODADO_VALOR")).asInteger(), 38);

    // A tariff not charged by distance keeps the note's kilometres.
    runScript(QStringLiteral("update dbo.generalidade set desativar = 'S' where sig_grupocliente = 'TKM'"));
    define("KMRODADO_VALOR", 5);
    AtualizaKmRodadoND(nd->Contexto(), main(), cab());
    EXPECT_EQ(cab().fieldByName(QStringLiteral("KMRODADO_VALOR")).asInteger(), 5);
    runScript(QStringLiteral("update dbo.generalidade set desativar = 'N' where sig_grupocliente = 'TKM'"));
}

// --- Weights from the note's electronic NFs ---------------------------------------------------------------

TEST_F(FreteNDTest, PesosDasNFeDaNotaGravada)
{
    runScript(QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, tipo_tabela, sig_grupoaerea, mod_aerea, "
        "rem_siglaaerea, dest_siglaaerea, data_emissao) values (1, 5151, 'A', 'PAD', 1, 'GRU', 'CNF', '2026-03-02');"
        "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
        "numero_notafiscal, cd_danfe) values (1, 5151, 1, '1', 'K1'), (1, 5151, 2, '2', 'K2');"
        "insert into nfe.tbdimportanfecub (cd_danfe, sequencia, peso_real, comprimento, altura, largura, qtde_volume) "
        "values ('K1', 1, 10, 100, 50, 40, 2), ('K2', 1, 5.5, 30, 30, 30, 1);"));
    const auto fontes = [this] {
        return valor(QStringLiteral("select concat_ws(' ', tp_aplicar_kg_nfe, vl_kg_real_nfe, vl_kg_cubado_nfe, "
                                    "tp_aplicar_kg_class) from dbo.stored_consiste_info(1, 5151)"))
            .toString();
    };
    // Real 10 + 5.5; cubed (0.2 x 2 + 0.027) m3 x 167 = 71.309.
    EXPECT_EQ(fontes(), QStringLiteral("t 15.5000 71.3090 f"));
    // An NF without its cubage read from the NF-e: the source does not apply.
    runScript(QStringLiteral("delete from nfe.tbdimportanfecub where cd_danfe = 'K2'"));
    EXPECT_EQ(fontes(), QStringLiteral("f f"));
}

}  // namespace
