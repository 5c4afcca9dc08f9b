// The payables clerk's path through the real screens and the stand-in report service: the panel,
// a "Controladoria" row, "Ver Fatura", the check's attachment button with a document attached,
// listed and opened again, then "&Pré-Fatura" for the invoice's carrier and period with the sheet
// received; and the chartering sheet of the panel.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QUrl>

#include "forms/UPesqSimples.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/UCadFaturaCIAArquivos.h"
#include "payables/tela/UPainelFaturaCIA.h"
#include "payables/tela/UPlanilhaPreFaturaCIA.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;
using Aba = AbaPainelFaturaCia;

namespace {

// Takes the place of the desktop for local files: while an instance lives, a file URL opened
// through QDesktopServices ends in its list instead of starting a viewer. Qt calls the handler by
// slot name, hence Q_OBJECT here and the moc include at the end of the source.
class AberturaDesktop : public QObject {
    Q_OBJECT
public:
    AberturaDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    // The handler is registered for the whole process and points at this object, so it must be
    // removed before the object goes; a later file URL would otherwise be sent to a destroyed
    // receiver.
    ~AberturaDesktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList abertos;
public slots:
    // Qt requires a handler slot to take a single QUrl. The local path is kept, so that the test
    // can open the file itself.
    void abre(const QUrl& url) { abertos << url.toLocalFile(); }
};

// Signs a clerk in with rights over the invoice check and leaves one carrier, ZW1, with one
// invoice and two waybills. The session, the rights and the level 1 menu dataset must be in place
// before a panel is built, which is why they are prepared here and not in the tests.
class PainelFaturaCiaWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // A credential left by an earlier test is dropped first, so the one issued below for this
        // session is the one in use.
        CredencialSessao.clear();
        entraNoBanco(main(), 1, QStringLiteral("ANA"));
        CriaTabelasSessao(&main());
        EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("sessao"));
        // One row per button gives user 1 the right to include, change and delete on the invoice
        // check. The first test depends on it: it expects Incluir to be enabled on the attachments
        // screen.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'ANA', 'OPERACIONAL', 'PAGOP', "
                                        "'Transportadoras Aéreas / Rodoviárias', 'Conferência de Faturas das Cias', :b, 'S') "
                                        "on conflict do nothing"),
                         {QLatin1String(botao)});
        // The rights are loaded again after the inserts; loaded earlier, they would lack the three
        // rows just written.
        RecarregaDireitosSessao(&main());
        nivel1 = std::make_unique<korv::db::Dataset>(&main(), QStringLiteral("select 'OPERACIONAL'::varchar(20) as desc_nivel1"));
        nivel1->open();
        // The menu code receives a bare pointer while the fixture keeps ownership, so the dataset
        // has to stay alive until TearDown withdraws it.
        DefineQryAcessoMenuNivel1(nivel1.get());
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // Items are deleted before their invoices. Waybill W1 (100) is charged on invoice FW-1
        // with the same value, while W2 (60) is on no invoice, which gives the chartering sheet
        // one charged and one pending line. Both waybills and the invoice issue date fall in March
        // 2026, the period the tests ask for.
        runScript(R"sql(
            delete from korvelta_check_list.faturacia_arquivos; delete from dbo.faturaciaitem_pendencia;
            delete from dbo.faturaciaitem; delete from dbo.faturacia; delete from cte.icms00; delete from cte.aereo;
            insert into dbo.transportadora (sigla, nome) values ('ZW1', 'CIA CAMINHO') on conflict do nothing;
            delete from dbo.awb where sig_transportadora = 'ZW1';
            insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, total_awb, status) values
              ('W1', 'ZW1', 'GRU', 'REC', '2026-03-05', 100, 'T'), ('W2', 'ZW1', 'GRU', 'REC', '2026-03-06', 60, 'T');
            insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat, emissao_fat, status_analise_fatura, total_liq)
              values ('ZW1', 'FW-1', '2026-04-10', '2026-03-31', 'X', 100);
            insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, valor_calc, data_emissao)
              values ('ZW1', 'FW-1', 'W1', 100, 100, '2026-03-05');
        )sql");
    }
    // Undone in reverse: the shared pointer is cleared before the dataset is destroyed, and the
    // dataset goes before the base fixture, whose connection it was opened on.
    void TearDown() override
    {
        DefineQryAcessoMenuNivel1(nullptr);
        nivel1.reset();
        ServicoWebTest::TearDown();
    }
    QString msgs() const { return hook.messages().join(QLatin1Char('|')); }

    std::unique_ptr<korv::db::Dataset> nivel1;
};

