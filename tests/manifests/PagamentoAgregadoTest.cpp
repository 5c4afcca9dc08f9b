// The pay of a contracted driver computed when his manifest is liquidated: who gets a pay, the
// validity in force, the franchise per day, month and trip, the km bands of 500, overtime (100 %
// on Sundays), the operation bands, a client's km exception, and a recalculation that keeps the
// manual items. The figures are the worked examples of database/manifests/PAGAMENTO.md, on the
// seeded table of the contracted van's driver.
#include <gtest/gtest.h>

#include <QDateTime>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

const char* kAgregado = "11144477735";
const char* kFrota = "52998224725";

struct Rol {
    const char* inicio;
    const char* chegada;
    int km;
    int feitos = 0;
    const char* cnpjDestino = "";
};

class PagamentoAgregadoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript("delete from dbo.pag_agregado;"
                  "delete from dbo.romaneioitem where numero_seq >= 9000; delete from dbo.romaneio where numero_seq >= 9000;"
                  "delete from dbo.pag_agregado_remuneracao_vigencia_km_excecao;"
                  "update dbo.pag_agregado_remuneracao_vigencia set tp_franquia = 'D', primeiro_dia_franquia = 0;"
                  "update dbo.veiculo set id_pag_agregado_remuneracao = null;");
    }
    static QDateTime momento(const char* texto)
    {
        return QDateTime::fromString(QLatin1String(texto), QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    // A manifest of the driver, issued and back at the times given, liquidated; its pay (0: none).
    qint64 liquida(const Rol& rol, const char* cpf = kAgregado, const char* placa = "KVT2B34")
    {
        const int numero = 9000 + m_proximo++;
        main().execute(QStringLiteral(
                           "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, "
                           "odom_inicial, odom_final, dt_chegada, tp_rol, usuario) "
                           "values (1, :n, :p, :c, :i, 'L', 1000, 1000 + :k, :f, 'R', 'OPERADOR')"),
                       {numero, QLatin1String(placa), QLatin1String(cpf), momento(rol.inicio), rol.km,
                        momento(rol.chegada)});
        main().execute(QStringLiteral(
                           "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, "
                           "realizada, cnpj_dest) select 1, :n, g, g::varchar, 'E', case when g <= :f then 'S' else 'N' end, "
                           "nullif(:d, '') from generate_series(1, greatest(:f2, 1)) g"),
                       {numero, rol.feitos, QLatin1String(rol.cnpjDestino), rol.feitos});
        main().execute(QStringLiteral("update dbo.romaneio set status = 'E' where cod_grp_emp_origem = 1 and numero_seq = :n"),
                       {numero});
        return valor("select id_pag_agregado from dbo.pag_agregado where cod_romaneio = :n", {numero}).toLongLong();
    }
    // The pay's items as "type=quantity x unit" in their order, and its total.
    QString itens(qint64 pagamento)
    {
        return korv::db::valueToString(valor(
            "select coalesce(string_agg(i.id_pag_agregado_tipo || '=' || trim_scale(i.qtd) || 'x' || trim_scale(i.vl_uni), "
            "' ' order by i.seq), '') || ' total ' || trim_scale(p.vl_total) "
            "from dbo.pag_agregado p left join dbo.pag_agregado_item i using (id_pag_agregado) "
            "where p.id_pag_agregado = :p group by p.vl_total",
            {pagamento}));
    }
    int m_proximo = 0;
};

TEST_F(PagamentoAgregadoTest, LiquidationLiberatesThePayOfADriverOrVehicleWithATable)
{
    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 12:00", 80, 3});
    ASSERT_GT(pago, 0);
    EXPECT_EQ(valor("select p.status || '/' || p.id_sistema || '/' || p.placa_veiculo || '/' || p.modelo_veiculo || '/' || "
                    "to_char(v.dt_vigencia, 'DD/MM/YYYY') || '/' || p.op_real || '/' || trim_scale(p.km_rodado_rol) "
                    "from dbo.pag_agregado p join dbo.pag_agregado_remuneracao_vigencia v "
                    "using (id_pag_agregado_remuneracao_vigencia) where p.id_pag_agregado = :p",
                    {pago}).toString(),
              QStringLiteral("L/1/KVT2B34/VW8/01/01/2026/3/80"));
    EXPECT_EQ(itens(pago), QStringLiteral("3=1x180 7=1x25 total 205"));
    main().execute(QStringLiteral("update dbo.romaneio set status = 'E', observacoes = 'x' where numero_seq = 9000"));
    EXPECT_EQ(valor("select count(*) from dbo.pag_agregado").toInt(), 1) << "one pay per manifest and driver";

    EXPECT_EQ(liquida({"2026-03-10 08:00", "2026-03-10 12:00", 50}, kFrota, "KVT1A23"), 0)
        << "neither the fleet driver nor his vehicle has a table";
    runScript("update dbo.veiculo set id_pag_agregado_remuneracao = 1 where placa = 'KVT1A23'");
    EXPECT_GT(liquida({"2026-03-11 08:00", "2026-03-11 12:00", 50}, kFrota, "KVT1A23"), 0) << "the vehicle's table";

    const qint64 antigo = liquida({"2025-12-20 08:00", "2025-12-20 12:00", 80});
    EXPECT_EQ(itens(antigo), QStringLiteral(" total 0"));
    EXPECT_EQ(valor("select observacao from dbo.pag_agregado where id_pag_agregado = :p", {antigo}).toString(),
              QStringLiteral("Nenhuma vigência da remuneração em vigor em 20/12/2025."));
}

TEST_F(PagamentoAgregadoTest, FranchisePerDayMonthAndTripAndTheBandsOf500Km)
{
    struct Caso {
        const char* franquia;
        int primeiroDia;
        std::vector<Rol> rols;
        std::vector<const char*> esperados;
    };
    const std::vector<Caso> casos = {
        {"D", 0, {{"2026-03-10 08:00", "2026-03-10 12:00", 80}, {"2026-03-10 13:00", "2026-03-10 16:00", 70}},
         {"3=1x180 7=1x25 total 205", "1=50x1.2 7=1x25 total 85"}},
        {"M", 10,
         {{"2026-03-09 08:00", "2026-03-09 12:00", 60}, {"2026-03-12 08:00", "2026-03-12 12:00", 60},
          {"2026-03-17 08:00", "2026-03-17 12:00", 60}},
         {"3=1x180 7=1x25 total 205", "3=1x180 7=1x25 total 205", "1=20x1.2 3=1x180 7=1x25 total 229"}},
        {"V", 0, {{"2026-03-10 08:00", "2026-03-10 17:00", 700}, {"2026-03-10 17:00", "2026-03-10 17:00", 100}},
         {"1=500x1.2 2=100x0.9 3=1x180 7=1x25 total 895", "7=1x25 total 25"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.franquia);
        runScript("delete from dbo.pag_agregado");
        main().execute(QStringLiteral("update dbo.pag_agregado_remuneracao_vigencia set tp_franquia = :t, "
                                      "primeiro_dia_franquia = :d"),
                       {QLatin1String(caso.franquia), caso.primeiroDia});
        for (size_t i = 0; i < caso.rols.size(); ++i)
            EXPECT_EQ(itens(liquida(caso.rols[i])), QLatin1String(caso.esperados[i])) << "manifest " << i + 1;
    }
    EXPECT_EQ(valor("select trim_scale(km_acumulado_mes)::text from dbo.pag_agregado order by id_pag_agregado desc limit 1")
                  .toString(),
              QStringLiteral("800")) << "the month's km of the driver";
}

TEST_F(PagamentoAgregadoTest, OvertimeBandsAndAClientsKmException)
{
    runScript("update dbo.pag_agregado_remuneracao_vigencia set tp_franquia = 'V';"
              "insert into dbo.pag_agregado_remuneracao_vigencia_km_excecao "
              "select id_pag_agregado_remuneracao_vigencia, '11222333000181', 150 from dbo.pag_agregado_remuneracao_vigencia");
    const struct {
        Rol rol;
        const char* esperado;
    } casos[] = {
        {{"2026-03-10 07:00", "2026-03-10 19:00", 10}, "3=1x180 5=3x15 7=1x25 total 250"},
        {{"2026-03-15 07:00", "2026-03-15 19:00", 10}, "3=1x180 6=3x30 7=1x25 total 295"},
        {{"2026-03-16 08:00", "2026-03-16 12:00", 10, 20}, "3=1x180 7=1x25 total 205"},
        {{"2026-03-17 08:00", "2026-03-17 12:00", 10, 21}, "3=1x180 7=1x25 8=1x40 total 245"},
        {{"2026-03-18 08:00", "2026-03-18 12:00", 10, 41}, "3=1x180 7=1x25 8=1x80 total 285"},
        {{"2026-03-19 08:00", "2026-03-19 12:00", 30, 0, "11222333000181"}, "1=50x1.2 3=1x180 7=1x25 total 265"},
        {{"2026-03-21 08:00", "2026-03-22 08:00", 10}, "3=1x180 4=1x90 5=15x15 7=1x25 total 520"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.rol.inicio);
        EXPECT_EQ(itens(liquida(caso.rol)), QLatin1String(caso.esperado));
    }
}

TEST_F(PagamentoAgregadoTest, RecalculationReplacesOnlyAutomaticItemsWhileLiberated)
{
    runScript("update dbo.pag_agregado_remuneracao_vigencia set tp_franquia = 'V'");
    const qint64 pago = liquida({"2026-03-10 08:00", "2026-03-10 17:00", 700});
    main().execute(QStringLiteral("insert into dbo.pag_agregado_item (id_pag_agregado, seq, cpf_motorista, "
                                  "id_pag_agregado_tipo, qtd, vl_uni, vl_total, automatico) values (:p, 10, :c, 11, 1, 50, 50, 0)"),
                   {pago, QLatin1String(kAgregado)});
    runScript("update dbo.romaneio set odom_final = odom_inicial + 800 where numero_seq = 9000");
    const auto recalcula = [&] {
        main().execute(QStringLiteral("select dbo.stored_pag_agregado_recalcula(:c, :p, 'X')"), {QLatin1String(kAgregado), pago});
    };
    recalcula();
    EXPECT_EQ(itens(pago), QStringLiteral("11=1x50 1=500x1.2 2=200x0.9 3=1x180 7=1x25 total 1035"));
    EXPECT_EQ(valor("select status from dbo.pag_agregado where id_pag_agregado = :p", {pago}).toString(), "R");
    recalcula();
    EXPECT_EQ(valor("select count(*) from dbo.pag_agregado_item where id_pag_agregado = :p", {pago}).toInt(), 5);

    for (const char* situacao : {"H", "P", "C"}) {
        main().execute(QStringLiteral("update dbo.pag_agregado set status = :s where id_pag_agregado = :p"),
                       {QLatin1String(situacao), pago});
        try {
            recalcula();
            ADD_FAILURE() << situacao << " was recalculated";
        } catch (const korv::db::DbError& erro) {
            EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(QStringLiteral("O pagamento precisa estar liberado para ser calculado!")))
                << erro.what();
        }
    }
    EXPECT_EQ(itens(pago), QStringLiteral("11=1x50 1=500x1.2 2=200x0.9 3=1x180 7=1x25 total 1035"));
}

}  // namespace
