// A dispatcher's run on the manifest screen, only through its widgets and the real lookups: a new
// manifest with driver, vehicle and checker, a dispatch note, a pick-up and an AWB allocated (an
// unknown AWB refused), the save, then the liquidation of the returned run; the documents'
// statuses follow. The manifest lookup and the document opener find the manifest again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTabBar>
#include <QHeaderView>
#include <QTest>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "app/UMenuOperacional.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UPesqSimples.h"
#include "manifests/tela/UAtualizaRomaneio.h"
#include "manifests/tela/UCadDespesaOperacao.h"
#include "manifests/tela/UCadRomaneio.h"
#include "manifests/tela/UCadVerificaDados.h"
#include "manifests/tela/UFrmColetaAeroporto.h"
#include "manifests/tela/UInserirRemessa.h"
#include "manifests/tela/UPesqClienteMotorista.h"
#include "manifests/tela/UPesqComplexaRomaneio.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Fixture for the manifest screen. SetUp puts the tables back to a known start and shows a new
// screen in `tela`; the tests drive its widgets, queue answers for dialogs and questions in the
// base fixture's `hook`, and then read the outcome back from the database with `valor` or
// `status`. An answer has to be queued before the click that raises its dialog, because the dialog
// is handled inside that click.
class RomaneioTelaTest : public cadtest::SessaoTest {
public:
    // The base fixture is set up first and torn down last, so the screen is built and destroyed
    // within the session that the base prepares. The order inside matters as well: forms
    // registered, branch set, rows written, and the screen built last.
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The lookups are found by class name, as in the names the tests give to `hook`, so the
        // forms are registered before anything can ask for one. The dispatch forms are not
        // registered here; the test that needs the quick search registers them itself.
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        // The logged branch. The pending tab takes its first filter from it, which is why the
        // tests expect "SAO" there without typing it.
        SiglaGrupoEmpresa = QStringLiteral("SAO");
        NomeGrupoEmpresa = QStringLiteral("São Paulo");
        // The dispatch notes are reset rather than inserted again: the update has no where clause,
        // so a note left in a manifest or delivered by an earlier test returns to status L with
        // its manifest, delivery date and receiver empty. Emptying `romaneio_numero` too makes the
        // first manifest saved in a test number 1. The pick-up 71, the AWB 95700054321 and the
        // expense kind 7 are the other documents that the tests name.
        runScript("delete from dbo.romaneioitem; delete from dbo.romaneio; delete from dbo.romaneio_numero;"
                  "delete from dbo.coleta;"
                  "update dbo.nota_despacho set status = 'L', ext_cod_romaneio_distr = null, "
                  "data_emissao = localtimestamp(0) - interval '1 day', ext_data_entrega_realizada = null, "
                  "ext_recebedor = null;"
                  "insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, data_hora_emissao, "
                  "data_hora_para_coleta, volume_total, peso_total, endereco, cidade, cod_cnpj_cpf_remetente) values "
                  "(1, 71, 'SAO', 'L', localtimestamp(0) - interval '1 day', localtimestamp(0) - interval '1 day', 2, 5, "
                  "'RUA B', 'SÃO PAULO', '11222333000181');"
                  "delete from dbo.awb where sig_transportadora = 'CAN' and awb = '95700054321';"
                  "insert into dbo.awb (awb, sig_transportadora, tp_awb, status, sig_origem, sig_destino, data_awb, "
                  "nome_cliente, endereco, qtdevolumes, peso_real, peso_taxado) values ('95700054321', 'CAN', 'A', 'T', "
                  "'CNF', 'GRU', localtimestamp(0) - interval '1 day', 'CLIENTE AEREO', 'RUA D', 2, 8, 10);"
                  "delete from dbo.despesa_operacao; insert into dbo.despesa_operacao values (7, 'PEDÁGIO')");
        // Built after the script, because the screen offers rows read from the tables: the expense
        // kind 7 inserted above is expected later in `cbx_Despesa`.
        tela = new TFCadRomaneio;
        tela->show();
    }
    void TearDown() override
    {
        // A test may have closed the screen already, and a screen that was destroyed leaves `tela`
        // null. The check covers the call to `close`, and deleting a null pointer does nothing.
        // Events are processed before the base is torn down, so that work still queued by the
        // screen runs while the session exists.
        if (tela)
            tela->close();
        delete tela;
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Allocates one document the way the dispatcher does: kind, branch or carrier, number, button.
    // `tipo` is the position in `CbTpDoc`; the tests use 0 for a dispatch note, 1 for a pick-up, 2
    // for a miscellaneous errand and 4 for an AWB. Both edits are cleared first, since they may
    // still hold the previous document. Nothing is returned, so callers look at the row count or
    // at the messages.
    void aloca(int tipo, const QString& sigla, const QString& numero)
    {
        tela->CbTpDoc->setCurrentIndex(tipo);
        user::clearText(tela->Edt_Grupo);
        user::typeText(tela->Edt_Grupo, sigla);
        user::clearText(tela->EdtLoc);
        user::typeText(tela->EdtLoc, numero);
        user::click(tela->ExecutarBtn);
    }
    // Reaches widgets by object name, for those the tests do not take as members of the form.
    // `findChild` returns null when no child has that name, so the names given here have to follow
    // the ones set on the screen.
    QWidget* controle(const char* nome) { return tela->findChild<QWidget*>(QLatin1String(nome)); }
    // Reads one value of any kind as text, not just a status: the tests also use it for plates,
    // CPFs and values joined in SQL. A database null comes back as an empty string, so a test that
    // must tell the two apart uses `valor` and `isNull`.
    QString status(const char* sql) { return valor(QLatin1String(sql)).toString(); }

    // A `QPointer` becomes null when the screen is destroyed, which TearDown relies on. The
    // searches for a second manifest screen also compare against it to leave this one out.
    QPointer<TFCadRomaneio> tela;
};

// Runs in three stages on one manifest: entry and save, liquidation, and finding it again. Each
// stage depends on the rows left by the one before, so the counts that later reads build on are
// asserted rather than expected.
TEST_F(RomaneioTelaTest, DispatcherRegistersAllocatesSavesAndLiquidatesARun)
{
    user::click(tela->Incluir);
    user::typeText(controle("Edt_Cpfmotorista"), QStringLiteral("52998224725"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(controle("EdtPlaca"))->text(), "KVT1A23") << "the driver's own vehicle";
    // Queued before the click on the lookup button. The hook recognises the lookup by its class
    // name and chooses the row found with the given text.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesVeiculo"), QStringLiteral("KVT2B34"));
    user::click(tela, "SB_Pesq_PLACA");
    user::typeText(controle("EdtPlaca"), QStringLiteral("KVT2B34"));  // left: the plate's own checks run
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesOperador"), QStringLiteral("1"));
    user::click(tela, "SB_Pesq_CONF_CARGA");
    user::typeText(controle("EdtOdomInicial"), QStringLiteral("1000"));
    // `findText` needs the exact text of the entry. For a text not in the list it returns -1, and
    // the combo would then be left with no choice.
    tela->cbxClassificacao->setCurrentIndex(tela->cbxClassificacao->findText(QStringLiteral("1 - DISTRIBUIÇÃO URBANA")));

    // Four attempts give three rows: the note, the pick-up and the CAN AWB are allocated, while
    // the JJ number is not registered and produces the message checked below.
    aloca(0, QStringLiteral("SAO"), QStringLiteral("1"));
    aloca(4, QStringLiteral("JJ"), QStringLiteral("95712345675"));
    aloca(1, QStringLiteral("SAO"), QStringLiteral("71"));
    aloca(4, QStringLiteral("CAN"), QStringLiteral("95700054321"));
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 3);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Conhecimento Aéreo não localizado. Confira o número digitado...")))
        << hook.messages().join(QLatin1Char('|')).toStdString();
    // The refusal of the JJ number is still among the messages; without clearing it, the check
    // that the save was silent could not pass.
    hook.clear();
    user::click(tela->Gravar);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(valor("select count(*) from dbo.romaneioitem").toInt(), 3);
    // The queries on `romaneio` have no where clause. That works because SetUp emptied the table,
    // so the manifest just saved is the one row there.
    EXPECT_EQ(status("select placa from dbo.romaneio"), "KVT2B34");
    // The CPF typed at the start was 52998224725. Changing the vehicle from KVT1A23 to KVT2B34
    // replaced the driver too, so the row holds 11144477735, which nobody typed.
    EXPECT_EQ(status("select cpf_motorista from dbo.romaneio"), "11144477735") << "the aggregated vehicle's owner drives";
    EXPECT_FALSE(valor("select conf_carga from dbo.romaneio").isNull());
    EXPECT_EQ(status("select status from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 1"), "R");
    EXPECT_EQ(status("select status from dbo.coleta where numero_coleta = 71"), "R");
    // The AWB is tied to the run by the manifest number it receives, so the link is checked here
    // and not a status. The number is 1 because SetUp emptied the numbering table.
    EXPECT_EQ(status("select numero_seq_rol from dbo.awb where awb = '95700054321'"), "1");

    // Back from the run.
    runScript("update dbo.nota_despacho set dt_limite_entrega = localtimestamp(0) + interval '1 day' "
              "where cod_grupoempresa = 1 and numero_nd = 1");
    tela->PageControl->setCurrentWidget(tela->TabLiquidacao);
    // Read once and reused. The same text is typed as arrival and delivery and compared at the end
    // with the date stored, to the minute; a second reading of the clock could fall in the next
    // minute.
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    user::typeText(controle("EdtDtChegada"), agora);
    user::typeText(controle("EdtOdFinal"), QStringLiteral("1100"));
    // The total is worked out on leaving the final reading: 1100 less the 1000 typed when the
    // manifest was created gives 100.
    EXPECT_EQ(qobject_cast<QLineEdit*>(controle("kmRodado"))->text(), "100") << "Km Total";
    for (int linha = 0; linha < 3; ++linha) {
        // The columns are given by position: 2 is the done mark, 5 the delivery date and 6 the
        // receiver. Changing the order of the grid's columns means changing these numbers as well.
        user::editGridCell(tela->DBGrid2, linha, 2, QStringLiteral("S"));
        user::editGridCell(tela->DBGrid2, linha, 5, agora);
        user::editGridCell(tela->DBGrid2, linha, 6, QStringLiteral("PORTARIA"));
    }
    // The save asks before liquidating. The answer is matched by a piece of the question and has
    // to be waiting before `Gravar` is clicked.
    hook.answerMessageContaining(QStringLiteral("Deseja liquidar"), QMessageBox::Yes);
    user::click(tela->Gravar);
    EXPECT_EQ(status("select status from dbo.romaneio"), "E") << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(status("select status from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 1"), "E");
    EXPECT_EQ(status("select status from dbo.coleta where numero_coleta = 71"), "E");
    EXPECT_EQ(status("select status from dbo.awb where awb = '95700054321'"), "E") << "withdrawn";
    // No occurrence was typed for the three items; marking them done and liquidating gives each
    // one code 13. The order of the aggregation does not matter, as the three values are equal.
    EXPECT_EQ(status("select string_agg(codigo_ocorr, ',') from dbo.romaneioitem"), "13,13,13");
    EXPECT_EQ(status("select to_char(ext_data_entrega_realizada, 'DD/MM/YYYY HH24:MI') || ' ' || ext_recebedor "
                     "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 1"),
              agora + " PORTARIA") << "the note is delivered when and to whom the clerk typed";
    // The note was given a delivery limit one day ahead before the liquidation, so once delivered
    // it has both a limit and a delivery date to be measured by. It is expected exactly once in
    // the result.
    EXPECT_EQ(valor("select count(*) from dbo.stored_planilha_afericao_prazos_entrega(null, null, null, 0) "
                    "where grupo = 1 and nd = 1").toInt(), 1) << "and its deadline is measured";

    // Found again through the manifest lookup and the document opener.
    hook.answerDialog(QStringLiteral("TFPesqComplexaRomaneio"), [](QWidget& janela) {
        auto& pesquisa = static_cast<TFPesqComplexaRomaneio&>(janela);
        // The manifest is searched for through a document on it, not by its own number: 71 is the
        // pick-up, and kind 1 selects pick-ups.
        user::typeText(pesquisa.Edt(2), QStringLiteral("71"));
        pesquisa.CbTpDoc->setCurrentIndex(1);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return int(QDialog::Accepted);
    });
    user::click(tela->Incluir);
    user::click(tela->Cancelar);
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->Documento().QryRomaneioItem->recordCount(), 3);
    tela->close();
    user::processEvents();
    ASSERT_TRUE(AbreDocumento(nullptr, QStringLiteral("R"), QStringLiteral("SAO"), QStringLiteral("1")));
    // The opener returns no pointer to the screen it opened. The active window is tried first, but
    // a window is not activated on every platform the tests may run on, so the top-level widgets
    // are searched for a manifest screen other than the fixture's.
    auto* aberta = qobject_cast<TFCadRomaneio*>(QApplication::activeWindow());
    if (!aberta) {
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<TFCadRomaneio*>(janela); r && r != tela)
                aberta = r;
    }
    ASSERT_TRUE(aberta);
    // A liquidated manifest opens directly on the liquidation tab, without the caller asking for a
    // tab.
    EXPECT_EQ(aberta->PageControl->currentWidget(), aberta->TabLiquidacao);
    EXPECT_EQ(aberta->Documento().QryRomaneio->fieldByName(QStringLiteral("STATUS")).asString(), "E");
    aberta->close();
    // TearDown knows only `tela`, so this second screen has to be destroyed by the test that
    // opened it.
    delete aberta;
}

