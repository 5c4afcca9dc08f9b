// The commission movement's sheets and reports through the stand-in report service: the filter
// text of the payment sheet's options (and the service refusing anything else in its place),
// the request lines of the sheets in their order, the period dialog, and the check of a period's
// open entries in previews of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "FuncaoGlobal/UExecutaSql.h"
#include "forms/UPesqSimples.h"
#include "payables/modelo/URelatoriosComissao.h"
#include "payables/tela/UCadAgenteComPendentePeriodo.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "payables/tela/URelMovComissao.h"
#include "platform/report/Saida.h"
#include "platform/ui/UserActions.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;

namespace {

// The filter is compared character by character, and each piece of it ends in this line break.
const QString kFim = QStringLiteral("\r\n");

// Builds the filter from plain options, without screen, database or service. The text matters to
// the last character, because the service accepts the filter only in the pieces the screen writes.
TEST(FiltroPlanilhaComissao, PecasNaOrdemDaTela)
{
    // The first piece when neither a year nor "all periods" is chosen: the two dates of `base` as
    // dd/MM/yyyy.
    const QString periodo = QStringLiteral("AND mc.PERIODO_INICIAL='01/03/2026' AND mc.PERIODO_FINAL='07/03/2026'") + kFim;
    OpcoesPlanilhaComissao base;
    base.inicio = QDate(2026, 3, 1);
    base.fim = QDate(2026, 3, 7);
    // Each case changes a fresh copy of `base`, so choices do not carry over from one case to the
    // next. `nome` is shown when the case fails.
    struct Caso {
        const char* nome;
        std::function<void(OpcoesPlanilhaComissao&)> escolhe;
        QString esperado;
    };
    const Caso casos[] = {
        {"pendentes sozinha leva banidas e duplicidades",
         [](OpcoesPlanilhaComissao& o) { o.pendentes = o.banidas = o.duplicidades = true; },
         periodo + QStringLiteral("And(mc.STATUS='X'") + kFim + QStringLiteral(" or mc.STATUS='D'") + kFim +
             QStringLiteral(" or mc.STATUS='P'") + kFim + QStringLiteral(")") + kFim},
        {"so o ano",
         [](OpcoesPlanilhaComissao& o) {
             // The year takes the place of the period, although both dates are still set in the
             // options.
             o.ano = QStringLiteral("2026");
             o.pagas = true;
         },
         QStringLiteral("AND RIGHT(LEFT(mc.PERIODO_INICIAL,11),4) = '2026'") + kFim + QStringLiteral("And(mc.STATUS='B'") + kFim +
             QStringLiteral(")") + kFim},
        {"raiz do CNPJ e situacoes",
         [](OpcoesPlanilhaComissao& o) {
             o.cnpj = QStringLiteral("60123456000170");
             o.todosPeriodos = true;
             o.situacoes[8] = o.situacoes[10] = true;
         },
         QStringLiteral(" and left(dbo.getpagador(mc.cod_grupoempresa,mc.num_nd,'C'),8)='60123456'") + kFim +
             QStringLiteral("And(mc.SITUACAO LIKE '%LIBERADO%'") + kFim + QStringLiteral(" or mc.SITUACAO LIKE '%PESO [%'") + kFim +
             QStringLiteral(")") + kFim},
        {"CNPJ inteiro com aspas dobradas",
         [](OpcoesPlanilhaComissao& o) {
             o.cnpj = QStringLiteral("123'45");
             o.todosCnpjs = false;
             o.todosPeriodos = true;
             o.pagas = true;
         },
         QStringLiteral(" and dbo.getpagador(mc.cod_grupoempresa,mc.num_nd,'C')='123''45'") + kFim +
             QStringLiteral("And(mc.STATUS='B'") + kFim + QStringLiteral(")") + kFim},
    };
    for (const Caso& caso : casos) {
        OpcoesPlanilhaComissao o = base;
        caso.escolhe(o);
        EXPECT_TRUE(o.algumaEscolha());
        EXPECT_EQ(FiltroPlanilhaComissao(o), caso.esperado) << caso.nome;
    }
    EXPECT_FALSE(base.algumaEscolha()) << "the client box alone chooses nothing";
}

// Fixture for the commission screen, with two agents: AGW has three entries in the first week of
// March and AGV has one in the second. A test opens the screen with abreComAgente(), registers the
// answers to its dialogs, clicks, and then reads the last request the service received and the
// last sheet opened.
class RelatoriosComissaoWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // The session starts afresh here: the old credential is dropped, the user enters on the
        // main connection, and the session's tables are created on that same connection.
        CredencialSessao.clear();
        entraNoBanco(main(), 1, QStringLiteral("ANA"));
        CriaTabelasSessao(&main());
        // Logging in again gave the user the test password: the web credential follows it.
        EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("sessao"));
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        ExibeValores = QStringLiteral("S");
        // Each entry stands for one situation: 7001 is pending and not released, 7002 is pending
        // but released, 7003 is paid under history document 1, and AGV's is a duplicate. The
        // payers of 7001 and 7003 share the first eight digits of the CNPJ but differ at the end,
        // which tells a filter by root from one by the whole number. The history's total of 30 is
        // the value of 7003.
        runScript(R"sql(
            delete from comissao_agentes.movimentocomissao where sig_agente in ('AGW', 'AGV');
            delete from comissao_agentes.movimentocomissao_historico where sig_agente in ('AGW', 'AGV');
            delete from dbo.nota_despacho where numero_nd between 7001 and 7003;
            delete from dbo.agente where sigla in ('AGW', 'AGV');
            insert into dbo.agente (sigla, nome) values ('AGW', 'AGENTE W'), ('AGV', 'AGENTE V');
            insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,
                                           rem_nome, data_emissao, rem_siglaaerea, dest_siglaaerea)
            values (1, 7001, 'SAO', 'E', 'C', '60123456000170', 'REMETENTE A', '2026-03-02', 'GRU', 'CNF'),
                   (1, 7002, 'SAO', 'E', 'C', '11222333000181', 'REMETENTE B', '2026-03-02', 'GRU', 'POA'),
                   (1, 7003, 'SAO', 'E', 'C', '60123456000199', 'REMETENTE C', '2026-03-02', 'CGH', 'REC');
            insert into comissao_agentes.movimentocomissao
              (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, periodo_final, comissao_ref, status,
               liberado_para_pgto, situacao, tot_valores, observacao, num_historico)
            values ('AGW', 1, 1, 7001, '2026-03-01', '2026-03-07', 'E', 'P', false, 'PESO [1 X 2].', 10, 'CONFERIR', null),
                   ('AGW', 2, 1, 7002, '2026-03-01', '2026-03-07', 'E', 'P', true, 'LIBERADO MANUALMENTE', 20, null, null),
                   ('AGW', 3, 1, 7003, '2026-03-01', '2026-03-07', 'C', 'B', true, 'LIBERADO', 30, null, 1),
                   ('AGV', 1, 1, 7002, '2026-03-08', '2026-03-14', 'C', 'D', false, 'DUPLICIDADE COM O LANÇAMENTO 9.', 5, null, null);
            insert into comissao_agentes.movimentocomissao_historico (sig_agente, numero, data_pagamento, periodo_de, periodo_ate, total)
            values ('AGW', 1, '2026-03-10', '2026-03-01', '2026-03-07', 30);
        )sql");
    }
    void TearDown() override
    {
        for (QPointer<TFCadMovimentoComissao>& t : telas) {
            if (t)
                t->close();
            // The pointer is read again after close(): if closing already deleted the screen it is
            // null by now, and the delete does nothing.
            delete t.data();
        }
        user::processEvents();
        ServicoWebTest::TearDown();
    }
    TFCadMovimentoComissao& abreComAgente(const QString& agente)
    {
        auto* t = new TFCadMovimentoComissao;
        telas.push_back(t);
        t->show();
        // The search's answer is registered before the click, because the search opens and ends
        // inside it. On return the screen is loaded with the agent. It stays owned by `telas`, so
        // the reference is good until TearDown.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), agente);
        user::click(t->SB_PesqGrupoCliente);
        return *t;
    }
    // The next period dialog gets these dates (empty: left blank) and OK, or Cancelar.
    void periodo(const QString& inicio, const QString& fim, bool cancela = false)
    {
        // The lambda copies its values because it runs later, when the dialog opens, and by then
        // this function has returned. Each call prepares one dialog, so it must come before each
        // click that asks for a period.
        hook.answerDialog(QStringLiteral("TFCadAgenteComPendentePeriodo"), [=](QWidget& w) {
            auto& d = dynamic_cast<TFCadAgenteComPendentePeriodo&>(w);
            if (!inicio.isEmpty())
                user::typeText(d.MaskInicio, inicio);
            if (!fim.isEmpty())
                user::typeText(d.MaskFim, fim);
            user::click(cancela ? d.Cancelar : d.OK);
            return d.result();
        });
    }
    // The names of the last request's lines, in order, and its values by name.
    QStringList nomesDoUltimoPedido() const
    {
        // The cast is there because the server's accessor is not const, while this helper is. An
        // empty list means that no request has been sent yet.
        const auto pedidos = const_cast<webtest::ServidorWebTeste&>(servidor).pedidosRelatorio();
        if (pedidos.empty())
            return {};
        QStringList nomes;
        for (const QString& par : QString::fromStdString(pedidos.back()).split(QLatin1Char('&'), Qt::SkipEmptyParts))
            nomes << par.section(QLatin1Char('='), 0, 0);
        return nomes;
    }
    QString valorDoUltimoPedido(const QString& nome) const
    {
        // Call this only after a request has been sent, since the last one is read without a
        // check. A name that is not in the request gives an empty text, the same as an empty
        // value.
        const auto pedidos = const_cast<webtest::ServidorWebTeste&>(servidor).pedidosRelatorio();
        for (const QString& par : QString::fromStdString(pedidos.back()).split(QLatin1Char('&')))
            if (par.section(QLatin1Char('='), 0, 0) == nome)
                return QString::fromLatin1(
                    QByteArray::fromPercentEncoding(par.section(QLatin1Char('='), 1).replace(QLatin1Char('+'), QLatin1Char(' ')).toLatin1()));
        return {};
    }
    // The first column of the data rows (from row 10) of the last sheet opened.
    QStringList colunaDaPlanilha(int coluna, int primeira = 9)
    {
        // Reads from the last file opened, so it must be called before another sheet is asked.
        // Column and first row count from zero.
        const korv::office::Planilha planilha = planilhaDoZip(abertos.last());
        QStringList valores;
        // Reads down to the sheet's last row, so an unexpected extra row or a total line makes the
        // comparison fail.
        for (int linha = primeira; linha < planilha.linhas(); ++linha)
            valores << planilha.celula(linha, coluna).comoTexto();
        return valores;
    }

    // The screens opened by the test, kept here so that TearDown can close and delete them even
    // when a check ends the test early.
    std::vector<QPointer<TFCadMovimentoComissao>> telas;
};

