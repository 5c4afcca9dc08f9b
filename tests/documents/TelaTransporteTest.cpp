// The transport-document screens as the clerk uses them: the road document from an empty screen
// to its printed report, and the issue-date change and undo of document ranges.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "documents/UFaixaDocumentos.h"
#include "documents/telas/UCadCTRC.h"
#include "documents/telas/UCadHouse.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "documents/telas/URelCtrc.h"
#include "documents/telas/URelHouse.h"
#include "documents/telas/URelPreviewFiscal.h"
#include "FuncaoGlobal/UEnviaControleDoctosFiscais.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Saida.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/documents/ImpressaoNDTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// Screen tests on top of the ND database fixture. The screens run for real: `hook` answers the
// dialogs they open and collects the messages they show, and the report printer writes to a file.
// Answers are queued before the click that opens a dialog, because the click returns only once
// that dialog is closed.
class TelaTransporteTest : public doctest::ImpressaoNDTest {
protected:
    void SetUp() override
    {
        ImpressaoNDTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDocumentos();
        // From here a report sent to the printer lands in ctrc.pdf, which the road document test
        // reads back as text. TearDown hands over an empty path to end this.
        korv::report::DefineImpressoraArquivo(impresso);
    }
    void TearDown() override
    {
        korv::report::DefineImpressoraArquivo({});
        // Some tests read these tables without a filter: one lists the whole of ctrc_seq, another
        // counts the cancelled rows of house_seq and the NDs that have a house. A row or link left
        // behind by one test would change the result of the next.
        runScript("delete from dbo.ctrc_seq; delete from dbo.house_seq;"
                  "update dbo.nota_despacho set ext_cod_ctrc = null, ext_cod_house = null;"
                  "update dbo.grupoempresa set modelo_ctrc = null where codigo = 1;");
        ImpressaoNDTest::TearDown();
    }
    // Issued documents of group 1, series 1: road `ctrc` and air `house` numbers for the two NDs.
    void emite(const char* tabela, const char* coluna, int numero, int nd, const char* status = "A")
    {
        // The first arg call fills %1 and %2 together; each later call fills the lowest marker
        // still left. The order therefore matters: nd goes to %3 (numero_nd), numero to %4 (the
        // document's own column) and status to %5.
        runScript(QStringLiteral("insert into dbo.%1 (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, %2, "
                                 "serie_doc_fiscal, data_hora, status) values (1, %3, 1, %4, '1', '2026-12-01 10:00', '%5');")
                      .arg(QLatin1String(tabela), QLatin1String(coluna))
                      .arg(nd)
                      .arg(numero)
                      .arg(QLatin1String(status)));
    }
    QString texto(const char* sql) { return main().queryValue(QString::fromUtf8(sql)).toString(); }

    korv::ui::ScopedDialogHook hook;
    QTemporaryDir pasta;
    // Must stay below `pasta`: members are initialised in the order of declaration, and this path
    // is built from the folder.
    QString impresso = pasta.filePath(QStringLiteral("ctrc.pdf"));
};

