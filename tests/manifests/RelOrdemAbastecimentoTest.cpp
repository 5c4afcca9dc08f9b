// The fuel order report: which orders its detail and summary take for the filters, the report a
// clerk previews through the screen, and the spreadsheet request it sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include "forms/UPesqSimples.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "manifests/tela/URelOrdemAbastecimento.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/report/PreviewPdf.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Fixture with five fuel orders that are the whole table, so the tests can compare complete lists
// of numbers. The first test queries the database functions directly through ordens() and valor().
// The second drives the screen and reads back the exported PDF. An expected list changes if an
// order is added or a date moved in SetUp().
class RelOrdemAbastecimentoTest : public cadtest::SessaoTest {
public:
    // The vehicles are only updated here, so their plates must already exist. Each vehicle's
    // branch deliberately differs from the place of some of its orders, which lets the branch and
    // place filters give different answers.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        // KVT1A23 belongs to the financial branch SPO, KVT2B34 to RIO; orders 801 and 804 were
        // placed by group 2 at "RIO", the others by group 1 at "SAO". 803 is reversed; 805 was
        // filled at 23:59:30 of the last day of March.
        runScript("delete from dbo.ordem_abastecimento;"
                  "insert into contfin.quelvi_grupoempresa values (71, 'SPO', 'FILIAL SP'), (72, 'RIO', 'FILIAL RJ') "
                  "  on conflict do nothing;"
                  "update dbo.veiculo set grp_codigo = 71 where placa = 'KVT1A23';"
                  "update dbo.veiculo set grp_codigo = 72 where placa = 'KVT2B34';"
                  "insert into dbo.ordem_abastecimento (cod_grupoempresa, nr_ordem, cod_combustivel, local_abastecimento,"
                  "  data_hora, cpf_motorista, odometro, placa, qtde_combustivel, vl_combustivel, autorizacao, cupom_fiscal,"
                  "  estorno, id_posto) values"
                  " (2, 801, 3, 'RIO', '2026-03-01 08:00', '52998224725', 1000, 'KVT1A23', 50, 300, 'G', 40, 'N', 1),"
                  " (1, 802, 1, 'SAO', '2026-03-10 08:00', '11144477735', 2000, 'KVT2B34', 40, 250, 'G', 30, 'N', 2),"
                  " (1, 803, 3, 'SAO', '2026-03-11 08:00', '52998224725', 1100, 'KVT1A23', 10, 60, 'G', 20, 'S', 1),"
                  " (2, 804, 3, 'RIO', '2026-02-20 08:00', '52998224725', 900, 'KVT1A23', 30, 180, 'G', 10, 'N', 1),"
                  " (1, 805, 1, 'SAO', '2026-03-31 23:59:30', '11144477735', 2100, 'KVT2B34', 20, 120, 'G', 50, 'N', 2)");
    }
    // The order numbers of the detail for the filters given.
    QString ordens(const char* filtros, const char* ordem = "P")
    {
        // The filters go into the SQL as text, so a caller writes its own quotes and nulls, in the
        // order start, end, driver, plate, branch, station, place. string_agg has no order by: the
        // numbers come in the order the function returns its rows, so a comparison checks the
        // sorting too.
        return valor(QStringLiteral("select string_agg(nr_ordem::text, ',') from dbo.relatorio_ordem_abastecimento(%1, '%2')")
                         .arg(QLatin1String(filtros), QLatin1String(ordem)))
            .toString();
    }
};

