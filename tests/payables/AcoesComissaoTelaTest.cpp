// The commission movement's batch actions and payments, driven by its widgets: the deletion of a
// period's entries by status, the recalculation through the editor, the verification, the payment
// dialog with its balance and period checks, the reversal, the postponement and the payment-date
// search; and a save whose verification fails stores nothing.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QPointer>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/UDadosPagamentoComissaoAgente.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Drives the real screen with the modal dialogs answered by hook. An answer must be registered
// before the click that raises its dialog, because the click returns only once the dialog is
// closed. The tests then compare what the screen shows with what the tables hold, mostly through
// sequencias() and situacao().
class AcoesComissaoTelaTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        ExibeValores = QStringLiteral("S");
        // Agent AGX gets one entry per case: 1 and 9 pending, 3 pending but already released, 5 a
        // duplicate of 3, 6 banned, 7 paid by document 1. Entry 9 alone lies in the second week,
        // which shows whether an action stays within its period. The totals are the sums of the
        // parts, such as 35 + 12 + 5 = 52 for entry 3, and the tests compute payments from them.
        runScript(R"sql(
            delete from comissao_agentes.movimentocomissao_historico;
            delete from comissao_agentes.movimentocomissaocache;
            insert into comissao_agentes.movimentocomissao
              (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, periodo_final, comissao_ref, status,
               liberado_para_pgto, situacao, peso_taxado, vl_tx_comissao, vl_tx_emergencia, vl_tx_redespacho, tot_valores,
               verifica, num_historico)
            values ('AGX', 1, 1, 5002, '2026-03-01', '2026-03-07', 'E', 'P', false, 'SEM VALORES.', 30, 36, 0, 0, 36, 'SIM', null),
                   ('AGX', 3, 1, 5001, '2026-03-01', '2026-03-07', 'E', 'P', true, 'LIBERADO', 8, 35, 12, 5, 52, 'SIM', null),
                   ('AGX', 5, 1, 5001, '2026-03-01', '2026-03-07', 'E', 'D', false, 'DUPLICIDADE COM O LANÇAMENTO 3.', 8, 35, 12, 5, 52, 'SIM', null),
                   ('AGX', 6, 1, 5004, '2026-03-01', '2026-03-07', 'E', 'X', false, 'MOVIMENTO BANIDO.', 8, 45, 0, 0, 45, 'SIM', null),
                   ('AGX', 7, 1, 5005, '2026-03-01', '2026-03-07', 'C', 'B', false, 'LIBERADO', 20, 10, 0, 0, 10, 'SIM', 1),
                   ('AGX', 9, 1, 5003, '2026-03-08', '2026-03-14', 'E', 'P', false, 'SEM VALORES.', 80, 103, 0, 0, 103, 'SIM', null);
            insert into comissao_agentes.movimentocomissao_historico (sig_agente, numero, data_pagamento, periodo_de, periodo_ate, total)
            values ('AGX', 1, '2026-03-15', '2026-03-01', '2026-03-07', 10);
            insert into comissao_agentes.movimentocomissao_lancamento_tipo values (1, 'BONUS', false, false), (2, 'DESCONTO', true, false);
        )sql");
    }
    // The windows go before the base fixture ends, so none of them outlives the session it was
    // opened in.
    void TearDown() override
    {
        for (QPointer<TFCadMovimentoComissao>& t : telas) {
            // The pointer is read again after close(): if closing destroyed the form, the QPointer
            // is null and the delete below does nothing.
            if (t)
                t->close();
            delete t.data();
        }
        user::processEvents();
        ComissaoTest::TearDown();
    }
    // Writes one row per button and reloads the session's rights, without which the new rows would
    // not be seen. The upsert lets a test change its mind: "N" followed by the default "S" for the
    // same button updates the same row instead of failing on the key.
    void direitos(std::initializer_list<const char*> botoes, const char* valor = "S")
    {
        for (const char* botao : botoes)
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'PAGOP', 'Comissão', "
                                        "'Movimento de Comissão', :b, :v) on conflict (cod_grupoempresa, usuario, desc_nivel1, "
                                        "desc_nivel2, desc_nivel3, desc_nivel4, desc_btn) do update set enabled_btn = excluded.enabled_btn"),
                         {UsuarioLogadoCurto, QLatin1String(botao), QLatin1String(valor)});
        RecarregaDireitosSessao(&main());
    }
    // The answer to the agent search is registered first, since the click opens that search. The
    // returned reference stays valid until TearDown, or until the form is closed and destroyed; a
    // second call opens another window beside the first.
    TFCadMovimentoComissao& abreComAgente()
    {
        auto* t = new TFCadMovimentoComissao;
        telas.push_back(t);
        t->show();
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGX"));
        user::click(t->SB_PesqGrupoCliente);
        return *t;
    }
    // Lists the agent's remaining entries in order, "1,3,5,6,7,9" on the untouched seed. The
    // filter is pasted into the SQL text, so it must be a constant condition written by the test.
    // When no row matches, string_agg gives null and the result is an empty string.
    QString sequencias(const QString& filtro = QStringLiteral("true"))
    {
        return valor(QStringLiteral("select string_agg(sequencia::text, ',' order by sequencia) from comissao_agentes.movimentocomissao "
                                    "where sig_agente = 'AGX' and ") + filtro)
            .toString();
    }
    // Packs status, release flag and payment document into one text: "B L 2" is paid by document
    // 2, "P L " is released and unpaid. The trailing space stays when there is no document, and
    // the coalesce keeps a null number from turning the whole text null.
    QString situacao(int sequencia)
    {
        return valor(QStringLiteral("select status || ' ' || case when liberado_para_pgto then 'L' else '-' end || ' ' || "
                                    "coalesce(num_historico::text, '') from comissao_agentes.movimentocomissao "
                                    "where sig_agente = 'AGX' and sequencia = :s"),
                     {sequencia})
            .toString();
    }
    // Triggers the menu entry by its exact text, without opening the menu. A text that matches no
    // entry triggers nothing and reports nothing, so the expectation that follows has to notice
    // it.
    static void aciona(QMenu* menu, const QString& item)
    {
        for (QAction* a : menu->actions())
            if (a->text() == item)
                a->trigger();
    }
    // Prepares the text for an input box that opens later, which is why the text is captured by
    // value. The box is always accepted; a user who gives no answer is played by blank text, not
    // by a cancel.
    void responde(const QString& texto)
    {
        hook.answerDialog(QStringLiteral("InputBox"), [texto](QWidget& caixa) {
            static_cast<QInputDialog&>(caixa).setTextValue(texto);
            return int(QDialog::Accepted);
        });
    }
    // Answers the payment dialog: "Pagar em" typed, Gravar pressed; what it showed is kept.
    void pagaCom(const QString& pagarEm, QString* periodo = nullptr)
    {
        // The lambda runs when the dialog opens, not here, so the string behind periodo must still
        // exist at the click that starts the payment.
        hook.answerDialog(QStringLiteral("TFDadosPagamentoComissaoAgente"), [pagarEm, periodo](QWidget& w) {
            auto& dialogo = dynamic_cast<TFDadosPagamentoComissaoAgente&>(w);
            // The period is read before anything is typed, so it is the one the dialog proposed.
            if (periodo)
                *periodo = dialogo.MaskPeriodoInicio->text() + QLatin1Char('-') + dialogo.MaskPeriodoFinal->text();
            user::typeText(dialogo.EdtDescricao, QStringLiteral("semana 1"));
            // The mask supplies the separators, so dates are passed as bare digits: "20032026"
            // stands for 20/03/2026.
            user::typeText(dialogo.MaskPagarEm, pagarEm);
            user::click(dialogo.Gravar);
            // If Gravar refuses, the dialog stays open and its modal loop would never return to
            // the test. Sair ends it, and result() then tells the two outcomes apart.
            if (dialogo.isVisible())
                user::click(dialogo.Sair);
            return dialogo.result();
        });
    }
    // The empty case is handled apart because last() may not be called on an empty list.
    QString ultimaMensagem() const { return hook.messages().isEmpty() ? QString() : hook.messages().last(); }

    // Each window opened by the test, for TearDown to close. QPointer turns null by itself when a
    // form is destroyed earlier.
    std::vector<QPointer<TFCadMovimentoComissao>> telas;
};

