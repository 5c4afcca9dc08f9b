// The clerk's path through the quotation screen, from the main menu: client, places through the
// state and city lookups, content, packaging and a cubage row, Calcular, Gravar with its
// observations, the client's acceptance through the pick-up screen; and the observations' key
// filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "app/UMenuOperacional.h"
#include "forms/UPesqSimples.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/UCadCotacao.h"
#include "pickups/tela/UCadCotacaoFreteInformado.h"
#include "pickups/tela/UPesquisaCotacao.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Keeps the screen under test in a guarded pointer and gives each test empty quotation and pick-up
// tables. The tests queue answers in the hook before the click that opens a dialog or message,
// because that click comes back only once the window has been dealt with. An answer queued
// afterwards would come too late, and the window would be listed in hook.unanswered().
class CotacaoTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        // The tests rely on starting with empty tables. They take max(cod_cotacao) as the
        // quotation just saved and count rows of the whole history, so a row left by another test
        // would change both results.
        runScript("delete from dbo.cotacao_cubagem; delete from dbo.cotacao_historico; delete from dbo.codcubagem; "
                  "delete from dbo.coleta_log; delete from dbo.coleta_cubagem; delete from dbo.coleta;");
    }
    void TearDown() override
    {
        // The pointer is already null when the test closed the screen itself with Sair. Otherwise
        // the screen is still open here, as after the two tests that create it directly.
        if (tela)
            tela->close();
        // Runs what closing the screen posted to the event loop before the base fixture is taken
        // down.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Opens the screen as the clerk does and hands back the menu item too, so that the caller can
    // check its enabled state while the screen is open and after it closes. Returns null when the
    // menu has no such item or when no quotation screen appeared.
    TFCadCotacao* abrePeloMenu(TFMenuOperacional& menu, QAction*& item)
    {
        item = menu.ItemDoMenu(QStringLiteral("Cotacao1"));
        if (!item)
            return nullptr;
        menu.ExecutaItemMenu(item);
        user::processEvents();
        // A screen shown as a window of its own is found among the top-level widgets. One embedded
        // in the menu is not listed there, so the search then falls back to the menu's children.
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* cotacao = qobject_cast<TFCadCotacao*>(janela))
                return cotacao;
        return menu.findChild<TFCadCotacao*>();
    }
    // Becomes null by itself when the screen is destroyed. TearDown and the check after Sair
    // depend on this; a plain pointer would be left dangling.
    QPointer<TFCadCotacao> tela;
};

