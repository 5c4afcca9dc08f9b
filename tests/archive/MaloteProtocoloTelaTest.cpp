// The protocol screen as the protocol clerk uses it: looking up pouches, protocols and seals,
// filtering the list, protocolling documents to a receiver (with the attachment rule of dispatch
// notes), receiving or refusing them, a lost document and the seal's commission date.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QPushButton>
#include <QTabWidget>

#include "archive/telas/URecebeAnexoMalote.h"
#include "forms/ULogAlteracao.h"
#include "platform/ui/DBGrid.h"
#include "tests/archive/MaloteFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using malotetest::S;
namespace user = korv::ui::user;

// Drives the protocol screen over pouch AGS/50 and checks the rows it lists, the messages it gives
// and the state left in the database. A test usually puts the pouch in a known state by SQL,
// searches by seal so that the screen reads it, makes a row current with vaiPara and then clicks.
// That order matters, because the list holds the rows of the last search and several buttons act
// from the current row. Table-driven tests reuse one screen, so they clear old messages or reset
// rows between cases.
class MaloteProtocoloTelaTest : public malotetest::MaloteTest {
protected:
    // Makes the row of the pouch item current.
    static void vaiPara(TFRecebeProtocoloDistribuicaoInterna& tela, int item)
    {
        // ASSERT_TRUE needs a function returning void and leaves only this helper, not the calling
        // test. The item number is printed to tell which call failed.
        ASSERT_TRUE(tela.Malote().Itens().locate(QStringLiteral("item"), item)) << item;
    }
};

TEST_F(MaloteProtocoloTelaTest, SearchesByPouchProtocolAndSeal)
{
    auto& tela = abreProtocolo();
    // Before any search the seal is the chosen key. The origin belongs to the pouch search, so its
    // box is off, and with no rows there is no label to print.
    EXPECT_TRUE(tela.rbLacre->isChecked());
    EXPECT_FALSE(tela.cbOrigem->isEnabled());
    EXPECT_FALSE(tela.btnEtiqueta->isEnabled());

    // The cases share one screen and one database, so their order counts. The fourth answers Yes
    // and receives pouch 50, and the seal case after it then lists the same four documents without
    // a question.
    struct Caso {
        const char* nome;
        QRadioButton* tipo;
        const char* numero;
        const char* origem;
        const char* mensagem;  // empty: none
        int linhas;
    } casos[] = {
        {"received pouch, nothing listed", tela.rbMalote, "51", "AGS", "Malote já recebido!", 0},
        {"unknown pouch", tela.rbMalote, "99", "AGS", "Malote não Localizado!", 0},
        {"a new seal is registered", tela.rbLacre, "NOVO-1", "", "Lacre Não Localizado!!!", 0},
        {"pouch not received: its protocols are generated", tela.rbMalote, "50", "AGS",
         "Malote não Recebido! Gerar Protocolos de Distribuição Interna?", 4},
        {"the seal lists its pouch", tela.rbLacre, "LT-50", "", "", 4},
    };
    for (const Caso& caso : casos) {
        hook.clear();
        // An empty text starts with its ending zero, so this test is false for cases without a
        // message. For the others the answer is queued before the search that raises the question.
        if (*caso.mensagem)
            hook.answerMessageContaining(S(caso.mensagem), QMessageBox::Yes);
        pesquisa(tela, caso.tipo, QString::fromLatin1(caso.numero), QString::fromLatin1(caso.origem));
        EXPECT_EQ(mensagens(), *caso.mensagem ? QStringList{S(caso.mensagem)} : QStringList()) << caso.nome;
        EXPECT_EQ(tela.gridDoctos->model()->rowCount(), caso.linhas) << caso.nome;
        EXPECT_EQ(tela.btnEtiqueta->isEnabled(), caso.linhas > 0) << caso.nome;
    }
    // The fixture deleted NOVO-1, so one row now means that the Yes given above registered it.
    EXPECT_EQ(conta("select count(*) from dbo.lacre where serie_lacre = 'NOVO-1'"), 1);
    EXPECT_EQ(valor("select status_doc from dbo.malote_agentes where sig_origem = 'AGS' and sequencia = 50").toString(), "E");
    // The four documents were protocolled in one go and must share a single number. That is also
    // why max(seq_prot) below finds them all.
    EXPECT_EQ(conta("select count(distinct seq_prot) from dbo.malote_agentes_item where sequencia = 50"), 1);
    EXPECT_TRUE(tela.pgCtrl->isTabVisible(tela.pgCtrl->indexOf(tela.tabComissao))) << "a seal known shows its commission";

    // The protocol number finds the same documents.
    const QString protocolo = valor("select max(seq_prot) from dbo.malote_agentes_item where sequencia = 50").toString();
    pesquisa(tela, tela.rbProtocolo, protocolo);
    EXPECT_EQ(tela.gridDoctos->model()->rowCount(), 4);
    // The last case of the table left the commission tab showing for LT-50. A search by protocol
    // has to hide it again and drop the seal id, or a date could be saved to a seal no longer on
    // screen.
    EXPECT_FALSE(tela.pgCtrl->isTabVisible(tela.pgCtrl->indexOf(tela.tabComissao)));
    EXPECT_EQ(tela.Malote().IdLacre(), 0) << "a new search forgets the seal";
}

