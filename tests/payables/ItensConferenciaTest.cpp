// The items of a carrier invoice under check, through the check screen and the dialog host: the
// divergence grades, the AWB check with its duplicate warning and recalculation on the hidden
// waybill, the unregistered AWB with its pending and number change, the refusals of the save and
// the deletions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QMenu>
#include <QPointer>

#include "airwaybills/modelo/UAWB.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;
using korv::db::Currency;

namespace {

// Turns a literal into an amount. The parse result is dereferenced directly, so the text must be a
// valid decimal with a point, as SQL writes it.
Currency moeda(const char* texto)
{
    return *Currency::fromSqlText(texto);
}

// One cent is already a divergence here, unlike in the grade given by AvaliaValorImportado.
// Charged 100.00 against calculated 99.98 gives 0.02 over. A calculated value of 0 is compared
// like any other, so 120.00 against 0 is over by the whole 120.00. The responsibility is C for a
// difference in either direction and empty when the amounts are equal.
TEST(DivergenciaItemTest, ComparaExatoSemTolerancia)
{
    struct Caso {
        const char *cobrado, *calculado, *menor, *maior, *responsabilidade;
    };
    const Caso casos[] = {
        {"100.00", "100.01", "0.01", "0", "C"},   {"100.00", "100.02", "0.02", "0", "C"},
        {"100.00", "99.98", "0", "0.02", "C"},    {"100.00", "100.00", "0", "0", ""},
        {"120.00", "100.00", "0", "20.00", "C"},  {"120.00", "0", "0", "120.00", "C"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.cobrado) + " x " + caso.calculado);
        const DivergenciaItem d = AvaliaDivergencia(moeda(caso.cobrado), moeda(caso.calculado));
        EXPECT_EQ(d.aMenor, moeda(caso.menor));
        EXPECT_EQ(d.aMaior, moeda(caso.maior));
        EXPECT_EQ(d.responsabilidade, QLatin1String(caso.responsabilidade));
    }
}

// Two comparisons run in order. First the AWB's charged amount is set against the calculated one
// with a cent of tolerance: 100.00 against 100.01 passes, against 100.02 it does not. Then the
// imported item is set against the AWB's amount with no tolerance, so 100.01 against 100.00 is
// already divergent.
TEST(DivergenciaItemTest, GradeDoImportadoTemUmCentavoDeToleranciaEDepoisComparaOValorDoAwb)
{
    struct Caso {
        const char *item, *calculado, *cobrado, *grade;
    };
    // The fifth row shows which amounts the first comparison uses: the item's 120.00 is well above
    // the calculated 100.00, yet the grade is the AWB total's, because the AWB's own 100.00
    // matches the calculation.
    const Caso casos[] = {
        {"100.00", "100.01", "100.00", "OK"},
        {"100.00", "99.99", "100.00", "OK"},
        {"100.00", "100.02", "100.00", "Valor cobrado menor que valor calculado."},
        {"100.00", "99.98", "100.00", "Valor cobrado maior que valor calculado."},
        {"120.00", "100.00", "100.00", "Valor Total no AWB divergente."},
        {"100.01", "100.00", "100.00", "Valor Total no AWB divergente."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.calculado);
        EXPECT_EQ(AvaliaValorImportado(moeda(caso.item), moeda(caso.calculado), moeda(caso.cobrado)), QString::fromUtf8(caso.grade));
    }
}

// Drives the real screen over seeded data: abre loads an invoice, the tests type and click, and
// results are read both from the widgets and from the database. The screen is created on the first
// abre and then reused, so a test that needs none, such as the earlier-items grid, works without
// it.
class ItensConferenciaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // Dependent rows are deleted before the invoices. The seeds then set up contrasts:
        // 70009001 has dispatch note 9001 and is already charged 90.5 in ANTERIOR, while 70009002
        // has no note and no earlier charge. F1 starts with a commission of 10 and income tax of
        // 2, which later totals depend on.
        runScript(QStringLiteral("delete from tempdb.importafatcia; delete from dbo.faturaciaitem_pendencia; delete from dbo.faturaciaitem; delete from dbo.faturacia;") +
                  awbtest::fixturaTarifas() + awbtest::fixturaNotas() + QStringLiteral(R"sql(
            insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, conteudo, embalagem, data_awb, total_awb,
                                 peso_real, peso_taxado, status)
            values ('70009001', 'CAR', 'GRU', 'REC', 'PECAS', 'CAIXA', '2026-03-01', 300, 42.5, 43, 'E'),
                   ('70009002', 'CAR', 'GRU', 'REC', 'PECAS', 'CAIXA', '2026-03-01', 80, 2.3, 3, 'E');
            insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values ('70009001', 'CAR', 1, 9001);
            insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat, vl_comissao, vl_ir)
              values ('CAR', 'ANTERIOR', '2026-05-10', 0, 0), ('CAR', 'F1', '2026-06-10', 10, 2);
            insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor) values ('CAR', 'ANTERIOR', '70009001', 90.5);
        )sql"));
    }
    void TearDown() override
    {
        // The screen goes before the session is torn down, since its datasets work on that
        // session. Pending events are then processed while the session still exists. Deleting a
        // null pointer is harmless when a test opened no screen.
        delete tela.data();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Puts the key in the screen and searches, as the clerk would. Calling it again reloads from
    // the database in the same window, so references to the screen's datasets taken before stay
    // usable.
    void abre(const QString& fatura = QStringLiteral("F1"))
    {
        if (!tela) {
            tela = new TFCadConferencia_FaturaCia;
            tela->show();
        }
        tela->ChaveTransportadora() = QStringLiteral("CAR");
        tela->ChaveFatura() = fatura;
        user::click(tela->Pesquisar);
    }
    QString texto(const QString& sql, const QVariantList& valores = {}) { return valor(sql, valores).toString(); }
    // Reads the current row of the items dataset, which during an edit includes values not saved
    // yet.
    korv::db::Field& item(const char* campo) { return tela->Conferencia().Qry_Itens->fieldByName(QLatin1String(campo)); }
    // Queues the reply to the next input box. The text is captured by value because the handler
    // runs later, when the dialog opens, after this function has returned. The cast to a reference
    // throws if another kind of dialog turns up.
    void respondeTexto(const QString& resposta)
    {
        hook.answerDialog(QStringLiteral("InputBox"), [resposta](QWidget& caixa) {
            auto& entrada = dynamic_cast<QInputDialog&>(caixa);
            entrada.setTextValue(resposta);
            return int(QDialog::Accepted);
        });
    }
    // Triggers the action of the grid's popup menu directly, without opening the menu. Replies
    // must be queued before the call. A missing action marks the test as failed but leaves just
    // this helper, so the caller goes on.
    void alteraNumAwb()
    {
        auto* acao = tela->DBGridItens->findChild<QMenu*>(QStringLiteral("PopupItens"))->findChild<QAction*>(QStringLiteral("AlterarNumAwb"));
        ASSERT_TRUE(acao);
        acao->trigger();
    }

    // Becomes null by itself when the screen is destroyed, which keeps the delete in TearDown
    // valid either way.
    QPointer<TFCadConferencia_FaturaCia> tela;
};

