// The result sheets of the carrier invoice imports at the stand-in report service: an airline's
// file imported through its screen and checked comes back as the check sheet of its run, and a
// sheet of items imported on the check comes back graded. Both go by catalogued id with the
// run's web session as a typed parameter.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>

#include "forms/UPesqSimples.h"
#include "payables/modelo/UConferenciaFaturaCia.h"
#include "payables/modelo/UImportaFaturaCia.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "payables/tela/UTelaImportaFaturaCia.h"
#include "platform/ui/UserActions.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;

namespace {

// Fixture for two imports that each end in a sheet opened from the report service. The tests write
// their input into the temporary folder, hand its path to the file dialog through the hook, and
// read the sheet back from the zip recorded in abertos.
class FaturaCiaWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // Invoices 4711 and F9 are the ones the two tests use; they are removed, items before
        // headers, so that a repeated run does not meet its own leftovers. The carrier is kept if
        // it already exists.
        runScript("insert into dbo.transportadora (sigla, nome) values ('GOL', 'GOL') on conflict do nothing;"
                  "delete from tempdb.importafatcia; delete from dbo.faturaciaitem_pendencia; "
                  "delete from dbo.faturaciaitem where fatura in ('4711', 'F9'); delete from dbo.faturacia where fatura in ('4711', 'F9');");
    }
    // Writes the bytes exactly as given and returns the path. The file is closed when the function
    // ends, so its content is on disk before a screen reads it.
    QString arquivo(const char* nome, const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
};

TEST_F(FaturaCiaWebTest, ArquivoDaCiaImportadoPelaTelaTrazAPlanilhaDeConferenciaDaSuaExecucao)
{
    // Another run's staged AWB must not reach this run's sheet.
    runScript("insert into tempdb.importafatcia (session, cia, fatura, dtvencimento) values ('OUTRA', 'GOL', '1', '2026-04-30');"
              "insert into tempdb.importafatciaitem (session, ordem, awb, vlawb) values ('OUTRA', 1, '99999999', 5);");
    // Each line is one quoted field with date, AWB, route, a mark and the amount. Amounts use a
    // point for thousands and a comma for decimals, and the one in parentheses is still read as
    // positive: (1.234,56) comes back as 1234.56.
    const QString gol = arquivo("gol.csv", "\"01/03/2026 G007001001 GRU-REC X 100,00\"\r\n"
                                           "\"02/03/2026 G007001002 GRU-CNF X (1.234,56)\"\r\n");
    // The guarded pointer turns null if the screen deletes itself, which keeps the explicit delete
    // further down harmless.
    QPointer<TFImportaFaturaCia> tela = new TFImportaFaturaCia;
    tela->show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), QStringLiteral("GOL"));
    user::click(tela->SB_PesqTransp);
    user::typeText(tela->EdtFatura, QStringLiteral("4711"));
    // Period start, period end and issue date all get 01/03/2026; only the due date differs.
    for (korv::ui::MaskEdit* data : {tela->MaskPeriodoIni, tela->MaskPeriodoFim, tela->MaskEmissao})
        user::typeText(data, QStringLiteral("01032026"));
    user::typeText(tela->MaskVencimento, QStringLiteral("30042026"));
    hook.answerNextFileName(gol);
    user::click(tela->SB_Arquivo);
    user::click(tela->Confirmar);
    // Nothing pending means that both the carrier search and the file dialog really opened and
    // took their answers.
    EXPECT_EQ(hook.pendingAnswers(), 0) << mensagens().toStdString();
    EXPECT_EQ(tela->LblContador->text(), QStringLiteral("2 / 2"));
    delete tela.data();

    ASSERT_EQ(abertos.size(), 1) << mensagens().toStdString();
    EXPECT_TRUE(QFileInfo(abertos.first()).fileName().startsWith(QStringLiteral("PlanConfFatCia"))) << abertos.first().toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    // Cells are addressed by row and column from zero: the title is on row 1, the headings on row
    // 4 and the items start on row 5. Numeric cells are compared through comoTexto, text cells
    // through texto.
    EXPECT_EQ(planilha.celula(1, 0).texto, QStringLiteral("Planilha de Conferência de Faturas GOL- Fatura Nº:4711"));
    EXPECT_EQ(planilha.celula(4, 1).texto, QStringLiteral("AWB"));
    EXPECT_EQ(planilha.celula(5, 0).comoTexto(), QStringLiteral("1"));
    EXPECT_EQ(planilha.celula(5, 3).texto, QStringLiteral("GRU"));
    EXPECT_EQ(planilha.celula(5, 4).texto, QStringLiteral("REC"));
    EXPECT_EQ(planilha.celula(5, 5).comoTexto(), QStringLiteral("100"));
    // Checked: an AWB the forwarder does not know has no calculated freight.
    EXPECT_EQ(planilha.celula(5, 6).comoTexto(), QStringLiteral("0"));
    EXPECT_EQ(planilha.celula(5, 8).texto, QStringLiteral("Valor cobrado maior que valor calculado."));
    EXPECT_EQ(planilha.celula(6, 5).comoTexto(), QStringLiteral("1234.56"));
    // With nothing calculated, the whole charge remains as the difference: 1234.56 less 0 is
    // 1234.56.
    EXPECT_EQ(planilha.celula(6, 7).comoTexto(), QStringLiteral("1234.56"));
    // Two lines were imported, filling rows 5 and 6, so an item of the session OUTRA would have
    // shown up here.
    EXPECT_TRUE(planilha.celula(7, 0).vazia()) << "another run's AWB is not listed";
    EXPECT_EQ(main().queryValue("select count(*) from dbo.faturaciaitem where sig_transportadora = 'GOL' and fatura = '4711'").toInt(), 2);
}