TEST_F(MaloteProtocoloTelaTest, FiltersByTypeAndClientRootOrNumber)
{
    // Leaves the pouch received and fully protocolled, so all four items can be listed and
    // filtered.
    protocolaEmDois();
    auto& tela = abreProtocolo();
    pesquisa(tela, tela.rbLacre, "LT-50");
    QStringList tipos;
    for (int i = 0; i < tela.cbFiltro->count(); ++i)
        tipos << tela.cbFiltro->itemText(i);
    // The choices follow the documents listed: three dispatch notes and one DANFE give two types,
    // after the entry that stands for no filter.
    EXPECT_EQ(tipos, (QStringList{"TODOS", "DANFE ASSINADO", "NOTA DE DESPACHO"}));

    const auto linhas = [&] { return tela.gridDoctos->model()->rowCount(); };
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("60123456000170"));
    user::click(tela.SB_PesqClienteCobr1);
    EXPECT_EQ(tela.edtCNPJ->text(), "60123456000170");
    // The root tick starts on. 60123456000170 and 60123456000251 share the root 60123456, so notes
    // 5001 and 5004 match and 5002 does not. The DANFE row numbered 5001 is not counted.
    EXPECT_EQ(linhas(), 2) << "radical: both branches of the root";
    // Unticking asks for the whole number, and only the payer of note 5001 has it.
    user::click(tela.ckRadical);
    EXPECT_EQ(linhas(), 1) << "equal: that branch only";
    user::click(tela.ckRadical);
    tela.cbFiltro->setCurrentText(QStringLiteral("NOTA DE DESPACHO"));
    EXPECT_EQ(linhas(), 2) << "type and client together";
    tela.edtCNPJ->clear();
    tela.cbFiltro->setCurrentText(QStringLiteral("DANFE ASSINADO"));
    EXPECT_EQ(linhas(), 1);
    tela.cbFiltro->setCurrentText(QStringLiteral("TODOS"));
    EXPECT_EQ(linhas(), 4) << "no condition, no filter";

    // Double-clicking the grid asks for a document number. The answer fills in the text and
    // returns 1, the accepted result, leaving only item 3, which carries 5004.
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& janela) {
        static_cast<QInputDialog&>(janela).setTextValue(QStringLiteral("5004"));
        return 1;
    });
    tela.gridDoctosDblClick();
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(tela.Malote().Itens().fieldByName(QStringLiteral("item")).asInteger(), 3);

    tela.cbFiltro->setCurrentText(QStringLiteral("NOTA DE DESPACHO"));
    tela.cbFiltro->setCurrentText(QStringLiteral("TODOS"));
    const int coluna = tela.gridDoctos->columnOfField(QStringLiteral("item"));
    // The title handler is called directly. The first call sorts ascending, with item 1 current,
    // and the second turns the same column to descending, so that item 4 comes first.
    tela.gridDoctosTitleClick(coluna);
    EXPECT_EQ(tela.Malote().Itens().fieldByName(QStringLiteral("item")).asInteger(), 1);
    tela.gridDoctosTitleClick(coluna);
    tela.Malote().Itens().first();
    EXPECT_EQ(tela.Malote().Itens().fieldByName(QStringLiteral("item")).asInteger(), 4) << "second click: descending";
}