TEST_F(ItensConferenciaTest, AwbCadastradoAvisaDuplicidadeRecalculaEExigeObservacaoDaCobrancaAMaior)
{
    // The expected freight comes from the same hidden recalculation the screen uses, so the test
    // does not hard-code a tariff result. What it checks is how that value reaches the item.
    TAWB referencia(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
    const Currency calculado = referencia.RecalculaAWBOculto(QStringLiteral("CAR"), QStringLiteral("70009001"));
    // The two bounds make the case meaningful: the freight must be above zero and below the
    // waybill's 300 for the item to count as over-billed.
    ASSERT_GT(calculado, Currency());
    ASSERT_LT(calculado, moeda("300"));

    abre();
    user::click(tela->IncluirItem);
    // While an item is being edited the invoice tab is hidden; it is expected back once the item
    // is saved.
    EXPECT_FALSE(tela->PageControl->isTabVisible(tela->PageControl->indexOf(tela->TabFatura)));
    EXPECT_TRUE(tela->SB_PesqAwb->isEnabled());
    // The check of the number runs as the typing ends, so the reply is queued first. The date and
    // amount in the text are those of the ANTERIOR invoice, and the warning does not stop the
    // inclusion.
    hook.answerMessageContaining(QStringLiteral("AWB/CTRC já cadastrado na fatura ANTERIOR\nVencimento em 10/05/2026, Valor 90,5"),
                                 QMessageBox::Ok);
    user::typeText(tela->DbEdt_NumAwb, QStringLiteral("70009001"));
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela->DbEdt_Origem->text(), QStringLiteral("GRU"));
    // For a registered AWB the amount comes from the waybill, here 300, and cannot be typed over.
    EXPECT_TRUE(tela->DbEdt_ValorTotal->isReadOnly());
    EXPECT_EQ(item("VALOR_CALC").asCurrency(), calculado);
    EXPECT_EQ(item("DIVERGENCIA_A_MAIOR").asCurrency(), moeda("300") - calculado);
    EXPECT_EQ(item("DIVERGENCIA_A_MENOR").asCurrency(), Currency());
    EXPECT_EQ(tela->RgResponsabilidade->value(), QStringLiteral("C"));
    // The recalculation must leave no temporary table behind in the session.
    EXPECT_FALSE(valor("select to_regclass('pg_temp.importafaturacia') is not null").toBool());

    // A typed divergence is replaced by the calculated one when the edit is left.
    user::clearText(tela->DbEdt_DivMaior);
    user::typeText(tela->DbEdt_DivMaior, QStringLiteral("1,00"));
    EXPECT_EQ(item("DIVERGENCIA_A_MAIOR").asCurrency(), moeda("300") - calculado);

    // An over-billed item is not saved without an observation. The refusal keeps the item in edit,
    // so the clerk can fill the field and save again.
    hook.answerMessageContaining(QStringLiteral("Por favor preencha o campo Observação Divergência!"), QMessageBox::Ok);
    user::click(tela->GravarItem);
    EXPECT_TRUE(tela->Conferencia().ItemEmEdicao());
    user::typeText(tela->DbEdt_ObsDivergencia, QStringLiteral("tarifa cheia"));
    user::click(tela->GravarItem);
    ASSERT_FALSE(tela->Conferencia().ItemEmEdicao()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 0);
    // C is the responsibility set by the divergence, followed by the observation, which was typed
    // in lower case and is stored in capitals.
    EXPECT_EQ(texto("select responsabilidade_divergencia || obs_divergencia from dbo.faturaciaitem where fatura = 'F1'"),
              QStringLiteral("CTARIFA CHEIA"));
    // The header's totals follow in the same transaction: 300 - 10 commission + 2 income tax.
    EXPECT_EQ(tela->DbEdt_TotalAwbs->text(), QStringLiteral("300,00"));
    EXPECT_EQ(valor("select total_liq from dbo.faturacia where fatura = 'F1'").value<Currency>(), moeda("292"));
    EXPECT_TRUE(texto("select string_agg(acao, '|') from dbo.faturaciaitem_log where fatura = 'F1'").startsWith(QStringLiteral("Inclusão")));
    // The history shown is the saved row's AWB in every invoice that charged it, newest first.
    korv::db::Dataset& historico = *tela->Conferencia().Qry_ItensLog;
    // Two rows: the item just saved in F1 and the one seeded in ANTERIOR for the same AWB.
    ASSERT_EQ(historico.recordCount(), 2);
    EXPECT_EQ(historico.fieldByName(QStringLiteral("FATURA")).asString(), QStringLiteral("F1"));
    EXPECT_TRUE(tela->PageControl->isTabVisible(tela->PageControl->indexOf(tela->TabFatura)));
}

