// The payables desk's panel through its screen: each tab over a small fixture of known figures
// (opened without filters: the invoices under analysis, the history of this month), the filters
// (a blank date is none, a half-typed one refused by name), sorting by a column title twice,
// "Exportar" before any search, the responsibility change (needing the check's Alterar right)
// keeping its row, and "Ver Fatura" opening the check on the invoice; the invoice and waybill
// figures the panel reads kept right by the writers of items, pendings and waybills.
#include <gtest/gtest.h>

#include <QDate>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>

#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/UPainelFaturaCIA.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;
using Aba = AbaPainelFaturaCia;

namespace {

// Every test starts from the same rows, rebuilt in SetUp, and reads the panel through helpers that
// reduce a tab to one string, so that an expected tab fits in a literal. Only the carriers ZP1 and
// ZP2 belong to the fixture. A change to one of its figures usually moves the expected texts of
// several tests at once.
class PainelFaturaCiaTest : public cadtest::SessaoTest {
protected:
    // F1 is issued now and F2 on the first day of last month, so one falls in this month and the
    // other in the previous one whatever day the test runs. Most other dates are fixed in early
    // 2026 and count as the past.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // Children go before parents: pendings, items, then invoices. Invoices are emptied for
        // every carrier but waybills only for ZP1 and ZP2, and the carriers may remain from an
        // earlier run, hence the "on conflict do nothing". X9 is billed in F1 without a waybill
        // row, A4 and A5 are waybills no invoice bills, and A7 has the status 'C' that keeps it
        // out of the sums.
        runScript(R"sql(
            delete from dbo.faturaciaitem_pendencia; delete from dbo.faturaciaitem; delete from dbo.faturacia;
            delete from dbo.awb where sig_transportadora in ('ZP1', 'ZP2');
            insert into dbo.transportadora (sigla, nome) values ('ZP1', 'CIA PAINEL'), ('ZP2', 'CIA DOIS PAINEL') on conflict do nothing;
            insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat, emissao_fat, status_analise_fatura, valor_original,
                                       total_liq, usuario_analista)
            values ('ZP1', 'F1', '2026-03-10', localtimestamp, 'X', 1000, 900, 'ANALISTA1'),
                   ('ZP1', 'F2', '2026-02-10', date_trunc('month', localtimestamp) - interval '1 month', 'B', 500, 500, null),
                   ('ZP2', 'G1', '2026-04-10', '2026-03-15', 'R', 300, 250, null);
            insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, total_awb, status, cd_cte) values
              ('A1', 'ZP1', 'GRU', 'REC', '2026-01-15', 100, 'E', '3526'),
              ('A2', 'ZP1', 'GRU', 'REC', '2026-01-15', 200, 'T', null),
              ('A3', 'ZP1', 'GRU', 'REC', '2026-01-15', 150, 'E', null),
              ('A4', 'ZP1', 'GRU', 'REC', localtimestamp, 50, 'T', null),
              ('A5', 'ZP1', 'GRU', 'REC', '2026-01-20', 70, 'T', null),
              ('A6', 'ZP1', 'GRU', 'REC', '2026-01-10', 40, 'E', null),
              ('A7', 'ZP1', 'GRU', 'REC', '2026-01-10', 99, 'C', null);
            insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, valor_calc, divergencia_a_maior,
                                           responsabilidade_divergencia, obs_divergencia, status_divergencia,
                                           data_status_divergencia, status_divergencia_por, id_motivo, dt_inclusao)
            values ('ZP1', 'F1', 'A1', 100, 100, 0, null, null, null, null, null, null, '2026-03-02'),
                   ('ZP1', 'F1', 'A2', 200, 200, 0, null, null, null, null, null, null, '2026-03-02'),
                   ('ZP1', 'F1', 'A3', 150, 120, 30, 'C', 'COBROU A MAIS', null, null, null, null, '2026-03-02'),
                   ('ZP1', 'F1', 'X9', 10, 0, 10, 'A', 'NAO CADASTRADO', null, null, null, null, '2026-03-02'),
                   ('ZP1', 'F2', 'A6', 45, 40, 5, 'C', 'LIBERADA', 'L', localtimestamp, 'GESTOR', 14, '2026-02-02');
            insert into dbo.faturaciaitem_pendencia (sig_transportadora, fatura, num_awb, id_log_tipo) values ('ZP1', 'F1', 'X9', 1);
        )sql");
    }
    // The form is destroyed and the events left pending are run before the base class takes down
    // its part. If the form was never opened or is already gone, the QPointer is null and the
    // delete does nothing.
    void TearDown() override
    {
        delete tela.data();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The form has no parent, so TearDown is what frees it. Call this once per test: a second call
    // would overwrite the pointer and leave the first form without an owner.
    TFPainelFaturaCIA* abre()
    {
        tela = new TFPainelFaturaCIA;
        tela->show();
        return tela.data();
    }
    // The rows of a tab as "field=value" texts of the fields asked, one row a line, only those of
    // the fixture's carriers.
    QString linhas(Aba aba, const QStringList& campos, const QString& campoCia = QStringLiteral("SIGLA"))
    {
        korv::db::Dataset& lista = tela->Painel().Lista(aba);
        QStringList saida;
        // A list never opened gives "(fechada)" while an open one without fixture rows gives an
        // empty text, so a test that expects no rows can't pass on a query that never ran.
        if (!lista.isActive())
            return QStringLiteral("(fechada)");
        // Reading the rows moves the cursor of the very dataset the grid and the menu actions work
        // on. The position is kept here and put back after the loop, so that a check between two
        // steps doesn't change the current row.
        const int atual = lista.recNo();
        for (lista.first(); !lista.eof(); lista.next()) {
            // Rows of other carriers in the test database are skipped, so they can't disturb the
            // expected texts.
            if (!lista.fieldByName(campoCia).asString().startsWith(QLatin1String("ZP")))
                continue;
            QStringList valores;
            for (const QString& campo : campos)
                valores << lista.fieldByName(campo).asString();
            saida << valores.join(QLatin1Char(' '));
        }
        // An empty list has no record to return to, hence the test for a position of at least 1.
        if (atual >= 1)
            lista.setRecNo(atual);
        return saida.join(QLatin1Char('|'));
    }
    // The enum's values serve directly as tab indexes, so the order of Aba and the order of the
    // pages must stay the same.
    void mudaPara(Aba aba) { tela->PageControl->setCurrentIndex(int(aba)); }
    // The action is found by its object name among the children of the tab's menu and triggered
    // without showing the menu. It works on the list's current row, so a test that needs a given
    // row must locate it first.
    void aciona(Aba aba, const char* acao)
    {
        QAction* a = tela->Menu(aba)->findChild<QAction*>(QLatin1String(acao));
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // and may report further failures that follow from this one.
        ASSERT_TRUE(a) << acao;
        a->trigger();
    }
    // The header's signal is emitted directly, with no mouse position involved. The column is
    // looked up by field name on each call, so the tests don't depend on the order of the grid's
    // columns.
    void clicaTitulo(Aba aba, const QString& campo)
    {
        korv::ui::DBGrid* grade = tela->Grade(aba);
        const int coluna = grade->columnOfField(campo);
        // A negative index means that the grid has no column for the field; emitting it would
        // click no real title.
        ASSERT_GE(coluna, 0) << campo.toStdString();
        emit grade->horizontalHeader()->sectionClicked(coluna);
    }
    QString msgs() const { return hook.messages().join(QLatin1Char('|')); }

    // A QPointer turns null by itself when the form is destroyed, which is what lets TearDown
    // delete it without asking whether it still exists.
    QPointer<TFPainelFaturaCIA> tela;
};