// Deleting a period's pending entries leaves its released, paid, banned and duplicate ones and
// the other periods; deleting duplicates leaves the pending ones. Without the right the buttons
// stay off and the database refuses all the same.
TEST_F(AcoesComissaoTelaTest, ExclusaoPorStatusDoPeriodo)
{
    direitos({"Excluir"}, "N");
    {
        TFCadMovimentoComissao& tela = abreComAgente();
        tela.pgPrincipal->setCurrentWidget(tela.TabTotal);
        EXPECT_FALSE(tela.btnExcPendentes->isEnabled()) << "no Excluir right";
        // The call goes straight to the movement, past the disabled button, so the refusal has to
        // come from below the screen.
        EXPECT_THROW(tela.Movimento().ExcluirPorStatus(QDateTime(QDate(2026, 3, 1), QTime()),
                                                       QDateTime(QDate(2026, 3, 7), QTime()), QStringLiteral("P")),
                     std::exception);
    }
    direitos({"Excluir"});
    // The cases run in this order on the same data, so the second list builds on the first.
    // Removing duplicates takes entry 5; removing pending ones then takes only entry 1, because 3
    // is released and 9 belongs to the next week.
    const struct {
        QPushButton* TFCadMovimentoComissao::*botao;
        const char* restam;
    } casos[] = {{&TFCadMovimentoComissao::btnExcDuplicidades, "1,3,6,7,9"}, {&TFCadMovimentoComissao::btnExcPendentes, "3,6,7,9"}};
    TFCadMovimentoComissao& tela = abreComAgente();
    tela.pgPrincipal->setCurrentWidget(tela.TabTotal);
    for (const auto& caso : casos) {
        korv::db::Dataset* totais = tela.Visoes().TotalGeral;
        // The current row of the totals decides which period is deleted. It is located anew for
        // each case because the totals are read again after a deletion.
        ASSERT_TRUE(totais->locate(QStringLiteral("PERIODO_INICIAL"), QDateTime(QDate(2026, 3, 1), QTime())));
        ASSERT_TRUE((tela.*caso.botao)->isEnabled());
        user::click(tela.*caso.botao);
        EXPECT_EQ(sequencias(), QLatin1String(caso.restam)) << hook.messages().join('|').toStdString();
        EXPECT_TRUE(totais->isActive()) << "the totals are read again";
    }
}

