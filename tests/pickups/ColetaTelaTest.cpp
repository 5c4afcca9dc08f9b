// A clerk takes a pick-up order on the screen, only through its widgets and the real lookups: the
// payer is in default, a supervisor releases it, the order is saved and opened again.
#include <gtest/gtest.h>

#include <QLabel>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QPointer>

#include "forms/UAutorizacao.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UDadosColeta.h"
#include "dispatch/telas/UPesqColetas.h"
#include "forms/UComporMail.h"
#include "forms/UMenuEdicao.h"
#include "forms/UPesqSimples.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Each test starts with the pick-up screen open, a supervisor allowed to release defaulting
// payers, and one overdue invoice for the usual sender. Some tests enter an order through the
// widgets, others insert two ready-made orders and load them by key. Dialog answers are queued on
// `hook` before the click or key that opens the dialog, and results are checked both on the screen
// and in the tables. The tests that go on to the dispatch note open it as a second window and
// close it themselves.
class ColetaTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        // Orders and invoices are emptied with their dependent rows first. The supervisor and the
        // access right are not deleted, so `on conflict do nothing` lets a row left by an earlier
        // test stand.
        runScript("delete from dbo.coleta_log; delete from dbo.coleta_cubagem; delete from dbo.coleta; delete from dbo.faturaitem; delete from dbo.fatura;"
                  "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'SUPERV', 'Supervisor') "
                  "  on conflict do nothing;"
                  "insert into dbo.acessonivel4menu values (1, 'SUPERV', 'OPERACIONAL', 'Sac', 'Lançamento Coleta', "
                  "  'Autoriza Inadimplente', 'S') on conflict do nothing;"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento, tot_bruto, "
                  "  tot_liquido) values (1, 501, '11222333000181', 'BB', current_date - 20, 900, 900);");
        // The password is set after the script because it belongs to the supervisor the script has
        // just inserted.
        defineSenha(1, QStringLiteral("SUPERV"), QStringLiteral("SEGREDO"));
        todosDireitosNivel3(QStringLiteral("Sac"), QStringLiteral("Lançamento Coleta"));
        tela = new TFCadColeta;
        tela->show();
    }
    void TearDown() override
    {
        // Tests may have closed or destroyed the screen already, and the QPointer is null once it
        // is gone.
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Queues a supervisor's release for the next authorisation dialog. The user is the one SetUp
    // creates with the right to release, and the dialog's own result is handed back, so a refusal
    // by the dialog would reach the screen as one.
    void respondeAutorizacao()
    {
        hook.answerDialog("TFAutorizacao", [](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFAutorizacao&>(janela);
            dialogo.Edt_Grupo->setText(QStringLiteral("1"));
            dialogo.Ed_Usuario->setText(QStringLiteral("SUPERV"));
            dialogo.Ed_Senha->setText(QStringLiteral("SEGREDO"));
            dialogo.Memo->setPlainText(QStringLiteral("CLIENTE PAGOU HOJE"));
            user::click(dialogo.BtnOkEstorno);
            return dialogo.result();
        });
    }
    void insereDuasColetas();
    QPointer<TFCadColeta> tela;
};