// The expected texts are worked out by hand from SetUp. F1 has four items (A1, A2, A3, X9); only
// A1's waybill has a cd_cte and only X9 has an open pending, which gives "4 1 1". G1 has no items
// and must show zeros rather than vanish from the list.
TEST_F(PainelFaturaCiaTest, CadaAbaMostraOsNumerosDaFixtura)
{
    abre();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Painel PAGOP"));
    // The tabs are reached by index from here on, so a wrong count stops the test at once.
    ASSERT_EQ(tela->PageControl->count(), 7);
    EXPECT_EQ(tela->PageControl->tabText(6), QStringLiteral("Histórico - Detalhes"));
    const QStringList controladoria{"STATUS", "SIGLA", "FATURA", "QTDE DOCUMENTOS", "QTDE DOCUMENTOS COM CT-E",
                                    "QTD DOCTOS PEND OPER", "VALOR LÍQUIDO"};
    EXPECT_EQ(linhas(Aba::Controladoria, controladoria),
              QStringLiteral("Pendente ZP1 F1 4 1 1 900|Retorno CIA ZP2 G1 0 0 0 250"));
    tela->CbStatusAnalise->setCurrentText(QStringLiteral("Todos"));
    user::click(tela->BtnPesquisarControladoria);
    EXPECT_EQ(linhas(Aba::Controladoria, controladoria),
              QStringLiteral("Baixado ZP1 F2 1 0 0 500|Pendente ZP1 F1 4 1 1 900|Retorno CIA ZP2 G1 0 0 0 250"));
    // The title on screen is separate from the field name, and the field name is what the other
    // checks use to find columns.
    EXPECT_EQ(tela->Grade(Aba::Controladoria)->column(tela->Grade(Aba::Controladoria)->columnOfField(QStringLiteral("QTDE DOCUMENTOS")))
                  .title,
              QStringLiteral("Qtd.Doctos"));

    // campoCia comes last with a default, so only the two cases whose carrier column isn't SIGLA
    // need to give it.
    struct Caso {
        Aba aba;
        QStringList campos;
        QString esperado;
        QString campoCia = QStringLiteral("SIGLA");
    };
    // Charter tab: A4 (50) is this month's only unbilled waybill and A5 (70) the earlier one; the
    // billed ones are A1, A2, A3 and A6, 100 + 200 + 150 + 40 = 490. A6 enters by its waybill
    // total of 40, not by the 45 on the invoice, and A7 (99, status 'C') doesn't enter. In the
    // history, A1 is released, A2 not delivered (status 'T'), A3 waits for the carrier's discount
    // of 30 and X9 is the agent's 10.
    const Caso casos[] = {
        {Aba::Afretamento,
         {"CIA", "QT PEND ATUAL", "VL PEND ATUAL", "QT FAT ATUAL", "QT PEND ANT", "VL PEND ANT", "QT FAT ANT", "VL FAT ANT"},
         QStringLiteral("ZP1 1 50 0 1 70 4 490"),
         QStringLiteral("CIA")},
        {Aba::Pendencias,
         {"SIGLA", "CIA", "QTDE DESCONTO PENDENTE CIA", "VL DESCONTO PENDENTE CIA", "QTDE AWB NÃO ENTREGUE", "VL AWB NÃO ENTREGUE"},
         QStringLiteral("ZP1 CIA PAINEL 1 30 1 200")},
        {Aba::Historico,
         {"SIGLA", "QTDE AWB LIBERADO", "VL AWB LIBERADO", "QTDE AWB LIBERADO MANUALMENTE", "VL AWB LIBERADO MANUALMENTE",
          "QTDE DESCONTO PENDENTE CIA", "VL DESCONTO PENDENTE CIA", "QTDE DESCONTO AGENTE", "VL DESCONTO AGENTE",
          "QTDE AWB NÃO ENTREGUE", "VL AWB NÃO ENTREGUE"},
         QStringLiteral("ZP1 1 100 0 0 1 30 1 10 1 200")},
        {Aba::DivergenciasLiberadas,
         {"SIGLA", "awb", "Status Divergência", "Usuário Status Divergência", "Observação Divergência Usuário"},
         QStringLiteral("ZP1 A6 LIBERADO GESTOR LIBERADA")},
        {Aba::DivergenciasNaoUtilizadas,
         {"SIGLA", "Fatura", "awb", "Responsabilidade", "Valor AWB", "Valor Divergência", "Status AWB"},
         QStringLiteral("ZP1 F1 A3 CIA 150 30 ENTREGUE|ZP1 F1 X9 AGENTE 10 10 NÃO CADASTRADO")},
        {Aba::HistoricoDetalhes,
         {"Transportadora", "Fatura", "AWB", "Valor AWB", "Divergência a Maior", "Tipo"},
         QStringLiteral("ZP1 F1 A1 100 0 AWB LIBERADO|ZP1 F1 A2 200 0 AWB NÃO ENTREGUE|ZP1 F1 A3 150 30 DESCONTO PENDENTE CIA|"
                        "ZP1 F1 X9 10 10 DESCONTO AGENTE"),
         QStringLiteral("Transportadora")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(tela->PageControl->tabText(int(caso.aba)).toStdString());
        // Changing the tab is enough to load its list; no search button is pressed here. The step
        // can't be dropped, as the rows are read right after it.
        mudaPara(caso.aba);
        // The messages collected so far go with a failure, so an error the panel showed instead of
        // rows can be seen in the test's output.
        EXPECT_EQ(linhas(caso.aba, caso.campos, caso.campoCia), caso.esperado) << msgs().toStdString();
    }
}

// The steps build on one another: the filter left on the first tab is checked again after the
// visit to the history, so their order matters.
TEST_F(PainelFaturaCiaTest, FiltrosDeStatusFaturaEPeriodoComMascaraEmBrancoOuIncompleta)
{
    abre();
    tela->CbStatusAnalise->setCurrentText(QStringLiteral("Pendente"));
    // The status alone already narrows the fixture to F1; the lower-case "f" shows that an invoice
    // number typed that way still finds it.
    user::typeText(tela->EdtFatura, QStringLiteral("f"));
    user::click(tela->BtnPesquisarControladoria);
    EXPECT_EQ(linhas(Aba::Controladoria, {"FATURA"}), QStringLiteral("F1"));

    // Last month's invoice F2 (its item released by hand) only when its month is asked for.
    mudaPara(Aba::Historico);
    EXPECT_EQ(linhas(Aba::Historico, {"SIGLA", "QTDE AWB LIBERADO", "QTDE AWB LIBERADO MANUALMENTE"}), QStringLiteral("ZP1 1 0"));
    // Only the year and month of this date are used. addMonths shortens the day where needed (31
    // March gives the last day of February), so the month is right on any day of the run.
    const QDate mesPassado = QDate::currentDate().addMonths(-1);
    // Only digits are typed, day, month and year, as the field's mask has the separators. The
    // period must start on day 1 because F2 is issued exactly then.
    user::typeText(tela->PeriodoIni[int(Aba::Historico)], QDate(mesPassado.year(), mesPassado.month(), 1).toString(u"ddMMyyyy"));
    user::typeText(tela->PeriodoFim[int(Aba::Historico)],
                   QDate(mesPassado.year(), mesPassado.month(), mesPassado.daysInMonth()).toString(u"ddMMyyyy"));
    user::click(tela->BtnPesquisar[int(Aba::Historico)]);
    // The counts swap: F1's released A1 falls out of the period and F2's A6, with
    // status_divergencia 'L', comes in as released by hand.
    EXPECT_EQ(linhas(Aba::Historico, {"SIGLA", "QTDE AWB LIBERADO", "QTDE AWB LIBERADO MANUALMENTE"}), QStringLiteral("ZP1 0 1"));
    // Another tab and back: the history without a period again; the controllership keeps its filter.
    mudaPara(Aba::Controladoria);
    EXPECT_EQ(linhas(Aba::Controladoria, {"FATURA"}), QStringLiteral("F1"));
    mudaPara(Aba::Historico);
    EXPECT_EQ(linhas(Aba::Historico, {"SIGLA", "QTDE AWB LIBERADO", "QTDE AWB LIBERADO MANUALMENTE"}), QStringLiteral("ZP1 1 0"));

    // Only the end of the period typed: open at the start.
    mudaPara(Aba::DivergenciasLiberadas);
    // A6 is the only released item. It was included on 2 February 2026 and released at the time of
    // the run, both after 31 January, so the open list must come back empty.
    user::typeText(tela->PeriodoFim[int(Aba::DivergenciasLiberadas)], QStringLiteral("31012026"));
    user::click(tela->BtnPesquisar[int(Aba::DivergenciasLiberadas)]);
    EXPECT_EQ(linhas(Aba::DivergenciasLiberadas, {"awb"}), QString());
    // Day and month without a year leave the mask half filled. The end is cleared so that only the
    // start can be refused, and the message must name that field.
    user::typeText(tela->PeriodoIni[int(Aba::DivergenciasLiberadas)], QStringLiteral("0102"));
    tela->PeriodoFim[int(Aba::DivergenciasLiberadas)]->clear();
    hook.clear();
    user::click(tela->BtnPesquisar[int(Aba::DivergenciasLiberadas)]);
    EXPECT_TRUE(msgs().contains(QStringLiteral("Data inválida em \"Período Início\""))) << msgs().toStdString();

    mudaPara(Aba::DivergenciasNaoUtilizadas);
    // Both open divergences belong to ZP1, so the carrier typed in lower case keeps the two and
    // the responsibility then leaves only X9, since A3 is the carrier's.
    user::typeText(tela->EdtCia, QStringLiteral("zp1"));
    tela->CbResponsabilidade->setCurrentText(QStringLiteral("Agente"));
    user::click(tela->BtnPesquisar[int(Aba::DivergenciasNaoUtilizadas)]);
    EXPECT_EQ(linhas(Aba::DivergenciasNaoUtilizadas, {"awb"}), QStringLiteral("X9"));
}

// Sorting is checked twice: by the order of the rows in one list, and by the sort text of two
// lists to see that a click doesn't reach the other grid.
TEST_F(PainelFaturaCiaTest, OrdenaPelaColunaClicadaSoNaSuaGradeEExportarAntesDaConsultaAvisa)
{
    abre();
    hook.clear();
    // The history tab was not visited yet, so its list has no query behind it and the action must
    // answer with the message alone.
    aciona(Aba::Historico, "Exportar");
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não há registros para exportar. Por favor efetue a consulta!")});

    tela->CbStatusAnalise->setCurrentText(QStringLiteral("Todos"));
    user::click(tela->BtnPesquisarControladoria);

    // The net values are G1 250, F2 500 and F1 900: the first click sorts ascending, the second
    // descending, and the third must return to ascending rather than drop the sort.
    clicaTitulo(Aba::Controladoria, QStringLiteral("VALOR LÍQUIDO"));
    EXPECT_EQ(linhas(Aba::Controladoria, {"FATURA"}), QStringLiteral("G1|F2|F1"));
    clicaTitulo(Aba::Controladoria, QStringLiteral("VALOR LÍQUIDO"));
    EXPECT_EQ(linhas(Aba::Controladoria, {"FATURA"}), QStringLiteral("F1|F2|G1"));
    clicaTitulo(Aba::Controladoria, QStringLiteral("VALOR LÍQUIDO"));
    EXPECT_EQ(linhas(Aba::Controladoria, {"FATURA"}), QStringLiteral("G1|F2|F1"));

    // Both lists are opened before the clicks, so the empty sort of the released divergences below
    // comes from a list that was really loaded.
    mudaPara(Aba::DivergenciasLiberadas);
    mudaPara(Aba::DivergenciasNaoUtilizadas);
    clicaTitulo(Aba::DivergenciasNaoUtilizadas, QStringLiteral("Valor AWB"));
    clicaTitulo(Aba::DivergenciasNaoUtilizadas, QStringLiteral("Valor AWB"));
    // Two clicks must leave the field name followed by DESC, the name kept as it is with its space
    // and no quotes.
    EXPECT_EQ(tela->Painel().Lista(Aba::DivergenciasNaoUtilizadas).sort(), QStringLiteral("Valor AWB DESC"));
    EXPECT_TRUE(tela->Painel().Lista(Aba::DivergenciasLiberadas).sort().isEmpty());
}

// The same action is triggered twice on the same open form, first without the right and then with
// it, so the refusal and the success differ only by the row inserted in between.
TEST_F(PainelFaturaCiaTest, ResponsabilidadeExigeODireitoEMantemALinha)
{
    abre();
    mudaPara(Aba::DivergenciasNaoUtilizadas);
    korv::db::Dataset& lista = tela->Painel().Lista(Aba::DivergenciasNaoUtilizadas);
    ASSERT_TRUE(lista.locate(QStringLiteral("awb"), korv::db::Variant(QStringLiteral("X9"))));
    hook.clear();
    aciona(Aba::DivergenciasNaoUtilizadas, "AlterarResponsabilidadeCIA");
    EXPECT_TRUE(msgs().contains(QStringLiteral("sem direito de alterar faturas"))) << msgs().toStdString();
    // The message alone wouldn't prove the refusal: the stored value must still be the fixture's
    // 'A'.
    EXPECT_EQ(valor(QStringLiteral("select responsabilidade_divergencia from dbo.faturaciaitem where num_awb = 'X9'")).toString(),
              QStringLiteral("A"));

    // The right is found by the exact texts of the four levels and the button, accents included; a
    // change to any of them on either side leaves the user without it.
    adminExecute(QStringLiteral("insert into dbo.acessonivel4btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
                                "desc_nivel4, desc_btn, enabled_btn) values (1, :u, 'OPERACIONAL', 'PAGOP', "
                                "'Transportadoras Aéreas / Rodoviárias', 'Conferência de Faturas das Cias', 'Alterar', 'S') "
                                "on conflict do nothing"),
                 {UsuarioLogadoCurto});
    // The rights are read again after the insert, so that the form already open sees the new one
    // without being reopened.
    RecarregaDireitosSessao(&main());
    // The log isn't emptied by SetUp, so its highest number is noted and only later rows are
    // counted below. The coalesce covers an empty log.
    const qint64 logAntes = valor(QStringLiteral("select coalesce(max(seq), 0) from dbo.faturaciaitem_log")).toLongLong();
    // Sorted so that the changed row moves: it stays the current one.
    clicaTitulo(Aba::DivergenciasNaoUtilizadas, QStringLiteral("Valor AWB"));
    // The row is located again after the sort, because the action changes whichever row is
    // current.
    ASSERT_TRUE(lista.locate(QStringLiteral("awb"), korv::db::Variant(QStringLiteral("X9"))));
    hook.clear();
    aciona(Aba::DivergenciasNaoUtilizadas, "AlterarResponsabilidadeCIA");
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Responsabilidade atualizada com sucesso!")});
    // The list is read at its cursor with no new locate, so this fails if the refresh after the
    // change leaves the cursor on A3.
    EXPECT_EQ(lista.fieldByName(QStringLiteral("awb")).asString(), QStringLiteral("X9"));
    EXPECT_EQ(lista.fieldByName(QStringLiteral("Responsabilidade")).asString(), QStringLiteral("CIA"));
    // Exactly one entry is expected: none would mean the change left no trace, two that it was
    // recorded twice.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaciaitem_log where num_awb = 'X9' and fatura = 'F1' "
                                   "and acao = 'Observação da divergência alterada' and seq > :s"),
                    {logAntes})
                  .toInt(),
              1)
        << "the change is in the item's history";
}

