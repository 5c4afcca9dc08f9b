// The batch conversion's preview list and numbering: each ND's tax figures as the single-ND
// conversions show them, a failed preview, what a ticked item asks of the engines, and the
// running document number.
#include <gtest/gtest.h>

#include "documents/UPreviewFiscal.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "tests/documents/ImpressaoNDTeste.h"

namespace {

class PreviewFiscalTest : public doctest::ImpressaoNDTest {};

TEST_F(PreviewFiscalTest, EachModalShowsTheFiguresOfItsOwnConversionPreview)
{
    // ND 4567 is priced across states: ICMS, no ISS.
    struct Caso {
        int tipo;
        const char* unica;  // the single-ND preview of the same modal
    };
    for (const Caso& c : {Caso{0, "select aliquota_icms, base_icms, base_icms_nd, valor_tot_frete, cod_cfo"
                                  " from dbo.stored_converte_ctrc_preview(1, 4567, -1)"},
                          Caso{1, "select aliquota, base_icms, base_calculo, valor_tot_frete_nd, cod_cfo"
                                  " from dbo.stored_status_nota_despacho_house_preview(1, 4567, -1)"}}) {
        const ItemPreviewFiscal item = MontaItemPreviewFiscal(main(), c.tipo, 1, 4567, QStringLiteral("ACME"),
                                                              QStringLiteral("CTR"), QStringLiteral("0"));
        ASSERT_FALSE(item.falhou) << item.colunas.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(item.colunas.size(), 14);
        EXPECT_EQ(item.colunas.mid(0, 3), (QStringList{"ACME", "1 - 4567", "CTR"}));
        korv::db::Dataset unica(&main(), QString::fromLatin1(c.unica));
        unica.open();
        auto texto = [&unica](int i) { return unica.field(i).asCurrency().toText(2); };
        EXPECT_EQ(item.colunas[3], texto(0)) << "rate, modal " << c.tipo;
        EXPECT_EQ(item.colunas[4], texto(1)) << "base, modal " << c.tipo;
        EXPECT_EQ(item.colunas[5], texto(2)) << "calculation base, modal " << c.tipo;
        EXPECT_EQ(item.colunas[6], texto(3)) << "total, modal " << c.tipo;
        EXPECT_EQ(item.colunas[10], unica.field(4).asString()) << "CFOP, modal " << c.tipo;
        EXPECT_NE(item.colunas[6], QStringLiteral("0,00"));
        EXPECT_EQ(item.colunas[12], QStringLiteral("0"));
        EXPECT_TRUE(item.marcado);
        EXPECT_FALSE(item.jaConvertido);
    }
    const ItemPreviewFiscal convertido = MontaItemPreviewFiscal(main(), 0, 1, 4567, QStringLiteral("ACME"),
                                                                QStringLiteral("CTR"), QStringLiteral("5555"));
    EXPECT_TRUE(convertido.jaConvertido);
    EXPECT_FALSE(convertido.marcado);
}

TEST_F(PreviewFiscalTest, AMissingNDIsAFailedPreviewThatNothingConverts)
{
    const ItemPreviewFiscal item =
        MontaItemPreviewFiscal(main(), 0, 1, 999999, QStringLiteral("X"), QString(), QStringLiteral("0"));
    EXPECT_TRUE(item.falhou);
    EXPECT_TRUE(item.jaConvertido);
    ASSERT_EQ(item.colunas.size(), 4);
    EXPECT_EQ(item.colunas[3], QStringLiteral("ND 1-999999 não encontrada."));
    ItemPreviewFiscal marcado = item;
    marcado.marcado = true;
    EXPECT_EQ(AcaoItemLote(marcado, true), AcaoItemLoteFiscal::Pula);
}

TEST_F(PreviewFiscalTest, AnElectronicBatchGoesOnOnlyAfterAnAuthorisedCTe)
{
    QString falha;
    EXPECT_FALSE(VerificaCTeLote(main(), 1, 999999, falha));
    EXPECT_TRUE(falha.isEmpty());
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status, dt_emissao)"
              " values ('35261211222333000181570010000045671000000011', 1, 4567, '01', '', '<a/>', 204, '2026-12-01 10:00');"
              "insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, usuario,"
              " dt_situacao) values (1, 4567, '35261211222333000181570010000045671000000011', 204, 'Rejeitado',"
              " '204 - Rejeição: Duplicidade de CT-e', 'WEB', '2026-12-01 10:01');");
    EXPECT_FALSE(VerificaCTeLote(main(), 1, 4567, falha));
    EXPECT_EQ(falha, QStringLiteral("Erro no CT-e da ND 1-4567 : 204 - Rejeição: Duplicidade de CT-e"));
    runScript("insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, usuario,"
              " dt_situacao) values (1, 4567, '35261211222333000181570010000045671000000011', 100, 'Autorizado',"
              " '100 - Autorizado o uso do CT-e', 'WEB', '2026-12-01 10:05');");
    EXPECT_TRUE(VerificaCTeLote(main(), 1, 4567, falha));
    EXPECT_TRUE(falha.isEmpty());
    runScript("delete from dbo.cte_historico where numero_nd = 4567; delete from dbo.cte where numero_nd = 4567;");
}