TEST_F(MaloteProtocoloTelaTest, TheSixReceiptButtons)
{
    auto& tela = abreProtocolo();
    // Items 1 and 2 belong to protocol 9001, 3 and 4 to 9002, and item 1 is current. In each group
    // of three, the first button changes item 1, the second its whole protocol and the third the
    // whole pouch. Receiving gives E and refusing gives L, while the protocol numbers stay.
    struct Caso {
        const char* botao;
        const char* itens;
    } casos[] = {
        {"btnRecDoc", "1:E:9001,2:A:9001,3:A:9002,4:A:9002"},
        {"btnReceber", "1:E:9001,2:E:9001,3:A:9002,4:A:9002"},
        {"btnRecMal", "1:E:9001,2:E:9001,3:E:9002,4:E:9002"},
        {"btnNaoRecDoc", "1:L:9001,2:A:9001,3:A:9002,4:A:9002"},
        {"btnNaoRecProt", "1:L:9001,2:L:9001,3:A:9002,4:A:9002"},
        {"btnNaoRecMal", "1:L:9001,2:L:9001,3:L:9002,4:L:9002"},
    };
    for (const Caso& caso : casos) {
        // Each round starts again from four items in status A. The protocols are deleted at the
        // end of the round, because this call inserts the numbers 9001 and 9002 again.
        protocolaEmDois();
        // The search is repeated because the list still holds the rows of the round before.
        pesquisa(tela, tela.rbLacre, "LT-50");
        vaiPara(tela, 1);
        auto* botao = user::control<QPushButton>(&tela, QLatin1String(caso.botao));
        ASSERT_TRUE(botao->isEnabled() && botao->parentWidget()->isEnabled()) << caso.botao;
        user::click(botao);
        EXPECT_EQ(itens(), QLatin1String(caso.itens)) << caso.botao;
        EXPECT_TRUE(mensagens().isEmpty()) << caso.botao << mensagens().join('|').toStdString();
        runScript(S("delete from dbo.malote_protocolo where seq_prot in (9001, 9002);"));
    }
    // "Protocolos do Malote" calls each protocol once.
    protocolaEmDois();
    pesquisa(tela, tela.rbLacre, "LT-50");
    // Four rows become two calls, one for each protocol. Calling once per row would receive 9001
    // and 9002 twice.
    const QVector<TChamadaRecebimento> chamadas = tela.Malote().ChamadasRecebimento(AlcanceRecebimento::Malote, "E");
    EXPECT_EQ(chamadas, (QVector<TChamadaRecebimento>{{9001, 0, 0, "E"}, {9002, 0, 0, "E"}}));

    // A lost document keeps its status through a whole protocol's receipt, and the list shows it.
    vaiPara(tela, 2);
    user::click(tela.Button1);
    // Marking the document reads the list again, so the row is located once more before its status
    // is read.
    vaiPara(tela, 2);
    EXPECT_EQ(tela.Malote().Itens().fieldByName(QStringLiteral("status_malote_item")).asString(), "Z") << "refreshed";
    vaiPara(tela, 1);
    user::click(tela.btnReceber);
    EXPECT_EQ(itens(), "1:E:9001,2:Z:9001,3:A:9002,4:A:9002");

    // A protocol with nothing left to receive is said, and the others are received all the same.
    runScript(S("update dbo.malote_agentes_item set status_malote_item = 'Z' where sequencia = 50 and item in (1, 2);"));
    pesquisa(tela, tela.rbLacre, "LT-50");
    hook.clear();
    user::click(tela.btnRecMal);
    EXPECT_EQ(mensagens(), QStringList{S("Não foi possível receber o Protocolo!")});
    EXPECT_EQ(itens(), "1:Z:9001,2:Z:9001,3:E:9002,4:E:9002");
}