// A manifest saved with a route shows it when reopened and keeps it through its liquidation.
TEST_F(RomaneioTelaTest, TheRouteStaysThroughReopeningAndLiquidation)
{
    // The manifest takes its route code from a select on `rotas`, so the test holds no code; with
    // no route of that description, no manifest would be inserted. The rows are tied both ways, as
    // for a manifest in transit: the item names note 1, and the note has status R and points to
    // manifest 900, item 1.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial, "
              "  tp_rol, tp_oper, id_operacao, id_rota) "
              "select 1, 900, 'KVT1A23', '52998224725', localtimestamp(0) - interval '1 hour', 'L', 1000, 'R', 'C', 1, codigo "
              "from dbo.rotas where descricao = 'AEROPORTO GRU';"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, sigla_origem, remanejar) values (1, 900, 1, 1, '1', 'E', 'SAO', 'N');"
              "update dbo.nota_despacho set status = 'R', ext_sig_empresa_romaneio_distr = 1, ext_cod_romaneio_distr = 900, "
              "  ext_cod_romaneio_distr_item = 1 where cod_grupoempresa = 1 and numero_nd = 1");
    // The combo shows the code and the description together, so the expected text is built from
    // the code found in the database.
    const QString rota = status("select codigo || ' - AEROPORTO GRU' from dbo.rotas where descricao = 'AEROPORTO GRU'");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    EXPECT_EQ(tela->cbRotas->currentText(), rota);

    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    user::typeText(controle("EdtDtChegada"), agora);
    user::typeText(controle("EdtOdFinal"), QStringLiteral("1100"));
    user::editGridCell(tela->DBGrid2, 0, 2, QStringLiteral("S"));
    user::editGridCell(tela->DBGrid2, 0, 5, agora);
    user::editGridCell(tela->DBGrid2, 0, 6, QStringLiteral("PORTARIA"));
    hook.answerMessageContaining(QStringLiteral("Deseja liquidar"), QMessageBox::Yes);
    user::click(tela->Gravar);
    // The code is the part of the combo's text before the first space: a route shown as "12 -
    // AEROPORTO GRU" would give "12" and the expected value "E 12". The status and the route are
    // read in one query, so a liquidation that dropped the route would not match.
    EXPECT_EQ(status("select status || ' ' || id_rota from dbo.romaneio where numero_seq = 900"),
              "E " + rota.section(QLatin1Char(' '), 0, 0)) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela->cbRotas->currentText(), rota) << "still shown after the save";
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("DbEdt_STATUSNOME"))->text(), QStringLiteral("EFETUADO"));
}

// The liquidation grid offers the codes with their texts (the cell keeps the code) and the
// receivers of the item's party, newest first; a receiver picked brings the RG recorded with it.
TEST_F(RomaneioTelaTest, LiquidationGridOffersOccurrenceTextsAndThePartysReceivers)
{
    // The item's `cnpj_rem_dest` is the key by which its receivers are offered. Two are recorded
    // for that party, the first two days old and the second one day old, so the newest first order
    // is the reverse of the order of insertion. Receivers already recorded for the party are
    // deleted, so the list can be compared whole.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial, "
              "  tp_rol, tp_oper, id_operacao) "
              "values (1, 900, 'KVT1A23', '52998224725', localtimestamp(0) - interval '1 hour', 'L', 1000, 'R', 'C', 1);"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, sigla_origem, remanejar, cnpj_rem_dest) values (1, 900, 1, 1, '1', 'E', 'SAO', 'N', '12345678909');"
              "delete from dbo.cliente_recebedor where cod_cnpj_cpf = '12345678909';"
              "insert into dbo.cliente_recebedor (cod_cnpj_cpf, ds_recebedor, rg_recebedor, id_recebedor, dt_hora) values "
              "('12345678909', 'ANA', '111', 'A1', localtimestamp - interval '2 days'),"
              "('12345678909', 'JOSE', '222', 'J1', localtimestamp - interval '1 day')");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    // Reads a field of the item that is current at the moment of the call. The text is trimmed so
    // that padding in a column does not count as a difference.
    auto itens = [this](const char* campo) {
        return tela->Documento().QryRomaneioItem->fieldByName(QLatin1String(campo)).asString().trimmed();
    };
    // Opens the list of a cell in the current row and returns it with its texts. If the editor is
    // not a combo, the cast gives null and the loop does not run, so callers assert the pointer
    // before using it. The editor stays open on return: the caller makes a choice and closes it,
    // and the pointer is not to be used after that.
    auto opcoes = [this](const char* campo) {
        auto* lista = qobject_cast<QComboBox*>(tela->DBGrid2->openEditor(tela->DBGrid2->columnOfField(QLatin1String(campo))));
        QStringList textos;
        for (int i = 0; lista && i < lista->count(); ++i)
            textos << lista->itemText(i);
        return std::pair{lista, textos};
    };
    auto [codigos, textosCodigos] = opcoes("CODIGO_OCORR");
    ASSERT_TRUE(codigos);
    EXPECT_TRUE(textosCodigos.contains(QStringLiteral("51 - ENDEREÇO NÃO LOCALIZADO"))) << textosCodigos.join('|').toStdString();
    codigos->setCurrentIndex(codigos->findText(QStringLiteral("51 - ENDEREÇO NÃO LOCALIZADO")));
    // Closing with true writes the choice to the item. The list shows the code with its text, but
    // the field receives only "51".
    tela->DBGrid2->closeEditor(true);
    EXPECT_EQ(itens("CODIGO_OCORR"), "51");

    user::editGridCell(tela->DBGrid2, 0, tela->DBGrid2->columnOfField(QStringLiteral("REALIZADA")), QStringLiteral("S"));
    auto [nomes, textosNomes] = opcoes("NOME_RECEBEDOR");
    ASSERT_TRUE(nomes);
    EXPECT_EQ(textosNomes, (QStringList{QStringLiteral("JOSE"), QStringLiteral("ANA")}));
    nomes->setCurrentIndex(0);
    tela->DBGrid2->closeEditor(true);
    // One choice in the name column fills three fields. The number and the identifier come from
    // the same recorded receiver, the one at position 0.
    EXPECT_EQ(itens("NOME_RECEBEDOR") + ' ' + itens("RG_RECEBEDOR") + ' ' + itens("ID_RECEBEDOR"), "JOSE 222 J1");
}

