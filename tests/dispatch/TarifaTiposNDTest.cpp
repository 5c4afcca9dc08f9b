// The tariff value of dbo.stored_calcula_tarifa in the cases the step's own tests leave out: a
// road model priced by vehicle class (each class of the note on its own bands, times its
// quantity), the real weight as taxed weight unless the destination's state is an exception of
// the model, and a deactivated model, whose routes price nothing in any kind.
#include <gtest/gtest.h>

#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTarifaND.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

const char* const kTarifasTipos = R"SQL(
insert into dbo.grupocliente (sigla, descricao) values ('TVC', 'GRUPO TESTE TIPOS') on conflict do nothing;
insert into dbo.tarrodmod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, tp_class_veiculo)
values ('TVC', 1, 'RODO POR CLASSE', '300', true);
insert into tarifario.tarrodorigem values ('TVC', 1, 'GRU');
insert into tarifario.tarroddestino values ('TVC', 1, 'GRU', 'CNF');
insert into tarifario.tarrodvigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
values ('TVC', 1, 'GRU', 'CNF', '2026-01-01');
insert into tarifario.tarrodpeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                  peso_de, peso_ate, valor, valor_fixo, desconto, sig_veiculo_classificacao) values
  ('TVC', 1, 'GRU', 'CNF', '2026-01-01', 1, 0, 100, 100.00, 'S', 0, 'VUC'),
  ('TVC', 1, 'GRU', 'CNF', '2026-01-01', 2, 101, 500, 300.00, 'S', 0, 'VUC'),
  ('TVC', 1, 'GRU', 'CNF', '2026-01-01', 3, 0, 100, 2.00, 'N', 10, 'TRUCK');
insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, peso_real)
values ('TVC', 1, 'AEREO PESO REAL', '167', 'S');
insert into tarifario.taraereaorigem values ('TVC', 1, 'GRU');
insert into tarifario.taraereadestino values ('TVC', 1, 'GRU', 'CNF');
insert into tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
values ('TVC', 1, 'GRU', 'CNF', '2026-01-01');
insert into tarifario.taraereapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                   peso_de, peso_ate, valor, valor_fixo) values
  ('TVC', 1, 'GRU', 'CNF', '2026-01-01', 1, 0, 100, 10.00, 'N');
)SQL";

class TarifaTiposNDTest : public cadtest::SessaoTest {
protected:
    static void SetUpTestSuite()
    {
        SessaoTest::SetUpTestSuite();
        runScript(QString::fromUtf8(kTarifasTipos));
    }

    // "total taxed-weight tariff-used" of one call for 20 kg (real weight 12) on GRU-CNF with the
    // note's vehicle classes `veiculos`; nothing priced leaves the taxed weight alone.
    QString tarifa(const QString& tipo, const QString& veiculos = QString())
    {
        return main()
            .queryValue(QStringLiteral(
                            "select concat_ws(' ', total_tarifa::text, peso_taxado::text, tarifa_utilizada) "
                            "from dbo.stored_calcula_tarifa(tipo => :tipo, sig_grupocliente => 'TVC', seq_modelo => 1, "
                            "sig_origem => 'GRU', sig_destino => 'CNF', vigencia => '2026-03-10 10:00', "
                            "peso_taxado => 20, peso_real => 12, veiculos => cast(:veiculos as jsonb))"),
                        {tipo, veiculos.isEmpty() ? QVariant() : QVariant(veiculos)})
            .toString();
    }
};

TEST_F(TarifaTiposNDTest, RoadByVehicleClassPricesEachClassOfTheNoteOnItsOwnBands)
{
    const QString classes = QStringLiteral(R"([{"sig":"VUC","qtde":2},{"sig":"TRUCK","qtde":1}])");
    // VUC 100.00 x 2 + TRUCK 2.00 x 20 less 10 % = 236.00.
    EXPECT_EQ(tarifa("R", classes), "236.00 20 STVC");

    runScript(QStringLiteral("update dbo.tarrodmod set tp_class_veiculo = false where sig_grupocliente = 'TVC'"));
    // Without the mark every band counts: the first reaching 20 kg is VUC's 0-100.
    EXPECT_EQ(tarifa("R", classes), "100.00 20 STVC");
    runScript(QStringLiteral("update dbo.tarrodmod set tp_class_veiculo = true where sig_grupocliente = 'TVC'"));
}

// The tariff step sends the classes the note holds, saved or not: a new note is priced with them.
TEST_F(TarifaTiposNDTest, TheStepPricesTheClassesOfANoteNotSavedYet)
{
    TNotaDespacho nota(&main());
    nota.NovaND();
    TNotaDespacho::RegrasSuspensas calculando(nota);
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    const QVariantList valores{"R", "TVC", 1, "GRU", "CNF", "S", 20, 20};
    const char* campos[] = {"TIPO_TABELA", "SIG_GRUPORODOVIARIO", "MOD_RODOVIARIO", "REM_SIGLAAEREA",
                            "DEST_SIGLAAEREA", "TARIFA_CALC", "QUANT_TOT_PESOTAXADO", "QUANT_TOT_PESOFAIXA"};
    for (int i = 0; i < valores.size(); ++i)
        nd.fieldByName(QLatin1String(campos[i])).setValue(valores[i]);
    korv::db::Dataset& classes = *nota.QryNotaDespachoVeiculoClassificacao;
    for (const auto& [classe, quantidade] : {std::pair{"VUC", 2}, std::pair{"TRUCK", 1}}) {
        classes.append();
        classes.fieldByName(QStringLiteral("SIG_VEICULO_CLASSIFICACAO")).setValue(QLatin1String(classe));
        classes.fieldByName(QStringLiteral("QTDE")).setValue(quantidade);
        classes.post();
    }
    OpcoesTarifaND opcoes;
    opcoes.emissao = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    CalculaTarifaND(nota, opcoes);
    EXPECT_EQ(nd.fieldByName(QStringLiteral("TARIFA_VALOR")).asCurrency(), korv::db::Currency(236));
}

TEST_F(TarifaTiposNDTest, RealWeightUnlessTheDestinationStateIsAnException)
{
    EXPECT_EQ(tarifa("A"), "120.00 12 STVC");
    runScript(QStringLiteral(
        "insert into tarifario.taraereamodpesorealexcecao select 'TVC', 1, c.sig_estado from dbo.siglaaerea s "
        "join dbo.cidade c on c.codigo = s.cod_cidade where s.sigla = 'CNF'"));
    EXPECT_EQ(tarifa("A"), "200.00 20 STVC");
    runScript(QStringLiteral("delete from tarifario.taraereamodpesorealexcecao where sig_grupocliente = 'TVC'"));
}

TEST_F(TarifaTiposNDTest, DeactivatedModelPricesNothing)
{
    runScript(QStringLiteral("update dbo.taraereamod set desativar = 'S' where sig_grupocliente = 'TVC'"));
    EXPECT_EQ(tarifa("A"), "20") << "taxed weight as sent, no tariff";
    EXPECT_TRUE(main()
                    .queryValue(QStringLiteral("select dbo.getvigencia('A', 'TVC', 1, 'GRU', 'CNF', '2026-03-10')"))
                    .isNull());
    runScript(QStringLiteral("update dbo.taraereamod set desativar = 'N' where sig_grupocliente = 'TVC'"));
    EXPECT_EQ(tarifa("A"), "120.00 12 STVC");
}

}  // namespace