TEST_F(MaloteProtocoloTelaTest, TheAttachmentRuleOfDispatchNotes)
{
    // Marks the pouch as received by SQL alone, so no protocols are generated and the items are
    // still free to be protocolled one by one.
    runScript(S("update dbo.malote_agentes set status_doc = 'E' where sequencia = 50;"));
    auto& tela = abreProtocolo();
    // The dialog is expected only for a note of a known group that has the required number of
    // attachment rows with one still unticked. In the third case the payer requires two documents,
    // DANFE and CANH, but item 1 carries one row, so it is protocolled without asking. The last
    // two cases differ only in the tick left in the dialog.
    struct Caso {
        const char* nome;
        int item;
        const char* antes;         // SQL run first
        int marcaNoDialogo;        // -1: the dialog must not open; 0/1: it opens and leaves the tick so
        bool protocolado;
    } casos[] = {
        {"not a dispatch note", 4, "", -1, true},
        {"a company group not ours", 2, "update dbo.malote_agentes_item set sig_doc = 'XYZ' where item = 2", -1, true},
        {"fewer attachment rows than required",
         1, "insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, id_servico, id_regra, tp_nd) "
            "select '60123456000170', id_docto, 0, 0, true from dbo.docto_diversos where sigla_docto = 'CANH'",
         -1, true},
        {"all attachments received", 1, "update dbo.malote_agentes_item_anexo set st_recebido = true", -1, true},
        {"one unticked, ticked in the dialog", 1, "", 1, true},
        {"still unticked after the dialog", 1, "", 0, false},
    };
    for (const Caso& caso : casos) {
        hook.clear();
        // Takes back what an earlier case changed: protocols, statuses, the XYZ group, the ticks
        // and the extra CANH requirement. Without it the CANH row would still count in the cases
        // that follow and keep their dialog from opening.
        runScript(S("update dbo.malote_agentes_item set seq_prot = null, status_malote_item = 'L', sig_doc = 'SAO';"
                    "update dbo.malote_agentes_item_anexo set st_recebido = false;"
                    "delete from dbo.cliente_comprovantes c using dbo.docto_diversos d "
                    " where d.id_docto = c.id_docto and d.sigla_docto = 'CANH';"));
        if (*caso.antes)
            runScript(S(caso.antes));
        // The search comes after the SQL of the case, so the screen works on the rows as just
        // changed.
        pesquisa(tela, tela.rbLacre, "LT-50");
        vaiPara(tela, caso.item);
        escolheReceptor();
        bool abriu = false;
        // The answer is registered only where the dialog is expected, and abriu records whether it
        // really opened, so both directions are checked below.
        if (caso.marcaNoDialogo >= 0)
            hook.answerDialog(QStringLiteral("TFRecebeAnexoMalote"), [&, caso](QWidget& janela) {
                abriu = true;
                auto& dialogo = dynamic_cast<TFRecebeAnexoMalote&>(janela);
                EXPECT_EQ(dialogo.QryAnexos().recordCount(), 1);
                EXPECT_EQ(dialogo.QryAnexos().fieldByName(QStringLiteral("docto")).asString(), "DANFE ASSINADO - SAO - 5001");
                // This button belongs to the dialog and ticks the attachment. The button of the
                // same name on the screen, clicked below, starts the protocolling.
                if (caso.marcaNoDialogo == 1)
                    user::click(dialogo.btnProtDocSel);
                user::click(dialogo.btnConcluir);
                return dialogo.result();
            });
        user::click(tela.btnProtDocSel);
        EXPECT_EQ(abriu, caso.marcaNoDialogo >= 0) << caso.nome;
        // The result is read from the table and not from the grid: the item counts as protocolled
        // once it has a protocol number.
        const bool protocolado =
            conta("select count(*) from dbo.malote_agentes_item where sequencia = 50 and item = :i and seq_prot is not null",
                  {caso.item}) == 1;
        EXPECT_EQ(protocolado, caso.protocolado) << caso.nome;
        EXPECT_EQ(mensagens(), caso.protocolado ? QStringList() : QStringList{S("Anexos não recebidos!")}) << caso.nome;
    }
    // The highest protocol number is the last one created. Its receiver must be the first of the
    // list, because escolheReceptor picks index 0.
    EXPECT_EQ(valor("select receptor from dbo.malote_protocolo order by seq_prot desc limit 1").toString(),
              valor("select \"USUARIO-DEPTO\" from dbo.receptores_protocolo() limit 1").toString());
}