// The figures kept for the panel against the same figures counted from the tables, after the
// writers of items, pendings and waybills each changed what they count.
TEST_F(PainelFaturaCiaTest, NumerosGuardadosAcompanhamItensPendenciasEAwbs)
{
    // The query counts disagreements, so 0 means that everything matches. The first part compares
    // each invoice's kept counts, a missing summary row standing for zeros. The second compares
    // waybills per carrier and day; its full join also finds days present on one side only, "is
    // distinct from" treats their nulls as a difference, and "limit 1" keeps a waybill billed
    // twice from being counted twice. Kept days with nothing left in them are ignored.
    const QString divergencias = QStringLiteral(R"sql(
        select (select count(*) from dbo.faturacia f
                  left join dbo.faturacia_resumo r on r.sig_transportadora = f.sig_transportadora and r.fatura = f.fatura
                 cross join lateral (select count(*) as documentos, count(*) filter (where coalesce(a.cd_cte, '') <> '') as com_cte
                                       from dbo.faturaciaitem i
                                       left join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb
                                      where i.sig_transportadora = f.sig_transportadora and i.fatura = f.fatura) e
                 cross join lateral (select count(*) as pendentes from dbo.faturaciaitem_pendencia x
                                      where x.sig_transportadora = f.sig_transportadora and x.fatura = f.fatura
                                        and x.id_log_tipo = 1 and x.dt_liquidacao is null) p
                 where f.sig_transportadora in ('ZP1', 'ZP2')
                   and (coalesce(r.documentos, 0), coalesce(r.documentos_com_cte, 0), coalesce(r.pendencias_oper, 0)) is distinct from
                       (e.documentos, e.com_cte, p.pendentes))
             + (select count(*) from
                 (select a.sig_transportadora, a.data_awb::date as dia,
                         count(*) filter (where c.fatura is null) as qp, coalesce(sum(a.total_awb) filter (where c.fatura is null), 0) as vp,
                         count(*) filter (where c.fatura is not null) as qc, coalesce(sum(a.total_awb) filter (where c.fatura is not null), 0) as vc
                    from dbo.awb a
                    left join lateral (select i.fatura from dbo.faturaciaitem i
                                        where i.sig_transportadora = a.sig_transportadora and i.num_awb = a.awb limit 1) c on true
                   where a.sig_transportadora in ('ZP1', 'ZP2') and coalesce(a.status, '') <> 'C' and a.data_awb is not null
                   group by 1, 2) esperado
                 full join (select * from dbo.awb_cobranca_dia d
                             where d.sig_transportadora in ('ZP1', 'ZP2') and d.qt_pendente + d.qt_cobrado > 0) d
                   on d.sig_transportadora = esperado.sig_transportadora and d.dia = esperado.dia
                where (d.qt_pendente, d.vl_pendente, d.qt_cobrado, d.vl_cobrado) is distinct from
                      (esperado.qp, esperado.vp, esperado.qc, esperado.vc)))sql");
    // Each invoice's kinds of items against its items read one by one.
    const QString tiposDivergentes = QStringLiteral(R"sql(
        select count(*) from
          (select h.sig_transportadora, h.fatura, h.tipo, count(*) as qt,
                  sum(case when h.tipo = 'AWB A MENOR' then h.divergencia_a_menor
                           when h.tipo in ('DESCONTO PENDENTE CIA', 'DIVERGENCIA RESP KORVELTA') then h.divergencia_a_maior
                           when h.tipo in ('DESCONTO CONCEDIDO CIA', 'DESCONTO AGENTE') then h.valor_desconto
                           else h.valor end) as vl
             from dbo.itens_historico_faturacia('01/01/2000', '31/12/2099') h
            where h.sig_transportadora in ('ZP1', 'ZP2') group by 1, 2, 3) esperado
          full join
          (select r.sig_transportadora, r.fatura, k.tipo, k.qt, k.vl
             from dbo.faturacia_resumo r
            cross join lateral (values ('AWB LIBERADO', r.qt_liberado, r.vl_liberado),
                                       ('AWB LIBERADO MANUALMENTE', r.qt_liberado_manual, r.vl_liberado_manual),
                                       ('AWB A MENOR', r.qt_a_menor, r.vl_a_menor),
                                       ('DESCONTO PENDENTE CIA', r.qt_desconto_pendente, r.vl_desconto_pendente),
                                       ('DESCONTO CONCEDIDO CIA', r.qt_desconto_concedido, r.vl_desconto_concedido),
                                       ('DESCONTO AGENTE', r.qt_desconto_agente, r.vl_desconto_agente),
                                       ('DIVERGENCIA RESP KORVELTA', r.qt_resp_korvelta, r.vl_resp_korvelta),
                                       ('AWB NÃO ENTREGUE', r.qt_nao_entregue, r.vl_nao_entregue)) k (tipo, qt, vl)
            where r.sig_transportadora in ('ZP1', 'ZP2') and k.qt > 0) guardado
            on guardado.sig_transportadora = esperado.sig_transportadora and guardado.fatura = esperado.fatura
           and guardado.tipo = esperado.tipo
         where (guardado.qt, guardado.vl) is distinct from (esperado.qt, esperado.vl))sql");
    // Both checks must hold before the changes, or a difference found afterwards couldn't be
    // blamed on the statements below.
    ASSERT_EQ(valor(divergencias).toInt(), 0) << "as the fixture left them";
    // Kinds with a kept count of zero are left out of the comparison, since the items read one by
    // one yield no group for them. The amount compared depends on the kind: for 'DESCONTO PENDENTE
    // CIA' it is the excess charged, for 'DESCONTO AGENTE' the discount, for released items the
    // full value.
    ASSERT_EQ(valor(tiposDivergentes).toInt(), 0) << "as the fixture left them";
    // Each statement touches the figures in its own way. Renumbering the item from A2 to A5 frees
    // one waybill and bills another, the observation alone must change no count, A7 starts to
    // count when it leaves status 'C', and A1 moves from 15 to 16 January with a new total. On 10
    // January ZP1 ends with A6 and A7 unbilled, 40 + 99 = 139. Nothing recalculates the figures
    // before the checks, so these plain statements must be enough.
    runScript(R"sql(
        update dbo.faturaciaitem set num_awb = 'A5' where sig_transportadora = 'ZP1' and num_awb = 'A2';
        update dbo.faturaciaitem set obs_divergencia = 'SO A OBSERVACAO' where sig_transportadora = 'ZP1';
        update dbo.awb set cd_cte = '3527' where sig_transportadora = 'ZP1' and awb = 'A3';
        insert into dbo.awb (awb, sig_transportadora, data_awb, total_awb, status, cd_cte)
        values ('X9', 'ZP1', localtimestamp, 10, 'E', '3528'), ('A8', 'ZP2', '2026-01-10', 5, 'E', null);
        update dbo.awb set status = 'E' where sig_transportadora = 'ZP1' and awb = 'A7';
        update dbo.awb set data_awb = '2026-01-16', total_awb = 101 where sig_transportadora = 'ZP1' and awb = 'A1';
        update dbo.faturaciaitem_pendencia set dt_liquidacao = localtimestamp where sig_transportadora = 'ZP1';
        delete from dbo.faturaciaitem where sig_transportadora = 'ZP1' and fatura = 'F2';
        delete from dbo.awb where sig_transportadora = 'ZP1' and awb = 'A4';
        insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor) values ('ZP2', 'G1', 'A8', 5);
        update dbo.faturaciaitem set responsabilidade_divergencia = 'L' where sig_transportadora = 'ZP1' and num_awb = 'A3';
        update dbo.awb set status = 'E' where sig_transportadora = 'ZP1' and awb = 'A5';
    )sql");
    EXPECT_EQ(valor(divergencias).toInt(), 0);
    EXPECT_EQ(valor(tiposDivergentes).toInt(), 0);
    // A literal figure besides the comparisons: F1 still has four items, the waybills of A1, A3
    // and X9 now have a cd_cte while A5's has none, and its only pending was settled, hence "4 3
    // 0".
    EXPECT_EQ(valor(QStringLiteral("select documentos || ' ' || documentos_com_cte || ' ' || pendencias_oper from dbo.faturacia_resumo "
                                   "where sig_transportadora = 'ZP1' and fatura = 'F1'"))
                  .toString(),
              QStringLiteral("4 3 0"));
}