TEST_F(ItensConferenciaTest, AwbNaoCadastradoPedeOsDadosAbrePendenciaETrocaDeNumeroALiquida)
{
    abre();
    user::click(tela->IncluirItem);
    user::typeText(tela->DbEdt_NumAwb, QStringLiteral("5550001"));
    // With no waybill to copy from, the route fields open for typing; compare the read-only amount
    // of a registered AWB.
    EXPECT_FALSE(tela->DbEdt_Origem->isReadOnly());
    // An over-billed item with no calculated value still needs all the red fields first.
    hook.answerMessageContaining(QStringLiteral("Preenchimento obrigatório"), QMessageBox::Ok);
    user::click(tela->GravarItem);
    // An unknown airport code is refused as soon as it is typed and the field is emptied, so it
    // cannot reach the save. Known codes are accepted in lower case.
    hook.answerMessageContaining(QStringLiteral("Sigla Aérea não Existe."), QMessageBox::Ok);
    user::typeText(tela->DbEdt_Destino, QStringLiteral("zzz"));
    EXPECT_EQ(tela->DbEdt_Destino->text(), QString());
    user::typeText(tela->DbEdt_Origem, QStringLiteral("gru"));
    user::typeText(tela->DbEdt_Destino, QStringLiteral("rec"));
    user::typeText(tela->MaskEdt_Emissao, QStringLiteral("01032026"));
    user::typeText(tela->DbEdt_ValorTotal, QStringLiteral("80,00"));
    user::click(tela->GravarItem);
    ASSERT_FALSE(tela->Conferencia().ItemEmEdicao()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    korv::db::Dataset& grade = *tela->Conferencia().Qry_ViewConf;
    // The row must be located before its fields are read, and the locate also makes it the current
    // row for the number change below.
    ASSERT_TRUE(grade.locate(QStringLiteral("NUM_AWB"), korv::db::Variant(QStringLiteral("5550001"))));
    EXPECT_EQ(grade.fieldByName(QStringLiteral("DESCRICAO_LOG_TIPO")).asString(), QStringLiteral("AWB NÃO CADASTRADO"));
    EXPECT_EQ(grade.fieldByName(QStringLiteral("STATUS_AWB")).asString(), QStringLiteral("NÃO CADASTRADO"));

    // The input box and the confirmation come in this order within one action, so their replies
    // are queued together before it is triggered.
    respondeTexto(QStringLiteral("70009002"));
    hook.answerMessageContaining(QStringLiteral("AWB alterado de 5550001 para 70009002"), QMessageBox::Ok);
    alteraNumAwb();
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(texto("select num_awb from dbo.faturaciaitem where fatura = 'F1'"), QStringLiteral("70009002"));
    // The grid is not reloaded: the row still says 5550001, whose pending the procedure knows settled.
    respondeTexto(QStringLiteral("70009001"));
    hook.answerMessageContaining(QStringLiteral("Não é possível alterar o registro selecionado."), QMessageBox::Ok);
    alteraNumAwb();
    abre();
    // After the reload the row carries the new number. It is a registered AWB with no open
    // pending, so the change is refused for this reason and not because of a stale row.
    ASSERT_TRUE(grade.locate(QStringLiteral("NUM_AWB"), korv::db::Variant(QStringLiteral("70009002"))));
    hook.answerMessageContaining(QStringLiteral("Não é possível alterar o registro selecionado."), QMessageBox::Ok);
    alteraNumAwb();
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
}

TEST_F(ItensConferenciaTest, GravarAvisaAwbSemNdEmFaturaDeClienteEGravaAssimMesmo)
{
    abre();
    // 70009002 has no dispatch note: warned, and saved.
    user::click(tela->IncluirItem);
    user::typeText(tela->DbEdt_NumAwb, QStringLiteral("70009002"));
    user::typeText(tela->DbEdt_ObsDivergencia, QStringLiteral("sem NDs"));
    // The two spaces inside the message are part of the text being matched; tidying them here
    // would break the match.
    hook.answerMessageContaining(QStringLiteral("Este AWB não possui NDs  alocadas em fatura"),
                                 QMessageBox::Ok);
    user::click(tela->GravarItem);
    ASSERT_FALSE(tela->Conferencia().ItemEmEdicao()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(
        valor("select count(*) from dbo.faturaciaitem where fatura = 'F1' and num_awb = '70009002'").toInt(),
        1);

    // 70009001's note 9001 is not on a client invoice yet: the same warning; once it is, none.
    EXPECT_FALSE(valor("select dbo.stored_faturaciaitem_verifica_awb('car', '70009001')").toBool());
    // Giving the note an invoice code is the one change between the two calls, so it alone
    // accounts for the answer turning true.
    runScript(
        "update dbo.nota_despacho set ext_cod_fatura = 501 where cod_grupoempresa = 1 and numero_nd = 9001");
    EXPECT_TRUE(valor("select dbo.stored_faturaciaitem_verifica_awb('car', '70009001')").toBool());
    // Drops the messages collected so far. Without this the warning of the first save would still
    // be in the list and the check for its absence would fail.
    hook.clear();
    user::click(tela->IncluirItem);
    hook.answerMessageContaining(QStringLiteral("AWB/CTRC já cadastrado na fatura ANTERIOR"),
                                 QMessageBox::Ok);
    user::typeText(tela->DbEdt_NumAwb, QStringLiteral("70009001"));
    user::typeText(tela->DbEdt_ObsDivergencia, QStringLiteral("tarifa cheia"));
    user::click(tela->GravarItem);
    ASSERT_FALSE(tela->Conferencia().ItemEmEdicao()) << hook.messages().join('|').toStdString();
    EXPECT_FALSE(hook.messages().join('|').contains(QStringLiteral("não possui NDs")))
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor("select count(*) from dbo.faturaciaitem where fatura = 'F1'").toInt(), 2);
}

TEST_F(ItensConferenciaTest, RecusaGuardaODigitadoEExclusaoDeImportadoLevaTodosEAtualizaTotais)
{
    // Both invoices start open. The two items of IMPORTADA are marked as imported and add up to
    // its total of 120, which lets the deletion show its effect on the totals.
    runScript(R"sql(
        insert into dbo.faturacia (sig_transportadora, fatura, status) values ('CAR', 'PAGA', 'L'), ('CAR', 'IMPORTADA', 'L');
        insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, importacao)
          values ('CAR', 'IMPORTADA', '70009001', 50, true), ('CAR', 'IMPORTADA', '70009002', 70, true);
        update dbo.faturacia set total_fat_cia = 120 where fatura = 'IMPORTADA';
    )sql");
    // Paid by another clerk while this one types an item: the database refuses it.
    abre(QStringLiteral("PAGA"));
    user::click(tela->IncluirItem);
    user::typeText(tela->DbEdt_NumAwb, QStringLiteral("70009002"));
    user::typeText(tela->DbEdt_ObsDivergencia, QStringLiteral("sem NDs"));
    // The status changes in the database after the screen has loaded it, so the screen still
    // offers the save and the refusal has to come from the database.
    runScript("update dbo.faturacia set status = 'P' where fatura = 'PAGA'");
    hook.answerMessageContaining(QStringLiteral("está paga"), QMessageBox::Ok);
    user::click(tela->GravarItem);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    // The refused save keeps the edit open with the typed number, so the clerk loses nothing.
    EXPECT_TRUE(tela->Conferencia().ItemEmEdicao());
    EXPECT_EQ(tela->DbEdt_NumAwb->text(), QStringLiteral("70009002"));
    // The edit is still open after the refusal and is cancelled before another invoice is
    // searched.
    user::click(tela->CancelarItem);
    // Opened again, the paid invoice offers no change of its items.
    abre(QStringLiteral("PAGA"));
    EXPECT_FALSE(tela->IncluirItem->isEnabled());
    EXPECT_FALSE(tela->Importar->isEnabled());

    abre(QStringLiteral("IMPORTADA"));
    ASSERT_EQ(tela->Conferencia().Qry_Itens->recordCount(), 2);
    // Refusing the second question keeps everything.
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    // Imported items take two confirmations: one for the item and one for the fact that the whole
    // import goes with it. A No to the second must leave both rows.
    hook.answerMessageContaining(QStringLiteral("Esta fatura foi importada"), QMessageBox::No);
    user::click(tela->ExcluirItem);
    EXPECT_EQ(valor("select count(*) from dbo.faturaciaitem where fatura = 'IMPORTADA'").toInt(), 2);
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    hook.answerMessageContaining(QStringLiteral("Esta fatura foi importada"), QMessageBox::Yes);
    user::click(tela->ExcluirItem);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    // One row was selected but both are gone, because deleting an imported item removes the
    // invoice's imported items together.
    EXPECT_EQ(valor("select count(*) from dbo.faturaciaitem where fatura = 'IMPORTADA'").toInt(), 0);
    EXPECT_EQ(tela->DbEdt_TotalAwbs->text(), QStringLiteral("0,00"));
    // With no item left there is nothing to delete, and the button follows that.
    EXPECT_FALSE(tela->ExcluirItem->isEnabled());
}