TEST(AcaoItemLoteFiscal, AConvertedNDIsOnlyReprintedNeverUndone)
{
    struct Caso {
        bool marcado, jaConvertido, reimprime;
        AcaoItemLoteFiscal esperada;
    };
    for (const Caso& c : {Caso{false, false, false, AcaoItemLoteFiscal::Pula},
                          Caso{true, false, false, AcaoItemLoteFiscal::Converte},
                          Caso{true, false, true, AcaoItemLoteFiscal::Converte},
                          Caso{true, true, false, AcaoItemLoteFiscal::Pula},
                          Caso{true, true, true, AcaoItemLoteFiscal::Reimprime}}) {
        ItemPreviewFiscal item;
        item.marcado = c.marcado;
        item.jaConvertido = c.jaConvertido;
        EXPECT_EQ(AcaoItemLote(item, c.reimprime), c.esperada) << c.marcado << c.jaConvertido << c.reimprime;
    }
    EXPECT_EQ(ChaveItemPreviewFiscal(QStringLiteral(" 12 - 345 ")), (std::pair{12, 345}));
    EXPECT_EQ(ChaveItemPreviewFiscal(QStringLiteral("12345")), std::nullopt);
}

TEST(NumeracaoLoteFiscal, TheFirstNumberIsAskedOnceAndAnImposedOneLeavesItAlone)
{
    int perguntas = 0;
    auto responde = [&perguntas](const char* texto) {
        return [&perguntas, texto]() -> std::optional<QString> {
            ++perguntas;
            if (!texto)
                return std::nullopt;
            return QString::fromLatin1(texto);
        };
    };
    NumeracaoLoteFiscal n;
    QList<int> numeros;
    for (int imposto : {0, 0, 900, 0}) {
        numeros << n.numeroConversao(imposto, false, responde(" 500 ")).value_or(-1);
        n.concluida(imposto);
    }
    EXPECT_EQ(numeros, (QList<int>{500, 501, 900, 502}));
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(n.numeroConversao(0, false, responde("1")), 503) << "a second run goes on";

    for (const char* invalida : {static_cast<const char*>(nullptr), "", "abc", "12x"}) {
        NumeracaoLoteFiscal m;
        EXPECT_EQ(m.numeroConversao(0, false, responde(invalida)), std::nullopt) << (invalida ? invalida : "cancelled");
        EXPECT_EQ(m.proximo(), 0);
    }
    NumeracaoLoteFiscal eletronica;
    perguntas = 0;
    EXPECT_EQ(eletronica.numeroConversao(0, true, responde("500")), 1);
    EXPECT_EQ(perguntas, 0) << "electronic mode asks no number";
}

}  // namespace