// Follows one order through its whole life: entry, refusal for default, release, saving, a failed
// print, reopening in the same and in a new screen, and finally its use on a dispatch note. Later
// steps reuse the number and the values entered at the start, so changing an input means changing
// the checks further down.
TEST_F(ColetaTelaTest, ClerkTakesAnOrderOfADefaultingPayerReleasedBySupervisor)
{
    user::click(tela->Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000181"));
    user::click(tela->SB_PesqRemetente);
    EXPECT_TRUE(tela->EdtNomeRemetente->text().startsWith(QStringLiteral("ACME COMPONENTES ELE")));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000262"));
    user::click(tela->SB_PesqDestinatario);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("CNF"));
    user::click(tela->SB_PesqSiglaDestino);
    for (auto [edit, texto] : {std::pair{tela->DbEdt_Volume, "3"}, {tela->DbEdt_Peso, "12,5"}, {tela->DbEdt_Valor, "1500"}}) {
        // The edits are emptied first, so that a value a new order already shows does not mix with
        // the text typed.
        user::clearText(edit);
        user::typeText(edit, QLatin1String(texto));
    }
    for (auto [combo, texto] : {std::pair{tela->DBCb_Conteudo, "ELETRONICOS"}, {tela->DBCb_Embalagem, "CAIXA"}}) {
        const int item = combo->findText(QLatin1String(texto));
        // `findText` gives -1 for a missing text, which must stop the test before it is used as an
        // index.
        ASSERT_GE(item, 0) << texto;
        combo->setCurrentIndex(item);
        // `setCurrentIndex` does not emit `activated`, which Qt keeps for a choice by the user, so
        // the signal is sent by hand to let the screen react as it would to a clerk.
        emit combo->activated(item);
    }
    user::typeText(tela->DbEdt_Contato, QStringLiteral("MARIA"));
    user::typeText(tela->DbEdt_Observacao, QStringLiteral("RETIRAR NA DOCA 3"));
    // Tomorrow, so that the pick-up time lies ahead at whatever hour the test runs. The same text
    // is compared when the order is opened again.
    const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    user::typeText(tela->DbEdt_DataColeta, amanha + QStringLiteral(" 14:00"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("1"));
    user::click(tela->SB_Modal);
    EXPECT_EQ(tela->EdtModal->text(), QStringLiteral("AÉREO"));
    // The state goes in before the city. The city is typed without its tilde and still has to
    // resolve to the registered one, which in turn selects the competence GRU.
    user::typeText(tela->EdtUFColeta, QStringLiteral("SP"));
    user::typeText(tela->EdtCidadeColeta, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(tela->Documento().Qry_Coleta->fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).asInteger(), 1);
    EXPECT_EQ(tela->CbCompetencia->currentText(), QStringLiteral("GRU"));

    // The payer is in default: the first Gravar shows the open invoices and writes nothing.
    user::click(tela->Gravar);
    EXPECT_TRUE(tela->PnlInadimplente->isVisible());
    EXPECT_EQ(tela->DBGridFaturas->dataset()->recordCount(), 1);
    // The order must not have reached the table yet: the default stops Gravar before anything is
    // written.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta")).toInt(), 0);
    respondeAutorizacao();
    user::click(tela->btnLiberar);
    EXPECT_FALSE(tela->PnlInadimplente->isVisible());
    // After the release the clerk presses Gravar again. The count must be exactly 1, so the
    // refused first attempt may not have left an order behind.
    user::click(tela->Gravar);
    ASSERT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta where status_transacao = 'OK'")).toInt(), 1);
    EXPECT_EQ(tela->LblStatus->text(), QStringLiteral("LIBERADA"));
    // Only the start is compared, because the moment of the release follows it and changes with
    // each run.
    EXPECT_TRUE(tela->LblAutorizado->text().startsWith(QStringLiteral("Autorizado por : SUPERV em ")));

    // No report service answers here: Imprimir says the form could not be fetched and the order
    // stays unprinted; neither a new order nor leaving asks to print it again. The key goes back
    // through the registers.
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    // Saving leaves a print owed, which the document remembers in ImpressaoPendente. The attempt
    // below settles that mark even though it fails, while the `impressa` column stays N: the first
    // governs whether the screen asks again, the second whether the order counts as printed.
    EXPECT_EQ(tela->Documento().ImpressaoPendente, QStringLiteral("S"));
    user::click(tela->Imprimir);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("Não foi possível obter a Ordem de Coleta.")));
    EXPECT_EQ(tela->Documento().ImpressaoPendente, QStringLiteral("N"));
    EXPECT_EQ(valor(QStringLiteral("select impressa from dbo.coleta")).toString(), QStringLiteral("N"));
    // Clears the print message, so that the check after Sair sees only what was shown from here
    // on.
    hook.clear();
    // The number is read now, because Incluir below replaces the order in the dataset.
    const QString numero = tela->Documento().Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).asString();
    user::click(tela->Incluir);
    user::click(tela->Cancelar);
    // With the key set beforehand, PesquisarClick loads that order directly and no search dialog
    // has to be answered.
    tela->setChaveColeta(1, numero.toInt());
    tela->PesquisarClick(tela);

    // Tab from the value goes on, not back to the recipient's register button.
    for (QWidget* w = tela->DbEdt_Valor->nextInFocusChain(); w && w != tela->DbEdt_Valor; w = w->nextInFocusChain()) {
        ASSERT_NE(w, tela->SB_CadDestinatario) << "the recipient's button comes after the value";
        if (w == tela->DBGridDestino)
            break;
    }
    // Its "ND" page, not held by this version, says so.
    tela->PageControl->setCurrentWidget(tela->TabND);
    // The notice is sought by object name, and only after its page has been selected.
    auto* aviso = tela->TabND->findChild<QLabel*>(QStringLiteral("LblAbaIndisponivel"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->text(), QStringLiteral("ND: não está disponível nesta versão."));
    tela->PageControl->setCurrentWidget(tela->TabLancamento);
    // The saved order shows the number it got, when and by whom it was issued.
    EXPECT_EQ(tela->DbEdt_NumeroColeta->text(), numero);
    EXPECT_FALSE(numero.isEmpty());
    EXPECT_TRUE(tela->DbEdt_EmissaoColeta->text().startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
        << tela->DbEdt_EmissaoColeta->text().toStdString();
    // The edit is compared with the first 10 characters of the logged-in user's short name, so a
    // longer name is expected cut.
    EXPECT_EQ(tela->DbEdt_UsuarioColeta->text(), UsuarioLogadoCurto.left(10));
    user::click(tela->Sair);
    user::processEvents();
    // Nothing at all may have been shown since the hook was cleared, which covers a question about
    // printing on Incluir as well as on Sair.
    EXPECT_TRUE(hook.shown().empty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    // On leaving, the screen hands its key back in these two globals: the company group first,
    // then the order's number.
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("1"));
    EXPECT_EQ(RetornoPesquisa2, numero);

    // A new screen has nothing left over from the entry, so the values checked below must have
    // come from the database.
    tela = new TFCadColeta;
    tela->setChaveColeta(1, numero.toInt());
    tela->PesquisarClick(tela);
    EXPECT_EQ(tela->DbEdt_ClienteRem->text(), QStringLiteral("11222333000181"));
    EXPECT_EQ(tela->DbEdt_SiglaDestino->text(), QStringLiteral("CNF"));
    // The weight was typed as 12,5 and comes back with two decimals.
    EXPECT_EQ(tela->DbEdt_Peso->text(), QStringLiteral("12,50"));
    EXPECT_EQ(tela->DbEdt_Observacao->text(), QStringLiteral("RETIRAR NA DOCA 3"));
    EXPECT_EQ(tela->DbEdt_DataColeta->text().left(10), amanha);
    EXPECT_EQ(tela->CbCompetencia->currentText(), QStringLiteral("GRU"));
    EXPECT_TRUE(tela->LblLocalColeta->text().startsWith(QStringLiteral("Local de Coleta : ")));
    EXPECT_TRUE(tela->LblLocalColeta->text().endsWith(QStringLiteral(" - SÃO PAULO - SP"))) << tela->LblLocalColeta->text().toStdString();
    // No delivery place was entered for this order, so its label stays empty.
    EXPECT_TRUE(tela->LblLocalEntrega->text().isEmpty());
    tela->close();
    user::processEvents();

    // An operator enters a dispatch note for that order: leaving the pick-up number links it and
    // asks when it was carried out.
    QPointer<TFCadNotaDespacho> nota = new TFCadNotaDespacho;
    nota->show();
    nota->IncluirClick();
    // The group is chosen before the number is typed, since the note needs both to find the order.
    // SAO leads to group 1, as checked below.
    nota->CbGrpColeta->setCurrentText(QStringLiteral("SAO"));
    const QString realizada = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    // The answer is queued before the number is typed, because leaving that edit is what opens the
    // question. The time is captured by copy and compared later with what the note keeps.
    hook.answerDialog("TFDadosColeta", [realizada](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFDadosColeta&>(janela);
        user::clearText(dialogo.EdtDataHora);
        user::typeText(dialogo.EdtDataHora, realizada, false);
        user::click(dialogo.BtnOk);
        return dialogo.result();
    });
    user::typeText(nota->DbEdt_Coleta, numero);
    korv::db::Dataset& nd = *nota->Documento().Qry_NotaDespacho;
    // The fields from here on were never typed on the note: they have to be taken from the order
    // linked to it.
    EXPECT_EQ(nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).asString(), QStringLiteral("1"));
    EXPECT_EQ(nd.fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).asString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(nd.fieldByName(QStringLiteral("DEST_COD_CNPJ_CPF")).asString(), QStringLiteral("11222333000262"));
    EXPECT_EQ(nd.fieldByName(QStringLiteral("CIF_FOB")).asString(), QStringLiteral("C"));
    EXPECT_EQ(nd.fieldByName(QStringLiteral("CONTEUDO")).asString(), QStringLiteral("ELETRONICOS"));
    EXPECT_EQ(nd.fieldByName(QStringLiteral("OBSERVACAO_COLETA")).asString(), QStringLiteral("RETIRAR NA DOCA 3"));
    EXPECT_EQ(nota->Documento().Gravacao.DataHoraRealizacaoColeta, realizada);
    nota->close();
    user::processEvents();
}