// "Recalcular" puts each entry to verify through the editor's Alterar, Calcular and Gravar,
// skips those released by hand, and stops at the first the editor refuses, naming it.
TEST_F(AcoesComissaoTelaTest, RecalcularPulaNaoVerificadasEParaNaRecusa)
{
    // Entries 1 and 9 get a wrong total of 1, so a recalculation is visible as 36 and 103. Entry 3
    // is marked as not to verify and gets 2, a value that recalculating would overwrite.
    runScript(R"sql(
        update comissao_agentes.movimentocomissao set liberado_para_pgto = true, situacao = 'LIBERADO', vl_tx_comissao = 1,
               tot_valores = 1 where sequencia in (1, 9);
        update comissao_agentes.movimentocomissao set verifica = 'NÃO', vl_tx_comissao = 2, tot_valores = 2 where sequencia = 3;
    )sql");
    TFCadMovimentoComissao& tela = abreComAgente();
    tela.pgPrincipal->setCurrentWidget(tela.TabExtrato);
    tela.pgExtrato->setCurrentWidget(tela.TabLiberadas);
    user::click(tela.btnRecalcularLiberadas);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Recalculo concluído."));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(sequencia || ':' || tot_valores::numeric(10,2), ',' order by sequencia) "
                                   "from comissao_agentes.movimentocomissao where sequencia in (1, 3, 9)"))
                  .toString(),
              QStringLiteral("1:36.00,3:2.00,9:103.00"))
        << "the note-released entry 3 keeps its values";
    // Recalculating walks through the entries in the editor, and the agent must still be selected
    // when it ends.
    EXPECT_EQ(tela.Movimento().Agente, QStringLiteral("AGX"));

    // An entry whose note is gone calculates to nothing, which Gravar refuses.
    adminExecute(QStringLiteral("update comissao_agentes.movimentocomissao set num_nd = 5099, liberado_para_pgto = true, "
                                "verifica = 'SIM' where sequencia = 3"));
    // Entry 9 is made wrong again: if the run went on past the refusal at entry 3, its total would
    // return to 103.
    adminExecute(QStringLiteral("update comissao_agentes.movimentocomissao set tot_valores = 1 where sequencia = 9"));
    // Selecting the page that is already current signals no change in Qt. The detour through
    // another page makes the released list read the rows just altered behind the screen's back.
    tela.pgExtrato->setCurrentWidget(tela.TabGeral);
    tela.pgExtrato->setCurrentWidget(tela.TabLiberadas);
    hook.answerMessageContaining(QStringLiteral("Valores"), QMessageBox::Ok);
    user::click(tela.btnRecalcularLiberadas);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Obrigatório preencher um dos campos de Valores.")));
    // The message gives the entry, the agent and the note as group and number, here group 1 and
    // note 5099.
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Recalculo interrompido no lançamento 3 do agente AGX (ND 1-5099)."));
    EXPECT_EQ(valor(QStringLiteral("select tot_valores::numeric(10,2)::text from comissao_agentes.movimentocomissao where sequencia = 9"))
                  .toString(),
              QStringLiteral("1.00"))
        << "the entries after the refusal are left";

    // An empty list keeps the agent.
    runScript("update comissao_agentes.movimentocomissao set status = 'X' where status = 'P';");
    // The pending page is opened only after the pending entries were banned, so its list has no
    // row to recalculate.
    tela.pgExtrato->setCurrentWidget(tela.TabPendentes);
    user::click(tela.btnRecalcularPendentes);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Recalculo concluído."));
    EXPECT_EQ(tela.Movimento().Agente, QStringLiteral("AGX"));
    EXPECT_TRUE(tela.btnVerifPendencia->isEnabled());
}