// One long scenario whose steps build on each other: the quotation number saved first is the one
// later reopened, changed, accepted and found again. The steps cannot be reordered or split
// without rebuilding that state. ASSERT is used where going on would make the later checks
// meaningless.
TEST_F(CotacaoTelaTest, CaminhoDoAtendenteCalculaEGrava)
{
    TFMenuOperacional menu;
    QAction* item = nullptr;
    tela = abrePeloMenu(menu, item);
    ASSERT_FALSE(tela.isNull()) << hook.messages().join('|').toStdString();
    EXPECT_FALSE(item->isEnabled()) << "one quotation screen at a time";
    EXPECT_FALSE(tela->Gravar->isEnabled());

    // Only queues the choice; the lookup itself opens on the Incluir click below. The origin city,
    // its code and the tariff group are then expected filled without any typing, so they come from
    // the client chosen.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("33987654000100"));
    user::click(tela->Incluir);
    EXPECT_EQ(tela->edtCidOrig->text(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(tela->db_Origem->text(), QStringLiteral("VCP"));
    EXPECT_FALSE(tela->Edt_GrupoTabela->text().isEmpty());

    user::typeText(tela->EdtCnpjDestinatario, QStringLiteral("11222333000262"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesEstado"), QStringLiteral("MG"));
    user::click(tela->findChild<QAbstractButton*>(QStringLiteral("SB_PesqEstadoDest")));
    EXPECT_EQ(tela->edtUFDest->text(), QStringLiteral("MG"));
    user::clearText(tela->edtCidDest);
    user::typeText(tela->edtCidDest, QStringLiteral("BELO HORIZONTE"), false);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("BELO HORIZONTE"));
    user::click(tela->findChild<QAbstractButton*>(QStringLiteral("SB_PesqCidadeDest")));
    EXPECT_EQ(tela->edtCidDest->text(), QStringLiteral("BELO HORIZONTE"));
    EXPECT_EQ(tela->DB_Destino->text(), QStringLiteral("CNF"));

    tela->DBCb_Carga->setCurrentText(QStringLiteral("DOCUMENTOS"));
    tela->DBCb_Enb->setCurrentText(QStringLiteral("CAIXA"));
    user::clearText(tela->Edt_NotaFiscal);
    user::typeText(tela->Edt_NotaFiscal, QStringLiteral("10000"));
    // The empty first entry makes the array index equal the grid column. The loop starts at 1, so
    // column 1 receives 12, column 2 receives 50 and column 5 receives 2, while column 0 is left
    // alone.
    const QString medidas[] = {QString(), QStringLiteral("12"), QStringLiteral("50"), QStringLiteral("40"), QStringLiteral("30"),
                               QStringLiteral("2")};
    // A new cubage row must already be open, since the loop below types into the cells without
    // inserting one. This is the single row counted in cotacao_cubagem after saving.
    ASSERT_EQ(int(tela->Documento().Qry_Cubagem->state()), int(korv::db::DatasetState::Insert));
    for (int coluna = 1; coluna < 6; ++coluna)
        user::editGridCell(tela->DBGrid_Cubagem, 0, coluna, medidas[coluna]);

    QString servico;
    // The service is found by its id, read from the database rather than fixed here. The list
    // entries end with " - " and the id, and the separator is part of the search text: for an id
    // of 7, " - 7" matches an entry ending in " - 7" but not one ending in " - 17".
    const QString dc01 = QStringLiteral(" - ") + valor(QStringLiteral("select id_servico from dbo.servico where cd_servico = 'DC-01'")).toString();
    // Runs while the click on BtnLoc_Servico is still in progress and writes the chosen text to
    // servico, which is captured by reference and must outlive that click. If no entry matches,
    // findText gives -1, the selection is cleared and servico stays empty. The check after the
    // click thus catches both a missing service and a dialog that never opened.
    hook.answerDialog(QStringLiteral("FTiposServico"), [&servico, dc01](QWidget& dialogo) {
        auto* servicos = dialogo.findChild<QComboBox*>(QStringLiteral("cbServico"));
        servicos->setCurrentIndex(servicos->findText(dc01, Qt::MatchEndsWith));
        servico = servicos->currentText();
        dialogo.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return static_cast<QDialog&>(dialogo).result();
    });
    user::click(tela->BtnLoc_Servico);
    EXPECT_FALSE(servico.isEmpty()) << "the payer has several services on this route";
    user::click(tela->Bit_Calcular);
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("Cotação Calculada.  [Sim]"))
        << hook.messages().join('|').toStdString() << servico.toStdString() << hook.unanswered().size();
    // Calculating and saving are separate states: the quotation is now calculated and may be
    // saved, but it has no number until the observations are confirmed.
    EXPECT_EQ(tela->LblCotacao->text(), QStringLiteral("Cotação não gravada."));
    EXPECT_NE(tela->Edt_TotalND->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(tela->Gravar->isEnabled());

    // Gravar does not save yet. It shows the observations panel and locks the inputs, and the row
    // is written only when BtnOk is clicked.
    user::click(tela->Gravar);
    ASSERT_TRUE(tela->PnObs->isVisible());
    EXPECT_EQ(tela->PnObs->title(), QStringLiteral(" Observações da cotação"));
    EXPECT_FALSE(tela->Edt_CGC->isEnabled()) << "inputs wait for the observations";
    user::typeText(tela->MemoObs, QStringLiteral("RETIRA, NA DOCA 3."), false);
    EXPECT_EQ(tela->MemoObs->toPlainText(), QStringLiteral("RETIRA NA DOCA 3")) << "commas and full stops are dropped";
    user::click(tela->BtnOk);
    // With an empty table before the test, the maximum is the quotation just saved. If nothing was
    // saved the query gives null, which converts to 0, and the assertion stops the test there.
    const int numero = valor(QStringLiteral("select max(cod_cotacao) from dbo.cotacao_historico")).toInt();
    ASSERT_GT(numero, 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela->LblCotacao->text(), QStringLiteral("Cotação nº %1").arg(numero));
    // Joins the values into one text so that a single comparison covers them. In SQL a null
    // operand makes the whole concatenation null, so a column left unfilled also fails the check.
    EXPECT_EQ(valor(QStringLiteral("select observacao || '/' || sig_origem || '/' || sig_destino || '/' || "
                                   "(total_frete > 0)::text from dbo.cotacao_historico where cod_cotacao = :c"), {numero}).toString(),
              QStringLiteral("RETIRA NA DOCA 3/VCP/CNF/true"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cotacao_cubagem where cod_cotacao = :c"), {numero}).toInt(), 1);
    EXPECT_TRUE(tela->Incluir->isEnabled());
    EXPECT_FALSE(tela->Gravar->isEnabled());

    // Reopened from the history: the places come back by their city codes, and a change keeps
    // the number and its values without a new calculation.
    tela->edtCidOrig->clear();
    // Opening the history page loads the client's quotations, and going back to the first page
    // fills the entries from the current row. The origin city was emptied just before, so finding
    // CAMPINAS again shows that it was refilled and not merely left over from the typing.
    tela->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(tela->EdtCnpj->text(), QStringLiteral("33987654000100"));
    ASSERT_EQ(tela->Documento().Qry_Historico->recordCount(), 1);
    tela->PageControl1->setCurrentIndex(0);
    EXPECT_EQ(tela->edtCidOrig->text(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("Cotação Calculada.  [Sim]"));
    // Kept to compare after the change: Bit_Calcular is not clicked again, so the total must be
    // the same text after saving.
    const QString total = tela->Edt_TotalND->text();
    user::click(tela->Alterar);
    EXPECT_TRUE(tela->Edt_CGC->isEnabled());
    user::typeText(tela->edtContato, QStringLiteral("JOANA"));
    user::click(tela->Gravar);
    EXPECT_EQ(tela->MemoObs->toPlainText(), QStringLiteral("RETIRA NA DOCA 3")) << "a change keeps its observations";
    user::click(tela->BtnOk);
    EXPECT_EQ(tela->LblCotacao->text(), QStringLiteral("Cotação nº %1").arg(numero));
    EXPECT_EQ(tela->Edt_TotalND->text(), total);
    // A count of 1 shows that the change updated the existing row instead of adding a second one.
    // With a single row, max() simply returns that row's contact and user.
    EXPECT_EQ(valor(QStringLiteral("select count(*)::text || '/' || max(contato) || '/' || max(usua_alteracao) "
                                   "from dbo.cotacao_historico")).toString(),
              QStringLiteral("1/JOANA/OPERADOR"));
    // Both joins are inner joins on the saved city codes. A code lost or replaced during the
    // change would drop the row and give 0 instead of 1.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cotacao_historico h join dbo.cidade o on o.codigo = h.cod_cid_origem "
                                   "join dbo.cidade d on d.codigo = h.cod_cid_destino where o.descricao = 'CAMPINAS' "
                                   "and d.descricao = 'BELO HORIZONTE'")).toInt(), 1)
        << "a change saved without a new calculation keeps the cities shown";

    // The client accepts: ticking the box opens the pick-up order filled from the quotation,
    // which the clerk completes and saves; the quotation is saved accepted and linked to it.
    user::click(tela->Alterar);
    ASSERT_TRUE(tela->ChkbxAceitaCli->isEnabled());
    // Answers this lookup with 0, the value of QDialog::Rejected, so that it is dismissed without
    // a choice.
    hook.answerDialog(QStringLiteral("TFPesqSimplesPAB"), 0);
    // Plays the clerk inside the pick-up screen while the click on the acceptance box is still
    // waiting. The answers for windows opened from there are queued inside this handler, each
    // before the click that needs it. The cast by reference throws if another kind of window
    // arrives under this name.
    hook.answerDialog(QStringLiteral("TFCadColeta"), [this](QWidget& janela) {
        auto& coleta = dynamic_cast<TFCadColeta&>(janela);
        EXPECT_EQ(coleta.DbEdt_ClienteRem->text(), QStringLiteral("33987654000100"));
        // The pick-up time is counted from the current day, so it lies in the future whenever the
        // test runs.
        user::typeText(coleta.DbEdt_DataColeta,
                       QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00"));
        user::typeText(coleta.DbEdt_NomeDestinatario, QStringLiteral("ACME BH"));
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("1"));
        user::click(coleta.SB_Modal);
        user::click(coleta.Gravar);
        // Leaving offers to print the order just saved; the clerk prints it later.
        hook.answerMessageContaining(QStringLiteral("não foi impressa"), QMessageBox::No);
        user::click(coleta.Sair);
        return 0;
    });
    // Everything happens within this click: the pick-up screen opens, is saved and closes, and the
    // quotation is saved with its link. Gravar is not clicked again on the quotation screen before
    // the database is checked. The box must stay ticked even though the handler returned 0.
    user::click(tela->ChkbxAceitaCli);
    EXPECT_TRUE(tela->ChkbxAceitaCli->isChecked());
    EXPECT_FALSE(tela->EdtColeta->text().isEmpty()) << hook.messages().join('|').toStdString();
    // The order is identified by its number together with its company group, so both saved columns
    // must match for the join to find it.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cotacao_historico h join dbo.coleta c on c.numero_coleta = "
                                   "h.numero_coleta and c.cod_grupoempresa = h.cod_grupoempresa_coleta where h.aceita = 1")).toInt(), 1);

    // Accepted: the screen refuses a change.
    tela->PageControl1->setCurrentIndex(1);
    hook.answerMessageContaining(QStringLiteral("Cotação aceita pelo Cliente!"), QMessageBox::Ok);
    user::click(tela->Alterar);
    // An empty Modo shows that the click on Alterar did not start a change.
    EXPECT_TRUE(tela->Documento().Modo.isEmpty());
    EXPECT_TRUE(hook.unanswered().empty());

    // Found again by its number from a fresh screen state.
    hook.answerMessageContaining(QStringLiteral("mesmo cliente"), QMessageBox::No);
    // Answering No to the question about the same client leads to the lookup, where a different
    // client is chosen. After Cancelar the screen no longer shows the saved quotation's client, so
    // the checks after Buscar prove that the quotation was really loaded again.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("12345678909"));
    user::click(tela->Incluir);
    EXPECT_EQ(tela->Edt_CGC->text(), QStringLiteral("12345678909"));
    user::click(tela->Cancelar);
    hook.answerMessageContaining(QStringLiteral("Informe o número da cotação!"), QMessageBox::Ok);
    // The first Buscar is clicked with no number typed, to raise the message queued just above.
    // The second one searches by the number, and the double click on the first row chooses it and
    // closes the dialog.
    hook.answerDialog(QStringLiteral("TFPesquisaCotacao"), [numero](QWidget& dialogo) {
        auto& pesquisa = static_cast<TFPesquisaCotacao&>(dialogo);
        user::click(pesquisa.Buscar);
        user::typeText(pesquisa.edtNr, QString::number(numero));
        user::click(pesquisa.Buscar);
        user::doubleClickGridRow(pesquisa.DBGrid1, 0);
        return pesquisa.result();
    });
    user::click(tela->Buscar);
    EXPECT_EQ(tela->Edt_CGC->text(), QStringLiteral("33987654000100"));
    EXPECT_EQ(tela->LblCotacao->text(), QStringLiteral("Cotação nº %1").arg(numero));
    EXPECT_EQ(tela->edtContato->text(), QStringLiteral("JOANA"));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("Cotação Calculada.  [Sim]"));
    // Reports each window that had no queued answer as a failure of its own, with its class, name
    // and text, since a bare count would not tell which one appeared.
    for (const auto& sem : hook.unanswered())
        ADD_FAILURE() << "unanswered: " << sem.className.toStdString() << " " << sem.objectName.toStdString() << " "
                      << sem.text.toStdString();

    // The same client's quotations again, from the tool bar.
    hook.answerMessageContaining(QStringLiteral("Deseja consultar outra cotação do mesmo cliente?"), QMessageBox::Yes);
    // Answering Yes keeps the client shown, so no lookup is queued and the screen goes straight to
    // the history page.
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->PageControl1->currentIndex(), 1);
    EXPECT_EQ(tela->Documento().Qry_Historico->recordCount(), 1);

    user::click(tela->Sair);
    // The screen is destroyed only once pending events have run. After that the guarded pointer is
    // null and the menu item can be used again.
    user::processEvents();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(item->isEnabled());
}

