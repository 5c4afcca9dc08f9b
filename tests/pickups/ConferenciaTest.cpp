// The warehouse check-in of a pick-up's NF-e: the entry rules (access key, focus and Enter of the
// markers), the server's save (refusals, the ND link, the label queue, "Finalizar"), the single
// and replicated saves, the delivery-place dialog and one clerk's path through the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UPastaSistema.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include "documents/telas/URegistroFormsDocumentos.h"
#include "pickups/modelo/UConferenciaNotaFiscal.h"
#include "pickups/tela/UConferenciaNotaFiscal.h"
#include "pickups/tela/UConferenciaNotaFiscalLocalEntrega.h"
#include "pickups/tela/UEtiquetaVolume.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// An access key of the sender's NF number `nf` (nine digits from position 26).
QString chave(int nf)
{
    // 25 fixed digits, then the number padded to nine, then 10 fixed digits: 44 in all. For 123
    // the middle part is 000000123. SetUp deletes by the fixed part followed by "00", which covers
    // the numbers used in the database tests.
    return QStringLiteral("3526121122233300018155001") + QStringLiteral("%1").arg(nf, 9, 10, QLatin1Char('0')) +
           QStringLiteral("1000000000");
}

TEST(ConferenciaRegras, AccessKeyGivesTheNFNumberWithoutLeadingZeros)
{
    struct Caso {
        QString entrada;
        QString numero;
        bool chave;
    };
    // The number's nine digits lose their leading zeros, but a number made of zeros gives "0" and
    // not an empty text. With 43 digits the entry is no longer a key and comes back whole, as a
    // typed number does once its outer blanks are removed.
    for (const Caso& c : {Caso{chave(123), QStringLiteral("123"), true},
                          Caso{chave(987654321), QStringLiteral("987654321"), true},
                          Caso{chave(0), QStringLiteral("0"), true},
                          Caso{chave(123).left(43), chave(123).left(43), false},
                          Caso{QStringLiteral(" 4567 "), QStringLiteral("4567"), false}}) {
        bool eChave = false;
        EXPECT_EQ(NumeroNFDaEntrada(c.entrada, &eChave), c.numero) << c.entrada.toStdString();
        EXPECT_EQ(eChave, c.chave) << c.entrada.toStdString();
    }
}

TEST(ConferenciaRegras, FocusAndEnterFollowTheMarkers)
{
    using C = CampoConferencia;
    // Four sets of markers: none, volumes with content, number with miscellaneous, and the key
    // alone. They are the fields the clerk wants to stop at, and the focus moves among them.
    MarcadoresConferencia nenhum;
    MarcadoresConferencia volConteudo;
    volConteudo.volumes = volConteudo.conteudo = true;
    MarcadoresConferencia numeroDiversos;
    numeroDiversos.numero = numeroDiversos.diversos = true;
    MarcadoresConferencia chaveSo;
    chaveSo.chave = true;
    // The field being left, the markers, the field that should get the focus (nullopt when there
    // is none to go to), and whether Enter saves at that point.
    struct Caso {
        C saindo;
        MarcadoresConferencia marcas;
        std::optional<C> foco;
        bool enterGrava;
    };
    for (const Caso& c : {
             // With volumes and content marked, the focus goes from Numero to Volumes and on to
             // Conteudo, then back to Volumes for the next NF. Enter saves on the last step, not
             // on the first two.
             Caso{C::Numero, volConteudo, C::Volumes, false},
             Caso{C::Volumes, volConteudo, C::Conteudo, false},
             Caso{C::Conteudo, volConteudo, C::Volumes, true},  // the last marked field saves
             Caso{C::Conteudo, nenhum, C::FatorCub, false},     // with nothing marked, to the factor
             Caso{C::FatorCub, nenhum, std::nullopt, false},
             Caso{C::Volumes, numeroDiversos, C::Diversos, false},
             Caso{C::Diversos, numeroDiversos, C::Numero, true},
             Caso{C::Servico, numeroDiversos, C::Numero, true},
             Caso{C::Diversos, chaveSo, C::Chave, false},
             Caso{C::Chave, chaveSo, std::nullopt, true},
             Caso{C::Numero, chaveSo, C::Chave, false},
         }) {
        // The field is printed as a number when a check fails, which tells which of the cases it
        // was.
        EXPECT_EQ(ProximoCampoConferencia(c.saindo, c.marcas), c.foco) << int(c.saindo);
        EXPECT_EQ(EnterGravaConferencia(c.saindo, c.marcas), c.enterGrava) << int(c.saindo);
    }
}

