// The result sheets of the deadline tools at the stand-in report service: the recalculation of a
// list of notes (each note's step and limit) and the measurement sheet (delivery against the
// limit plus the modal's tolerance), requested by catalogued id with typed parameters.
#include <gtest/gtest.h>

#include "geography/UFerramentasPrazo.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

class PrazosWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        runScript(
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, "
            "rem_cidade, rem_estado, dest_cidade, dest_estado, rem_siglaaerea, dest_siglaaerea, rem_localizacao, "
            "dest_localizacao, ext_id_servico, conteudo, data_emissao) "
            "select 1, n, 'C', '11222333000181', '12345678909', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', 'CGH', "
            "'GIG', 'C', 'C', (select min(id_servico) from dbo.servico where ds_servico = 'AEREO CONVENCIONAL'), "
            "'ELETRONICOS', '2025-03-10 09:00' from generate_series(9601, 9602) n on conflict do nothing;"
            "insert into dbo.prazo_entrega values ('CGH','C','GIG','C',2,3,4) on conflict do nothing;");
    }
};

TEST_F(PrazosWebTest, RecalculationSheetListsEachNotesStepAndLimit)
{
    const QString sessao = SessaoWebUsuario();
    PreparaTabelaRecalculoPrazo(main());
    main().execute("insert into auxplanprazo values (1, 9601), (1, 9602), (1, 9699)");
    EXPECT_EQ(RecalculaPrazosEncenados(main(), sessao), 2);
    const QStringList linhas = LinhasPlanilhaRecalculo(sessao);
    EXPECT_EQ(linhas, QStringList({"@sessao=" + sessao, "head=Planilha de recálculo de Prazo de NDs", "idrelatorio=2122"}));
    const QString zip = PedidoRelatorioWeb(linhas);
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(zip);
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha de recálculo de Prazo de NDs"));
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), QStringLiteral("9601"));
    EXPECT_EQ(planilha.celula(2, 2).comoTexto(), QStringLiteral("Prazo entrega"));
    EXPECT_EQ(planilha.celula(3, 1).comoTexto(), QStringLiteral("9602"));
    EXPECT_TRUE(planilha.celula(4, 0).vazia()) << "a line naming no note is left out";
}

// Hidden callers recalculate a list of their own.
TEST_F(PrazosWebTest, HiddenCallerRecalculatesItsList)
{
    EXPECT_EQ(RecalculaPrazos(main(), {{1, 9601}, {1, 9602}}), 2);
    EXPECT_EQ(main().queryValue("select count(*) from dbo.nota_despacho where numero_nd in (9601, 9602) and "
                                "dt_limite_entrega = '2025-03-12 23:59' and prazo_ideal = 2")
                  .toInt(),
              2);
}

TEST_F(PrazosWebTest, MeasurementSheetMeetsTheLimitWithTheModalsTolerance)
{
    RecalculaPrazos(main(), {{1, 9601}, {1, 9602}});
    runScript("update dbo.nota_despacho set ext_data_entrega_realizada = '2025-03-13 01:00' where numero_nd = 9601;"
              "update dbo.nota_despacho set ext_data_entrega_realizada = '2025-03-13 03:00' where numero_nd = 9602;"
              "insert into dbo.prazo_entrega_modal_tolerancia (id_modal, tolerancia_entrega) select id_modal, '02:00' "
              "from dbo.servico where id_servico = (select min(id_servico) from dbo.servico where ds_servico = "
              "'AEREO CONVENCIONAL') on conflict do nothing;");

    // An invalid date is refused before any request; an unfilled one is an open end.
    EXPECT_FALSE(ConfereAfericao({.dataInicial = "31/02/2025"}).isEmpty());
    const PedidoAfericao pedido{.dataInicial = "  /  /    ", .dataFinal = "31/03/2025", .tela = 3};
    EXPECT_TRUE(ConfereAfericao(pedido).isEmpty());
    const QStringList linhas = LinhasPlanilhaAfericao(pedido);
    EXPECT_EQ(linhas, QStringList({"DT_Ini=", "DT_Fim=31/03/2025", "CNPJ_PAGADOR=", "TELA=3", "head= ",
                                   "idrelatorio=2123"}));
    const QString zip = PedidoRelatorioWeb(linhas);
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(zip);
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), QStringLiteral("9601"));
    EXPECT_EQ(planilha.celula(2, 7).comoTexto(), QStringLiteral("S")) << "one hour late, within two of tolerance";
    EXPECT_EQ(planilha.celula(3, 7).comoTexto(), QStringLiteral("N"));

    const QString outraTela = PedidoRelatorioWeb(LinhasPlanilhaAfericao({.tela = 4}));
    EXPECT_TRUE(planilhaDoZip(outraTela).celula(2, 0).vazia()) << "no note's deadline came from the per-city rules";
}

}  // namespace
