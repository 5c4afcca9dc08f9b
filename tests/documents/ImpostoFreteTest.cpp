// The taxes of a freight give one answer wherever they are computed: the worked examples of
// "Taxes of a freight" in database/dispatch/PRICING.md through the note's calculation (ISS and
// ICMS steps of a changed CTRC), the conversion preview and save of its transport document, and
// the air waybill's calculation.
#include <gtest/gtest.h>

#include "airwaybills/modelo/UAWB.h"
#include "dispatch/UCalculoND.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/dispatch/PassoCalculoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using dispatchtest::decimal;
using korv::db::Currency;

struct Exemplo {
    const char* nome;
    bool aereo;
    const char* cidadeOrigem;
    const char* ufOrigem;
    const char* cidadeDestino;
    const char* ufDestino;
    const char* ie;  // the recipient's state registration
    const char* iss;
    const char* total;  // the freight of 243.00 with its ISS
    const char* aliquota;
    const char* icms;
    const char* cfop;
};

// Freight 243.00 before taxes; São Paulo charges ISS 5 %, Campinas 2 %, the company group 3 %
// (which is not the rate of any city); SP -> MG for a non-contributor 18 %, SP -> PE 7 % (by
// air 12 % for a non-contributor).
const Exemplo kExemplos[] = {
    {"rodoviário na cidade", false, "SÃO PAULO", "SP", "SÃO PAULO", "SP", "111222333", "12.15", "255.15", "0", "0", "5353"},
    {"alíquota da cidade", false, "CAMPINAS", "SP", "CAMPINAS", "SP", "111222333", "4.86", "247.86", "0", "0", "5353"},
    {"rodoviário no estado", false, "SÃO PAULO", "SP", "CAMPINAS", "SP", "111222333", "0", "243", "12", "29.16", "5353"},
    {"interestadual", false, "SÃO PAULO", "SP", "BELO HORIZONTE", "MG", "111222333", "0", "243", "12", "29.16", "6353"},
    {"não contribuinte", false, "SÃO PAULO", "SP", "BELO HORIZONTE", "MG", "ISENTO", "0", "243", "18", "43.74", "6353"},
    {"aéreo", true, "SÃO PAULO", "SP", "RECIFE", "PE", "111222333", "0", "243", "7", "17.01", "6353"},
    {"aéreo não contribuinte", true, "SÃO PAULO", "SP", "RECIFE", "PE", "", "0", "243", "12", "29.16", "6353"},
};

class ImpostoFreteTest : public dispatchtest::PassoCalculoNDTest {
protected:
    static void SetUpTestSuite()
    {
        PassoCalculoNDTest::SetUpTestSuite();
        runScript(QStringLiteral(
            "update dbo.cidade c set idiss = a.idiss from dbo.aliquota_iss a "
            " where (c.descricao, c.sig_estado, a.aliquota) in (('SÃO PAULO', 'SP', 5), ('CAMPINAS', 'SP', 2));"
            "update dbo.grupoempresa set aliquota_iss = 3;"
            "update dbo.estado_icms set nc_aliquota_rod = 18 where sig_estado = 'SP' and sig_estado_dest = 'MG';"
            "update dbo.estado_icms set nc_aliquota_aerea = 12 where sig_estado = 'SP' and sig_estado_dest = 'PE';"));
    }

    // A saved note of the example, its ISS in its total as a changed note's calculation leaves it.
    void gravaNota(int numero, const Exemplo& e)
    {
        runScript(QStringLiteral(
                      "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, rem_cidade, rem_estado, "
                      "dest_cidade, dest_estado, dest_insest, valor_tot_frete_nd, ext_valor_iss) "
                      "values (1, %1, 'L', 'C', '%2', '%3', '%4', '%5', nullif('%6', ''), %7, %8)")
                      .arg(numero)
                      .arg(QString::fromUtf8(e.cidadeOrigem), QLatin1String(e.ufOrigem), QString::fromUtf8(e.cidadeDestino),
                           QLatin1String(e.ufDestino), QLatin1String(e.ie), QLatin1String(e.total), QLatin1String(e.iss)));
    }
    Currency dinheiro(const QString& sql)
    {
        const QByteArray texto = valor(QStringLiteral("select coalesce((%1)::text, 'nulo')").arg(sql)).toString().toUtf8();
        return Currency::fromSqlText(texto.constData()).value_or(Currency::fromRaw(-1));
    }
};