TEST(ConferenciaRegras, DeliveryPlaceTextNeedsAPlaceName)
{
    // An empty record has no place name, and that alone decides between the two texts. The second
    // record has one, "DOCA 2", which the text requires but does not show.
    LocalEntregaNF local;
    EXPECT_EQ(TextoLocalEntrega(local), QStringLiteral("Local para entrega não informado"));
    // The members are filled by position, so a member added to or moved within LocalEntregaNF
    // changes what these values mean.
    local = {{}, {}, QStringLiteral("DOCA 2"), QStringLiteral("R"), QStringLiteral("DAS FLORES"), QStringLiteral("10"),
             QStringLiteral("FUNDOS"), QStringLiteral("CENTRO"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"), {}, {}, 1};
    EXPECT_EQ(TextoLocalEntrega(local),
              QStringLiteral("Local para entrega: R DAS FLORES 10 FUNDOS - CENTRO - SAO PAULO - SP"));
}

TEST(ConferenciaRegras, AServiceTextNeedsItsId)
{
    // The name and the id are separated at the first hyphen. For "PORTA-A-PORTA - 7" that leaves
    // "A-PORTA - 7" as the id, which is not a number, so no service comes back instead of a wrong
    // one.
    EXPECT_EQ(ServicoDoTexto(QStringLiteral("AEREO EXPRESSO - 12")), (std::pair{QStringLiteral("AEREO EXPRESSO"), 12}));
    EXPECT_EQ(ServicoDoTexto(QStringLiteral("PORTA-A-PORTA - 7")), std::nullopt);  // the first hyphen decides
    EXPECT_EQ(ServicoDoTexto(QStringLiteral("AEREO EXPRESSO")), std::nullopt);
    EXPECT_EQ(ServicoDoTexto(QStringLiteral("AEREO - ")), std::nullopt);
}

TEST(FilaEtiquetas, PreviewAndPortOfALabel)
{
    // A total of 0 means the label shows its own number alone; with a total of 12 it reads "3/12".
    EXPECT_EQ(VolumeEtiquetaFila(QStringLiteral("3"), QStringLiteral("0")), QStringLiteral("3"));
    EXPECT_EQ(VolumeEtiquetaFila(QStringLiteral("3"), QStringLiteral("12")), QStringLiteral("3/12"));
    // A port made of blanks counts as not given, and the file passed second is used. A given port
    // wins and loses its outer blanks.
    EXPECT_EQ(PortaEtiquetaFila(QStringLiteral("  "), QStringLiteral("/tmp/e.txt")), QStringLiteral("/tmp/e.txt"));
    EXPECT_EQ(PortaEtiquetaFila(QStringLiteral(" ZEBRA1 "), QStringLiteral("/tmp/e.txt")), QStringLiteral("ZEBRA1"));
}

// A clerk's double click on a cell: the press and release that come first, then the double click.
void duploCliqueNaCelula(korv::ui::DBGrid* grade, int linha, const QString& campo)
{
    // The cell is made current first, so that the click lands on the wanted column and the grid
    // brings it into view.
    grade->setCurrentIndex(grade->model()->index(linha, grade->columnOfField(campo)));
    user::processEvents();  // the grid scrolls to the cell
    // The rectangle is taken after the events have run. Read before the scroll, it would give the
    // cell's old place and the click would hit another one.
    const QPointF ponto = grade->visualRect(grade->currentIndex()).center();
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // For a release, Qt expects the set of buttons still held to be empty, while the button
        // that caused the event is still the left one. The press has the left button in both.
        QMouseEvent evento(tipo, ponto, grade->viewport()->mapToGlobal(ponto), Qt::LeftButton,
                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grade->viewport(), &evento);
    }
    user::doubleClickGridRow(grade, linha);
}

// Holds pick-up 7001 of group 1 with three NFs, 101 to 103, from one sender to one recipient. The
// tests work on it through the procedure, the TConferenciaNotaFiscal model or the screen, and read
// the result back with coluna().
class ConferenciaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        // Puts the pick-up back to its starting state whatever an earlier test left behind.
        // Labels, readings and the NFs' links go before the despatch note, and the pick-up's NFs
        // before the pick-up, so that no row is left pointing at a deleted one.
        runScript(
            "delete from dbo.etiqueta_volume_fila; delete from dbo.volume_leitura;"
            "delete from dbo.nota_despacho_notafiscal where cd_danfe like '352612112223330001815500100%';"
            "delete from dbo.nota_despacho where cod_coleta = 7001;"
            "delete from dbo.coleta_danfe where numero_coleta = 7001; delete from dbo.coleta where numero_coleta = 7001;"
            "delete from nfe.tbdimportanfecub where cd_danfe like '352612112223330001815500100%';"
            "delete from nfe.tbdimportanfe where cd_danfe like '352612112223330001815500100%';"
            "insert into dbo.senha_internet (usuario, grupo_empresa) values ('OPERADOR', 1) on conflict do nothing;"
            "insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, emergencia, cod_cnpj_cpf_remetente, "
            "  cod_cnpj_cpf_destinatario, nome_destinatario, sig_dest_aerea, data_hora_para_coleta, pagador) "
            "values (1, 7001, 'L', 'N', '11222333000181', '11222333000262', 'FILIAL BH', 'CNF', localtimestamp(0), 'C');");
        // Three NFs with two declared volumes each, so six for the pick-up. The tests that need a
        // full count rely on this total.
        for (int nf : {101, 102, 103}) {
            adminExecute(QStringLiteral("insert into nfe.tbdimportanfe (cd_danfe, numero_nf, dt_emissao, valor_nf) "
                                        "values (:k, :n, current_date, 100)"),
                         {chave(nf), QString::number(nf)});
            // The participants match the pick-up's own sender (E) and recipient (D). The three NFs
            // have the same recipient, which is why they end up on one ND. The key is passed twice
            // because the statement names it twice, as :k and :k2.
            adminExecute(QStringLiteral("insert into nfe.tbdimportanfe_participante (cd_danfe, tipo, cnpj, nome, ie, cidade, estado) "
                                        "values (:k, 'E', '11222333000181', 'ACME', 'ISENTO', 'SAO PAULO', 'SP'), "
                                        "(:k2, 'D', '11222333000262', 'ACME BH', 'ISENTO', 'BELO HORIZONTE', 'MG')"),
                         {chave(nf), chave(nf)});
            adminExecute(QStringLiteral("insert into nfe.tbdimportanfecub (cd_danfe, qtde_volume) values (:k, 2)"), {chave(nf)});
        }
    }
    // The procedure called with these volumes and content, without place, service or pieces.
    QString chamada(int nf, int volumes, const QString& conteudo)
    {
        return valor(QStringLiteral("select dbo.stored_coleta_danfe_recebida(1, 7001, cast(:k as varchar), cast(:v as integer), "
                                    "cast(:c as varchar), false, null::numeric, null::varchar, null::varchar, null::varchar, "
                                    "null::varchar, null::varchar, null::varchar, null::varchar, null::integer, null::varchar, "
                                    "null::varchar, null::varchar, null::varchar, null::varchar, null::integer, false, "
                                    "null::integer)"),
                     {chave(nf), volumes, conteudo.isEmpty() ? QVariant() : QVariant(conteudo)})
            .toString();
    }
    // Checks the three NFs in with these volumes (each links to the pick-up's ND).
    void confere(TConferenciaNotaFiscal& c, const QList<int>& volumes)
    {
        ASSERT_TRUE(c.CarregaColeta(1, 7001));
        for (int i = 0; i < volumes.size(); ++i) {
            c.QryNFs->setRecNo(i + 1);
            EntradaConferencia e = c.EntradaDaLinha();
            e.volumes = QString::number(volumes[i]);
            ASSERT_TRUE(c.GravaUnica(e, {}, false)) << c.UltimaMensagem.toStdString();
        }
    }
    // The field goes into the statement as SQL text, so a caller can also pass an expression, such
    // as "dt_class is not null" or a cast. The key is bound as a parameter.
    QVariant coluna(int nf, const QString& campo)
    {
        return valor(QStringLiteral("select ") + campo +
                         QStringLiteral(" from dbo.coleta_danfe where numero_coleta = 7001 and cd_chaveacesso = :k"),
                     {chave(nf)});
    }
};

