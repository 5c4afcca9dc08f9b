// The invoice screen as the billing clerk uses it, through its widgets, the real invoice lookup
// and the dialog host: a new invoice, found again by the lookup, an ND added on "Nota Despacho"
// with the totals shown, printed with its bank-slip file; and a user who is not a clerk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "app/UMenuOperacional.h"
#include "billing/tela/UCadCentroCustoOrdemCompra.h"
#include "billing/tela/UCadCentroCustoOrdemCompraArquivos.h"
#include "billing/tela/UCadFatura.h"
#include "billing/tela/UCadFaturaArquivo.h"
#include "billing/tela/UFrmNotaFiscal.h"
#include "billing/tela/UGerarPlanilhasFreteEmbratel.h"
#include "billing/tela/UHistoricoFaturaItem.h"
#include "billing/tela/UImprimePreFatura.h"
#include "billing/tela/UPesqComplexaFatura.h"
#include "billing/tela/URelNd_Nao_FaturadaCliente.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "parties/UCadCliente.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/ULogAlteracao.h"
#include "forms/UPesqSimples.h"
#include "platform/office/Planilha.h"
#include "platform/report/Saida.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Works the billing screens as a clerk would: the tests type and click in the invoice screen, the
// unbilled-note screen and the file pages, answer the dialogs raised, and then check the widgets
// and the database rows. SetUp leaves one unbilled note, 7001, and makes the test's user a clerk
// of its payer; faturista() adds the menu rights, and a test adds the further rows it needs.
// Answers are queued in hook before the click that raises the dialog, because a modal dialog
// returns only when answered, and pendingAnswers() at 0 shows that all of them were used.
class FaturaTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        // Rows that refer to others go first. With the notes gone, 7001, worth 321.45, is the one
        // note a test starts with, and resetting nr_fatura and the histories keeps what earlier
        // tests generated out of the numbering and the history counts.
        runScript("delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.fatura;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
                  "update dbo.grupoempresa set nr_fatura = 1; delete from dbo.fatura_historico; delete from dbo.faturaitem_historico;"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                  "rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea) "
                  "values (1, 7001, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 321.45, localtimestamp, 'GRU', 'CNF');"
                  // The test's user is one of the payer's clerks: it may mark and edit its NDs.
                  "insert into dbo.cliente_faturista values ('11222333000181', 1, 'OPERADOR') on conflict do nothing;");
    }
    // The clerk row added in SetUp is taken out again, and an open screen is destroyed before the
    // session it uses. The report output is unset because its path may lie in a temporary folder
    // of the test, which is gone by now.
    void TearDown() override
    {
        runScript("delete from dbo.cliente_faturista where usuario = 'OPERADOR'");
        if (tela)
            delete tela.data();
        user::processEvents();
        korv::report::DefineImpressoraArquivo({});
        SessaoTest::TearDown();
    }
    // Gives what the screens check: the item Lançamento Fatura in the third menu level with all
    // its rights, and Exibe Valores in the fourth, which governs whether money totals show. A test
    // that skips this call runs as a user who is no clerk. The inserts ignore rows already there,
    // so the rights may exist beforehand.
    void faturista()
    {
        adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                    "'Lançamento Fatura', 'S') on conflict do nothing"));
        adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                    "'Lançamento Fatura', 'Exibe Valores', 'S') on conflict do nothing"));
        todosDireitosNivel3(QStringLiteral("Faturamento"), QStringLiteral("Lançamento Fatura"));
    }
    // Delivered, with the order number their client demands: nothing for the analysis to find.
    void ndsProntasParaFaturar()
    {
        // Works on all notes present, so it must come after a test has inserted its own. Each note
        // gets a single order numbered after itself, PO-7001 for 7001, and the test of invoices
        // per cost centre matches its purchase orders on that number.
        runScript("update dbo.nota_despacho set ext_data_entrega_realizada = localtimestamp; delete from dbo.nota_despacho_pedido;"
                  "insert into dbo.nota_despacho_pedido (cod_grupoempresa, numero_nd, sequencia_pedido, nr_pedido) "
                  "select cod_grupoempresa, numero_nd, 1, 'PO-' || numero_nd from dbo.nota_despacho");
    }
    // Becomes null by itself when the screen is destroyed, which tests check after a close and
    // which keeps TearDown from deleting the screen twice.
    QPointer<TFCadFatura> tela;
};

// faturista() is not called, so the user has no right to the screen. Recusada() is read before the
// events are processed, because the refused screen goes away only when they run and the object
// cannot be asked after that.
TEST_F(FaturaTelaTest, QuemNaoEFaturistaEAvisadoEATelaFechaSemDerrubarOPrograma)
{
    hook.answerMessageContaining(QStringLiteral("Faturistas"), QMessageBox::Ok);
    tela = new TFCadFatura;
    tela->show();
    EXPECT_TRUE(tela->Recusada());
    user::processEvents();
    EXPECT_TRUE(tela.isNull()) << "the refused screen closes itself";
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Recurso disponível apenas para Faturistas!")});
}