// Two open orders of one sender, to be collected today, with two cubage rows each.
void ColetaTelaTest::insereDuasColetas()
{
    // The invoices are deleted here, so the sender is no longer in default and Gravar needs no
    // release. Number and text match in each order (701 has ORDEM 701 and DESTINO 701), which lets
    // a test tell which one it got. The issue time lies a minute before the pick-up time. The
    // cross join gives four cubage rows, two per order, each of one volume, in line with the
    // order's total of 2.
    runScript(
        "insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, pagador, cod_cnpj_cpf_remetente, "
        "  cod_cnpj_cpf_destinatario, data_hora_emissao, data_hora_para_coleta, tipo_tabela, conteudo, embalagem, contato, "
        "  observacao, sig_dest_aerea, nome_destinatario, volume_total, peso_total, valor, id_modal, status_transacao, usuario) "
        "select 1, n, 'SAO', 'X', 'C', '11222333000181', '11222333000262', localtimestamp - interval '1 minute', localtimestamp, 'A', 'ELETRONICOS', "
        "  'CAIXA', 'MARIA', 'ORDEM ' || n, 'CNF', 'DESTINO ' || n, 2, 10, 100, 1, 'OK', 'TESTE' from unnest(array[701, 702]) n;"
        "delete from dbo.faturaitem; delete from dbo.fatura;"
        "insert into dbo.coleta_cubagem (cod_grupoempresa, numero_coleta, sequencia_cubagem, comprimento, altura, largura, qtde_volume) "
        "select 1, n, s, 40, 30, 20, 1 from unnest(array[701, 702]) n, generate_series(1, 2) s;");
}

