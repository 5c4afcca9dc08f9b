// The confrete rules as the database keeps and applies them: which service an air shipment
// switches to (the rule, then the route exception of the service found), the refusals of the
// record procedures, and what happens to rules and exceptions when their services go or are
// copied.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tariffs/ServicoConfreteBancoTest.h"

namespace {

// Writes rules and exceptions through their record procedures, then asks the lookup functions
// which service given shipments would get. The helpers regra and excecao return the refusal text,
// so an empty text means the row was accepted, both when a test prepares data and when it checks
// it. Every test starts from dadosConfrete, which clears the rules and exceptions of services 9001
// to 9004 and puts back what is absent. Expected services are therefore fixed keys, except in the
// demo test, which compares descriptions.
const QVariant kNulo;

class ConfreteBancoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Runs before each test, which its "on conflict do nothing" inserts allow. It also brings
        // service 9002 back after the test that deletes it.
        runScript(confretetest::dadosConfrete());
    }
    // The error text of a statement, empty when it ran.
    QString erro(const QString& sql, const QVariantList& valores = {})
    {
        try {
            main().queryValue(sql, valores);
        } catch (const korv::db::DbError& e) {
            return e.userMessage();
        }
        return {};
    }
    // Takes eight values in this order: operation, rule key, carrier group, tariff kind, freight
    // kind, emergency, auxiliary service, defined service. The auxiliary service is the one the
    // shipment has now, the defined one is what it switches to.
    QString regra(const QVariantList& valores)
    {
        return erro(QStringLiteral("select dbo.stored_iae_confrete_servico(:t, :id, :g, :tar, :fr, :em, :aux, :def, "
                                   "null, null, null)"),
                    valores);
    }
    // Takes seven values in this order: operation, defined service, origin, destination, service
    // to use, via, inverse criterion. The service comes before the via, which is easy to swap when
    // adding a row.
    QString excecao(const QVariantList& valores)
    {
        return erro(QStringLiteral("select dbo.stored_iae_confrete_servico_excecao(:t, :def, :o, :d, :s, :v, :c, null)"),
                    valores);
    }
    int servicoConfrete(const QVariant& grupo, const QVariant& tarifa, const QVariant& frete, const QVariant& emergencia,
                        const QVariant& servico)
    {
        // The null answered for a shipment without a current service becomes 0, so it can stand in
        // the table of expected keys.
        return valor(QStringLiteral("select coalesce(dbo.getservicoconfrete(:g, :t, :f, :e, :s), 0)"),
                     {grupo, tarifa, frete, emergencia, servico})
            .toInt();
    }
    int servicoExcecao(int servico, const QString& origem, const QString& destino, const QVariant& via)
    {
        return valor(QStringLiteral("select dbo.getServicoConfreteExcecao(:s, :o, :d, :v)"),
                     {servico, origem, destino, via})
            .toInt();
    }
};