// A balance below zero is refused before the question; other entries are paid without the
// released-period check and leave the movement's period boxes alone.
TEST_F(AcoesComissaoTelaTest, SaldoNegativoEOutrosLancamentos)
{
    direitos({"Incluir"});
    // The discount of 80 falls in the first week, where only entry 3 is released: 52 - 80 = -28, a
    // negative balance. The bonus of 25 lies in an April week without any movement entry, so a
    // released-period check would have nothing to find there.
    runScript(R"sql(
        insert into comissao_agentes.movimentocomissao_lancamento
          (sig_agente, seq_lancamento, periodo_inicial, periodo_final, id_lancamento_tipo, vl_lancamento, empresa_ref)
        values ('AGX', 1, '2026-03-01', '2026-03-07', 2, 80, 'K'), ('AGX', 2, '2026-04-01', '2026-04-07', 1, 25, 'V');
    )sql");
    TFCadMovimentoComissao& tela = abreComAgente();
    tela.pgPrincipal->setCurrentWidget(tela.TabExtrato);
    tela.pgExtrato->setCurrentWidget(tela.TabLiberadas);
    pagaCom(QStringLiteral("20032026"));
    user::click(tela.btnPagarComissao);
    // The whole message list is compared, which also proves that no confirmation question was
    // shown.
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("O desconto não pode ser maior do que o valor total a ser pago no "
                                                          "período informado!")});
    // Entry 7 was paid by the seed; no other entry may have joined it.
    EXPECT_EQ(sequencias(QStringLiteral("status = 'B'")), QStringLiteral("7"));

    // The second page holds the other entries, and the row located on it is the one that gets
    // paid.
    tela.pgLiberadas->setCurrentIndex(1);
    tela.Visoes().Lancamentos->locate(QStringLiteral("SEQ_LANCAMENTO"), 2);
    // Kept for comparison after the payment, which must not move the movement's own period boxes.
    const QString antes = tela.MaskEdit_Inicio->text();
    hook.answerMessageContaining(QStringLiteral("Confirma Pagamento"), QMessageBox::Yes);
    QString periodo;
    pagaCom(QStringLiteral("20042026"), &periodo);
    ASSERT_TRUE(tela.btnPagarLancamentos->isEnabled());
    user::click(tela.btnPagarLancamentos);
    // The dialog proposes the period of the entry itself, April, and not the March week of the
    // movement.
    EXPECT_EQ(periodo, QStringLiteral("01/04/2026-07/04/2026"));
    // Number 2 follows the seeded document 1, and the total is the bonus alone. The description
    // was typed as "semana 1" and is stored in capitals.
    EXPECT_EQ(valor(QStringLiteral("select numero || ':' || total::numeric(10,2) || ':' || descricao "
                                   "from comissao_agentes.movimentocomissao_historico where numero = 2"))
                  .toString(),
              QStringLiteral("2:25.00:SEMANA 1"));
    EXPECT_EQ(tela.MaskEdit_Inicio->text(), antes);
}