TEST_F(ConferenciaTest, ServerRefusesWhatItCannotAcceptAndWritesNothing)
{
    // The count is dropped. The call is there so that the list function has run for this pick-up
    // before the procedure is used on its NFs.
    valor(QStringLiteral("select count(*) from dbo.getcoletanfrecebida(1, 7001, null, false)"));
    struct Caso {
        int nf;
        int volumes;
        QString conteudo;
        QString recusa;
    };
    // The three refusals are an NF outside the pick-up, a negative count and a content the client
    // does not have registered. The check is on part of the message, so its other wording may
    // change.
    for (const Caso& c : {Caso{999, 2, {}, QStringLiteral("não pertence à coleta 1-7001")},
                          Caso{101, -1, {}, QStringLiteral("não pode ser negativa")},
                          Caso{101, 2, QStringLiteral("PERFUMES"),
                               QStringLiteral("O conteúdo PERFUMES não está cadastrado para o cliente")}})
        EXPECT_TRUE(chamada(c.nf, c.volumes, c.conteudo).contains(c.recusa)) << c.recusa.toStdString();
    // NF 101 was refused twice above, and its volumes are still null: a refusal leaves no partial
    // save.
    EXPECT_TRUE(coluna(101, QStringLiteral("qt_vol")).isNull());
    EXPECT_EQ(chamada(101, 2, QStringLiteral("ELETRONICOS")), QString());
    // Cancelling after a good save shows two things: the call with 3 is refused, and the 2 saved
    // before stays.
    runScript("update dbo.coleta set status = 'C' where numero_coleta = 7001");
    EXPECT_TRUE(chamada(101, 3, {}).contains(QStringLiteral("cancelada")));
    EXPECT_EQ(coluna(101, QStringLiteral("qt_vol")).toInt(), 2);
}

TEST_F(ConferenciaTest, AKeyScannedTwiceSavesLinksANewNDAndQueuesItsLabels)
{
    TConferenciaNotaFiscal c(&main());
    ASSERT_TRUE(c.CarregaColeta(1, 7001));
    ASSERT_EQ(c.QryNFs->recordCount(), 3);
    // The model answers what the screen should do with the entry: it moved to the NF, the NF
    // should be saved, or it was not found. It does not save by itself; the test calls GravaUnica
    // for that.
    EXPECT_EQ(c.EntradaNF(chave(102)).acao, TConferenciaNotaFiscal::AcaoEntradaNF::Posicionada);
    EXPECT_EQ(c.ChaveAtual(), chave(102));
    // Another key only positions; the same key twice in a row saves.
    EXPECT_EQ(c.EntradaNF(chave(101)).acao, TConferenciaNotaFiscal::AcaoEntradaNF::Posicionada);
    EXPECT_EQ(c.EntradaNF(chave(101)).acao, TConferenciaNotaFiscal::AcaoEntradaNF::Gravar);
    // A typed number moves to the NF without saving, even though the same NF was read by its key
    // just before. Only the repeated key asks for the save.
    EXPECT_EQ(c.EntradaNF(QStringLiteral("101")).acao, TConferenciaNotaFiscal::AcaoEntradaNF::Posicionada);
    EXPECT_EQ(c.EntradaNF(QStringLiteral("555")).acao, TConferenciaNotaFiscal::AcaoEntradaNF::NaoLocalizada);
    EXPECT_EQ(c.UltimaMensagem, QStringLiteral("Atenção! NF não localizada"));

    // Starts from the values of the current row, so the fields the test does not touch keep what
    // the list shows. The key is set outright, so the save does not depend on where the searches
    // above left the row.
    EntradaConferencia e = c.EntradaDaLinha();
    e.chave = chave(101);
    e.volumes = QStringLiteral("2");
    ASSERT_TRUE(c.GravaUnica(e, {}, false)) << c.UltimaMensagem.toStdString();
    const int nd = coluna(101, QStringLiteral("numero_nd")).toInt();
    ASSERT_GT(nd, 0);
    // Four columns are checked as one text: "S" for pre-issued, the recipient 11222333000262, the
    // pick-up 7001 and the total of 2 volumes.
    EXPECT_EQ(valor(QStringLiteral("select preemissao || dest_cod_cnpj_cpf || cod_coleta || quant_tot_volume "
                                   "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"), {nd})
                  .toString(),
              QStringLiteral("S1122233300026270012"));
    // Two volumes give two labels, numbered from 1 and queued under the user of the session.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(nr_vol::text, ',' order by nr_vol) from dbo.etiqueta_volume_fila "
                                   "where numero_nd = :n and login = 'OPERADOR'"), {nd})
                  .toString(),
              QStringLiteral("1,2"));
    // The second NF of the same recipient goes to the same pre-issued ND; counting one more
    // volume queues one more label, numbered after the ND's others.
    e.chave = chave(102);
    // The first save of NF 102 counts one volume and queues label 3. The second raises the count
    // to two and queues label 4 alone, without repeating the earlier ones.
    e.volumes = QStringLiteral("1");
    ASSERT_TRUE(c.GravaUnica(e, {}, false));
    EXPECT_EQ(coluna(102, QStringLiteral("numero_nd")).toInt(), nd);
    e.volumes = QStringLiteral("2");
    ASSERT_TRUE(c.GravaUnica(e, {}, false));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(nr_vol::text, ',' order by id) from dbo.etiqueta_volume_fila "
                                   "where numero_nd = :n"), {nd}).toString(),
              QStringLiteral("1,2,3,4"));
    // NF 102 was saved twice but linked once, so the ND has two NFs and not three.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_notafiscal where numero_nd = :n"), {nd}).toInt(), 2);
}