TEST_F(ConfreteBancoTest, TheRuleOfTheShipmentsGroupTariffFreightAndEmergencyGivesTheService)
{
    // The first two rules differ in emergency and defined service alone, so a lookup that ignored
    // the emergency mark could not satisfy both of their cases.
    ASSERT_EQ(regra({"I", kNulo, 901, "G", "C", false, 9001, 9002}), "");
    ASSERT_EQ(regra({"I", kNulo, 901, "G", "C", true, 9001, 9003}), "");
    ASSERT_EQ(regra({"I", kNulo, 902, "X", "F", false, 9001, 9004}), "");
    ASSERT_EQ(regra({"I", kNulo, 901, "E", "T", false, 9001, QVariant()}), "") << "no defined service yet";

    // When no rule fits, the answer is the current service given as fifth value: 902, G, C with
    // 9001 stays 9001. The rules name 9001 as auxiliary service, so a shipment already on 9002
    // matches none and stays there.
    const struct {
        QVariant grupo, tarifa, frete, emergencia, servico;
        int esperado;
        const char* caso;
    } casos[] = {
        {901, "G", "C", false, 9001, 9002, "the rule of the group"},
        {901, " g ", "c", false, 9001, 9002, "types trimmed, any case"},
        {901, "G", "C", kNulo, 9001, 9002, "no emergency mark is not emergency"},
        {901, "G", "C", true, 9001, 9003, "the emergency rule"},
        {902, "X", "F", false, 9001, 9004, "another group, express, destination"},
        {902, "X", "F", true, 9001, 9001, "an emergency shipment never takes a normal rule"},
        {902, "G", "C", false, 9001, 9001, "no rule of that group and tariff: the service is kept"},
        {901, "G", "T", false, 9001, 9001, "another payer"},
        {901, "G", "C", false, 9002, 9002, "another current service"},
        {901, "E", "T", false, 9001, 9001, "a rule without defined service switches nothing"},
        {kNulo, "G", "C", false, 9001, 9001, "no carrier group"},
        {901, "G", "C", false, kNulo, 0, "no current service"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(servicoConfrete(c.grupo, c.tarifa, c.frete, c.emergencia, c.servico), c.esperado) << c.caso;
}

TEST_F(ConfreteBancoTest, TheRouteExceptionOfTheServiceFoundPrefersItsDirectionThenItsVia)
{
    // GRU-REC has two rows, one for any via (9003) and one for V01 (9004). REC-GRU has the inverse
    // criterion and could answer for GRU-REC too, but the rows of that direction must win: GRU-REC
    // by V02 gives 9003, not 9001.
    for (const QVariantList& linha : {QVariantList{"I", 9002, "GRU", "REC", 9003, kNulo, false},
                                      QVariantList{"I", 9002, "GRU", "REC", 9004, "V01", false},
                                      QVariantList{"I", 9002, "REC", "GRU", 9001, kNulo, true},
                                      QVariantList{"I", 9002, "SSA", "VCP", 9004, "V02", true},
                                      QVariantList{"I", 9002, "BSB", "CWB", 9003, kNulo, false}})
        ASSERT_EQ(excecao(linha), "") << linha.value(2).toString().toStdString() << linha.value(3).toString().toStdString();

    // The inverse criterion still respects the via. SSA-VCP is registered for V02, so VCP-SSA
    // gives 9004 by V02 and keeps 9002 by V01. BSB-CWB lacks the criterion, so CWB-BSB keeps 9002.
    const struct {
        int servico;
        const char* origem;
        const char* destino;
        QVariant via;
        int esperado;
        const char* caso;
    } casos[] = {
        {9002, "GRU", "REC", "V01", 9004, "the exception of the via"},
        {9002, "gru ", "rec", "v01", 9004, "codes trimmed, any case"},
        {9002, "GRU", "REC", "V02", 9003, "another via: the exception of any via"},
        {9002, "GRU", "REC", kNulo, 9003, "no via: the exception of any via"},
        {9002, "REC", "GRU", "V01", 9001, "its own direction before the inverse of GRU-REC"},
        {9002, "VCP", "SSA", "V02", 9004, "the inverse criterion covers the way back"},
        {9002, "VCP", "SSA", "V01", 9002, "but only on the exception's via"},
        {9002, "CWB", "BSB", kNulo, 9002, "without the inverse criterion the way back is not covered"},
        {9002, "GRU", "CNF", kNulo, 9002, "a route without exception keeps the service"},
        {9003, "GRU", "REC", kNulo, 9003, "the exceptions belong to their service"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(servicoExcecao(c.servico, QString::fromLatin1(c.origem), QString::fromLatin1(c.destino), c.via),
                  c.esperado)
            << c.caso;

    // A shipment asks both in turn: rule first, then the exception of the service it gave.
    ASSERT_EQ(regra({"I", kNulo, 901, "G", "C", false, 9001, 9002}), "");
    // The inner call turns 9001 into 9002 by the rule just added; the outer one finds the GRU-REC
    // exception of 9002 for V01 and gives 9004.
    EXPECT_EQ(valor("select dbo.getServicoConfreteExcecao(dbo.getservicoconfrete(901, 'G', 'C', false, 9001), "
                    "'GRU', 'REC', 'V01')")
                  .toInt(),
              9004);
}

TEST_F(ConfreteBancoTest, TheRecordProceduresRefuseWhatCouldNotBeApplied)
{
    // Gives the duplicate in the table below something to clash with.
    ASSERT_EQ(regra({"I", kNulo, 901, "G", "C", false, 9001, 9002}), "");
    // The duplicate has another defined service, 9003, and lower-case codes, and is refused all
    // the same: the defined service does not make a rule distinct. The change of key 777 uses
    // group 902, so it does not repeat the existing rule.
    const struct {
        QVariantList valores;
        const char* erro;
    } regras[] = {
        {{"I", 0, kNulo, "G", "C", false, 9001, 9002}, "Informe o Grupo de Transportadora."},
        {{"I", 0, 901, "G", "C", false, kNulo, 9002}, "Informe o Serviço Auxiliar."},
        {{"I", 0, 901, "g", "c", false, 9001, 9003},
         "Já existe uma regra de confrete para este grupo de transportadora, tipo de tarifa, tipo de frete, "
         "emergência e serviço auxiliar."},
        {{"I", 0, 901, "Z", "C", false, 9001, 9002},
         "O tipo de tarifa da regra de confrete deve ser G (Geral), X (Expressa) ou E (Específica)."},
        {{"I", 0, 901, "G", "Q", false, 9001, 9002},
         "O tipo de frete da regra de confrete deve ser C (Origem), F (Destino) ou T (Terceiro)."},
        {{"A", 777, 902, "G", "C", false, 9001, 9002}, "Confrete x Serviço não cadastrado(a)."},
    };
    for (const auto& r : regras)
        EXPECT_EQ(regra(r.valores), QString::fromUtf8(r.erro)) << r.erro;

    ASSERT_EQ(excecao({"I", 9002, "GRU", "REC", 9003, "V01", false}), "");
    // The existing exception is GRU-REC by V01. Its repetition differs in service and criterion
    // yet is refused, so route and via identify an exception within its defined service. The
    // removal with a null via finds nothing: null means the row without a via, not any via.
    const struct {
        QVariantList valores;
        const char* erro;
    } excecoes[] = {
        {{"I", kNulo, "GRU", "REC", 9003, kNulo, false}, "Informe o Serviço Definido da regra antes das exceções."},
        {{"I", 9002, "", "REC", 9003, kNulo, false}, "Informe a Origem, o Destino e o Serviço!"},
        {{"I", 9002, "GRU", "REC", kNulo, kNulo, false}, "Informe a Origem, o Destino e o Serviço!"},
        {{"I", 9002, "XYZ", "REC", 9003, kNulo, false}, "Sigla aérea de origem XYZ não cadastrada."},
        {{"I", 9002, "GRU", "gru", 9003, kNulo, false}, "A origem e o destino da exceção devem ser diferentes."},
        {{"I", 9002, "GRU", "REC", 9999, kNulo, false}, "Serviço 9999 não cadastrado."},
        {{"I", 9002, "GRU", "REC", 9003, "V09", false}, "Via V09 não cadastrada."},
        {{"I", 9002, "gru", "rec", 9004, "v01", true}, "A exceção da rota GRU - REC (via V01) já está cadastrada para este serviço."},
        {{"E", 9002, "GRU", "REC", 9003, kNulo, false}, "Exceção de confrete não cadastrada."},
        {{"X", 9002, "GRU", "REC", 9003, kNulo, false}, "Tipo de operação inválido: X."},
    };
    for (const auto& e : excecoes)
        EXPECT_EQ(excecao(e.valores), QString::fromUtf8(e.erro)) << e.erro;

    // Removal finds the row by its via too.
    EXPECT_EQ(excecao({"E", 9002, "gru", "rec", 0, "v01", false}), "");
    EXPECT_EQ(valor("select count(*) from dbo.confrete_servico_excecao where id_servico_confrete = 9002").toInt(), 0);
}

TEST_F(ConfreteBancoTest, ServicesInRulesStayAndDefinedServicesTakeTheirExceptionsAlong)
{
    // Service 9001 is named as auxiliary and 9002 as defined by the rule, while 9003 is named just
    // by the exception. The deletions below try these roles one by one.
    ASSERT_EQ(regra({"I", kNulo, 901, "G", "C", false, 9001, 9002}), "");
    ASSERT_EQ(excecao({"I", 9002, "GRU", "REC", 9003, QVariant(), true}), "");

    // A service a rule names cannot go; the exception's own service neither.
    EXPECT_NE(erro("delete from dbo.servico where id_servico = 9001"), "");
    EXPECT_NE(erro("delete from dbo.servico where id_servico = 9003"), "");

    // The copy of a service's configuration takes its exceptions, not the rules naming it.
    EXPECT_EQ(erro("select dbo.stored_copia_configuracao_servicos('I', '12345678909', 9002, '12345678909', 9004)"), "");
    // Reads as GRU, REC, 9003 and true. A second copied row would add a comma, so the text also
    // proves there is exactly one.
    EXPECT_EQ(valor("select string_agg(sig_origem || sig_destino || id_servico || criterio_inverso, ',') "
                    "from dbo.confrete_servico_excecao where id_servico_confrete = 9004")
                  .toString(),
              "GRUREC9003true");
    // Looks for 9004 in either role, as defined or as auxiliary service.
    EXPECT_EQ(valor("select count(*) from dbo.confrete_servico where 9004 in (id_servico, id_servico_aux)").toInt(), 0);

    // Without the rule, the defined service goes with its exceptions.
    main().execute(QStringLiteral("delete from dbo.confrete_servico where id_servico = 9002"));
    EXPECT_EQ(erro("delete from dbo.servico where id_servico = 9002"), "");
    EXPECT_EQ(valor("select count(*) from dbo.confrete_servico_excecao where id_servico_confrete = 9002").toInt(), 0);
}

TEST_F(ConfreteBancoTest, TheDemoRuleSwitchesTheDemoAirServiceButNotOnItsExceptedRoute)
{
    // Finds the carrier group and the shipment's service by their descriptions and returns the
    // description of the service found, so the test does not depend on the keys of the demo rows.
    // Both calls below give the rule lookup the same arguments, so the difference between their
    // answers comes from the route alone.
    const QString sql = QStringLiteral(
        "select (select s.ds_servico from dbo.servico s where s.id_servico = "
        "dbo.getServicoConfreteExcecao(dbo.getservicoconfrete(g.id_grupotransportadora, 'X', 'C', false, "
        "a.id_servico), :o, :d, '000')) "
        "from dbo.grupo_transportadora g, dbo.servico a where g.descricao = 'CIA AEREA NACIONAL' "
        "and a.cd_cnpj_cpf = '33987654000100' and a.ds_servico = 'AEREO CONVENCIONAL'");
    EXPECT_EQ(valor(sql, {"GRU", "REC"}).toString(), "AEREO EMERGENCIAL");
    EXPECT_EQ(valor(sql, {"CNF", "GRU"}).toString(), "AEREO CONVENCIONAL");
}

}  // namespace