TEST_F(PainelFaturaCiaWebTest, DoPainelAFaturaSeusArquivosEAPreFaturaDaCia)
{
    // The document is a few known bytes, not a real PDF; what matters is that the same bytes come
    // back when the attachment is opened.
    const QString documento = pasta.filePath(QStringLiteral("fatura-fw1.pdf"));
    {
        QFile f(documento);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-fatura FW-1");
    }
    QPointer<TFPainelFaturaCIA> painel = new TFPainelFaturaCIA;
    painel->show();
    korv::db::Dataset& controladoria = painel->Painel().Lista(Aba::Controladoria);
    // The menu action further down works on the current row, so the dataset is placed on FW-1
    // first.
    ASSERT_TRUE(controladoria.locate(QStringLiteral("FATURA"), korv::db::Variant(QStringLiteral("FW-1"))));

    AberturaDesktop desktop;
    QString fluxo;
    // The answer is registered before the action that opens the dialog, and its body runs while
    // trigger() is still executing. Each stage adds to fluxo, so a single comparison at the end
    // shows how far the path went.
    hook.answerDialog(QStringLiteral("FCadConferencia_FaturaCia"), [&](QWidget& janela) {
        auto& conferencia = dynamic_cast<TFCadConferencia_FaturaCia&>(janela);
        fluxo += conferencia.DbEdt_Transp->text() + QLatin1Char('/') + conferencia.DbEdt_Fatura->text();
        user::click(conferencia.BtnArquivos);
        auto* arquivos = conferencia.findChild<TFCadFaturaCIAArquivos*>();
        // A googletest ASSERT cannot be used in a lambda that returns a value. Leaving early keeps
        // fluxo at "ZW1/FW-1", and the comparison after trigger() then fails.
        if (!arquivos)
            return 0;
        EXPECT_TRUE(arquivos->Incluir->isEnabled());
        user::click(arquivos->Incluir);
        // The file name is supplied before the click, since the button asks for it during the
        // click.
        hook.answerNextFileName(documento);
        user::click(arquivos->SB_Arquivo);
        user::typeText(arquivos->findChild<QLineEdit*>(QStringLiteral("DbEdt_Observacao")), QStringLiteral("Fatura digitalizada"));
        user::click(arquivos->Gravar);
        fluxo += QStringLiteral(" arquivos:%1").arg(arquivos->GrdArquivos->dataset()->recordCount());
        // Opening the listed row sends the document to the desktop handler, where it is checked
        // after the dialogs have closed.
        user::doubleClickGridRow(arquivos->GrdArquivos, 0);
        arquivos->close();

        // Registered from inside the first dialog's answer, just ahead of the click on PreFatura
        // that opens this second one.
        hook.answerDialog(QStringLiteral("FPlanilhaPreFaturaCIA"), [&](QWidget& janela2) {
            auto& pre = dynamic_cast<TFPlanilhaPreFaturaCIA&>(janela2);
            user::typeText(pre.EdtTransp, QStringLiteral("ZW1"));
            // The mask edits are given digits alone; 01032026 comes back as 01/03/2026 in the
            // title of the sheet.
            user::typeText(pre.MaskDataInicial, QStringLiteral("01032026"));
            user::typeText(pre.MaskDataFinal, QStringLiteral("31032026"));
            user::click(pre.BtnCalcular);
            fluxo += QStringLiteral(" pre:") + pre.LblMensagem->text();
            return 0;
        });
        user::click(conferencia.PreFatura);
        return 0;
    });
    QAction* verFatura = painel->Menu(Aba::Controladoria)->findChild<QAction*>(QStringLiteral("VerFatura"));
    ASSERT_TRUE(verFatura);
    verFatura->trigger();
    // The whole path in one string: carrier and invoice shown by the check, one attachment listed
    // after saving, and the message of the finished calculation.
    EXPECT_EQ(fluxo.toStdString(), "ZW1/FW-1 arquivos:1 pre:Processamento concluído.") << msgs().toStdString();

    // The document opened again, and the pre-invoice's sheet.
    ASSERT_EQ(desktop.abertos.size(), 1) << msgs().toStdString();
    QFile aberto(desktop.abertos.first());
    ASSERT_TRUE(aberto.open(QIODevice::ReadOnly));
    EXPECT_EQ(aberto.readAll(), QByteArray("%PDF-fatura FW-1"));
    // This is the fixture's list of report sheets, not the handler's list of the same name. One
    // entry in each shows that the attachment went to the desktop and the pre-invoice came as a
    // report.
    ASSERT_EQ(abertos.size(), 1) << msgs().toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha de Pré-Fatura de CIA - ZW1 01/03/2026 31/03/2026"));
    // QPointer turns null if the panel has already been destroyed, and deleting null does nothing,
    // so this cannot delete it twice.
    delete painel.data();
}

