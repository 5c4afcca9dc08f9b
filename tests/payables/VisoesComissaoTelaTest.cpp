// Every view of an agent on the commission movement screen, driven by its widgets: the "Geral"
// search and the page searches, the totals, the situation filters from another grid, the paid
// filters, the sort of a grid, the liability kept per screen, the lookup of one ND and the
// validation page.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// SetUp gives agent AGX a small set of entries that covers each status, and nearly every test
// opens the real screen on that agent with abreComAgente. The tests then move between tabs, since
// showing a page is what opens or refreshes its view, and compare whole grid columns as joined
// text through coluna. Lookups, input boxes and confirmations are answered by hook and must be
// queued before the click that opens them. Screens are kept in telas, so TearDown can destroy them
// before the base fixture finishes.
class VisoesComissaoTelaTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        ExibeValores = QStringLiteral("S");
        // Entries 1 and 2 are pending, 3 and 4 pending but released, 5 is a duplicate, 6 banned, 7
        // and 8 paid. The first five fall in the week of 1 March, the rest in that of 8 March.
        // Payment document 1 totals 130, the 60 and 70 of entries 7 and 8, and also owns other
        // entries 2 and 3. Other entry 1 is still open and alone in its April period.
        runScript(R"sql(
            delete from comissao_agentes.movimentocomissao_historico;
            delete from comissao_agentes.movimentocomissaocache;
            insert into comissao_agentes.movimentocomissao
              (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, periodo_final, comissao_ref, status,
               liberado_para_pgto, situacao, tot_valores, verifica, status_datahora, num_historico, observacao)
            values ('AGX', 1, 1, 5001, '2026-03-01', '2026-03-07', 'C', 'P', false, 'SEM VALORES.', 10, 'SIM', null, null, null),
                   ('AGX', 2, 1, 5002, '2026-03-01', '2026-03-07', 'E', 'P', false, 'PERÍODO INVÁLIDO.', 20, 'SIM', null, null, null),
                   ('AGX', 3, 1, 5001, '2026-03-01', '2026-03-07', 'E', 'P', true, 'LIBERADO', 30, 'SIM', null, null, null),
                   ('AGX', 4, 1, 5003, '2026-03-01', '2026-03-07', 'C', 'P', true, 'LIBERADO', 40, 'SIM', null, null, null),
                   ('AGX', 5, 1, 5003, '2026-03-01', '2026-03-07', 'C', 'D', false, 'DUPLICIDADE COM O LANÇAMENTO 4.', 40, 'SIM', null, null, null),
                   ('AGX', 6, 1, 5004, '2026-03-08', '2026-03-14', 'E', 'X', false, 'MOVIMENTO BANIDO.', 50, 'SIM', null, null, null),
                   ('AGX', 7, 1, 5005, '2026-03-08', '2026-03-14', 'E', 'B', false, 'PAGO', 60, 'SIM', '2026-03-10 00:00:00', 1, 'PAGO NA SEMANA'),
                   ('AGX', 8, 1, 5002, '2026-03-08', '2026-03-14', 'C', 'B', false, 'PAGO', 70, 'SIM', '2026-03-11 10:00:00', 1, null);
            insert into comissao_agentes.movimentocomissao_historico (sig_agente, numero, data_pagamento, periodo_de, periodo_ate, total)
            values ('AGX', 1, '2026-03-15', '2026-03-08', '2026-03-14', 130);
            insert into comissao_agentes.movimentocomissao_lancamento_tipo values (1, 'BONUS', false, false), (2, 'DESCONTO', true, false);
            insert into comissao_agentes.movimentocomissao_lancamento
              (sig_agente, seq_lancamento, periodo_inicial, periodo_final, id_lancamento_tipo, vl_lancamento, cm_lancamento,
               empresa_ref, num_historico)
            values ('AGX', 1, '2026-04-01', '2026-04-07', 2, 15, 'MULTA', 'K', null),
                   ('AGX', 2, '2026-03-08', '2026-03-14', 1, 25, 'PREMIO', 'V', 1),
                   ('AGX', 3, '2026-03-08', '2026-03-14', 2, 5, 'TAXA', 'K', 1);
        )sql");
    }
    // Closing comes before deleting so that each screen runs its own closing work. A screen the
    // test deleted itself has left a null QPointer here, which the check skips and delete ignores.
    void TearDown() override
    {
        for (QPointer<TFCadMovimentoComissao>& t : telas) {
            if (t)
                t->close();
            delete t.data();
        }
        // Events queued by the closing screens are handled before the base fixture is taken down.
        user::processEvents();
        ComissaoTest::TearDown();
    }
    // Opens a new screen and picks AGX in its agent lookup. The screen belongs to telas, so the
    // reference holds until TearDown unless the test deletes it. It is stored before anything is
    // clicked, so a failure further on still gets it cleaned up.
    TFCadMovimentoComissao& abreComAgente()
    {
        auto* t = new TFCadMovimentoComissao;
        telas.push_back(t);
        t->show();
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGX"));
        user::click(t->SB_PesqGrupoCliente);
        return *t;
    }
    // The column of the field of each row the grid shows, joined.
    static QString coluna(korv::ui::DBGrid* grid, const QString& campo)
    {
        // Reads the text the grid's model displays, not the raw field, so dates come out as
        // 08/03/2026. Rows are in grid order, which means the comparisons check the sort as well
        // as the content.
        QStringList valores;
        const int c = grid->columnOfField(campo);
        for (int linha = 0; linha < grid->datasetModel()->rowCount(); ++linha)
            valores << grid->datasetModel()->cellText(linha, c);
        return valores.join(',');
    }
    // Value of the row the dataset's cursor is on, used to see where a search stopped.
    static QString atual(const korv::db::Dataset* d, const char* campo) { return d->fieldByName(QLatin1String(campo)).asString(); }
    QString ultimaMensagem() const { return hook.messages().isEmpty() ? QString() : hook.messages().last(); }

    // QPointer turns null when its screen is destroyed, which keeps TearDown from deleting it
    // twice.
    std::vector<QPointer<TFCadMovimentoComissao>> telas;
};