// Alterar opens a manifest in transit for its periods (written at once, kept through Cancelar);
// "&Extornar" reverses it after the question, and Alterar is then refused.
TEST_F(RomaneioTelaTest, PeriodsWhileChangingThenTheReversalClosesTheManifest)
{
    // The manifest is put straight into transit, status L, with its note at R, so that both the
    // change and the reversal start from the state a saved manifest has.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial, "
              "  tp_rol, tp_oper, id_operacao) "
              "values (1, 900, 'KVT1A23', '52998224725', localtimestamp(0) - interval '1 hour', 'L', 1000, 'R', 'C', 1);"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, sigla_origem, remanejar) values (1, 900, 1, 1, '1', 'E', 'SAO', 'N');"
              "update dbo.nota_despacho set status = 'R', ext_sig_empresa_romaneio_distr = 1, ext_cod_romaneio_distr = 900, "
              "  ext_cod_romaneio_distr_item = 1 where cod_grupoempresa = 1 and numero_nd = 1");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    tela->PageControl->setCurrentWidget(tela->TabCarrega);
    EXPECT_FALSE(tela->EdtsCarregamento.adiciona->isEnabled()) << "browsing";
    user::click(tela->Alterar);
    ASSERT_TRUE(tela->EdtsCarregamento.adiciona->isEnabled());
    // Start, end and arrival are given and the departure is left out, so the first attempt is
    // refused. The refusal keeps what was typed: below, only the departure is added before the
    // second attempt, which then produces one row.
    user::typeText(tela->EdtsCarregamento.inicio, QStringLiteral("10/03/2026 08:00"));
    user::typeText(tela->EdtsCarregamento.termino, QStringLiteral("10/03/2026 09:00"));
    user::typeText(tela->EdtsCarregamento.chegada, QStringLiteral("10/03/2026 07:50"));
    user::click(tela->EdtsCarregamento.adiciona);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Dados inválidos!")}) << "the departure is missing";
    hook.clear();
    user::typeText(tela->EdtsCarregamento.saida, QStringLiteral("10/03/2026 09:10"));
    user::click(tela->EdtsCarregamento.adiciona);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela->findChild<QAbstractItemView*>(QStringLiteral("DBGrid4"))->model()->rowCount(), 1);
    // The mouse does not leave the tab while changing; the keys do.
    QTest::mouseClick(tela->PageControl->tabBar(), Qt::LeftButton, {},
                      tela->PageControl->tabBar()->tabRect(tela->PageControl->indexOf(tela->TabCadastro)).center());
    EXPECT_EQ(tela->PageControl->currentWidget(), tela->TabCarrega);
    QTest::keyClick(tela->PageControl, Qt::Key_F7);
    EXPECT_EQ(tela->PageControl->currentWidget(), tela->TabCadastro);
    user::click(tela->Cancelar);
    EXPECT_FALSE(tela->EdtsCarregamento.adiciona->isEnabled());
    // `isHidden` tells whether the panel itself was hidden, whatever happens to its parents, while
    // `isVisible` would also be false when the whole tab is out of view.
    user::click(tela->ckVerTudo);
    EXPECT_TRUE(tela->pnCadastroRol->isHidden()) << "the grids take the whole tab";
    user::click(tela->ckVerTudo);
    EXPECT_FALSE(tela->pnCadastroRol->isHidden());
    // One period is still there after `Cancelar`: the periods are written when added and do not
    // wait for the save of the manifest.
    EXPECT_EQ(valor("select count(*) from dbo.romaneio_carregamento where numero_seq = 900").toInt(), 1);

    // `Excluir` is the button with the reversal caption. The answer must be queued first, because
    // the reversal depends on the question being confirmed.
    hook.answerMessageContaining(QStringLiteral("Confirma o estorno?"), QMessageBox::Yes);
    user::click(tela->Excluir);
    // The join gives one row, as the manifest has one item, and the text puts the manifest's
    // status C before the item's occurrence 28. The note goes back to L, so it can be allocated
    // again.
    EXPECT_EQ(status("select status || codigo_ocorr from dbo.romaneio join dbo.romaneioitem using (cod_grp_emp_origem, numero_seq)"),
              "C28") << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(status("select status from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 1"), "L");
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("DbEdt_STATUSNOME"))->text(), QStringLiteral("ESTORNO"));
    user::click(tela->Cancelar);
    EXPECT_FALSE(tela->Alterar->isEnabled()) << "a reversed manifest is closed";
    hook.clear();
    // The handler is called directly because a disabled button ignores clicks. It refuses on its
    // own account, so the rule does not rest on the state of the button alone.
    tela->AlterarClick();
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não é possível alterar. Romaneio estornado... ")});
    EXPECT_FALSE(tela->Documento().EmEdicao());
}

// "Pendentes (F9)" lists the logged branch's manifests in transit with their declared value;
// another branch and a piece of the driver's name narrow it, and a row opens in the screen.
TEST_F(RomaneioTelaTest, PendingManifestsByBranchAndDriverOpenInTheScreen)
{
    // Number 800 exists in branches 1 and 2, so a manifest is identified by both values together.
    // Branch 1 has one in transit and one liquidated, and branch 2 has two in transit with
    // different drivers. The third item of 1/800 is marked S in `remanejar`, which means it no
    // longer counts for the run.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, tp_oper) values "
              "(1, 800, 'KVT1A23', '52998224725', localtimestamp(0), 'L', 'C'),"
              "(1, 801, 'KVT1A23', '52998224725', localtimestamp(0), 'E', 'C'),"
              "(2, 800, 'KVT2B34', '11144477735', localtimestamp(0), 'L', 'D'),"
              "(2, 803, 'KVT1A23', '52998224725', localtimestamp(0), 'L', 'C');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, remanejar, vl_declarado) values (1, 800, 1, 1, '1', 'E', 'N', 100.5), (1, 800, 2, 1, '2', 'E', 'N', 20),"
              "  (1, 800, 3, 1, '3', 'E', 'S', 999);"
              "update dbo.motorista set idnextel = '55*1*777' where cpf = '11144477735'");
    QTest::keyClick(tela->PageControl, Qt::Key_F9);
    ASSERT_EQ(tela->PageControl->currentWidget(), tela->TabPendentes);
    EXPECT_EQ(tela->edtFiltro2->text(), "SAO");
    korv::db::Dataset& lista = *tela->Documento().QrySelecao;
    ASSERT_EQ(lista.recordCount(), 1) << "the liquidated one is not pending";
    // The raw value has four decimal places: 100.5 plus 20 is 120.5, stored as 1205000. The 999 of
    // the item marked S is left out.
    EXPECT_EQ(lista.fieldByName(QStringLiteral("VL_TOTAL_ROL")).asCurrency(), korv::db::Currency::fromRaw(1205000))
        << "the items still on it";
    // Nothing was typed in `Edt2`: after entering the tab it already holds a driver's name, which
    // is why the test clears it before each piece of a name it types.
    EXPECT_EQ(tela->Edt2->text(), "JOSE CARLOS DA SILVA");

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), QStringLiteral("2"));
    user::click(tela->SB_PesqCidade);
    EXPECT_EQ(tela->edtFiltro2->text(), "BHZ");
    user::clearText(tela->Edt2);
    // Branch 2 has 800 and 803 in transit. A piece of the name in lower case is enough to leave
    // 800, so the match ignores case and need not begin at the start of the name.
    user::typeText(tela->Edt2, QStringLiteral("pereira"));
    user::click(tela->Btn2Executar);
    ASSERT_EQ(lista.recordCount(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lista.fieldByName(QStringLiteral("NUMERO_SEQ")).asInteger(), 800);
    user::clearText(tela->Edt2);
    // Percent and underscore are wildcards in an SQL LIKE. Taken as such, this text would match a
    // name with a space in it; taken literally, no driver's name contains it and the search finds
    // nothing.
    user::typeText(tela->Edt2, QStringLiteral("% _"));
    user::click(tela->Btn2Executar);
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Dados da Pesquisa não encontrados !")) << "the text is matched as typed";
    hook.clear();
    user::clearText(tela->Edt2);
    // The previous search found nothing, so the list is filled again before `BitBtnOK` opens its
    // current row.
    user::typeText(tela->Edt2, QStringLiteral("ANTONIO"));
    user::click(tela->Btn2Executar);
    user::click(tela->BitBtnOK);
    EXPECT_EQ(tela->PageControl->currentWidget(), tela->TabCadastro);
    // Both parts of the key are checked, because 1/800 also exists and the number alone would not
    // show which of the two was opened.
    EXPECT_EQ(tela->Documento().QryRomaneio->fieldByName(QStringLiteral("COD_GRP_EMP_ORIGEM")).asInteger(), 2);
    EXPECT_EQ(tela->Documento().QryRomaneio->fieldByName(QStringLiteral("NUMERO_SEQ")).asInteger(), 800);

    QTest::keyClick(tela->PageControl, Qt::Key_F9);
    EXPECT_EQ(tela->edtFiltro2->text(), "SAO") << "entering again resets the branch";
    EXPECT_EQ(lista.fieldByName(QStringLiteral("COD_GRP_EMP_ORIGEM")).asInteger(), 1);
}