// The clerk pays an agent's week and takes it back: verification, payment with its date, the
// document in the history, its reversal and the entries released again.
TEST_F(AcoesComissaoTelaTest, CaminhoDoPagamentoEEstorno)
{
    direitos({"Incluir", "Excluir", "Alterar"});
    TFCadMovimentoComissao& tela = abreComAgente();
    tela.pgPrincipal->setCurrentWidget(tela.TabExtrato);
    tela.pgExtrato->setCurrentWidget(tela.TabPendentes);
    user::click(tela.btnVerifPendencia);
    // The verification also releases entry 9 of the other week, which is why the pending grid is
    // empty below and why the last count of this test is three.
    EXPECT_EQ(situacao(1), QStringLiteral("P L ")) << "5002 at its tariff is released";
    EXPECT_EQ(tela.GridPendente->datasetModel()->rowCount(), 0) << "the pending view is read again";

    tela.pgExtrato->setCurrentWidget(tela.TabLiberadas);
    // The located row stands for its whole week: paying from entry 1 also pays entry 3, but not
    // entry 9.
    ASSERT_TRUE(tela.Visoes().Liberado->locate(QStringLiteral("SEQUENCIA"), 1));
    hook.answerMessageContaining(QStringLiteral("Confirma Pagamento"), QMessageBox::No);
    pagaCom(QStringLiteral("10032026"));
    user::click(tela.btnPagarComissao);
    EXPECT_EQ(situacao(1), QStringLiteral("P L ")) << "No pays nothing";
    // The row is located again instead of relying on the cursor to have survived the declined
    // attempt.
    ASSERT_TRUE(tela.Visoes().Liberado->locate(QStringLiteral("SEQUENCIA"), 1));
    hook.answerMessageContaining(QStringLiteral("Confirma Pagamento"), QMessageBox::Yes);
    pagaCom(QStringLiteral("10032026"));
    user::click(tela.btnPagarComissao);
    // Both entries of the week carry the new document's number, 2, beside the "B" of a paid entry.
    EXPECT_EQ(situacao(1) + QLatin1Char('|') + situacao(3), QStringLiteral("B L 2|B L 2")) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela.MaskEdit_Inicio->text() + tela.MaskEdit_Final->text(), QStringLiteral("01/03/202607/03/2026"));

    tela.pgPrincipal->setCurrentWidget(tela.TabHistorico);
    ASSERT_EQ(tela.GridDocumentos->datasetModel()->rowCount(), 2);
    // The seeded document 1 is in the list too, yet the cursor starts on the new one.
    EXPECT_EQ(tela.Visoes().Documentos->fieldByName(QStringLiteral("NUMERO")).asInteger(), 2);
    // The document's total is the sum of the week's two entries, 36 + 52 = 88.
    EXPECT_EQ(tela.Visoes().Documentos->fieldByName(QStringLiteral("TOTAL")).asCurrency(), korv::db::Currency(88));
    EXPECT_EQ(tela.GridNdsDocumento->datasetModel()->rowCount(), 2);

    // The payment-date search: a text that is no date, a date nobody was paid on, the first
    // document's date.
    responde(QStringLiteral("31/02/2026"));
    aciona(tela.PopupDocumentos, QStringLiteral("Localizar Data Pagamento"));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Data invalida!"));
    responde(QStringLiteral("01/01/2026"));
    aciona(tela.PopupDocumentos, QStringLiteral("Localizar Data Pagamento"));
    // A valid date without a payment leaves the cursor where it was, on document 2.
    EXPECT_EQ(tela.Visoes().Documentos->fieldByName(QStringLiteral("NUMERO")).asInteger(), 2);
    responde(QStringLiteral("15/03/2026"));
    aciona(tela.PopupDocumentos, QStringLiteral("Localizar Data Pagamento"));
    EXPECT_EQ(tela.Visoes().Documentos->fieldByName(QStringLiteral("NUMERO")).asInteger(), 1);
    // The search left the cursor on document 1; the postponement and the reversal below are meant
    // for document 2.
    tela.Visoes().Documentos->locate(QStringLiteral("NUMERO"), 2);

    // Postponement: a blank answer does nothing, a date before the payment is refused, a later one
    // is shown.
    const auto postergada = [this] {
        return valor(QStringLiteral("select coalesce(to_char(data_pagamento_postergada, 'DD/MM/YYYY'), '') "
                                    "from comissao_agentes.movimentocomissao_historico where numero = 2"))
            .toString();
    };
    // Each case gives the text typed, the refusal expected and the date stored afterwards. The
    // second date is one day before the payment of 10/03/2026. The accepted date comes last, so
    // the earlier cases can still expect an empty field.
    for (const auto& [digitado, mensagem, esperado] :
         {std::tuple{"  ", "", ""}, std::tuple{"09/03/2026", "A nova data de pagamento não pode ser anterior ao pagamento (10/03/2026).", ""},
          std::tuple{"17/03/2026", "", "17/03/2026"}}) {
        const qsizetype antes = hook.messages().size();
        hook.answerMessageContaining(QStringLiteral("prorrogação"), QMessageBox::Yes);
        responde(QString::fromUtf8(digitado));
        aciona(tela.PopupDocumentos, QStringLiteral("Postergar Pagamento"));
        EXPECT_EQ(postergada(), QLatin1String(esperado)) << digitado;
        // The confirmation question counts as one message in each case, and a refusal adds a
        // second: a blank answer raises the count by 1, the date 09/03/2026 by 2.
        EXPECT_EQ(hook.messages().size(), antes + (*mensagem ? 2 : 1)) << digitado;
        if (*mensagem)
            EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(mensagem));
    }

    ASSERT_TRUE(tela.ExtornarPagamento->isEnabled());
    user::click(tela.ExtornarPagamento);
    EXPECT_EQ(tela.GridDocumentos->datasetModel()->rowCount(), 1)
        << valor(QStringLiteral("select string_agg(numero::text, ',') from comissao_agentes.movimentocomissao_historico")).toString().toStdString()
        << hook.messages().join('|').toStdString();
    // The reversal clears the document number and returns the status to "P" but keeps the release
    // flag, so the entries can be paid again without another verification.
    EXPECT_EQ(situacao(1) + QLatin1Char('|') + situacao(3), QStringLiteral("P L |P L "));
    tela.pgPrincipal->setCurrentWidget(tela.TabExtrato);
    // The released page was still the current one, so the detour is needed to have its list read
    // again.
    tela.pgExtrato->setCurrentWidget(tela.TabGeral);
    tela.pgExtrato->setCurrentWidget(tela.TabLiberadas);
    EXPECT_EQ(tela.GridLiberado->datasetModel()->rowCount(), 3) << "both entries released again, beside the other week's";
}