// One invoice is followed from entry to print, with the screen closed and made anew in between, so
// that what it shows the second time comes from the database.
TEST_F(FaturaTelaTest, FaturistaLancaFaturaAchaPelaPesquisaIncluiNdEImprime)
{
    faturista();
    QTemporaryDir pasta;
    // Files the program writes under its system folder go to a folder of this test, where the slip
    // is looked for at the end.
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    const QString pdf = pasta.filePath(QStringLiteral("fatura.pdf"));
    korv::report::DefineImpressoraArquivo(pdf);
    tela = new TFCadFatura;
    tela->show();
    ASSERT_FALSE(tela->Recusada());

    // A new invoice: letter, bank by the lookup, client typed.
    user::click(tela->Incluir);
    user::clearText(tela->DbEdt_Letra);
    user::typeText(tela->DbEdt_Letra, QStringLiteral("C"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesBanco"), QStringLiteral("BB"));
    user::click(tela->SB_PesqBanco);
    EXPECT_EQ(tela->EdtNomeBanco->text(), QStringLiteral("BANCO DO BRASIL"));
    user::typeText(tela->DbEdt_Cliente, QStringLiteral("11222333000181"));
    user::typeText(tela->DbEdt_DataVencimento, QStringLiteral("20/01/2027"));
    user::click(tela->Gravar);
    ASSERT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 1) << hook.messages().join('|').toStdString();
    // The number was never typed: the program gave it, so the test reads it back to search with
    // it.
    const QString numero = valor(QStringLiteral("select numero_fat from dbo.fatura")).toString();
    EXPECT_EQ(tela->DbEdt_NumeroFat->text(), numero);
    user::click(tela->Sair);
    user::processEvents();

    // Found again through the real lookup.
    tela = new TFCadFatura;
    tela->show();
    // The handler works the real lookup from inside: field 1 takes the number, the search must run
    // before the confirmation, and the dialog's own result is passed back so that the invoice
    // screen sees what a user's choice would give.
    hook.answerDialog(QStringLiteral("TFPesqComplexaFatura"), [numero](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaFatura&>(janela);
        user::typeText(pesquisa.Edt(1), numero, false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Pesquisar);
    ASSERT_EQ(tela->DbEdt_NumeroFat->text(), numero);
    EXPECT_EQ(tela->EdtNomeCliente->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    EXPECT_EQ(tela->EdtNds->text(), QStringLiteral("000"));

    // One ND on "Nota Despacho": the check fills the labels, Gravar saves and the totals follow.
    tela->PageControl->setCurrentWidget(tela->TabNotaDespacho);
    user::click(tela->Incluir1);
    // Typing the note is enough to load it: origin and freight show before anything is saved.
    // Gravar1 then writes the line, and the header's count goes from 000 to 001 and its net total
    // to the note's 321.45.
    user::typeText(tela->DbEdt_ND, QStringLiteral("7001"));
    EXPECT_EQ(tela->LblOrigem->text(), QStringLiteral("GRU"));
    EXPECT_EQ(tela->LblTotalND->text(), QStringLiteral("321,45"));
    user::click(tela->Gravar1);
    EXPECT_EQ(tela->EdtNds->text(), QStringLiteral("001"));
    EXPECT_EQ(tela->DbEdt_TotLiquido->text(), QStringLiteral("321,45"));
    EXPECT_EQ(tela->DBGrid_1->dataset()->recordCount(), 1);
    user::click(tela->BtnRecalcula);
    EXPECT_EQ(tela->LblVerBruto->text(), QStringLiteral("Vl.Bruto: 321,45"));

    // Printed: the client demands pre-invoices, so the dialog asks what to print ("Fatura"); then
    // both numbering questions, the report to the printer and the slip file in the local copy (no
    // bank share is configured), and the clerk is told where it went.
    hook.answerDialog(QStringLiteral("TfImprimePreFatura"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TfImprimePreFatura&>(janela);
        // Nothing can be printed until a choice is ticked, so the button is checked before the
        // tick and used after it.
        EXPECT_FALSE(dialogo.BtnImprimir->isEnabled());
        user::click(dialogo.CkFatura);
        user::click(dialogo.BtnImprimir);
        return dialogo.result();
    });
    hook.answerMessageContaining(QStringLiteral("House"), QMessageBox::Yes);
    hook.answerMessageContaining(QStringLiteral("Ctrc"), QMessageBox::No);
    hook.answerMessageContaining(QStringLiteral("pasta de boletos"), QMessageBox::Ok);
    user::click(tela->Imprimir);
    EXPECT_TRUE(QFileInfo::exists(pdf)) << hook.messages().join('|').toStdString();
    const QStringList boletos = QDir(pasta.filePath(QStringLiteral("backupBoleto"))).entryList({QStringLiteral("1-*.txt")});
    ASSERT_EQ(boletos.size(), 1);
    EXPECT_EQ(valor(QStringLiteral("select impresso from dbo.fatura")).toString(), QStringLiteral("S"));
    // No answer is left over, so the choice dialog, both numbering questions and the slip notice
    // all appeared.
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// Protection covers every value and the status choice: a cancelled invoice opened for change
// keeps its choice out of reach, and a user without "Exibe Valores" sees no total of the
// "Fatura" tab. The header's editing rules: the gross total of NDs takes no key, Escape empties
// a date, and a typed number already used in the group is refused when left.
TEST_F(FaturaTelaTest, ProtecaoCobreValoresEStatusERegrasDoCabecalho)
{
    faturista();
    // Invoice 1 has status P and note 7001 behind its total; invoice 2 has status C, the cancelled
    // one, and no notes. The two are enough to tell protection by status from protection by user
    // right.
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, sig_banco, data_vencimento, tot_bruto, "
              "tot_liquido, status_pcbi, cancelar_autorizado, ocorrencia) values "
              "(1, 1, 'C', '11222333000181', 'BB', '2027-02-10', 321.45, 321.45, 'P', null, null),"
              "(1, 2, 'C', '11222333000181', 'BB', '2027-02-10', 100, 100, 'C', 'GERENTE', 'REFATURADA');"
              "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values (1, 1, 1, 7001);");
    tela = new TFCadFatura;
    tela->show();
    ASSERT_FALSE(tela->Recusada());

    tela->Documento().Abre({2, 1});
    user::click(tela->Alterar);
    EXPECT_TRUE(tela->Documento().EmEdicao()) << "a cancelled invoice opens for change";
    EXPECT_TRUE(tela->RgStatus->isHidden());
    EXPECT_FALSE(tela->RgStatus->isEnabled());
    EXPECT_FALSE(tela->PnlProtegidoStatus->isHidden());
    EXPECT_TRUE(tela->PnlValoresFatura->isHidden());
    EXPECT_FALSE(tela->PnlProtegidoValores->isHidden());
    user::click(tela->Cancelar);

    // The key is the invoice number and then the company group. The same user sees the values of
    // this invoice, so the panel hidden before went with the cancelled invoice and not with the
    // user's rights.
    tela->Documento().Abre({1, 1});
    EXPECT_FALSE(tela->PnlValoresFatura->isHidden());
    user::click(tela->Alterar);
    EXPECT_TRUE(tela->DbEdt_TotBrutoFatura->isReadOnly()) << "the NDs make the gross total";
    // The empty text changes nothing; visiting the field is what counts. Before it the gross total
    // is read-only, after it the letter is locked and the total no longer is.
    user::typeText(tela->DbEdt_Letra, QString());
    EXPECT_TRUE(tela->DbEdt_Letra->isReadOnly()) << "the letter is chosen once";
    EXPECT_FALSE(tela->DbEdt_TotBrutoFatura->isReadOnly());
    // The field is no longer read-only, yet the key is refused with a message and the text stays
    // 321,45, because the total comes from the notes.
    hook.answerMessageContaining(QStringLiteral("Impossível alterar o Total Bruto"), QMessageBox::Ok);
    user::typeText(tela->DbEdt_TotBrutoFatura, QStringLiteral("9"));
    EXPECT_EQ(tela->DbEdt_TotBrutoFatura->text(), QStringLiteral("321,45"));
    // Escape empties the date in the dataset being edited, not yet in the database; Cancelar right
    // after drops it with the rest of the change.
    user::pressKey(tela->DbEdt_DataVencimento, Qt::Key_Escape);
    EXPECT_TRUE(tela->Documento().Qry_Fatura->fieldByName(QStringLiteral("DATA_VENCIMENTO")).isNull());
    user::click(tela->Cancelar);

    user::click(tela->Incluir);
    hook.answerMessageContaining(QStringLiteral("Fatura já existe"), QMessageBox::Ok);
    // Number 2 is already used in group 1, so the refusal leaves the dataset's number null instead
    // of keeping the typed one.
    user::typeText(tela->DbEdt_NumeroFat, QStringLiteral("2"));
    EXPECT_TRUE(tela->Documento().Qry_Fatura->fieldByName(QStringLiteral("NUMERO_FAT")).isNull());
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), QStringLiteral("2"));
    user::click(tela->SB_PesqGrupo);
    EXPECT_EQ(tela->DbEdt_Grupo->text(), QStringLiteral("2"));
    user::click(tela->Cancelar);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    delete tela.data();

    // Without the value right nothing of the values shows.
    adminExecute(QStringLiteral("delete from dbo.acessonivel4menu where usuario = 'OPERADOR' and desc_nivel4 = 'Exibe Valores'"));
    // The screen is made again and opens the same invoice 1 whose values showed before, so the
    // right just removed is the only reason for them to be hidden now.
    tela = new TFCadFatura;
    tela->show();
    tela->Documento().Abre({1, 1});
    EXPECT_TRUE(tela->PnlValoresFatura->isHidden());
    EXPECT_TRUE(tela->PnlTotais->isHidden());
    EXPECT_TRUE(tela->RgStatus->isHidden());
}

// The ND tab: a double click opens the note of the row, "Crédito" only says it is disabled, and a
// company group that does not exist is refused when left.
TEST_F(FaturaTelaTest, NotasDaFaturaAbremNoCliqueDuploECreditoDesabilitado)
{
    faturista();
    RegistraFormsDespacho();
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, sig_banco, tot_bruto, tot_liquido) "
              "values (1, 1, 'C', '11222333000181', 'BB', 321.45, 321.45);"
              "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values (1, 1, 1, 7001);");
    tela = new TFCadFatura;
    tela->show();
    tela->Documento().Abre({1, 1});
    tela->PageControl->setCurrentWidget(tela->TabNotaDespacho);
    int aberta = 0;
    // The handler only reads which note the dialog loaded and leaves; aberta stays 0 if the double
    // click opened nothing.
    hook.answerDialog(QStringLiteral("TFCadNotaDespacho"), [&aberta](QWidget& janela) {
        auto& nota = dynamic_cast<TFCadNotaDespacho&>(janela);
        aberta = int(nota.Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger());
        return 0;
    });
    user::doubleClickGridRow(tela->DBGrid_1, 0);
    EXPECT_EQ(aberta, 7001) << hook.messages().join('|').toStdString();
    hook.answerMessageContaining(QStringLiteral("Este Recurso Foi Desabilitado!"), QMessageBox::Ok);
    user::click(tela->Credito);
    user::click(tela->Incluir1);
    // Queued before the typing because the refusal comes as the field is left. Group 99 does not
    // exist, so the message appears and the dataset's group becomes null instead of keeping 99.
    hook.answerMessageContaining(QStringLiteral("Grupo de Empresa não Existe."), QMessageBox::Ok);
    user::clearText(tela->DbEdt_GrupoND);
    user::typeText(tela->DbEdt_GrupoND, QStringLiteral("99"));
    EXPECT_TRUE(tela->Documento().Qry_FaturaItem->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).isNull());
    user::click(tela->Cancelar1);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
}

// A value that is no number must be stopped before any query runs: the message appears, the
// dataset stays inactive and nothing can be confirmed.
TEST_F(FaturaTelaTest, ValorOuPercentualNaoNumericoNaPesquisaEMensagemSemConsulta)
{
    faturista();
    auto* pesquisa = new TFPesqComplexaFatura;
    pesquisa->show();
    user::typeText(pesquisa->EdtValor, QStringLiteral("12x"), false);
    hook.answerMessageContaining(QStringLiteral("Valor inválido"), QMessageBox::Ok);
    user::click(pesquisa->BotaoPesquisa);
    EXPECT_FALSE(pesquisa->QrySelecao->isActive());
    EXPECT_FALSE(pesquisa->btnConfirma->isEnabled());
    EXPECT_EQ(hook.pendingAnswers(), 0);
    // The fixture's tela does not hold this lookup, so it is deleted by hand.
    delete pesquisa;
}