// The liquidation header shows the run's issue and arrival as day/month hour:minute and whether it
// is liquidated locally or as a trip.
TEST_F(RomaneioTelaTest, LiquidationHeaderShowsIssueArrivalAndKind)
{
    // The dates are fixed, so the header's text can be written out in the cases below. Manifest
    // 801 has no arrival and is of the other kind.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, dt_chegada, status, "
              "  tp_oper, tp_rol) values "
              "(1, 800, 'KVT1A23', '52998224725', '2026-03-10 08:05', '2026-03-11 17:30', 'L', 'C', 'R'),"
              "(1, 801, 'KVT1A23', '52998224725', '2026-03-10 08:05', null, 'L', 'C', 'V')");
    // Each case gives the number and the two texts expected for it. Without an arrival the
    // separator is still shown with nothing after it, so the trailing space in the second text is
    // meant.
    const struct {
        const char *numero, *emissaoChegada, *tipo;
    } casos[] = {{"800", "10/03 08:05 - 11/03 17:30", "LOCAL"}, {"801", "10/03 08:05 - ", "VIAGEM"}};
    for (const auto& caso : casos) {
        tela->AbreDocumento(QStringLiteral("SAO"), QLatin1String(caso.numero));
        // The label is collected with `findChildren` so that exactly one is confirmed, and its
        // text is read as a property, which works without knowing the widget's class.
        const auto textos = tela->findChildren<QWidget*>(QStringLiteral("EmissaoChegada"));
        ASSERT_EQ(textos.size(), 1);
        EXPECT_EQ(textos.first()->property("text").toString(), caso.emissaoChegada) << caso.numero;
        EXPECT_EQ(tela->Documento().QryRomaneio->fieldByName(QStringLiteral("TP_ROL_NOME")).asString(), caso.tipo);
    }
}

// The pending list sorts by the title clicked, ascending and then descending.
TEST_F(RomaneioTelaTest, PendingListSortsByItsTitles)
{
    // The rows go in as 802, 800, 801, which matches neither direction of the number. By issue
    // time 802 is the oldest, two hours back, then 801 and 800, and 801 is the only one with
    // operation D.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, tp_oper) values "
              "(1, 802, 'KVT1A23', '52998224725', localtimestamp(0) - interval '2 hours', 'L', 'C'),"
              "(1, 800, 'KVT1A23', '52998224725', localtimestamp(0), 'L', 'C'),"
              "(1, 801, 'KVT1A23', '52998224725', localtimestamp(0) - interval '1 hour', 'L', 'D')");
    QTest::keyClick(tela->PageControl, Qt::Key_F9);
    korv::ui::DBGrid* grade = tela->DBGrid_Nivel1;
    // Reads the numbers in the order the grid shows them, through its model, so it sees the
    // sorting as the clerk does. The last space is trimmed away.
    auto numeros = [grade] {
        QString lidos;
        for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
            lidos += grade->model()->index(linha, grade->columnOfField(QStringLiteral("NUMERO_SEQ"))).data().toString() + ' ';
        return lidos.trimmed();
    };
    // Clicks the middle of a title. Header clicks arrive at the viewport, and
    // `sectionViewportPosition` gives the column's place there with any scrolling already taken
    // into account.
    auto clicaTitulo = [grade](const char* campo) {
        QHeaderView* titulos = grade->horizontalHeader();
        const int coluna = grade->columnOfField(QLatin1String(campo));
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                          QPoint(titulos->sectionViewportPosition(coluna) + titulos->sectionSize(coluna) / 2, titulos->height() / 2));
    };
    clicaTitulo("NUMERO_SEQ");
    EXPECT_EQ(numeros(), "800 801 802");
    clicaTitulo("NUMERO_SEQ");
    EXPECT_EQ(numeros(), "802 801 800");
    clicaTitulo("EMISSAO");
    EXPECT_EQ(numeros(), "802 801 800") << "the oldest first";
    clicaTitulo("TP_OPER");
    // 800 and 802 both have operation C and may come in either order, so only the last three
    // characters are compared: 801, with D, must end the list.
    EXPECT_EQ(numeros().right(3), "801");
}

// "Manutenção de Romaneio": the manifest found by group and number, the driver, the vehicle and the
// readings checked, the correction made (and logged) by the database for a user with the right.
TEST_F(RomaneioTelaTest, ManifestCorrectionChecksThenTheDatabaseCorrectsAndLogs)
{
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial, "
              "  odom_final) values (1, 810, 'KVT1A23', '52998224725', timestamp '2026-03-10 08:00', 'E', 1000, 1100)");
    adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Operação', "
                                "'Atualizar Romaneio', 'S') on conflict do nothing"));
    // The form is created from its class name, which depends on the registrations made in SetUp.
    // The pointer is guarded because the form may be destroyed when it is closed.
    QPointer<QWidget> janela = AbreFormularioPorNome(QStringLiteral("TFAtualizaRomaneio"), false);
    auto* correcao = qobject_cast<TFAtualizaRomaneio*>(janela.data());
    ASSERT_TRUE(correcao);
    correcao->show();
    // There is no search button in use here: leaving the number runs the search. A manifest not
    // found gives the message and empties the group, so the whole key has to be typed again, as
    // below.
    user::typeText(correcao->Edt_Grupo, QStringLiteral("1"));
    user::typeText(correcao->EdtLoc, QStringLiteral("999"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Romaneio não Localizado!")});
    EXPECT_TRUE(correcao->Edt_Grupo->text().isEmpty());
    hook.clear();
    user::typeText(correcao->Edt_Grupo, QStringLiteral("1"));
    user::typeText(correcao->EdtLoc, QStringLiteral("810"));
    EXPECT_EQ(correcao->EdtEmissao->text(), "10/03/2026 08:00");
    EXPECT_EQ(correcao->EdtKmFinal->text(), "1100");

    // Each case breaks one rule and keeps the other values acceptable, so the single message
    // expected identifies the check that refused: an unknown driver, a starting reading of 0, day
    // 32, and a final reading of 100 below the starting 150.
    struct Caso {
        const char* inicial;
        const char* final;
        const char* cpf;
        const char* emissao;
        QString mensagem;
    } casos[] = {
        {"1000", "1100", "12345678909", "10/03/2026 08:00", QStringLiteral("Motorista não Localizado!")},
        {"0", "150", "11144477735", "10/03/2026 08:00", QStringLiteral("Informe o Odômetro Inicial e o Odômetro Final!")},
        {"1000", "1100", "11144477735", "32/03/2026 08:00", QStringLiteral("Data de Emissão inválida!")},
        {"150", "100", "11144477735", "10/03/2026 08:00",
         QStringLiteral("Odômetro final não confere.\rQuilometragem final menor do que a inicial...")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        hook.clear();
        user::clearText(correcao->EdtKmInicial);
        user::typeText(correcao->EdtKmInicial, QLatin1String(caso.inicial));
        user::clearText(correcao->EdtKmFinal);
        user::typeText(correcao->EdtKmFinal, QLatin1String(caso.final));
        user::clearText(correcao->Edt_Cpfmotorista);
        user::typeText(correcao->Edt_Cpfmotorista, QLatin1String(caso.cpf));
        // The date is set directly instead of being typed, so an impossible one reaches `Executar`
        // as it stands and the refusal has to come from there.
        correcao->EdtEmissao->setText(QLatin1String(caso.emissao));
        user::click(correcao->Executar);
        EXPECT_EQ(hook.messages(), QStringList{caso.mensagem});
        if (correcao->Edt_Grupo->text().isEmpty()) {  // the database's refusal returns to an empty key
            user::typeText(correcao->Edt_Grupo, QStringLiteral("1"));
            user::typeText(correcao->EdtLoc, QStringLiteral("810"));
        }
    }
    EXPECT_EQ(valor("select odom_final from dbo.romaneio where numero_seq = 810").toInt(), 1100) << "nothing changed yet";

    hook.clear();
    // Only the readings, the plate and the issue time are changed. The driver expected below is
    // 52998224725, the manifest's own, and not the 11144477735 typed in the last case: the key
    // typed again after that refusal loaded the manifest afresh. Here the new plate does not
    // replace the driver, unlike on the screen that creates a manifest.
    user::clearText(correcao->EdtKmInicial);
    user::typeText(correcao->EdtKmInicial, QStringLiteral("1000"));
    user::clearText(correcao->EdtKmFinal);
    user::typeText(correcao->EdtKmFinal, QStringLiteral("1150"));
    user::clearText(correcao->EdtPlaca);
    user::typeText(correcao->EdtPlaca, QStringLiteral("KVT2B34"));
    correcao->EdtEmissao->setText(QStringLiteral("10/03/2026 07:30"));
    user::click(correcao->Executar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Alterações efetuadas com sucesso!")});
    // The three literals side by side form one text: plate, CPF, then the final reading and the
    // time, in the order the query joins them.
    EXPECT_EQ(status("select placa || cpf_motorista || odom_final || to_char(emissao, ' HH24:MI') from dbo.romaneio "
                     "where numero_seq = 810"), "KVT2B34" "52998224725" "1150 07:30");
    // The log keeps the value before and after each correction with the user who made it. A
    // refused attempt leaves no row, or the query would return more than the one expected here.
    EXPECT_EQ(status("select placa_antes || '>' || placa || ' ' || odom_final_antes || '>' || odom_final || ' ' || usuario "
                     "from dbo.romaneio_correcao"), "KVT1A23>KVT2B34 1100>1150 OPERADOR");

    // Without the right the database refuses, whatever the screen allowed.
    adminExecute(QStringLiteral("update dbo.acessonivel3menu set enabled_menu = 'N' where usuario = 'OPERADOR' "
                                "and desc_nivel3 = 'Atualizar Romaneio'"));
    hook.clear();
    user::typeText(correcao->Edt_Grupo, QStringLiteral("1"));
    user::typeText(correcao->EdtLoc, QStringLiteral("810"));
    user::click(correcao->Executar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("O usuário OPERADOR não tem acesso à Manutenção de Romaneio.")});
    correcao->close();
    user::processEvents();
}

// "Operação Rodoviária" reads the handheld folder into the allocation grid and keeps what the
// dispatcher chose in the combos; a liquidated manifest offers neither Alterar nor Gravar.
TEST_F(RomaneioTelaTest, HandheldFileThroughTheScreenKeepsTheChoicesMade)
{
    QTemporaryDir pasta;
    // The folder must end with a slash, since file names are appended to it; the default folder
    // checked in a later test ends with one too. The temporary folder lasts until the end of the
    // test.
    tela->Documento().DiretorioRol = pasta.path() + QLatin1Char('/');
    // A record has fixed columns, so it starts as 320 blanks and the values are put in place: the
    // branch at 0, the document number at 4 and its kind at 11. Replacing as many characters as
    // are written keeps the length at 320.
    QByteArray linha(320, ' ');
    linha.replace(0, 3, "SAO");
    linha.replace(4, 1, "1");
    linha.replace(11, 1, "E");
    QFile arquivo(pasta.filePath(QStringLiteral("A.ROL")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // The first line carries the plate, padded to ten columns, followed by the driver's CPF. The
    // documents come after it, one to a line.
    arquivo.write("KVT1A23   52998224725\r\n" + linha + "\r\n");
    // Closed before the screen looks at the folder, so that buffered text is on disk by then.
    arquivo.close();
    user::click(tela->Incluir);
    user::typeText(controle("Edt_Cpfmotorista"), QStringLiteral("52998224725"));
    user::typeText(controle("EdtOdomInicial"), QStringLiteral("1000"));
    tela->cbxClassificacao->setCurrentIndex(tela->cbxClassificacao->findText(QStringLiteral("1 - DISTRIBUIÇÃO URBANA")));
    // Choosing this kind is what starts the reading; no allocation button is clicked. The driver,
    // the reading and the classification are filled in beforehand, so it can be seen that the load
    // does not overwrite the choice.
    tela->CbTpDoc->setCurrentIndex(int(TipoRemessa::OperacaoRodoviaria));
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela->cbxClassificacao->currentText(), QStringLiteral("1 - DISTRIBUIÇÃO URBANA"));
    user::click(tela->Gravar);
    // The file is gone once the manifest is saved, so the same documents are not read into another
    // one.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("A.ROL")))) << hook.messages().join(QLatin1Char('|')).toStdString();

    runScript("update dbo.romaneio set status = 'E'");
    user::click(tela->Pesquisar);  // answered with nothing: the manifest stays
    // The number is taken from the database, as it was given by the save and is not known in
    // advance.
    tela->AbreDocumento(QStringLiteral("SAO"), status("select numero_seq::text from dbo.romaneio"));
    EXPECT_FALSE(tela->Alterar->isEnabled());
    EXPECT_FALSE(tela->Gravar->isEnabled());
}

// A title of the liquidation grid sorts it by its field, ascending then descending; the document
// column does not sort.
TEST_F(RomaneioTelaTest, LiquidationGridSortsByItsTitles)
{
    // One item of each of three kinds, in the order E, C, A. The AWB has no document branch; its
    // carrier is in `sigla_origem`.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, tp_oper, "
              "  id_operacao) values (1, 900, 'KVT1A23', '52998224725', localtimestamp(0), 'L', 'C', 1);"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, sigla_origem, remanejar) values (1, 900, 1, 1, '1', 'E', 'SAO', 'N'), (1, 900, 2, 1, '71', 'C', 'SAO', 'N'),"
              "  (1, 900, 3, null, '95700054321', 'A', 'CAN', 'N')");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    // Joins the kinds of the rows in displayed order, one letter to a row, so the whole order can
    // be compared as one short text.
    auto tipos = [this] {
        QString lidos;
        for (int linha = 0; linha < tela->DBGrid2->model()->rowCount(); ++linha)
            lidos += tela->DBGrid2->model()->index(linha, tela->DBGrid2->columnOfField(QStringLiteral("TIPO_DOC"))).data().toString();
        return lidos;
    };
    ASSERT_EQ(tipos(), "ECA");
    auto clicaTitulo = [this](const char* campo) {
        QHeaderView* titulos = tela->DBGrid2->horizontalHeader();
        const int coluna = tela->DBGrid2->columnOfField(QLatin1String(campo));
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                          QPoint(titulos->sectionViewportPosition(coluna) + titulos->sectionSize(coluna) / 2, titulos->height() / 2));
    };
    clicaTitulo("TIPO_DOC");
    EXPECT_EQ(tipos(), "ACE");
    clicaTitulo("TIPO_DOC");
    EXPECT_EQ(tipos(), "ECA");
    // The grid was left in descending order by kind, and a click on this title must leave it
    // exactly so.
    clicaTitulo("DOCUMENTO");
    EXPECT_EQ(tipos(), "ECA") << "the document does not sort";
}