TEST_F(RelOrdemAbastecimentoTest, TheDetailAndSummaryTakeTheActiveOrdersOfTheFilters)
{
    // Receipts show the sorting: 804 has 10, 802 has 30, 801 has 40 and 805 has 50, while reversed
    // 803, with 20, would come second if it were taken. The plate is given in lower case and must
    // still match. 'RIO' as branch finds 802 and 805 through their vehicle; as place it finds 804
    // and 801.
    const struct {
        const char* caso;
        const char* filtros;
        const char* ordem;
        const char* esperadas;
    } casos[] = {
        {"no filter: every active order, by plate then time", "null, null, null, null, null, null, null", "P", "804,801,802,805"},
        {"March: the end is 23:59, so 23:59:30 is out", "'2026-03-01', '2026-03-31', null, null, null, null, null", "P",
         "801,802"},
        {"by order number", "null, null, null, null, null, null, null", "N", "801,802,804,805"},
        {"by receipt", "null, null, null, null, null, null, null", "C", "804,802,801,805"},
        {"driver", "null, null, '52998224725', null, null, null, null", "P", "804,801"},
        {"plate", "null, null, null, 'kvt2b34', null, null, null", "P", "802,805"},
        {"branch: the vehicle's in the financial catalog, not the order's group", "null, null, null, null, 'RIO', null, null",
         "P", "802,805"},
        {"station", "null, null, null, null, null, 1, null", "P", "804,801"},
        {"place of the order", "null, null, null, null, null, null, 'RIO'", "P", "804,801"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ordens(c.filtros, c.ordem), QLatin1String(c.esperadas)) << c.caso;

    // Diesel is 801 plus 804: 50 + 30 = 80 and 300 + 180 = 480. Petrol is 802 plus 805: 40 + 20 =
    // 60 and 250 + 120 = 370. The 10 and 60 of reversed order 803 are left out.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(tipo_combustivel || '=' || qtde || '/' || valor::numeric(10,2), ' ') "
                                   "from dbo.relatorio_ordem_abastecimento_resumo(null, null, null, null, null, null, null)"))
                  .toString(),
              QStringLiteral("DIESEL=80/480.00 GASOLINA=60/370.00"));
    // The spreadsheet takes no driver and the same other filters.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(\"Nº Ordem\"::text, ',') from "
                                   "dbo.stored_planilha_abastecimento('2026-03-01', '2026-03-31', null, null, null, null)"))
                  .toString(),
              QStringLiteral("801,802"));
}

TEST_F(RelOrdemAbastecimentoTest, AClerkPreviewsMarchByPlateAndTheSpreadsheetIgnoresTheDriver)
{
    QTemporaryDir pasta;
    TFRelOrdemAbastecimento tela;
    // The screen lives on the stack, so Qt must not delete it when it closes.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // The period is typed from its first position (the mask's "à" sits between the dates).
    tela.EdtPeriodo->setFocus();
    tela.EdtPeriodo->setCursorPosition(0);
    // Sixteen digits, two dates of eight, go in as key presses so that the mask places them. Qt's
    // digit keys are consecutive, so Key_0 plus the digit gives the right key.
    for (const QChar c : QStringLiteral("0103202631032026"))
        user::pressKey(tela.EdtPeriodo, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
    // The choice is prepared before the click because the lookup opens and is answered while the
    // click is still running.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QStringLiteral("52998224725"));
    user::click(tela.SB_PesqMotorista);
    EXPECT_EQ(tela.Edt_MotoristaNome->text(), QStringLiteral("JOSE CARLOS DA SILVA"));
    tela.CMbBoxFilial->setCurrentIndex(0);

    const QStringList linhas = tela.LinhasPlanilha();
    EXPECT_EQ(linhas.mid(0, 2), (QStringList{QStringLiteral("@dt_ini=01/03/2026"), QStringLiteral("@dt_fim=31/03/2026")}));
    // A driver is chosen on the screen by now, yet the number must be in none of the lines;
    // joining them lets one search cover the whole request.
    EXPECT_FALSE(linhas.join(u'|').contains(QStringLiteral("52998224725")));
    EXPECT_FALSE(linhas.join(u'|').contains(QStringLiteral("cmd=")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("idrelatorio=2211")));

    // The branch served the spreadsheet lines only; it is unset so that the print filters by
    // period and driver alone.
    tela.CMbBoxFilial->setCurrentIndex(-1);
    const QString pdf = pasta.filePath(QStringLiteral("abastecimento.pdf"));
    bool mostrado = false;
    reporttest::exportaPreviewPara(hook, pdf, mostrado);
    user::click(tela.Imprimir);
    ASSERT_TRUE(mostrado) << hook.messages().join('|').toStdString();
    const QString texto = reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    // Of this driver's orders 801, 803 and 804, the second is reversed and the third is of
    // February, which leaves a total of 1.
    for (const char* esperado : {"RELATÓRIO DE ORDEM DE ABASTECIMENTO", "PERíODO DE 01/03/2026 00:00 à 31/03/2026 23:59",
                                 "801", "KVT1A23", "JOSE CARLOS DA SILVA", "DIESEL", "RESUMO POR COMBUSTÍVEL",
                                 "Total de ordens: 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    for (const char* fora : {"802", "803", "804", "805"})
        EXPECT_FALSE(texto.contains(QLatin1String(fora))) << fora;
    // The button must be usable again once the preview is over.
    EXPECT_TRUE(tela.Imprimir->isEnabled());
}

}  // namespace