// "Geral" looks at the pending entries, then the released, then the duplicates, without regard
// to the reference.
TEST_F(VisoesComissaoTelaTest, PesquisaGeralPendentesLiberadasDuplicidades)
{
    TFCadMovimentoComissao& tela = abreComAgente();
    tela.pgPrincipal->setCurrentWidget(tela.TabExtrato);
    // A null page marks a search that must fail with the given message. 5001 is both pending
    // (entry 1) and released (entry 3), and the pending one wins; 5003 is released (4) and
    // duplicate (5), and the released one wins. 5004 has only a banned entry, found on the
    // duplicates page. A number that is not numeric, "X1", counts as not filled in.
    const struct {
        const char *grupo, *nd;
        QWidget* pagina;
        const char* mensagem;
    } casos[] = {
        {"1", "5001", tela.TabPendentes, ""},
        {"1", "5003", tela.TabLiberadas, ""},
        {"1", "5004", tela.TabDuplicidades, ""},
        {"1", "5099", nullptr, "Busca não Encontrada."},
        {"", "5001", nullptr, "Obrigatório preencher os Campos [ Grp ], [ Nº ND ]. "},
        {"1", "X1", nullptr, "Obrigatório preencher os Campos [ Grp ], [ Nº ND ]. "},
    };
    for (const auto& caso : casos) {
        // A hit switches to the page where the entry was found, so each round has to return to the
        // search page first.
        tela.pgExtrato->setCurrentWidget(tela.TabGeral);
        // Messages pile up over the rounds; a hit is quiet if the count does not grow.
        const qsizetype antes = hook.messages().size();
        user::clearText(tela.EdtGrupoGeral);
        user::clearText(tela.EdtNdGeral);
        user::typeText(tela.EdtGrupoGeral, QLatin1String(caso.grupo));
        user::typeText(tela.EdtNdGeral, QLatin1String(caso.nd));
        user::click(tela.BtnPesquisarNdGeral);
        if (caso.pagina) {
            EXPECT_EQ(tela.pgExtrato->currentWidget(), caso.pagina) << caso.nd;
            EXPECT_EQ(hook.messages().size(), antes) << hook.messages().join('|').toStdString();
            // Picks the dataset behind the expected page. The search must leave its cursor on the
            // entry found, not merely change the page.
            EXPECT_EQ(atual(caso.pagina == tela.TabPendentes    ? tela.Visoes().Pendente
                            : caso.pagina == tela.TabLiberadas ? tela.Visoes().Liberado
                                                               : tela.Visoes().Banido,
                            "NUM_ND"),
                      QLatin1String(caso.nd));
        } else {
            EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(caso.mensagem)) << caso.nd;
        }
    }

    // The page's own search tells the references apart.
    tela.pgExtrato->setCurrentWidget(tela.TabLiberadas);
    user::typeText(tela.PesqLiberadas.grupo, QStringLiteral("1"));
    user::typeText(tela.PesqLiberadas.nd, QStringLiteral("5001"));
    // The released entry of 5001 is its delivery, entry 3. Its pick-up, entry 1, is still pending,
    // so searching this page for the pick-up finds nothing.
    tela.PesqLiberadas.coleta->setChecked(true);
    user::click(tela.PesqLiberadas.botao);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ND não localizada!"));
    tela.PesqLiberadas.entrega->setChecked(true);
    // The earlier message would still be the last one, so only an unchanged count shows that this
    // search raised none.
    const qsizetype antes = hook.messages().size();
    user::click(tela.PesqLiberadas.botao);
    EXPECT_EQ(hook.messages().size(), antes);
    EXPECT_EQ(atual(tela.Visoes().Liberado, "SEQUENCIA"), QStringLiteral("3"));
}

