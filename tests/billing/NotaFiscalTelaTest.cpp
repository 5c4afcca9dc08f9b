// The service invoice (NF) as the billing clerk issues it, through the real screens, the NF
// lookup and the dialog host: an NF with a priced item and a discount line, found again in the
// invoice screen's "Nota Fiscal" tab, tied to its invoice when the tab is left, printed to PDF
// with its first-print stamp kept; the tie check's rounding and refusals; the lookup's criteria.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "billing/modelo/UNotaFiscal.h"
#include "billing/tela/UCadFatura.h"
#include "billing/tela/UFrmNotaFiscal.h"
#include "billing/tela/UPesqComplexaFatura.h"
#include "billing/tela/UPesqComplexaNF.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "platform/report/Saida.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

// The client of seeded invoice 900. The SQL scripts below repeat this id as a literal, so the two
// must change together, or the NF and the invoice no longer have the same client.
const QString kCliente = QStringLiteral("11222333000181");

// Each test starts from one invoice, 900 of group 1, with gross 110, discount 10 and net 100.
// lancaNota types an NF that adds up to the same net, so a test gets a matching NF from it and a
// differing one by adding an item.
class NotaFiscalTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        // Group 1 gets the right to issue NFs and series '1', which a new NF takes from its group.
        // Tests that look up num_nf with serie_nf = '1' rely on this. The invoice's dependent rows
        // go before the invoice itself.
        runScript("delete from dbo.nota_fiscal; delete from dbo.nota_fiscal_fatura; delete from dbo.fatura_cc; "
                  "delete from dbo.faturaitem; delete from dbo.fatura;"
                  "update dbo.grupoempresa set permite_emitir_nfs = true, serie_nf = '1' where codigo = 1;"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, tot_bruto, desconto, tot_liquido, data_emissao) "
                  "values (1, 900, '11222333000181', 110, 10, 100, '2026-12-01');");
        todosDireitosNivel3(QStringLiteral("Faturamento"), QStringLiteral("Lançamento NF"));
    }
    // Screens still open are deleted before the session ends. A screen that already deleted itself
    // on closing has left its QPointer null, so it is not deleted twice.
    void TearDown() override
    {
        if (nota)
            delete nota.data();
        if (fatura)
            delete fatura.data();
        user::processEvents();
        // The output path is shared by the whole process. Emptying it keeps a test's path, whose
        // temporary folder is gone by now, from reaching the next test.
        korv::report::DefineImpressoraArquivo({});
        SessaoTest::TearDown();
    }
    // Adds the invoice screen's rights, with the one to see its amounts, to the NF rights given in
    // SetUp. Only tests that work through the screens call it; the conflict clause accepts rows
    // that already exist.
    void faturista()
    {
        adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                    "'Lançamento Fatura', 'S') on conflict do nothing"));
        adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                    "'Lançamento Fatura', 'Exibe Valores', 'S') on conflict do nothing"));
        todosDireitosNivel3(QStringLiteral("Faturamento"), QStringLiteral("Lançamento Fatura"));
    }
    // Chooses a combo entry as a user would. Qt emits activated only for user interaction, not for
    // setCurrentIndex, so the signal is sent by hand for the code that listens to it.
    static void escolhe(QWidget* raiz, const QString& nome, int indice)
    {
        auto* caixa = raiz->findChild<korv::ui::DBLookupCombo*>(nome);
        // A fatal assertion returns from this helper only; the calling test goes on with the combo
        // unset.
        ASSERT_NE(caixa, nullptr) << nome.toStdString();
        caixa->setCurrentIndex(indice);
        emit caixa->activated(indice);
    }
    // An NF typed on the screen: header, then an item of 2 x 55 and a discount typed as 10.
    void lancaNota(TFrmNotaFiscal& tela, const QString& numero)
    {
        user::click(tela.Incluir);
        user::typeText(tela.Edit(QStringLiteral("NUM_NF")), numero);
        user::typeText(tela.Edit(QStringLiteral("CNPJ")), kCliente);
        escolhe(&tela, QStringLiteral("DBLC_Natureza"), 0);
        escolhe(&tela, QStringLiteral("DBLC_Servico"), 0);
        user::typeText(tela.Edit(QStringLiteral("CONDPAGTO")), QStringLiteral("30 DIAS"));
        // The header is saved before any item is typed, because the screen does not open the items
        // page for an NF still being inserted.
        user::click(tela.Gravar);
        // The series is part of the condition because a number may repeat in another series: one
        // test keeps an NF 124 in series 2 while it types 124 in series 1.
        ASSERT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_fiscal where num_nf = :n and serie_nf = '1'"), {numero.toInt()}).toInt(), 1)
            << hook.messages().join('|').toStdString();
        tela.PageControl->setCurrentIndex(1);
        user::click(tela.Itens->Incluir);
        user::typeText(tela.Itens->Campos->edit(QStringLiteral("QTDE")), QStringLiteral("2"));
        user::typeText(tela.Itens->Campos->edit(QStringLiteral("VLRUNIT")), QStringLiteral("55"));
        // The total is worked out while the item is still being typed: 2 x 55 = 110, before
        // Gravar.
        EXPECT_EQ(tela.Itens->Qry->fieldByName(QStringLiteral("VLRTOT")).asFloat(), 110.0);
        EXPECT_TRUE(tela.Itens->Campos->edit(QStringLiteral("VLRTOT"))->isReadOnly());
        user::typeText(tela.Itens->Campos->edit(QStringLiteral("DISCRIMINACAO")), QStringLiteral("Agenciamento de carga"));
        user::click(tela.Itens->Gravar);
        user::click(tela.Itens->Incluir);
        // With the discount box ticked the total is typed directly, without quantity or unit
        // price. It is typed as a positive 10 and stored as -10, so the NF adds up to 110 - 10 =
        // 100.
        user::click(tela.ChkDesconto);
        user::typeText(tela.Itens->Campos->edit(QStringLiteral("VLRTOT")), QStringLiteral("10"));
        user::typeText(tela.Itens->Campos->edit(QStringLiteral("DISCRIMINACAO")), QStringLiteral("Desconto comercial"));
        user::click(tela.Itens->Gravar);
        // Leaves the header page in front, where callers go on.
        tela.PageControl->setCurrentIndex(0);
    }
    // QPointer turns null when the widget is destroyed, which lets a test tell a screen that
    // closed from one that refused to.
    QPointer<TFrmNotaFiscal> nota;
    QPointer<TFCadFatura> fatura;
};