// --- Imported invoices --------------------------------------------------------------------------------

TEST_F(ItensConferenciaTest, CargaDaFaturaImportadaCriaOCabecalhoGraduaCadaItemESegueNasRecusas)
{
    // Each staged item takes a different path: 70009001 is registered and delivered, 5550002 has
    // no waybill and no origin, and 70009003 has a waybill with status L. The header is staged as
    // 'car' and 'nova' in lower case to show that the invoice is created as NOVA.
    runScript(R"sql(
        insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, total_awb, status)
        values ('70009003', 'CAR', 'GRU', 'REC', '2026-03-01', 50, 'L');
        insert into tempdb.importafatcia (session, cia, fatura, dtvencimento) values ('S1', 'car', 'nova', '2026-07-01');
        insert into tempdb.importafatciaitem (session, ordem, awb, vlawb, origem, destino) values
          ('S1', 1, '70009001', 300, null, null), ('S1', 2, '5550002', 45.5, null, 'REC'), ('S1', 3, '70009003', 50, null, null);
    )sql");
    abre(QStringLiteral("NENHUMA"));
    // The load asks for one text, and the reply is blank on purpose. 5550002, staged with no
    // origin, is saved with DIV in that place.
    respondeTexto(QStringLiteral("  "));
    tela->Conferencia().CarregaFaturaCiaImportada(QStringLiteral("S1"));
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    // No message box may appear during a load: item problems are written as grades in the staging
    // table instead.
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    // The load must give the screen back in interactive mode and without its hidden waybill form;
    // otherwise later edits by the clerk would run under the conditions of the load.
    EXPECT_TRUE(tela->Conferencia().ModoInterativo);
    EXPECT_EQ(tela->Conferencia().FormAwbOculto(), nullptr);
    EXPECT_EQ(texto("select status || status_analise_fatura || to_char(vencimento_fat, 'DD/MM/YYYY') from dbo.faturacia "
                    "where fatura = 'NOVA'"),
              QStringLiteral("LX01/07/2026"));
    // Just two of the three items are here: the undelivered 70009003 is graded but not inserted.
    // The registered item gets its route from the waybill, since none was staged.
    EXPECT_EQ(texto("select string_agg(num_awb || ':' || sig_origem || sig_destino || ':' || importacao || ':' || obs_divergencia, '|' "
                    "order by num_awb) from dbo.faturaciaitem where fatura = 'NOVA'"),
              QStringLiteral("5550002:DIVREC:true:INSERIDO VIA IMPORTAÇÃO|70009001:GRUREC:true:INSERIDO VIA IMPORTAÇÃO"));
    TAWB referencia(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
    const Currency calculado = referencia.RecalculaAWBOculto(QStringLiteral("CAR"), QStringLiteral("70009001"));
    korv::db::Dataset grades(&main(), QStringLiteral("select stawb, vlawbcalc from tempdb.importafatciaitem where session = 'S1' order by ordem"));
    grades.open();
    ASSERT_EQ(grades.recordCount(), 3);
    EXPECT_EQ(grades.fieldByName(QStringLiteral("stawb")).asString(), QStringLiteral("Valor cobrado maior que valor calculado."));
    EXPECT_EQ(grades.fieldByName(QStringLiteral("vlawbcalc")).asCurrency(), calculado);
    grades.next();
    // An unregistered AWB has no calculated value, so its 45.5 counts as charged above zero.
    EXPECT_EQ(grades.fieldByName(QStringLiteral("stawb")).asString(), QStringLiteral("Valor cobrado maior que valor calculado."));
    grades.next();
    // An undelivered AWB is graded without a freight calculation, so its calculated value stays at
    // zero although 50 was charged.
    EXPECT_EQ(grades.fieldByName(QStringLiteral("stawb")).asString(), QStringLiteral("AWB não Entregue!"));
    EXPECT_EQ(grades.fieldByName(QStringLiteral("vlawbcalc")).asCurrency(), Currency());
    EXPECT_EQ(tela->DbEdt_Fatura->text(), QStringLiteral("NOVA"));
    EXPECT_EQ(tela->Conferencia().Qry_ViewConf->recordCount(), 2);
    // 300 plus 45.50; the rejected 50 is left out of the total.
    EXPECT_EQ(tela->DbEdt_TotalAwbs->text(), QStringLiteral("345,50"));

    // Loading it again adds to the invoice that now exists; the items already there are refused
    // by the record procedure and graded with its text.
    tela->Conferencia().CarregaFaturaCiaImportada(QStringLiteral("S1"));
    EXPECT_EQ(valor("select count(*) from dbo.faturacia where fatura = 'NOVA'").toInt(), 1);
    EXPECT_TRUE(texto("select stawb from tempdb.importafatciaitem where session = 'S1' and ordem = 1").contains(QStringLiteral("já está na fatura")));
}

