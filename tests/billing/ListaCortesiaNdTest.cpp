// The unbilled-ND screen's ND lists (a text file as the screen's list, a sheet marking rows, the
// general export's guard) and the courtesy ND, from its own screen and from "Aplicar Cortesia".
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCortesiaND.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "billing/tela/URelNd_Nao_FaturadaCliente.h"
#include "forms/UPesqSimples.h"
#include "forms/Umensagem.h"
#include "platform/office/Planilha.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

class ListaCortesiaNdTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        // NDs 7001 to 7006 of group 1, dated yesterday: 7003 is cancelled, 7004 and 7005 are
        // courtesies, 7002 and 7005 are on invoice 900. That leaves 7001 and 7006 as the unbilled
        // ones the listings expect. Invoice 901 has no items yet; a later test puts 7002 on it.
        runScript("delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.fatura;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                  "rem_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, cortesia, ext_cod_fatura) "
                  "select 1, n, 'SAO', case when n = 7003 then 'C' else 'E' end, 'C', '11222333000181', 100, "
                  "localtimestamp - interval '1 day', case when n in (7004, 7005) then 'S' else 'N' end, "
                  "null from generate_series(7001, 7006) n;"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, sig_banco, data_vencimento) "
                  "values (1, 900, 'C', '11222333000181', 'BB', '2027-02-10'), (1, 901, 'C', '11222333000181', 'BB', '2027-02-10');"
                  "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values (1, 900, 1, 7002), "
                  "(1, 900, 1, 7005);"
                  "update dbo.nota_despacho set cortesia_motivo = 'CLIENTE PARCEIRO', cortesia_data = '2026-12-01 10:00' "
                  "where cortesia = 'S';"
                  "insert into dbo.cliente_faturista values ('11222333000181', 1, 'OPERADOR') on conflict do nothing;");
        adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                    "'NDs Não Faturadas por Grupo x Cliente', 'S') on conflict do nothing"));
    }
    void TearDown() override
    {
        runScript("delete from dbo.cliente_faturista where usuario = 'OPERADOR'");
        // The screen has no parent, so it is deleted here, before the base class ends the session.
        // The QPointer is null in tests that never open it.
        if (selecao)
            delete selecao.data();
        SessaoTest::TearDown();
    }
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        // Opened without QIODevice::Text, so the bytes are written as given, and the line ends and
        // blanks of the list tests reach the import unchanged. The file is closed when f goes out
        // of scope, before the caller uses the path.
        QFile f(pasta.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return f.fileName();
    }
    void abreSelecao()
    {
        selecao = new TFRelNd_Nao_FaturadaCliente;
        selecao->show();
    }
    // "&Consulta" and the first payer's analytic rows.
    QStringList consultaNds()
    {
        // The query starts from the summary tab. Leaving the rows with changes not yet applied
        // raises the discard question, so its answer is queued only then: an answer nobody asks
        // for would stay pending and fail the tests that expect none left.
        if (selecao->PageControl->currentWidget() != selecao->TabResumo) {
            if (selecao->Selecao().AlteracoesNaoAplicadas())
                hook.answerMessageContaining(QStringLiteral("Descartar as alterações?"), QMessageBox::Yes);
            selecao->PageControl->setCurrentWidget(selecao->TabResumo);
        }
        user::click(selecao->btnLocConsulta);
        // With no payer listed there is no row 0 to pick, and the result is an empty list.
        if (selecao->grdResumo->dataset()->isEmpty())
            return {};
        user::pickGridRow(selecao->grdResumo, 0);
        selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
        QStringList nds;
        korv::db::Dataset& linhas = *selecao->GrdDetND->dataset();
        for (linhas.first(); !linhas.eof(); linhas.next())
            nds << linhas.fieldByName(QStringLiteral("NUMERO_ND")).asString();
        return nds;
    }
    QString cortesias()
    {
        // Gives number:reason pairs in number order, as in 7005:CLIENTE PARCEIRO, with a dash for
        // a courtesy that has no reason. No courtesy at all gives an empty string.
        return valor(QStringLiteral("select string_agg(numero_nd || ':' || coalesce(cortesia_motivo, '-'), ',' order by numero_nd) "
                                    "from dbo.nota_despacho where cortesia = 'S'"))
            .toString();
    }
    QTemporaryDir pasta;
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao;
};