// The clerk's path of invoice generation, by widgets only: the period's NDs per payer, the
// payer's row, SEL typed in the grid, the invoice data, "Gerar Fatura" (the print questions and
// the slip's notice answered), then the invoice found in "Lançamento Fatura".
TEST_F(FaturaTelaTest, FaturistaGeraFaturaDasNdsMarcadasEAEncontraNoLancamento)
{
    faturista();
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("faturas.pdf")));
    // 7001 is made a day older than 7002 and is expected first in the grid; the test counts on row
    // 0 being 7001 when it types the mark.
    runScript("update dbo.nota_despacho set data_emissao = localtimestamp - interval '2 days';"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "valor_tot_frete_nd, data_emissao) values (1, 7002, 'SAO', 'E', 'C', '11222333000181', 100, localtimestamp - interval '1 day')");
    ndsProntasParaFaturar();
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao = new TFRelNd_Nao_FaturadaCliente;
    selecao->show();
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    user::click(selecao->btnLocConsulta);
    ASSERT_EQ(selecao->grdResumo->dataset()->recordCount(), 1) << hook.messages().join('|').toStdString();
    // Both notes of the payer are added, 321.45 and 100. The screen pads the amount on the left,
    // so the leading spaces are part of the expected text.
    EXPECT_EQ(selecao->EdtTotResumo->text(), QStringLiteral("   421,45"));
    user::pickGridRow(selecao->grdResumo, 0);
    hook.answerMessageContaining(QStringLiteral("Nenhuma ND Informada!"), QMessageBox::Ok);
    // The jump to the invoice data is diverted to the note list with a message, and the list is
    // then ready with its two rows.
    selecao->PageControl->setCurrentWidget(selecao->TabFaturamento);
    EXPECT_EQ(selecao->PageControl->currentWidget(), selecao->TabAnalitico) << "no invoice data before the NDs are listed";
    ASSERT_EQ(selecao->GrdDetND->dataset()->recordCount(), 2);
    // Column 0 is the selection mark. With only 7001 marked, the total on the next tab is 321,45
    // and 7002 stays unbilled to the end.
    user::editGridCell(selecao->GrdDetND, 0, 0, QStringLiteral("S"));
    selecao->PageControl->setCurrentWidget(selecao->TabFaturamento);
    EXPECT_EQ(selecao->edtTotSel->text(), QStringLiteral("   321,45"));
    EXPECT_EQ(selecao->EdtNFatura->text(), QStringLiteral("0"));
    EXPECT_EQ(selecao->cboCNPJ->currentText(), QStringLiteral("11222333000181"));
    EXPECT_FALSE(selecao->EdtCNPJpagador->text().isEmpty()) << "the billing client's name";
    // The expected due date is asked of the database for the current day, so the check does not
    // depend on the day it runs.
    EXPECT_EQ(selecao->EdtDatVencim->text(),
              valor(QStringLiteral("select to_char(dbo.getvectoclie('11222333000181', current_date), 'DD/MM/YYYY')")).toString());
    EXPECT_EQ(selecao->edtGrpPagador->text(), QStringLiteral("1"));
    EXPECT_EQ(selecao->edtDesGrpPagador->text(), valor(QStringLiteral("select sigla from dbo.grupoempresa where codigo = 1")).toString());
    EXPECT_FALSE(selecao->BtnEditarFatura->isEnabled());
    ASSERT_EQ(selecao->cbBanco->count(), 2) << "the banks the client is billed through";
    // The entry is found by its prefix, so the rest of its text may vary; a failed search would
    // give -1 and leave no bank chosen.
    selecao->cbBanco->setCurrentIndex(selecao->cbBanco->findText(QStringLiteral("BB - "), Qt::MatchStartsWith));
    ASSERT_EQ(selecao->GrdSelND->rowCount(), 1);
    EXPECT_EQ(selecao->GrdSelND->item(0, 2)->text(), QStringLiteral("7001"));
    // A double click on a selected ND opens its client, loaded without the lookup.
    emit selecao->GrdSelND->cellDoubleClicked(0, 1);
    // The client screen is a child of the selection screen, which is how it is found here without
    // any dialog answer queued for it.
    auto* cliente = selecao->findChild<TFCadCliente*>();
    ASSERT_NE(cliente, nullptr);
    EXPECT_TRUE(cliente->isVisible());
    EXPECT_EQ(cliente->Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).asString(), QStringLiteral("11222333000181"));
    cliente->close();
    ASSERT_EQ(selecao->GrdSelTot->rowCount(), 1);
    EXPECT_EQ(selecao->GrdSelTot->item(0, 0)->text(), QStringLiteral("11222333000181"));
    EXPECT_EQ(selecao->GrdSelTot->item(0, 1)->text(), QStringLiteral("321,45"));
    // The field already holds the proposed date, so it is emptied before another one is typed. The
    // typed date must reach the invoice, which the last check reads in the invoice screen.
    user::clearText(selecao->EdtDatVencim);
    user::typeText(selecao->EdtDatVencim, QStringLiteral("15/02/2027"));
    user::typeText(selecao->mmObs, QStringLiteral("ENTREGAR NO SETOR FISCAL"));
    // These three answers are for the printing further on. Queued before the generation, they also
    // test it: all three still pending afterwards proves that generating asked none of these
    // questions.
    hook.answerMessageContaining(QStringLiteral("House"), QMessageBox::No);
    hook.answerMessageContaining(QStringLiteral("Ctrc"), QMessageBox::No);
    hook.answerMessageContaining(QStringLiteral("pasta de boletos"), QMessageBox::Ok);
    user::click(selecao->BtnGerarFatura);
    ASSERT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem where num_nd = 7001")).toInt(), 1)
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 3) << "generating prints nothing";
    EXPECT_EQ(valor(QStringLiteral("select observacao from dbo.fatura")).toString(), QStringLiteral("ENTREGAR NO SETOR FISCAL"));
    EXPECT_FALSE(selecao->BtnAnaliseND->isEnabled()) << "analysed and generated";
    EXPECT_FALSE(selecao->mmObs->isEnabled());
    // "Imprimir ND's": the invoice's ND printed at once to the user's port.
    runScript("update dbo.nota_despacho set status_transacao = 'OK' where numero_nd = 7001");
    // The port is a setting shared by the whole program, so it is pointed to a file only around
    // the click and put back before the printed text is checked.
    const QString portaAntes = PortaImpressao;
    PortaImpressao = pasta.filePath(QStringLiteral("nds.prn"));
    ASSERT_TRUE(selecao->BtnImprimirNDs->isEnabled());
    user::click(selecao->BtnImprimirNDs);
    PortaImpressao = portaAntes;
    QFile impresso(pasta.filePath(QStringLiteral("nds.prn")));
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly)) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(impresso.readAll().contains("7001"));
    user::click(selecao->BtnImprimirFatura);
    EXPECT_EQ(hook.pendingAnswers(), 0) << "the generated invoice was printed";
    EXPECT_EQ(valor(QStringLiteral("select impresso from dbo.fatura")).toString(), QStringLiteral("S"));
    EXPECT_EQ(selecao->GrdDetND->dataset()->recordCount(), 1) << "the billed ND left the list";
    EXPECT_EQ(selecao->EdtNFatura->text(), valor(QStringLiteral("select numero_fat::text from dbo.fatura")).toString());
    EXPECT_TRUE(selecao->BtnEditarFatura->isEnabled());

    // "Emitir Nota Fiscal": the NF screen of the invoice just generated, its client preset.
    todosDireitosNivel3(QStringLiteral("Faturamento"), QStringLiteral("Lançamento NF"));
    selecao->PageControl->setCurrentWidget(selecao->TabEmitirNF);
    // The screen is embedded, so it is found as a child of the tab and its own exit button is
    // hidden. A new record in it starts with the tax id of the invoice's client.
    auto* nf = selecao->TabEmitirNF->findChild<TFrmNotaFiscal*>();
    ASSERT_NE(nf, nullptr);
    EXPECT_TRUE(nf->Sair->isHidden());
    user::click(nf->Incluir);
    EXPECT_EQ(nf->Edit(QStringLiteral("CNPJ"))->text(), QStringLiteral("11222333000181"));
    user::click(nf->Cancelar);
    user::click(selecao->Sair);
    user::processEvents();

    // The number is read from the database and searched for in a new invoice screen, so the final
    // checks see what was stored and not what the generating screen still holds.
    const QString numero = valor(QStringLiteral("select numero_fat from dbo.fatura")).toString();
    tela = new TFCadFatura;
    tela->show();
    hook.answerDialog(QStringLiteral("TFPesqComplexaFatura"), [numero](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaFatura&>(janela);
        user::typeText(pesquisa.Edt(1), numero, false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->DbEdt_TotLiquido->text(), QStringLiteral("321,45"));
    EXPECT_EQ(tela->EdtNds->text(), QStringLiteral("001"));
    // Only the first ten characters are compared, the day, month and year; whatever follows them
    // in the field is ignored.
    EXPECT_EQ(tela->DbEdt_DataVencimento->text().left(10), QStringLiteral("15/02/2027"));
}

// The clerk's path through cost centres: two notes marked, a third typed for recalculation (its
// mark reaches the note when the selection is built); the client billed per cost centre gets one
// invoice per centre of the notes' purchase orders, both printed, each worth its notes' freight.
TEST_F(FaturaTelaTest, FaturistaMarcaRecalculoEGeraUmaFaturaPorCentroDeCustoEImprime)
{
    faturista();
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("faturas.pdf")));
    // The chain to follow: order PO-7001 is linked to centre 951, NORTE, and PO-7003 to 952, SUL,
    // while the order number 7002 will get has no purchase order here. Links are deleted before
    // the orders they join, and fatura_agrupa_cc makes the client one that is billed per centre.
    runScript("update dbo.nota_despacho set data_emissao = localtimestamp - interval '2 days';"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "valor_tot_frete_nd, data_emissao) values (1, 7002, 'SAO', 'E', 'C', '11222333000181', 100, localtimestamp - interval '1 day'),"
              "(1, 7003, 'SAO', 'E', 'C', '11222333000181', 50, localtimestamp - interval '1 day');"
              "delete from dbo.centro_de_custo_ordem_de_compra_vinculo; delete from dbo.centro_de_custo_ordem_de_compra;"
              "insert into dbo.centro_de_custo_faturamento values (951, 'NORTE'), (952, 'SUL') on conflict do nothing;"
              "insert into dbo.centro_de_custo_operacao values (961, 'AEREO') on conflict do nothing;"
              "insert into dbo.centro_de_custo_servico (id_cc_servico, ds_cc_servico) values (971, 'PORTA A PORTA') on conflict do nothing;"
              "insert into dbo.centro_de_custo_localidade (id_cc_loc, ds_cc_loc) values (981, 'SP') on conflict do nothing;"
              "insert into dbo.centro_de_custo_ordem_de_compra (id_oc, nr_oc, codigo_cnpj_cpf, vl_oc) "
              "  values (991, 'PO-7001', '11222333000181', 1000), (992, 'PO-7003', '11222333000181', 1000);"
              "insert into dbo.centro_de_custo_ordem_de_compra_vinculo values (991, 951, 961, 971, 981), (992, 952, 961, 971, 981);"
              "update dbo.cliente set fatura_agrupa_cc = true where codigo_cnpj_cpf = '11222333000181';");
    // Must follow the inserts above: it writes the order numbers on the notes, and without them
    // 7001 and 7003 would not lead to their centres.
    ndsProntasParaFaturar();
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao = new TFRelNd_Nao_FaturadaCliente;
    selecao->show();
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    user::click(selecao->btnLocConsulta);
    user::pickGridRow(selecao->grdResumo, 0);
    selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
    korv::db::Dataset& linhas = *selecao->GrdDetND->dataset();
    ASSERT_EQ(linhas.recordCount(), 3);
    // The column is found by field name, so the test does not depend on the grid's column order.
    // Row 0 is 7001, row 1 is 7002 and row 2 is 7003.
    const int ccusto = selecao->GrdDetND->columnOfField(QStringLiteral("CCUSTO"));
    EXPECT_EQ(selecao->GrdDetND->model()->index(0, ccusto).data().toString(), QStringLiteral("NORTE"));
    EXPECT_EQ(selecao->GrdDetND->model()->index(2, ccusto).data().toString(), QStringLiteral("SUL"));
    user::editGridCell(selecao->GrdDetND, 0, 0, QStringLiteral("S"));
    user::editGridCell(selecao->GrdDetND, 2, 0, QStringLiteral("S"));
    // 7002 is typed for recalculation but not selected, so its mark must be saved although the
    // note stays off the invoices.
    user::editGridCell(selecao->GrdDetND, 1, selecao->GrdDetND->columnOfField(QStringLiteral("RECALC")), QStringLiteral("S"));
    selecao->PageControl->setCurrentWidget(selecao->TabFaturamento);
    EXPECT_EQ(valor(QStringLiteral("select tag from dbo.nota_despacho where numero_nd = 7002")).toString(), QStringLiteral("1"))
        << "the recalculation mark typed reaches the note";
    // The two selected notes make the total, 321.45 plus 50; the 100 of 7002 is not in it.
    EXPECT_EQ(selecao->edtTotSel->text(), QStringLiteral("   371,45"));
    selecao->cbBanco->setCurrentIndex(selecao->cbBanco->findText(QStringLiteral("BB - "), Qt::MatchStartsWith));
    user::click(selecao->BtnGerarFatura);
    ASSERT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 2) << hook.messages().join('|').toStdString();
    // The numbers are gathered in ascending order, the order in which the closing message lists
    // them, and the number field keeps the highest.
    const QString numeros = valor(QStringLiteral("select string_agg(numero_fat::text, ', ' order by numero_fat) from dbo.fatura")).toString();
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Faturas geradas: Nº ") + numeros + QLatin1Char('.'));
    EXPECT_EQ(selecao->EdtNFatura->text(), valor(QStringLiteral("select max(numero_fat)::text from dbo.fatura")).toString());
    // Counts the invoices whose net total equals the freight of their own notes. The joins use
    // company group and number together, since a number alone may repeat in another group. With
    // one note each, the two totals are 321.45 and 50.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura f where f.tot_liquido = (select sum(n.valor_tot_frete_nd) "
                                   "from dbo.faturaitem i join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa "
                                   "and n.numero_nd = i.num_nd where i.num_fat = f.numero_fat and i.cod_grupoempresa_fat = f.cod_grupoempresa)"))
                  .toInt(),
              2)
        << "each invoice is worth its notes' freight";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem where num_nd = 7002")).toInt(), 0);
    // These invoices are printed one after the other, each with its own two questions and slip
    // notice, so the three answers are queued twice.
    for (int vez = 0; vez < 2; ++vez) {
        hook.answerMessageContaining(QStringLiteral("House"), QMessageBox::No);
        hook.answerMessageContaining(QStringLiteral("Ctrc"), QMessageBox::No);
        hook.answerMessageContaining(QStringLiteral("pasta de boletos"), QMessageBox::Ok);
    }
    user::click(selecao->BtnImprimirFatura);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura where impresso = 'S'")).toInt(), 2);
    // SetUp does not reset this flag, so leaving it on would have the same client billed per
    // centre in later tests.
    runScript("update dbo.cliente set fatura_agrupa_cc = false where codigo_cnpj_cpf = '11222333000181'");
    user::click(selecao->Sair);
    user::processEvents();
}

