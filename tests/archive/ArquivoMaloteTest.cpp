// Archiving a received pouch from the archive's documents tab, and the GED labels of its notes:
// the label stream byte for byte, a ".txt" port made new per print, the settings missing or a port
// that cannot be written; the clerk's whole path from the seal to the archived bag.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FuncaoGlobal/UIniFiles.h"
#include "archive/UEtiquetaGED.h"
#include "archive/telas/UCadArquivo.h"
#include "archive/telas/UCadArquivoXMalote.h"
#include "archive/telas/UImpressaoEtiquetaGED.h"
#include "archive/telas/URecebeAnexoMalote.h"
#include "forms/UListaDetalhe.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "tests/archive/MaloteFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using malotetest::S;
namespace user = korv::ui::user;

// A file that cannot be opened reads as empty, so a comparison with the expected bytes fails
// instead of stopping the test.
QByteArray le(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// The label port points into pasta, and the test framework builds a new fixture object per test,
// so each test starts with an empty folder and can count the files it printed.
class ArquivoMaloteTest : public malotetest::MaloteTest {
protected:
    void SetUp() override
    {
        MaloteTest::SetUp();
        // The name and city given to 5001 are the ones kEtiqueta5001 expects. 5002 gets a delivery
        // so that the last test can check it after archiving.
        runScript(S("update dbo.nota_despacho set dest_nome = 'ACME BH', dest_cidade = 'BELO HORIZONTE' "
                    "where cod_grupoempresa = 1 and numero_nd = 5001;"
                    "update dbo.nota_despacho set ext_data_entrega_realizada = '2026-01-11 08:00', ext_recebedor = 'RITA' "
                    "where cod_grupoempresa = 1 and numero_nd = 5002;"));
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), pasta.filePath(QStringLiteral("ged.txt")));
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("ZEBRA"));
    }
    void TearDown() override
    {
        // Blanked because the port names a path inside pasta, which is removed together with the
        // fixture object.
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), QString());
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QString());
        MaloteTest::TearDown();
    }
    // The archive screen on box 1, bag 1, its documents tab shown (the pouch panel is created).
    TFCadArquivo& abreSaco()
    {
        auto& tela = abre<TFCadArquivo>("TFCadArquivo");
        // The answer is set before the click, because the search opens while the click is being
        // handled.
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesArquivoCaixas", "1");
        user::click(tela.Pesquisar);
        tela.PageControl->setCurrentWidget(tela.TabSacos);
        tela.PageControl->setCurrentWidget(tela.TabDocumentos);
        return tela;
    }
    // The assertion leaves this helper but not the calling test, so a missing panel is reported
    // here and the test's later checks still run.
    void arquiva(TFCadArquivo& tela, const QString& lacre)
    {
        ASSERT_NE(tela.ArquivoXMalote, nullptr);
        // A test may archive several times on one screen; without clearing, the seal would be
        // added to the earlier text.
        user::clearText(tela.ArquivoXMalote->edtNr);
        user::typeText(tela.ArquivoXMalote->edtNr, lacre);
        tela.ArquivoXMalote->cbOrigem->setCurrentText(QStringLiteral("AGS"));
        user::click(tela.ArquivoXMalote->ExecutarBtn);
    }
    // Sorted by name, so first() does not depend on the order the file system lists them in.
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir pasta;
};

// The date is the delivery date of note 5001 in the fixture, 2026-01-10, written day first. The
// bar code holds group 1 and note 5001 with leading zeros, twelve digits in all: 001000005001.
const QByteArray kEtiqueta5001 =
    "^XA\r\n^CI28\r\n^FO30,30^A0N,45,45^FDGED SAO 5001^FS\r\n^FO30,90^A0N,28,28^FDACME BH^FS\r\n"
    "^FO30,130^A0N,28,28^FDBELO HORIZONTE 10/01/2026^FS\r\n^FO30,175^BY2^BCN,80,Y,N,N^FD001000005001^FS\r\n^XZ\r\n";