// The liquidation grid's keyboard: Enter in a date cell selects its hour for typing over and keeps
// the cell open; leaving the occurrence notes hides them, keeps the item in edit and takes the
// grid to "Chegada".
TEST_F(RomaneioTelaTest, LiquidationDateEnterSelectsTheHourAndLeavingTheNotesGoesToArrival)
{
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, tp_oper, "
              "  id_operacao) values (1, 900, 'KVT1A23', '52998224725', localtimestamp(0), 'L', 'C', 1);"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, sigla_origem, remanejar) values (1, 900, 1, 1, '1', 'E', 'SAO', 'N')");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    korv::ui::DBGrid* grade = tela->DBGrid2;
    for (const char* campo : {"DT_CHEGADA", "DT_REALIZADA"}) {
        auto* data = qobject_cast<QLineEdit*>(grade->openEditor(grade->columnOfField(QLatin1String(campo))));
        ASSERT_TRUE(data) << campo;
        // Only digits are typed and the cell supplies the separators, giving "02/03/2026 10:15".
        // The date and the space take positions 0 to 10, so the selected hour starts at 11. The
        // last argument keeps the focus in the cell, so that Enter is the first thing to act on
        // it.
        user::typeText(data, QStringLiteral("020320261015"), false);
        user::pressKey(data, Qt::Key_Return);
        EXPECT_EQ(grade->activeEditor(), data) << campo << ": the cell stays open";
        EXPECT_EQ(data->selectionStart(), 11) << campo;
        EXPECT_EQ(data->selectedText(), "10:15") << campo;
        // Closed with false so that the date typed is not written, and the second column starts
        // from an untouched item.
        grade->closeEditor(false);
    }

    // The grid is placed on the occurrence column so that the move to the arrival column can be
    // seen. The cancel two lines below takes the item out of edit for the same purpose: the Edit
    // state found at the end can only come from leaving the notes.
    grade->setCurrentIndex(grade->model()->index(0, grade->columnOfField(QStringLiteral("CODIGO_OCORR"))));
    tela->PanelOcor->show();
    tela->Documento().QryRomaneioItem->cancel();
    user::typeText(tela->DBMemo1, QStringLiteral("cliente ausente"));
    EXPECT_FALSE(tela->PanelOcor->isVisible());
    EXPECT_EQ(grade->currentColumnIndex(), grade->columnOfField(QStringLiteral("DT_CHEGADA")));
    EXPECT_EQ(tela->Documento().QryRomaneioItem->state(), korv::db::DatasetState::Edit);
}

// While changing: "Tipo de Romaneio" picked sets the manifest's kind, a text that is none of the
// list is asked for and a position past it refused; the lookup beside "&Grp/Transp" brings a
// carrier for an AWB and a branch for any other kind.
TEST_F(RomaneioTelaTest, ChangingAskHisKindAndTheSiglaLookupFollowsTheDocumentKind)
{
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, tp_oper, "
              "  id_operacao) values (1, 900, 'KVT1A23', '52998224725', localtimestamp(0), 'L', 'C', 1)");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    user::click(tela->Alterar);
    ASSERT_TRUE(tela->Documento().EmEdicao());
    tela->cbx_TpOperacao->setCurrentIndex(3);
    // Setting the index in code does not send `activated`, which Qt keeps for a choice made by the
    // user, so the test sends it as the click would.
    emit tela->cbx_TpOperacao->activated(3);
    EXPECT_EQ(tela->Documento().QryRomaneio->fieldByName(QStringLiteral("TP_OPER")).asString(), "D");
    // -1 is the index a combo has when nothing in its list is chosen, and 4 is one past the last
    // kind. Both are refused with a message of their own, and the kind D set before stays in the
    // manifest.
    for (const auto& [indice, mensagem] : {std::pair{-1, "Informe o Tipo de Romaneio!"}, std::pair{4, "Tipo de Romaneio não esperado!"}}) {
        hook.clear();
        EXPECT_FALSE(tela->Documento().SaidaTipoRomaneio(indice));
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(mensagem)});
    }
    EXPECT_EQ(tela->Documento().QryRomaneio->fieldByName(QStringLiteral("TP_OPER")).asString(), "D");

    // Each case names the lookup expected for the kind, the text searched there and what must end
    // up in the edit. The branch is searched by its code 1, but the edit receives its letters,
    // SAO.
    const struct {
        TipoRemessa tipo;
        const char *pesquisa, *filtro, *sigla;
    } casos[] = {{TipoRemessa::ConhecimentoAereo, "TFPesqSimplesTransportadora", "CAN", "CAN"},
                 {TipoRemessa::NotaDespacho, "TFPesqSimplesGrupoEmpresa", "1", "SAO"}};
    for (const auto& caso : casos) {
        tela->CbTpDoc->setCurrentIndex(int(caso.tipo));
        // Emptied so that the text found afterwards comes from this lookup and not from the case
        // before.
        tela->Edt_Grupo->clear();
        korvtest::escolheNaPesquisa(hook, QLatin1String(caso.pesquisa), QLatin1String(caso.filtro));
        user::click(tela, QStringLiteral("BtnPesqGrupo"));
        EXPECT_EQ(tela->Edt_Grupo->text(), caso.sigla) << caso.pesquisa;
    }

    // The loading helpers' lookup fills the first empty helper, none once the three are taken.
    korv::db::Dataset& rol = *tela->Documento().QryRomaneio;
    // Reads the three helper columns of the manifest in the order in which they are filled.
    auto ajudantes = [&rol] {
        QStringList lidos;
        for (const char* campo : {"AJUD_CARGA1", "AJUD_CARGA2", "AJUD_CARGA3"})
            lidos << rol.fieldByName(QLatin1String(campo)).asString().trimmed();
        return lidos;
    };
    // Four rounds for three places: the first three fill them in turn and the fourth finds none
    // empty. The same operator is chosen each time, so the three columns end up equal, and the
    // fourth choice is not reported here as an error.
    for (int vez = 0; vez < 4; ++vez) {
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesOperador"), QStringLiteral("1"));
        user::click(tela, QStringLiteral("BtnPesqAju"));
    }
    const QStringList escolhidos = ajudantes();
    ASSERT_FALSE(escolhidos.first().isEmpty());
    EXPECT_EQ(escolhidos, QStringList(3, escolhidos.first()));
}