TEST_F(TelaTransporteTest, TheClerkConvertsAnNDIntoItsRoadDocumentAndPrintsIt)
{
    // The report's name comes from the group's row, so it is set before the screen opens. TearDown
    // puts it back to null.
    runScript("update dbo.grupoempresa set modelo_ctrc = 'CTRC.rpt' where codigo = 1;");
    auto* tela = new TFRelCtrc;
    tela->show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), QStringLiteral("1"));
    user::click(tela->SB_PesqGrupoEmpresa);
    EXPECT_EQ(tela->Edt_Empresa->text(), QStringLiteral("1"));
    // No button is pressed between typing the ND and the checks: entering the number is enough for
    // the screen to fill in the CFOP and the tax fields.
    user::typeText(tela->Edt_Numero_ND, QStringLiteral("4567"));
    EXPECT_EQ(tela->EdtCFOP->text(), QStringLiteral("6353"));
    // The tax preview as the database answers it, with the decimal comma.
    EXPECT_EQ(tela->EdtAliqICMS->text(), QStringLiteral("12,00"));
    EXPECT_EQ(tela->EdtBaseICMS->text(), QStringLiteral("136,00"));
    EXPECT_EQ(tela->EdtCalcICMS->text(), QStringLiteral("136,00"));
    // 12% of the base of 136,00 gives 16,32.
    EXPECT_EQ(tela->EdtVlICMS->text(), QStringLiteral("16,32"));
    EXPECT_EQ(tela->EdtVlISS->text(), QStringLiteral("0,00"));
    user::typeText(tela->Edt_Documento, QStringLiteral("880"));
    // Printing asks two things in turn, the screen's own question and the system print dialog, so
    // both answers are queued before the click.
    hook.answerMessageContaining(QStringLiteral("Deseja Imprimir o Ctrc  ?"), QMessageBox::Yes);
    hook.answerDialog(QStringLiteral("QPrintDialog"), QDialog::Accepted);
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.unanswered().size(), 0u) << hook.messages().join('|').toStdString();
    // Number, series and status are joined into one value. In SQL a null in any of the three makes
    // the whole text null, so a half-filled row cannot match.
    EXPECT_EQ(texto("select cod_ctrc || '/' || serie_doc_fiscal || '/' || status from dbo.ctrc_seq where numero_nd = 4567"),
              QStringLiteral("880/1/A"));
    // After issuing, the screen is ready for the next ND: the number has moved from 880 to 881 and
    // the ND field is empty.
    EXPECT_EQ(tela->Edt_Documento->text(), QStringLiteral("881"));
    EXPECT_TRUE(tela->Edt_Numero_ND->text().isEmpty());
    // Text taken from a PDF breaks wherever the layout does. simplified() turns each run of blanks
    // and line breaks into one space, so the searches below don't depend on the layout.
    const QString pdf = reporttest::textoDoPdf(impresso).simplified();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Nº 880 Série 1"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"))) << pdf.toStdString();

    // Reopened: the ND reports its conversion.
    user::typeText(tela->Edt_Numero_ND, QStringLiteral("4567"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Nota de Despacho já Convertida no CTRC No. 880")));
    tela->close();
}

// Two road documents are in the range and only the first is marked. The final query shows both
// sides: 10 has the new date, 11 still has the one it was issued with.
TEST_F(TelaTransporteTest, RoadRangeChangesTheMarkedDatesAndSendsTheOthersBlank)
{
    emite("ctrc_seq", "cod_ctrc", 10, 4567);
    emite("ctrc_seq", "cod_ctrc", 11, 71234);
    QString recusa;
    // Both ends count, so 10 to 10 selects one document.
    EXPECT_EQ(SelecionaFaixaDocumentos(main(), {.grupo = 1, .grupoDoc = 1, .serie = "1", .inicio = 10, .fim = 10}, recusa), 1);
    // 1 to 100002 is 100.002 numbers, one more than the limit. The refusal comes back as a false
    // result with its reason in `recusa`.
    EXPECT_FALSE(SelecionaFaixaDocumentos(main(), {.grupo = 1, .grupoDoc = 1, .serie = "1", .inicio = 1, .fim = 100002}, recusa));
    EXPECT_EQ(recusa, QStringLiteral("Faixa muito grande: informe no máximo 100.001 números."));

    auto* tela = new TFRelCtrc;
    tela->show();
    tela->PC_Paginas->setCurrentIndex(1);
    user::typeText(tela->Edt_GrpAlterar, QStringLiteral("1"));
    user::typeText(tela->Ed_Inicio, QStringLiteral("10"));
    // The first number is copied into the last one, so a single document needs only one entry.
    // Typing 11 afterwards widens the range.
    EXPECT_EQ(tela->Ed_Final->text(), QStringLiteral("10"));
    user::typeText(tela->Ed_Final, QStringLiteral("11"));
    hook.answerDialog(QStringLiteral("TFCadCTRC"), [](QWidget& w) {
        // The cast is to a reference, so a dialog of another class throws std::bad_cast instead of
        // being read as the wrong type.
        auto& dialogo = dynamic_cast<TFCadCTRC&>(w);
        EXPECT_EQ(dialogo.Qry->recordCount(), 2);
        dialogo.Qry->first();
        dialogo.Qry->edit();
        dialogo.Qry->fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("S"));
        // The mark is posted to the dataset before Aplicar is clicked.
        dialogo.Qry->post();
        dialogo.DateTimePicker1->setDate(QDate(2026, 12, 5));
        user::click(dialogo.Aplicar);
        dialogo.Qry->first();
        // Applying clears the mark of the row it has handled.
        EXPECT_EQ(dialogo.Qry->fieldByName(QStringLiteral("sel")).asString(), QStringLiteral("N"));
        return int(QDialog::Accepted);
    });
    user::click(tela->Alterar);
    EXPECT_EQ(texto("select string_agg(cod_ctrc || ' ' || to_char(data_hora, 'DD/MM HH24:MI:SS'), '|' order by cod_ctrc) "
                    "from dbo.ctrc_seq"),
              QStringLiteral("10 05/12 23:59:59|11 01/12 10:00:00"));
    tela->close();
}