// The totals leave out a period that holds only other entries; the situation filters chosen on
// the paid grid act on the pending one; a typed situation is a value, quotes and all.
TEST_F(VisoesComissaoTelaTest, TotaisEFiltrosDeSituacaoDeOutraGrade)
{
    TFCadMovimentoComissao& tela = abreComAgente();
    tela.pgPrincipal->setCurrentWidget(tela.TabTotal);
    // Newest period first. The April period has nothing but an open other entry and therefore no
    // line.
    EXPECT_EQ(coluna(tela.GridTotal, QStringLiteral("periodo_inicial")), QStringLiteral("08/03/2026,01/03/2026"));
    // Released entries do not count as pending: the first week has four entries with status 'P',
    // but only 1 and 2 are counted.
    EXPECT_EQ(coluna(tela.GridTotal, QStringLiteral("quant_pendente")), QStringLiteral("0,2"));
    // The general count takes every status: entries 6, 7 and 8 in the later week, 1 to 5 in the
    // earlier one.
    EXPECT_EQ(coluna(tela.GridTotal, QStringLiteral("quant_geral")), QStringLiteral("3,5"));

    tela.pgPrincipal->setCurrentWidget(tela.TabExtrato);
    tela.pgExtrato->setCurrentWidget(tela.TabPendentes);
    // Row 1 is the second pending entry, that of 5002 with the situation "PERÍODO INVÁLIDO.". The
    // menu item used below takes its situation from this row although the menu belongs to the paid
    // grid.
    user::pickGridRow(tela.GridPendente, 1);
    tela.pgPrincipal->setCurrentWidget(tela.TabPagas);
    QMenu* popupPagos = tela.GridPagos->popupMenu();
    // Triggers a menu item by its exact text, ampersand included. If no item has that text nothing
    // happens, and only the comparison that follows would show it.
    const auto aciona = [](QMenu* menu, const QString& item) {
        for (QAction* a : menu->actions())
            if (a->text() == item)
                a->trigger();
    };
    aciona(popupPagos, QStringLiteral("&Filtrar Pela Situação Selecionada"));
    EXPECT_EQ(coluna(tela.GridPendente, QStringLiteral("NUM_ND")), QStringLiteral("5002"));
    EXPECT_EQ(coluna(tela.GridPagos, QStringLiteral("NUM_ND")), QStringLiteral("5002,5005")) << "the paid grid is not filtered";
    // "valor" finds "SEM VALORES." in any case and anywhere in the text, and it replaces the
    // earlier filter, which had left only 5002. The quote must not break the query, and "%" must
    // be searched for as a character: as a wildcard it would bring back both rows.
    for (const auto& [digitado, esperado] : {std::pair{"valor", "5001"}, std::pair{"o'", ""}, std::pair{"%", ""}}) {
        // The text is copied into the handler, which runs later, when the input box opens inside
        // the menu action.
        hook.answerDialog(QStringLiteral("InputBox"), [texto = QString::fromUtf8(digitado)](QWidget& caixa) {
            static_cast<QInputDialog&>(caixa).setTextValue(texto);
            return int(QDialog::Accepted);
        });
        aciona(tela.GridTotal->popupMenu(), QStringLiteral("&Escrever Filtro Pela Situação"));
        EXPECT_EQ(coluna(tela.GridPendente, QStringLiteral("NUM_ND")), QLatin1String(esperado)) << digitado;
    }
    // Removing the filter also works from another grid's menu and brings back both pending rows.
    aciona(popupPagos, QStringLiteral("&Remover Filtro"));
    EXPECT_EQ(coluna(tela.GridPendente, QStringLiteral("NUM_ND")), QStringLiteral("5001,5002"));
}