// The payer choice and the charge boxes as the clerk clicks them: "Terceiro" empties the sender
// only the first time; a cleared box zeroes its value at once; numeric edits take numbers only.
TEST_F(CotacaoTelaTest, PagadorCobrancasENumeros)
{
    // Created without the menu, which plays no part here. The test never closes the screen, so
    // TearDown does.
    tela = new TFCadCotacao;
    tela->show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("33987654000100"));
    user::click(tela->Incluir);
    ASSERT_EQ(tela->edtCnpjRemetente->text(), QStringLiteral("33987654000100"));
    user::click(tela->rbTerceiro);
    EXPECT_TRUE(tela->edtCnpjRemetente->text().isEmpty());
    // A sender different from the first one, so that the last check can tell a kept value from one
    // refilled with the client's number.
    user::typeText(tela->edtCnpjRemetente, QStringLiteral("12345678909"), false);
    user::click(tela->rbOrigem);
    user::click(tela->rbTerceiro);
    EXPECT_EQ(tela->edtCnpjRemetente->text(), QStringLiteral("12345678909")) << "only the first choice of Terceiro";

    // The same index selects a charge's box in Caixas and its value in Valores. Unticking the box
    // sets the value to 0 and opens it for typing; ticking it again makes it read-only.
    const int outros = TCotacao::Outros;
    ASSERT_TRUE(tela->Caixas[outros]->isChecked());
    user::click(tela->Caixas[outros]);
    EXPECT_EQ(tela->Valores[outros]->text(), QStringLiteral("0"));
    EXPECT_FALSE(tela->Valores[outros]->isReadOnly());
    user::clearText(tela->Valores[outros]);
    // Letters are refused while the digits and the decimal comma stay: "1a2,5x" becomes "12,5".
    user::typeText(tela->Valores[outros], QStringLiteral("1a2,5x"));
    EXPECT_EQ(tela->Valores[outros]->text(), QStringLiteral("12,5"));
    user::click(tela->Caixas[outros]);
    EXPECT_TRUE(tela->Valores[outros]->isReadOnly());
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("Cotação Calculada.  [Não]"));

    // The air tariff models open on the route and the client's group; the one chosen stands.
    QString origemPreenchida;
    // Reads the origin field before searching, because what matters is the value the lookup opened
    // with. Confirming after the search takes the current row of the result.
    hook.answerDialog(QStringLiteral("TFPesqSimplesTarifaAerea"), [&origemPreenchida](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        origemPreenchida = pesquisa.Edt(3)->text();
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    // Emptied first, so that any text found afterwards must have come from the tariff model
    // chosen.
    tela->Edt_ModTabela->clear();
    user::click(tela->findChild<QAbstractButton*>(QStringLiteral("Bit_Correio")));
    EXPECT_EQ(origemPreenchida, QStringLiteral("VCP"));
    EXPECT_FALSE(tela->Edt_ModTabela->text().isEmpty()) << hook.messages().join('|').toStdString();

    // A box code of the client's tariff group fills the new row with its dimensions and air weight.
    runScript("insert into dbo.codcubagem (sig_grupocliente, sigla, descricao, comprim, altura, largura, peso_aereo, peso_rodov) "
              "values ('PAD', 'CX', 'CAIXA MEDIA', 40, 30, 20, 4.5, 7.2), ('ACM', 'CX', 'OUTRO GRUPO', 1, 1, 1, 1, 1)");
    // The same code CX was inserted for two groups, and the checks below need the client to belong
    // to PAD. Choosing the row of ACM would give a length of 1 instead of 40, and using the road
    // weight would give 7.2 instead of 4.5.
    ASSERT_EQ(tela->Edt_GrupoTabela->text(), QStringLiteral("PAD"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCubagem"), QStringLiteral("CX"));
    user::click(tela->SB_Cubagem);
    const korv::db::Dataset& cub = *tela->Documento().Qry_Cubagem;
    EXPECT_EQ(cub.fieldByName(QStringLiteral("SIG_CUBAGEM")).asString(), QStringLiteral("CX"));
    EXPECT_EQ(cub.fieldByName(QStringLiteral("COMPRIMENTO")).asInteger(), 40);
    EXPECT_EQ(cub.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).asString(), QStringLiteral("167"));
    EXPECT_EQ(cub.fieldByName(QStringLiteral("TOT_PESO_CUBADO")).asCurrency(), *korv::db::Currency::fromSqlText("4.5"));
    EXPECT_TRUE(tela->Edt_PesoCubado->isReadOnly()) << "the totals follow the rows";

    // "Valor Informado", ticked or cleared, opens the informed-freight window beside the screen;
    // its buttons choose the file to attach.
    for (int clique = 0; clique < 2; ++clique) {
        // The first pass changes the box from its initial state and the second changes it back;
        // the window is expected both times.
        user::click(tela->ckValorInformado);
        QPointer<TFCadCotacaoFreteInformado> janela;
        // Visibility is checked because a window closed in the previous pass could still be in the
        // list. Closing it and processing events at the end of each pass keeps the passes apart.
        for (QWidget* aberta : QApplication::topLevelWidgets())
            if (auto* informado = qobject_cast<TFCadCotacaoFreteInformado*>(aberta); informado && informado->isVisible())
                janela = informado;
        ASSERT_FALSE(janela.isNull()) << clique;
        EXPECT_EQ(janela->windowTitle(), QStringLiteral("Cotação com Frete Informado"));
        EXPECT_TRUE(janela->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The file dialog opens within the click on AdicionarTaxa, so its answer must already be
        // waiting.
        hook.answerNextFileName(QStringLiteral("/tmp/comprovante.pdf"));
        user::click(janela->AdicionarTaxa);
        EXPECT_EQ(janela->EdtArquivo->text(), QStringLiteral("/tmp/comprovante.pdf"));
        janela->close();
        user::processEvents();
    }
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("Cotação Calculada.  [Não]"));
}


// The history page without a payer shown opens the client lookup; each row shows its saved
// values, its cubage rows and its observations, read once per row settled on; a number typed
// there that the register does not know opens the lookup too.
TEST_F(CotacaoTelaTest, HistoricoMostraALinhaAtual)
{
    const QString campineira = QStringLiteral("33987654000100");
    // The older quotation has a different amount for each charge, so a field bound to the wrong
    // column shows up. The newer one has zeros, nulls and the unmapped location code X. The last
    // cubage row repeats number 9301 under another client and must not appear in the grid. Each %1
    // is replaced by the same client number.
    runScript(QStringLiteral(
                  "insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, data_hora, tipo_tarifa, sig_grupo_tarifa, "
                  "  mod_grupo_tarifa, sig_gen_tarifa, mod_gen_tarifa, localizacao, cif_fob, peso_real, peso_cubado, peso_taxado, "
                  "  vl_declarado, ad_valorem_vl, coleta_vl, entrega_vl, despacho_vl, emergencia_vl, redespacho_vl, "
                  "  hot_situation_vl, suframa_vl, outros_vl, desconto_vl, embalagem_valor, tarifa_vl, observacao) values "
                  "(9301, '%1', localtimestamp - interval '1 day', 'R', 'ROD', 3, 'GEN', 4, 'I', 'F', 15.5, 20.04, 20.04, 1234.5, "
                  "  1.01, 2.02, 3.03, 4.04, 5.05, 6.06, 7.07, 8.08, 9.09, 10.1, 11.11, 150.25, 'RETIRAR NA DOCA'),"
                  "(9302, '%1', localtimestamp, 'E', 'EXP', 7, 'PAD', 1, 'X', 'T', 1, 0, 1, 0, "
                  "  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, null, 80, null);"
                  "insert into dbo.cotacao_cubagem (cod_cotacao, cod_cnpj_cpf, sequencia_cubagem, peso_real, comprimento, altura, "
                  "  largura, qtde_volume) values (9301, '%1', 1, 12.5, 50, 40, 30, 2), (9301, '%1', 2, 3, 10, 10, 10, 1), "
                  "  (9301, '12345678909', 1, 99, 1, 1, 1, 1);")
                  .arg(campineira));
    tela = new TFCadCotacao;
    tela->show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), campineira);
    // No payer is on the screen yet, so turning to the history page opens the client lookup; its
    // answer had to be queued first.
    tela->PageControl1->setCurrentIndex(1);
    user::processEvents();
    EXPECT_EQ(tela->EdtCnpj->text(), campineira);
    EXPECT_EQ(tela->EdtRazao->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(tela->Edt_CGC->text(), campineira) << "the client chosen becomes the payer shown";
    EXPECT_FALSE(tela->PnlEntradas->isEnabled());
    EXPECT_EQ(tela->PageControl1->currentIndex(), 1);
    ASSERT_EQ(tela->Documento().Qry_Historico->recordCount(), 2);

    // One history field with the text expected for each of the two quotations. The texts are UTF-8
    // and are converted with fromUtf8 when compared, which the accented descriptions need.
    struct Esperado {
        const char* campo;
        const char* antiga;  // 9301, second row
        const char* nova;    // 9302, first row (the newest)
    };
    // These are displayed texts, not stored values: 'R' becomes TARIFA RODOVIÁRIA, the unmapped
    // 'X' becomes INDEFINIDA and 1234.5 becomes 1.234,50. Zero shows as 0,00 while a null, as in
    // EMBALAGEM_VALOR of 9302, shows as empty.
    const Esperado esperados[] = {
        {"TARIFA_DESC", "TARIFA RODOVIÁRIA", "TARIFA EXPRESSA"}, {"SIG_GRUPO_TARIFA", "ROD", "EXP"}, {"MOD_GRUPO_TARIFA", "3", "7"},
        {"SIG_GEN_TARIFA", "GEN", "PAD"}, {"MOD_GEN_TARIFA", "4", "1"}, {"LOCALIZACAO_DESC", "INTERIOR", "INDEFINIDA"},
        {"CIF_FOB", "F", "T"}, {"PESO_REAL", "15,50", "1,00"}, {"PESO_CUBADO", "20,04", "0,00"}, {"PESO_TAXADO", "20,04", "1,00"},
        {"VL_DECLARADO", "1.234,50", "0,00"}, {"AD_VALOREM_VL", "1,01", "0,00"}, {"COLETA_VL", "2,02", "0,00"},
        {"ENTREGA_VL", "3,03", "0,00"}, {"DESPACHO_VL", "4,04", "0,00"}, {"EMERGENCIA_VL", "5,05", "0,00"},
        {"REDESPACHO_VL", "6,06", "0,00"}, {"HOT_SITUATION_VL", "7,07", "0,00"}, {"SUFRAMA_VL", "8,08", "0,00"},
        {"OUTROS_VL", "9,09", "0,00"}, {"DESCONTO_VL", "10,10", "0,00"}, {"EMBALAGEM_VALOR", "11,11", ""},
        {"TARIFA_VL", "150,25", "80,00"}};
    // Together with the search by name below, equal sizes keep the table complete: a history field
    // added to the screen fails here until it has a line of its own.
    ASSERT_EQ(tela->CamposHistorico.size(), std::size(esperados));
    // Finds a history edit by its bound column, ignoring case, and returns null if there is none.
    // The loop asserts on that, so the later direct use with TARIFA_DESC relies on the loop having
    // passed.
    const auto campo = [this](const char* nome) -> QLineEdit* {
        for (korv::ui::DBEdit* edit : tela->CamposHistorico)
            if (edit->dataField().compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return edit;
        return nullptr;
    };
    // Turns the cubage grid into one text, such as "12,50 50x40x30 2" for a single row, with rows
    // separated by "; ". No dataset, a closed one and an empty one all give an empty text. It
    // leaves the grid's dataset at its end.
    const auto volumes = [this] {
        QStringList linhas;
        korv::db::Dataset* v = tela->DBGridVolumes->dataset();
        if (v && v->isActive())
            for (v->first(); !v->eof(); v->next())
                linhas << QStringLiteral("%1 %2x%3x%4 %5").arg(v->field(0).displayText(), v->field(1).displayText(),
                                                                v->field(2).displayText(), v->field(3).displayText(),
                                                                v->field(4).displayText());
        return linhas.join(QStringLiteral("; "));
    };
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    // The third pass goes back to a row already shown, and it too must cost exactly one round
    // trip.
    for (const int linha : {1, 0, 1}) {
        const quint64 antes = conexao.roundTrips();
        // The clerk passes over the other row on the way: only the row settled on is read.
        user::pickGridRow(tela->DBGrid1, 1 - linha);
        user::pickGridRow(tela->DBGrid1, linha);
        // The read waits for the event loop. For row 1 the selection goes to 0 and then to 1
        // before events run, so only the second is read; a read on each move would count two round
        // trips.
        user::processEvents();
        const bool antiga = linha == 1;
        EXPECT_EQ(conexao.roundTrips() - antes, 1u) << "notes and cubage rows of row " << linha << " together";
        for (const Esperado& e : esperados) {
            QLineEdit* edit = campo(e.campo);
            ASSERT_NE(edit, nullptr) << e.campo;
            EXPECT_EQ(edit->text(), QString::fromUtf8(antiga ? e.antiga : e.nova)) << e.campo;
            EXPECT_TRUE(edit->isReadOnly()) << e.campo;
        }
        EXPECT_EQ(volumes(), antiga ? QStringLiteral("12,50 50x40x30 2; 3,00 10x10x10 1") : QString())
            << "another client's rows under the same number are not this quotation's";
        EXPECT_EQ(tela->DBMemoObs->toPlainText(), antiga ? QStringLiteral("RETIRAR NA DOCA") : QString());
        EXPECT_TRUE(tela->DBMemoObs->isReadOnly());
        EXPECT_EQ(tela->LblCotacao->text(), QStringLiteral("Cotação nº %1").arg(antiga ? 9301 : 9302));
    }

    // A registered client typed in: its history at once, without the lookup (none of its own here).
    user::clearText(tela->EdtCnpj);
    user::typeText(tela->EdtCnpj, QStringLiteral("12345678909"), false);
    // No lookup answer is queued, so a lookup opened here would be listed as unanswered. This
    // client has a cubage row under 9301 but no quotation, so the history and the cubage grid must
    // both be empty.
    user::click(tela->findChild<QAbstractButton*>(QStringLiteral("BtnLoc")));
    user::processEvents();
    EXPECT_TRUE(hook.unanswered().empty());
    EXPECT_EQ(tela->EdtRazao->text(), QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(tela->Documento().Qry_Historico->recordCount(), 0);
    EXPECT_EQ(volumes(), QString());
    EXPECT_EQ(campo("TARIFA_DESC")->text(), QString());
    EXPECT_EQ(tela->LblCotacao->text(), QString()) << "no number of the other client's quotation";
    EXPECT_TRUE(tela->Alterar->isEnabled()) << "the history is open, only empty";

    // A number the register does not know: the lookup chooses the client.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), campineira);
    user::clearText(tela->EdtCnpj);
    // Unlike the registered number above, this one needs no click on BtnLoc: the typing alone
    // leads to the lookup, and the client chosen there replaces the number typed.
    user::typeText(tela->EdtCnpj, QStringLiteral("99999999999"));
    EXPECT_EQ(tela->EdtCnpj->text(), campineira);
    EXPECT_EQ(tela->EdtRazao->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(tela->Documento().Qry_Historico->recordCount(), 2);

    // The page's own lookup left without a client changes nothing.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("12345678909"), true);
    // The lookup is pointed at a client other than the one shown, so an unchanged number and two
    // quotations prove that nothing was taken from it.
    user::click(tela->BitBtn3);
    EXPECT_EQ(tela->EdtCnpj->text(), campineira);
    EXPECT_EQ(tela->Documento().Qry_Historico->recordCount(), 2);
    EXPECT_TRUE(hook.unanswered().empty());
}

}  // namespace
