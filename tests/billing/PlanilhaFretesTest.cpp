// The detailed freight sheet a pre-invoice's print asks for, run hidden through the general
// reports against the stand-in report service.
#include <gtest/gtest.h>

#include "billing/impressao/UImpressaoFatura.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

// Each test starts from one pre-invoice of customer 11222333000181 over NDs 611 and 612, with the
// user ANA lacking the report right. A test that needs the right calls concedeRelatorio first. One
// test goes through Imprimir and reads the sheet back from the file recorded in abertos; the other
// calls PlanilhaFretes directly and expects only a message.
class PlanilhaFretesTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // The right is deleted here so that a grant made by an earlier test can't leak into the
        // refusal test.
        runScript("delete from dbo.acessonivel4menu where usuario = 'ANA' and desc_nivel4 = 'Relatório de Fretes Detalhado';"
                  "delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.fatura; "
                  "delete from dbo.nota_despacho where numero_nd in (611, 612);"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
                  "valor_tot_frete_nd, quant_tot_pesotaxado, data_emissao, rem_siglaaerea, dest_siglaaerea, cortesia, avista) values "
                  "(1, 611, 'SAO', 'E', 'C', '11222333000181', 80.5, 12, localtimestamp, 'GRU', 'CNF', 'N', 'N'),"
                  "(1, 612, 'SAO', 'E', 'C', '11222333000181', 19.5, 3, localtimestamp, 'GRU', 'REC', 'N', 'N');");
        // The array is read in pairs of company group and ND number: 1/611 and 1/612. The number
        // returned is the key both tests use.
        numero = main().queryValue("select dbo.stored_gera_fatura(1, 'C', 'BB', '11222333000181', '2027-01-20', array[1, 611, 1, 612])")
                     .toInt();
        // No where clause is needed, as the script above emptied dbo.fatura and this is its only
        // invoice.
        main().execute("update dbo.fatura set pre_fatura = 'S'");
    }
    static void concedeRelatorio()
    {
        // User and group must match the SessaoFatura of the tests, ANA in group 1.
        runScript("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
                  "enabled_menu) values (1, 'ANA', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', "
                  "'Relatório de Fretes Detalhado', 'S') on conflict do nothing");
    }
    int numero = 0;
};

TEST_F(PlanilhaFretesTest, SoPlanilhaRodaORelatorioDaFaturaENaoImprimeMaisNada)
{
    concedeRelatorio();
    TFatura fatura(&main(), SessaoFatura{QStringLiteral("ANA"), 1, QStringLiteral("OP"), true});
    QStringList mensagens;
    fatura.Tela.mensagem = [&](const QString& texto, int) { mensagens << texto; };
    TImpressaoFatura impressao(fatura);
    impressao.Tela.escolhePreFatura = [] { return EscolhaPreFatura{true, false}; };
    // The folder is only named, never created here, so its absence later shows that nothing was
    // written to it.
    impressao.Opcoes.pastaBoleto = pasta.filePath(QStringLiteral("banco"));
    ASSERT_TRUE(fatura.Abre({numero, 1}));

    EXPECT_EQ(impressao.Imprimir().size(), 1) << mensagens.join('|').toStdString();
    EXPECT_TRUE(impressao.Pedidos.isEmpty()) << "no invoice report";
    EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("banco"))).exists()) << "no bank slip";
    ASSERT_EQ(abertos.size(), 1) << mensagens.join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Fretes da fatura %1 - 1 (11222333000181)").arg(numero));
    // Rows count from zero: the title is row 0, the NDs are rows 2 and 3, and an empty row 4
    // proves no third ND.
    EXPECT_TRUE(planilha.celula(2, 0).texto.endsWith(QStringLiteral("-611"))) << planilha.celula(2, 0).texto.toStdString();
    EXPECT_EQ(planilha.celula(3, 3).texto, QStringLiteral("REC"));
    // The 19.5 is the freight inserted for ND 612.
    EXPECT_EQ(planilha.celula(3, 7).comoTexto(), QStringLiteral("19.5"));
    EXPECT_TRUE(planilha.celula(4, 0).vazia());
}

TEST_F(PlanilhaFretesTest, SemODireitoDoRelatorioOUsuarioEAvisado)
{
    TFatura fatura(&main(), SessaoFatura{QStringLiteral("ANA"), 1, QStringLiteral("OP"), true});
    QStringList mensagens;
    // The refusal raised by impressao arrives through the Tela of the invoice it was built on.
    fatura.Tela.mensagem = [&](const QString& texto, int) { mensagens << texto; };
    TImpressaoFatura impressao(fatura);
    EXPECT_TRUE(impressao.PlanilhaFretes({numero, 1}, QStringLiteral("11222333000181")).isEmpty());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("O relatório \"Relatório de Fretes Detalhado\" não está liberado para o usuário.")});
    EXPECT_TRUE(abertos.isEmpty());
}

}  // namespace
