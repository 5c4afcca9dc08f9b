// The carriers' pre-invoice through its screen: the period checked before anything runs, each
// CT-e of the period priced on the hidden waybill and its freight stored (with or without
// dispatch notes on the waybill), a waybill without a service priced with the one chosen and
// stored with it, the session table gone after the run, and the sheet asked at once for a period
// without CT-e.
#include <gtest/gtest.h>

#include <QPointer>
#include <QRegularExpression>

#include "airwaybills/modelo/UAWB.h"
#include "forms/UComboGeral.h"
#include "forms/UPesqSimples.h"
#include "payables/modelo/UPlanilhaPreFaturaCia.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/UPlanilhaPreFaturaCIA.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/report/PdfTexto.h"
#include "tests/report/PreviewPdf.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;
using korv::db::Currency;

namespace {

// Fixture for the tests in this file. A test opens the screen with abre(), drives it with
// calcula(), and then reads three places: the database through main(), the messages collected by
// `hook`, and the files listed in `abertos`.
class PreFaturaCiaTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the script below runs against the database the base
        // fixture prepares. Both form registrations are done before a test opens a screen.
        ServicoWebTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // The CT-e dates sit on the edges of March. 501 is well inside, 502 falls at 23:00 on the
        // 31st, so it is lost if the end date is taken as midnight, and 503 falls at 00:00 on 1
        // April, the first instant outside. 503 shares waybill 70019001 with 501, so a run that
        // stored freight by waybill instead of by CT-e would show up on it. Only 70019001 gets a
        // dispatch note.
        runScript(QStringLiteral("delete from cte.icms00; delete from cte.aereo;") + awbtest::fixturaTarifas() + awbtest::fixturaNotas() +
                  QStringLiteral(R"sql(
            insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, conteudo, embalagem, data_awb, total_awb,
                                 peso_real, peso_taxado, status)
            values ('70019001', 'CAR', 'GRU', 'REC', 'PECAS', 'CAIXA', '2026-03-01', 300, 42.5, 43, 'T'),
                   ('70019002', 'CAR', 'GRU', 'REC', 'PECAS', 'CAIXA', '2026-03-01', 80, 2.3, 3, 'T');
            insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values ('70019001', 'CAR', 1, 9001);
            insert into cte.aereo (idide, chave, sig_transportadora, sig_awb, dt_emissao, vl_frete) values
              (501, '35260300000000000000570010000005011000005011', 'CAR', '70019001', '2026-03-02 10:00', 310),
              (502, '35260300000000000000570010000005021000005021', 'CAR', '70019002', '2026-03-31 23:00', 85),
              (503, '35260400000000000000570010000005031000005031', 'CAR', '70019001', '2026-04-01 00:00', 1);
        )sql"));
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also serves tests that open no screen or
        // have already deleted theirs. Pending events run before the base fixture is taken down,
        // while what they may touch still exists.
        delete tela.data();
        user::processEvents();
        ServicoWebTest::TearDown();
    }
    TFPlanilhaPreFaturaCIA* abre()
    {
        // The pointer is overwritten without deleting the former screen, so a test that opens
        // several must delete each one before calling this again.
        tela = new TFPlanilhaPreFaturaCIA;
        tela->show();
        return tela.data();
    }
    void calcula(const QString& transportadora, const QString& inicio, const QString& fim)
    {
        // An empty carrier leaves the field as it stands, for tests that have already typed it.
        // The dates are typed as digits only, for example 01032026 for 01/03/2026.
        if (!transportadora.isEmpty())
            user::typeText(tela->EdtTransp, transportadora);
        user::typeText(tela->MaskDataInicial, inicio);
        user::typeText(tela->MaskDataFinal, fim);
        user::click(tela->BtnCalcular);
    }
    Currency calculado(int idide)
    {
        // Returns one CT-e's stored freight as money. Where a test must tell "never priced" from
        // zero, it asks SQL for "is null" or uses calculados() instead.
        return valor(QStringLiteral("select vl_frete_calc from cte.aereo where idide = :i"), {idide}).value<Currency>();
    }
    QString calculados()
    {
        // The coalesce is what keeps unpriced rows in the text: joining a null with || gives null,
        // and string_agg skips nulls. With nothing priced the result is "501:- 502:- 503:-", so
        // one comparison covers all the rows and their number.
        return valor(QStringLiteral("select string_agg(idide || ':' || coalesce(vl_frete_calc::text, '-'), ' ' order by idide) "
                                    "from cte.aereo"))
            .toString();
    }
    korv::db::Variant valor(const QString& sql, const QVariantList& valores = {}) { return main().queryValue(sql, valores); }
    QString msgs() const { return hook.messages().join(QLatin1Char('|')); }

    // A QPointer becomes null when the screen is deleted, which lets TearDown delete it without
    // knowing whether the test already did.
    QPointer<TFPlanilhaPreFaturaCIA> tela;
};