TEST_F(ListaCortesiaNdTest, TextListKeepsItsPaddedLinesAndNarrowsTheListing)
{
    abreSelecao();
    // Five lines go in and three rows stay: the empty line and the one of blanks are dropped, the
    // others keep their padding. Both 1-7001 and 1 - 7006 find their ND, and XYZ matches nothing
    // without raising a message.
    hook.answerNextFileName(arquivo(QStringLiteral("nds.txt"), "  1-7001  \r\n\r\n   \r\n1 - 7006\r\nXYZ\r\n"));
    user::click(selecao->btnImportarNDs);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select string_agg('[' || campo || ']', '' order by seq) from pg_temp.ndspresel")).toString(),
              QStringLiteral("[  1-7001  ][1 - 7006][XYZ]"));
    EXPECT_EQ(consultaNds(), (QStringList{QStringLiteral("7001"), QStringLiteral("7006")})) << "no client needed, the list's NDs only";

    // A line of 51 characters refuses the file; the list the screen had stays.
    hook.answerNextFileName(arquivo(QStringLiteral("longa.txt"), "1-7001\n" + QByteArray(51, '9') + "\n"));
    hook.answerMessageContaining(QStringLiteral("Não foi possível importar"), QMessageBox::Ok);
    user::click(selecao->btnImportarNDs);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Não foi possível importar o arquivo indicado!"));
    // The long file's first line was well formed, but its import leaves no trace: the count is
    // still the three lines of the first file.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pg_temp.ndspresel")).toInt(), 3);

    // A second screen of the session has its own list.
    TFRelNd_Nao_FaturadaCliente outra;
    hook.answerNextFileName(arquivo(QStringLiteral("outra.txt"), "1-7006\n"));
    user::click(outra.btnImportarNDs);
    // Had the two screens shared a list, the first would now show 7006 alone.
    EXPECT_EQ(consultaNds(), (QStringList{QStringLiteral("7001"), QStringLiteral("7006")}));
}

TEST_F(ListaCortesiaNdTest, SheetMarksListedNDsAndReportsTheOthers)
{
    abreSelecao();
    // There is no imported list in this test, so the query is narrowed by the payer instead.
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    ASSERT_EQ(consultaNds(), (QStringList{QStringLiteral("7001"), QStringLiteral("7006")}));
    const QString planilha = pasta.filePath(QStringLiteral("marcas.xlsx"));
    // Row by row: 1/7006 is listed and gets marked; 999, with its group as text, is not listed and
    // goes to the summary; the row with no group ends the reading, so 7001 below it stays unmarked
    // although it is listed.
    korv::office::GravaPlanilhaXlsx(planilha, QStringLiteral("Plan1"),
                                    {{QStringLiteral("Grupo"), QStringLiteral("ND")}, {1, 7006}, {QStringLiteral("1"), 999}, {QVariant(), 7001}, {1, 7001}});
    QStringList resumo;
    hook.answerNextFileName(planilha);
    // The window opens during the click below, so resumo is still alive when the lambda fills it.
    // If no summary appeared, resumo would stay empty and the comparison would fail.
    hook.answerDialog(QStringLiteral("TFmensagem"), [&resumo](QWidget& janela) {
        resumo << dynamic_cast<TFmensagem&>(janela).windowTitle() << dynamic_cast<TFmensagem&>(janela).Memo->toPlainText();
        return 0;
    });
    user::click(selecao->btnImportaPlanilha);
    EXPECT_EQ(resumo, (QStringList{QStringLiteral("Resumo da Importação"), QStringLiteral("ND não Localizada: 1 - 999")}));
    EXPECT_EQ(selecao->Selecao().NdsMarcadas().size(), 1) << "the blank row ends the sheet";
    EXPECT_EQ(selecao->Selecao().NdsMarcadas().first().nd, 7006);

    // A sheet whose second row is blank marks nothing and shows no summary.
    korv::office::GravaPlanilhaXlsx(planilha, QStringLiteral("Plan1"), {{QStringLiteral("Grupo")}, {QVariant(), 7001}});
    // Drops what the first import recorded. No answer for TFmensagem is queued this time, so a
    // summary window would count as unanswered.
    hook.clear();
    hook.answerNextFileName(planilha);
    user::click(selecao->btnImportaPlanilha);
    EXPECT_TRUE(hook.unanswered().empty());
}