// "Analisar ND´s" by the clerk: nothing marked is told; "Gerar Fatura" refuses an inconsistent
// selection; the inconsistency listed below the grid, found in the grid by a double click and
// released from its pop-up (the list stays); the next analysis clean and announced, and the
// generation goes through without announcing its own clean analysis.
TEST_F(FaturaTelaTest, AnaliseDeNdsListaLocalizaLiberaEGerarFaturaRecusaInconsistente)
{
    faturista();
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    runScript("update dbo.nota_despacho set data_emissao = localtimestamp - interval '2 days';"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "valor_tot_frete_nd, data_emissao) values (1, 7002, 'SAO', 'E', 'C', '11222333000181', 100, localtimestamp - interval '1 day')");
    ndsProntasParaFaturar();
    // Runs after ndsProntasParaFaturar() has given every note a delivery date and takes back the
    // one of 7001, which leaves exactly one inconsistency to find.
    runScript("update dbo.nota_despacho set ext_data_entrega_realizada = null where numero_nd = 7001");
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao = new TFRelNd_Nao_FaturadaCliente;
    selecao->show();
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    user::click(selecao->btnLocConsulta);
    user::pickGridRow(selecao->grdResumo, 0);
    selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
    ASSERT_EQ(selecao->GrdDetND->dataset()->recordCount(), 2);
    hook.answerMessageContaining(QStringLiteral("Nenhuma ND selecionada!"), QMessageBox::Ok);
    user::click(selecao->BtnAnaliseND);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    // Types the mark in both rows, as a small letter in the second, and expects it stored as a
    // capital. The field read belongs to the dataset's current row, here the last one edited.
    const auto marcaAsDuas = [&] {
        user::editGridCell(selecao->GrdDetND, 0, 0, QStringLiteral("S"));
        user::editGridCell(selecao->GrdDetND, 1, 0, QStringLiteral("s"));
        EXPECT_EQ(selecao->GrdDetND->dataset()->fieldByName(QStringLiteral("SEL")).asString(), QStringLiteral("S"));
    };

    marcaAsDuas();
    selecao->PageControl->setCurrentWidget(selecao->TabFaturamento);
    selecao->cbBanco->setCurrentIndex(selecao->cbBanco->findText(QStringLiteral("BB - "), Qt::MatchStartsWith));
    // Generation runs the analysis itself, so the inconsistent 7001 stops it although the analysis
    // button was not pressed with these marks. No invoice is kept and the button stays usable for
    // another try.
    hook.answerMessageContaining(QStringLiteral("Existem ND´s com inconsistência selecionadas!"), QMessageBox::Ok);
    user::click(selecao->BtnGerarFatura);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 0);
    EXPECT_TRUE(selecao->BtnGerarFatura->isEnabled());

    selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
    // Both notes are marked again after the return to the list, so that the analysis has a
    // selection to work on.
    marcaAsDuas();
    user::click(selecao->BtnAnaliseND);
    ASSERT_TRUE(selecao->pnlInconsist->isVisible());
    ASSERT_EQ(selecao->GrdInconst->dataset()->recordCount(), 1);
    EXPECT_EQ(selecao->GrdInconst->dataset()->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 7001);
    EXPECT_EQ(selecao->GrdInconst->dataset()->fieldByName(QStringLiteral("ITD_DESCRICAO")).asString(),
              QStringLiteral("Data de entrega não informada."));
    // The cursor is put on 7002 first; otherwise it could already stand on 7001 and the check
    // would pass without the double click doing anything.
    user::pickGridRow(selecao->GrdDetND, 1);
    user::doubleClickGridRow(selecao->GrdInconst, 0);
    EXPECT_EQ(selecao->GrdDetND->dataset()->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 7001);
    auto* menu = selecao->GrdInconst->findChild<QMenu*>(QStringLiteral("PopupInconsist"));
    ASSERT_NE(menu, nullptr);
    // The action is triggered through the menu object by its caption, without opening the pop-up.
    // If no caption matched, nothing would run and the count below would stay 0.
    for (QAction* acao : menu->actions())
        if (acao->text() == QStringLiteral("Liberar p/ Faturamento"))
            acao->trigger();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_consiste_liberacao where numero_nd = 7001")).toInt(), 1);
    EXPECT_EQ(selecao->GrdInconst->dataset()->recordCount(), 1) << "the release counts from the next analysis";
    // "Exportar para Planilha": the list of this analysis in a workbook, opened.
    QStringList abertas;
    // Records the path in place of opening the workbook. The function holds a reference to
    // abertas, so it is cleared before the list can go out of scope.
    DefineAbridorPlanilha([&abertas](const QString& caminho) { abertas << caminho; });
    hook.answerMessageContaining(QStringLiteral("Planilha gravada em"), QMessageBox::No);
    for (QAction* acao : menu->actions())
        if (acao->text() == QStringLiteral("Exportar para Planilha"))
            acao->trigger();
    DefineAbridorPlanilha({});
    ASSERT_EQ(abertas.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = korv::office::LePlanilha(abertas.first());
    // The titles take row 0, so the single inconsistency is in row 1, with the note number and the
    // description side by side.
    EXPECT_EQ(planilha.celula(1, 1).comoTexto(), QStringLiteral("7001"));
    EXPECT_EQ(planilha.celula(1, 2).texto, QStringLiteral("Data de entrega não informada."));

    hook.answerMessageContaining(QStringLiteral("ND´s analisadas com sucesso"), QMessageBox::Ok);
    // The released 7001 no longer counts as inconsistent, so the same two notes now pass and the
    // panel with the list is put away.
    user::click(selecao->BtnAnaliseND);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_FALSE(selecao->pnlInconsist->isVisible());
    EXPECT_TRUE(selecao->isEnabled()) << "the screen is enabled again after the wait";

    selecao->PageControl->setCurrentWidget(selecao->TabFaturamento);
    selecao->cbBanco->setCurrentIndex(selecao->cbBanco->findText(QStringLiteral("BB - "), Qt::MatchStartsWith));
    // The count is taken after the announced analysis and before the generation, so exactly one
    // more message leaves room for the closing one and none for the analysis inside.
    const int mensagensAntes = int(hook.messages().size());
    user::click(selecao->BtnGerarFatura);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem")).toInt(), 2) << hook.messages().join('|').toStdString();
    ASSERT_EQ(hook.messages().size(), mensagensAntes + 1) << "the generation's clean analysis says nothing; its end is told";
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Fatura gerada: Nº ") + selecao->EdtNFatura->text() + QLatin1Char('.'));
    user::click(selecao->Sair);
    user::processEvents();
}

