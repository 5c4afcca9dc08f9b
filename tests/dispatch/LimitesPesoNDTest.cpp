// The weight limits of the special tariff groups in the calculation run of a hidden note paid by a
// client without service: a PAC or PPE table above 25 kg and an EDR table above 5 kg switch to the
// payer's alternative group (in the group field of the note's tariff kind and as its surcharge
// group), a fractional ENC table above 25 kg to the air tariff; at the bound and with a service
// nothing switches. And the company group whose pick-ups are priced as unproductive.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UGeneralidadeND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Dataset;

const char* const kAcmeBH = "11222333000262";  // no service offered
const char* const kAcme = "11222333000181";

struct CasoLimite {
    const char* nome;
    const char* tipo;        // TIPO_TABELA
    const char* campo;       // the group field of that kind
    const char* grupo;       // the special group in it
    const char* pesoReal;    // kg, no cubage rows: the taxed weight
    bool comServico;         // informed-value mode: EXT_ID_SERVICO -1
    bool troca;              // the limit fires
};

const CasoLimite kCasos[] = {
    {"PAC no limite", "A", "SIG_GRUPOAEREA", "PAC", "25", false, false},
    {"PAC acima", "A", "SIG_GRUPOAEREA", "PAC", "25.5", false, true},
    {"PPE acima", "A", "SIG_GRUPOAEREA", "PPE", "30", false, true},
    {"PAC rodoviária acima", "R", "SIG_GRUPORODOVIARIO", "PAC", "40", false, true},
    {"EDR no limite", "A", "SIG_GRUPOAEREA", "EDR", "5", false, false},
    {"EDR acima", "A", "SIG_GRUPOAEREA", "EDR", "6", false, true},
    {"ENC no limite", "C", "SIG_GRUPOCORREIO", "ENC", "25", false, false},
    {"ENC acima", "C", "SIG_GRUPOCORREIO", "ENC", "26", false, true},
    {"PAC acima com serviço", "A", "SIG_GRUPOAEREA", "PAC", "30", true, false},
};

class LimitesPesoNDTest : public cadtest::SessaoTest {
protected:
    QString texto(const Dataset& nd, const char* campo)
    {
        const korv::db::Field& field = nd.fieldByName(QLatin1String(campo));
        return field.isNull() ? QString() : field.asString().trimmed();
    }
    // A note from Belo Horizonte to São Paulo paid by its sender, priced by the special group in
    // the field of its tariff kind, with a surcharge model of the standard group.
    void preenche(TNotaDespacho& nota, const CasoLimite& caso)
    {
        Dataset& nd = *nota.Qry_NotaDespacho;
        const auto define = [&nd](const char* campo, const QVariant& valor) {
            nd.fieldByName(QLatin1String(campo)).setValue(valor);
        };
        define("CIF_FOB", QStringLiteral("C"));
        define("REM_COD_CNPJ_CPF", QLatin1String(kAcmeBH));
        define("REM_CIDADE", QStringLiteral("BELO HORIZONTE"));
        define("REM_ESTADO", QStringLiteral("MG"));
        define("DEST_COD_CNPJ_CPF", QLatin1String(kAcme));
        define("DEST_CIDADE", QStringLiteral("SÃO PAULO"));
        define("DEST_ESTADO", QStringLiteral("SP"));
        define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        define("VALOR_TOT_NOTA_FISCAL", QStringLiteral("1000"));
        nd.fieldByName(QStringLiteral("QUANT_TOT_PESOREAL")).setAsCurrency(*korv::db::Currency::fromSqlText(caso.pesoReal));
        define("QUANT_TOT_VOLUME", 1);
        define("TIPO_TABELA", QLatin1String(caso.tipo));
        define(caso.campo, QLatin1String(caso.grupo));
        define(caso.tipo == QLatin1String("A") ? "MOD_AEREA" : caso.tipo == QLatin1String("R") ? "MOD_RODOVIARIO" : "MOD_CORREIO", 1);
        define("SIG_GRUPOGENERALIDADE", QStringLiteral("PAD"));
        define("MOD_GENERALIDADE", valor(QStringLiteral("select min(sequencia) from dbo.generalidade "
                                                        "where sig_grupocliente = 'PAD' and desativar = 'N'")));
        // Informed-value mode: service -1, as the quotation prices.
        nota.Contexto().ValorInformadoND = caso.comServico;
        nota.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("N");
    }
};