TEST_F(ListaCortesiaNdTest, GeneralExportTwiceWithinThirtySecondsWaits)
{
    adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                "'NDs Não Faturadas por Grupo x Cliente', 'Permite Exportar ND''s não Faturadas Geral', 'S') "
                                "on conflict do nothing"));
    // The right was inserted after the base SetUp, so it is reloaded before the screen is created;
    // the next check needs the export action enabled.
    RecarregaDireitosSessao(&main());
    abreSelecao();
    ASSERT_TRUE(selecao->ExportarDetalhes->isEnabled());
    selecao->ExportarDetalhes->trigger();
    EXPECT_FALSE(hook.messages().contains(QStringLiteral("É necessário aguardar 30 segundos para executar o mesmo relatório!")))
        << "the first request runs";
    // Queued only after the first request, so that a wrong refusal of that one could not use it up
    // unnoticed.
    hook.answerMessageContaining(QStringLiteral("aguardar 30 segundos"), QMessageBox::Ok);
    selecao->ExportarDetalhes->trigger();
    EXPECT_EQ(hook.messages().last(), QStringLiteral("É necessário aguardar 30 segundos para executar o mesmo relatório!"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(aceito::text, ',' order by id) from dbo.excelbd_log "
                                   "where sqlcommand like 'Exportar Detalhes%'")).toString(),
              QStringLiteral("true,false"));
    // These are 7001 and 7006; yesterday's date puts them inside the period.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nd_nao_faturadas_geral(current_date - 2, current_date)")).toInt(), 2)
        << "every unbilled ND of the period: not cancelled, not invoiced, no courtesy";
}