// The analytic tab lets only the payer's clerks (or anyone when the payer has none) mark and edit
// its NDs.
TEST_F(FaturaTelaTest, SoFaturistaDoPagadorMarcaEEditaNds)
{
    faturista();
    // SetUp had made the user a clerk of this payer; without that row the payer still has another
    // clerk, so the user may look at the notes but not edit them.
    runScript("delete from dbo.cliente_faturista where usuario = 'OPERADOR'");
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao = new TFRelNd_Nao_FaturadaCliente;
    selecao->show();
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    // Lists again and reopens the payer's notes. The second call shows that the permission is
    // worked out with the listing, so the new clerk row counts without making the screen again.
    const auto abreAnalitico = [&] {
        user::click(selecao->btnLocConsulta);
        user::pickGridRow(selecao->grdResumo, 0);
        selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
    };
    abreAnalitico();
    EXPECT_TRUE(selecao->GrdDetND->isReadOnly()) << "ADMIN is the payer's only clerk";
    EXPECT_FALSE(selecao->BtnEditaND->isEnabled());
    EXPECT_FALSE(selecao->btnSalvar->isEnabled());
    // The helper refuses to type into a grid that takes no edits and throws, so the check covers
    // the mark itself and not only the grid's flag.
    EXPECT_THROW(user::editGridCell(selecao->GrdDetND, 0, 0, QStringLiteral("S")), std::runtime_error);

    runScript("insert into dbo.cliente_faturista values ('11222333000181', 1, 'OPERADOR')");
    abreAnalitico();
    EXPECT_FALSE(selecao->GrdDetND->isReadOnly());
    EXPECT_TRUE(selecao->BtnEditaND->isEnabled());
    user::click(selecao->Sair);
    user::processEvents();
}

// "Pendenciar": a cancelled reason dialog does nothing; a reason chosen justifies the marked ND
// with the clerk's remark, and the list read again shows it.
TEST_F(FaturaTelaTest, PendenciarJustificaANdMarcadaComOMotivoEscolhido)
{
    faturista();
    runScript("delete from dbo.nota_despacho_pendencia_faturamento");
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao = new TFRelNd_Nao_FaturadaCliente;
    selecao->show();
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    user::click(selecao->btnLocConsulta);
    user::pickGridRow(selecao->grdResumo, 0);
    selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
    ASSERT_EQ(selecao->GrdDetND->dataset()->recordCount(), 1);
    user::editGridCell(selecao->GrdDetND, 0, 0, QStringLiteral("S"));
    // Both answers choose the reason and write the remark; only the button differs, so the first
    // call shows that even a filled dialog does nothing when cancelled. The entry is found by the
    // reason's description followed by its sequence, 1, the same number that ends the stored key
    // 20/1.
    const auto responde = [this](bool cancela) {
        hook.answerDialog(QStringLiteral("TFLogAlteracao"), [cancela](QWidget& janela) {
            auto& dialogo = static_cast<TFLogAlteracao&>(janela);
            dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(QStringLiteral("AGUARDANDO DOCUMENTAÇÃO - 1")));
            dialogo.Memo_Observacao->setPlainText(QStringLiteral("FALTA CANHOTO"));
            user::click(cancela ? dialogo.Btn_Cancelar : dialogo.Btn_OK);
            return dialogo.result();
        });
    };
    responde(true);
    user::click(selecao->btnPendenciar);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_pendencia_faturamento")).toInt(), 0);
    responde(false);
    user::click(selecao->btnPendenciar);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    // The row is read back as one text: the note, the reason's type and sequence, and the remark.
    // A second row would be a second result, but the table was emptied at the start.
    EXPECT_EQ(valor(QStringLiteral("select numero_nd || ' ' || tp_motivo || '/' || seq_motivo || ' ' || observacao "
                                   "from dbo.nota_despacho_pendencia_faturamento")).toString(),
              QStringLiteral("7001 20/1 FALTA CANHOTO"));
    // The mark typed is not saved: leaving the tab asks, and No stays.
    hook.answerMessageContaining(QStringLiteral("Descartar as alterações?"), QMessageBox::No);
    selecao->PageControl->setCurrentWidget(selecao->TabResumo);
    EXPECT_EQ(selecao->PageControl->currentWidget(), selecao->TabAnalitico);
    // With Yes the tab change goes through, and the list shown on coming back has the reason saved
    // by Pendenciar.
    hook.answerMessageContaining(QStringLiteral("Descartar as alterações?"), QMessageBox::Yes);
    selecao->PageControl->setCurrentWidget(selecao->TabResumo);
    selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
    korv::db::Dataset& linhas = *selecao->GrdDetND->dataset();
    EXPECT_EQ(linhas.fieldByName(QStringLiteral("JUSTIFICADA")).asString(), QStringLiteral("S"));
    EXPECT_EQ(linhas.fieldByName(QStringLiteral("DS_MOTIVO_JUSTIFICADA")).asString(), QStringLiteral("AGUARDANDO DOCUMENTAÇÃO"));
    user::click(selecao->Sair);
    user::processEvents();
}

// "Editar ND": the current ND opens in the dispatch-note screen; when that screen closes, the row
// is read again (the ND now marked for recalculation) and keeps its mark for the invoice.
TEST_F(FaturaTelaTest, EditarNdAbreANotaEAoFecharReleALinha)
{
    faturista();
    RegistraFormsDespacho();
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao = new TFRelNd_Nao_FaturadaCliente;
    selecao->show();
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    user::click(selecao->btnLocConsulta);
    user::pickGridRow(selecao->grdResumo, 0);
    selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
    user::editGridCell(selecao->GrdDetND, 0, 0, QStringLiteral("S"));
    korv::db::Dataset& linhas = *selecao->GrdDetND->dataset();
    ASSERT_EQ(linhas.fieldByName(QStringLiteral("RECALC")).asString(), QStringLiteral("N"));
    // A click on the "ND" title sorts the list and shows the sort; reading the ND again keeps it.
    selecao->GrdDetND->horizontalHeader()->sectionClicked(selecao->GrdDetND->columnOfField(QStringLiteral("NUMERO_ND")));
    // The label shows the sort to the user and the dataset carries it. Both are checked before the
    // note is opened, because the same sort must still be there after the row is read again.
    EXPECT_EQ(selecao->lblOrd->text(), QStringLiteral("NUMERO_ND"));
    EXPECT_EQ(linhas.sort(), QStringLiteral("NUMERO_ND"));
    // Tab goes to the next column; Ctrl+Delete deletes no row.
    user::pickGridRow(selecao->GrdDetND, 0);
    const int coluna = selecao->GrdDetND->currentColumnIndex();
    user::pressKey(selecao->GrdDetND, Qt::Key_Tab);
    EXPECT_EQ(selecao->GrdDetND->currentColumnIndex(), coluna + 1);
    user::pressKey(selecao->GrdDetND, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(linhas.recordCount(), 1);
    user::click(selecao->BtnEditaND);
    // This note screen is not modal: the click returns with it still open, so it is looked for
    // among the visible top-level windows. Held in a QPointer, it can be seen to vanish later.
    QPointer<TFCadNotaDespacho> nota;
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* achada = qobject_cast<TFCadNotaDespacho*>(janela); achada && achada->isVisible())
            nota = achada;
    ASSERT_FALSE(nota.isNull()) << hook.messages().join('|').toStdString();
    // The change is made behind the open screen, as if the note had been marked there; the list
    // can learn of it only by reading the row again when the screen closes.
    runScript("update dbo.nota_despacho set tag = '1' where numero_nd = 7001");
    user::click(nota->Sair);
    user::processEvents();
    // Processing events may leave a deferred delete waiting when no event loop is running, so it
    // is asked for by its type; without it the note could still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(nota.isNull());
    ASSERT_EQ(linhas.recordCount(), 1);
    EXPECT_EQ(linhas.fieldByName(QStringLiteral("RECALC")).asString(), QStringLiteral("S"));
    EXPECT_EQ(linhas.fieldByName(QStringLiteral("SEL")).asString(), QStringLiteral("S")) << "the mark stays";
    EXPECT_EQ(linhas.sort(), QStringLiteral("NUMERO_ND"));
    user::click(selecao->Sair);
    user::processEvents();
}