// The paid search keeps the whole day typed (an entry paid at midnight sharp included); the paid
// other entries filter by firm and by the beginning of their description, one filter at a time.
TEST_F(VisoesComissaoTelaTest, FiltrosDasPagas)
{
    TFCadMovimentoComissao& tela = abreComAgente();
    tela.pgPrincipal->setCurrentWidget(tela.TabPagas);
    // Only the digits are typed; the mask supplies the separators. Entry 7 was paid on 10 March at
    // 00:00:00, the first instant of the day asked for, and entry 8 on the 11th.
    user::typeText(tela.MaskFiltraData, QStringLiteral("10032026"));
    user::typeText(tela.EdtGrupoPagos, QStringLiteral("1"));
    user::typeText(tela.EdtNdPagos, QStringLiteral("5005"));
    const qsizetype antes = hook.messages().size();
    user::click(tela.BtnPesquisaPagos);
    EXPECT_EQ(hook.messages().size(), antes) << hook.messages().join('|').toStdString();
    EXPECT_EQ(coluna(tela.GridPagos, QStringLiteral("NUM_ND")), QStringLiteral("5005"));
    // The notes box follows the row found in the grid.
    EXPECT_EQ(tela.MemoObservacoesPagos->toPlainText(), QStringLiteral("PAGO NA SEMANA"));
    user::clearText(tela.EdtNdPagos);
    // The date typed earlier still applies. 5002 was paid on 11 March, so looking for it on the
    // 10th fails.
    user::typeText(tela.EdtNdPagos, QStringLiteral("5002"));
    user::click(tela.BtnPesquisaPagos);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Busca não Encontrada."));
    user::click(tela.BtnLimpaData);
    user::click(tela.BtnPesquisaPagos);
    // Without the date both paid entries are listed, although 5002 was the last ND typed: the date
    // narrows the rows, the ND does not.
    EXPECT_EQ(coluna(tela.GridPagos, QStringLiteral("NUM_ND")), QStringLiteral("5002,5005"));

    tela.pgPagas->setCurrentIndex(1);
    // Other entries 2 and 3, the bonus and the discount. Entry 1 is left out because it belongs to
    // no payment document.
    EXPECT_EQ(coluna(tela.GridOutrosPagos, QStringLiteral("desconto")), QStringLiteral("NÃO,SIM"));
    // Row 1 is the discount, the "SIM" of the column above.
    EXPECT_EQ(tela.GridOutrosPagos->datasetModel()->rowStyle(1).background, QColor(0xFF, 0xFB, 0xF0)) << "a discount is drawn apart";
    // This button stands for empresa_ref 'V', which only the bonus has.
    tela.RbVexadrin->setChecked(true);
    user::click(tela.BtnFiltraEmpresaOutros);
    EXPECT_EQ(coluna(tela.GridOutrosPagos, QStringLiteral("ds_lancamento_tipo")), QStringLiteral("BONUS"));
    user::typeText(tela.EdtDescricaoOutrosPagos, QStringLiteral("des"));
    user::click(tela.BtnFiltraDescricaoOutros);
    // "des" matches the start of DESCONTO in any case. That entry belongs to firm 'K', so the firm
    // filter for 'V' must have been dropped.
    EXPECT_EQ(coluna(tela.GridOutrosPagos, QStringLiteral("ds_lancamento_tipo")), QStringLiteral("DESCONTO"));
    user::typeText(tela.MaskDataOutrosPagos, QStringLiteral("15032026"));
    user::click(tela.BtnFiltraDataOutros);
    // The date compared is the payment date of the document, 15 March, which both entries share.
    // The bonus returns, so the description filter is gone too.
    EXPECT_EQ(coluna(tela.GridOutrosPagos, QStringLiteral("ds_lancamento_tipo")), QStringLiteral("BONUS,DESCONTO"));
}