TEST_F(MaloteProtocoloTelaTest, DocumentsShownShareTheFirstProtocol)
{
    runScript(S("update dbo.malote_agentes set status_doc = 'E' where sequencia = 50;"));
    auto& tela = abreProtocolo();
    pesquisa(tela, tela.rbLacre, "LT-50");
    // Leaves notes 1, 2 and 3 on screen and hides item 4, the DANFE, which must therefore stay
    // without a protocol.
    tela.cbFiltro->setCurrentText(QStringLiteral("NOTA DE DESPACHO"));
    ASSERT_EQ(tela.gridDoctos->model()->rowCount(), 3);
    // The first note shown is refused (its attachment never arrives); the other two still share
    // one protocol.
    escolheReceptor();
    // Accepting the dialog without ticking anything leaves the attachment of note 5001 not
    // received, so item 1 is refused.
    hook.answerDialog(QStringLiteral("TFRecebeAnexoMalote"), QDialog::Accepted);
    user::click(tela.btnProtMalSel);
    EXPECT_EQ(mensagens(), QStringList{S("Anexos não recebidos!")});
    // The number is not known beforehand, so it is taken from item 2. The pattern below uses it
    // twice, which requires item 3 to have the same one.
    const QString p = valor("select seq_prot from dbo.malote_agentes_item where sequencia = 50 and item = 2").toString();
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(itens(), QStringLiteral("1:L:-,2:A:%1,3:A:%1,4:L:-").arg(p)) << "only the rows shown";
    EXPECT_EQ(tela.gridDoctos->model()->rowCount(), 3) << "the filter stays";
}

TEST_F(MaloteProtocoloTelaTest, CommissionDateAndPendency)
{
    protocolaEmDois();
    auto& tela = abreProtocolo();
    pesquisa(tela, tela.rbLacre, "LT-50");
    ASSERT_TRUE(tela.pgCtrl->isTabVisible(tela.pgCtrl->indexOf(tela.tabComissao)));

    // Only digits are typed and the mask supplies the slashes. 31/02/2026 is not a real day, so it
    // is refused and the column stays null.
    user::typeText(tela.edtDtComissao, "31022026");
    user::click(tela.Button3);
    EXPECT_EQ(mensagens(), QStringList{S("Data para comissão inválida!")});
    EXPECT_TRUE(valor("select dt_para_comissao from dbo.lacre where serie_lacre = 'LT-50'").isNull());

    hook.clear();
    // The edit is emptied first, or the new digits would meet those of the refused date.
    user::clearText(tela.edtDtComissao);
    user::typeText(tela.edtDtComissao, "15032026");
    user::click(tela.Button3);
    EXPECT_TRUE(mensagens().isEmpty());
    // The date and the user stamp are joined in one text. In SQL a null in either part makes the
    // whole null, so this checks that both were saved.
    EXPECT_EQ(valor("select to_char(dt_para_comissao, 'DD/MM/YYYY') || usua_dt_para_comissao from dbo.lacre "
                    "where serie_lacre = 'LT-50'").toString(),
              "15/03/2026" + valor("select dbo.usuario_carimbo(null)").toString());
    EXPECT_EQ(tela.edtResponsavelComissao->text(), valor("select dbo.usuario_carimbo(null)").toString());

    // An empty edit is not an invalid date: saving it sets the column back to null.
    user::clearText(tela.edtDtComissao);
    user::click(tela.Button3);
    EXPECT_TRUE(valor("select dt_para_comissao from dbo.lacre where serie_lacre = 'LT-50'").isNull()) << "empty clears";
    // The empty mask still shows its slashes, so they are removed before comparing.
    EXPECT_EQ(tela.edtDtComissao->text().remove('/').trimmed(), "");

    hook.answerDialog(QStringLiteral("TFLogAlteracao"), [](QWidget& janela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(janela);
        EXPECT_EQ(dialogo.Lbl_Mensagem->text(), S("Informe o motivo da pendência"));
        // findText gives -1 when the text is not listed, which would leave no reason chosen and
        // fail the check on the saved row.
        dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(S("DOCUMENTO NÃO RECEBIDO - 1")));
        dialogo.Memo_Observacao->setPlainText(QStringLiteral("SEM CANHOTO"));
        user::click(dialogo.Btn_OK);
        return dialogo.result();
    });
    // The pendency belongs to the current row, so the saved text has to begin with item 3.
    vaiPara(tela, 3);
    user::click(tela.btnPendenciarDocto);
    EXPECT_EQ(valor("select item || ':' || id_tp_motivo || ':' || id_motivo || ':' || observacao "
                    "from dbo.malote_pendencia_comissao").toString(),
              "3:23:1:SEM CANHOTO");
}