// The sheets' requests carry their lines in order, the payment sheet's as "DT_INI", the others'
// as "DT_Ini"; "Relatório de Lançamentos" asks the other entries' sheet with "P"; a cancelled
// period sends nothing and blank dates go as the blank mask.
TEST_F(RelatoriosComissaoWebTest, LinhasDosPedidosEPlanilhasRecebidas)
{
    TFCadMovimentoComissao& tela = abreComAgente(QStringLiteral("AGW"));
    // The order expected for both the pending sheet and the entries' sheet. The two requests
    // differ in their values, not in their lines.
    const QStringList status = {QStringLiteral("DT_Ini"), QStringLiteral("DT_Fim"), QStringLiteral("SIG_Agente"),
                                QStringLiteral("status_analisar"), QStringLiteral("idrelatorio"), QStringLiteral("head"),
                                QStringLiteral("session")};
    // Both page controls are moved first, so that the button lies on the page being shown when it
    // is clicked.
    tela.pgPrincipal->setCurrentWidget(tela.TabExtrato);
    tela.pgExtrato->setCurrentWidget(tela.TabPendentes);
    periodo({}, {}, true);
    user::click(tela.btnRelPendencias);
    EXPECT_TRUE(servidor.pedidosRelatorio().empty()) << "cancelled: no request";

    periodo(QStringLiteral("01032026"), QStringLiteral("07032026"));
    user::click(tela.btnRelPendencias);
    EXPECT_EQ(nomesDoUltimoPedido(), status);
    EXPECT_EQ(valorDoUltimoPedido(QStringLiteral("status_analisar")), QStringLiteral("P"));
    EXPECT_EQ(valorDoUltimoPedido(QStringLiteral("head")), QStringLiteral("Comissões Pendentes do Período"));
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    // 7002 is pending as well but already released for payment, and 7003 is paid, so neither
    // belongs on this sheet.
    EXPECT_EQ(colunaDaPlanilha(3), QStringList{QStringLiteral("7001")});

    tela.pgExtrato->setCurrentWidget(tela.TabGeral);
    // Two empty dates leave the dialog's fields untouched, and OK is still accepted.
    periodo({}, {});
    user::click(tela.btnRelGeral);
    EXPECT_EQ(valorDoUltimoPedido(QStringLiteral("DT_Ini")), QStringLiteral("  /  /    "));
    ASSERT_EQ(abertos.size(), 2) << hook.messages().join('|').toStdString();
    // The general sheet takes all of AGW's entries whatever their status. AGV's entry stays out
    // although the period is open, so the agent still limits the rows.
    EXPECT_EQ(colunaDaPlanilha(3), (QStringList{QStringLiteral("7001"), QStringLiteral("7002"), QStringLiteral("7003")}))
        << "blank ends are open";

    // The button is enabled by hand so that its request can be tested without first bringing the
    // screen to the state that enables it.
    tela.btnRelLancamentos->setEnabled(true);
    periodo(QStringLiteral("01032026"), QStringLiteral("07032026"));
    user::click(tela.btnRelLancamentos);
    EXPECT_EQ(nomesDoUltimoPedido(), status);
    EXPECT_EQ(valorDoUltimoPedido(QStringLiteral("status_analisar")), QStringLiteral("P"));
    // Its lines have the same names and status as the pending sheet's, so the report id is what
    // shows that the other sheet was asked.
    EXPECT_EQ(valorDoUltimoPedido(QStringLiteral("idrelatorio")), QString::number(kRelatorioComissaoLancamentos));

    tela.pgPrincipal->setCurrentWidget(tela.TabHistorico);
    // No period dialog is prepared here: the payment sheet works from the payment document
    // selected on the history page.
    user::click(tela.btnPlanilhaPagamento);
    EXPECT_EQ(nomesDoUltimoPedido(), (QStringList{QStringLiteral("DT_INI"), QStringLiteral("DT_FIM"), QStringLiteral("SIG_AGENTE"),
                                                  QStringLiteral("Por_Dt_Pgto"), QStringLiteral("head"), QStringLiteral("idrelatorio"),
                                                  QStringLiteral("session")}));
    // The heading is one text with a fixed run of 46 spaces between the agent and the payment
    // date, and those spaces are part of what is sent. The date is that of history document 1.
    EXPECT_EQ(valorDoUltimoPedido(QStringLiteral("head")),
              QStringLiteral("Sigla do Agente:  AGW") + QString(46, QLatin1Char(' ')) + QStringLiteral("Data do Pagamento:  10/03/2026"));
    EXPECT_EQ(colunaDaPlanilha(3), QStringList{QStringLiteral("7003")}) << "the document's paid entry";
    // With the box ticked the request says "1". The row found is the same, since 7003 is the one
    // paid entry of this agent.
    tela.CkPorPagamento->setChecked(true);
    user::click(tela.btnPlanilhaPagamento);
    EXPECT_EQ(valorDoUltimoPedido(QStringLiteral("Por_Dt_Pgto")), QStringLiteral("1"));
    EXPECT_EQ(colunaDaPlanilha(3), QStringList{QStringLiteral("7003")});

    user::click(tela.btnHistoricoPagamento);
    EXPECT_EQ(nomesDoUltimoPedido().first(), QStringLiteral("session"));
    // The payment history goes out as a sheet of its own, with a different file name and its data
    // starting at row 6. The one value in its first column is the number of the history document.
    EXPECT_TRUE(QFileInfo(abertos.last()).fileName().startsWith(QStringLiteral("PlanAgenteHistPagtos")));
    EXPECT_EQ(colunaDaPlanilha(0, 6), QStringList{QStringLiteral("1")});
}