// A payment document shows its paid entries and its other entries of each firm, and its period
// goes into the hidden boxes; the buttons of the views follow their rows.
TEST_F(VisoesComissaoTelaTest, HistoricoEBotoesQueSeguemAsVisoes)
{
    TFCadMovimentoComissao& tela = abreComAgente();
    // Choosing the agent opens the pending view at once. The others open when their page is shown,
    // and until then their buttons stay disabled.
    EXPECT_TRUE(tela.btnVerifPendencia->isEnabled());
    EXPECT_FALSE(tela.btnRelLiberadas->isEnabled()) << "the released view is not open yet";
    EXPECT_FALSE(tela.ExtornarPagamento->isEnabled());
    tela.pgPrincipal->setCurrentWidget(tela.TabHistorico);
    EXPECT_TRUE(tela.ExtornarPagamento->isEnabled());
    EXPECT_EQ(coluna(tela.GridNdsDocumento, QStringLiteral("NUM_ND")), QStringLiteral("5002,5005"));
    // Other entry 1 is also a discount of firm 'K'. It is absent because it is not yet part of the
    // document; otherwise the name would appear twice.
    EXPECT_EQ(coluna(tela.GridLancamentosK, QStringLiteral("ds_lancamento_tipo")), QStringLiteral("DESCONTO"));
    EXPECT_EQ(coluna(tela.GridLancamentosV, QStringLiteral("ds_lancamento_tipo")), QStringLiteral("BONUS"));
    // The period comes from the payment document, not from the entries. The same two boxes are
    // overwritten further down when the released view sets its own period.
    EXPECT_EQ(tela.MaskEdit_Inicio->text() + '-' + tela.MaskEdit_Final->text(), QStringLiteral("08/03/2026-14/03/2026"));

    tela.pgPrincipal->setCurrentWidget(tela.TabExtrato);
    tela.pgExtrato->setCurrentWidget(tela.TabLiberadas);
    EXPECT_TRUE(tela.btnRelLiberadas->isEnabled() && tela.btnRecalcularLiberadas->isEnabled());
    // These two buttons depend on other entry 1, the only one without a payment document.
    EXPECT_TRUE(tela.btnRelLancamentos->isEnabled() && tela.btnPagarLancamentos->isEnabled()) << "one open other entry";
    EXPECT_EQ(tela.MaskEdit_Inicio->text(), QStringLiteral("01/03/2026")) << "the released row's period";
    tela.pgExtrato->setCurrentWidget(tela.TabDuplicidades);
    EXPECT_TRUE(tela.btnRelDuplicidades->isEnabled());
    // The tooltip shows the situation of the current row, entry 5, which comes before the banned
    // entry 6.
    EXPECT_EQ(tela.GridBanido->toolTip(), QStringLiteral("DUPLICIDADE COM O LANÇAMENTO 4."));

    // Another agent closes every view.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGY"));
    user::click(tela.SB_PesqGrupoCliente);
    // If the old rows stayed open, the buttons would still act on entries of the agent no longer
    // selected.
    EXPECT_FALSE(tela.Visoes().Banido->isActive());
    EXPECT_FALSE(tela.btnRelDuplicidades->isEnabled());
}