// A contracted driver is paid the agreed freight: leaving his CPF clears "Km Taxada".
TEST_F(RomaneioTelaTest, AContractedDriverClearsTheChargedKilometres)
{
    // The kilometres are typed first, on their own tab, so that there is a value of 350 to be
    // cleared when the CPF is left on the other tab.
    user::click(tela->Incluir);
    tela->PageControl->setCurrentWidget(tela->TabValores);
    user::typeText(controle("EdtKmTax"), QStringLiteral("350"));
    tela->PageControl->setCurrentWidget(tela->TabCadastro);
    user::typeText(controle("Edt_Cpfmotorista"), QStringLiteral("39053344705"));
    // Cleared means null in the field and an empty edit, not zero.
    EXPECT_TRUE(tela->Documento().QryRomaneio->fieldByName(QStringLiteral("KM_TX_VIAGEM")).isNull());
    EXPECT_EQ(qobject_cast<QLineEdit*>(controle("EdtKmTax"))->text(), QString());
    EXPECT_EQ(tela->RgTpMotorista->text(), QStringLiteral("TERCEIRO"));
}

// The tabs answer their keys, and Enter in "Nr. Remessa" allocates; a note not found opens the
// quick search, whose choice goes into "&Grp/Transp" and "Nr. Remessa" without allocating.
TEST_F(RomaneioTelaTest, TabKeysEnterAllocatesAndTheQuickSearchChoiceIsKept)
{
    // The quick search belongs to the dispatch forms, which SetUp does not register. It has to be
    // available before the allocation below fails to find its note.
    RegistraFormsDespacho();
    tela->Gravar->setFocus();
    // The key is sent to the save button instead of the tabs, to show that the tab keys also work
    // with the focus on another control of the screen.
    QTest::keyClick(tela->Gravar, Qt::Key_F8);
    EXPECT_EQ(tela->PageControl->currentWidget(), tela->TabLiquidacao);
    QTest::keyClick(tela->PageControl, Qt::Key_F7);
    EXPECT_EQ(tela->PageControl->currentWidget(), tela->TabCadastro);

    user::click(tela->Incluir);
    tela->CbTpDoc->setCurrentIndex(0);
    user::typeText(tela->Edt_Grupo, QStringLiteral("SAO"));
    // The last argument keeps the focus in the edit, so Enter arrives while the number is still
    // being typed and the allocation is the work of that key.
    user::typeText(tela->EdtLoc, QStringLiteral("1"), false);
    QTest::keyClick(tela->EdtLoc, Qt::Key_Return);
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();

    hook.clear();
    hook.answerDialog(QStringLiteral("TFPesqRapidaNotaDespacho"), [](QWidget& janela) {
        auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
        pesquisa.Edt_Grupo->setText(QStringLiteral("1"));
        // Setting the text in code causes no change of focus, so the handler for leaving the group
        // is called by hand before the search runs.
        pesquisa.Edt_GrupoExit();
        pesquisa.Edt_ND1->setText(QStringLiteral("2"));
        pesquisa.PesquisarClick();
        return pesquisa.result();
    });
    aloca(0, QStringLiteral("SAO"), QStringLiteral("999999"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Nota de Despacho Não Localizada")));
    // The choice replaces what was typed: 999999 gives way to 2, and the code 1 given in the
    // search comes back as SAO. The one row in the grid is the note allocated earlier with Enter.
    EXPECT_EQ(tela->Edt_Grupo->text() + '-' + tela->EdtLoc->text(), "SAO-2");
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 1) << "nothing allocated until the clerk allocates again";
}

// An unregistered consignment typed in its dialog, one ignored, then its address corrected: the
// correction keeps everything but the address.
TEST_F(RomaneioTelaTest, UnregisteredConsignmentTypedIgnoredAndItsAddressCorrected)
{
    user::click(tela->Incluir);
    auto item = [this](const char* campo) {
        return tela->Documento().QryRomaneioItem->fieldByName(QLatin1String(campo)).asString().trimmed();
    };
    // The number is not registered, so the allocation opens this dialog. The answer runs while the
    // dialog is open, which is why the expectations about its title and its label are inside.
    hook.answerDialog(QStringLiteral("TFInserirRemessa"), [](QWidget& janela) {
        auto& dialogo = static_cast<TFInserirRemessa&>(janela);
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Remessas não cadastradas"));
        EXPECT_EQ(dialogo.LblNumRemessa->text(), "SAO555");
        user::typeText(dialogo.EdtCodDest, QStringLiteral("11222333000181"));  // left: the client's name and address
        user::typeText(dialogo.findChild<QLineEdit*>(QStringLiteral("EdtRemetente")), QStringLiteral("LOJA DE ORIGEM"));
        user::typeText(dialogo.findChild<QLineEdit*>(QStringLiteral("DbEdt_QTDE")), QStringLiteral("9"));
        // Says which side the typed client is on. As the recipient, he becomes the item's
        // `REM_DEST` with his CNPJ, and the other party, typed as the sender, is the one kept in
        // `DESTINATARIO`; the last checks below follow from this.
        user::click(dialogo.RbDestinatario);
        user::click(dialogo.BtnOk);
        return dialogo.result();
    });
    aloca(2, QStringLiteral("SAO"), QStringLiteral("555"));
    ASSERT_EQ(tela->DBGrid1->model()->rowCount(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(item("TIPO_DOC"), "O");
    EXPECT_EQ(item("REMESSA_CADASTRADA"), "N");
    EXPECT_EQ(item("QTDE"), "1") << "a miscellaneous errand is one volume whatever was typed";
    EXPECT_EQ(item("PESO"), "1");
    EXPECT_EQ(item("FRAP"), "S");
    EXPECT_EQ(item("CNPJ_REM_DEST"), "11222333000181");
    EXPECT_FALSE(item("REM_DEST").isEmpty());
    EXPECT_EQ(item("DESTINATARIO"), "LOJA DE ORIGEM");

    hook.answerDialog(QStringLiteral("TFInserirRemessa"), [](QWidget& janela) {
        user::click(static_cast<TFInserirRemessa&>(janela).BtnIgnorar);
        return static_cast<QDialog&>(janela).result();
    });
    aloca(2, QStringLiteral("SAO"), QStringLiteral("556"));
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 1) << "ignored: no row";

    // The address correction: a number with a letter is refused; then only the address changes.
    user::clearText(tela->EdtLoc);
    // The correction looks for an item by number, so the text is checked for digits before any
    // dialog opens.
    user::typeText(tela->EdtLoc, QStringLiteral("55A"));
    user::click(tela->AlterarBtn);
    EXPECT_TRUE(hook.messages().contains(
        QStringLiteral("Confira o número digitado no campo Doc, não pode conter caracter diferente 1 à 9")));
    // Puts the dataset on a row before the name is read, as `item` reads whichever row is current.
    // The name is kept to show that the correction leaves it alone.
    tela->Documento().QryRomaneioItem->first();
    const QString nome = item("REM_DEST");
    hook.answerDialog(QStringLiteral("TFInserirRemessa"), [](QWidget& janela) {
        auto& dialogo = static_cast<TFInserirRemessa&>(janela);
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Endereço da Operação"));
        // The same dialog serves for the correction, under another title and with the client's
        // code locked, so that the party cannot be changed from here.
        EXPECT_FALSE(dialogo.EdtCodDest->isEnabled());
        auto* endereco = dialogo.findChild<QLineEdit*>(QStringLiteral("EditEndereco"));
        user::clearText(endereco);
        user::typeText(endereco, QStringLiteral("RUA NOVA 1"));
        user::click(dialogo.BtnOk);
        return dialogo.result();
    });
    user::clearText(tela->EdtLoc);
    user::typeText(tela->EdtLoc, QStringLiteral("555"));
    user::click(tela->AlterarBtn);
    EXPECT_EQ(item("ENDERECO"), "RUA NOVA 1") << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(item("REM_DEST"), nome);
    EXPECT_EQ(item("QTDE"), "1");
    EXPECT_EQ(item("TIPO_DOC"), "O");
}

// The tool bar's print boxes and button rights, the expense kinds offered and registered, the
// folder of the handheld files.
TEST_F(RomaneioTelaTest, PrintBoxesRightsExpenseKindsAndHandheldFolder)
{
    // The screen was built in SetUp, before this right was withdrawn. Starting and cancelling a
    // manifest makes it set its buttons again, and that is when `Incluir` becomes disabled;
    // `Pesquisar` has a right of its own and stays.
    direitoNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento Romaneio"), QStringLiteral("Incluir"),
                  QStringLiteral("N"));
    user::click(tela->Incluir);
    user::click(tela->Cancelar);
    EXPECT_FALSE(tela->Incluir->isEnabled()) << "the operator may not create manifests";
    EXPECT_TRUE(tela->Pesquisar->isEnabled());
    // The expense form has its own set of rights, needed further down to create and save a kind.
    // The names, with the final dot, are the keys by which the rights are found.
    todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Despesa Operacional."));

    // The first click leaves the box both unchecked and disabled. The second does not merely
    // enable it again but also checks it.
    user::click(tela->cbPreview);
    EXPECT_FALSE(tela->cbAdic->isChecked());
    EXPECT_FALSE(tela->cbAdic->isEnabled());
    user::click(tela->cbPreview);
    EXPECT_TRUE(tela->cbAdic->isChecked());
    EXPECT_TRUE(tela->cbAdic->isEnabled());
    user::click(tela->ckEtiquetas);
    EXPECT_TRUE(tela->cbAdic->isChecked()) << "Etiq follows Ver Impressão";

    // The code 7 inserted by SetUp is shown padded to three digits, followed by the description.
    // It stands at position 1, so the list has another entry before it.
    EXPECT_EQ(tela->cbx_Despesa->itemText(1), QStringLiteral("007-PEDÁGIO"));
    EXPECT_TRUE(tela->Documento().DiretorioRol.endsWith(QStringLiteral("Sit/"))) << tela->Documento().DiretorioRol.toStdString();

    hook.answerDialog(QStringLiteral("TFCadDespesaOperacao"), [this](QWidget& janela) {
        auto& cadastro = static_cast<TFCadDespesaOperacao&>(janela);
        user::click(&cadastro, "Incluir");
        // Saved without a description first, to obtain the message about the fields in red. The
        // form stays open in edit, so the same record is completed and saved without pressing
        // `Incluir` again.
        user::click(&cadastro, "Gravar");
        EXPECT_TRUE(hook.messages().join(QLatin1Char('|')).contains(QStringLiteral("Vermelho"), Qt::CaseInsensitive))
            << hook.messages().join(QLatin1Char('|')).toStdString();
        user::typeText(cadastro.Edit(QStringLiteral("DES_DESCRICAO")), QStringLiteral("ESTACIONAMENTO"));
        user::click(&cadastro, "Gravar");
        return int(QDialog::Accepted);
    });
    tela->PageControl->setCurrentWidget(tela->TabValores);
    user::click(tela->SB_CadDespesa);
    EXPECT_EQ(valor("select count(*) from dbo.despesa_operacao where des_descricao = 'ESTACIONAMENTO'").toInt(), 1)
        << hook.messages().join(QLatin1Char('|')).toStdString();
}

// The owner lookup: by name, narrowed to a city, the city cleared again.
TEST_F(RomaneioTelaTest, VehicleOwnerLookupByNameAndCity)
{
    // The lookup is used by itself, without the manifest screen opening it. What it returns is
    // left in the two global results checked at the end.
    TFPesqClienteMotorista pesquisa;
    pesquisa.show();
    user::typeText(pesquisa.EdtNome(), QStringLiteral("acme"));
    user::click(pesquisa.BotaoPesquisa);
    EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 2);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("BELO HORIZONTE"));
    user::click(&pesquisa, "SB_PesqCidade");
    EXPECT_EQ(pesquisa.edtFiltro11->text(), QStringLiteral("BELO HORIZONTE"));
    user::click(pesquisa.BotaoPesquisa);
    ASSERT_EQ(pesquisa.QrySelecao->recordCount(), 1);
    user::click(&pesquisa, "SB_LimpaCidade");
    user::click(pesquisa.BotaoPesquisa);
    EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 2) << "every city again";
    // Goes to the last of the two owners so that the result is not simply the row the search stops
    // on. The first result then holds the CNPJ and the second the name.
    pesquisa.QrySelecao->last();
    user::click(pesquisa.btnConfirma);
    EXPECT_EQ(RetornoPesquisa1, "11222333000262");
    EXPECT_EQ(RetornoPesquisa2, QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA - FILIAL BH"));
}