// The options screen: nothing chosen is refused; the filter chooses the rows; the service takes
// the filter only in the pieces the screen writes.
TEST_F(RelatoriosComissaoWebTest, OpcoesDaPlanilhaDePagamento)
{
    TFCadMovimentoComissao& tela = abreComAgente(QStringLiteral("AGW"));
    tela.pgPrincipal->setCurrentWidget(tela.TabTotal);
    // This whole conversation runs inside the click on BtnImprimir below, the refusal and the
    // nested client search included. Checks made here see the screen while it is still open.
    hook.answerDialog(QStringLiteral("TFRelMovComissao"), [this](QWidget& w) {
        auto& opcoes = dynamic_cast<TFRelMovComissao&>(w);
        EXPECT_EQ(opcoes.DtInicio->date(), QDate(2026, 3, 1)) << "the totals' period";
        EXPECT_EQ(opcoes.Agente, QStringLiteral("AGW"));
        // Nothing is chosen yet, so the first attempt must bring the message and send no request.
        user::click(opcoes.Imprimir);
        EXPECT_EQ(hook.messages().last(), QStringLiteral("Informe ao menos um Status ou uma Situação!"));
        EXPECT_TRUE(servidor.pedidosRelatorio().empty());
        // The nested search needs its own answer, registered while the options dialog is already
        // open.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("60123456000170"));
        user::click(opcoes.SB_PesqCliente);
        EXPECT_EQ(opcoes.EdtCnpj->text(), QStringLiteral("60123456000170"));
        opcoes.CkSituacoes[8]->setChecked(true);  // "LIBERADO" also finds "LIBERADO MANUALMENTE"
        opcoes.CkSituacoes[10]->setChecked(true);
        // Printing leaves the options open, so the screen is then left with its own button.
        user::click(opcoes.Imprimir);
        user::click(opcoes.Sair);
        return opcoes.result();
    });
    user::click(tela.BtnImprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_EQ(nomesDoUltimoPedido(), (QStringList{QStringLiteral("SIG_AGENTE"), QStringLiteral("DT_INI"), QStringLiteral("DT_FIM"),
                                                  QStringLiteral("Por_Dt_Pgto"), QStringLiteral("Parametros"), QStringLiteral("head"),
                                                  QStringLiteral("idrelatorio"), QStringLiteral("session")}));
    // 7001 matches by its weight situation and 7003 by "LIBERADO". 7002 matches "LIBERADO" too but
    // has another payer. 7003 is found although its CNPJ ends differently from the one chosen,
    // because only the root is compared.
    EXPECT_EQ(colunaDaPlanilha(3), (QStringList{QStringLiteral("7001"), QStringLiteral("7003")}))
        << "the payer's root 60123456, released or weight situations";

    // Calls the payment sheet's database function directly for AGW, with blank dates and the given
    // filter. The filter is passed as a bound value, so a refusal comes from the function itself
    // and not from broken SQL in this test.
    const auto roda = [this](const QString& parametros) {
        return main()
            .queryValue(QStringLiteral("select string_agg(\"Nº ND\"::text, ',') from "
                                       "comissao_agentes.stored_planilha_comissao_pagamento('AGW', '', '', 0, :p)"),
                        {parametros})
            .toString();
    };
    // A filter in the screen's own form is accepted. AGW has no duplicate entry, so the status 'B'
    // alone brings a row.
    EXPECT_EQ(roda(QStringLiteral("And(mc.STATUS='D'\r\n or mc.STATUS='B'\r\n)\r\n")), QStringLiteral("7003"));
    // Each text departs from the accepted form in its own way: a condition that closes the
    // parentheses early, one the screen does not offer, one added to a good piece, a subselect
    // inside the LIKE, and a good piece whose closing parenthesis is missing. The function must
    // raise an error, not ignore the odd part and return rows.
    for (const char* estranho : {"1=1) or (1=1", " and 1=1 --", "And(mc.STATUS='B' or 1=1\r\n)\r\n",
                                 "And(mc.SITUACAO LIKE '%'||(select senha from dbo.modulousua limit 1)||'%'\r\n)\r\n",
                                 "And(mc.STATUS='B'\r\n"})
        EXPECT_THROW(roda(QString::fromUtf8(estranho)), std::exception) << estranho;
}

// The check of a period: refused without a period or for an unknown one; each check opens a
// preview of its own, and the screen counts them until the last is closed. Each request reads
// its own agent and period.
TEST_F(RelatoriosComissaoWebTest, ConferenciaEmPreviasProprias)
{
    TFCadMovimentoComissao& tela = abreComAgente(QStringLiteral("AGW"));
    // Clearing the start date alone is enough for the period to count as missing.
    tela.MaskEdit_Inicio->clear();
    tela.ImprimeConferencia();
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Obrigatório preencher os Campos [ Período ]."));
    // This period does exist for AGV, so the refusal shows that it is looked up for the agent on
    // the screen.
    tela.MaskEdit_Inicio->setText(QStringLiteral("08/03/2026"));
    tela.MaskEdit_Final->setText(QStringLiteral("14/03/2026"));
    tela.ImprimeConferencia();
    EXPECT_EQ(hook.messages().last(), QStringLiteral("O período informado não existe."));

    tela.MaskEdit_Inicio->setText(QStringLiteral("01/03/2026"));
    tela.MaskEdit_Final->setText(QStringLiteral("07/03/2026"));
    // The call returns while its preview is still open, which is what lets a second check of the
    // same period open beside the first.
    tela.ImprimeConferencia();
    tela.ImprimeConferencia();
    EXPECT_EQ(tela.ContadorRelatorios, 2);
    std::vector<QPointer<QWidget>> previas;
    // Visibility is checked as well as the name, since a preview that has been closed may still be
    // among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("PreviaConferencia") && w->isVisible())
            previas.emplace_back(w);
    ASSERT_EQ(previas.size(), 2u);
    previas[0]->close();
    // Pending events run before the counter is read, so a change that comes with the closing has
    // taken place by then.
    user::processEvents();
    EXPECT_EQ(tela.ContadorRelatorios, 1);
    previas[1]->close();
    user::processEvents();
    EXPECT_EQ(tela.ContadorRelatorios, 0);

    // The report options print the check as their second report.
    hook.answerDialog(QStringLiteral("TFRelMovComissao"), [&tela](QWidget& w) {
        // With the second report chosen, the options screen leads to the same preview, and the
        // counter goes up while the options are still open.
        auto& opcoes = dynamic_cast<TFRelMovComissao&>(w);
        opcoes.RbConferencia->setChecked(true);
        user::click(opcoes.Imprimir);
        EXPECT_EQ(tela.ContadorRelatorios, 1);
        return int(QDialog::Rejected);
    });
    user::click(tela.BtnImprimir);
    // The preview outlives the options dialog, so it has to be closed here for the counter to
    // return to zero.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("PreviaConferencia") && w->isVisible())
            w->close();
    user::processEvents();
    EXPECT_EQ(tela.ContadorRelatorios, 0);

    // Asks the database function behind the check directly, with its agent and dates as values,
    // and joins each note with its observation. A null observation would make the whole pair null
    // and string_agg would drop it, so a missing note here can also mean a null text.
    const auto linhas = [this](const char* agente, const char* inicio, const char* fim) {
        return main()
            .queryValue(QStringLiteral("select string_agg(num_nd || ':' || observacao, ',') "
                                       "from dbo.view_relatorio_comissoes_pendentes(:a, :i, :f)"),
                        {QLatin1String(agente), QDate::fromString(QLatin1String(inicio), Qt::ISODate),
                         QDate::fromString(QLatin1String(fim), Qt::ISODate)})
            .toString();
    };
    // The payer is added after the entry's own observation, as with "CONFERIR" for 7001. 7002 has
    // none, so its text starts with the payer and has no leading space. The paid 7003 is left out.
    EXPECT_EQ(linhas("AGW", "2026-03-01", "2026-03-07"),
              QStringLiteral("7001:CONFERIR Pagador: REMETENTE A,7002:Pagador: REMETENTE B"));
    // The duplicate entry of the other agent counts as open too, and nothing of AGW's remains from
    // the call before.
    EXPECT_EQ(linhas("AGV", "2026-03-08", "2026-03-14"), QStringLiteral("7002:Pagador: REMETENTE B"));

    // "Relatório Financeiro" asks one payment date, proposed 30 days back, and previews the
    // payments of that day (not counted among the check's previews).
    hook.answerDialog(QStringLiteral("TFCadAgenteComPendentePeriodo"), [](QWidget& w) {
        auto& d = dynamic_cast<TFCadAgenteComPendentePeriodo&>(w);
        EXPECT_EQ(d.LblSigla->text(), QStringLiteral("Relatório Financeiro"));
        EXPECT_EQ(d.LblPeriodo->text(), QStringLiteral("Data Pagamento"));
        EXPECT_TRUE(d.MaskFim->isHidden());
        EXPECT_EQ(d.MaskInicio->text(), QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
        // The day on which history document 1 was paid, so that the report has something to show.
        d.MaskInicio->setText(QStringLiteral("10/03/2026"));
        user::click(d.OK);
        return d.result();
    });
    // The preview is closed straight away. Its answer must be registered before the click, along
    // with that of the date dialog.
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), int(QDialog::Rejected));
    // Earlier steps of this test left messages behind, so the check compares the count before and
    // after instead of expecting an empty list.
    const qsizetype mensagens = hook.messages().size();
    user::click(tela.btnRelatorioFinanceiro);
    EXPECT_EQ(hook.messages().size(), mensagens) << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 0) << "the preview was shown";
    EXPECT_EQ(tela.ContadorRelatorios, 0);
}

}  // namespace
