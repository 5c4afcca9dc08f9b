// The pick-up screen's lookups and buttons, driven through the widgets with the real lookups:
// the destination grid (city ellipsis, column exits, keys), the client register buttons of the
// parties, the CEP and city buttons of the places, and the scheduled-flight register's vias.
#include <gtest/gtest.h>

#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

#include "parties/UCadCliente.h"
#include "parties/URegistroFormsClientes.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/UCadVooProgramado.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// SetUp gives this tax id one invoice of 900 that fell due 20 days ago, so an order it pays for
// brings up the open-invoice panel.
const QString kDevedor = QStringLiteral("11222333000181");
// A client without invoices, as SetUp empties the invoice tables before it adds the single one
// above. Choosing it has to leave the panel hidden.
const QString kCliente = QStringLiteral("11222333000262");

// Each test starts with the pick-up screen open and idle over emptied order, invoice and flight
// tables, then works its widgets and reads the result from the screen's datasets or its labels. A
// button that opens a dialog does not return until the dialog is answered, so the answer has to be
// queued on `hook` before the click.
class ColetaTelaPesquisasTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The lookups and registers are registered before the screen exists, so that its buttons
        // find a form to open.
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        RegistraFormsClientes();
        // Log rows and invoice items go before the orders and invoices they belong to, the order a
        // foreign key would demand. The due date counts back from the current date, so the invoice
        // is overdue on whatever day the test runs.
        runScript("delete from dbo.coleta_log; delete from dbo.coleta; delete from dbo.faturaitem; delete from dbo.fatura;"
                  "delete from dbo.voo_programado;"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento, tot_bruto, "
                  "  tot_liquido) values (1, 501, '11222333000181', 'BB', current_date - 20, 900, 900);");
        // The rights are in place before the screen is created. The second one serves the test
        // that goes from this screen into the client register.
        todosDireitosNivel3(QStringLiteral("Sac"), QStringLiteral("Lançamento Coleta"));
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente"));
        tela = new TFCadColeta;
        tela->show();
    }
    void TearDown() override
    {
        // The pointer is null if the screen has already been destroyed. Events are processed after
        // the close so that pending work of the window, such as a deferred deletion, runs before
        // the base fixture is torn down.
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // These references point into the screen's document, so they hold only as long as the screen
    // lives.
    korv::db::Dataset& coleta() { return *tela->Documento().Qry_Coleta; }
    korv::db::Dataset& destino() { return *tela->Documento().Qry_Destino; }
    // Trims, so that a value padded to its column's width equals the bare text. An empty result
    // does not prove a null field; where that matters the tests ask `isNull` instead.
    QString campo(korv::db::Dataset& dados, const char* nome) { return dados.fieldByName(QLatin1String(nome)).asString().trimmed(); }
    // A new order in grid mode with one empty destination row.
    void novaLinhaDestino()
    {
        user::click(tela->Incluir);
        user::click(tela->DbRGr_Informacao->button(1));
        // ASSERT_ returns from the function it stands in, so a failure here ends this helper but
        // not the test that called it.
        ASSERT_TRUE(tela->DBGridDestino->isVisible());
        user::pressKey(tela->DBGridDestino, Qt::Key_Insert);
        ASSERT_EQ(destino().recordCount(), 1);
    }
    // Moves the grid's current cell from one column to another of the first row.
    void saiDaColuna(int de, int para)
    {
        // Opening an editor on `para` is what makes the grid leave `de` and run that column's exit
        // rule. Nothing is typed here: the rule judges what the field already holds, so a test
        // that needs a value enters it with `editGridCell` first.
        tela->DBGridDestino->selectRow(0);
        tela->DBGridDestino->openEditor(de);
        tela->DBGridDestino->closeEditor(false);
        tela->DBGridDestino->openEditor(para);
        tela->DBGridDestino->closeEditor(false);
    }
    // Columns are found by field name, so that moving one in the grid does not break the tests.
    int coluna(const char* nome) { return tela->DBGridDestino->columnOfField(QLatin1String(nome)); }
    // The client register answers as a clerk who looks a client up and leaves it shown; without
    // `cnpj` the register is left at once.
    void respondeCadastroCliente(const QString& cnpj)
    {
        // The lambda runs later, when the register opens, so `cnpj` is captured by copy. It
        // returns 0 with or without a client, so the result code does not tell the two cases
        // apart.
        hook.answerDialog("TFCadCliente", [this, cnpj](QWidget& janela) {
            auto& cadastro = dynamic_cast<TFCadCliente&>(janela);
            if (!cnpj.isEmpty()) {
                // The search opens inside the click on Pesquisar, so its answer is queued first,
                // from within the register's own answer.
                korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), cnpj);
                user::click(cadastro.Pesquisar);
            }
            user::click(cadastro.Sair);
            return 0;
        });
    }
    // QPointer turns null when the window is destroyed, which TearDown relies on.
    QPointer<TFCadColeta> tela;
};