TEST_F(ImpostoFreteTest, CalculoDaNotaPreviaEConversaoDaoAMesmaResposta)
{
    int numero = 6100;
    for (const Exemplo& e : kExemplos) {
        SCOPED_TRACE(e.nome);
        ++numero;
        if (!e.aereo) {
            nd->NovaND();
            nd->Acao = QStringLiteral("A");
            define("TIPO_ND_CTRC", "C");
            define("CIF_FOB", "C");
            define("REM_CIDADE", QString::fromUtf8(e.cidadeOrigem));
            define("REM_ESTADO", e.ufOrigem);
            define("DEST_CIDADE", QString::fromUtf8(e.cidadeDestino));
            define("DEST_ESTADO", e.ufDestino);
            define("DEST_INSEST", QString::fromUtf8(e.ie));
            cab().fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).setAsCurrency(decimal("243"));
            CalculaIssND(*nd);
            CalculaIcmsND(*nd);
            EXPECT_EQ(moeda("EXT_VALOR_ISS"), decimal(e.iss)) << "calculation";
            EXPECT_EQ(moeda("VALOR_TOT_FRETE_ND"), decimal(e.total)) << "calculation";
            EXPECT_EQ(moeda("EXT_ALIQ_ICMS"), decimal(e.aliquota)) << "calculation";
            EXPECT_EQ(moeda("EXT_VALOR_ICMS"), decimal(e.icms)) << "calculation";
            EXPECT_EQ(cab().fieldByName(QStringLiteral("EXT_COD_FISCAL")).asString(), QLatin1String(e.cfop));
        }

        gravaNota(numero, e);
        const QString previa = e.aereo
            ? QStringLiteral("select aliquota, valor_icms, cod_cfo, '0' as iss, valor_tot_frete_nd as total "
                             "from dbo.stored_status_nota_despacho_house_preview(1, %1, -1)")
            : QStringLiteral("select aliquota_icms as aliquota, valor_icms, cod_cfo, ext_valor_iss as iss, "
                             "valor_tot_frete as total from dbo.stored_converte_ctrc_preview(1, %1, -1)");
        const auto coluna = [&](const char* nome) {
            return dinheiro(QStringLiteral("select %1 from (%2) p").arg(QLatin1String(nome), previa.arg(numero)));
        };
        EXPECT_EQ(coluna("aliquota"), decimal(e.aliquota)) << "preview";
        EXPECT_EQ(coluna("valor_icms"), decimal(e.icms)) << "preview";
        EXPECT_EQ(coluna("iss"), decimal(e.iss)) << "preview";
        EXPECT_EQ(coluna("total"), decimal(e.total)) << "preview";

        // The save writes what the preview showed, and a second conversion finds the same.
        for (int vez = 0; vez < 2; ++vez) {
            if (e.aereo)
                valor(QStringLiteral("select retorna from dbo.stored_status_nota_despacho_house('G', 1, %1, %2, null, -1, '1', 1)")
                          .arg(numero)
                          .arg(numero));
            else
                valor(QStringLiteral("select ret_msg from dbo.stored_converte_ctrc('G', 1, %1, %2, null, '1', 1, -1)")
                          .arg(numero)
                          .arg(numero));
            const QString nota = QStringLiteral("from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = %1").arg(numero);
            EXPECT_EQ(dinheiro(QStringLiteral("select ext_valor_icms ") + nota), decimal(e.icms)) << "save " << vez;
            EXPECT_EQ(dinheiro(QStringLiteral("select ext_valor_iss ") + nota), decimal(e.iss)) << "save " << vez;
            EXPECT_EQ(dinheiro(QStringLiteral("select valor_tot_frete_nd ") + nota), decimal(e.total)) << "save " << vez;
            EXPECT_EQ(valor(QStringLiteral("select ext_cod_fiscal ") + nota).toString(), QLatin1String(e.cfop));
        }
    }
}

// A note without ISS in its total yet (a new note's calculation charges none) gets it from its
// conversion inside one city, and its total then carries it.
TEST_F(ImpostoFreteTest, ConversaoNaCidadeSomaOIssAoTotalDaNotaNova)
{
    Exemplo nova = kExemplos[0];
    nova.iss = "0";
    nova.total = "243";
    gravaNota(6200, nova);
    valor(QStringLiteral("select ret_msg from dbo.stored_converte_ctrc('G', 1, 6200, 6200, null, '1', 1, -1)"));
    EXPECT_EQ(dinheiro(QStringLiteral("select ext_valor_iss from dbo.nota_despacho where numero_nd = 6200")), decimal("12.15"));
    EXPECT_EQ(dinheiro(QStringLiteral("select valor_tot_frete_nd from dbo.nota_despacho where numero_nd = 6200")),
              decimal("255.15"));
}

// The waybill's ICMS at the rate the rule finds for its airports' states and its consignee, also
// with a typed tariff: the airline's freight of 243.00 between GRU and REC plus its destination
// fee of 20.10 (kept), 263.10.
TEST_F(ImpostoFreteTest, AwbCobraAAliquotaDaRegraTambemComTarifaDigitada)
{
    runScript(awbtest::fixturaTarifas());
    TAWB awb(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
    QStringList mensagens;
    awb.Tela.mensagem = [&](const QString& texto, int) { mensagens << texto; };
    int numero = 7100;
    for (const Exemplo& e : kExemplos) {
        if (!e.aereo)
            continue;
        SCOPED_TRACE(e.nome);
        ++numero;
        runScript(QStringLiteral("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, conteudo, "
                                 "embalagem, tipo_tarifa, calc_tarifa, calc_tx_ter_destino, total_awb, aliq_calc, aliquota_icms, frap, "
                                 "cod_cidade, insc_est) values ('%1', 'CAR', 'GRU', 'REC', '2026-03-01 10:00', 'PECAS', 'CAIXA', "
                                 "'G', 'N', 'S', 243, 'S', 0, 'S', dbo.getcidade('RECIFE', 'PE'), nullif('%2', ''))")
                      .arg(numero)
                      .arg(QLatin1String(e.ie)));
        awb.abreAWB(QStringLiteral("CAR"), QString::number(numero), false);
        awb.RecalcularAWB = true;
        ASSERT_TRUE(awb.Alterar());
        awb.Calcular();
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
        EXPECT_EQ(awb.Qry_Awb->fieldByName(QStringLiteral("ALIQUOTA_ICMS")).asCurrency(), decimal(e.aliquota));
        EXPECT_EQ(awb.TotalAWB, QStringLiteral("263,10"));
        EXPECT_EQ(awb.Qry_Awb->fieldByName(QStringLiteral("ICMS")).asCurrency(), decimal(e.icms[0] == '1' ? "18.42" : "31.57"));
        awb.Cancelar();
    }
}

}  // namespace