// The steps build on each other: NF 123 is created untied, found by its value, tied to invoice 900
// on leaving the tab, then printed and finally refused for change. An early failure therefore
// brings down the later checks.
TEST_F(NotaFiscalTelaTest, FaturistaLancaNotaAtrelaNaFaturaAchaNaPesquisaEImprime)
{
    faturista();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("nf.pdf"));
    korv::report::DefineImpressoraArquivo(pdf);

    // From the menu: no invoice, no preset client.
    nota = new TFrmNotaFiscal;
    nota->show();
    user::click(nota->Incluir);
    nota->PageControl->setCurrentIndex(1);
    EXPECT_EQ(nota->PageControl->currentIndex(), 0) << "no items for an NF being typed";
    // Answers are queued before the action that raises the message. The count of pending answers
    // at the end then proves that each expected message did appear.
    hook.answerMessageContaining(QStringLiteral("Cliente não Existe."), QMessageBox::Ok);
    user::typeText(nota->Edit(QStringLiteral("CNPJ")), QStringLiteral("99999999000199"));
    EXPECT_TRUE(nota->Edit(QStringLiteral("CNPJ"))->text().isEmpty()) << "an unknown client is told and emptied";
    // Another group, as its lookup writes it, brings its series to a new NF.
    runScript("update dbo.grupoempresa set serie_nf = 'B' where codigo = 2");
    // The field is written directly, with no typing in the screen, so the series must follow the
    // dataset's change of group. Group 1 is put back afterwards.
    nota->Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(2);
    EXPECT_EQ(nota->Qry->fieldByName(QStringLiteral("SERIE_NF")).asString(), QStringLiteral("B"));
    nota->Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(1);
    hook.answerMessageContaining(QStringLiteral("Campo obrigatório"), QMessageBox::Ok);
    user::click(nota->Gravar);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_fiscal")).toInt(), 0);
    // Drops the half-typed NF, so that lancaNota can start with its own Incluir.
    user::click(nota->Cancelar);
    lancaNota(*nota, QStringLiteral("123"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(seq || ':' || vlrtot, ',' order by seq) from dbo.nota_fiscal_item")).toString(),
              QStringLiteral("1:110,2:-10"));
    EXPECT_EQ(nota->LblValorTotal->text(), QStringLiteral("100.00"));
    // The operator is compared at ten characters, and the 0 stands for a null num_fat: an NF made
    // from the menu belongs to no invoice yet.
    EXPECT_EQ(valor(QStringLiteral("select operador || '/' || serie_nf || '/' || coalesce(num_fat, 0) from dbo.nota_fiscal")).toString(),
              UsuarioLogadoCurto.left(10) + QStringLiteral("/1/0"));
    user::click(nota->Sair);
    user::processEvents();

    // The invoice found by its lookup; its "Nota Fiscal" tab shows the NF screen for it, where the
    // clerk finds the NF through the NF lookup.
    fatura = new TFCadFatura;
    fatura->show();
    // The callback runs when a dialog of this class opens, and its return value is the dialog's
    // outcome. The cast to a reference throws if the window is of another type, rather than going
    // on with the wrong one.
    hook.answerDialog(QStringLiteral("TFPesqComplexaFatura"), [](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaFatura&>(janela);
        user::typeText(pesquisa.Edt(1), QStringLiteral("900"), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(fatura->Pesquisar);
    fatura->PageControl->setCurrentWidget(fatura->TabNotaFiscal);
    auto* tela = fatura->TabNotaFiscal->findChild<TFrmNotaFiscal*>();
    ASSERT_NE(tela, nullptr);
    // Inside the invoice the NF screen has no exit button of its own; changing the tab takes its
    // place and starts the tie check.
    EXPECT_TRUE(tela->Sair->isHidden());
    hook.answerDialog(QStringLiteral("TFPesqComplexaNF"), [this](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaNF&>(janela);
        // The amount is typed with a decimal comma and matches the NF's net total, 110 - 10, not
        // its gross. It is the only NF in the table, hence one row.
        user::typeText(pesquisa.EdtValor, QStringLiteral("100,00"), false);
        user::click(pesquisa.BotaoPesquisa);
        EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 1) << hook.messages().join('|').toStdString();
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Pesquisar);
    ASSERT_EQ(tela->Chave().numero, 123);
    EXPECT_TRUE(tela->Imprimir->isEnabled());

    // Leaving the tab ties the NF: net 110 - 10 = 100 and the same client.
    hook.answerMessageContaining(QStringLiteral("data de emissão da Fatura"), QMessageBox::Ok);
    fatura->PageControl->setCurrentWidget(fatura->TabFatura);
    user::processEvents();
    EXPECT_EQ(valor(QStringLiteral("select num_fat from dbo.nota_fiscal where num_nf = 123")).toInt(), 900)
        << hook.messages().join('|').toStdString();
    // The tie is kept in two places, the NF's num_fat and a row in nota_fiscal_fatura, and both
    // must be written.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_fiscal_fatura where num_fat = 900 and num_nf = 123")).toInt(), 1);

    // Back on the tab the invoice's NF is opened by its key: no lookup, no new NF; printed twice,
    // the first print's stamp stays.
    fatura->PageControl->setCurrentWidget(fatura->TabNotaFiscal);
    // The screen is looked up again instead of reusing the earlier pointer, so the test does not
    // depend on the same instance surviving the change of tab.
    tela = fatura->TabNotaFiscal->findChild<TFrmNotaFiscal*>();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->Chave().numero, 123);
    EXPECT_FALSE(tela->Pesquisar->isEnabled());
    EXPECT_FALSE(tela->Incluir->isEnabled());
    // A print the printer refuses leaves the NF unprinted.
    korv::report::DefineImpressoraArquivo(QStringLiteral("/proc/sem-impressora/nf.pdf"));
    user::click(tela->Imprimir);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_fiscal where data_acao_impressao is not null")).toInt(), 0);
    korv::report::DefineImpressoraArquivo(pdf);
    user::click(tela->Imprimir);
    EXPECT_TRUE(QFileInfo::exists(pdf)) << hook.messages().join('|').toStdString();
    // In SQL a null on either side makes the whole concatenation null, so a non-empty text proves
    // that both the time and the user were stamped.
    const QString carimbo = valor(QStringLiteral("select data_acao_impressao::text || id_usuario_impressao::text from dbo.nota_fiscal")).toString();
    EXPECT_FALSE(carimbo.isEmpty());
    runScript("update dbo.nota_fiscal set data_acao_impressao = data_acao_impressao - interval '1 day'");
    user::click(tela->Imprimir);
    EXPECT_NE(valor(QStringLiteral("select data_acao_impressao::text || id_usuario_impressao::text from dbo.nota_fiscal")).toString(),
              carimbo) << "the second print kept the (moved) first stamp";
    // A fresh stamp would also differ from carimbo, so the age decides: the stamp moved back 24
    // hours must still be older than 12 hours after the second print.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_fiscal where data_acao_impressao < localtimestamp - interval '12 hours'")).toInt(), 1);

    // An NF of this invoice cannot be changed from the menu's screen.
    nota = new TFrmNotaFiscal;
    nota->show();
    nota->abreNotaFiscal(123, 1, QStringLiteral("1"));
    hook.answerMessageContaining(QStringLiteral("Pertence à Fatura 900"), QMessageBox::Ok);
    user::click(nota->Alterar);
    // The refusal comes before editing starts, so the dataset never leaves Browse.
    EXPECT_EQ(nota->Qry->state(), korv::db::DatasetState::Browse);
    EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
}

TEST_F(NotaFiscalTelaTest, NotaDiferenteDaFaturaPerguntaENaoMantemATelaAberta)
{
    faturista();
    nota = new TFrmNotaFiscal;
    nota->setFaturaNF(900, 1, false);
    nota->setClienteNF(kCliente);
    nota->show();
    // Queued here but used only by a later save. That is why one answer is still pending after the
    // Cancelar below.
    hook.answerMessageContaining(QStringLiteral("data de emissão da Fatura"), QMessageBox::Ok);
    // Number 123 of the same group and series is told; the clerk types another.
    runScript("insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, serie_nf, cnpj, condpagto, natuoper, prestserv) "
              "values (123, 1, '1', '11222333000181', 'A VISTA', 1, 1), (124, 1, '2', '11222333000181', 'A VISTA', 1, 1)");
    user::click(nota->Incluir);
    hook.answerMessageContaining(QStringLiteral("Nota Fiscal já cadastrada!"), QMessageBox::Ok);
    user::typeText(nota->Edit(QStringLiteral("NUM_NF")), QStringLiteral("123"));
    // The invoice's client, preset, brings its standard header text.
    runScript("insert into dbo.nota_fiscal_obscabecalho values ('11222333000181', 'Serviços de agenciamento')");
    user::typeText(nota->Edit(QStringLiteral("CNPJ")), kCliente);
    // The text is stored in mixed case and arrives in the field in capitals.
    EXPECT_EQ(nota->Qry->fieldByName(QStringLiteral("OBSCABECALHO")).asString(), QStringLiteral("SERVIÇOS DE AGENCIAMENTO"));
    user::click(nota->Cancelar);
    EXPECT_EQ(hook.pendingAnswers(), 1) << "only the save's notice is left";
    lancaNota(*nota, QStringLiteral("124"));
    // A third item makes it 120: no longer the invoice's net amount.
    nota->PageControl->setCurrentIndex(1);
    user::click(nota->Itens->Incluir);
    // Only a total is typed, without quantity or unit price: 110 - 10 + 20 = 120 against the
    // invoice's 100.
    user::typeText(nota->Itens->Campos->edit(QStringLiteral("VLRTOT")), QStringLiteral("20"));
    user::typeText(nota->Itens->Campos->edit(QStringLiteral("DISCRIMINACAO")), QStringLiteral("Taxa"));
    user::click(nota->Itens->Gravar);
    nota->PageControl->setCurrentIndex(0);
    user::click(nota->Gravar);
    // Saving a differing NF is allowed; it only leaves the check pending, and the question comes
    // when the screen is closed.
    ASSERT_TRUE(nota->ConferenciaPendente());

    hook.answerMessageContaining(QStringLiteral("Desatrelada"), QMessageBox::No);
    nota->close();
    user::processEvents();
    ASSERT_FALSE(nota.isNull()) << "No keeps the screen open";
    EXPECT_TRUE(nota->isVisible());
    // Answering No settles the pending check although the screen stays open, and the NF remains
    // without an invoice.
    EXPECT_FALSE(nota->ConferenciaPendente());
    EXPECT_EQ(valor(QStringLiteral("select coalesce(num_fat, 0) from dbo.nota_fiscal where num_nf = 124 and serie_nf = '1'")).toInt(), 0);

    // Reversed: cancelled, never printed nor questioned again.
    hook.answerMessageContaining(QStringLiteral("Confirma o Extorno"), QMessageBox::Yes);
    user::click(nota->Excluir);
    // Excluir keeps the row and marks it as cancelled, so the number stays in the table.
    EXPECT_EQ(valor(QStringLiteral("select tp_cancelado from dbo.nota_fiscal where num_nf = 124 and serie_nf = '1'")).toString(), QStringLiteral("S"));
    EXPECT_TRUE(nota->LblCancelada->isVisible());
    hook.answerMessageContaining(QStringLiteral("Não posso imprimir"), QMessageBox::Ok);
    user::click(nota->Imprimir);
    nota->close();
    user::processEvents();
    // This close needs no answer, and processEvents lets the screen's deferred deletion run, which
    // empties the QPointer.
    EXPECT_TRUE(nota.isNull());
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// The tie compares the totals at two decimals and names what the procedure refuses.
TEST_F(NotaFiscalTelaTest, ConferenciaArredondaADuasCasasERecusaOutraNotaOuFaturaCancelada)
{
    // The totals sit on both sides of the rounding limit against the invoice's 100.00: 100.004
    // rounds to 100.00 and matches, 100.006 rounds to 100.01 and does not. Only 501 has calc_iss,
    // so its tie row carries an ISS amount and code.
    runScript("insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, serie_nf, cnpj, condpagto, natuoper, prestserv, vlrtot_nf, calc_iss) "
              "values (501, 1, '1', '11222333000181', 'A VISTA', 1, 1, 100.004, true), "
              "       (502, 1, '1', '11222333000181', 'A VISTA', 1, 1, 100.006, false), "
              "       (503, 1, '1', '11222333000181', 'A VISTA', 1, 1, 100, false)");
    korv::db::Connection& conexao = main();
    auto id = [&](int numero) { return NotaFiscal::IdDaNota(conexao, {numero, 1, QStringLiteral("1")}); };
    // 502 is checked while the invoice has no NF. Once 501 is tied, any other NF would be refused
    // for that reason and the difference would not show.
    EXPECT_EQ(NotaFiscal::ConfereFatura(conexao, id(502), 1, 900).resultado, ConferenciaNF::Divergente);
    EXPECT_EQ(NotaFiscal::ConfereFatura(conexao, id(501), 1, 900).resultado, ConferenciaNF::Atrelada);
    EXPECT_EQ(valor(QStringLiteral("select valor_iss::text || '/' || codigo_iss from dbo.nota_fiscal_fatura where num_nf = 501")).toString(),
              QStringLiteral("5.0000/1001"));
    // Tying gives the invoice the NF's emission date, replacing the seeded 2026-12-01.
    EXPECT_EQ(valor(QStringLiteral("select data_emissao::date = (select data_emissao::date from dbo.nota_fiscal where num_nf = 501) "
                                   "from dbo.fatura where numero_fat = 900"))
                  .toBool(),
              true);
    // 503 matches in client and amount, so the refusal can only come from the NF already tied.
    const ResultadoConferenciaNF outra = NotaFiscal::ConfereFatura(conexao, id(503), 1, 900);
    EXPECT_EQ(outra.resultado, ConferenciaNF::Recusada);
    EXPECT_EQ(outra.texto, QStringLiteral("A Fatura 900 já possui a Nota Fiscal 501!"));
    runScript("update dbo.fatura set status_pcbi = 'C'");
    // Invoice 900 still has NF 501 here, so this text also shows that the cancelled state is
    // reported ahead of the existing tie.
    EXPECT_EQ(NotaFiscal::ConfereFatura(conexao, id(503), 1, 900).texto, QStringLiteral("A Fatura 900 está cancelada!"));
    EXPECT_EQ(NotaFiscal::ConfereFatura(conexao, id(503), 1, 0).resultado, ConferenciaNF::NadaAFazer);
}

// The NF lookup's criteria, each on rows of two groups and two series.
TEST_F(NotaFiscalTelaTest, PesquisaNFPorNumeroGrupoValorEData)
{
    // The times 09:00, 18:00 and 23:59 on 10 November test that a date covers the day to its end;
    // the group 2 row falls on the 11th and must stay out.
    runScript("update dbo.grupoempresa set permite_emitir_nfs = true where codigo = 2;"
              "insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, serie_nf, cnpj, condpagto, natuoper, prestserv, vlrtot_nf, data_emissao) "
              "select v.n, v.g, v.s, '11222333000181', 'A VISTA', 1, 1, v.valor, v.dia::timestamp "
              "  from (values (601, 1, '1', 50.0, '2026-11-10 09:00'), (601, 1, '2', 60.0, '2026-11-10 18:00'), "
              "               (601, 2, '1', 50.0, '2026-11-11 10:00'), (602, 1, '1', 70.0, '2026-11-10 23:59')) "
              "       v(n, g, s, valor, dia)");
    // Fields left out of a filter keep their defaults and do not restrict the search. For example,
    // "50,00" alone finds NF 601 of series 1 in both groups, while 602 with "50" finds none
    // because its value is 70.
    struct Caso {
        FiltroPesquisaNF filtro;
        int linhas;
    } casos[] = {
        {{.numero = "601", .grupo = "1"}, 2},    // both series of group 1
        {{.numero = "601"}, 3},                  // every group
        {{.numero = "60", .contem = true, .grupo = "1"}, 3},
        {{.valor = "50,00"}, 2},                 // a value alone: every group
        {{.numero = "602", .valor = "50"}, 0},   // number and value must both hold
        {{.data = "10/11/2026"}, 3},             // the whole day, every group
    };
    for (const Caso& caso : casos) {
        QString erro;
        const std::optional<ConsultaNotaFiscal> consulta = NotaFiscal::ConsultaPesquisa(caso.filtro, &erro);
        ASSERT_TRUE(consulta.has_value()) << erro.toStdString();
        korv::db::Dataset linhas(&main(), consulta->sql);
        // The query text and its values come back separately and are bound as parameters, so both
        // must be passed on together.
        linhas.setParamValues(consulta->valores);
        linhas.open();
        EXPECT_EQ(linhas.recordCount(), caso.linhas) << consulta->sql.toStdString();
    }
    QString erro;
    // Two outcomes give no query: an empty filter leaves erro empty, while an unreadable value
    // fills it. The caller tells them apart by the text.
    EXPECT_FALSE(NotaFiscal::ConsultaPesquisa({}, &erro).has_value());
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_FALSE(NotaFiscal::ConsultaPesquisa({.valor = "abc"}, &erro).has_value());
    EXPECT_FALSE(erro.isEmpty());

    // The dialog: no criterion is a message; OK before a search returns nothing.
    auto* pesquisa = new TFPesqComplexaNF;
    pesquisa->EdtGrupo->clear();
    hook.answerMessageContaining(QStringLiteral("Selecione uma opção para fazer a consulta"), QMessageBox::Ok);
    user::click(pesquisa->BotaoPesquisa);
    // The lookup hands its result back through this global. A leftover value is planted to prove
    // that OK without a search clears it.
    RetornoPesquisa1 = QStringLiteral("x");
    // The button is enabled by hand so that the click reaches its handler even though no search
    // has found a row.
    pesquisa->btnConfirma->setEnabled(true);
    user::click(pesquisa->btnConfirma);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty());
    delete pesquisa;
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

}  // namespace