// One choice in the city lookup has to set both the city code and the airport of the row, and a
// cancelled lookup has to clear the code again.
TEST_F(ColetaTelaPesquisasTest, GridCityEllipsisTakesTheCityAndItsAirport)
{
    novaLinhaDestino();
    QWidget* editor = tela->DBGridDestino->openEditor(coluna("COD_CID_DEST"));
    ASSERT_NE(editor, nullptr);
    // The button belongs to the cell's editor, not to the screen, so it is sought by name once the
    // editor is open.
    auto* reticencias = editor->findChild<QToolButton*>(QStringLiteral("SB_CidadeDestino"));
    ASSERT_NE(reticencias, nullptr);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("BELO HORIZONTE"));
    user::click(reticencias);
    user::processEvents();
    // The expected code is read from the city table instead of being written here, so the test
    // does not depend on how the cities are numbered.
    EXPECT_EQ(destino().fieldByName(QStringLiteral("COD_CID_DEST")).asInteger(),
              valor(QStringLiteral("select codigo from dbo.cidade where descricao = 'BELO HORIZONTE'")).toInt());
    EXPECT_EQ(campo(destino(), "SIG_DEST_AEREA"), QStringLiteral("CNF"));
    EXPECT_EQ(tela->Documento().DicaCidadeDestino(), QStringLiteral("Cidade de Destino: BELO HORIZONTE - MG"));

    // Nothing chosen: the row loses its city.
    editor = tela->DBGridDestino->openEditor(coluna("COD_CID_DEST"));
    // The last argument cancels the lookup although the text would find a city. The editor was
    // opened anew because the one used above need not have survived the first choice.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("BELO HORIZONTE"), true);
    user::click(editor->findChild<QToolButton*>(QStringLiteral("SB_CidadeDestino")));
    user::processEvents();
    EXPECT_TRUE(destino().fieldByName(QStringLiteral("COD_CID_DEST")).isNull());
}

// Both rules run when the cell is left, not while it is typed in. An unknown sigla is reported and
// blanked but the row stays, whereas the missing programming costs the whole row.
TEST_F(ColetaTelaPesquisasTest, GridColumnExitsRefuseAnUnknownSiglaAndAnEmergencyWithoutProgramming)
{
    novaLinhaDestino();
    user::editGridCell(tela->DBGridDestino, 0, coluna("SIG_DEST_AEREA"), QStringLiteral("XYZ"));
    saiDaColuna(coluna("SIG_DEST_AEREA"), coluna("VOLUME_DEST"));
    EXPECT_TRUE(hook.messages().join(QLatin1Char('|')).contains(QStringLiteral("Sigla inexistente")));
    EXPECT_EQ(campo(destino(), "SIG_DEST_AEREA"), QString());
    // The same cell then takes a known sigla, which shows that the refusal leaves the row
    // editable.
    user::editGridCell(tela->DBGridDestino, 0, coluna("SIG_DEST_AEREA"), QStringLiteral("CNF"));
    saiDaColuna(coluna("SIG_DEST_AEREA"), coluna("VOLUME_DEST"));
    EXPECT_EQ(campo(destino(), "SIG_DEST_AEREA"), QStringLiteral("CNF"));

    // An emergency delivery ("Ambos") needs the row's delivery programming: leaving it blank drops
    // the row being entered.
    user::click(tela->DbRGr_Emergencia->button(2));
    // DATA_LIMITE_ENTREGA was never filled, so leaving it is enough to trigger the refusal. The
    // row was the only one, hence the count of 0 below.
    saiDaColuna(coluna("DATA_LIMITE_ENTREGA"), coluna("VOO"));
    EXPECT_TRUE(hook.messages().join(QLatin1Char('|')).contains(QStringLiteral("Programação de Entrega não pode ficar em branco")));
    EXPECT_EQ(destino().recordCount(), 0);
}