// Once the agents' commission of a note among the seal's documents was paid, its commission date
// stays as it was, whether the note travels itself or within a waybill of the pouch; an entry not
// yet paid, or a paid note of another seal, does not hold it. Without the screen's right nothing
// changes either.
TEST_F(MaloteProtocoloTelaTest, CommissionDateHeldByPaidCommission)
{
    // Two commission entries are prepared: 5002, which travels in the pouch, is pending (P), and
    // 5003 is paid (B). Note 5003 is tied only to waybill CAN 12345678, which is not in the pouch
    // yet, so at first it must not hold the date.
    runScript(S(R"sql(
delete from comissao_agentes.movimentocomissao where cod_grupoempresa = 1 and num_nd in (5002, 5003);
delete from dbo.awb_nds where sig_transportadora = 'CAN' and sig_awb = '12345678';
insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values ('12345678', 'CAN', 1, 5003);
insert into dbo.docto_diversos (sigla_docto, desc_docto, retornavel, tipo_arquivo)
select 'AWB', 'CONHECIMENTO AEREO', false, 'A' where not exists (select 1 from dbo.docto_diversos where sigla_docto = 'AWB');
insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, comissao_ref, status)
values ('AGS', 9101, 1, 5002, 'E', 'P'), ('AGS', 9102, 1, 5003, 'E', 'B');
)sql"));
    auto& tela = abreProtocolo();
    pesquisa(tela, tela.rbLacre, "LT-50");
    const auto data = [&] {
        return valor("select coalesce(to_char(dt_para_comissao, 'DD/MM/YYYY'), '') from dbo.lacre where serie_lacre = 'LT-50'")
            .toString();
    };
    const char* const paga = "Impossível alterar a data para comissão. A comissão de agentes deste lacre já foi paga.";
    // The cases build on each other. The first saves 15/03/2026, and each later one must leave it
    // there, so they type other days or nothing. The third keeps the paid state set by the second.
    // The fourth makes 5002 pending again and adds the waybill as item 5, so only 5003 inside it
    // can hold the date.
    const struct {
        const char* nome;
        const char* estado;  // the commission and pouch before typing; empty: as they are
        const char* digitado;
        const char* gravado;
        const char* mensagem;  // empty: none
    } casos[] = {
        {"pending entry, a paid note outside the seal", "", "15032026", "15/03/2026", ""},
        {"paid entry", "update comissao_agentes.movimentocomissao set status = 'B' where num_nd = 5002;", "16032026",
         "15/03/2026", paga},
        {"paid entry, clearing", "", "", "15/03/2026", paga},
        {"paid note inside a waybill of the pouch",
         "update comissao_agentes.movimentocomissao set status = 'P' where num_nd = 5002;"
         "insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto) "
         "select 'AGS', 50, 5, 'CAN', '12345678', id_docto from dbo.docto_diversos where sigla_docto = 'AWB';",
         "17032026", "15/03/2026", paga},
    };
    for (const auto& caso : casos) {
        // An empty state runs nothing, so that case goes on with what the one before it left.
        if (*caso.estado)
            runScript(S(caso.estado));
        hook.clear();
        user::clearText(tela.edtDtComissao);
        user::typeText(tela.edtDtComissao, caso.digitado);
        user::click(tela.Button3);
        EXPECT_EQ(mensagens(), *caso.mensagem ? QStringList{S(caso.mensagem)} : QStringList()) << caso.nome;
        EXPECT_EQ(data(), caso.gravado) << caso.nome;
    }

    // Takes the waybill out of the pouch, and 5002 is already pending again. No paid commission
    // holds the date now, so the refusal below can come only from the right.
    runScript(S("delete from dbo.malote_agentes_item where sequencia = 50 and item = 5;"
                "delete from dbo.docto_diversos where sigla_docto = 'AWB' and tipo_arquivo = 'A';"));
    const auto direito = [&](const char* habilitado) {
        adminExecute(S("update dbo.acessonivel3menu set enabled_menu = :e where upper(usuario) = upper(:u) "
                       "and desc_nivel2 = 'Arquivo' and desc_nivel3 = 'Protocolo de Distribuição Interna'"),
                     {S(habilitado), UsuarioLogadoCurto});
    };
    // The right is withdrawn with the screen already open, so the refusal has to come when the
    // date is saved.
    direito("N");
    hook.clear();
    user::clearText(tela.edtDtComissao);
    user::typeText(tela.edtDtComissao, "18032026");
    user::click(tela.Button3);
    // Given back straight after the click, before the checks, so the user is not left without the
    // right.
    direito("S");
    EXPECT_EQ(mensagens(), QStringList{S("O usuário do banco de dados não tem permissão para esta operação.")});
    EXPECT_EQ(data(), "15/03/2026") << "without the right";
}