TEST_F(FaturaCiaWebTest, PlanilhaDeItensImportadaNaConferenciaVoltaGraduada)
{
    // The request lines are checked on their own first, with a made-up session; this needs neither
    // the screen nor the service.
    EXPECT_EQ(LinhasPlanilhaImportacaoFaturaCiaItem(QStringLiteral("S1")),
              QStringList({"@SESSAO=S1", "head=Planilha de Importação de Fatura de CIA", "idrelatorio=2171"}));
    // The invoice header has to exist beforehand, because the screen looks it up by carrier and
    // number before items can be imported onto it.
    runScript("insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat) values ('CAR', 'F9', '2026-06-10');");
    const QString itens = arquivo("itens.csv", "AWB;VALOR;SERVICO;SIG_ORIGEM;SIG_DESTINO\r\n"
                                               "5550101;80,00;;GRU;REC\r\n"
                                               "5550102;12,30;;GRU;CNF\r\n");
    QPointer<TFCadConferencia_FaturaCia> tela = new TFCadConferencia_FaturaCia;
    tela->show();
    // The accessors return references, so the key is set directly instead of being typed.
    tela->ChaveTransportadora() = QStringLiteral("CAR");
    tela->ChaveFatura() = QStringLiteral("F9");
    user::click(tela->Pesquisar);
    // All three answers are queued before the click, since the import asks for them while it runs:
    // No to the template offer, then the file, then Ok to the closing message.
    hook.answerMessageContaining(QStringLiteral("Obter modelo de planilha"), QMessageBox::No);
    hook.answerNextFileName(itens);
    hook.answerMessageContaining(QStringLiteral("Importação Concluída."), QMessageBox::Ok);
    user::click(tela->Importar);
    EXPECT_EQ(hook.pendingAnswers(), 0) << mensagens().toStdString();
    delete tela.data();

    ASSERT_EQ(abertos.size(), 1) << mensagens().toStdString();
    // This sheet is laid out differently from the check sheet: title on row 0 and items from row
    // 2, with the invoice number in column 1.
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha de Importação de Fatura de CIA"));
    EXPECT_EQ(planilha.celula(2, 1).texto, QStringLiteral("F9"));
    EXPECT_EQ(planilha.celula(2, 2).texto, QStringLiteral("5550101"));
    // The file's 80,00 arrives as the number 80, so the decimal comma was understood.
    EXPECT_EQ(planilha.celula(2, 5).comoTexto(), QStringLiteral("80"));
    EXPECT_EQ(planilha.celula(2, 7).texto, QStringLiteral("Valor cobrado maior que valor calculado."));
    EXPECT_EQ(planilha.celula(3, 2).texto, QStringLiteral("5550102"));
    EXPECT_EQ(planilha.celula(3, 4).texto, QStringLiteral("CNF"));
    // The file's heading line is not counted as an item: its two data lines fill rows 2 and 3, and
    // row 4 is empty.
    EXPECT_TRUE(planilha.celula(4, 0).vazia());
}

}  // namespace