// Undoing a house cancels its row and keeps it. Three houses are undone and one was cancelled from
// the start, hence four rows with status C, and no ND is left pointing to a house.
TEST_F(TelaTransporteTest, AirRangeUndoesTheMarkedHousesAndRefusesACancelledOne)
{
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status) values (1, 4568, 'E');");
    // Houses 20 to 22 are issued through the database's own status function. House 23 is inserted
    // directly because it has to start out cancelled.
    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 4567, 20, null, -1, '1', 1)");
    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 71234, 21, null, -1, '1', 1)");
    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 4568, 22, null, -1, '1', 1)");
    emite("house_seq", "cod_house", 23, 4568, "C");
    auto* tela = new TFRelHouse;
    tela->show();
    tela->PC_Paginas->setCurrentIndex(1);
    user::typeText(tela->Edt_GrpAlterar, QStringLiteral("1"));
    user::typeText(tela->Ed_Inicio, QStringLiteral("20"));
    user::typeText(tela->Ed_Final, QStringLiteral("23"));
    hook.answerDialog(QStringLiteral("TFCadHouse"), [](QWidget& w) {
        auto& dialogo = dynamic_cast<TFCadHouse&>(w);
        EXPECT_EQ(dialogo.Qry->recordCount(), 4) << "cancelled houses are listed";
        // The double click is tried on each listed row, the cancelled 23 included; it is the one
        // behind the refusal message checked below.
        for (dialogo.Qry->first(); !dialogo.Qry->eof(); dialogo.Qry->next())
            dialogo.DBGrid1DblClick();
        // With this box ticked, Aplicar undoes the marked houses.
        user::click(dialogo.ckDesconverter);
        user::click(dialogo.Aplicar);
        return int(QDialog::Accepted);
    });
    user::click(tela->Alterar);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Documento Cancelado! Não é possível alterá-lo.")));
    EXPECT_EQ(texto("select count(*) from dbo.house_seq where status = 'C'"), QStringLiteral("4"));
    EXPECT_EQ(texto("select count(*) from dbo.nota_despacho where ext_cod_house is not null"), QStringLiteral("0"));
    tela->close();
}

TEST_F(TelaTransporteTest, TheHouseScreenShowsTheTaxPreviewOfTheND)
{
    auto* tela = new TFRelHouse;
    tela->show();
    // Emptied first, so that the typed 1 is the whole content of the field.
    user::clearText(tela->Edt_Empresa);
    user::typeText(tela->Edt_Empresa, QStringLiteral("1"));
    user::typeText(tela->Edt_Numero_ND, QStringLiteral("4567"));
    EXPECT_EQ(tela->EdtAliqICMS->text(), QStringLiteral("12,00"));
    EXPECT_EQ(tela->EdtBaseICMS->text(), QStringLiteral("136,00"));
    EXPECT_EQ(tela->EdtVlICMS->text(), QStringLiteral("16,32"));
    EXPECT_EQ(tela->EdtAliqISS->text(), QStringLiteral("0,00"));
    tela->close();
}

TEST_F(TelaTransporteTest, ComingBackToTheHouseScreenChecksItsCompanyGroup)
{
    auto* tela = new TFRelHouse;
    tela->show();
    user::clearText(tela->Edt_Empresa);
    user::typeText(tela->Edt_Empresa, QStringLiteral("999"), false);
    QEvent ativa(QEvent::WindowActivate);
    // sendEvent delivers at once and returns after the screen has handled the event. The event can
    // therefore live on the stack, and the message and the emptied field can be checked right
    // away.
    QApplication::sendEvent(tela, &ativa);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Grupo de Empresa não Existe.")));
    EXPECT_TRUE(tela->Edt_Empresa->text().isEmpty());
    tela->close();
}