TEST_F(ArquivoMaloteTest, LabelStreamByteForByteToANewTxtFilePerPrint)
{
    // The time is fixed down to the millisecond because the name of the printed file is built from
    // it.
    const QDateTime agora(QDate(2026, 3, 15), QTime(10, 20, 30, 456));
    const QString porta = pasta.filePath(QStringLiteral("etiquetas.txt"));
    QString destino;
    EXPECT_EQ(ImprimeEtiquetasGED(main(), {{1, 5001}, {1, 777777}}, 0, porta, QStringLiteral("ZEBRA"), agora, &destino),
              ResultadoEtiquetaGED::Impresso);
    // The stamp goes between the base name and the extension: 26 03 15, then 10 20 30, then 456,
    // giving etiquetas260315102030456.txt.
    EXPECT_EQ(destino, pasta.filePath(QStringLiteral("etiquetas260315102030456.txt")));
    EXPECT_EQ(le(destino), kEtiqueta5001) << "a note that does not exist prints nothing";
    EXPECT_FALSE(QFile::exists(porta));
    // One second later the stamp ends in 102031456, so the second print does not meet the first
    // file's name.
    EXPECT_EQ(ImprimeEtiquetasGED(main(), {{1, 5001}}, 0, porta, QStringLiteral("ZEBRA"), agora.addSecs(1), &destino),
              ResultadoEtiquetaGED::Impresso);
    EXPECT_EQ(arquivos().size(), 2) << "one new file per print";
    // Printing also records the label date on the pouch item.
    EXPECT_FALSE(valor("select dt_ged from dbo.malote_agentes_item where sequencia = 50 and item = 1").isNull());

    // A line that holds its own line breaks still ends with exactly one CR LF.
    EXPECT_EQ(FluxoEtiquetasGED({"A\r\nB", "C"}), QByteArray("A\r\nB\r\nC\r\n"));
    // The other printer language for the "R" kinds.
    const QStringList dpl = LinhasEtiquetasGED(main(), QStringLiteral("RDATAMAX"), 0, {{1, 5001}});
    // Stops the test here if the list is empty, since first() needs an element.
    ASSERT_EQ(dpl.size(), 1);
    // The hex escape ends after 02 because L is not a hex digit, so the text is one control byte
    // followed by the letter L.
    EXPECT_TRUE(dpl.first().startsWith(QStringLiteral("\x02L\r\n"))) << dpl.first().toStdString();
    // The label has no line break after its last line; FluxoEtiquetasGED is what adds the closing
    // CR LF to each entry.
    EXPECT_TRUE(dpl.first().endsWith(QStringLiteral("\r\nE")));

    // Order 0 follows the pouches' dates, order 1 the company group and number.
    runScript(S("insert into dbo.malote_agentes (sig_origem, sequencia, status_doc, dt_malote) values ('AGN', 70, 'E', '2020-01-01');"
                "insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc) values ('AGN', 70, 1, 'SAO', '5004');"));
    // One entry holds a whole label, so section 2 is its third line: 0 is ^XA, 1 is ^CI28 and 2
    // carries the "GED SAO" number. It tells which note was printed first.
    const auto primeira = [&](int ordem) {
        return LinhasEtiquetasGED(main(), QStringLiteral("ZEBRA"), ordem, {{1, 5001}, {1, 5004}}).first().section('\n', 2, 2);
    };
    // Pouch 70 is dated 2020-01-01, earlier than the pouch of 5001, so 5004 comes first although
    // it was passed second.
    EXPECT_TRUE(primeira(0).contains(QStringLiteral("GED SAO 5004")));
    // Both notes are in group 1, so the number decides and 5001 comes before 5004.
    EXPECT_TRUE(primeira(1).contains(QStringLiteral("GED SAO 5001")));

    // Having nothing to print and having no printer set are separate results, so a caller can tell
    // them apart.
    EXPECT_EQ(ImprimeEtiquetasGED(main(), {}, 0, porta, QStringLiteral("ZEBRA"), agora), ResultadoEtiquetaGED::SemEtiquetas);
    EXPECT_EQ(ImprimeEtiquetasGED(main(), {{1, 5001}}, 0, porta, QString(), agora), ResultadoEtiquetaGED::SemConfiguracao);
}