TEST_F(ConferenciaTest, SingleSaveKeepsTheEnteredValuesAndAppliesFinalizarToTheSelected)
{
    TConferenciaNotaFiscal c(&main());
    ASSERT_TRUE(c.CarregaColeta(1, 7001));
    // AlternaSelecao counts rows from 0 while setRecNo counts from 1. Rows 0 and 1 are NFs 101 and
    // 102, and record 1 below is NF 101 again.
    c.AlternaSelecao(0);
    c.AlternaSelecao(1);
    c.QryNFs->setRecNo(1);
    EntradaConferencia e = c.EntradaDaLinha();
    e.volumes = QStringLiteral("5");
    // An emptied factor must reach the table as null. Were it ignored, the column would keep the
    // value shown in the list.
    e.fatorCub.clear();
    // The last argument is "Finalizar". The entered values are saved for NF 101, and the other
    // selected NF is then finished as well.
    ASSERT_TRUE(c.GravaUnica(e, {}, true)) << c.UltimaMensagem.toStdString();
    // The NF saved first is not saved again from the list's older values.
    EXPECT_EQ(coluna(101, QStringLiteral("qt_vol")).toInt(), 5);
    EXPECT_TRUE(coluna(101, QStringLiteral("vl_fator_cub")).isNull());
    // The five labels belong to NF 101. NF 102 was finished without a count of its own and adds
    // none.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.etiqueta_volume_fila")).toInt(), 5);
    EXPECT_TRUE(coluna(102, QStringLiteral("dt_class is not null")).toBool());
    EXPECT_TRUE(c.Finalizada());
    // The pick-up is finished as a whole, although NF 103 was not selected.
    EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where numero_coleta = 7001")).toString(), QStringLiteral("E"));
}

TEST_F(ConferenciaTest, ReplicatedSaveAppliesTheMarkedFieldsToTheSelectedNFs)
{
    TConferenciaNotaFiscal c(&main());
    ASSERT_TRUE(c.CarregaColeta(1, 7001));
    // Gives NF 101 values of its own first, so the replicated save has something to overwrite
    // (volumes 4) and something to leave alone (DOC-1).
    EntradaConferencia um = c.EntradaDaLinha();
    um.volumes = QStringLiteral("4");
    um.diversos = QStringLiteral("DOC-1");
    ASSERT_TRUE(c.GravaUnica(um, {}, false));
    // Selects the three rows and then takes row 2, counted from 0, out again. NF 103 is the one
    // that must stay as it was.
    c.SelecionaTodos(true);
    c.AlternaSelecao(2);
    EntradaConferencia e;
    e.volumes = QStringLiteral("3");
    // A marked factor that is not a number is saved as zero. Compare the single save, where an
    // empty factor becomes null.
    e.fatorCub = QStringLiteral("abc");
    // Filled but not marked, so this text must not reach any NF.
    e.diversos = QStringLiteral("IGNORADO");
    MarcadoresConferencia m;
    m.volumes = m.fatorCub = true;
    ASSERT_TRUE(c.GravaReplicada(e, m)) << c.UltimaMensagem.toStdString();
    for (int nf : {101, 102}) {
        EXPECT_EQ(coluna(nf, QStringLiteral("qt_vol")).toInt(), 3) << nf;
        // The column is read as text so that the check covers its four decimals and tells a stored
        // zero from a null, which toInt() would not do.
        EXPECT_EQ(coluna(nf, QStringLiteral("vl_fator_cub::text")).toString(), QStringLiteral("0.0000")) << nf;
    }
    EXPECT_EQ(coluna(101, QStringLiteral("nr_doctovol")).toString(), QStringLiteral("DOC-1"));  // not marked: its own
    EXPECT_TRUE(coluna(103, QStringLiteral("qt_vol")).isNull());
    EXPECT_FALSE(coluna(101, QStringLiteral("tp_finalizada")).toBool());
    EXPECT_TRUE(coluna(101, QStringLiteral("alterado_classificador")).toBool());
}

