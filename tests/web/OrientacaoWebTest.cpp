// The shipment orientation sheet at the stand-in report service: named only by its command
// text, with the origin and the preferential choice bound by name.
#include <gtest/gtest.h>

#include "geography/UMalhaAereaComum.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

// SetUp empties the flight table and writes the same three flights, so a test can name exact cells
// of the sheet.
class OrientacaoWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // Flight 901 is the preferential one from GRU, 902 leaves GRU an hour earlier without
        // being preferential, and 903 leaves BSB. The connection of 901 is set by a separate
        // update, once 903 has been inserted.
        runScript("delete from dbo.malha_aerea_voo;"
                  "insert into dbo.malha_aerea_frequencia (id_frequencia, ds_frequencia) values (31, 'SEG QUA') "
                  "on conflict do nothing;"
                  "insert into dbo.malha_aerea_frequencia_item values (31, 2), (31, 4) on conflict do nothing;"
                  "insert into dbo.malha_aerea_voo (id_voo, sig_transportadora, nr_voo, sig_via_origem, sig_via_destino, "
                  "hr_saida, hr_chegada, id_frequencia, cd_preferencial) values "
                  "(901, 'CAN', '100', 'GRU', 'BSB', '07:00', '08:30', 31, true),"
                  "(902, 'CAN', '200', 'GRU', 'BSB', '06:00', '07:30', 31, false),"
                  "(903, 'CAR', '300', 'BSB', 'GRU', '10:00', '11:30', 31, true);"
                  "update dbo.malha_aerea_voo set id_conexao = 903 where id_voo = 901;");
    }
};

TEST_F(OrientacaoWebTest, PlanilhaDosVoosPreferenciaisDaOrigem)
{
    // "S" keeps the preferential flights, so of the two leaving GRU the sheet holds 901 alone, in
    // row 2.
    const QString zip = PedidoRelatorioWebPostado(LinhasPlanilhaOrientacao("GRU", "S"));
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(zip);
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha de Orientação de Embarques"));
    EXPECT_EQ(planilha.celula(2, 2).texto, "100");
    EXPECT_EQ(planilha.celula(2, 7).texto, "Seg Qua");
    // The connection cell is put together from flight 903: carrier, number, route and departure.
    EXPECT_EQ(planilha.celula(2, 10).texto, "CAR 300 BSB-GRU 10:00");
    EXPECT_TRUE(planilha.celula(3, 0).vazia()) << "the other flight is not preferential, the third leaves BSB";

    const QString todos = PedidoRelatorioWebPostado(LinhasPlanilhaOrientacao("GRU", "T"));
    ASSERT_FALSE(todos.isEmpty());
    // With "T" both GRU flights are listed. They share carrier CAN, so departure decides: 06:00
    // puts flight 200 ahead of flight 100 at 07:00.
    EXPECT_EQ(planilhaDoZip(todos).celula(2, 2).texto, "200") << "by carrier and departure";
}

}  // namespace