TEST_F(ItensConferenciaTest, CargaSemVencimentoOuSemItensNaoCriaNadaECargaQueParaDizOItem)
{
    // Each session breaks in its own way: SEMVENC has an item but no due date, SEMITENS a complete
    // header but no items, and PARA three items of which the second will be made to fail.
    runScript(R"sql(
        insert into tempdb.importafatcia (session, cia, fatura, dtvencimento) values
          ('SEMVENC', 'CAR', 'X1', null), ('SEMITENS', 'CAR', 'X2', '2026-07-01'), ('PARA', 'CAR', 'X3', '2026-07-01');
        insert into tempdb.importafatciaitem (session, ordem, awb, vlawb) values ('SEMVENC', 1, '70009001', 10),
          ('PARA', 1, '70009002', 80), ('PARA', 2, '5550003', 10), ('PARA', 3, '70009001', 300);
    )sql");
    abre(QStringLiteral("NENHUMA"));
    hook.answerMessageContaining(QStringLiteral("não traz a transportadora, o número ou o vencimento"), QMessageBox::Ok);
    tela->Conferencia().CarregaFaturaCiaImportada(QStringLiteral("SEMVENC"));
    hook.answerMessageContaining(QStringLiteral("não tem AWBs / CTRCs"), QMessageBox::Ok);
    tela->Conferencia().CarregaFaturaCiaImportada(QStringLiteral("SEMITENS"));
    // The header and the presence of items are checked before the invoice is created, so a refused
    // load leaves no empty invoice behind.
    EXPECT_EQ(valor("select count(*) from dbo.faturacia where fatura in ('X1', 'X2')").toInt(), 0);
    // A registered AWB without its route cannot be saved: the load stops there and says so; the
    // item before stays, the one after is not loaded.
    runScript("insert into dbo.awb (awb, sig_transportadora, data_awb, total_awb, status) values ('70009004', 'CAR', '2026-03-01', 10, 'E');"
              "update tempdb.importafatciaitem set awb = '70009004' where session = 'PARA' and ordem = 2;");
    hook.answerMessageContaining(QStringLiteral("Importação interrompida no item 2 (AWB 70009004): Preenchimento obrigatório"),
                                 QMessageBox::Ok);
    tela->Conferencia().CarregaFaturaCiaImportada(QStringLiteral("PARA"));
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(texto("select string_agg(num_awb, '|') from dbo.faturaciaitem where fatura = 'X3'"), QStringLiteral("70009002"));
    // The coalesce shows an ungraded item as a dash. The second item carries a grade although its
    // save failed, so grading comes before saving, and the third was not reached.
    EXPECT_EQ(
        texto("select string_agg(coalesce(stawb, '-'), '|' order by ordem) from tempdb.importafatciaitem "
              "where session = 'PARA'"),
        QStringLiteral("Valor cobrado maior que valor calculado.|Valor cobrado maior que valor calculado.|-"))
        << "the items reached keep their grades; the one after the stop has none";
    // An interrupted load has to clean up like a complete one: interactive mode is back and the
    // item that failed is no longer in edit.
    EXPECT_TRUE(tela->Conferencia().ModoInterativo);
    EXPECT_FALSE(tela->Conferencia().ItemEmEdicao());
}

TEST_F(ItensConferenciaTest, PlanilhaDeItensEncenadaEntraNaFaturaDaTelaESemSessaoNadaMuda)
{
    // The sheet as the reader leaves it in the session table, staged for the invoice on screen.
    main().execute(QStringLiteral("select dbo.prepara_importacao_faturaciaitem()"));
    // The row with a blank AWB is skipped, which is why the staging below answers 2 for three
    // rows. The last row gives its route as a lower-case code and a city name, and both must end
    // as codes: GRU and REC.
    main().execute(QStringLiteral("insert into auximpfaturaciaitem values ('70009002', 80, null, null, null), "
                                  "(' ', 1, null, null, null), ('5550009', 12.3, null, 'gru', 'recife')"));
    EXPECT_EQ(valor("select dbo.stored_importa_faturaciaitem('CAR', 'F1', 'S9')").toInt(), 2);
    abre(QStringLiteral("F1"));
    tela->Conferencia().CarregaFaturaCiaImportada(QStringLiteral("S9"));
    // 70009002 came with no route and takes it from its waybill; 12.3 is shown as 12.30 by the
    // cast to two decimals.
    EXPECT_EQ(texto("select string_agg(num_awb || sig_origem || sig_destino || valor::numeric(10,2), '|' order by num_awb) "
                    "from dbo.faturaciaitem where fatura = 'F1'"),
              QStringLiteral("5550009GRUREC12.30|70009002GRUREC80.00"));

    // Through the screen: without the operator's web session the sheet is not staged.
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("itens.csv"));
    QFile csv(arquivo);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("AWB;VALOR;SERVICO;SIG_ORIGEM;SIG_DESTINO\r\n70009001;300,00;;;\r\n");
    csv.close();
    // Answering No to the offer of a model sheet leads on to the choice of the file.
    hook.answerMessageContaining(QStringLiteral("Obter modelo de planilha"), QMessageBox::No);
    hook.answerNextFileName(arquivo);
    hook.answerMessageContaining(QStringLiteral("Não foi possível abrir a sessão web da importação."), QMessageBox::Ok);
    user::click(tela->Importar);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor("select count(*) from dbo.faturaciaitem where fatura = 'F1'").toInt(), 2);
    // The session table now holds the single row of the new sheet instead of the three inserted
    // above. The file was therefore read, and the run stopped before staging, with the invoice's
    // two items unchanged.
    EXPECT_EQ(valor("select count(*) from auximpfaturaciaitem").toInt(), 1);

    // Without a saved invoice on screen there is nothing to import into.
    user::click(tela->Incluir);
    hook.answerMessageContaining(QStringLiteral("Cadastre a fatura antes de efetuar a importação"), QMessageBox::Ok);
    // The handler is called directly, so its own check is tested whatever the state of the button.
    tela->ImportarClick();
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
}