TEST_F(ConferenciaTest, CTeBatchTakesEachFullyCountedNDOnceOutsideTheExcludedGroups)
{
    TConferenciaNotaFiscal c(&main());
    confere(c, {2, 2, 1});  // one ND of three NFs, 6 volumes declared, 5 counted
    const int nd = coluna(101, QStringLiteral("numero_nd")).toInt();
    // The list has to be read again after the saves, because the batch decides from the counts the
    // list holds.
    c.RecarregaColeta({});
    // Five volumes counted against six declared, so the ND is left out. Counting NF 103 again with
    // 2 makes them equal, and the ND is then offered.
    EXPECT_TRUE(c.NDsParaCTeLote({16, 17, 88}).isEmpty());  // counts short
    confere(c, {2, 2, 2});
    c.RecarregaColeta({});
    const auto nds = c.NDsParaCTeLote({16, 17, 88});
    ASSERT_EQ(nds.size(), 1);  // three rows, one ND
    EXPECT_EQ(nds.first().nd, nd);
    EXPECT_TRUE(nds.first().ctrc.isNull());
    // The list names the groups to leave out. The ND belongs to group 1, so excluding 1 empties
    // the result, while 16, 17 and 88 above did not touch it.
    EXPECT_TRUE(c.NDsParaCTeLote({1}).isEmpty());

    // Without a transport document, a valid CT-e or a modal, the batch says so and goes on.
    QPointer<TFConferenciaNotaFiscal> tela = new TFConferenciaNotaFiscal;
    tela->CbGrpColeta->setCurrentIndex(tela->CbGrpColeta->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtColeta, QStringLiteral("7001"));
    user::click(tela->btnImprimirCTeLote);
    // Exactly one message is expected although the ND has three rows, so the ND was tried once.
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não foi possível definir o modal desta operação!")});
    // The label returns to its resting text after a message too, so the screen is ready for the
    // next batch.
    EXPECT_EQ(tela->lblMsg->text(), QStringLiteral("Pronto."));
    tela->close();
}

// A valid CT-e is not issued again: its DACTE is fetched, and what could not be fetched is listed
// at the end of the batch instead of being lost.
TEST_F(ConferenciaTest, CTeBatchListsTheDACTEsItCouldNotFetch)
{
    TConferenciaNotaFiscal c(&main());
    confere(c, {2, 2, 2});
    const int nd = coluna(101, QStringLiteral("numero_nd")).toInt();
    // Gives the ND a CT-e with status 100, which the batch takes as valid. It then goes for the
    // printed document instead of issuing another CT-e.
    adminExecute(QStringLiteral("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status) "
                                "values ('35261211222333000181570010000007771000007778', 1, :nd, '02', '<cte/>', 100)"),
                 {nd});
    QPointer<TFConferenciaNotaFiscal> tela = new TFConferenciaNotaFiscal;
    tela->CbGrpColeta->setCurrentIndex(tela->CbGrpColeta->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtColeta, QStringLiteral("7001"));
    user::click(tela->btnImprimirCTeLote);
    // One message for the whole batch, with the ND named in its text. Had the batch stopped at the
    // ND, or reported it as it went, the opening words would differ.
    ASSERT_EQ(hook.messages().size(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("Ocorrências do lote:")));
    EXPECT_TRUE(hook.messages().first().contains(QStringLiteral("ND 1-%1:").arg(nd)));
    EXPECT_EQ(tela->lblMsg->text(), QStringLiteral("Pronto."));
    tela->close();
}

TEST_F(ConferenciaTest, ServiceOfAnNDThatMayStillChange)
{
    TConferenciaNotaFiscal c(&main());
    confere(c, {1});
    c.QryNFs->setRecNo(1);
    const int nd = coluna(101, QStringLiteral("numero_nd")).toInt();
    // Without an id there is no service to save, so the call is refused and leaves the reason in
    // UltimaMensagem.
    EXPECT_FALSE(c.AplicaServico(QStringLiteral("AEREO EXPRESSO")));
    EXPECT_TRUE(c.UltimaMensagem.contains(QStringLiteral("não traz o código do serviço")));
    QString nome;
    ASSERT_TRUE(c.AplicaServico(QStringLiteral("AEREO EXPRESSO - 3"), &nome)) << c.UltimaMensagem.toStdString();
    EXPECT_EQ(nome, QStringLiteral("AEREO EXPRESSO"));
    // The row in memory is changed together with the table, so the screen shows the new service
    // without loading the list again.
    EXPECT_EQ(c.QryNFs->fieldByName(QStringLiteral("ID Serv")).asInteger(), 3);
    EXPECT_EQ(valor(QStringLiteral("select ext_id_servico from dbo.nota_despacho where numero_nd = :n and cod_grupoempresa = 1"),
                    {nd}).toInt(),
              3);
    // From here the ND has a transport document, and its service may no longer change.
    runScript(QStringLiteral("update dbo.nota_despacho set ext_cod_ctrc = 55 where cod_grupoempresa = 1 and numero_nd = %1").arg(nd));
    EXPECT_FALSE(c.AplicaServico(QStringLiteral("RODOVIARIO - 4")));
    EXPECT_TRUE(c.UltimaMensagem.contains(QStringLiteral("já foi convertida")));
    // The procedure that marks a leg without service is refused for the same reason and with the
    // same words as the model, so the rule holds whichever way the change is asked for.
    EXPECT_EQ(valor(QStringLiteral("select dbo.stored_marca_trecho_sem_servico(1, 7001, :k, null)"), {chave(101)}).toString(),
              c.UltimaMensagem);
    EXPECT_FALSE(coluna(101, QStringLiteral("tp_trecho_sem_servico")).toBool());
}