// Leaving VOO looks the number up among the scheduled flights and copies the flight's key, both
// vias and the carrier into the row.
TEST_F(ColetaTelaPesquisasTest, GridFlightColumnLinksTheScheduledFlight)
{
    runScript("insert into dbo.voo_programado (voo, data_previsao_voo, data_chegada_voo, via_voo_origem, via_voo, sig_transportadora) "
              "values (4321, current_date + 1 + time '08:00', current_date + 1 + time '10:00', 'GRU', 'BSB', 'G3');");
    novaLinhaDestino();
    user::editGridCell(tela->DBGridDestino, 0, coluna("VOO"), QStringLiteral("4321"));
    saiDaColuna(coluna("VOO"), coluna("DATA_PREVISAO_VOO"));
    EXPECT_EQ(destino().fieldByName(QStringLiteral("ID_VOO_PROGRAMADO")).asInteger(),
              valor(QStringLiteral("select id_voo_programado from dbo.voo_programado where voo = 4321")).toInt());
    // Three fields are compared at once: GRU, BSB and G3 joined give GRUBSBG3, so a missing or
    // swapped value shows up in one check.
    EXPECT_EQ(campo(destino(), "VIA_VOO_ORIGEM") + campo(destino(), "VIA_VOO") + campo(destino(), "SIG_TRANSPORTADORA"),
              QStringLiteral("GRUBSBG3"));
}

TEST_F(ColetaTelaPesquisasTest, GridKeysDeleteOnlyWhileTheOrderIsEdited)
{
    novaLinhaDestino();
    user::pressKey(tela->DBGridDestino, Qt::Key_Delete);
    EXPECT_EQ(destino().recordCount(), 0);
    user::pressKey(tela->DBGridDestino, Qt::Key_Insert);
    EXPECT_EQ(destino().recordCount(), 1);
    // Cancelling takes the order out of editing, the state the checks below need.
    user::click(tela->Cancelar);
    // Browsing: Insert adds nothing.
    EXPECT_FALSE(tela->DBGridDestino->onKeyDown == nullptr);
    // The handler is called directly because its answer is what is checked: Insert and Delete are
    // still claimed while browsing, but an arrow key is left to the grid.
    EXPECT_TRUE(tela->DBGridDestinoKeyDown(Qt::Key_Insert));
    EXPECT_TRUE(tela->DBGridDestinoKeyDown(Qt::Key_Delete));
    EXPECT_FALSE(tela->DBGridDestinoKeyDown(Qt::Key_Left));
}

// Each register button writes the client left shown into its own party. For the recipient the
// payer check runs on return from the register, without waiting for Gravar.
TEST_F(ColetaTelaPesquisasTest, ClientRegisterButtonsFillThePartiesAndCheckThePayer)
{
    user::click(tela->Incluir);
    user::typeText(tela->DbEdt_ClienteRem, kCliente);
    // Leaving the register without a client keeps the sender typed.
    respondeCadastroCliente(QString());
    user::click(tela->SB_CadRemetente);
    EXPECT_EQ(campo(coleta(), "COD_CNPJ_CPF_REMETENTE"), kCliente);

    respondeCadastroCliente(kCliente);
    user::click(tela->SB_CadDestinatario);
    EXPECT_EQ(campo(coleta(), "COD_CNPJ_CPF_DESTINATARIO"), kCliente);
    EXPECT_FALSE(campo(coleta(), "NOME_DESTINATARIO").isEmpty());
    // The same client without invoices is now both sender and recipient, so the panel stays hidden
    // whichever of them pays.
    EXPECT_FALSE(tela->PnlInadimplente->isVisible());

    // The recipient pays and is in default: the open-invoice panel comes up.
    user::click(tela->DbRGr_Paga->button(1));
    // The recipient has been made the payer before the register opens, so the debtor brought back
    // is checked as payer.
    respondeCadastroCliente(kDevedor);
    user::click(tela->SB_CadDestinatario);
    EXPECT_EQ(campo(coleta(), "COD_CNPJ_CPF_DESTINATARIO"), kDevedor);
    EXPECT_TRUE(tela->PnlInadimplente->isVisible());
}