TEST_F(LimitesPesoNDTest, GruposEspeciaisTrocamAcimaDoLimiteSemServico)
{
    const QString alternativo = valor(QStringLiteral("select retsig_grupoalternativa from dbo.stored_fk_cliente_tarifa_novo(:c, 'N')"),
                                      {QLatin1String(kAcmeBH)}).toString();
    const QString aereo = valor(QStringLiteral("select retsig_grupoaerea from dbo.stored_fk_cliente_tarifa_novo(:c, 'N')"),
                                {QLatin1String(kAcmeBH)}).toString();
    ASSERT_EQ(alternativo, QStringLiteral("PAD"));
    ASSERT_EQ(aereo, QStringLiteral("ACM"));
    for (const CasoLimite& caso : kCasos) {
        TNotaDespacho nota(&main());
        nota.NovaND();
        preenche(nota, caso);
        UltimaMensagemSilenciada.clear();
        try {
            nota.Calcular();
        } catch (const korv::db::Abort&) {
            // The alternative group may not price this route: the switch is what is checked.
        }
        const Dataset& nd = *nota.Qry_NotaDespacho;
        const bool encomenda = QLatin1String(caso.grupo) == QLatin1String("ENC");
        if (!caso.troca) {
            EXPECT_EQ(texto(nd, caso.campo), QLatin1String(caso.grupo)) << caso.nome;
            EXPECT_EQ(texto(nd, "TIPO_TABELA"), QLatin1String(caso.tipo)) << caso.nome;
            EXPECT_FALSE(UltimaMensagemSilenciada.contains(QStringLiteral("Peso máximo"))) << caso.nome;
            continue;
        }
        // The group switched to: the payer's alternative group when the note's air group is a
        // special table, else the payer's air group (the road and fractional notes here have none).
        const bool aereaEspecial = QLatin1String(caso.campo) == QLatin1String("SIG_GRUPOAEREA");
        const QString esperado = aereaEspecial ? alternativo : aereo;
        if (encomenda) {
            EXPECT_EQ(texto(nd, "TIPO_TABELA"), QStringLiteral("A")) << caso.nome;
            EXPECT_EQ(texto(nd, "SIG_GRUPOAEREA"), esperado) << caso.nome;
        } else {
            EXPECT_EQ(texto(nd, caso.campo), esperado) << caso.nome;
            EXPECT_EQ(texto(nd, "SIG_GRUPOGENERALIDADE"), esperado) << caso.nome;
        }
        EXPECT_TRUE(nota.TarifaPagador.UsaTarifaAlternativa || !nota.Calculada()) << caso.nome;
    }
}

TEST_F(LimitesPesoNDTest, GrupoDaColetaImprodutivaVemDaConfiguracao)
{
    TNotaDespacho nota(&main());
    nota.NovaND();
    Dataset& nd = *nota.Qry_NotaDespacho;
    const auto improdutiva = [&nd](int grupo) {
        nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(grupo);
        return ColetaImprodutivaND(nd);
    };
    // Unset, the group is 100.
    EXPECT_TRUE(improdutiva(100));
    EXPECT_FALSE(improdutiva(1));
    GravaIni(QStringLiteral("CALCULO"), QStringLiteral("GRUPO COLETA IMPRODUTIVA"), QStringLiteral("7"));
    EXPECT_TRUE(improdutiva(7));
    EXPECT_FALSE(improdutiva(100));
    GravaIni(QStringLiteral("CALCULO"), QStringLiteral("GRUPO COLETA IMPRODUTIVA"), QStringLiteral("100"));
}

}  // namespace