// The 'ID Serv' cell offers the payer's services for the NF's ND: several with the ND's own
// chosen and a blank filter at the end, a single one that OK applies without a choice, and none,
// which marks the NF as a leg without service and leaves the ND as it was.
TEST_F(ConferenciaTest, ServiceDialogWithSeveralOneOrNoServices)
{
    TConferenciaNotaFiscal c(&main());
    confere(c, {1});
    const int nd = coluna(101, QStringLiteral("numero_nd")).toInt();
    QPointer<TFConferenciaNotaFiscal> tela = new TFConferenciaNotaFiscal;
    tela->show();
    tela->CbGrpColeta->setCurrentIndex(tela->CbGrpColeta->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtColeta, QStringLiteral("7001"));
    ASSERT_EQ(tela->gridNFs->dataset()->recordCount(), 3);
    // What the services and the ND look like before the dialog, what it should offer, what the
    // clerk does, and what the ND and the screen should show after OK.
    struct Caso {
        const char* inativos;  // ACME's services taken out of the offer
        QVariant servicoDaND;
        QStringList oferta;
        QString preSelecionado;
        QStringList filtros;
        QString escolha;  // empty: OK on what the dialog shows
        QVariant servicoAposOK;
        QString rotulo;
        bool trechoSemServico;
    };
    const QStringList tres{QStringLiteral("AEREO CONVENCIONAL ACME - 1"), QStringLiteral("AEREO EMERGENCIAL ACME - 2"),
                           QStringLiteral("RODOVIARIO ACME - 3")};
    // The cases share one open screen and run in this order. The last one expects the label left
    // by the case before it, so moving or removing a case changes that result.
    for (const Caso& k :
         {Caso{"0", 2, tres, tres[1], {QStringLiteral("CONV"), QStringLiteral("EMERG"), QStringLiteral("ROD"), QString()},
               tres[2], 3, QStringLiteral("RODOVIARIO ACME"), false},
          Caso{"1, 2", {}, {tres[2]}, tres[2], {QStringLiteral("ROD")}, {}, 3, QStringLiteral("RODOVIARIO ACME"), false},
          // The label keeps the service chosen before.
          Caso{"1, 2, 3", {}, {}, {}, {}, {}, {}, QStringLiteral("RODOVIARIO ACME"), true}}) {
        SCOPED_TRACE(k.inativos);
        // Puts each id in the list out of use and the others back in use. "0" matches none of the
        // client's services, so all three are offered. The ND's service is set again as well,
        // since the previous case changed it.
        runScript(QStringLiteral("update dbo.servico set inativo = id_servico in (%1) where cd_cnpj_cpf = '11222333000181';"
                                 "update dbo.nota_despacho set ext_id_servico = %2 where cod_grupoempresa = 1 and numero_nd = %3;")
                      .arg(QLatin1String(k.inativos), k.servicoDaND.isNull() ? QStringLiteral("null") : k.servicoDaND.toString())
                      .arg(nd));
        QStringList oferta, filtros;
        QString mostrado, filtroMostrado;
        // The answer is prepared before the double click, because the dialog holds the test until
        // it is closed. Its contents are copied out while it is open, and the checks run after it
        // has gone.
        hook.answerDialog(QStringLiteral("TFTiposServico"), [&](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFTiposServico&>(janela);
            for (int i = 0; i < dialogo.cbServico->count(); ++i)
                oferta << dialogo.cbServico->itemText(i);
            for (int i = 0; i < dialogo.cbFiltro->count(); ++i)
                filtros << dialogo.cbFiltro->itemText(i);
            mostrado = dialogo.cbServico->currentText();
            filtroMostrado = dialogo.cbFiltro->currentText();
            if (!k.escolha.isEmpty())
                dialogo.cbServico->setCurrentIndex(dialogo.cbServico->findText(k.escolha));
            user::click(dialogo.btnOK);
            return dialogo.result();
        });
        duploCliqueNaCelula(tela->gridNFs, 0, QStringLiteral("ID Serv"));  // NF 101, the one checked in
        // An answer still waiting would mean that the double click opened no dialog.
        EXPECT_TRUE(hook.unanswered().empty());
        EXPECT_EQ(oferta, k.oferta);
        EXPECT_EQ(mostrado, k.preSelecionado);
        EXPECT_EQ(filtros, k.filtros);
        // With one service the filter stands on that service's kind. With several, the blank entry
        // at the end of the list is available too.
        if (k.oferta.size() == 1)
            EXPECT_EQ(filtroMostrado, k.filtros.first());
        // In the last case the expected value is null: no service was on offer, so the ND stays
        // without one and the NF gets the mark instead.
        EXPECT_EQ(valor(QStringLiteral("select ext_id_servico from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"),
                        {nd}),
                  k.servicoAposOK);
        EXPECT_EQ(tela->lblServico->text(), k.rotulo);
        EXPECT_EQ(coluna(101, QStringLiteral("coalesce(tp_trecho_sem_servico, false)")).toBool(), k.trechoSemServico);
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    // SetUp does not touch the services, so they are put back in use here for the tests that
    // follow.
    runScript("update dbo.servico set inativo = false where cd_cnpj_cpf = '11222333000181'");
    tela->close();
}

// The batch issues a road CT-e for an ND with a road document, an air one for an ND with an air
// document, and by the ND's modal (its tariff kind, or its service's before it is calculated) when
// it has neither: each through the real issuing screen, which queues the electronic document.
TEST_F(ConferenciaTest, CTeBatchIssuesRoadOrAirByTheDocumentOrTheModal)
{
    // The batch opens the real issuing screen, which has to be registered first. SetUp registers
    // the search and pick-up forms but not this one.
    RegistraFormsDocumentos();
    TConferenciaNotaFiscal c(&main());
    confere(c, {2, 2, 2});
    const int nd = coluna(101, QStringLiteral("numero_nd")).toInt();
    QPointer<TFConferenciaNotaFiscal> tela = new TFConferenciaNotaFiscal;
    tela->show();
    tela->CbGrpColeta->setCurrentIndex(tela->CbGrpColeta->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtColeta, QStringLiteral("7001"));
    // The part of an update that gives the ND its document or modal, and the modal the queued CT-e
    // must have: "01" for road, "02" for air.
    struct Caso {
        const char* documento;
        const char* modalDoCTe;
    };
    for (const Caso& k : {Caso{"ext_cod_ctrc = 55", "01"}, Caso{"ext_cod_house = 77", "02"},
                          Caso{"tipo_tabela = 'R'", "01"}, Caso{"tipo_tabela = 'A'", "02"},
                          Caso{"ext_id_servico = 3", "01"}}) {  // not calculated: its road service tells
        SCOPED_TRACE(k.documento);
        // Empties the queue and clears the four columns that can decide the modal before setting
        // one of them. Without this, the road document of the first case would still be there in
        // the second.
        runScript(QStringLiteral("delete from dbo.cte_job; update dbo.nota_despacho set ext_cod_ctrc = null, ext_cod_house = null, "
                                 "tipo_tabela = null, ext_id_servico = null where cod_grupoempresa = 1 and numero_nd = %1;"
                                 "update dbo.nota_despacho set %2 where cod_grupoempresa = 1 and numero_nd = %1;")
                      .arg(nd)
                      .arg(QLatin1String(k.documento)));
        // The number is typed again so that the screen reloads the list. The batch works from the
        // loaded rows and would otherwise still see the ND as the previous case left it.
        user::clearText(tela->edtColeta);
        user::typeText(tela->edtColeta, QStringLiteral("7001"));  // the list again, with the ND's documents
        user::click(tela->btnImprimirCTeLote);
        // The modals are joined into one text, so a second job for the same ND would show as
        // "01,01" and fail the check.
        EXPECT_EQ(valor(QStringLiteral("select string_agg(tp_modal, ',') from dbo.cte_job where cod_grupoempresa = 1 and "
                                       "numero_nd = :n"), {nd}).toString(),
                  QLatin1String(k.modalDoCTe))
            << hook.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(tela->lblMsg->text(), QStringLiteral("Pronto."));
    }
    tela->close();
}

TEST_F(ConferenciaTest, ASheetWithAnotherHeaderSendsNothing)
{
    QPointer<TFConferenciaNotaFiscal> tela = new TFConferenciaNotaFiscal;
    tela->CbGrpColeta->setCurrentIndex(tela->CbGrpColeta->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtColeta, QStringLiteral("7001"));
    const QString planilha = m_config.filePath(QStringLiteral("classificador.csv"));
    // The first sheet calls its second column VOLUMES and the other one QTVOL. Both count 3
    // volumes for NF 101, and DIVERSOS tells them apart: empty in the first, D1 in the second.
    for (const char* cabecalho : {"NF,VOLUMES,DIVERSOS,IDCONTEUDO,FTCUB,KGREAL\n101,3,,,,\n",
                                  "NF,QTVOL,DIVERSOS,IDCONTEUDO,FTCUB,KGREAL\n101,3,D1,,,\n"}) {
        QFile arquivo(planilha);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(cabecalho);
        arquivo.close();
        // Both answers are prepared before the click, because the import asks its question and
        // opens its file dialog while the click is still being handled.
        hook.answerNextMessage(QMessageBox::No);
        hook.answerNextFileName(planilha);
        user::click(tela->Importar);
        user::processEvents();
    }
    EXPECT_EQ(coluna(101, QStringLiteral("qt_vol")).toInt(), 3) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(coluna(101, QStringLiteral("nr_doctovol")).toString(), QStringLiteral("D1"));
    // The summary is read from the system folder. It holds a single line for NF 101, so the sheet
    // with the other header left no entry in it.
    QFile resumo(QDir(PastaSistema()).filePath(QStringLiteral("ResumoImportacao.txt")));
    ASSERT_TRUE(resumo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(resumo.readAll()), QStringLiteral("101: Importada.\n"));
    tela->close();
}

TEST_F(ConferenciaTest, QueuedLabelsLeaveTheQueueOnlyWhenWritten)
{
    TConferenciaNotaFiscal c(&main());
    confere(c, {2});
    const QString pasta = m_config.filePath(QStringLiteral("etiquetas"));
    // The user's web account has no label port: the workstation's, a spool file per label.
    korv::db::Dataset fila(&main(), QStringLiteral("select * from dbo.getnotadespachoetiqueta(:login)"));
    fila.setParamValues({QStringLiteral("OPERADOR")});
    fila.open();
    // One label per counted volume: the save in confere() queued two for NF 101.
    ASSERT_EQ(fila.recordCount(), 2);
    EXPECT_TRUE(fila.fieldByName(QStringLiteral("ZPL")).asString().startsWith(QStringLiteral("^XA\r\n")));
    EXPECT_EQ(fila.fieldByName(QStringLiteral("QT_VOL")).asString(), QStringLiteral("2"));
    // Another workstation polling meanwhile gets none of them.
    {
        korv::db::ConnectionSettings outra;
        outra.extraConnInfo = connInfo();
        EXPECT_EQ(korv::db::Connection(outra).queryValue(
                      QStringLiteral("select count(*) from dbo.getnotadespachoetiqueta('OPERADOR')")).toInt(), 0);
    }
    // The folder does not exist, so neither label can be written. Both come back with a failed
    // result, and both stay in the queue for another try.
    auto feitas = ImprimeFilaEtiquetas(fila, pasta + QStringLiteral("/falta/etq.txt"));
    ASSERT_EQ(feitas.size(), 2);
    EXPECT_FALSE(feitas.first().resultado.ok);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.etiqueta_volume_fila")).toInt(), 2);  // kept
    ASSERT_TRUE(QDir().mkpath(pasta));
    // The list is closed and opened again, and the two labels come back, so a failed attempt does
    // not use them up.
    fila.close();
    fila.open();
    feitas = ImprimeFilaEtiquetas(fila, pasta + QStringLiteral("/etq.txt"));
    ASSERT_EQ(feitas.size(), 2);
    EXPECT_TRUE(feitas[0].resultado.ok && feitas[1].resultado.ok);
    // The labels share one target name but end up in two files, so the second does not overwrite
    // the first.
    EXPECT_EQ(QDir(pasta).entryList({QStringLiteral("etq*.txt")}, QDir::Files).size(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.etiqueta_volume_fila")).toInt(), 0);
    QFile primeira(feitas[0].resultado.destino);
    ASSERT_TRUE(primeira.open(QIODevice::ReadOnly));
    const QByteArray bytes = primeira.readAll();
    // The label must be written to its end, with the closing command and its line break, as a
    // printer waits for that before it prints.
    EXPECT_TRUE(bytes.endsWith("^XZ\r\n"));
    EXPECT_TRUE(bytes.contains("^BY2^BCN,57,N,N^FD000100"));
}

TEST_F(ConferenciaTest, ClerkChecksInThroughTheScreen)
{
    QPointer<TFConferenciaNotaFiscal> tela = new TFConferenciaNotaFiscal;
    tela->show();
    tela->CbGrpColeta->setCurrentIndex(tela->CbGrpColeta->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtColeta, QStringLiteral("7001"));
    ASSERT_EQ(tela->gridNFs->dataset()->recordCount(), 3);
    // The pick-up was written with status 'L', which the screen shows as a word.
    EXPECT_EQ(tela->DBEdit2->text(), QStringLiteral("LIBERADA"));
    EXPECT_EQ(tela->lblMsg->text(), QStringLiteral("Encontradas 3 NF's."));

    // The key read twice, with the volumes typed in between, checks the NF in.
    user::clearText(tela->edtNF);
    // The first reading moves to the NF and loads its fields. The number box is emptied for the
    // next reading, and the key moves to its own box.
    user::typeText(tela->edtNF, chave(102), false);
    user::pressKey(tela->edtNF, Qt::Key_Return);
    EXPECT_TRUE(tela->edtNF->text().isEmpty());
    EXPECT_EQ(tela->edtChaveAcesso->text(), chave(102)) << hook.messages().join(QLatin1Char('|')).toStdString();
    user::clearText(tela->edtVol);
    user::typeText(tela->edtVol, QStringLiteral("2"));
    user::clearText(tela->edtNF);
    // The same key again, with no other in between, is what asks for the save. The volumes typed
    // before it go into that save.
    user::typeText(tela->edtNF, chave(102), false);
    user::pressKey(tela->edtNF, Qt::Key_Return);
    EXPECT_EQ(coluna(102, QStringLiteral("qt_vol")).toInt(), 2);
    EXPECT_EQ(tela->stBar->currentMessage(), QStringLiteral("Alterações efetuadas com sucesso."));

    // "Replicar Dados" over two NFs.
    user::click(tela->ChkVol);
    user::click(tela->ChkReplica);
    // Rows 0 and 2 are NFs 101 and 103. NF 102, already checked in with 2, is left out so that the
    // checks below can see it unchanged.
    for (int linha : {0, 2})
        tela->gridNFsCellClick(linha);
    user::clearText(tela->edtVol);
    user::typeText(tela->edtVol, QStringLiteral("6"));
    user::click(tela->Gravar);
    EXPECT_EQ(coluna(101, QStringLiteral("qt_vol")).toInt(), 6);
    EXPECT_EQ(coluna(103, QStringLiteral("qt_vol")).toInt(), 6);
    EXPECT_EQ(coluna(102, QStringLiteral("qt_vol")).toInt(), 2);
    // The box clears itself after the save, so the next save is for a single NF unless the clerk
    // ticks it again.
    EXPECT_FALSE(tela->ChkReplica->isChecked());

    // The delivery place by the client lookup, saved when the dialog is closed.
    tela->gridNFs->selectRow(1);
    // Both dialogs get their answers before the label is double-clicked: the client lookup opens
    // from inside the delivery-place dialog, and neither can be answered once the test is waiting
    // in it.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000262"));
    hook.answerDialog(QStringLiteral("TFConferenciaNotaFiscalLocalEntrega"), [this](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFConferenciaNotaFiscalLocalEntrega&>(janela);
        user::click(dialogo.SB_PesqClienteEnt);
        // The address comes from the chosen client's record. The clerk then changes the
        // complement, which must win over what the lookup brought.
        EXPECT_EQ(dialogo.edtEndereco->text(), QStringLiteral("DO CONTORNO"));
        user::clearText(dialogo.edtCompl);
        user::typeText(dialogo.edtCompl, QStringLiteral("DOCA 4"));
        user::typeText(dialogo.edtCNPJ, QString());  // leaving again keeps what was typed
        EXPECT_EQ(dialogo.edtCompl->text(), QStringLiteral("DOCA 4"));
        // The dialog is closed without an OK. The check after it finds DOCA 4 in the table, so
        // closing it this way saves too.
        dialogo.reject();
        return int(QDialog::Rejected);
    });
    tela->lblLocEntDblClick();
    EXPECT_EQ(coluna(102, QStringLiteral("local_entrega_endereco_compl")).toString(), QStringLiteral("DOCA 4"));
    EXPECT_TRUE(tela->lblLocEnt->text().startsWith(QStringLiteral("Local para entrega: ")));
    // Both prepared answers were used, so the dialog and the lookup inside it did open.
    EXPECT_TRUE(hook.unanswered().empty());
    tela->close();
}

}  // namespace