// Dates that cannot be read stop the run before anything is asked of the database.
TEST_F(PreFaturaCiaTest, PeriodoConferidoAntesDeQualquerChamada)
{
    // One period as typed and the single message it must bring.
    struct Caso {
        const char *inicio, *fim, *mensagem;
    };
    // The cases are an empty start, a start one digit short, an end that is no calendar day (31
    // February), and two good dates in the wrong order. Each has one fault, so the expected
    // message does not depend on which check runs first.
    const Caso casos[] = {
        {"", "31032026", "Informe uma Data Inicial válida!"},
        {"0103202", "31032026", "Informe uma Data Inicial válida!"},
        {"01032026", "31022026", "Informe uma Data Final válida!"},
        {"01042026", "01032026", "A Data Inicial não pode ser maior que a Data Final!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.inicio + std::string(" a ") + caso.fim);
        // Each case gets a fresh screen, so dates left by the case before cannot mix with the ones
        // typed now.
        abre();
        hook.clear();
        calcula(QStringLiteral("car"), QString::fromLatin1(caso.inicio), QString::fromLatin1(caso.fim));
        // Comparing the whole list also proves that the run stops at the first problem and does
        // not add a second message.
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        // After a refusal the screen stays open with its button enabled, so the user can correct
        // the date and try again.
        EXPECT_TRUE(tela->BtnCalcular->isEnabled());
        EXPECT_TRUE(tela->isVisible());
        delete tela.data();
    }
    // Checked once after all cases: no sheet was opened, no freight stored and no request line
    // left in the database by any of them.
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(calculados(), QStringLiteral("501:- 502:- 503:-"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.form_html_geral")).toInt(), 0);
}

// Each CT-e of the period (both ends whole days) gets the hidden waybill's total, whether its
// waybill has dispatch notes or not; the sheet is asked afterwards and the screen closes.
TEST_F(PreFaturaCiaTest, CadaCteDoPeriodoGuardaOTotalDoAwbComOuSemNotas)
{
    // The expected freight comes from the model itself rather than from a fixed number, so a
    // change in the tariff fixture does not break this test. It is taken before the screen runs.
    TAWB referencia(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
    const Currency comNotas = referencia.RecalculaAWBOculto(QStringLiteral("CAR"), QStringLiteral("70019001"));
    ASSERT_GT(comNotas, Currency());
    // The same waybill gives zero here and more than zero after the run below. The single check
    // and the period's run treat a waybill without notes differently, and both behaviours must be
    // kept.
    EXPECT_EQ(referencia.RecalculaAWBOculto(QStringLiteral("CAR"), QStringLiteral("70019002")), Currency())
        << "the check takes nothing for a waybill without notes";

    abre();
    EXPECT_TRUE(tela->windowFlags() & Qt::WindowStaysOnTopHint);
    // Typed in lower case to show that the field turns the code into capitals and that the
    // carrier's name is filled in from it.
    user::typeText(tela->EdtTransp, QStringLiteral("car"));
    EXPECT_EQ(tela->EdtTransp->text(), QStringLiteral("CAR"));
    EXPECT_FALSE(tela->EdtNomeTransp->text().isEmpty());
    calcula(QString(), QStringLiteral("01032026"), QStringLiteral("31032026"));
    // The carrier was typed above, so calcula() got an empty one and filled in only the dates.
    EXPECT_EQ(calculado(501), comNotas) << msgs().toStdString();
    EXPECT_GT(calculado(502), Currency()) << "a waybill without notes keeps its total";
    EXPECT_TRUE(valor(QStringLiteral("select vl_frete_calc is null from cte.aereo where idide = 503")).toBool());
    // The bar's maximum is the number of CT-e to price: 501 and 502, without 503.
    EXPECT_EQ(tela->ProgressBar->maximum(), 2);
    // to_regclass gives null for a table that does not exist. pg_temp is the temporary schema of
    // the connection that asks, so the question has meaning only on the connection that would hold
    // the table.
    EXPECT_TRUE(valor(QStringLiteral("select to_regclass('pg_temp.importafaturacia') is null")).toBool());
    EXPECT_FALSE(tela->isVisible()) << "the screen closes after the run";
    // The button is read after the screen has closed, so closing must hide the form and not delete
    // it.
    EXPECT_TRUE(tela->BtnCalcular->isEnabled());
    // The waybills themselves are not changed.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(total_awb::text, ' ' order by awb) from dbo.awb where awb like '7001900%'"))
                  .toString(),
              QStringLiteral("300.0000 80.0000"));

    // The period's sheet: each CT-e with the carrier's freight, ours and the difference.
    ASSERT_EQ(abertos.size(), 1) << msgs().toStdString();
    // The title is in row 0 and the CT-e start in row 2, counted from zero.
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha de Pré-Fatura de CIA - CAR 01/03/2026 31/03/2026"));
    EXPECT_EQ(planilha.celula(2, 1).texto, QStringLiteral("70019001"));
    // 310 is the freight on CT-e 501, not the 300 of the waybill's own total.
    EXPECT_EQ(planilha.celula(2, 4).comoTexto(), QStringLiteral("310"));
    // The sheet's number has no trailing zeros and uses a point, so the money text is brought to
    // that form: "120,50" becomes "120.5" and "120,00" becomes "120". The zeros before the comma
    // stay because the pattern is tied to the end of the text.
    EXPECT_EQ(planilha.celula(2, 5).comoTexto(), comNotas.toText(2).remove(QRegularExpression(QStringLiteral(",?0+$"))).replace(QLatin1Char(','), QLatin1Char('.')));
    EXPECT_EQ(planilha.celula(3, 1).texto, QStringLiteral("70019002"));
    EXPECT_TRUE(planilha.celula(4, 0).vazia()) << "the CT-e of April is outside the period";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.form_html_geral")).toInt(), 0) << "the request's lines are used once";
}

// A waybill of tariff type "E" without a service asks for it, is priced with it and stored with it.
TEST_F(PreFaturaCiaTest, AwbSemServicoPedeOServicoEEGravadoComEle)
{
    // Only CT-e 501 is left, so one waybill is priced and the service is asked for once.
    runScript("update dbo.awb set tipo_tarifa = 'E', id_servico = null, tp_servico = null, aliq_calc = 'N', aliquota_icms = 12 "
              "where awb = '70019001'; delete from cte.aereo where idide <> 501;");
    QString titulo;
    // The answer must be registered before the calculation starts, because the dialog opens and
    // closes inside the click in calcula(). The lambda writes to `titulo` by reference, which is
    // why the variable lives outside it.
    hook.answerDialog(QStringLiteral("TFComboGeral"), [&](QWidget& janela) {
        auto& combo = dynamic_cast<TFComboGeral&>(janela);
        titulo = combo.windowTitle();
        // findText gives -1 when the service is not in the list. That would leave nothing
        // selected, and the check on id_servico below would then fail.
        combo.cbLista->setCurrentIndex(combo.cbLista->findText(QStringLiteral("CAR EXPRESSO - 700")));
        user::click(combo.BtnOk);
        return combo.result();
    });
    abre();
    calcula(QStringLiteral("CAR"), QStringLiteral("01032026"), QStringLiteral("31032026"));
    EXPECT_EQ(titulo, QStringLiteral("Pesquisa de Serviços")) << msgs().toStdString();
    // 700 is the number shown at the end of the chosen entry, so the stored service is the one
    // picked and not a default.
    EXPECT_EQ(valor(QStringLiteral("select id_servico from dbo.awb where awb = '70019001'")).toInt(), 700) << msgs().toStdString();
    EXPECT_GT(calculado(501), Currency());
    EXPECT_TRUE(valor(QStringLiteral("select to_regclass('pg_temp.importafaturacia') is null")).toBool());
}

// Without CT-e in the period nothing is priced and the sheet is asked at once, under the
// session's stored request lines.
TEST_F(PreFaturaCiaTest, PeriodoSemCteVaiDiretoAPlanilha)
{
    abre();
    calcula(QStringLiteral("CAR"), QStringLiteral("01012026"), QStringLiteral("31012026"));
    // No CT-e falls in January, so there are no steps to count.
    EXPECT_EQ(tela->ProgressBar->maximum(), 0);
    EXPECT_EQ(calculados(), QStringLiteral("501:- 502:- 503:-"));
    // A sheet is still produced: it carries the title with the period and has no row beneath the
    // headings.
    ASSERT_EQ(abertos.size(), 1) << msgs().toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha de Pré-Fatura de CIA - CAR 01/01/2026 31/01/2026"));
    EXPECT_TRUE(planilha.celula(2, 0).vazia());
}

// The check opens the pre-invoice from its tool bar.
TEST_F(PreFaturaCiaTest, ConferenciaAbreAPreFaturaModal)
{
    // The test owns this screen and deletes it at the end. The fixture's `tela` is not used here.
    QPointer<TFCadConferencia_FaturaCia> conferencia = new TFCadConferencia_FaturaCia;
    conferencia->show();
    QString titulo;
    // The hook finds a dialog by this text, which here has no leading T, unlike "TFComboGeral"
    // above. Returning 0 ends the dialog without calculating. If it never opened, `titulo` would
    // stay empty and the check below would fail.
    hook.answerDialog(QStringLiteral("FPlanilhaPreFaturaCIA"), [&](QWidget& janela) {
        titulo = janela.windowTitle();
        return 0;
    });
    user::click(conferencia->PreFatura);
    EXPECT_EQ(titulo, QStringLiteral("Gerar Planilha de Pré-fatura das Companhias"));
    delete conferencia.data();
}

// The check prints the invoice on screen (items, calculated value, divergences, totals) and
// exports its items with their CT-e; with no invoice loaded the print runs empty.
TEST_F(PreFaturaCiaTest, ConferenciaImprimeEExportaAFatura)
{
    // Items are deleted before their invoice and inserted after it. The values are chosen to be
    // told apart in the print: 320 charged against 300 calculated gives a divergence of 20, while
    // the second item agrees at 80.
    runScript(R"sql(
        delete from dbo.faturaciaitem where sig_transportadora = 'CAR'; delete from dbo.faturacia where sig_transportadora = 'CAR';
        insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat) values ('CAR', 'FP-1', '2026-06-10');
        insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, sig_origem, sig_destino, data_emissao, valor,
                                       valor_calc, divergencia_a_maior, responsabilidade_divergencia, obs_divergencia)
        values ('CAR', 'FP-1', '70019001', 'GRU', 'REC', '2026-03-01', 320, 300, 20, 'C', 'COBRADO A MAIS'),
               ('CAR', 'FP-1', '70019002', 'GRU', 'REC', '2026-03-01', 80, 80, 0, null, null);
    )sql");
    QPointer<TFCadConferencia_FaturaCia> conferencia = new TFCadConferencia_FaturaCia;
    conferencia->show();
    bool mostrado = false;
    const QString vazio = pasta.filePath(QStringLiteral("vazio.pdf"));
    // The preview's answer is registered before the click that opens it. It writes the preview to
    // the PDF and sets `mostrado`, which tells a preview that was shown from one that never
    // opened.
    reporttest::exportaPreviewPara(hook, vazio, mostrado);
    user::click(conferencia->Imprimir);
    ASSERT_TRUE(mostrado) << msgs().toStdString();
    EXPECT_FALSE(reporttest::linhasDoPdf(vazio).join(QLatin1Char('\n')).contains(QStringLiteral("70019001")));

    // The invoice is chosen by setting both keys directly. Nothing is loaded until the search
    // button is clicked.
    conferencia->ChaveTransportadora() = QStringLiteral("CAR");
    conferencia->ChaveFatura() = QStringLiteral("FP-1");
    user::click(conferencia->Pesquisar);
    const QString pdf = pasta.filePath(QStringLiteral("fatura.pdf"));
    reporttest::exportaPreviewPara(hook, pdf, mostrado);
    user::click(conferencia->Imprimir);
    ASSERT_TRUE(mostrado) << msgs().toStdString();
    const QString texto = reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    // The totals come from the two items: 320 + 80 = 400,00 charged and 300 + 80 = 380,00
    // calculated. "CIA" is the printed form of the responsibility stored as 'C'.
    for (const char* esperado : {"CONFERÊNCIA DE FATURA DE COMPANHIA", "FP-1", "70019001", "70019002", "320,00", "300,00", "20,00",
                                 "CIA", "COBRADO A MAIS", "400,00", "380,00", "2 documento(s)"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // The export action is found by its object name among the grid's children, so renaming it
    // breaks this test.
    auto* exporta = conferencia->DBGridItens->findChild<QAction*>(QStringLiteral("ExportarItens"));
    ASSERT_TRUE(exporta);
    exporta->trigger();
    // One file only: the two prints above went to PDFs of the test and did not add to the opened
    // files.
    ASSERT_EQ(abertos.size(), 1) << msgs().toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Exportação"));
    EXPECT_EQ(planilha.celula(2, 2).texto, QStringLiteral("70019001"));
    EXPECT_EQ(planilha.celula(2, 6).comoTexto(), QStringLiteral("320"));
    EXPECT_EQ(planilha.celula(2, 9).comoTexto(), QStringLiteral("20"));
    EXPECT_EQ(planilha.celula(2, 10).texto, QStringLiteral("CIA"));
    // Waybill 70019001 has two CT-e, 501 of 2 March and 503 of 1 April. The later one is exported,
    // although it was issued outside the waybill's month.
    EXPECT_EQ(planilha.celula(2, 11).texto, QStringLiteral("35260400000000000000570010000005031000005031")) << "its newest CT-e";
    EXPECT_EQ(planilha.celula(3, 2).texto, QStringLiteral("70019002"));
    EXPECT_TRUE(planilha.celula(4, 0).vazia());
    delete conferencia.data();
}

}  // namespace