// An invoice generated with two NDs and received at the customer, opened by its key: the
// protocol tab and its clearing, the history tab, the split into one invoice per ND, the batch
// printed together, and a close request other than "&Sair" refused.
TEST_F(FaturaTelaTest, ProtocoloHistoricoDivisaoPorNdELoteImpressoJunto)
{
    faturista();
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("lote.pdf")));
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "valor_tot_frete_nd, data_emissao) values (1, 7002, 'SAO', 'E', 'C', '11222333000181', 100, localtimestamp)");
    // The array holds pairs of company group and note number, here group 1 with 7001 and group 1
    // with 7002; the function gives back the new invoice's number.
    const int numero = valor(QStringLiteral("select dbo.stored_gera_fatura(1, 'C', 'BB', '11222333000181', '2027-02-15', "
                                            "array[1, 7001, 1, 7002])")).toInt();
    runScript(QStringLiteral("update dbo.fatura set data_recebida = '2027-01-05 09:30', recebedor_nome = 'MARIA', "
                             "recebedor_rg = '12345' where numero_fat = %1").arg(numero));
    tela = new TFCadFatura;
    tela->show();
    // With the key set beforehand, Pesquisar loads the invoice at once, so no lookup answer is
    // queued.
    tela->setChaveFatura(numero, 1);
    user::click(tela->Pesquisar);
    ASSERT_EQ(tela->DbEdt_NumeroFat->text(), QString::number(numero));

    tela->PageControl->setCurrentWidget(tela->TabProtocolo);
    EXPECT_EQ(tela->EdtDataRecebimento->text(), QStringLiteral("05/01/2027 09:30:00"));
    EXPECT_EQ(tela->DbEdt_RecebedorNome->text(), QStringLiteral("MARIA"));
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão das informações do recebimento"), QMessageBox::Yes);
    user::click(tela->BtnLimparRecebimento);
    EXPECT_TRUE(tela->EdtDataRecebimento->text().isEmpty());
    EXPECT_TRUE(tela->DbEdt_RecebedorNome->text().isEmpty());
    EXPECT_TRUE(valor(QStringLiteral("select data_recebida from dbo.fatura where numero_fat = %1").arg(numero)).isNull());

    tela->PageControl->setCurrentWidget(tela->TabHistorico);
    ASSERT_NE(tela->Historico, nullptr);
    EXPECT_EQ(tela->Historico->GrdItens->dataset()->recordCount(), 2) << "both NDs joined";
    // The cursor goes to the last row of the invoice's history, where the clearing done a moment
    // ago is expected as the latest action.
    tela->Historico->GrdFatura->dataset()->last();
    EXPECT_EQ(tela->Historico->GrdFatura->dataset()->fieldByName(QStringLiteral("DS_ACAO")).asString(),
              QStringLiteral("Limpeza do recebimento"));

    tela->PageControl->setCurrentWidget(tela->TabNotaDespacho);
    hook.answerMessageContaining(QStringLiteral("Gerar faturas por ND?"), QMessageBox::Yes);
    // The split's batch opens in the Embratel spreadsheet screen, to look at and flag only.
    hook.answerDialog(QStringLiteral("TFGerarPlanilhasFreteEmbratel"), [](QWidget& janela) {
        auto& planilhas = dynamic_cast<TFGerarPlanilhasFreteEmbratel&>(janela);
        EXPECT_EQ(planilhas.DBGrid1->dataset()->recordCount(), 2);
        EXPECT_FALSE(planilhas.btnGerarPlanilhas->isEnabled());
        EXPECT_FALSE(planilhas.bntExcluirNDs->isEnabled());
        EXPECT_TRUE(planilhas.btnSalvar->isEnabled());
        return 0;
    });
    user::click(tela->BtnGerarFaturasPorND);
    // Two notes give two invoices in all: the one on screen keeps a single note, so its count
    // shows 001, and the other note goes to a new invoice. The id field then shows the batch made
    // by the split.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 2) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela->EdtNds->text(), QStringLiteral("001"));
    EXPECT_FALSE(tela->EdtIdFaturaCC->text().isEmpty());
    EXPECT_TRUE(tela->EdtIdFaturaCC->isReadOnly());

    // For a batch the numbering questions are asked once and so is the one about the whole batch,
    // while the slip notice comes once per invoice and is therefore queued twice.
    hook.answerMessageContaining(QStringLiteral("House"), QMessageBox::No);
    hook.answerMessageContaining(QStringLiteral("Ctrc"), QMessageBox::No);
    hook.answerMessageContaining(QStringLiteral("Imprimir todas as faturas do lote?"), QMessageBox::Yes);
    hook.answerMessageContaining(QStringLiteral("pasta de boletos"), QMessageBox::Ok);
    hook.answerMessageContaining(QStringLiteral("pasta de boletos"), QMessageBox::Ok);
    user::click(tela->Imprimir);
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("backupBoleto"))).entryList(QDir::Files).size(), 2)
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura where impresso = 'S'")).toInt(), 2);
    EXPECT_EQ(hook.pendingAnswers(), 0);

    EXPECT_FALSE(tela->close()) << "only Sair closes the screen";
    EXPECT_EQ(tela->PageControl->currentIndex(), 0);
    // The quit event is handed to the screen's filter directly, so the program need not really
    // end. Having seen it, the screen accepts the same close() it refused just before.
    QEvent fimDoPrograma(QEvent::Quit);
    tela->eventFilter(qApp, &fimDoPrograma);
    EXPECT_TRUE(tela->close()) << "the program's end closes it";
}

// The unbilled-ND screen's filters beside the period: the clerks of the company group typed, the
// client group from its lookup, and "&Imprimir" showing the list in the preview.
TEST_F(FaturaTelaTest, NaoFaturadasFaturistasDoGrupoGrupoDeClienteEImpressao)
{
    faturista();
    // The clerk function is a setting: the default value 77 of the item FATURISTA in domain 2. Two
    // users of group 1 have that function and the third has 5, so two names are expected in the
    // list. The conflict clause sets the function of a user already there.
    runScript("delete from dbo.tipo_itens where dom_id = 2; insert into dbo.tipo_itens (dom_id, itd_descricao, itd_vlr_default) "
              "values (2, 'FATURISTA', '77');"
              "insert into dbo.modulousua (cod_grupoempresa, usuario, id_funcao) values (1, 'BIA', 77), (1, 'CAIO', 77), "
              "(1, 'DANI', 5) on conflict (cod_grupoempresa, usuario) do update set id_funcao = excluded.id_funcao");
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao = new TFRelNd_Nao_FaturadaCliente;
    selecao->show();
    // The clerks come from the company group: without one the list asks for it, and stays usable.
    hook.answerMessageContaining(QStringLiteral("Informe o Grupo Empresa !"), QMessageBox::Ok);
    // The list of clerks is asked for when it gets the focus, so the focus event is sent to it
    // directly while the company group is still empty.
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(selecao->cboFaturista, &entrada);
    user::processEvents();
    EXPECT_TRUE(selecao->cboFaturista->isEnabled());
    // Pre-issued notes are never recalculated; the filters hide and show again.
    selecao->cbPreemissao->setCurrentText(QStringLiteral("Sim"));
    EXPECT_EQ(selecao->cbRecalc->currentText(), QStringLiteral("Não"));
    EXPECT_FALSE(selecao->cbRecalc->isEnabled());
    // Leaving the pre-issued choice frees the recalculation filter and puts it back to Todas, not
    // to the Não it was forced to.
    selecao->cbPreemissao->setCurrentText(QStringLiteral("Todas"));
    EXPECT_EQ(selecao->cbRecalc->currentText(), QStringLiteral("Todas"));
    EXPECT_TRUE(selecao->cbRecalc->isEnabled());
    user::click(selecao->ckExibirFiltros);
    EXPECT_TRUE(selecao->pnlFiltros->isHidden());
    user::click(selecao->ckExibirFiltros);
    EXPECT_FALSE(selecao->pnlFiltros->isHidden());
    user::typeText(selecao->Edt_Grp, QStringLiteral("1"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoCliente"), QStringLiteral("ACM"));
    user::click(selecao->BitBtn1);  // leaving the group fills its clerks
    EXPECT_EQ(selecao->EdtGrpCliente->text(), QStringLiteral("ACM"));
    EXPECT_EQ(selecao->EdtDesGrpEmpresa->text(), valor(QStringLiteral("select sigla from dbo.grupoempresa where codigo = 1")).toString());
    EXPECT_TRUE(selecao->cbCnpjCpf->isVisibleTo(selecao)) << "the CNPJ is picked among the group's billing parties";
    EXPECT_FALSE(selecao->Edt_Cnpj_Cpf->isVisibleTo(selecao));
    ASSERT_EQ(selecao->cbCnpjCpf->count(), 1) << "both members are billed to the head office";
    EXPECT_EQ(selecao->cbCnpjCpf->itemText(0), QStringLiteral("11222333000181"));
    selecao->cbCnpjCpf->setCurrentIndex(0);
    // Setting the index in code moves no focus, so the handler for leaving the box is called by
    // hand; after it the tax id field holds the choice and the client's name is filled.
    selecao->cbCnpjCpfExit();
    EXPECT_EQ(selecao->Edt_Cnpj_Cpf->text(), QStringLiteral("11222333000181"));
    EXPECT_FALSE(selecao->Ed_NomeCliente->text().isEmpty());
    ASSERT_EQ(selecao->cboFaturista->count(), 2);
    EXPECT_EQ(selecao->cboFaturista->itemText(0), QStringLiteral("BIA"));
    EXPECT_TRUE(selecao->cboFaturista->isEnabled());

    // The text stays empty if the preview never opened or has no page label, so a filled one shows
    // that the list reached the preview.
    QString pagina;
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&pagina](QWidget& janela) {
        if (auto* rotulo = janela.findChild<QLabel*>(QStringLiteral("Lbl_Pagina")))
            pagina = rotulo->text();
        return 0;
    });
    user::click(selecao->Imprimir);
    EXPECT_FALSE(pagina.isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 0);
    user::click(selecao->Sair);
}