TEST_F(PainelFaturaCiaTest, VerFaturaAbreAConferenciaNaFaturaDaLinha)
{
    abre();
    korv::db::Dataset& lista = tela->Painel().Lista(Aba::Controladoria);
    // "Ver Fatura" takes the invoice from the current row, so F1 is made current first; G1 is also
    // in the list.
    ASSERT_TRUE(lista.locate(QStringLiteral("FATURA"), korv::db::Variant(QStringLiteral("F1"))));
    QString carregada;
    // The answer is registered before the action, because the window is handled while the action
    // runs. The values are read inside the callback, while the window exists. If it never opens,
    // carregada stays empty and the check below fails, and a window of another class makes the
    // dynamic_cast throw.
    hook.answerDialog(QStringLiteral("FCadConferencia_FaturaCia"), [&](QWidget& janela) {
        auto& conferencia = dynamic_cast<TFCadConferencia_FaturaCia&>(janela);
        carregada = conferencia.Conferencia().Texto("SIG_TRANSPORTADORA") + QLatin1Char('/') + conferencia.Conferencia().Texto("FATURA");
        return 0;
    });
    aciona(Aba::Controladoria, "VerFatura");
    EXPECT_EQ(carregada, QStringLiteral("ZP1/F1")) << msgs().toStdString();
}

}  // namespace