// Cubage rows are deleted in the screen's panel, confirmed with its OK button and written by
// Gravar, so the table is counted only after the save. The second half checks the edit menu's
// entries on a menu of its own.
TEST_F(ColetaTelaTest, CubageRowDeletedAndEditsOfferTheirOwnMenu)
{
    insereDuasColetas();
    tela->setChaveColeta(1, 701);
    tela->PesquisarClick(tela);
    user::click(tela->Alterar);
    user::click(tela->SB_Cubagem);
    ASSERT_EQ(tela->DBGridCubagem->dataset()->recordCount(), 2);
    // The delete button works on the grid's current row, so a row is picked before each click.
    user::pickGridRow(tela->DBGridCubagem, 1);
    user::click(tela->BtnExcluirLinhaCubagem);
    EXPECT_EQ(tela->DBGridCubagem->dataset()->recordCount(), 1);
    EXPECT_TRUE(hook.messages().isEmpty());
    user::click(tela->BtnOkCubagem);
    user::click(tela->Gravar);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta_cubagem where numero_coleta = 701")).toInt(), 1);

    // Both rows removed: the order is saved without cubage and shown so when opened again.
    tela->setChaveColeta(1, 702);
    tela->PesquisarClick(tela);
    user::click(tela->Alterar);
    user::click(tela->SB_Cubagem);
    // Row 0 is picked every time because the remaining rows move up after a deletion. The count is
    // read again on each pass, so the loop does not depend on how many rows there were.
    while (tela->DBGridCubagem->dataset()->recordCount() > 0) {
        user::pickGridRow(tela->DBGridCubagem, 0);
        user::click(tela->BtnExcluirLinhaCubagem);
    }
    user::click(tela->BtnOkCubagem);
    user::click(tela->Gravar);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta_cubagem where numero_coleta = 702")).toInt(), 0);
    // The order is loaded again by its key, so the empty grid reflects what was saved and not what
    // was left on the screen.
    tela->setChaveColeta(1, 702);
    tela->PesquisarClick(tela);
    EXPECT_EQ(tela->DBGridCubagem->dataset()->recordCount(), 0);

    QMenu menu;
    tela->DbEdt_Observacao->selectAll();
    // The menu is built but never opened, so its entries can be read without a pop-up waiting to
    // be closed.
    MontaMenuEdicao(menu, tela->DbEdt_Observacao);
    QStringList textos;
    for (QAction* acao : menu.actions())
        textos << (acao->isSeparator() ? QStringLiteral("-") : acao->text());
    // Texts, separators and their order are all compared; a new entry in the menu has to be added
    // here too.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("&Desfazer"), QStringLiteral("-"), QStringLiteral("Re&cortar"),
                                   QStringLiteral("&Copiar"), QStringLiteral("Col&ar"), QStringLiteral("E&xcluir"),
                                   QStringLiteral("-"), QStringLiteral("&Selecionar tudo")}));
}