TEST_F(ListaCortesiaNdTest, CourtesyChecksOfTheScreen)
{
    TFCortesiaND tela;
    tela.show();
    EXPECT_EQ(tela.Edt_Empresa->text(), QStringLiteral("1"));
    // A null aviso means that no message is expected. transformar covers both the button Bit1 and
    // the reason field, cancelar the button Bit2.
    struct Caso {
        int nd;
        const char* aviso;
        bool transformar, cancelar;
        const char* motivo;
    } casos[] = {
        {7001, nullptr, true, false, ""},
        {9999, "Nota de Despacho Nº. 9999 não Existe.", false, false, ""},
        {7002, "Nota de Despacho Nº. 7002 já Faturada. No. 900", false, false, ""},
        {7003, "Nota de Despacho Nº. 7003 esta Cancelada.", false, false, ""},
        {7004, "Nota de Despacho Nº. 7004 já transformada em Cortesia.", false, true, "CLIENTE PARCEIRO"},
        // Invoiced and a courtesy: the invoice check comes first.
        {7005, "Nota de Despacho Nº. 7005 já Faturada. No. 900", false, false, ""},
    };
    for (const Caso& caso : casos) {
        // Clearing first leaves only this case's messages for the exact comparison. No button is
        // pressed: typing the number is enough to start the check.
        hook.clear();
        if (caso.aviso)
            hook.answerMessageContaining(QString::fromUtf8(caso.aviso), QMessageBox::Ok);
        user::clearText(tela.Edt_Numero_ND);
        user::typeText(tela.Edt_Numero_ND, QString::number(caso.nd));
        EXPECT_EQ(hook.messages(), caso.aviso ? QStringList{QString::fromUtf8(caso.aviso)} : QStringList()) << caso.nd;
        EXPECT_EQ(tela.Bit1->isEnabled(), caso.transformar) << caso.nd;
        EXPECT_EQ(tela.Bit2->isEnabled(), caso.cancelar) << caso.nd;
        EXPECT_EQ(tela.Edt_Obs->text(), QString::fromUtf8(caso.motivo)) << caso.nd;
        EXPECT_EQ(tela.Edt_Obs->isEnabled(), caso.transformar) << caso.nd;
    }

    // Cancelling the courtesy sends no date nor reason; making one needs the reason.
    hook.answerMessageContaining(QStringLiteral("Cancelamento da Cortesia Atualizada."), QMessageBox::Ok);
    user::clearText(tela.Edt_Numero_ND);
    // Queued after the cancellation's answer although this message appears first: the answers are
    // found by their text, not by their order.
    hook.answerMessageContaining(QStringLiteral("já transformada"), QMessageBox::Ok);
    user::typeText(tela.Edt_Numero_ND, QStringLiteral("7004"));
    EXPECT_EQ(tela.Edt_Data->text(), QStringLiteral("01/12/2026 10:00:00")) << "the stored courtesy's date";
    user::click(tela.Bit2);
    // The letter N followed by two dashes: the flag is off and both reason and date are null.
    EXPECT_EQ(valor(QStringLiteral("select cortesia || coalesce(cortesia_motivo, '-') || coalesce(cortesia_data::text, '-') "
                                   "from dbo.nota_despacho where numero_nd = 7004"))
                  .toString(),
              QStringLiteral("N--"));
    // Typed without clearing the field, which relies on the cancellation having emptied it; the
    // end of the test checks the same after the courtesy is made.
    user::typeText(tela.Edt_Numero_ND, QStringLiteral("7001"));
    hook.answerMessageContaining(QStringLiteral("Preenchimento Obrigatório do Campo Motivo."), QMessageBox::Ok);
    user::click(tela.Bit1);
    // The refused click wrote nothing: 7001 is missing, and 7004 has left through the
    // cancellation.
    EXPECT_EQ(cortesias(), QStringLiteral("7005:CLIENTE PARCEIRO"));
    user::typeText(tela.Edt_Obs, QStringLiteral("AMOSTRA GRATIS"));
    hook.answerMessageContaining(QStringLiteral("Transformação para Cortesia Atualizada."), QMessageBox::Ok);
    user::click(tela.Bit1);
    EXPECT_EQ(cortesias(), QStringLiteral("7001:AMOSTRA GRATIS,7005:CLIENTE PARCEIRO"));
    EXPECT_TRUE(valor(QStringLiteral("select cortesia_data > localtimestamp - interval '1 minute' from dbo.nota_despacho "
                                     "where numero_nd = 7001"))
                    .toBool());
    EXPECT_TRUE(tela.Edt_Numero_ND->text().isEmpty());
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// "Aplicar Cortesia" over three marked NDs whose second is invoiced since they were listed: the
// first is made a courtesy with the clerk's reason, the second's warning ends the run.
TEST_F(ListaCortesiaNdTest, ARunOfCourtesiesStopsAtItsSecondND)
{
    // With the items gone and 7005 no longer a courtesy, the unbilled NDs are 7001, 7002, 7005 and
    // 7006, the four the query must list.
    runScript("delete from dbo.faturaitem; update dbo.nota_despacho set cortesia = 'N' where numero_nd = 7005;");
    abreSelecao();
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    ASSERT_EQ(consultaNds().size(), 4);
    selecao->Selecao().MarcaTodas(true);
    // Invoiced after the query, so the screen still holds 7002 as unbilled and marked; the refusal
    // has to come from a new check when its turn comes.
    runScript("insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values (1, 901, 1, 7002);");
    // One answer is queued for one window. 7001 comes first; 7002 gives only the message, and a
    // window for 7005 or 7006 would be found among the unanswered.
    hook.answerDialog(QStringLiteral("TFCortesiaND"), [](QWidget& janela) {
        auto& cortesia = dynamic_cast<TFCortesiaND&>(janela);
        EXPECT_EQ(cortesia.Edt_Numero_ND->text(), QStringLiteral("7001"));
        user::typeText(cortesia.Edt_Obs, QStringLiteral("ACORDO COMERCIAL"));
        user::click(cortesia.Bit1);
        return 0;
    });
    hook.answerMessageContaining(QStringLiteral("7002 já Faturada. No. 901"), QMessageBox::Ok);
    user::click(selecao->btnAplicarCortesia);
    // 7004 kept its courtesy from SetUp; 7005 lost it above and is not reached by the run.
    EXPECT_EQ(cortesias(), QStringLiteral("7001:ACORDO COMERCIAL,7004:CLIENTE PARCEIRO"));
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_TRUE(hook.unanswered().empty()) << "no window for the NDs after the refused one";
}

// The clerk's path by widgets: a list informed, "&Consulta", "Aplicar Cortesia" on one ND with a
// reason, and a second "&Consulta" no longer lists it.
TEST_F(ListaCortesiaNdTest, ClerkInformsAListAndMakesOneOfItsNDsACourtesy)
{
    abreSelecao();
    hook.answerNextFileName(arquivo(QStringLiteral("nds.txt"), "1-7001\n1-7006\n"));
    user::click(selecao->btnImportarNDs);
    ASSERT_EQ(consultaNds(), (QStringList{QStringLiteral("7001"), QStringLiteral("7006")}));
    // Row 1 counts from zero, so this marks 7006, the second of the two listed NDs.
    user::editGridCell(selecao->GrdDetND, 1, 0, QStringLiteral("S"));
    hook.answerDialog(QStringLiteral("TFCortesiaND"), [](QWidget& janela) {
        auto& cortesia = dynamic_cast<TFCortesiaND&>(janela);
        user::typeText(cortesia.Edt_Obs, QStringLiteral("BRINDE"));
        user::click(cortesia.Bit1);
        return 0;
    });
    user::click(selecao->btnAplicarCortesia);
    EXPECT_EQ(cortesias(), QStringLiteral("7004:CLIENTE PARCEIRO,7005:CLIENTE PARCEIRO,7006:BRINDE"));
    // Done here by hand, so that consultaNds finds the summary tab already open and queues no
    // answer to the discard question.
    selecao->PageControl->setCurrentWidget(selecao->TabResumo);
    // The imported list still names 7006; it is its courtesy that keeps it out.
    EXPECT_EQ(consultaNds(), QStringList{QStringLiteral("7001")});
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

}  // namespace