// "Planilha" of the chartering tab: the carrier's waybills, charged or not.
TEST_F(PainelFaturaCiaWebTest, PlanilhaDoAfretamentoDaCiaDaLinha)
{
    QPointer<TFPainelFaturaCIA> painel = new TFPainelFaturaCIA;
    painel->show();
    // The tab index is taken from the enum value, so the order of Aba must match the order of the
    // pages.
    painel->PageControl->setCurrentIndex(int(Aba::Afretamento));
    korv::db::Dataset& afretamento = painel->Painel().Lista(Aba::Afretamento);
    // The sheet is asked for the carrier of the current row, hence the move to ZW1 before the
    // action.
    ASSERT_TRUE(afretamento.locate(QStringLiteral("CIA"), korv::db::Variant(QStringLiteral("ZW1"))));
    painel->Menu(Aba::Afretamento)->findChild<QAction*>(QStringLiteral("Planilha"))->trigger();
    ASSERT_EQ(abertos.size(), 1) << msgs().toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha PAGOP - Afretamento"));
    EXPECT_EQ(planilha.celula(2, 1).texto, QStringLiteral("W1"));
    // W1 shows the invoice that charges it; W2, on no invoice, is marked PENDENTE in the next
    // column.
    EXPECT_EQ(planilha.celula(2, 6).texto, QStringLiteral("FW-1"));
    EXPECT_EQ(planilha.celula(3, 1).texto, QStringLiteral("W2"));
    EXPECT_EQ(planilha.celula(3, 7).texto, QStringLiteral("PENDENTE"));
    delete painel.data();
}

// "Excel" of the controllership tab and its "Relatório" of checked items, both as sheets of the
// report service; "Excel" asks nothing without a row.
TEST_F(PainelFaturaCiaWebTest, ExcelDaControladoriaERelatorioDeItens)
{
    QPointer<TFPainelFaturaCIA> painel = new TFPainelFaturaCIA;
    painel->show();
    // No row is chosen here: with invoices in the list, the button exports straight away.
    user::click(painel->BtnExcel);
    ASSERT_EQ(abertos.size(), 1) << msgs().toStdString();
    korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha PAGOP - Afretamento"));
    // The invoice was stored with analysis status X, which the sheet shows as the word Pendente.
    EXPECT_EQ(planilha.celula(2, 0).texto, QStringLiteral("Pendente"));
    EXPECT_EQ(planilha.celula(2, 3).texto, QStringLiteral("FW-1"));

    user::typeText(painel->EdtRelPeriodoIni, QStringLiteral("01/03/2026"));
    user::typeText(painel->EdtRelPeriodoFim, QStringLiteral("31/03/2026"));
    // The carrier is typed in lower case on purpose; the items of ZW1 must still be found.
    user::typeText(painel->EdtRelTransp, QStringLiteral("zw1"));
    user::click(painel->BtnRelatorio);
    ASSERT_EQ(abertos.size(), 2) << msgs().toStdString();
    // The second sheet is the last of the list, as the first one from the Excel button is still in
    // it.
    planilha = planilhaDoZip(abertos.last());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha Fatura CIA Itens"));
    EXPECT_EQ(planilha.celula(2, 1).texto, QStringLiteral("FW-1"));
    EXPECT_EQ(planilha.celula(2, 2).texto, QStringLiteral("W1"));
    // W1 is the one item of FW-1. W2 has no invoice item, so no second line may follow.
    EXPECT_TRUE(planilha.celula(3, 0).vazia());

    runScript("delete from dbo.faturaciaitem; delete from dbo.faturacia;");
    // Deleting in the database does not empty a list already loaded; the search has to run again
    // before the button can find it without rows.
    user::click(painel->BtnPesquisarControladoria);
    user::click(painel->BtnExcel);
    EXPECT_EQ(abertos.size(), 2) << "no row, no sheet";
    delete painel.data();
}

}  // namespace

#include "PainelFaturaCiaWebTest.moc"
