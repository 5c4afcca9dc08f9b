// The taxes of the calculation run (ISS, then ICMS) on a freight of 243.00, by the table of
// database/dispatch/PRICING.md: a new or a changed note, a CTRC entered as ND or not, from São
// Paulo to São Paulo (ISS 5 % in the city) or to Belo Horizonte.
#include <gtest/gtest.h>

#include "dispatch/UCalculoND.h"
#include "tests/dispatch/PassoCalculoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using dispatchtest::decimal;

class ImpostosNDTest : public dispatchtest::PassoCalculoNDTest {
protected:
    static void SetUpTestSuite()
    {
        PassoCalculoNDTest::SetUpTestSuite();
        runScript(QStringLiteral("update dbo.cidade set idiss = (select idiss from dbo.aliquota_iss where aliquota = 5) "
                                 "where descricao = 'SÃO PAULO' and sig_estado = 'SP'"));
    }
    QString texto(const char* campo) { return cab().fieldByName(QLatin1String(campo)).asString(); }
};

TEST_F(ImpostosNDTest, TabelaDosImpostosDoCalculo)
{
    struct Caso {
        const char* acao;
        const char* tipo;  // TIPO_ND_CTRC
        const char* cidade;
        const char* uf;
        const char* iss;
        const char* total;
        const char* aliquota;  // empty: the ICMS fields stay empty
        const char* base;
        const char* icms;
        const char* cfop;
    };
    // Inside one city the freight bears ISS, never ICMS: a changed CTRC keeps the ISS its
    // calculation added to the total.
    const Caso casos[] = {
        {"I", "N", "SÃO PAULO", "SP", "0", "243", "", "", "", ""},
        {"A", "N", "SÃO PAULO", "SP", "12.15", "255.15", "", "", "", ""},
        {"I", "N", "BELO HORIZONTE", "MG", "0", "243", "", "", "", ""},
        {"A", "N", "BELO HORIZONTE", "MG", "0", "243", "", "", "", ""},
        {"I", "C", "SÃO PAULO", "SP", "0", "243", "0", "0", "0", "5353"},
        {"A", "C", "SÃO PAULO", "SP", "12.15", "255.15", "0", "0", "0", "5353"},
        {"I", "C", "BELO HORIZONTE", "MG", "0", "243", "12", "243", "29.16", "6353"},
        {"A", "C", "BELO HORIZONTE", "MG", "0", "243", "12", "243", "29.16", "6353"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(caso.acao, caso.tipo, caso.uf).toStdString());
        nd->NovaND();
        nd->Acao = QLatin1String(caso.acao);
        define("TIPO_ND_CTRC", caso.tipo);
        define("CIF_FOB", "C");
        define("REM_CIDADE", QStringLiteral("SÃO PAULO"));
        define("REM_ESTADO", "SP");
        define("DEST_CIDADE", QString::fromUtf8(caso.cidade));
        define("DEST_ESTADO", caso.uf);
        define("EXT_ALIQ_ICMS", 7);  // left by an earlier calculation
        cab().fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).setAsCurrency(decimal("243"));

        CalculaIssND(*nd);
        CalculaIcmsND(*nd);

        EXPECT_EQ(moeda("EXT_VALOR_ISS"), decimal(caso.iss));
        EXPECT_EQ(moeda("VALOR_TOT_FRETE_ND"), decimal(caso.total));
        if (*caso.aliquota == '\0') {
            EXPECT_TRUE(cab().fieldByName(QStringLiteral("EXT_ALIQ_ICMS")).isNull());
            EXPECT_TRUE(cab().fieldByName(QStringLiteral("EXT_BASE_CALCULO")).isNull());
            EXPECT_TRUE(cab().fieldByName(QStringLiteral("EXT_COD_FISCAL")).isNull());
        } else {
            EXPECT_EQ(moeda("EXT_ALIQ_ICMS"), decimal(caso.aliquota));
            EXPECT_EQ(moeda("EXT_BASE_CALCULO"), decimal(caso.base));
            EXPECT_EQ(moeda("EXT_VALOR_ICMS"), decimal(caso.icms));
            EXPECT_EQ(texto("EXT_COD_FISCAL"), QLatin1String(caso.cfop));
        }
    }
}

// A note that came from a quotation gets no ISS, once the quotation history exists.
TEST_F(ImpostosNDTest, NotaDeCotacaoAceitaNaoTemIss)
{
    runScript(QStringLiteral(
        "insert into dbo.coleta (cod_grupoempresa, numero_coleta) values (1, 4242);"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cod_grupoempresa_coleta, cod_coleta) "
        "values (1, 4242, 1, 4242);"));
    const auto precotada = [this] {
        return valor(QStringLiteral("select dbo.isndprecotada(1, 4242)")).toBool();
    };
    EXPECT_FALSE(precotada()) << "no quotation of its pick-up: the note did not come from one";
    runScript(QStringLiteral(
        "insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, cod_grupoempresa_coleta, "
        "numero_coleta, aceita) values (1, '00000000000191', 1, 4242, 0);"));
    EXPECT_FALSE(precotada()) << "a quotation not accepted";
    runScript(QStringLiteral("update dbo.cotacao_historico set aceita = 1"));
    EXPECT_TRUE(precotada());

    nd->CarregaND(QStringLiteral("1"), QStringLiteral("4242"));
    nd->AlteraND();
    nd->Acao = QStringLiteral("A");
    define("CIF_FOB", "C");
    define("REM_CIDADE", QStringLiteral("SÃO PAULO"));
    define("REM_ESTADO", "SP");
    define("DEST_CIDADE", QStringLiteral("SÃO PAULO"));
    define("DEST_ESTADO", "SP");
    cab().fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).setAsCurrency(decimal("243"));
    CalculaIssND(*nd);
    EXPECT_EQ(moeda("VALOR_TOT_FRETE_ND"), decimal("243"));
    runScript(QStringLiteral("delete from dbo.cotacao_historico where cod_cotacao = 1"));
}

}  // namespace