// One manifest screen at a time: the menu entry stays disabled while the screen it opened lives.
TEST_F(RomaneioTelaTest, ItsMenuItemStaysDisabledWhileTheScreenIsOpen)
{
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(QStringLiteral("LancamentoRomaneio1"));
    ASSERT_NE(item, nullptr);
    // Enabled by hand so that the test does not depend on the user's rights: triggering a disabled
    // action does nothing, and the screen would not open.
    item->setEnabled(true);
    item->trigger();
    EXPECT_FALSE(item->isEnabled());
    QPointer<TFCadRomaneio> aberta;
    // The fixture's own screen is also a top-level widget of this class, so it is left out of the
    // search.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* romaneio = qobject_cast<TFCadRomaneio*>(janela); romaneio && romaneio != tela)
            aberta = romaneio;
    ASSERT_TRUE(aberta);
    // The item is enabled again by the end of the screen it opened, not by the fixture's screen,
    // which is still open at this point.
    user::click(aberta->Sair);
    user::processEvents();
    EXPECT_TRUE(aberta.isNull()) << "the screen frees itself when closed";
    EXPECT_TRUE(item->isEnabled());
}

// The airport pick list fills the allocation's carrier and number with the chosen AWB and adds
// nothing; cancelled, it changes nothing.
TEST_F(RomaneioTelaTest, AirportPickListFillsTheAllocationEdits)
{
    // The same AWB number exists for two carriers, so the number alone does not say which is meant
    // and the choice must also bring the carrier.
    runScript("delete from dbo.awb where awb = '95700099999';"
              "insert into dbo.awb (awb, sig_transportadora, tp_awb, status, sig_origem, sig_destino, data_awb) values "
              "('95700099999', 'CAN', 'A', 'T', 'CNF', 'GRU', localtimestamp(0)),"
              "('95700099999', 'CAR', 'A', 'T', 'POA', 'GRU', localtimestamp(0))");
    user::click(tela->Incluir);
    // Ordered by carrier, so the rows are known: CAN is row 0 and CAR row 1, the one selected in
    // the dialog.
    korv::db::Dataset awbs(&main(), QStringLiteral("select * from dbo.view_romaneio_awb where awb = '95700099999' "
                                                   "order by sig_transportadora"));
    awbs.open();
    hook.answerDialog(QStringLiteral("TFrmColetaAeroporto"), [](QWidget& janela) {
        auto& escolha = static_cast<TFrmColetaAeroporto&>(janela);
        EXPECT_EQ(escolha.windowTitle(), QStringLiteral("Coleta de AWB em aeroporto"));
        EXPECT_EQ(escolha.DBGrid->model()->rowCount(), 2);
        escolha.DBGrid->selectRow(1);
        user::click(escolha.BtnOk);
        return escolha.result();
    });
    const auto escolhido = tela->Documento().Tela.escolheAwb(awbs);
    ASSERT_TRUE(escolhido.has_value());
    EXPECT_EQ(escolhido->first, QStringLiteral("CAR"));
    EXPECT_EQ(tela->Edt_Grupo->text(), QStringLiteral("CAR"));
    EXPECT_EQ(tela->EdtLoc->text(), QStringLiteral("95700099999"));
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 0) << "nothing allocated yet";

    // Emptied so that a cancelled choice can be told from the earlier one: had the cancel written
    // anything, the edit would no longer be empty.
    user::clearText(tela->Edt_Grupo);
    hook.answerDialog(QStringLiteral("TFrmColetaAeroporto"), [](QWidget& janela) {
        user::click(static_cast<TFrmColetaAeroporto&>(janela).BtnCancel);
        return static_cast<QDialog&>(janela).result();
    });
    EXPECT_FALSE(tela->Documento().Tela.escolheAwb(awbs).has_value());
    EXPECT_TRUE(tela->Edt_Grupo->text().isEmpty());
}

// "Verifica dados " on a pick-up being liquidated: no volumes refused, then the item and the order
// take the corrected values together (the goods value typed with the decimal comma).
TEST_F(RomaneioTelaTest, PickUpDataCheckCorrectsTheItemAndTheOrder)
{
    // Item 1 is a note and item 2 the pick-up, with 2 volumes, a weight of 5.4 and a goods value
    // of 100. The order is given the same value, so that both can be seen to change.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status) values "
              "(1, 900, 'KVT1A23', '52998224725', localtimestamp(0), 'L');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, sigla_origem, qtde, peso, vl_declarado) values "
              "(1, 900, 1, 1, '1', 'E', 'SAO', 1, 2, 10), (1, 900, 2, 1, '71', 'C', 'SAO', 2, 5.4, 100);"
              "update dbo.coleta set valor = 100 where numero_coleta = 71");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    const int realizada = tela->DBGrid2->columnOfField(QStringLiteral("REALIZADA"));
    tela->DBGrid2->selectRow(0);
    tela->DBGrid2->setCurrentIndex(tela->DBGrid2->model()->index(0, realizada));
    // Puts the manifest in edit, the state it has while being liquidated. The exit handler of the
    // grid is then called directly in place of a change of focus.
    tela->Documento().QryRomaneio->edit();
    hook.clear();
    tela->DBGrid2Exit();
    EXPECT_EQ(hook.shown().size(), 0u) << "a dispatch note is not checked";

    tela->DBGrid2->selectRow(1);
    tela->DBGrid2->setCurrentIndex(tela->DBGrid2->model()->index(1, realizada));
    hook.answerMessageContaining(QStringLiteral("- Confirma Alteração ?"), QMessageBox::Yes);
    hook.answerDialog(QStringLiteral("TFCadVerificaDados"), [this](QWidget& janela) {
        auto& verifica = static_cast<TFCadVerificaDados&>(janela);
        // The weight of 5.4 is shown without decimals, and what the dialog shows is what it
        // writes: the item ends up with 5.00, although the weight was not typed.
        EXPECT_EQ(verifica.EdtPeso->text(), "5");
        EXPECT_EQ(verifica.EdtVol->text(), "2");
        EXPECT_EQ(verifica.EdtVlMerc->text(), "100,00");
        user::clearText(verifica.EdtVol);
        // Zero volumes count as missing. The dialog is not accepted and remains open, so the
        // corrected values are typed into the same dialog.
        user::typeText(verifica.EdtVol, QStringLiteral("0"));
        user::click(verifica.Button1);
        EXPECT_TRUE(hook.messages().contains(QStringLiteral("Não é permitido incluir valores nulos.")));
        EXPECT_NE(verifica.result(), int(QDialog::Accepted)) << "stays open";
        user::clearText(verifica.EdtVol);
        user::typeText(verifica.EdtVol, QStringLiteral("3"));
        user::clearText(verifica.EdtVlMerc);
        user::typeText(verifica.EdtVlMerc, QStringLiteral("1234,56"));
        user::click(verifica.Button1);
        return verifica.result();
    });
    tela->DBGrid2Exit();
    // With no answer left over, both the question and the dialog are known to have appeared.
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join(u'|').toStdString();
    EXPECT_EQ(status("select qtde || '/' || peso::numeric(9,2) || '/' || vl_declarado::numeric(9,2) from dbo.romaneioitem "
                     "where num_item = 2"),
              "3/5.00/1234.56") << hook.messages().join(u'|').toStdString();
    // The order receives the new volumes and value, 3 and 1234.56, in step with the item. The note
    // in the other row keeps its quantity of 1.
    EXPECT_EQ(status("select volume_total || '/' || valor::numeric(9,2) from dbo.coleta where numero_coleta = 71"), "3/1234.56");
    EXPECT_EQ(status("select qtde from dbo.romaneioitem where num_item = 1"), "1");
}

}  // namespace