// Catches what the program hands to the desktop to open.
class AberturaDesktop : public QObject {
    Q_OBJECT
public:
    // The handler is called by slot name, so the class needs Q_OBJECT and abre must be a slot; the
    // moc include at the end of the source exists for this class.
    AberturaDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    // The registration points to this object, so it has to end with it, or a later opening would
    // call a destroyed handler.
    ~AberturaDesktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList abertos;
public slots:
    void abre(const QUrl& url) { abertos << url.toLocalFile(); }
};

// The files of an invoice in "Protocolo / Arquivos": a missing or unknown file refused with
// nothing written, the same file attached twice under its own sequence numbers with the type
// from the real lookup, one opened from the list, one removed without a question.
TEST_F(FaturaTelaTest, ArquivosDaFaturaAnexadosAbertosERemovidos)
{
    faturista();
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    const QString anexo = pasta.filePath(QStringLiteral("canhoto assinado.pdf"));
    static const char conteudo[] = "%PDF-1.4\n\x00\xff conteudo";  // a NUL and a byte above 127 inside
    // The length is passed explicitly, less the closing NUL, because a constructor that looks for
    // the end itself would stop at the NUL inside: 9 bytes in place of 20.
    const QByteArray bytes(conteudo, sizeof conteudo - 1);
    {
        // The inner block closes the file at its end, which writes the buffered bytes to disk
        // before the screen attaches it.
        QFile arquivo(anexo);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes);
    }
    const int numero = valor(QStringLiteral("select dbo.stored_gera_fatura(1, 'C', 'BB', '11222333000181', '2027-02-15', "
                                            "array[1, 7001])")).toInt();
    tela = new TFCadFatura;
    tela->show();
    tela->setChaveFatura(numero, 1);
    user::click(tela->Pesquisar);
    tela->PageControl->setCurrentWidget(tela->TabProtocolo);
    ASSERT_NE(tela->Arquivos, nullptr);
    TFCadFaturaArquivo& arquivos = *tela->Arquivos;
    EXPECT_FALSE(arquivos.Alterar->isVisible());
    EXPECT_FALSE(arquivos.Pesquisar->isVisible());

    const struct {
        QString caminho;
        QString mensagem;
    } recusas[] = {{QString(), QStringLiteral("Informe o arquivo a ser vinculado!")},
                   {pasta.filePath(QStringLiteral("nao_existe.pdf")), QStringLiteral("Arquivo não encontrado!")}};
    // Each refusal starts a new entry and cancels it afterwards, so the next case begins with a
    // new one. The first case types no path at all, the second a path that does not exist.
    for (const auto& recusa : recusas) {
        user::click(arquivos.Incluir);
        if (!recusa.caminho.isEmpty())
            user::typeText(arquivos.EdtArquivo, recusa.caminho);
        hook.answerMessageContaining(recusa.mensagem, QMessageBox::Ok);
        user::click(arquivos.Gravar);
        EXPECT_EQ(hook.pendingAnswers(), 0) << recusa.mensagem.toStdString();
        user::click(arquivos.Cancelar);
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from korvelta_check_list.fatura_arquivos")).toInt(), 0);

    for (int vez = 0; vez < 2; ++vez) {
        user::click(arquivos.Incluir);
        // The file dialog and the type lookup both open inside a click, so each answer is queued
        // before its button is pressed.
        hook.answerNextFileName(anexo);
        user::click(arquivos.SB_Arquivo);
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqDiversosColeta"), QStringLiteral("DANFE"));
        user::click(arquivos.SB_TipoDoc);
        user::click(arquivos.Gravar);
    }
    // The list is compared whole: it still holds only the two refusals, so the two attachments
    // raised no message.
    EXPECT_EQ(hook.messages(), QStringList({QStringLiteral("Informe o arquivo a ser vinculado!"), QStringLiteral("Arquivo não encontrado!")}));
    ASSERT_EQ(arquivos.GrdArquivos->dataset()->recordCount(), 2);
    // Only rows whose stored content has the full length are read, so a file cut at its NUL would
    // vanish from the text. Both rows keep the same name and are told apart by sequences 1 and 2.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(id_seq || ':' || ole_filename || ':' || d.sigla_docto, ',' order by id_seq) "
                                   "from korvelta_check_list.fatura_arquivos a join dbo.docto_diversos d on d.id_docto = a.id_tp_doc "
                                   "where numero_fat = :n and cod_grupoempresa = 1 and octet_length(ole_doc) = :t"),
                    {numero, int(bytes.size())})
                  .toString(),
              QStringLiteral("1:canhoto assinado.pdf:DANFE,2:canhoto assinado.pdf:DANFE"));

    // Lives until the end of the test, so the opening is caught here and no viewer starts.
    // AbreArquivo() returns the path it handed over, and the file there must hold the attached
    // bytes.
    AberturaDesktop desktop;
    arquivos.GrdArquivos->dataset()->first();
    const QString aberto = arquivos.AbreArquivo();
    ASSERT_EQ(desktop.abertos, QStringList{aberto});
    QFile copia(aberto);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), bytes);
    EXPECT_TRUE(aberto.startsWith(pasta.path()));

    // The cursor is still on the first row, so sequence 1 is removed and 2 keeps its number.
    user::click(arquivos.Excluir);
    EXPECT_EQ(valor(QStringLiteral("select string_agg(id_seq::text, ',') from korvelta_check_list.fatura_arquivos")).toString(),
              QStringLiteral("2"));
    EXPECT_EQ(hook.pendingAnswers(), 0) << "no question before removing";
}

// The files of a purchase order, on the "Arquivos" page of the real order screen (the invoice's
// files screen shared): attached with a folder in its name kept without it, stamped with the
// session's user, listed only for the order shown, opened under the user's data folder, removed.
TEST_F(FaturaTelaTest, ArquivosDaOrdemDeCompraNaPaginaDaOrdem)
{
    faturista();
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    // The text has 14 characters and two more bytes follow, hence the 16. Those two are not plain
    // text, so the later comparisons cover binary content.
    const QByteArray bytes("ordem assinada\x01\xfe", 16);
    const QString anexo = pasta.filePath(QStringLiteral("oc 4500.pdf"));
    {
        QFile arquivo(anexo);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes);
    }
    // Two orders are made in one statement and their ids come back in ascending order; the first
    // is the one worked on and the second checks that the page keeps to its own order.
    const QStringList ordens = valor(QStringLiteral(
        "with o as (insert into dbo.centro_de_custo_ordem_de_compra (nr_oc, codigo_cnpj_cpf, vl_oc) "
        "values ('OC-4500', '11222333000181', 1000), ('OC-4501', '11222333000181', 500) returning id_oc) "
        "select string_agg(id_oc::text, ',' order by id_oc) from o")).toString().split(QLatin1Char(','));
    // A file of the second order is put in directly. The returning clause gives valor() a value to
    // read from an insert.
    valor(QStringLiteral("insert into korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos "
                         "(id_oc, id_seq, ole_doc, ole_filename) values (:o, 1, 'x', 'de outra ordem.txt') returning id_oc"),
          {ordens[1].toInt()});
    QPointer<TFCadCentroCustoOrdemCompra> ordem = new TFCadCentroCustoOrdemCompra;
    ordem->show();
    ordem->Editor().abrePorChaves({ordens[0]});
    ordem->pgCtrl->setCurrentWidget(ordem->TabArquivos);
    ASSERT_NE(ordem->Arquivos, nullptr);
    TFCadCentroCustoOrdemCompraArquivos& arquivos = *ordem->Arquivos;
    EXPECT_EQ(arquivos.windowTitle(), QStringLiteral("Ordem de Compra - Arquivos"));
    EXPECT_EQ(arquivos.GrdArquivos->dataset()->recordCount(), 0) << "only the order shown";

    user::click(arquivos.Incluir);
    hook.answerMessageContaining(QStringLiteral("Informe o arquivo a ser vinculado!"), QMessageBox::Ok);
    user::click(arquivos.Gravar);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    hook.answerNextFileName(anexo);
    user::click(arquivos.SB_Arquivo);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqDiversosColeta"), QStringLiteral("DANFE"));
    user::click(arquivos.SB_TipoDoc);
    user::click(arquivos.Gravar);
    ASSERT_EQ(arquivos.GrdArquivos->dataset()->recordCount(), 1) << hook.messages().join('|').toStdString();
    // The content itself is part of the filter, so the row is found only if the bytes were stored
    // unchanged. The user stamp is compared with the session's user cut to 15 characters.
    EXPECT_EQ(valor(QStringLiteral("select id_seq || ':' || ole_filename || ':' || d.sigla_docto || ':' || ds_user "
                                   "from korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos a "
                                   "join dbo.docto_diversos d on d.id_docto = a.id_tp_doc where id_oc = :o and ole_doc = :b"),
                    {ordens[0].toInt(), bytes})
                  .toString(),
              QStringLiteral("1:oc 4500.pdf:DANFE:") + valor(QStringLiteral("select left(dbo.getusuariosessao(), 15)")).toString());
    // The database routine is called directly, with folders in both kinds of separator before the
    // name and with another user's name. It returns the order's id, and the next check finds the
    // row under sequence 2, the first free one after the file attached above.
    EXPECT_EQ(valor(QStringLiteral("select dbo.stored_iae_centro_de_custo_ordem_de_compra_arquivos('I', :o, null, 'y', "
                                   "'..\\..\\sistema/../x.ini', null, null, 'OUTRO')"),
                    {ordens[0].toInt()})
                  .toInt(),
              ordens[0].toInt());
    EXPECT_EQ(valor(QStringLiteral("select ole_filename || ':' || ds_user from korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos "
                                   "where id_oc = :o and id_seq = 2"),
                    {ordens[0].toInt()})
                  .toString(),
              QStringLiteral("x.ini:") + valor(QStringLiteral("select left(dbo.getusuariosessao(), 15)")).toString())
        << "the folder cut off, the stamp the session's, not the caller's";

    AberturaDesktop desktop;
    arquivos.GrdArquivos->dataset()->first();
    const QString aberto = arquivos.AbreArquivo();
    ASSERT_EQ(desktop.abertos, QStringList{aberto});
    EXPECT_TRUE(aberto.startsWith(pasta.path()));
    QFile copia(aberto);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), bytes);

    // Sequence 1 of the order shown is the current row and is removed; its sequence 2 and the
    // other order's file must both remain.
    user::click(arquivos.Excluir);
    EXPECT_EQ(valor(QStringLiteral("select string_agg(id_oc || ':' || id_seq, ',' order by id_oc, id_seq) "
                                   "from korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos where id_oc in (:a, :b)"),
                    {ordens[0].toInt(), ordens[1].toInt()})
                  .toString(),
              ordens[0] + QStringLiteral(":2,") + ordens[1] + QStringLiteral(":1"));
    EXPECT_EQ(hook.pendingAnswers(), 0);
    delete ordem.data();
    valor(QStringLiteral("delete from dbo.centro_de_custo_ordem_de_compra where id_oc in (:a, :b) returning 1"),
          {ordens[0].toInt(), ordens[1].toInt()});
}