// --- Totals, divergences and payment ---------------------------------------------------------------------

TEST_F(ItensConferenciaTest, TotaisDivergenciasLiberadasEPagamento)
{
    // The figures are chosen so that each total can be told apart. The items are worth 60, 40 and
    // 0; the first has a divergence of 30 but a discount value of 20; the second belongs to a
    // waybill that is now cancelled.
    runScript(R"sql(
        update dbo.faturacia set vl_comissao = 10, vl_desconto = 5, vl_ir = 2, vl_creditos = 3, vl_despesas_postagem = 1
         where fatura = 'F1';
        update dbo.awb set status = 'C' where awb = '70009002';
        insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, divergencia_a_maior, valor_desconto_credito_fatura,
                                       responsabilidade_divergencia)
        values ('CAR', 'F1', '70009001', 60, 30, 20, 'A'), ('CAR', 'F1', '70009002', 40, null, null, 'C'),
               ('CAR', 'F1', '5550004', 0, 0, null, null);
    )sql");
    abre();
    // Three items exist but two are counted: the one with a zero amount is left out.
    EXPECT_EQ(tela->EdtQtdAwbs->text(), QStringLiteral("2"));
    EXPECT_EQ(tela->EdtTotalCancelados->text(), QStringLiteral("40,00"));
    // The total follows the item's discount value of 20, not its divergence of 30.
    EXPECT_EQ(tela->EdtTotalDivMaior->text(), QStringLiteral("20,00"));
    // The header's save takes the charged total from the items and nets it.
    user::click(tela->Alterar);
    user::click(tela->Gravar);
    EXPECT_EQ(tela->DbEdt_TotalAwbs->text(), QStringLiteral("100,00"));
    // The net is 100 charged, less 10 commission and 5 discount, plus 2 income tax, 3 credits and
    // 1 postage: 91.
    EXPECT_EQ(tela->DbEdt_TotalLiquido->text(), QStringLiteral("91,00"));

    // Pending: the over-billed item and the cancelled AWB. The agent's one, released, becomes the
    // agent's discount.
    korv::db::Dataset& divergencias = *tela->Conferencia().Qry_Divergencias;
    ASSERT_EQ(divergencias.recordCount(), 2);
    ASSERT_TRUE(divergencias.locate(QStringLiteral("NUM_AWB"), korv::db::Variant(QStringLiteral("70009001"))));
    tela->RbDivLiberado->setChecked(true);
    user::typeText(tela->EdtObsGestor, QStringLiteral("acordado com o agente"), false);
    hook.answerMessageContaining(QStringLiteral("Atualizado com sucesso!"), QMessageBox::Ok);
    user::click(tela->BtnSalvarAlteracoes);
    // Releasing the item records the reason, the agent's discount flag, the user who did it and
    // the note in capitals. The user comes from the session, not from the screen.
    EXPECT_EQ(texto("select id_motivo || ':' || divergencia_desconto_agente || ':' || status_divergencia_por || ':' || obs_divergencia_gestor "
                    "from dbo.faturaciaitem where num_awb = '70009001' and fatura = 'F1'"),
              QStringLiteral("15:true:") + UsuarioLogadoCurto + QStringLiteral(":ACORDADO COM O AGENTE"));
    // The agent's discount takes the item's full amount of 60, neither its divergence of 30 nor
    // the 20 of its discount value.
    EXPECT_EQ(tela->EdtDescontosAgente->text(), QStringLiteral("60,00"));
    // The released item leaves the pending list at once, so one remains; it is then found again
    // under the released and agent filters.
    EXPECT_EQ(divergencias.recordCount(), 1);
    user::click(tela->RbFiltroLiberados);
    user::click(tela->RbRespAgente);
    EXPECT_EQ(divergencias.recordCount(), 1);

    // The item's observation through its panel.
    ASSERT_TRUE(tela->Conferencia().Qry_Itens->locate(QStringLiteral("NUM_AWB"), korv::db::Variant(QStringLiteral("70009002"))));
    user::click(tela->BtnAtualizarObsDiv);
    // The tabs are locked while the panel is open, so the current item cannot change under it.
    EXPECT_FALSE(tela->PageControl->isEnabled());
    tela->EdtObsPainel->setText(QStringLiteral("cancelado pela cia"));
    tela->RbObsLiberado->setChecked(true);
    hook.answerMessageContaining(QStringLiteral("Observação atualizada com sucesso!"), QMessageBox::Ok);
    user::click(tela->BtnObsOk);
    // L replaces the earlier C because the released option was chosen. Unlike the manager's note,
    // this observation keeps its lower case.
    EXPECT_EQ(texto("select responsabilidade_divergencia || obs_divergencia from dbo.faturaciaitem where num_awb = '70009002' "
                    "and fatura = 'F1'"),
              QStringLiteral("Lcancelado pela cia"));
    // Saving does not close the panel; it has to be closed for the tabs to be usable again.
    user::click(tela->BtnObsCancelar);
    EXPECT_TRUE(tela->PageControl->isEnabled());

    // Paying needs the check's Alterar right, which the database checks again.
    hook.answerMessageContaining(QStringLiteral("Usuário sem direito de alterar faturas"), QMessageBox::Ok);
    user::click(tela->BtnPagarFatura);
    EXPECT_EQ(texto("select status from dbo.faturacia where fatura = 'F1'"), QStringLiteral("L"));
    // The right is granted through the admin connection, for this user and this exact button of
    // the check. The session's rights are then reloaded before the payment is tried again.
    adminExecute(QStringLiteral("insert into dbo.acessonivel4btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
                                "desc_nivel4, desc_btn, enabled_btn) values (1, :u, 'OPERACIONAL', 'PAGOP', "
                                "'Transportadoras Aéreas / Rodoviárias', 'Conferência de Faturas das Cias', 'Alterar', 'S') "
                                "on conflict do nothing"),
                 {UsuarioLogadoCurto});
    RecarregaDireitosSessao(&main());
    hook.answerMessageContaining(QStringLiteral("Fatura paga com sucesso!"), QMessageBox::Ok);
    user::click(tela->BtnPagarFatura);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(tela->RbPago->isChecked());
    EXPECT_FALSE(tela->BtnPagarFatura->isEnabled());
    // The payment stores both the status and who paid, taken from the logged-in user.
    EXPECT_EQ(texto("select status || pago_por from dbo.faturacia where fatura = 'F1'"), QStringLiteral("P") + UsuarioLogadoCurto);
    // Paid once: the procedure refuses a second payment.
    hook.answerMessageContaining(QStringLiteral("já está paga"), QMessageBox::Ok);
    // The button is disabled by now, so the method is called directly to reach the refusal of the
    // database.
    EXPECT_FALSE(tela->Conferencia().PagarFatura());
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
    // Reopened as paid, it is only read: nothing offers a change the database refuses; the
    // AWB can still be seen.
    abre();
    ASSERT_TRUE(tela->RbPago->isChecked());
    for (QWidget* botao : std::initializer_list<QWidget*>{
             tela->IncluirItem, tela->ExcluirItem, tela->Importar, tela->BtnAtualizarObsDiv,
             tela->BtnSalvarAlteracoes, tela->BtnUtilizarCredito, tela->BtnIncluirLancamento,
             tela->BtnExcluirLancamento})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
    EXPECT_TRUE(tela->BtnVerAwb->isEnabled());
    EXPECT_TRUE(tela->PesquisarItem->isEnabled());
}