// The notice is mailed from the edits' menu: the compose window comes filled, "Enviar" queues
// it and "Fechar" sends nothing. A cancelled order is refused by the database before any print
// and stays unprinted.
TEST_F(ColetaTelaTest, NoticeMailedFromTheMenuAndCancelledOrderNotPrinted)
{
    insereDuasColetas();
    // Order 701 gets what the notice prints beyond the basic fields: an emergency, a requester and
    // two documents. The documents are inserted in descending order of sigla, NF with 123 before
    // CTE with 9, which is the order expected in the text as NF-123CTE-9. Order 702 is cancelled
    // for the print check at the end.
    runScript("delete from dbo.tblsmtpmail;"
              "update dbo.coleta set emergencia = 'S', solicitante = 'JOANA' where numero_coleta = 701;"
              "update dbo.coleta set status = 'C' where numero_coleta = 702;"
              "with tipos as (insert into dbo.docto_diversos (sigla_docto, desc_docto) "
              "  values ('NF', 'Nota'), ('CTE', 'Conhecimento') returning id_docto, sigla_docto) "
              "insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div) "
              "  select 'C', 'SAO', '701', id_docto, case sigla_docto when 'NF' then '123' else '9' end "
              "    from tipos order by sigla_docto desc;");
    tela->setChaveColeta(1, 701);
    tela->PesquisarClick(tela);
    ASSERT_TRUE(tela->Documento().Aberta());

    // The edit's own pop-up menu opens with the screen's entry first.
    QStringList entradas;
    // The timer is set before the event is sent, because an open pop-up menu runs its own event
    // loop and `sendEvent` would not return until it closes. The timer fires inside that loop,
    // collects the entries and closes the menu.
    QTimer::singleShot(0, [&entradas] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* acao : menu->actions())
                entradas << acao->text();
            menu->close();
        }
    });
    QContextMenuEvent abre(QContextMenuEvent::Mouse, QPoint(2, 2), tela->DbEdt_Observacao->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(tela->DbEdt_Observacao, &abre);
    // The list is still empty if no menu came up, and `first()` on an empty list is not allowed.
    ASSERT_FALSE(entradas.isEmpty());
    EXPECT_EQ(entradas.first(), QStringLiteral("Enviar &E-mail"));
    // From here the action is triggered directly, so no pop-up has to be handled again.
    QAction* enviar = tela->EnviarEmail1;

    // These outlive the dialog: each answer writes into them what the compose window showed, and
    // the checks read them after it has closed.
    QString assunto, corpo, para;
    const auto responde = [&](bool envia) {
        // `envia` is captured by copy because `responde` has returned by the time the window
        // opens; the texts are captured by reference so that they can be filled.
        hook.answerDialog(QStringLiteral("TFComporMail"), [&, envia](QWidget& janela) {
            auto& mail = dynamic_cast<TFComporMail&>(janela);
            assunto = mail.EdtAssunto->text();
            corpo = mail.EdtMensagem->toPlainText();
            para = mail.EdtPara->text();
            if (envia) {
                // The window comes without a recipient, as checked below, so one is entered before
                // sending.
                mail.EdtPara->setText(QStringLiteral("cliente@korvelta.test"));
                user::click(mail.ToolButton1);
            } else {
                user::click(mail.btnFechar1);
            }
            return 0;
        });
    };
    responde(false);
    enviar->trigger();
    EXPECT_TRUE(para.isEmpty());
    // The route runs from the airport of the sender's city, read from the tables, to the order's
    // own destination CNF.
    EXPECT_EQ(assunto, QStringLiteral("Emergência da ") + tela->EdtNomeRemetente->text() + QStringLiteral(" trecho ") +
                           valor(QStringLiteral("select d.sig_siglaaerea from dbo.cliente c join dbo.cidade d on "
                                                "d.codigo = c.cod_cidade where c.codigo_cnpj_cpf = '11222333000181'"))
                               .toString() +
                           QStringLiteral(" / CNF"));
    // Only pieces of the body are checked, leaving its layout free. The two cubage rows appear as
    // length, height, width and quantity, hence 40x30x20x1 twice, and amounts use a decimal comma.
    for (const char* trecho : {"INFORMATIVO DE EMERGÊNCIA", "Ordem de coleta nº 701", "DESTINO 701", "ORDEM 701",
                               "TIPO DA OPERAÇÃO: AÉREO", "Cubagem : 40x30x20x1 | 40x30x20x1", "Valor: R$ 100,00",
                               "Peso: 10,00 Kg", "Doctos Diversos : NF-123CTE-9", "Solicitante : JOANA"})
        EXPECT_TRUE(corpo.contains(QString::fromUtf8(trecho))) << trecho << "\n" << corpo.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.tblsmtpmail")).toInt(), 0) << "Fechar sends nothing";

    responde(true);
    enviar->trigger();
    // The queued mail is found by the subject the second compose window showed, so one check
    // covers both that it was queued and that the subject was kept.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.tblsmtpmail where subject = :s"), {assunto}).toInt(), 1);

    tela->setChaveColeta(1, 702);
    tela->PesquisarClick(tela);
    // The list is compared as a whole below, so earlier messages are cleared first.
    hook.clear();
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não é permitida a impressão de Coletas Canceladas!")});
    EXPECT_EQ(valor(QStringLiteral("select impressa from dbo.coleta where numero_coleta = 702")).toString(), QStringLiteral("N"));
}