TEST_F(ArquivoMaloteTest, LabelDialogSaysAMissingSettingOrABadPortAndStaysOpen)
{
    TFImpressaoEtiquetaGED dialogo;
    dialogo.DefineNotas({{1, 5001}});
    dialogo.DefineOrdens(2, 0);
    EXPECT_EQ(dialogo.rgOrdernarPor->itemIndex(), 0) << "an order is always chosen";
    // The setting changes after the dialog was built, so this also shows that it is read at each
    // print and not kept from the start.
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QString());
    EXPECT_FALSE(dialogo.ImprimeEtiquetaGED());
    EXPECT_EQ(mensagens(), QStringList{S("Porta ou impressora de etiquetas não configurada!")});
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("ZEBRA"));
    // The folders nao/existe are never created, so the file cannot be opened for writing.
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), pasta.filePath(QStringLiteral("nao/existe/ged.txt")));
    hook.clear();
    EXPECT_FALSE(dialogo.ImprimeEtiquetaGED());
    EXPECT_EQ(mensagens(), QStringList{S("Por favor verifique a porta de impressão!")});
    EXPECT_TRUE(arquivos().isEmpty());
}

// The load manifest opens the dialog by name over the notes it left in the session table.
TEST_F(ArquivoMaloteTest, OpenedByNameItPrintsTheManifestsNotes)
{
    // A temporary table belongs to one connection, so it is made and filled through main(), the
    // connection the dialog reads it from.
    main().execute(S("create temporary table if not exists etiquetaentregaonline (cod_grupoempresa integer, "
                     "numero_nd integer, cod_grp_emp_origem integer, numero_seq integer)"));
    // The table may already be there from earlier use of this connection, in which case its old
    // rows would print too.
    main().execute(S("delete from etiquetaentregaonline"));
    main().execute(S("insert into etiquetaentregaonline values (1, 5001, 1, 44)"));
    int ordem = -1;
    // Set up before the dialog opens, because the opening call returns after the dialog has been
    // answered. The lambda writes into ordem, which the test checks afterwards.
    hook.answerDialog(QStringLiteral("TFImpressaoEtiquetaGED"), [&](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFImpressaoEtiquetaGED&>(janela);
        ordem = dialogo.rgOrdernarPor->itemIndex();
        user::click(dialogo.btnOK);
        return dialogo.result();
    });
    AbreFormularioPorNome(QStringLiteral("TFImpressaoEtiquetaGED"), true);
    EXPECT_EQ(ordem, 2) << "the manifest's own order";
    ASSERT_EQ(arquivos().size(), 1);
    EXPECT_EQ(le(pasta.filePath(arquivos().first())), kEtiqueta5001);
    // Dropped by hand, as a temporary table lasts as long as its connection and not just for this
    // test.
    main().execute(S("drop table etiquetaentregaonline"));
}

// Runs three passes over the same seal: pouch not received, no bag chosen, and a pass where one
// note is already archived elsewhere.
TEST_F(ArquivoMaloteTest, PouchArchivingRefusalsAndAnArchivedDocument)
{
    auto& tela = abreSaco();
    // A seal whose pouch was not received opens the protocol screen with its number.
    QString lacreNaTela;
    // Answers 0 without receiving anything, so the pouch stays as it was and the pass must archive
    // nothing.
    hook.answerDialog(QStringLiteral("TFRecebeProtocoloDistribuicaoInterna"), [&](QWidget& janela) {
        lacreNaTela = dynamic_cast<TFRecebeProtocoloDistribuicaoInterna&>(janela).edtMalote->text();
        return 0;
    });
    arquiva(tela, "LT-50");
    EXPECT_EQ(lacreNaTela, "LT-50");
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos"), 0);

    // Received; 5004 is archived already in box 2; no bag chosen yet refuses the pass.
    runScript(S("update dbo.malote_agentes set status_doc = 'E' where sequencia = 50;"
                "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
                "values (2, 1, 'N', '1', '5004');"));
    // With the bags query closed there is no current box and bag for the pass to use.
    tela.Sacos->Qry->close();
    hook.clear();
    arquiva(tela, "LT-50");
    EXPECT_EQ(mensagens(), QStringList{"Informe a caixa e o saco!"});

    tela.AbreDocumentosDoSaco();
    tela.Sacos->Qry->open();
    hook.clear();
    arquiva(tela, "LT-50");
    // A document found in another bag is reported and skipped without stopping the pass, so the
    // closing message still follows.
    EXPECT_EQ(mensagens(), (QStringList{"Documento Arquivado na caixa 2, no saco 1", S("Importação concluída!")}))
        << "the DANFE is not an archived kind; 5001 and 5002 go in";
    // Each item reads as item:box/bag. The dashes stand in for null, because string_agg leaves out
    // null values and an item without a box would vanish from the text. 5004 stays blank too: its
    // place in box 2 is not copied to the pouch item.
    EXPECT_EQ(valor("select string_agg(item || ':' || coalesce(cod_caixa::text, '-') || '/' || coalesce(cod_saco::text, '-'), ',' "
                    "order by item) from dbo.malote_agentes_item where sequencia = 50")
                  .toString(),
              "1:1/1,2:1/1,3:-/-,4:-/-");
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where cod_caixa = 1 and cod_saco = 1"), 2);
    EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 2) << "the bag's list shows them";
    EXPECT_FALSE(tela.Arquivo().lote) << "batch mode ends with the pass";
    EXPECT_FALSE(tela.Arquivo().itemMalote.has_value());
}