// --- Earlier credits and discounts, manual entries -------------------------------------------------------

// Which of the carrier's items the earlier-items grid lists: over-billed ones (any amount but 0)
// and those of a waybill not delivered, from the waybill and due date cut-offs on.
TEST_F(ItensConferenciaTest, GradeDeItensAnterioresListaCobradosAMaiorEAwbsNaoEntregues)
{
    struct Caso {
        const char* awb;
        const char* status;  // of the waybill; null: no waybill registered
        const char* data;
        const char* fatura;
        const char* divergencia;  // divergencia_a_maior; null for none
        bool listado;
    };
    // The rows pair up around each limit. A waybill dated 2013-10-01 is listed and one of
    // 2013-09-30 is not. A negative divergence counts, zero does not, but an undelivered waybill
    // is listed even with zero or none. Without a registered waybill an item is not listed,
    // whatever its divergence. PRORROGADA was due on 2014-12-31 like VENCIDA2014, but its
    // extension to 2015-01-01 brings it in.
    const Caso casos[] = {
        {"61000001", "E", "2026-03-01", "ANTERIOR", "30", true},
        {"61000002", "E", "2026-03-01", "ANTERIOR", "-4", true},
        {"61000003", "E", "2026-03-01", "ANTERIOR", "0", false},
        {"61000004", "E", "2026-03-01", "ANTERIOR", nullptr, false},
        {"61000005", "L", "2026-03-01", "ANTERIOR", nullptr, true},
        {"61000006", "C", "2026-03-01", "ANTERIOR", "0", true},
        {"61000007", "L", "2026-03-01", "ANTERIOR", "8", true},
        {"61000008", "E", "2013-09-30", "ANTERIOR", "5", false},
        {"61000009", "L", "2013-09-30", "ANTERIOR", "0", false},
        {"61000010", "E", "2013-10-01", "ANTERIOR", "5", true},
        {"61000011", nullptr, nullptr, "ANTERIOR", "10", false},
        {"61000012", "E", "2026-03-01", "VENCIDA2014", "10", false},
        {"61000013", "L", "2026-03-01", "VENCIDA2014", "0", false},
        {"61000014", "E", "2026-03-01", "PRORROGADA", "10", true},
    };
    // The items seeded by the fixture are removed so that just the table's rows can be listed. The
    // CAN item would qualify in every other respect and must be left out because it belongs to
    // another carrier.
    runScript(R"sql(
        delete from dbo.faturaciaitem;
        insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat, vencimento_prorrogado_data)
          values ('CAR', 'VENCIDA2014', '2014-12-31', null), ('CAR', 'PRORROGADA', '2014-12-31', '2015-01-01'),
                 ('CAN', 'OUTRA', '2026-05-10', null);
        insert into dbo.awb (awb, sig_transportadora, data_awb, status) values ('61000099', 'CAN', '2026-03-01', 'L');
        insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, divergencia_a_maior)
          values ('CAN', 'OUTRA', '61000099', 10, 10);
    )sql");
    QStringList esperados;
    for (const Caso& caso : casos) {
        if (caso.status)
            runScript(QStringLiteral("insert into dbo.awb (awb, sig_transportadora, data_awb, status) values ('%1', 'CAR', '%2', '%3')")
                          .arg(QLatin1String(caso.awb), QLatin1String(caso.data), QLatin1String(caso.status)));
        // The divergence goes into the SQL without quotes, so that the word null becomes a real
        // null and not a text.
        runScript(QStringLiteral("insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, divergencia_a_maior) "
                                 "values ('CAR', '%1', '%2', 50, %3)")
                      .arg(QLatin1String(caso.fatura), QLatin1String(caso.awb),
                           caso.divergencia ? QLatin1String(caso.divergencia) : QLatin1String("null")));
        if (caso.listado)
            esperados << QStringLiteral("%1/%2").arg(QLatin1String(caso.fatura), QLatin1String(caso.awb));
    }
    // Just the expected list is sorted. The grid's rows are compared as they come, so its order by
    // invoice and then AWB is tested too.
    esperados.sort();

    TConferenciaFaturaCia conferencia(&main(), QStringLiteral("ADMIN"));
    conferencia.AbreCreditos(QStringLiteral("CAR"));
    QStringList listados;
    korv::db::Dataset& creditos = *conferencia.Qry_Creditos;
    // Both fields are trimmed before the comparison, so padding in the columns does not matter.
    for (creditos.first(); !creditos.eof(); creditos.next())
        listados << creditos.fieldByName(QStringLiteral("FATURA")).asString().trimmed() + QLatin1Char('/') +
                        creditos.fieldByName(QStringLiteral("NUM_AWB")).asString().trimmed();
    EXPECT_EQ(listados.join(QLatin1Char(' ')).toStdString(), esperados.join(QLatin1Char(' ')).toStdString());
}