// A save whose verification fails leaves nothing behind.
TEST_F(AcoesComissaoTelaTest, GravarEVerificarJuntos)
{
    direitos({"Incluir"});
    adminExecute(QStringLiteral(
        "create function pg_temp.falha() returns trigger language plpgsql as $$ begin "
        "raise exception 'verificação indisponível'; end $$"));
    // The trigger fires only on an update that sets situacao. An insert passes untouched, so the
    // save gets as far as the verification and fails there, after the entry has been written.
    runScript(R"sql(
        create function comissao_agentes.teste_falha_verificacao() returns trigger language plpgsql as $$
        begin raise exception 'verificação indisponível'; end $$;
        create trigger teste_falha before update of situacao on comissao_agentes.movimentocomissao
          for each row execute function comissao_agentes.teste_falha_verificacao();
    )sql");
    TMovimentoComissao& m = abreComAgente().Movimento();
    m.Incluir();
    m.Qry_Movimento->fieldByName(QStringLiteral("PERIODO_INICIAL")).setValue(QDateTime(QDate(2026, 3, 1), QTime()));
    m.Qry_Movimento->fieldByName(QStringLiteral("PERIODO_FINAL")).setValue(QDateTime(QDate(2026, 3, 7), QTime()));
    m.Qry_Movimento->fieldByName(QStringLiteral("NUM_ND")).setValue(5003);
    // The fields were set on the dataset without any widget, so the note check is called by hand
    // before the save.
    m.ConfereNd();
    EXPECT_THROW(m.Gravar(), std::exception);
    // Only the seeded entries remain. A save that committed before verifying would show one more
    // number here.
    EXPECT_EQ(sequencias(), QStringLiteral("1,3,5,6,7,9"));
    EXPECT_TRUE(m.EmEdicao()) << "the entry stays in edit";
}

}  // namespace