TEST(OrdenacaoGridComissao, CliquesSimplesAlternamECtrlAcrescenta)
{
    // One object keeps the column list and direction between clicks, so each expectation depends
    // on the ones before it and the order of the calls matters.
    OrdenacaoGrid o;
    EXPECT_EQ(o.clica(QStringLiteral("NUM_ND")), QStringLiteral("NUM_ND ASC"));
    EXPECT_EQ(o.clica(QStringLiteral("NUM_ND")), QStringLiteral("NUM_ND DESC"));
    o.multi = true;
    // With multi on, a new column is added at the end in ascending order and the existing one
    // keeps its direction.
    EXPECT_EQ(o.clica(QStringLiteral("TOT_VALORES")), QStringLiteral("NUM_ND DESC,TOT_VALORES ASC"));
    // NUM_ND is already in the list, so it is not added again and the columns keep their places.
    // The direction that changes is the one at the end: TOT_VALORES goes from ASC to DESC, and
    // NUM_ND stays DESC.
    EXPECT_EQ(o.clica(QStringLiteral("NUM_ND")), QStringLiteral("NUM_ND DESC,TOT_VALORES DESC")) << "a column in the list only flips";
    o.multi = false;
    // Without multi the list shrinks to the clicked column. It comes out descending, so a column
    // clicked for the first time does not necessarily start with ASC.
    EXPECT_EQ(o.clica(QStringLiteral("SITUACAO")), QStringLiteral("SITUACAO DESC"));
}

// The liability and loss a screen worked out stay its own when another screen works out another
// period; a liability row becomes a new entry of its ND; a pending row opens its entry.
TEST_F(VisoesComissaoTelaTest, PassivoDeCadaTelaEEntradasAbertasDasVisoes)
{
    // Changes what entry 4 charges before either screen works out its losses.
    runScript("update comissao_agentes.movimentocomissao set tot_valores = 1 where sequencia = 4;");
    TFCadMovimentoComissao& a = abreComAgente();
    // Both screens show the same agent, so the agent code alone cannot keep their calculated rows
    // apart.
    TFCadMovimentoComissao& b = abreComAgente();
    // Opens the liability page, types the period and recalculates. The confirmation is queued
    // before the click because the question is asked inside it.
    const auto recalcula = [this](TFCadMovimentoComissao& t, const char* inicio, const char* fim) {
        t.pgPrincipal->setCurrentWidget(t.TabExtrato);
        t.pgExtrato->setCurrentWidget(t.TabPassivo);
        user::typeText(t.MaskPassivoInicio, QLatin1String(inicio));
        user::typeText(t.MaskPassivoFim, QLatin1String(fim));
        hook.answerMessageContaining(QStringLiteral("Este processo pode demorar"), QMessageBox::Ok);
        user::click(t.btnRecalcularPassivo);
    };
    recalcula(a, "01032026", "31032026");
    // The second calculation runs after the first on purpose: if the screens shared their rows,
    // this one would replace those of screen a.
    recalcula(b, "01072026", "31072026");
    a.pgExtrato->setCurrentWidget(a.TabGeral);
    // Leaving the page and returning makes it show its rows again after the other screen's
    // calculation.
    a.pgExtrato->setCurrentWidget(a.TabPassivo);
    EXPECT_EQ(coluna(a.GridPassivo, QStringLiteral("NUMERO_ND")) + '/' + coluna(a.GridPassivo, QStringLiteral("COMISSAO_REF")),
              QStringLiteral("5003/E")) << "the period kept, the other screen's rows apart";
    EXPECT_EQ(coluna(b.GridPassivo, QStringLiteral("NUMERO_ND")), QStringLiteral("5004,5005")) << "their delivery sides have entries";
    a.pgExtrato->setCurrentWidget(a.TabPerdaAgente);
    // Charged below the tariff: all but 5002's pick-up (charged 70, calculated 45).
    EXPECT_EQ(coluna(a.GridPerdaAgente, QStringLiteral("Nº ND")), QStringLiteral("5001,5001,5002,5003,5005"));
    EXPECT_TRUE(coluna(a.GridPerdaAgente, QStringLiteral("Perda")).contains(QStringLiteral("94,00")));

    a.pgExtrato->setCurrentWidget(a.TabPassivo);
    user::doubleClickGridRow(a.GridPassivo, 0);
    EXPECT_EQ(a.pgGerar->currentWidget(), a.TabLancamento);
    // An assertion that stops the test, because the fields read next are only meaningful on an
    // entry being inserted.
    ASSERT_TRUE(a.Movimento().Inserindo());
    EXPECT_EQ(a.Movimento().Texto("NUM_ND"), QStringLiteral("5003"));
    EXPECT_EQ(a.Movimento().Texto("COMISSAO_REF"), QStringLiteral("E"));
    // Only the whole part is compared, so the way decimals are written does not matter.
    EXPECT_EQ(a.Movimento().Texto("TOT_VALORES").left(3), QStringLiteral("103"));
    // Abandons the new entry unsaved, so the screen is free to open a stored one later in the
    // test.
    user::click(a.Cancelar);

    // Closing is the step that has to remove the rows. The deletion then nulls this screen's
    // QPointer in telas, so b must not be used from here on.
    b.close();
    delete &b;
    // One key is left, that of screen a, so closing b removed its own rows and no others.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct chave_tela) from comissao_agentes.movimentocomissaocache")).toInt(), 1)
        << "a closed screen takes its rows along";

    a.pgPrincipal->setCurrentWidget(a.TabExtrato);
    a.pgExtrato->setCurrentWidget(a.TabPendentes);
    user::doubleClickGridRow(a.GridPendente, 1);
    EXPECT_EQ(a.pgGerar->currentWidget(), a.TabLancamento);
    // Row 1 of the pending grid is entry 2. Opening a pending row loads the stored entry, unlike a
    // liability row, which starts a new one.
    EXPECT_EQ(a.Movimento().Texto("SEQUENCIA"), QStringLiteral("2"));
    EXPECT_EQ(a.EdtPagador->text(), QString()) << "the fixture's notes name no payer";
}