// The menu item of the invoice screen stays disabled while the screen it opened is open; the
// caption turns short once the screen is resized and longer while minimised.
TEST_F(FaturaTelaTest, ItemDoMenuDesabilitadoEnquantoATelaEstaAbertaETituloMinimizado)
{
    faturista();
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(QStringLiteral("LancamentoFatura1"));
    ASSERT_NE(item, nullptr);
    menu.ExecutaItemMenu(item);
    user::processEvents();
    // The screen may be a child of the menu or a window of its own, so the search goes on among
    // the top-level windows when no child is found.
    tela = menu.findChild<TFCadFatura*>();
    if (!tela)
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* fatura = qobject_cast<TFCadFatura*>(janela))
                tela = fatura;
    ASSERT_FALSE(tela.isNull()) << hook.messages().join('|').toStdString();
    EXPECT_FALSE(item->isEnabled());
    tela->resize(tela->width() + 10, tela->height() + 10);
    user::processEvents();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Fatura"));
    tela->setWindowState(Qt::WindowMinimized);
    user::processEvents();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Lançamento de Fatura"));
    user::click(tela->Sair);
    // The screen is destroyed when the events run, and the menu item is enabled again after that,
    // so both checks have to come after this call.
    user::processEvents();
    EXPECT_TRUE(tela.isNull());
    EXPECT_TRUE(item->isEnabled());
}

// "Faturas por C.C." by the clerk on the analytic tab: every row selected and analysed; a blank
// due date stops; an unknown batch id is refused with nothing kept; then one invoice per company
// group of the payer's invoicing cost centre, each in the new batch told to the clerk (a letter
// typed as the id counts as none).
TEST_F(FaturaTelaTest, FaturasPorCentroDeCustoDaListaInteiraNumLote)
{
    faturista();
    // Notes 7001 and 7002 belong to group 1 and 7003 to group 2. The centre is reached from the
    // client: service 953 is tied to it and to operation 952, which is tied to centre 951. Rows
    // that exist already under these ids are left as they are.
    runScript("update dbo.nota_despacho set data_emissao = localtimestamp - interval '2 days';"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
              "valor_tot_frete_nd, data_emissao) values (1, 7002, 'SAO', 'E', 'C', '11222333000181', 100, localtimestamp - interval '1 day'),"
              " (2, 7003, 'BHZ', 'E', 'C', '11222333000181', 50, localtimestamp - interval '1 day');"
              "update dbo.grupoempresa set nr_fatura = 1 where codigo = 2;"
              "insert into dbo.centro_de_custo_faturamento values (951, 'SUL') on conflict do nothing;"
              "insert into dbo.centro_de_custo_operacao values (952, 'RODOVIARIO') on conflict do nothing;"
              "insert into dbo.centro_de_custo_faturamento_operacao values (951, 952) on conflict do nothing;"
              "insert into dbo.centro_de_custo_servico (id_cc_servico, ds_cc_servico) values (953, 'LOTACAO') on conflict do nothing;"
              "insert into dbo.centro_de_custo_servico_operacao values (953, 952) on conflict do nothing;"
              "insert into dbo.centro_de_custo_servico_cliente (id_cc_servico, cd_cnpj_cpf, ds_cc_cliente) "
              "values (953, '11222333000181', 'FILIAL SUL') on conflict do nothing;");
    ndsProntasParaFaturar();
    QPointer<TFRelNd_Nao_FaturadaCliente> selecao = new TFRelNd_Nao_FaturadaCliente;
    selecao->show();
    user::typeText(selecao->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    user::click(selecao->btnLocConsulta);
    user::pickGridRow(selecao->grdResumo, 0);
    selecao->PageControl->setCurrentWidget(selecao->TabAnalitico);
    ASSERT_EQ(selecao->GrdDetND->dataset()->recordCount(), 3) << hook.messages().join('|').toStdString();
    // Each click on the button runs the same course: the analysis announces success, the question
    // is asked, then come the input boxes, the due date first and the batch id second. One text is
    // queued for each box expected to open.
    const auto responde = [&](const QStringList& entradas) {
        hook.answerMessageContaining(QStringLiteral("ND´s analisadas com sucesso"), QMessageBox::Ok);
        hook.answerMessageContaining(QStringLiteral("Gerar faturas por centro de custo?"), QMessageBox::Yes);
        for (const QString& texto : entradas)
            hook.answerDialog(QStringLiteral("InputBox"), [texto](QWidget& caixa) {
                static_cast<QInputDialog&>(caixa).setTextValue(texto);
                return int(QDialog::Accepted);
            });
    };

    // Only one text is queued because the blank date ends the run before the batch id is asked.
    responde({QStringLiteral("  ")});
    hook.answerMessageContaining(QStringLiteral("Data de vencimento inválida!"), QMessageBox::Ok);
    user::click(selecao->btnGerarFaturaCC);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(selecao->GrdDetND->dataset()->fieldByName(QStringLiteral("SEL")).asString(), QStringLiteral("S")) << "all selected";

    // The date is accepted this time, and the run stops at batch 999999, which does not exist;
    // neither an invoice nor a batch may stay behind.
    responde({QStringLiteral("15/02/2027"), QStringLiteral("999999")});
    hook.answerMessageContaining(QStringLiteral("Lote de faturas 999999 não existe."), QMessageBox::Ok);
    user::click(selecao->btnGerarFaturaCC);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 0) << "a refused run keeps no invoice";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura_cc")).toInt(), 0);

    responde({QStringLiteral("15/02/2027"), QStringLiteral("x")});
    hook.answerMessageContaining(QStringLiteral("ID.Fatura CC: "), QMessageBox::Ok);
    user::click(selecao->btnGerarFaturaCC);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(selecao->btnGerarFaturaCC->isEnabled());
    // The batch table was empty after the refused run, so the highest id is the one just made, and
    // the message must tell the same id.
    const QString lote = valor(QStringLiteral("select max(id_faturacc)::text from dbo.fatura_cc")).toString();
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("ID.Fatura CC: ") + lote));
    // One text per invoice, joined through the batch so that an invoice outside it would be
    // absent. The fields are group, centre, letter, bank, due date, net total and number of notes:
    // group 1 has 321.45 plus 100, so 421.45 on two notes, and group 2 has 50.00 on one.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(f.cod_grupoempresa || ':' || f.id_cc_fat || ':' || f.letra || ':' || f.sig_banco "
                                   "|| ':' || to_char(f.data_vencimento, 'DD/MM/YYYY') || ':' || f.tot_liquido::numeric(10,2) "
                                   "|| ':' || (select count(*) from dbo.faturaitem i where i.cod_grupoempresa_fat = f.cod_grupoempresa "
                                   "and i.num_fat = f.numero_fat), ',' order by f.cod_grupoempresa) "
                                   "from dbo.fatura f join dbo.fatura_cc_item c on c.cod_grupoempresafat = f.cod_grupoempresa "
                                   "and c.numero_fat = f.numero_fat where c.id_faturacc = ") + lote).toString(),
              QStringLiteral("1:951:C:BB:15/02/2027:421.45:2,2:951:C:BB:15/02/2027:50.00:1"));
}

}  // namespace

#include "FaturaTelaTest.moc"