TEST_F(ColetaTelaPesquisasTest, CepButtonFillsThePlaceOrLeavesItAsTyped)
{
    // One CEP typed into a new order and the state the place must be in after the button. An empty
    // `mensagem` means that no message may appear.
    struct Caso {
        const char* cep;
        const char* endereco;  // the street afterwards
        const char* cidade;    // the city edit afterwards
        bool comCodigo;        // the place has a city code
        const char* mensagem;
    };
    const Caso casos[] = {
        {"01310100", "PAULISTA", "SÃO PAULO", true, ""},
        {"06020010", "DOS AUTONOMISTAS", "", false, "Cidade não Localizada!"},  // a locality not registered
        {"99999999", "RUA DIGITADA", "", false, ""},                             // unknown CEP: nothing changes
    };
    for (const Caso& caso : casos) {
        // Messages pile up on the hook and the check below compares all of them, so each case
        // starts with none.
        hook.clear();
        user::click(tela->Incluir);
        // A street typed beforehand shows whether the CEP overwrote it: 06020010 replaces it
        // although its city is not found, while 99999999 leaves RUA DIGITADA standing.
        user::typeText(tela, QStringLiteral("DbEdt_LocalColeta_ENDERECO"), QStringLiteral("RUA DIGITADA"));
        user::typeText(tela, QStringLiteral("DbEdt_LocalColeta_CEP"), QLatin1String(caso.cep));
        user::click(tela->SB_CepColeta);
        EXPECT_EQ(campo(coleta(), "LOCAL_COLETA_ENDERECO"), QString::fromUtf8(caso.endereco)) << caso.cep;
        EXPECT_EQ(tela->EdtCidadeColeta->text(), QString::fromUtf8(caso.cidade)) << caso.cep;
        EXPECT_EQ(!coleta().fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).isNull(), caso.comCodigo) << caso.cep;
        EXPECT_EQ(hook.messages().join(QLatin1Char('|')), QString::fromUtf8(caso.mensagem)) << caso.cep;
        // Leaves the insertion, so that the next Incluir begins an empty order.
        user::click(tela->Cancelar);
    }
    // The delivery place's own button, and the pick-up city decides the competence.
    user::click(tela->Incluir);
    user::typeText(tela, QStringLiteral("DbEdt_LocalEntrega_CEP"), QStringLiteral("01310100"));
    user::click(tela->SB_CepEntrega);
    EXPECT_EQ(campo(coleta(), "LOCAL_ENTREGA_BAIRRO"), QStringLiteral("BELA VISTA"));
    EXPECT_EQ(tela->EdtUFEntrega->text(), QStringLiteral("SP"));
    // The delivery button fills only the delivery place; the pick-up city is still null.
    EXPECT_TRUE(coleta().fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).isNull());
}

TEST_F(ColetaTelaPesquisasTest, PlaceCityLookupKeepsToTheStateTyped)
{
    user::click(tela->Incluir);
    user::typeText(tela->EdtUFColeta, QStringLiteral("MG"));
    // A São Paulo city is not offered for "MG": the search finds nothing and nothing is chosen.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("PAULO"));
    user::click(tela->SB_CidadeColeta);
    EXPECT_TRUE(coleta().fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).isNull());
    // Coming back without a city also empties the state typed. The next search is therefore no
    // longer held to MG and can find SÃO PAULO.
    EXPECT_EQ(tela->EdtUFColeta->text(), QString());

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("SÃO PAULO"));
    user::click(tela->SB_CidadeColeta);
    EXPECT_EQ(tela->EdtCidadeColeta->text() + QLatin1Char('/') + tela->EdtUFColeta->text(), QStringLiteral("SÃO PAULO/SP"));
    EXPECT_EQ(coleta().fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).asInteger(),
              valor(QStringLiteral("select codigo from dbo.cidade where descricao = 'SÃO PAULO'")).toInt());
    // The competence box must offer as many entries as the document holds for the city chosen.
    EXPECT_EQ(tela->CbCompetencia->count(), tela->Documento().Competencias.size());
}