// The clerk's path, widgets only: the seal's pouch received and its protocols generated, a note
// protocolled to a receiver from the picker after ticking its attachment, every protocol
// received, the labels printed to a file, then the pouch archived into the open bag.
TEST_F(ArquivoMaloteTest, ClerksPathFromTheSealToTheArchivedBag)
{
    auto& protocolo = abreProtocolo();
    user::click(protocolo.rbLacre);
    user::typeText(protocolo.edtMalote, "LT-50");
    // The answers in this test are queued before the click that raises each question or dialog.
    hook.answerMessageContaining(S("Malote não Recebido! Gerar Protocolos"), QMessageBox::Yes);
    user::click(protocolo.ExecutarBtn);
    ASSERT_EQ(protocolo.gridDoctos->model()->rowCount(), 4);

    user::pickGridRow(protocolo.gridDoctos, 0);
    hook.answerDialog(QStringLiteral("TFComboGeral"), [](QWidget& janela) {
        auto& combo = dynamic_cast<TFComboGeral&>(janela);
        combo.cbLista->setCurrentIndex(0);
        user::click(combo.BtnOk);
        return combo.result();
    });
    // The double click ticks the attachment, which is done before the dialog is concluded.
    hook.answerDialog(QStringLiteral("TFRecebeAnexoMalote"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFRecebeAnexoMalote&>(janela);
        user::doubleClickGridRow(dialogo.gridAnexos, 0);
        user::click(dialogo.btnConcluir);
        return dialogo.result();
    });
    user::click(protocolo.btnProtDocSel);
    // The combo's index 0 is expected to be the first row of the same database function.
    EXPECT_EQ(protocolo.Malote().Itens().fieldByName(QStringLiteral("receptor_prot")).asString(),
              valor("select \"USUARIO-DEPTO\" from dbo.receptores_protocolo() limit 1").toString());

    user::click(protocolo.btnRecMal);
    // Receiving covers all four items, the DANFE included, although it gets neither a label nor a
    // place in the bag.
    EXPECT_EQ(conta("select count(*) from dbo.malote_agentes_item where sequencia = 50 and status_malote_item = 'E'"), 4);

    hook.answerDialog(QStringLiteral("TFImpressaoEtiquetaGED"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFImpressaoEtiquetaGED&>(janela);
        EXPECT_EQ(dialogo.rgOrdernarPor->itemIndex(), 0);
        user::click(dialogo.btnOK);
        return dialogo.result();
    });
    user::click(protocolo.btnEtiqueta);
    ASSERT_EQ(arquivos().size(), 1);
    const QByteArray etiquetas = le(pasta.filePath(arquivos().first()));
    EXPECT_TRUE(etiquetas.startsWith(kEtiqueta5001)) << etiquetas.toStdString();
    // Each label opens with one ^XA, so counting it counts labels.
    EXPECT_EQ(etiquetas.count("^XA"), 3) << "the three notes, not the DANFE";
    protocolo.close();

    // The pouch was received above, so this time the pass goes ahead without opening the protocol
    // screen.
    auto& tela = abreSaco();
    hook.clear();
    arquiva(tela, "LT-50");
    // Nothing was archived beforehand here, so no "Documento Arquivado" message appears and 5004
    // goes in as the third note.
    EXPECT_EQ(mensagens(), QStringList{S("Importação concluída!")});
    EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(conta("select count(*) from dbo.malote_agentes_item where sequencia = 50 and cod_caixa = 1 and cod_saco = 1"), 3);
    EXPECT_EQ(entrega(5002), "11/01/2026 08:00|RITA") << "the delivery confirmed as archived";
}

}  // namespace