// The lookup of one ND across agents; its boxes are empty again afterwards.
TEST_F(VisoesComissaoTelaTest, ConsultaDeUmaNdEPaginaDeValidacao)
{
    TFCadMovimentoComissao& tela = abreComAgente();
    tela.pgPrincipal->setCurrentWidget(tela.TabConsulta);
    user::typeText(tela.EdtGrupoConsulta, QStringLiteral("1"));
    user::typeText(tela.EdtNdConsulta, QStringLiteral("5001"));
    // 5001 has a pending pick-up, entry 1, and a released delivery, entry 3. This choice decides
    // which of them is shown.
    tela.RbConsultaEntrega->setChecked(true);
    user::click(tela.BtnConsulta);
    // Finds a result box by its field name. An unknown name gives empty text, so a renamed field
    // makes the comparison fail.
    const auto caixa = [&tela](const char* campo) {
        for (const auto& [nome, e] : tela.CamposConsulta)
            if (nome == QLatin1String(campo))
                return e->text();
        return QString();
    };
    // The boxes show words in place of the stored codes: "LIBERADO" for a released 'P' and
    // "Entrega" for 'E'.
    EXPECT_EQ(caixa("sig_agente") + caixa("status") + caixa("comissao_ref"), QStringLiteral("AGXLIBERADOEntrega"));
    EXPECT_EQ(caixa("periodo"), QStringLiteral("01/03/2026 a 07/03/2026"));
    EXPECT_TRUE(tela.EdtGrupoConsulta->text().isEmpty() && tela.EdtNdConsulta->text().isEmpty());
    // The ND box was emptied by the successful search, so filling only the group is enough to
    // raise the message about missing fields.
    user::typeText(tela.EdtGrupoConsulta, QStringLiteral("1"));
    user::click(tela.BtnConsulta);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Os campos de Grupo e ND devem estar preenchidos!!!"));
    // The refused search kept the group typed above, so adding the ND completes the pair.
    user::typeText(tela.EdtNdConsulta, QStringLiteral("5099"));
    user::click(tela.BtnConsulta);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ND não encontrada na comissão!!!"));

    // The web engine reads these variables when it starts, so they are set before the validation
    // page is opened. They remain set for the rest of the test process.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    tela.pgPrincipal->setCurrentWidget(tela.TabGerar);
    tela.pgGerar->setCurrentWidget(tela.TabValidacao);
    // Only the address the screen builds is checked, up to the session parameter; its value
    // differs between runs and the page need not load.
    EXPECT_TRUE(tela.EnderecoValidacao.contains(QStringLiteral("wcomag/WFPeriodos.aspx?sig=AGX&session=")))
        << tela.EnderecoValidacao.toStdString();
}

}  // namespace