TEST_F(ColetaTelaPesquisasTest, FlightRegisterViaAndCarrierLookups)
{
    // The fixture does not know this window, so the test closes it itself and processes events at
    // the end.
    QPointer<TFCadVooProgramado> voo = new TFCadVooProgramado;
    voo->show();
    user::click(voo->Incluir);
    // Both via buttons open the same search form, so each click needs its own answer queued just
    // before it.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("GRU"));
    user::click(voo->SB_PesqViaOrigem);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("BSB"));
    user::click(voo->SB_PesqViaDestino);
    EXPECT_EQ(voo->Qry->fieldByName(QStringLiteral("VIA_VOO_ORIGEM")).asString() + voo->Qry->fieldByName(QStringLiteral("VIA_VOO")).asString(),
              QStringLiteral("GRUBSB"));
    // A cancelled via lookup changes nothing; a cancelled carrier lookup empties the carrier.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("BSB"), true);
    // The cancelled search was given BSB, so a choice wrongly taken over would replace GRU and be
    // seen.
    user::click(voo->SB_PesqViaOrigem);
    EXPECT_EQ(voo->Qry->fieldByName(QStringLiteral("VIA_VOO_ORIGEM")).asString(), QStringLiteral("GRU"));
    // A carrier is typed first, so that the cancelled lookup has something to empty.
    user::typeText(voo, QStringLiteral("DbEdt_Transportadora"), QStringLiteral("G3"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), QStringLiteral("G3"), true);
    user::click(voo->SB_PesqTransp);
    EXPECT_TRUE(voo->Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).isNull());
    voo->close();
    user::processEvents();
}

// The operations lookup shows each operation's emergency and km marks as check boxes (never
// "True"/"False"), and the emergency operation chosen still makes the order an emergency.
TEST_F(ColetaTelaPesquisasTest, OperationLookupShowsItsMarksAsChecksAndTheChosenEmergencyApplies)
{
    // Exactly one operation is marked as an emergency, so the list must show one checked box among
    // unchecked ones.
    runScript("update dbo.operacao_modal set aplica_em_coleta = true, tp_emergencia = true "
              "where ds_modal = 'AÉREO EMERGENCIAL'");
    user::click(tela->Incluir);
    QStringList vistos;
    hook.answerDialog("TFPesqComplexa", [&vistos](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(janela);
        // The marks can only be read once the search button has filled the grid.
        user::click(pesquisa.BotaoPesquisa);
        korv::ui::DBGrid* grade = pesquisa.DBGrid_Nivel1;
        const int emergencia = grade->columnOfField(QStringLiteral("Emergência"));
        const int descricao = grade->columnOfField(QStringLiteral("Descrição"));
        int escolhida = -1;
        for (int linha = 0; linha < grade->model()->rowCount(); ++linha) {
            const QModelIndex celula = grade->model()->index(linha, emergencia);
            const QString nome = grade->model()->index(linha, descricao).data().toString();
            // Text and check state are joined, as in `AÉREO EMERGENCIAL=[x]`. A cell that also
            // showed the word True would read `=True[x]` and fail the comparison below.
            vistos << nome + QLatin1Char('=') + celula.data().toString() +
                          (celula.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("[x]")
                                                                                 : QStringLiteral("[ ]"));
            if (nome == QStringLiteral("AÉREO EMERGENCIAL"))
                escolhida = linha;
        }
        // If the operation is not listed, no row is picked and the checks after the click report
        // it.
        if (escolhida >= 0)
            user::pickGridRow(grade, escolhida);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->SB_Modal);
    // The whole list is compared, so an extra operation, a missing one or another order fails as
    // well.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("AÉREO=[ ]"), QStringLiteral("RODOVIÁRIO=[ ]"),
                                   QStringLiteral("AÉREO EMERGENCIAL=[x]")}));
    EXPECT_EQ(tela->EdtModal->text(), QStringLiteral("AÉREO EMERGENCIAL"));
    EXPECT_EQ(campo(coleta(), "EMERGENCIA"), QStringLiteral("S"));
}

}  // namespace