TEST_F(TelaTransporteTest, TheHouseTextGoesToTheUsersPortOnlyForAnNDWithItsHouse)
{
    const QString porta = pasta.filePath(QStringLiteral("porta.prn"));
    // The port is a global that outlives this test, so its old value is kept for the last line.
    const QString anterior = PortaImpressao;
    PortaImpressao = porta;
    TFRelPreviewFiscal preview;
    // ND 4567 has no house yet: the call returns false, shows one message and doesn't create the
    // port's file. Once house 20 is issued, the same call succeeds.
    EXPECT_FALSE(preview.ImprimeHouseTexto(QStringLiteral("SAO"), QStringLiteral("SAO-4567")));
    EXPECT_FALSE(QFile::exists(porta)) << "no blank fiscal form";
    EXPECT_EQ(hook.messages().size(), 1u);

    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 4567, 20, null, -1, '1', 1)");
    EXPECT_TRUE(preview.ImprimeHouseTexto(QStringLiteral("SAO"), QStringLiteral("SAO-4567")));
    // The printed port file. This local hides the fixture's `impresso`, which is the path of the
    // PDF.
    QFile impresso(porta);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = impresso.readAll().split('\n');
    // Index 32 is read below, so a shorter text has to stop the test here. Splitting at \n leaves
    // a \r at the end of each line, which is why the checks use left, trimmed or contains.
    ASSERT_GE(linhas.size(), 33);
    EXPECT_EQ(linhas[17].left(11), QByteArray(10, ' ') + "3");
    EXPECT_EQ(linhas[32].trimmed(), QByteArray("4567"));
    EXPECT_TRUE(linhas[20].contains("FRAGIL")) << "the ND's observation";
    PortaImpressao = anterior;
}

// The three rows have different users, so a page that repeated one user for all of them would
// fail.
TEST_F(TelaTransporteTest, TheFiscalChangeNoticeShowsEachRowsOwnUserAndTheSuframaNumberAdvancesOnce)
{
    runScript("insert into dbo.ctrc_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_ctrc, serie_doc_fiscal, "
              "data_hora, status, usuario) values (1, 4567, 1, 5, '1', '2026-12-01 10:00', 'C', 'ANA'),"
              "(1, 4567, 1, 6, '1', '2026-12-02 11:00', 'A', 'BETO');"
              "insert into dbo.house_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_house, serie_doc_fiscal, "
              "data_hora, status, usuario) values (1, 4567, 1, 7, '1', '2026-12-03 12:00', 'C', 'CAIO');");
    // The time is passed in, which makes the printed 18/12/2026 07:05 exact. The table tag is
    // replaced by everything from the opening <table> to the last </tr>; the closing </table>
    // belongs to the template.
    const QString pagina = PaginaControleDoctosFiscais(QStringLiteral("<p><#grupo>-<#notadespacho> <#data_hora_sistema></p><#tabela></table>"),
                                                       QStringLiteral("1"), QStringLiteral("4567"),
                                                       QDateTime(QDate(2026, 12, 18), QTime(7, 5)));
    EXPECT_TRUE(pagina.startsWith(QStringLiteral("<p>1-4567 18/12/2026 07:05</p><table width=\"779\" border=\"0\"><tr>")));
    EXPECT_TRUE(pagina.endsWith(QStringLiteral("</tr></table>")));
    const qsizetype ana = pagina.indexOf(QStringLiteral("Usu&aacute;rio: ANA"));
    const qsizetype beto = pagina.indexOf(QStringLiteral("Usu&aacute;rio: BETO"));
    const qsizetype caio = pagina.indexOf(QStringLiteral("Usu&aacute;rio: CAIO"));
    // indexOf gives -1 for a missing name. The chain of comparisons fails then too, so it checks
    // presence and order together.
    EXPECT_TRUE(ana > 0 && ana < beto && beto < caio) << pagina.toStdString();
    EXPECT_EQ(pagina.count(QStringLiteral("<tr bgcolor=\"#CCCCCC\">")), 1) << "only the second row is shaded";
    EXPECT_TRUE(pagina.contains(QStringLiteral("CTA.: 7")));

    // The sequence's starting value isn't known here, so the second number is compared with the
    // first.
    const int primeiro = main().queryValue("select manifesto from dbo.stored_seq_manifesto_suframa()").toInt();
    EXPECT_EQ(main().queryValue("select manifesto from dbo.stored_seq_manifesto_suframa()").toInt(), primeiro + 1);
}

}  // namespace