TEST_F(ItensConferenciaTest, CreditoAnteriorUsadoDisputadoERemovidoELancamentosManuais)
{
    // The three earlier items differ in what decides their use: 70009001 is the carrier's
    // responsibility with 30, 70009002 the agent's with 12.5, and 60000001 has a waybill dated
    // just before the cut-off. Commission and income tax of F1 are set to zero so that its net
    // shows the credits alone.
    runScript(R"sql(
        insert into dbo.awb (awb, sig_transportadora, data_awb, status) values ('60000001', 'CAR', '2013-09-30', 'E');
        update dbo.faturaciaitem set divergencia_a_maior = 30, divergencia_a_menor = 0, responsabilidade_divergencia = 'C'
         where fatura = 'ANTERIOR';
        insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, divergencia_a_maior, responsabilidade_divergencia)
          values ('CAR', 'ANTERIOR', '60000001', 10, 10, 'C'), ('CAR', 'ANTERIOR', '70009002', 80, 12.5, 'A');
        update dbo.faturacia set vl_comissao = 0, vl_ir = 0 where fatura = 'F1';
    )sql");
    abre();
    korv::db::Dataset& creditos = *tela->Conferencia().Qry_Creditos;
    // The AWB dated before the cut-off is not offered.
    ASSERT_EQ(creditos.recordCount(), 2);
    // The carrier filter keeps the item with responsibility C, so the list and both totals come
    // down to its 30.
    user::click(tela->RbDescCia);
    EXPECT_EQ(creditos.recordCount(), 1);
    EXPECT_EQ(tela->LblTotalCreditos->text(), QStringLiteral("Total : 30"));
    EXPECT_EQ(tela->MemoTotalCobrar->toPlainText(), QStringLiteral("Total a ser cobrado da\nCIA: 30"));

    user::click(tela->BtnUtilizarCredito);
    EXPECT_FALSE(tela->PageControl->isEnabled());
    EXPECT_EQ(tela->EdtValorCredito->text(), QStringLiteral("30,00"));
    // The agent's value is offered just for items flagged as discounted from the agent, which this
    // one is not.
    EXPECT_FALSE(tela->EdtValorAgente->isVisible());
    hook.answerMessageContaining(QStringLiteral("Incluído com sucesso!"), QMessageBox::Ok);
    user::click(tela->BtnCreditoOk);
    EXPECT_TRUE(tela->PageControl->isEnabled());
    // F1 has no items, so using the credit of 30 as a discount takes its net to -30; the amounts
    // are stored with four decimals.
    EXPECT_EQ(texto("select vl_desconto || '|' || total_liq from dbo.faturacia where fatura = 'F1'"), QStringLiteral("30.0000|-30.0000"));
    EXPECT_EQ(tela->DbEdt_VlDescontos->text(), QStringLiteral("30,00"));
    // A second clerk using the same earlier item on another invoice is refused.
    EXPECT_THROW(runScript("select dbo.stored_faturaciaitem_utiliza_credito_desconto('CAR', 'ANTERIOR', '70009001', 'F1', null, 30)"),
                 std::exception);
    user::click(tela->RbDescCia);
    hook.answerMessageContaining(QStringLiteral("Removido com sucesso!"), QMessageBox::Ok);
    // The same button works both ways: on an item already used by this invoice it takes the credit
    // back at once, without opening the panel.
    user::click(tela->BtnUtilizarCredito);
    EXPECT_FALSE(tela->PnlCredito->isVisible());
    EXPECT_EQ(texto("select vl_desconto::text from dbo.faturacia where fatura = 'F1'"), QStringLiteral("0.0000"));

    // An item discounted from the agent offers the agent's value too.
    runScript("update dbo.faturaciaitem set divergencia_desconto_agente = true where fatura = 'ANTERIOR' and num_awb = '70009002'");
    abre();
    user::click(tela->RbDescAgente);
    user::click(tela->BtnUtilizarCredito);
    EXPECT_TRUE(tela->EdtValorAgente->isVisible());
    // The agent's value starts from the item's full amount of 80, not from its divergence of 12.5.
    EXPECT_EQ(tela->EdtValorAgente->text(), QStringLiteral("80,00"));
    user::click(tela->BtnCreditoCancelar);

    // The first click is made with the entry still blank, to get the refusal; the same button then
    // saves once an amount and a justification are typed.
    hook.answerMessageContaining(QStringLiteral("Todos os campos em vermelho devem estar preenchidos!!!"), QMessageBox::Ok);
    user::click(tela->BtnIncluirLancamento);
    user::clearText(tela->EdtLancCredito);
    user::typeText(tela->EdtLancCredito, QStringLiteral("5,50"), false);
    user::typeText(tela->EdtLancJustificativa, QStringLiteral("frete de retorno"), false);
    user::click(tela->BtnIncluirLancamento);
    // A manual credit raises the net, whereas an earlier credit used as a discount lowers it: with
    // nothing else on the invoice, 5.5 of credit gives a net of 5.5.
    EXPECT_EQ(texto("select vl_creditos || '|' || total_liq from dbo.faturacia where fatura = 'F1'"), QStringLiteral("5.5000|5.5000"));
    ASSERT_EQ(tela->Conferencia().Qry_Lancamentos->recordCount(), 1);
    user::click(tela->BtnExcluirLancamento);
    // Deleting the entry takes its amount out of the invoice again, so the header's credits follow
    // the list of entries in both directions.
    EXPECT_EQ(texto("select vl_creditos::text from dbo.faturacia where fatura = 'F1'"), QStringLiteral("0.0000"));
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
}

}  // namespace