TEST_F(MaloteProtocoloTelaTest, TheCritiqueSheetNeedsASealAndListsMissingAttachments)
{
    auto& tela = abreProtocolo();
    // Pouch 51 is found by its number and has no seal, so the sheet has nothing to work from. The
    // message of the search itself is cleared before the menu action is triggered.
    pesquisa(tela, tela.rbMalote, "51", "AGS");
    hook.clear();
    tela.GerarPlanilhadeCrticadeAnexos1->trigger();
    EXPECT_EQ(mensagens(), QStringList{"Informe o Lacre!"});

    pesquisa(tela, tela.rbLacre, "LT-50");
    const QStringList linhas = tela.Malote().LinhasCriticaAnexos();
    // The first line carries the seal id as a parameter. The second holds the report id after its
    // equals sign, and that id must lead to the procedure queried below.
    EXPECT_EQ(linhas.first(), QStringLiteral("idLacre=%1").arg(tela.Malote().IdLacre()));
    EXPECT_EQ(valor("select comando from dbo.config_relatorio where id_relatorio = :id",
                    {linhas.at(1).section('=', 1).toInt()})
                  .toString(),
              "dbo.stored_planilha_lacre_critica_anexos");
    // 5001 requires one document and carries one not received; then received, nothing is left.
    const auto critica = [&] {
        return valor("select string_agg(\"ND\" || ':' || \"Exigidos\" || ':' || \"Anexos\" || ':' || \"Não Recebidos\", ',') "
                     "from dbo.stored_planilha_lacre_critica_anexos(:l)",
                     {tela.Malote().IdLacre()})
            .toString();
    };
    // Reads as note 5001 with one document required, one attached and one not received. The other
    // notes of the pouch do not appear.
    EXPECT_EQ(critica(), "5001:1:1:1");
    runScript(S("update dbo.malote_agentes_item_anexo set st_recebido = true;"));
    // With the attachment received the procedure returns no rows. string_agg over no rows gives
    // null, which reads here as an empty text.
    EXPECT_EQ(critica(), "");
}

}  // namespace
