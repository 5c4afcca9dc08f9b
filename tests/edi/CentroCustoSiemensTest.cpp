// The Siemens cost-centre report: per destination the sums of the notes of the configured
// invoices issued in the period (a note counted once however many of its NFs the split lists),
// an invoice of the list issued outside the period and one not listed left out, a period without
// listed invoices giving no rows, and the clerk's "&Enviar" showing the preview.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPushButton>
#include <libpq-fe.h>

#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/URelCentroCusto_Siemens.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

// Invoice 34750 (listed, 05/12/2026): note 7701 split into two NFs to destination "A", note 7702
// to "B". Invoice 34966 (listed, 20/11/2026): note 7703 to "A". Invoice 7799 (not listed,
// 06/12/2026): note 7704 to "A".
const char* const kFixtura = R"sql(
delete from dbo.cea_rateio_centrocusto_fatura where num_fatura in (34750, 34966, 7799);
delete from dbo.fatura where numero_fat in (34750, 34966, 7799);
delete from dbo.nota_despacho where numero_nd between 7701 and 7704;
insert into dbo.cea_centrocusto (codigo) values (10) on conflict do nothing;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, quant_tot_pesotaxado, tarifa_valor,
  advalorem_valor, coleta_valor, entrega_valor, redespacho_valor, valor_tot_frete_nd) values
  (1, 7701, 'F', '2026-12-01', 10, 100, 1, 2, 3, 4, 110),
  (1, 7702, 'F', '2026-12-01', 20, 200, 2, 4, 6, 8, 220),
  (1, 7703, 'F', '2026-11-01', 40, 400, 4, 8, 12, 16, 440),
  (1, 7704, 'F', '2026-12-01', 80, 800, 8, 16, 24, 32, 880);
insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_emissao, data_vencimento,
  tot_bruto, tot_liquido) values
  (1, 34750, 'BB', '11222333000181', '2026-12-05 16:00', '2027-01-05', 330, 330),
  (1, 34966, 'BB', '11222333000181', '2026-11-20', '2026-12-20', 440, 440),
  (1, 7799, 'BB', '11222333000181', '2026-12-06', '2027-01-06', 880, 880);
insert into dbo.cea_rateio_centrocusto_fatura (cod_grupoempresa_fat, num_fatura) values (1, 34750), (1, 34966), (1, 7799);
insert into dbo.cea_rateio_centrocusto_nd (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd) values
  (1, 34750, 1, 7701), (1, 34750, 1, 7702), (1, 34966, 1, 7703), (1, 7799, 1, 7704);
insert into dbo.cea_rateio_centrocusto_nf (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd, sequencia,
  num_nf, origem, destino, cod_centrocusto, quantidade) values
  (1, 34750, 1, 7701, 1, '1', 'SAO', 'A', 10, 1), (1, 34750, 1, 7701, 2, '2', 'SAO', 'A', 10, 1),
  (1, 34750, 1, 7702, 1, '3', 'SAO', 'B', 10, 1), (1, 34966, 1, 7703, 1, '4', 'SAO', 'A', 10, 1),
  (1, 7799, 1, 7704, 1, '5', 'SAO', 'A', 10, 1);
)sql";

// The first test asks the database function directly through linhas(), which pins down the sums;
// the second goes through the screen and checks only the request and the preview. A failure
// therefore shows which side it comes from.
class CentroCustoSiemensTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // Runs before each test and first deletes its own invoice and note numbers, so that rows
        // left by an earlier run do not collide. Invoice 7799 gets the same kind of split rows as
        // the other two, which leaves the list as the thing that keeps it out.
        runScript(QString::fromUtf8(kFixtura));
    }
    // Turns each row into one text, the destination and seven numbers, so that a whole result
    // compares in one step. The casts fix two decimals. A null in any column would make the whole
    // text null, which reads here as an empty string.
    QStringList linhas(const char* inicio, const char* fim)
    {
        // The period goes in as day/month/year text. No order is asked for, so the tests also rely
        // on the function returning A before B.
        const auto r = main().run(QStringLiteral("select destino || ' ' || peso::numeric(9,2) || ' ' || tarifa::numeric(9,2) || ' ' "
                                                 "|| advalorem::numeric(9,2) || ' ' || coleta::numeric(9,2) || ' ' || "
                                                 "entrega::numeric(9,2) || ' ' || redespacho::numeric(9,2) || ' ' || "
                                                 "frete::numeric(9,2) from dbo.view_relatorio_centro_custo_siemens(:i, :f)"),
                                  {QString::fromUtf8(inicio), QString::fromUtf8(fim)});
        QStringList saida;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            saida << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        return saida;
    }
};

TEST_F(CentroCustoSiemensTest, SomasPorDestinoDasFaturasListadasNoPeriodo)
{
    // Note 7701 has two NFs; summed per NF, destination A would show 20.00 and 200.00 instead of
    // 10.00 and 100.00. Invoice 34750 was issued at 16:00 on the last day, so a period ending at
    // midnight on 05/12 would lose it.
    EXPECT_EQ(linhas("01/12/2026", "05/12/2026"),
              (QStringList{"A 10.00 100.00 1.00 2.00 3.00 4.00 110.00", "B 20.00 200.00 2.00 4.00 6.00 8.00 220.00"}))
        << "the last day counts whole; 34966 of November and 7799 (not listed) stay out";
    EXPECT_EQ(linhas("01/11/2026", "30/11/2026"), QStringList{"A 40.00 400.00 4.00 8.00 12.00 16.00 440.00"});
    // Invoice 7799 was issued on 06/12, inside this period, so an empty answer shows the list at
    // work and not the dates.
    EXPECT_TRUE(linhas("06/12/2026", "31/12/2026").isEmpty()) << "no listed invoice in the period";
}

TEST_F(CentroCustoSiemensTest, ClerkEnviaMostraORelatorioDoPeriodo)
{
    TFRelCentroCusto_Siemens tela;
    tela.show();
    EXPECT_EQ(tela.Data_Inicial->date(), QDate::currentDate());
    tela.Data_Inicial->setDate(QDate(2026, 12, 1));
    tela.Data_Final->setDate(QDate(2026, 12, 5));
    // The report is built from the screen's own request and prepared here without a preview, so
    // wrong dates would fail before the button is tried.
    korv::report::Relatorio relatorio = MontaPedidoRelatorio(tela.Pedido());
    // The date reaches the report formula as quoted text; the quotes are part of the value.
    EXPECT_EQ(relatorio.definicao().formulas.value("DATA_INICIAL").texto(), "\"01/12/2026\"");
    EXPECT_EQ(relatorio.prepara(main()), 1);
    int previas = 0;
    // Registered before the click, because the preview opens during it. The counter proves that it
    // opened exactly once, and 0 is handed back as the dialog's answer.
    hook.answerDialog("TFPreviewRelatorio", [&previas](QWidget&) {
        ++previas;
        return 0;
    });
    user::click(tela.Enviar);
    EXPECT_EQ(previas, 1) << hook.messages().join('|').toStdString();
}

}  // namespace