// The check list asks for the payer's tax id first; no order open, no check list.
TEST_F(ColetaTelaTest, CheckListNeedsTheOrdersPayer)
{
    EXPECT_FALSE(tela->BtnCheckList->isEnabled());
    user::click(tela->Incluir);
    ASSERT_TRUE(tela->BtnCheckList->isEnabled());
    user::click(tela->BtnCheckList);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Informe o CNPJ do Pagador!")});
}

// On the dispatch note the clerk finds the sender's other order through "Pesquisa de Coletas",
// opens the note's order with F12, and is told when the sender has none left.
TEST_F(ColetaTelaTest, DispatchNoteFindsTheSendersOrdersAndOpensItsOrder)
{
    // The fixture's screen is not needed here: the order is opened from the note instead, as a
    // window of its own.
    tela->close();
    user::processEvents();
    insereDuasColetas();
    QPointer<TFCadNotaDespacho> nota = new TFCadNotaDespacho;
    nota->show();
    nota->IncluirClick();
    nota->CbGrpColeta->setCurrentText(QStringLiteral("SAO"));
    user::typeText(nota->DbEdt_Coleta, QStringLiteral("701"));
    korv::db::Dataset& nd = *nota->Documento().Qry_NotaDespacho;
    ASSERT_EQ(nd.fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).asString(), QStringLiteral("11222333000181"));

    QStringList listadas;
    // Runs while the search window is open and walks its whole dataset, so the test sees every
    // order offered and not just the one chosen.
    hook.answerDialog("TFPesqColetas", [&listadas](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqColetas&>(janela);
        korv::db::Dataset& linhas = *pesquisa.DBGrid1->dataset();
        int linha702 = -1;
        int linha = 0;
        // The row number is counted along with the dataset because the double click addresses the
        // grid by row. With 701 in row 0 and 702 in row 1, `linha702` becomes 1.
        for (linhas.first(); !linhas.eof(); linhas.next(), ++linha) {
            listadas << linhas.fieldByName(QStringLiteral("numero_coleta")).asString();
            if (listadas.last() == QLatin1String("702"))
                linha702 = linha;
        }
        user::doubleClickGridRow(pesquisa.DBGrid1, linha702);
        return pesquisa.result();
    });
    user::click(nota->btnLocColetas);
    // The order already on the note is offered together with the other one.
    EXPECT_EQ(listadas, (QStringList{QStringLiteral("701"), QStringLiteral("702")}));
    EXPECT_EQ(nd.fieldByName(QStringLiteral("COD_COLETA")).asString(), QStringLiteral("702"));
    // The note's text follows the new choice, so linking another order replaces what came from
    // 701.
    EXPECT_EQ(nd.fieldByName(QStringLiteral("OBSERVACAO_COLETA")).asString(), QStringLiteral("ORDEM 702"));

    QString aberta;
    // The answer is queued under FCadColeta, without the T that begins the class name; the other
    // dialogs here are named with it.
    hook.answerDialog("FCadColeta", [&aberta](QWidget& janela) {
        auto& coleta = dynamic_cast<TFCadColeta&>(janela);
        // The text is read before Sair, while the window still holds the order.
        aberta = coleta.DbEdt_Observacao->text();
        user::click(coleta.Sair);
        return 0;
    });
    user::pressKey(nota->DbEdt_Coleta, Qt::Key_F12);
    EXPECT_EQ(aberta, QStringLiteral("ORDEM 702"));
    // Looking at the order and leaving it must not change the link on the note.
    EXPECT_EQ(nd.fieldByName(QStringLiteral("COD_COLETA")).asString(), QStringLiteral("702"));

    // Without a `where`, both orders are cancelled, which leaves the search nothing to offer.
    runScript("update dbo.coleta set status = 'C'");
    // Earlier steps may have left messages, so the check is that exactly one is added. No answer
    // is queued for the search, because the message has to come in its place.
    const int mensagensAntes = int(hook.messages().size());
    user::click(nota->btnLocColetas);
    ASSERT_EQ(hook.messages().size(), mensagensAntes + 1);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Coleta não encontrada!"));
    nota->close();
    user::processEvents();
}

}  // namespace