namespace {

// The allocation column's list: a choice marks the rows as its letter typed does ("N" the row
// selected, "T - Alocar Tudo" every row), never writing the choice's text into the item.
TEST_F(RomaneioTelaTest, AllocationPickListMarksAsItsLetter)
{
    user::click(tela->Incluir);
    aloca(0, QStringLiteral("SAO"), QStringLiteral("1"));
    aloca(0, QStringLiteral("SAO"), QStringLiteral("2"));
    ASSERT_EQ(tela->DBGrid1->model()->rowCount(), 2) << hook.messages().join(QLatin1Char('|')).toStdString();
    const int coluna = tela->DBGrid1->columnOfField(QStringLiteral("ALOCADO"));
    // The marks are read from the dataset behind the grid, where the letter is kept whatever text
    // the list shows.
    korv::db::Dataset& itens = *tela->DBGrid1->dataset();
    // The choice made, then the list closed by moving to another row (`depois`) or by itself.
    auto escolhe = [&](int linha, int opcao, int depois = -1) {
        // An assertion that fails in here leaves only the lambda and the test goes on, so the
        // checks on the marks after each call still matter. When `depois` is given, the move to
        // that row happens with the list still open, and the close that follows finds the clerk on
        // another row.
        tela->DBGrid1->selectRow(linha);
        auto* lista = qobject_cast<QComboBox*>(tela->DBGrid1->openEditor(coluna));
        ASSERT_TRUE(lista);
        ASSERT_EQ(lista->count(), 4);
        lista->setCurrentIndex(opcao);
        if (depois >= 0)
            tela->DBGrid1->selectRow(depois);
        tela->DBGrid1->closeEditor(true);
        user::processEvents();
    };
    // Record numbers start at 1 where the grid's rows start at 0. Reading the marks moves the
    // dataset through its records to the last one, so the current row has to be checked before
    // this is called, and `escolhe` selects its own row each time.
    auto marcas = [&] {
        QString texto;
        for (int linha = 1; linha <= itens.recordCount(); ++linha) {
            itens.setRecNo(linha);
            texto += itens.fieldByName(QStringLiteral("ALOCADO")).asString();
        }
        return texto;
    };
    // Row 1, option 1, then a move to row 0: the N belongs to row 1, so the marks read SN.
    escolhe(1, 1, 0);
    EXPECT_EQ(tela->DBGrid1->currentRowIndex(), 0) << "the clerk stays where he went";
    EXPECT_EQ(marcas(), "SN") << "the row the choice was made on, not the one gone to";
    escolhe(0, 3);
    EXPECT_EQ(marcas(), "SS") << "T - Alocar Tudo";
}

}  // namespace

namespace {

// The allocation grid's "Ocorrência" offers the codes with their texts; leaving it with a code
// checks it as the liquidation does (a code other than 13 and 99 opens the notes).
TEST_F(RomaneioTelaTest, AllocationGridOccurrenceIsCheckedOnLeavingIt)
{
    user::click(tela->Incluir);
    aloca(0, QStringLiteral("SAO"), QStringLiteral("1"));
    ASSERT_EQ(tela->DBGrid1->model()->rowCount(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();
    const int coluna = tela->DBGrid1->columnOfField(QStringLiteral("CODIGO_OCORR"));
    tela->DBGrid1->selectRow(0);
    tela->DBGrid1->setCurrentIndex(tela->DBGrid1->model()->index(0, coluna));
    auto* lista = qobject_cast<QComboBox*>(tela->DBGrid1->openEditor(coluna));
    ASSERT_TRUE(lista);
    const int entrada = lista->findText(QStringLiteral("51 - ENDEREÇO NÃO LOCALIZADO"));
    // A missing entry gives -1, which as an index would empty the choice; stopping here points to
    // the list instead of to the checks that follow.
    ASSERT_GE(entrada, 0);
    lista->setCurrentIndex(entrada);
    tela->DBGrid1->closeEditor(true);
    EXPECT_FALSE(tela->PanelOcor->isVisible()) << "nothing checked while the column is current";
    // Moving to another column of the same row is what counts as leaving the occurrence; closing
    // the list was not enough. Code 51 is neither 13 nor 99, so the notes appear.
    tela->DBGrid1->setCurrentIndex(tela->DBGrid1->model()->index(0, tela->DBGrid1->columnOfField(QStringLiteral("ALOCADO"))));
    user::processEvents();
    EXPECT_EQ(tela->Documento().QryRomaneioItem->fieldByName(QStringLiteral("CODIGO_OCORR")).asString(), QStringLiteral("51"));
    EXPECT_TRUE(tela->PanelOcor->isVisible()) << "the notes of an occurrence";
}

}  // namespace

namespace {

// Changing a manifest, a double click takes an item off (its occurrence, why it stays behind, may
// then be given) and puts it back (whole rows, the occurrence fixed); nothing is written until
// Gravar, after which the grid is back to cells.
TEST_F(RomaneioTelaTest, DoubleClickTakesAnItemOffAndItsOccurrenceFollows)
{
    // Two notes in transit on one manifest. The item number given to each note is its own number,
    // which works because note 1 is item 1 and note 2 is item 2.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial, "
              "  tp_rol, tp_oper, id_operacao) "
              "values (1, 900, 'KVT1A23', '52998224725', localtimestamp(0) - interval '1 hour', 'L', 1000, 'R', 'C', 1);"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, sigla_origem, remanejar) values (1, 900, 1, 1, '1', 'E', 'SAO', 'N'), (1, 900, 2, 1, '2', 'E', 'SAO', 'N');"
              "update dbo.nota_despacho set status = 'R', ext_sig_empresa_romaneio_distr = 1, ext_cod_romaneio_distr = 900, "
              "  ext_cod_romaneio_distr_item = numero_nd where cod_grupoempresa = 1 and numero_nd in (1, 2)");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    user::click(tela->Alterar);
    korv::db::Dataset& itens = *tela->Documento().QryRomaneioItem;
    const int ocorrencia = tela->DBGrid1->columnOfField(QStringLiteral("CODIGO_OCORR"));
    // Asks the model whether the occurrence cell of the first row may be edited at this moment. It
    // is evaluated again on each call, as the answer changes with the double clicks.
    auto editavel = [&] {
        return bool(tela->DBGrid1->model()->flags(tela->DBGrid1->model()->index(0, ocorrencia)) & Qt::ItemIsEditable);
    };
    ASSERT_TRUE(editavel());

    // The double click turns the row's mark over: S becomes N, and the next one makes it S again.
    // This happens in the dataset alone, which is why the `remanejar` column in the database still
    // reads NN afterwards.
    user::doubleClickGridRow(tela->DBGrid1, 0);
    EXPECT_EQ(itens.fieldByName(QStringLiteral("ALOCADO")).asString(), QStringLiteral("N"));
    EXPECT_TRUE(editavel()) << "taken off: its occurrence may be given";
    user::doubleClickGridRow(tela->DBGrid1, 0);
    EXPECT_EQ(itens.fieldByName(QStringLiteral("ALOCADO")).asString(), QStringLiteral("S"));
    EXPECT_FALSE(editavel()) << "put back: the occurrence is fixed";
    EXPECT_EQ(tela->DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(valor("select string_agg(remanejar, '' order by num_item) from dbo.romaneioitem where numero_seq = 900").toString(),
              "NN") << "nothing written";

    // Taken off with the occurrence that keeps it behind: Gravar keeps both.
    user::doubleClickGridRow(tela->DBGrid1, 0);
    // The occurrence is given while the item is off the manifest, when its cell can be edited.
    tela->DBGrid1->setCurrentIndex(tela->DBGrid1->model()->index(0, ocorrencia));
    auto* lista = qobject_cast<QComboBox*>(tela->DBGrid1->openEditor(ocorrencia));
    ASSERT_TRUE(lista);
    lista->setCurrentIndex(lista->findText(QStringLiteral("51 - ENDEREÇO NÃO LOCALIZADO")));
    tela->DBGrid1->closeEditor(true);
    hook.clear();
    user::click(tela->Gravar);
    // The mark is stored inverted: item 1, taken off with N in `ALOCADO`, is written as S in
    // `remanejar` with code 51, and item 2 stays at N without a code, giving "S51,N-". The
    // coalesce is needed because joining a null makes the whole text null, and `string_agg` would
    // then skip that item.
    EXPECT_EQ(valor("select string_agg(remanejar || coalesce(codigo_ocorr, '-'), ',' order by num_item) "
                    "from dbo.romaneioitem where numero_seq = 900").toString(),
              "S51,N-") << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela->DBGrid1->selectionBehavior(), QAbstractItemView::SelectItems) << "back to cells";
}

}  // namespace
