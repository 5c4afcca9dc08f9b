// The road operation's billing workbench: the pouch receipt (marks by key and by reading NF or
// order numbers, the handling stamp, the save through the session's work rows), the invoicing
// summary and its selection, the pre-invoice save and its refusals, and the clerk's path through
// the screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/rodoviario/UCadFaturamentoOperacaoRodoviaria.h"
#include "billing/rodoviario/UCortesiaPedido.h"
#include "billing/rodoviario/UFaturamentoRodoviario.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "platform/db/Dataset.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/TrabalhadorFundo.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Number of the seeded pouch. The expectations below rest on what it holds: order 500101 (prefix
// EXP) with NFs 70001 and 70002, order 500102 (EXP) with 70003, and order 500103 (PRG, of another
// service) with 70004. The screen tests type 1001 as literal text and one SQL check repeats it, so
// a change here must be made there too.
constexpr int kMalote = 1001;

// Gives each test its own connection and billing model over the seeded pouch, and puts back the
// rows that the tests themselves change. Tests drive the model directly and then compare what its
// lists show with what the tables hold, since a mark can change the list before the status is
// saved.
class RodoviarioTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the script below and the settings passed to the
        // connection depend on the session it prepares. The script deletes child rows before their
        // parents, items before pre-invoices and manifest items before manifests. Manifest 7779 is
        // removed because one of the tests inserts it and would otherwise collide with its own
        // leftovers.
        SessaoTest::SetUp();
        // The seeded pouch back in transit, with no pre-invoice, every order delivered.
        runScript("delete from vev.tbdprefaturaitem; delete from vev.tbdprefatura; delete from tempdb.comprodoviario;"
                  "delete from tempdb.faturamento_rod_selecao;"
                  "update vev.tbdnotafiscalcomprovantes set id_status = 1, dt_recebimento = null, dt_seq = null;"
                  "update vev.pedido set dt_entrega = dt_emissao + interval '2 days', qt_fcw = null, qt_12sp = null;"
                  "delete from dbo.romaneioitem where numero_seq = 7779; delete from dbo.romaneio where numero_seq = 7779;"
                  "insert into vev.tbdusuario (ds_usuario, id_grupo, faturista) values ('OPERADOR', 10, true) "
                  "on conflict do nothing;"
                  "delete from dbo.fatura_centro_de_custo_operacao_servico where numero_fat = 99001;"
                  "delete from dbo.fatura where numero_fat = 99001;"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf) values (1, 99001, '11222333000181');"
                  "delete from dbo.centro_de_custo_faturamento_periodo where ds_cc_periodo = 'MARÇO/2026';"
                  "insert into dbo.centro_de_custo_faturamento_periodo (ds_cc_periodo) values ('MARÇO/2026');");
        // The model works on a connection opened here, apart from the session's main one. Its
        // change log lives in pg_temp, which PostgreSQL shows to the owning connection alone, so a
        // test that alters the log must go through conexao.
        conexao = std::make_unique<korv::db::Connection>(MontaConexaoRodoviaria(main().settings(), QString()));
        // The session tables are created before the model that works with them, and on the same
        // connection, because temporary tables of another connection would not be seen.
        CriaTabelasSessao(conexao.get());
        modelo = std::make_unique<TFaturamentoRodoviario>(conexao.get(), &main(), QStringLiteral("SESSAO78"));
        // Replaces the audible alarm with a counter, so a test can assert that a failed search
        // sounded once.
        modelo->Tela.alarme = [this] { ++alarmes; };
    }
    // The model was built with a raw pointer to the connection, so it is released first. The base
    // fixture goes last, in the reverse order of SetUp.
    void TearDown() override
    {
        modelo.reset();
        conexao.reset();
        SessaoTest::TearDown();
    }
    // Looked up instead of fixed, because SetUp deletes and inserts the period again and its id
    // may differ from run to run. A missing row would read as 0, which is the value the
    // pre-invoice save refuses as "period not given".
    int periodo() { return valor("select id_cc_periodo from dbo.centro_de_custo_faturamento_periodo where ds_cc_periodo = 'MARÇO/2026'").toInt(); }
    // Status and stamp of every proof, "NF:status" in NF order.
    QString statusGravados()
    {
        // Reads the status ids stored in the table, not the texts in the model's list. The
        // aggregate is ordered by NF, so the result can be compared as one literal: with nothing
        // saved after SetUp it is "70001:1,70002:1,70003:1,70004:1".
        return valor("select string_agg(cd_notafiscal || ':' || id_status, ',' order by cd_notafiscal) "
                     "from vev.tbdnotafiscalcomprovantes")
            .toString();
    }
    // Scans by row index so that the list's current record does not move between two steps of a
    // test. recordCount() counts the rows left by the filter, so a search must be cleared first,
    // or an NF hidden by it comes back as "?".
    QString statusNaLista(const QString& nf)
    {
        korv::db::Dataset& l = *modelo->QryMalote;
        for (int i = 0; i < l.recordCount(); ++i)
            if (l.valueAt(i, l.fieldByName(QStringLiteral("cd_notafiscal")).index()).toString() == nf)
                return l.valueAt(i, l.fieldByName(QStringLiteral("ds_status_comprovante")).index()).toString();
        return QStringLiteral("?");
    }
    // The window runs from thirty days ago to today. The service is left at its default, which
    // takes in both services of the pouch; tests that need one service set servico on the returned
    // copy.
    SelecaoRodoviario selecao()
    {
        return {.inicio = QDate::currentDate().addDays(-30), .fim = QDate::currentDate(), .malote = kMalote};
    }
    // Declared before modelo on purpose: members are destroyed in reverse order, so even without
    // TearDown the model would go before the connection it points to.
    std::unique_ptr<korv::db::Connection> conexao;
    std::unique_ptr<TFaturamentoRodoviario> modelo;
    int alarmes = 0;
};

// Needs no database because both functions are static. Each row gives the number expected from the
// list item reader and from the status reader, which agree in these cases. The edge rows matter: a
// text with no dash, or with nothing after it, reads as 0, and a name that holds a dash itself, as
// in "A-B - 3", also gives 0 and not 3.
TEST(RodoviarioItensTest, ListItemsAndStatusTextsReadTheirIds)
{
    const struct {
        const char* texto;
        int item;
        int status;
    } casos[] = {
        {"Todos - 0", 0, 0},          {"VEV SÃO PAULO - 10", 10, 10}, {"Extraviado - 6", 6, 6},
        {"Recebido - 5", 5, 5},       {"Devolvido - 7", 7, 7},         {"Recebido", 0, 0},
        {"Em Trânsito", 0, 0},        {"SEM NÚMERO - ", 0, 0},         {"A-B - 3", 0, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TFaturamentoRodoviario::IdDoItem(QString::fromUtf8(c.texto)), c.item) << c.texto;
        EXPECT_EQ(TFaturamentoRodoviario::StatusDoTexto(QString::fromUtf8(c.texto)), c.status) << c.texto;
    }
}

// Follows the receipt from reading to saving. Marks change the list text and stamp the proof at
// once, while the status id reaches the proofs table in the later save. The test therefore checks
// the list, then the stamps, then the stored ids.
TEST_F(RodoviarioTest, PouchReadingMarksEachNfOnceAndSavesOneRowPerNf)
{
    ASSERT_TRUE(modelo->ConsultaMalote(kMalote, false, 0));
    ASSERT_EQ(modelo->QryMalote->recordCount(), 4);
    EXPECT_EQ(modelo->QryMalote->fieldByName(QStringLiteral("ds_nomedest")).asString(), QStringLiteral("VEV DISTRIBUICAO LTDA"));
    EXPECT_EQ(modelo->QryMalote->fieldByName(QStringLiteral("ds_enderecodest")).asString(), QStringLiteral("SAO PAULO"));
    QStringList sequencia;
    for (modelo->QryMalote->first(); !modelo->QryMalote->eof(); modelo->QryMalote->next())
        sequencia << modelo->QryMalote->fieldByName(QStringLiteral("cd_notafiscal")).asString() + QLatin1Char('=') +
                         modelo->QryMalote->fieldByName(QStringLiteral("seq")).asString();
    EXPECT_EQ(sequencia.join(QLatin1Char(',')), QStringLiteral("70001=1,70002=2,70003=3,70004=4"))
        << "Seq numbers the rows as the change log does";
    // The loop above left the cursor past the last row, so it is put back on a row before the
    // readings begin.
    modelo->QryMalote->first();
    // The same NF read twice, and an order with two NFs read by its code.
    EXPECT_TRUE(modelo->PesquisaMarcaDocumentos(*modelo->QryMalote, QStringLiteral("70003"), QLatin1Char('R'), TipoPesquisaRodoviario::NotaFiscal));
    // Reading the same NF again still counts as a hit and returns true. It adds no second stamp:
    // the later count is 3, for 70003 here and for 70001 and 70002 through their order.
    EXPECT_TRUE(modelo->PesquisaMarcaDocumentos(*modelo->QryMalote, QStringLiteral("70003"), QLatin1Char('R'), TipoPesquisaRodoviario::NotaFiscal));
    EXPECT_EQ(modelo->QryMalote->recordCount(), 1) << "a search shows the rows found alone";
    EXPECT_TRUE(modelo->PesquisaMarcaDocumentos(*modelo->QryMalote, QString(), QLatin1Char('R'), TipoPesquisaRodoviario::NotaFiscal));
    EXPECT_EQ(modelo->QryMalote->recordCount(), 4) << "an empty search shows every row again";
    // A search by order marks each NF found, so this one reading covers both 70001 and 70002.
    EXPECT_TRUE(modelo->PesquisaMarcaDocumentos(*modelo->QryMalote, QStringLiteral("500101"), QLatin1Char('R'), TipoPesquisaRodoviario::Pedido));
    // Clears the search so that statusNaLista can see the four rows again. The return value does
    // not matter here.
    modelo->PesquisaMarcaDocumentos(*modelo->QryMalote, QString(), QLatin1Char('R'), TipoPesquisaRodoviario::NotaFiscal);
    EXPECT_EQ(statusNaLista(QStringLiteral("70001")), QStringLiteral("Recebido - 5"));
    EXPECT_EQ(statusNaLista(QStringLiteral("70002")), QStringLiteral("Recebido - 5"));
    EXPECT_EQ(statusNaLista(QStringLiteral("70004")), QStringLiteral("Em Trânsito")) << "unmarked rows keep the server's text";
    // Each mark stamped its proof at once, with the server's time in the list.
    EXPECT_EQ(valor("select count(*) from vev.tbdnotafiscalcomprovantes where dt_seq is not null").toInt(), 3);
    // The stamp's time is kept in the change log dataset as well as in the proofs table, so the
    // log row of a marked NF must carry a date without being read again by the test.
    EXPECT_TRUE(modelo->QryAlteracoes->locate(QStringLiteral("cd_notafiscal"), QStringLiteral("70003")));
    EXPECT_FALSE(modelo->QryAlteracoes->fieldByName(QStringLiteral("dt_alteracao")).isNull());

    const auto recusas = modelo->GravaStatusMalote(0, false, 0);
    // The streamed message is evaluated by GoogleTest just when the assertion fails, so front() is
    // not reached on an empty list.
    EXPECT_TRUE(recusas.empty()) << recusas.front().analise.toStdString();
    // Three rows hold "Recebido - 5" and are stored as 5. Row 70004 still holds "Em Trânsito",
    // which has no id to read, so its stored status stays 1.
    EXPECT_EQ(statusGravados(), QStringLiteral("70001:5,70002:5,70003:5,70004:1"))
        << "a text without '-' (the server's own) is not saved";
    EXPECT_EQ(valor("select count(*) from tempdb.comprodoviario").toInt(), 0) << "the work rows are consumed";
    EXPECT_FALSE(modelo->AlteracoesPendentes);
}

// Covers the two ways a status gets into the list besides a reading: a text picked in the cell and
// a key pressed on the row. The save takes the number from the text in both cases.
TEST_F(RodoviarioTest, StatusPickedFromTheListIsSavedByItsNumberAndOtherKeysAreIgnored)
{
    ASSERT_TRUE(modelo->ConsultaMalote(kMalote, false, 0));
    korv::db::Dataset& l = *modelo->QryMalote;
    ASSERT_TRUE(l.locate(QStringLiteral("cd_notafiscal"), QStringLiteral("70004")));
    EXPECT_FALSE(modelo->Marca(l, QLatin1Char('Q')));
    // The status number is not a key. Marca works by letters, such as R, D or S in either case,
    // and returns false for a key it does not know, leaving the row as it was.
    EXPECT_FALSE(modelo->Marca(l, QLatin1Char('5')));
    EXPECT_EQ(l.fieldByName(QStringLiteral("ds_status_comprovante")).asString(), QStringLiteral("Em Trânsito"));
    // Edits the cell the way a pick from the list would, without calling Marca. The save must find
    // id 6 from the text alone.
    l.edit();
    l.fieldByName(QStringLiteral("ds_status_comprovante")).setValue(QStringLiteral("Extraviado - 6"));
    l.post();
    ASSERT_TRUE(l.locate(QStringLiteral("cd_notafiscal"), QStringLiteral("70003")));
    EXPECT_TRUE(modelo->Marca(l, QLatin1Char('d')));
    EXPECT_TRUE(modelo->GravaStatusMalote(0, false, 0).empty());
    // 70003 became 7 through the lowercase key and 70004 became 6 through the picked text. The two
    // rows that were not touched keep 1, which shows that the save is not a blanket update.
    EXPECT_EQ(statusGravados(), QStringLiteral("70001:1,70002:1,70003:7,70004:6"));
}

// The last argument tells whether the user holds the right to receive a whole pouch. Status 5
// without it leaves the rows alone, while status 6 goes through without it.
TEST_F(RodoviarioTest, ApplyToAllReceivedNeedsTheRightLostDoesNot)
{
    ASSERT_TRUE(modelo->ConsultaMalote(kMalote, false, 0));
    modelo->AplicaStatusTodos(*modelo->QryMalote, 5, false);
    EXPECT_EQ(statusNaLista(QStringLiteral("70001")), QStringLiteral("Em Trânsito"));
    modelo->AplicaStatusTodos(*modelo->QryMalote, 5, true);
    EXPECT_EQ(statusNaLista(QStringLiteral("70004")), QStringLiteral("Recebido - 5"));
    // Applied over rows that already read "Recebido - 5", so it also shows that a bulk status
    // replaces an earlier mark.
    modelo->AplicaStatusTodos(*modelo->QryMalote, 6, false);
    for (const char* nf : {"70001", "70002", "70003", "70004"})
        EXPECT_EQ(statusNaLista(QLatin1String(nf)), QStringLiteral("Extraviado - 6")) << nf;
    EXPECT_EQ(modelo->QryMalote->recNo(), 1) << "the first row is current again";
}

// A failed search has three effects to keep: it returns false, sounds once, and leaves the list
// filtered down to no rows. The searched text holds a quote and an OR, so if it were pasted raw
// into the filter expression it would break it or match rows.
TEST_F(RodoviarioTest, SearchWithoutHitSoundsAndLeavesTheListFilteredOnQuotedText)
{
    ASSERT_TRUE(modelo->ConsultaMalote(kMalote, false, 0));
    EXPECT_FALSE(modelo->PesquisaMarcaDocumentos(*modelo->QryMalote, QStringLiteral("7'0 OR 1=1"), QLatin1Char('R'),
                                       TipoPesquisaRodoviario::NotaFiscal));
    EXPECT_EQ(alarmes, 1);
    EXPECT_EQ(modelo->QryMalote->recordCount(), 0) << "a quote is part of the value searched, not of the filter";
    EXPECT_EQ(statusGravados(), QStringLiteral("70001:1,70002:1,70003:1,70004:1"));
    // The document's location is found although the list is filtered to nothing at this point, so
    // the answer does not depend on the rows shown.
    EXPECT_EQ(modelo->InformacaoMalote(kMalote, TipoPesquisaRodoviario::NotaFiscal, QStringLiteral("70002")),
              QStringLiteral("NF 70002 está no malote 1001 - Em Trânsito"));
}

// The stamp goes through the change log row of the order. When that row is absent the mark still
// shows in the list and Marca still returns true, but the proof gets no dt_seq.
TEST_F(RodoviarioTest, MarkOfAnOrderOutsideTheChangeLogStampsNothing)
{
    ASSERT_TRUE(modelo->ConsultaMalote(kMalote, false, 0));
    const int pedido = valor("select id_pedido from vev.pedido where cd_pedido = '500103'").toInt();
    // Must run on conexao, because pg_temp names a different schema on the main connection.
    conexao->execute(QStringLiteral("delete from pg_temp.pedmalotealteracao where id_pedido = :p"), {pedido});
    // The model holds the log rows in a dataset, so the deletion is not seen until it is read
    // again.
    modelo->QryAlteracoes->refresh();
    ASSERT_TRUE(modelo->QryMalote->locate(QStringLiteral("cd_notafiscal"), QStringLiteral("70004")));
    EXPECT_TRUE(modelo->Marca(*modelo->QryMalote, QLatin1Char('R')));
    EXPECT_EQ(statusNaLista(QStringLiteral("70004")), QStringLiteral("Recebido - 5"));
    EXPECT_TRUE(valor("select dt_seq is null from vev.tbdnotafiscalcomprovantes where cd_notafiscal = '70004'").toBool());
}

// With the pouch flag set, marking behaves like a radio button: choosing a row clears the one
// chosen before. Without the flag the rows can be selected together.
TEST_F(RodoviarioTest, SummaryRowsOfOnePouchAreSelectedOneAtATime)
{
    modelo->ConsultaResumo(selecao());
    korv::db::Dataset& r = *modelo->StoredResumo;
    ASSERT_EQ(r.recordCount(), 2);
    // Joins the sel marks in row order into one string, so "NS" means the first row is off and the
    // second is on. It reads by index and leaves the current row, which MarcaResumo acts on, where
    // it was.
    const auto sels = [&r] {
        QString s;
        for (int i = 0; i < r.recordCount(); ++i)
            s += r.valueAt(i, r.fieldByName(QStringLiteral("sel")).index()).toString();
        return s;
    };
    r.first();
    modelo->MarcaResumo(QLatin1Char('s'), true);
    r.last();
    // The first row was marked just before with a lowercase key. After this call the marks read
    // "NS", not "SS", because the earlier one was taken back.
    modelo->MarcaResumo(QLatin1Char('S'), true);
    EXPECT_EQ(sels(), QStringLiteral("NS"));
    modelo->SelecionaTodosResumo(true);
    EXPECT_EQ(sels(), QStringLiteral("NS")) << "with a pouch number \"Selecionar Todos\" does nothing";
    modelo->SelecionaTodosResumo(false);
    EXPECT_EQ(sels(), QStringLiteral("SS"));
}

// Checks the amounts on each detail row and the texts a clerk sees. The tariff of an order is
// billed on its first NF, while ad valorem is worked out for each NF on its own value, so the rows
// of one order differ.
TEST_F(RodoviarioTest, DetailNeedsASelectedRowAndBillsEventsAndAdValorem)
{
    // Order 500101 closed on a manifest with an occurrence, and two of its counts kept.
    runScript("update vev.pedido set qt_fcw = 2, qt_12sp = 1 where cd_pedido = '500101';"
              "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq) values (1, 7779);"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, prefixo, "
              "sigla_origem, codigo_ocorr) values (1, 7779, 1, '500101', 'P', 'EXP', 'SPO', '13')");
    modelo->ConsultaResumo(selecao());
    // Without a row selected in the summary there is no pouch to detail, and the query reports
    // false.
    EXPECT_FALSE(modelo->ConsultaDetalhe(selecao()));
    modelo->StoredResumo->first();
    modelo->MarcaResumo(QLatin1Char('S'), false);
    SelecaoRodoviario s = selecao();
    s.servico = 1;
    ASSERT_TRUE(modelo->ConsultaDetalhe(s));
    korv::db::Dataset& d = *modelo->StoredDetalhes;
    // Three rows because service 1 takes in the two NFs of 500101 and the one of 500102. NF 70004
    // belongs to the other service.
    ASSERT_EQ(d.recordCount(), 3);
    // 2 events x 35.50 and 0.3 % of 1,000.00 on the order's first NF; the second NF bills only its ad valorem.
    ASSERT_TRUE(d.locate(QStringLiteral("cd_notafiscal"), QStringLiteral("70001")));
    EXPECT_DOUBLE_EQ(d.fieldByName(QStringLiteral("vl_tarifa")).asFloat(), 71.0);
    EXPECT_DOUBLE_EQ(d.fieldByName(QStringLiteral("vl_advalorem")).asFloat(), 3.0);
    ASSERT_TRUE(d.locate(QStringLiteral("cd_notafiscal"), QStringLiteral("70002")));
    EXPECT_DOUBLE_EQ(d.fieldByName(QStringLiteral("vl_tarifa")).asFloat(), 0.0);
    // The second NF has no tariff, so its freight is 0.3 % of 500.00, that is 1.50. The order's
    // value checked below is the sum of both NFs, 1,000.00 + 500.00.
    EXPECT_DOUBLE_EQ(d.fieldByName(QStringLiteral("vl_frete")).asFloat(), 1.5);
    EXPECT_DOUBLE_EQ(d.fieldByName(QStringLiteral("vl_notafiscal")).asFloat(), 500.0);
    EXPECT_DOUBLE_EQ(d.fieldByName(QStringLiteral("Vl.Query VEV")).asFloat(), 1500.0) << "the order's NF value";
    EXPECT_EQ(modelo->QryAlteracoes->recordCount(), 3) << "the detail fills the change log";
    // What the list shows of the order and its destination besides the values.
    const struct {
        const char* campo;
        const char* valor;
    } exibidos[] = {{"cd_emergencycode", "E101"},   {"ds_requisitante", "ALMOXARIFADO CENTRAL"},
                    {"ds_classificacaodest", "CENTRO DE DISTRIBUIÇÃO"}, {"ds_cidade_destino", "SAO PAULO"},
                    {"tempo", "2"},                 {"variacao", "-1"},
                    {"ds_status", "ENTREGUE"},      {"vl_frete_total", "75,50"},
                    {"ds_ocorrencia", "13 - ENTREGA REALIZADA"}, {"fcw", "2"},
                    {"12sp", "1"},                  {"4cw", ""}};
    // The current row is still 70002, where the last locate left it. Its vl_frete_total shows the
    // whole order: 71.00 of tariff plus 3.00 and 1.50 of ad valorem give "75,50", with the decimal
    // comma of displayText. The count "4cw" shows empty because the script set just two counts,
    // and tempo is the two days SetUp puts between issue and delivery.
    for (const auto& e : exibidos)
        EXPECT_EQ(d.fieldByName(QLatin1String(e.campo)).displayText(), QString::fromUtf8(e.valor)) << e.campo;
}

// A refusal of the save changes no status and no pre-invoice: the work rows and the procedure
// run in one transaction.
TEST_F(RodoviarioTest, RefusedPreInvoiceSaveWritesNothingAndASecondSaveKeepsOneItemPerNf)
{
    modelo->ConsultaResumo(selecao());
    modelo->StoredResumo->first();
    modelo->MarcaResumo(QLatin1Char('S'), false);
    SelecaoRodoviario s = selecao();
    s.servico = 1;
    ASSERT_TRUE(modelo->ConsultaDetalhe(s));
    // Searching by order with key S selects both NFs of 500101. The next call clears the search,
    // so the whole detail is back in the list before the save.
    modelo->PesquisaMarcaDocumentos(*modelo->StoredDetalhes, QStringLiteral("500101"), QLatin1Char('S'), TipoPesquisaRodoviario::Pedido);
    modelo->PesquisaMarcaDocumentos(*modelo->StoredDetalhes, QString(), QLatin1Char('S'), TipoPesquisaRodoviario::Pedido);

    // The period is 0, so the procedure refuses the save. The three checks that follow look at
    // each table the save writes to, since a partial write would show in one of them.
    auto recusas = modelo->GeraPreFatura(true, 1, 99001, 0, false, 1);
    ASSERT_EQ(recusas.size(), 1u);
    EXPECT_EQ(recusas[0].analise, QStringLiteral("Período de faturamento não informado."));
    EXPECT_EQ(statusGravados(), QStringLiteral("70001:1,70002:1,70003:1,70004:1"));
    EXPECT_EQ(valor("select count(*) from vev.tbdprefatura").toInt(), 0);
    EXPECT_EQ(valor("select count(*) from tempdb.comprodoviario").toInt(), 0);

    // The marks survive the refusal, so the same selection is saved without marking it again.
    EXPECT_TRUE(modelo->GeraPreFatura(true, 1, 99001, periodo(), false, 1).empty());
    // Saves the same selection a second time. If the items were inserted again, the aggregate
    // below would list 70001 and 70002 twice.
    EXPECT_TRUE(modelo->GeraPreFatura(true, 1, 99001, periodo(), false, 1).empty());
    // Selecting with S also sets the proof to received, so saving the pre-invoice moves the NFs of
    // 500101 from 1 to 5. The unselected ones stay in transit.
    EXPECT_EQ(statusGravados(), QStringLiteral("70001:5,70002:5,70003:1,70004:1"));
    // 70001 carries the tariff of two events and its own ad valorem, 71.00 + 3.00 = 74.00. 70002
    // carries 1.50, its ad valorem alone.
    EXPECT_EQ(valor("select string_agg(i.cd_notafiscal || '=' || i.vl_frete, ',' order by i.cd_notafiscal) "
                    "from vev.tbdprefaturaitem i join vev.tbdprefatura p using (id_prefatura) "
                    "where p.numero_fat = 99001 and p.id_servico = 1")
                  .toString(),
              QStringLiteral("70001=74.0000,70002=1.5000"));
}

// Selects orders of both services and saves them as service 1. Order 500102 has lost its delivery
// date and 500103 is of another service, so each brings its own refusal.
TEST_F(RodoviarioTest, OrderWithoutDeliveryOrOfAnotherServiceIsRefused)
{
    runScript("update vev.pedido set dt_entrega = null where cd_pedido = '500102'");
    modelo->ConsultaResumo(selecao());
    modelo->SelecionaTodosResumo(false);
    ASSERT_TRUE(modelo->ConsultaDetalhe(selecao()));
    for (modelo->StoredDetalhes->first(); !modelo->StoredDetalhes->eof(); modelo->StoredDetalhes->next())
        modelo->Marca(*modelo->StoredDetalhes, QLatin1Char('S'));
    const auto recusas = modelo->GeraPreFatura(true, 1, 99001, periodo(), false, 1);
    // The texts are sorted before they are compared, so the test does not depend on the order in
    // which the refusals arrive.
    QStringList textos;
    for (const auto& r : recusas)
        textos << r.pedido + QLatin1Char(' ') + r.analise;
    textos.sort();
    EXPECT_EQ(textos.join(QLatin1Char('|')),
              QStringLiteral("500102 Pedido sem data de entrega.|500103 Pedido de outro serviço."));
    // Order 500101 had nothing against it, yet it is not saved either: one refused order holds
    // back the whole pre-invoice.
    EXPECT_EQ(valor("select count(*) from vev.tbdprefaturaitem").toInt(), 0);
}

// The detail of the seeded pouch after the proofs were set by SQL (status per NF) and a manifest
// given to order 500103 (or not).
class SelecaoValidacaoTest : public RodoviarioTest {
protected:
    // Runs after the proofs and orders were changed by SQL, because the detail is read from the
    // server here and a later change would not show in it. Calling it again rebuilds the detail
    // from scratch. Its ASSERT leaves just this helper, not the calling test, though the failure
    // is still recorded.
    void prepara(bool romaneio500103)
    {
        // Removes the manifest left by an earlier call, so that a loop can switch it on and off
        // from case to case.
        runScript("delete from dbo.romaneioitem where cod_grp_emp_origem = 1 and numero_seq = 7777;"
                  "delete from dbo.romaneio where cod_grp_emp_origem = 1 and numero_seq = 7777;");
        if (romaneio500103)
            runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq) values (1, 7777);"
                      "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, prefixo, "
                      "sigla_origem) values (1, 7777, 1, '500103', 'P', 'PRG', 'SPO');");
        modelo->ConsultaResumo(selecao());
        modelo->SelecionaTodosResumo(false);
        ASSERT_TRUE(modelo->ConsultaDetalhe(selecao()));
    }
    // Makes the row of an NF current. PedidoSelecionavel and MarcaSelecao take their decision from
    // that row.
    void vaiPara(const char* nf) { ASSERT_TRUE(modelo->StoredDetalhes->locate(QStringLiteral("cd_notafiscal"), QLatin1String(nf))); }
    // Lists the marks as "NF:mark", sorted so that the order of the detail does not matter. It
    // reads by index, so the current row is kept for the checks that follow.
    QString marcas()
    {
        korv::db::Dataset& d = *modelo->StoredDetalhes;
        QStringList m;
        for (int i = 0; i < d.recordCount(); ++i)
            m << d.valueAt(i, d.fieldByName(QStringLiteral("cd_notafiscal")).index()).toString() + QLatin1Char(':') +
                     d.valueAt(i, d.fieldByName(QStringLiteral("sel")).index()).toString();
        m.sort();
        return m.join(QLatin1Char(','));
    }
};

// Each case changes one condition of the rule and keeps the others met. NF 70003 stands for the
// service billed per order, and 70004 for the one billed per manifest, which needs a manifest
// besides the delivery and the receipt.
TEST_F(SelecaoValidacaoTest, SelectionRuleNeedsDeliveryReceiptAndAManifestForPerManifestServices)
{
    const struct {
        const char* caso;
        const char* sql;
        bool romaneio;
        const char* nf;
        bool selecionavel;
    } casos[] = {
        {"received, per-order service", "update vev.tbdnotafiscalcomprovantes set id_status = 5", false, "70003", true},
        {"in transit", "update vev.tbdnotafiscalcomprovantes set id_status = 1", false, "70003", false},
        {"lost", "update vev.tbdnotafiscalcomprovantes set id_status = 6", false, "70003", false},
        {"not delivered", "update vev.tbdnotafiscalcomprovantes set id_status = 5; update vev.pedido set dt_entrega = null "
                          "where cd_pedido = '500102'", false, "70003", false},
        {"per-manifest service on no manifest", "update vev.tbdnotafiscalcomprovantes set id_status = 5", false, "70004", false},
        {"per-manifest service on a manifest", "update vev.tbdnotafiscalcomprovantes set id_status = 5", true, "70004", true},
    };
    for (const auto& c : casos) {
        // Gives the delivery dates back first, because the "not delivered" case clears one and the
        // cases after it would inherit that. The case's own SQL must therefore come after this
        // line.
        runScript("update vev.pedido set dt_entrega = dt_emissao + interval '2 days'");
        runScript(QString::fromLatin1(c.sql));
        prepara(c.romaneio);
        vaiPara(c.nf);
        EXPECT_EQ(modelo->PedidoSelecionavel(), c.selecionavel) << c.caso;
        EXPECT_EQ(modelo->StoredDetalhes->fieldByName(QStringLiteral("ds_tpromaneio")).asString(),
                  c.romaneio ? QStringLiteral("LOCAL") : QString())
            << c.caso << ": the kind of the manifest that carries the order";
    }
}

// Walks the menu choices over a detail with known obstacles: 70003 is neither delivered nor
// received, and 70004 is received but lacks the manifest its service needs. The steps build on
// each other's marks, so their order matters.
TEST_F(SelecaoValidacaoTest, MenuSelectionsMarkByTheRule)
{
    runScript("update vev.tbdnotafiscalcomprovantes set id_status = 5 where cd_notafiscal in ('70001', '70002', '70004');"
              "update vev.pedido set dt_entrega = null where cd_pedido = '500102'");
    prepara(false);
    QStringList avisos;
    modelo->Tela.aviso = [&avisos](const QString& texto) { avisos << texto; };

    vaiPara("70003");  // not delivered
    // The choice is judged by the current row first. As 70003 does not qualify, the user is told
    // and no mark changes, not even on rows that would have passed.
    EXPECT_FALSE(modelo->MarcaSelecao(SelecaoMenuRodoviario::Todos));
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Não é permitido selecionar Pedidos não entregues e sem Romaneio para faturamento!")});
    EXPECT_EQ(marcas(), QStringLiteral("70001:N,70002:N,70003:N,70004:N"));

    vaiPara("70001");
    EXPECT_TRUE(modelo->MarcaSelecao(SelecaoMenuRodoviario::Todos));
    EXPECT_EQ(marcas(), QStringLiteral("70001:S,70002:S,70003:N,70004:S")) << "every delivered row";
    EXPECT_EQ(modelo->StoredDetalhes->fieldByName(QStringLiteral("cd_notafiscal")).asString(), QStringLiteral("70001"))
        << "the row that was current stays current";

    // Inverting touches the rows that pass the full rule. 70001 and 70002 go from S to N, 70004
    // fails the rule and keeps its S, and 70003 keeps its N.
    EXPECT_TRUE(modelo->MarcaSelecao(SelecaoMenuRodoviario::Inverter));
    EXPECT_EQ(marcas(), QStringLiteral("70001:N,70002:N,70003:N,70004:S")) << "rows failing the rule keep their mark";

    // A received mark typed on screen is not a received document yet.
    vaiPara("70003");
    // Changes the text in the list without saving it. The stored status of the proof is still in
    // transit, and the selection goes by that.
    modelo->StoredDetalhes->edit();
    modelo->StoredDetalhes->fieldByName(QStringLiteral("ds_status_comprovante")).setValue(QStringLiteral("Recebido - 5"));
    modelo->StoredDetalhes->post();
    vaiPara("70004");
    // Takes off the S that the inversion left on 70004. Otherwise the last check could not tell a
    // mark made by DocumentosOk from the old one.
    modelo->StoredDetalhes->edit();
    modelo->StoredDetalhes->fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("N"));
    modelo->StoredDetalhes->post();
    EXPECT_TRUE(modelo->MarcaSelecao(SelecaoMenuRodoviario::DocumentosOk));
    EXPECT_EQ(marcas(), QStringLiteral("70001:S,70002:S,70003:N,70004:N")) << "70004's service counts per manifest and it has none";
}

// First checks the filter text built from a column, its kind and the value picked, then applies
// such texts to a real detail. An empty answer asks for empty cells, "NÃO VAZIO" for filled ones,
// a quote in the value is doubled, and a column name with a space is put in brackets. The last
// flag decides between adding to the current filter with "and" and replacing it.
TEST_F(RodoviarioTest, ColumnFilterFromAPickedValue)
{
    const struct {
        const char* campo;
        bool numerico;
        const char* resposta;
        const char* atual;
        bool junta;
        const char* filtro;
    } casos[] = {
        {"id_romaneio", true, "", "", false, "id_romaneio = NULL "},
        {"id_romaneio", true, "NÃO VAZIO", "", false, "id_romaneio > 0 "},
        {"cd_prefixo", false, "NÃO VAZIO", "", false, "cd_prefixo <> '' "},
        {"cd_prefixo", false, "O'B", "", false, "cd_prefixo = 'O''B'"},
        {"eventos", true, "2", "cd_prefixo = 'EXP'", true, "cd_prefixo = 'EXP' and eventos = 2"},
        {"eventos", true, "2", "cd_prefixo = 'EXP'", false, "eventos = 2"},
        {"Vl Query", true, "1", "", false, "[Vl Query] = 1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFaturamentoRodoviario::TextoFiltro(QString::fromUtf8(c.campo), c.numerico, QString::fromUtf8(c.resposta),
                                                      QString::fromUtf8(c.atual), c.junta),
                  QString::fromUtf8(c.filtro))
            << c.campo << " " << c.resposta;

    modelo->ConsultaResumo(selecao());
    modelo->SelecionaTodosResumo(false);
    ASSERT_TRUE(modelo->ConsultaDetalhe(selecao()));
    korv::db::Dataset& d = *modelo->StoredDetalhes;
    // In the dataset's filter language "= NULL" finds the rows without a value. In SQL the same
    // comparison would match nothing, so this text must not be sent to the server as it is.
    d.setFilter(TFaturamentoRodoviario::TextoFiltro(QStringLiteral("id_romaneio"), true, QString(), {}, false));
    d.setFiltered(true);
    EXPECT_EQ(d.recordCount(), 4) << "no order is on a manifest";
    // The filter is already switched on, so a new text takes effect at once without another
    // setFiltered.
    d.setFilter(TFaturamentoRodoviario::TextoFiltro(QStringLiteral("cd_prefixo"), false, QStringLiteral("NÃO VAZIO"), {}, false));
    EXPECT_EQ(d.recordCount(), 4);
    // Builds the prefix filter first and joins the event count to it. The events of 500101 are
    // counted on its first NF, so 70002 is the EXP row with 0.
    d.setFilter(TFaturamentoRodoviario::TextoFiltro(QStringLiteral("eventos"), true, QStringLiteral("0"),
                                                    TFaturamentoRodoviario::TextoFiltro(QStringLiteral("cd_prefixo"), false,
                                                                                        QStringLiteral("EXP"), {}, false),
                                                    true));
    EXPECT_EQ(d.recordCount(), 1) << "the second NF of 500101";
}

// The seeded pouch's service-1 orders received and on the pre-invoice of invoice 1-99001.
class ValidacaoPagamentoTest : public RodoviarioTest {
protected:
    // Goes through the real selection and save to get a pre-invoice with three items, so the tests
    // start from rows the model itself wrote. A fatal failure here keeps GoogleTest from running
    // the test body.
    void SetUp() override
    {
        RodoviarioTest::SetUp();
        // Runs before the detail is read: the received status must already be there for the rows
        // to qualify, and the reason 0 means that no order starts out rejected.
        runScript("update vev.pedido set id_validacaomotivo = 0; update vev.tbdnotafiscalcomprovantes set id_status = 5");
        modelo->ConsultaResumo(selecao());
        modelo->StoredResumo->first();
        modelo->MarcaResumo(QLatin1Char('S'), false);
        SelecaoRodoviario s = selecao();
        s.servico = 1;
        ASSERT_TRUE(modelo->ConsultaDetalhe(s));
        modelo->MarcaSelecao(SelecaoMenuRodoviario::Todos);
        ASSERT_TRUE(modelo->GeraPreFatura(true, 1, 99001, periodo(), false, 1).empty());
        // The base SetUp emptied the table and one save was made, so there is a single id to read.
        preFatura = valor("select id_prefatura from vev.tbdprefatura").toInt();
    }
    int itens() { return valor("select count(*) from vev.tbdprefaturaitem").toInt(); }
    int preFatura = 0;
};

TEST_F(ValidacaoPagamentoTest, PreInvoiceListedThroughTheServicesCatalogueFunction)
{
    ASSERT_EQ(itens(), 3);
    // The dates and the period are both given here. With a period id, the list is found by the
    // period; the later call with 0 shows the dates in use instead.
    ASSERT_TRUE(modelo->ConsultaValidacaoPagamento(1, 10, QDate::currentDate().addDays(-30), QDate::currentDate(), periodo(), 0));
    korv::db::Dataset& l = *modelo->QryFaturadas;
    EXPECT_EQ(l.recordCount(), 3);
    EXPECT_EQ(l.fieldByName(QStringLiteral("ID.Pré-Fatura")).asInteger(), preFatura);
    EXPECT_EQ(l.fieldByName(QStringLiteral("Fatura")).asString(), QStringLiteral("1-99001"));
    // Moves the list to the order by its internal id, not by its printed number, which is then
    // checked on the row reached.
    EXPECT_TRUE(modelo->LocalizaPedido(valor("select id_pedido from vev.pedido where cd_pedido = '500102'").toInt()));
    EXPECT_EQ(l.fieldByName(QStringLiteral("Numero")).asString(), QStringLiteral("500102"));
    EXPECT_FALSE(modelo->LocalizaPedido(999999));
    EXPECT_EQ(l.recNo(), 1) << "not found: the first row is current";
    // Period "0" keeps the panel's dates: outside them nothing is listed.
    ASSERT_TRUE(modelo->ConsultaValidacaoPagamento(1, 10, QDate(2020, 1, 1), QDate(2020, 1, 31), 0, 0));
    EXPECT_EQ(l.recordCount(), 0);
    EXPECT_EQ(modelo->PeriodoValidacao(0, QDate(2020, 1, 1), QDate(2020, 1, 31)), std::make_pair(QDate(2020, 1, 1), QDate(2020, 1, 31)));
    // A service without a command leaves the list as it is; a command that names no function of
    // the owner's catalogue is not run.
    runScript("update vev.tbdconfigrelitem set cmd_sql = 'prefatura_padrao(); delete from vev.pedido; --' where id_item = 2");
    // The text stored above does not match a function name in the catalogue, so the query reports
    // false and the order count checked next stays at 3.
    EXPECT_FALSE(modelo->ConsultaValidacaoPagamento(2, 10, QDate(2020, 1, 1), QDate(2020, 1, 31), 0, 0));
    EXPECT_EQ(valor("select count(*) from vev.pedido").toInt(), 3);
    // Puts the command back, because SetUp does not restore this catalogue table.
    runScript("update vev.tbdconfigrelitem set cmd_sql = 'prefatura_padrao' where id_item = 2");
}

TEST_F(ValidacaoPagamentoTest, RemovingAllItemsTakesEachOrderOnceAndKeepsInvoicedOnes)
{
    // With status 'B' the invoice counts as issued and its orders may not leave the pre-invoice.
    // Setting 'P' further down lifts that for the same data.
    runScript("update dbo.fatura set status_pcbi = 'B' where numero_fat = 99001");
    // The removal runs on the background worker; the server's notices count the orders done.
    QList<std::pair<int, int>> andamento;
    modelo->Tela.progresso = [&andamento](int feitos, int total) { andamento << std::pair(feitos, total); };
    // Hands the removal to the real background worker and lets it call the follow-up function
    // while the work runs, so progress is tested the way the screen receives it.
    modelo->Tela.segundoPlano = [](const std::function<void()>& trabalho, const std::function<void()>& acompanha) {
        korv::ui::runOnBackgroundWorker(trabalho, acompanha, 5);
    };
    QStringList recusas = modelo->ExcluiTodosItensPreFatura(preFatura);
    EXPECT_EQ(recusas.size(), 2) << "one line per order, not per NF: " << recusas.join('|').toStdString();
    ASSERT_FALSE(andamento.isEmpty());
    // Both orders were refused, and they still count as done: the progress runs to the total
    // whatever the outcome.
    EXPECT_EQ(andamento.last(), std::pair(2, 2));
    // The expected text stops at "5001", which fits both 500101 and 500102, so the test does not
    // fix which order is refused first.
    EXPECT_TRUE(recusas.value(0).startsWith(QStringLiteral("Pedido já faturado. Fatura: 1-99001 [ Pedido: 10 - EXP - 5001")))
        << recusas.value(0).toStdString();
    EXPECT_EQ(itens(), 3);
    EXPECT_EQ(modelo->ExcluiItemPreFatura(10, QStringLiteral("EXP"), QStringLiteral("500101")),
              QStringLiteral("Pedido já faturado. Fatura: 1-99001"));

    runScript("update dbo.fatura set status_pcbi = 'P' where numero_fat = 99001");
    // An empty text means that the order was removed. 500102 has one NF, so the count goes from 3
    // to 2.
    EXPECT_EQ(modelo->ExcluiItemPreFatura(10, QStringLiteral("EXP"), QStringLiteral("500102")), QString());
    EXPECT_EQ(itens(), 2);
    // What is left is order 500101 with two NFs. Removing the order takes both items.
    EXPECT_TRUE(modelo->ExcluiTodosItensPreFatura(preFatura).isEmpty());
    EXPECT_EQ(itens(), 0);
}

// Follows a rejected order from its reason to the command that corrects it, then applies one good
// and one bad correction. The command is looked up by reason and passed to both AbreCorrecao and
// AplicaCorrecao.
TEST_F(ValidacaoPagamentoTest, RejectedOrderCorrectedThroughItsReasonsFunction)
{
    const int pedido = valor("select id_pedido from vev.pedido where cd_pedido = '500101'").toInt();
    EXPECT_EQ(modelo->MotivoRejeicao(10, QStringLiteral("EXP"), pedido), 0);
    runScript("update vev.pedido set id_validacaomotivo = 1 where cd_pedido = '500101'");
    const int motivo = modelo->MotivoRejeicao(10, QStringLiteral("EXP"), pedido);
    ASSERT_EQ(motivo, 1);
    EXPECT_TRUE(modelo->ComandoMotivoValidacao(2).isEmpty()) << "a reason without a command cannot be corrected";
    const QString comando = modelo->ComandoMotivoValidacao(motivo);
    ASSERT_EQ(comando, QStringLiteral("vev_consulta.corrige_data_entrega"));

    // Column titles become parameter names by turning each dot and each space into an underscore.
    // They are replaced one for one, so the dot and space of "Dt. Entrega Nova" give two
    // underscores in a row.
    for (const auto& [coluna, parametro] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Campo.Pedido", "Campo_Pedido"}, {"Valor Novo", "Valor_Novo"}, {"Dt. Entrega Nova", "Dt__Entrega_Nova"}, {"valor", "valor"}})
        EXPECT_EQ(TFaturamentoRodoviario::NomeParametroCorrecao(QString::fromUtf8(coluna)), QString::fromUtf8(parametro));

    korv::db::Dataset correcoes;
    modelo->AbreCorrecao(correcoes, comando, 10, QStringLiteral("EXP"), pedido);
    ASSERT_EQ(correcoes.recordCount(), 1);
    EXPECT_EQ(correcoes.field(0).name(), QStringLiteral("Campo.Pedido"));
    correcoes.edit();
    // The new value is typed as day/month/year text. "01/02/2026" must be stored as 2026-02-01,
    // and a swapped reading would give January.
    correcoes.field(1).setValue(QStringLiteral("01/02/2026"));
    correcoes.post();
    EXPECT_TRUE(modelo->AplicaCorrecao(correcoes, comando, 10, QStringLiteral("EXP"), pedido).isEmpty());
    // A successful correction also sets the reason back to 0, so the order is no longer rejected.
    EXPECT_EQ(valor("select to_char(dt_entrega, 'YYYY-MM-DD') || '/' || id_validacaomotivo from vev.pedido where cd_pedido = '500101'")
                  .toString(),
              QStringLiteral("2026-02-01/0"));

    // A row that fails is reported with its values; the others are still applied.
    runScript("update vev.pedido set id_validacaomotivo = 1 where cd_pedido = '500101'");
    modelo->AbreCorrecao(correcoes, comando, 10, QStringLiteral("EXP"), pedido);
    correcoes.edit();
    correcoes.field(1).setValue(QStringLiteral("31/31/2026"));
    correcoes.post();
    QList<int> feitas;
    const QStringList falhas = modelo->AplicaCorrecao(correcoes, comando, 10, QStringLiteral("EXP"), pedido,
                                                      [&feitas](int feita, int total) { feitas << feita * 10 + total; });
    // The callback packs both numbers into one: row 1 of 1 gives 1 * 10 + 1 = 11.
    EXPECT_EQ(feitas, QList<int>{11}) << "the failed row counts as done";
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas[0].startsWith(QStringLiteral("Dt.Entrega ---> 31/31/2026 : "))) << falhas[0].toStdString();
}

// The validation list of the seeded pouch's service 1 on the screen, 500102 (NF 70003) marked.
class TelaValidacaoTest : public RodoviarioTest {
protected:
    // Opens the form by its registered name and works it as a clerk would, up to the detail with
    // one order selected. The form has its own Modelo, separate from the fixture's modelo, so
    // these tests look at tela->Modelo for the lists.
    void SetUp() override
    {
        RodoviarioTest::SetUp();
        // The courtesy columns are not among those the base SetUp resets, and the first test here
        // fills them.
        runScript("update vev.pedido set dt_cortesia = null, ds_cortesiamotivo = null, ds_cortesiausua = null");
        RegistraFormsFatura();
        tela = qobject_cast<TFCadFaturamentoOperacaoRodoviaria*>(
            AbreFormularioPorNome(QStringLiteral("TFCadFaturamentoOperacaoRodoviaria"), false));
        ASSERT_TRUE(tela);
        tela->pgGeral->setCurrentWidget(tela->tsFaturamento);
        user::typeText(tela->EdtMalote, QStringLiteral("1001"));
        // Moving the focus away from the pouch number makes the form fill in the dates and switch
        // to filtering by receipt. The dates and the check box are therefore set after the events
        // have run, or the form would overwrite them.
        tela->DataIni->setFocus();
        user::processEvents();
        tela->DataIni->setDate(QDate::currentDate().addDays(-30));
        tela->Datafim->setDate(QDate::currentDate());
        tela->ckTipoData->setChecked(false);
        user::click(tela->btnLocConsulta);
        tela->Modelo->SelecionaTodosResumo(false);
        // Changing to this tab is what loads the detail, so the summary rows must be selected
        // before it.
        tela->pgCtrl->setCurrentIndex(1);
        user::processEvents();
        korv::db::Dataset& d = *tela->Modelo->StoredDetalhes;
        ASSERT_EQ(d.recordCount(), 3);
        ASSERT_TRUE(d.locate(QStringLiteral("cd_notafiscal"), QStringLiteral("70003")));
        tela->Modelo->Marca(d, QLatin1Char('S'));
        // Drops the messages gathered while the screen was being prepared, so the tests can
        // compare the whole list with what they caused.
        hook.clear();
    }
    void TearDown() override
    {
        // The pointer turns null if the form has already destroyed itself, so it is not deleted
        // twice. Pending events are handled before the base fixture is taken down.
        if (tela)
            delete tela.data();
        user::processEvents();
        RodoviarioTest::TearDown();
    }
    // Gives "order:reason" for the orders made courtesy. The coalesce turns the null of an
    // aggregate over no rows into an empty text, which is what the cancelled case expects.
    QString cortesias()
    {
        return valor("select coalesce(string_agg(cd_pedido || ':' || ds_cortesiamotivo, ',' order by cd_pedido), '') "
                     "from vev.pedido where dt_cortesia is not null")
            .toString();
    }
    QPointer<TFCadFaturamentoOperacaoRodoviaria> tela;
};

// Only 500102 was marked in SetUp, yet 500101 becomes courtesy as well: it is the first order of
// the list, the one the dialog is opened for. The reason given once serves both.
TEST_F(TelaValidacaoTest, ConfirmedReasonMakesTheFirstAndEveryMarkedOrderCourtesy)
{
    // The answer is registered before the click, because the dialog opens inside the click and the
    // test gets no control until it closes.
    hook.answerDialog(QStringLiteral("TFCortesiaPedido"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFCortesiaPedido&>(janela);
        EXPECT_FALSE(dialogo.gbPedido->isEnabled()) << "the key is locked";
        EXPECT_EQ(dialogo.cbBase->currentText(), QStringLiteral("SPO - 10"));
        EXPECT_EQ(dialogo.cbPrefixo->currentText(), QStringLiteral("EXP"));
        user::typeText(dialogo.Edt_Obs, QStringLiteral("cliente especial"));
        user::click(dialogo.Bit1);
        return dialogo.result();
    });
    user::click(tela->btnAplicarCortesia);
    // The reason was typed in lowercase and is stored in capitals.
    EXPECT_EQ(cortesias(), QStringLiteral("500101:CLIENTE ESPECIAL,500102:CLIENTE ESPECIAL"));
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join('|').toStdString();
    // The grid and the dataset's controls are usable again after the run through the marked
    // orders. The cancelled case checks the dataset's controls as well.
    EXPECT_TRUE(tela->gridBomPFaturar->isEnabled());
    EXPECT_FALSE(tela->Modelo->StoredDetalhes->controlsDisabled());
    // A courtesy order bills nothing.
    EXPECT_EQ(valor("select sum(c.vl_frete)::text from vev.faturamento_rod_comprovantes(current_date - 30, current_date, 10, 1, "
                    "0::smallint, 1001, 0) c where c.cd_pedido in ('500101', '500102')")
                  .toString(),
              QStringLiteral("0.0000"));
}

TEST_F(TelaValidacaoTest, SearchWithoutHitTellsWhereTheDocumentIs)
{
    // Searches once and then searches for nothing, which takes the filter off again so the next
    // search starts from the full list. Index 0 searches by NF and 1 by order number.
    const auto pesquisa = [this](int tipo, const QString& texto) {
        tela->cbTpPesqValFat->setCurrentIndex(tipo);
        user::typeText(tela->edtVlPesqValFat, texto, false);
        user::click(tela->btnLocValFat);
        user::typeText(tela->edtVlPesqValFat, QString(), false);
        user::click(tela->btnLocValFat);
    };
    pesquisa(0, QStringLiteral("99999"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Documento não Localizado!")});

    // An order of the other service: its service checked, and what keeps it from being billed.
    hook.clear();
    // The unknown NF above gave a plain "not found". This order exists under another service, so
    // the form asks whether to check it, and the Yes brings the second message with the reason it
    // cannot be billed.
    hook.answerMessageContaining(QStringLiteral("Verificar serviço?"), QMessageBox::Yes);
    pesquisa(1, QStringLiteral("500103"));
    ASSERT_EQ(hook.messages().size(), 2) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(hook.messages()[0].startsWith(QStringLiteral("Pedido: 10-PRG-500103 Serviço: ENTREGA PROGRAMADA Dt.Emissão: ")));
    EXPECT_EQ(hook.messages()[1], QStringLiteral("Pedido: 10-PRG-500103 Comprovante não recebido (NF 70004)."));
    EXPECT_EQ(tela->Modelo->StoredDetalhes->recordCount(), 3) << "the list is read again, unfiltered";
    EXPECT_TRUE(tela->Modelo->StoredDetalhes->locate(QStringLiteral("cd_notafiscal"), QStringLiteral("70003")));
    EXPECT_EQ(tela->Modelo->StoredDetalhes->fieldByName(QStringLiteral("sel")).asString(), QStringLiteral("S"))
        << "the order marked before is marked again";
}

// The sequence sheet marks every NF of each order it names and keeps whole sequences only; a
// sheet of another layout changes nothing.
TEST_F(TelaValidacaoTest, SequenceSheetMarksItsOrdersAndKeepsWholeSequences)
{
    // No SetUp clears the sequence column, and the checks below need to tell an order without a
    // sequence from one the sheet filled.
    runScript("update vev.pedido set seq_planfat = null");
    QTemporaryDir pasta;
    // Writes a real workbook into the temporary folder and returns its path, so the import reads a
    // file as it would from the clerk. The folder is removed when pasta goes out of scope.
    const auto planilha = [&pasta](const char* nome, std::vector<std::vector<QVariant>> celulas) {
        const QString arquivo = pasta.filePath(QLatin1String(nome));
        korv::office::GravaPlanilhaXlsx(arquivo, QStringLiteral("Plan1"), celulas);
        return arquivo;
    };
    korv::db::Dataset& d = *tela->Modelo->StoredDetalhes;
    // Returns "mark|status|sequence" for an NF. It moves the list to that row, and a missing NF is
    // reported by its number.
    const auto linha = [&d](const char* nf) {
        EXPECT_TRUE(d.locate(QStringLiteral("cd_notafiscal"), QLatin1String(nf))) << nf;
        return d.fieldByName(QStringLiteral("sel")).asString() + QLatin1Char('|') +
               d.fieldByName(QStringLiteral("ds_status_comprovante")).asString() + QLatin1Char('|') +
               d.fieldByName(QStringLiteral("seq_planfat")).asString();
    };
    const QString antes = linha("70001");

    // The last two columns are swapped. The header is checked before the rows are used, so the
    // sheet is refused although its order exists.
    hook.answerNextFileName(planilha("outra.xlsx", {{"SEQ", "PEDIDO", "PREFIXO"}, {1, "500101", "EXP"}}));
    hook.answerMessageContaining(QStringLiteral("Planilha com Formato Inválido!"), QMessageBox::Ok);
    user::click(tela->btnImportaPlanilha);
    EXPECT_EQ(hook.messages(),
              QStringList{QStringLiteral("Planilha com Formato Inválido!\rEsperado as seguintes colunas:\r1. SEQ\r2. PREFIXO\r3. PEDIDO")});
    EXPECT_EQ(linha("70001"), antes);
    hook.clear();

    // Mixes the cases in one sheet: an order number kept as a number, a sequence that is not a
    // whole number, and an order that is not in the list. The unknown order is reported and does
    // not stop the others.
    hook.answerNextFileName(planilha("seq.xlsx", {{"SEQ", "PREFIXO", "PEDIDO"}, {12, "EXP", 500101}, {"A7", "EXP", "500102"},
                                                  {5, "EXP", "999999"}}));
    hook.answerMessageContaining(QStringLiteral("Pedido não Localizado"), QMessageBox::Ok);
    user::click(tela->btnImportaPlanilha);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Pedido não Localizado: EXP - 999999")});
    // Counts the lines read, so the one whose order was not found is included.
    EXPECT_EQ(tela->lblOrd->text(), QStringLiteral("3 linha(s) importada(s)..."));
    EXPECT_EQ(linha("70001"), QStringLiteral("S|Recebido - 5|12"));
    // The sheet names the order once, and both of its NFs take the mark, the status and the
    // sequence 12.
    EXPECT_EQ(linha("70002"), QStringLiteral("S|Recebido - 5|12")) << "every NF of the order";
    EXPECT_EQ(linha("70003"), QStringLiteral("S|Recebido - 5|")) << "a SEQ that is not a number keeps the sequence";
    EXPECT_EQ(valor("select string_agg(cd_pedido || ':' || coalesce(seq_planfat::text, '-'), ',' order by cd_pedido) "
                    "from vev.pedido where cd_pedido in ('500101', '500102')")
                  .toString(),
              QStringLiteral("500101:12,500102:-"));
    // Both registered answers were used, so each message did appear.
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// Leaving the dialog without a reason ends the whole run before an order is written, including the
// one marked in SetUp.
TEST_F(TelaValidacaoTest, LeavingTheFirstDialogChangesNoOrder)
{
    hook.answerDialog(QStringLiteral("TFCortesiaPedido"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFCortesiaPedido&>(janela);
        user::click(dialogo.Sair);
        return dialogo.result();
    });
    user::click(tela->btnAplicarCortesia);
    EXPECT_EQ(cortesias(), QString());
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Motivo inválido!")});
    EXPECT_FALSE(tela->Modelo->StoredDetalhes->controlsDisabled());
}


// Once its statements are prepared, the summary is one request, the detail one (the selected
// pouches as one array, the detail and the change log it filled sent together), a mark one and a
// save two (the transaction's start, the work rows and the procedure together, then the commit or,
// on a refusal, the rollback).
TEST_F(RodoviarioTest, QueriesMarksAndSavesTakeTheirRequestsOnly)
{
    // Measures an action by the difference in the connection's own counter, which leaves out the
    // requests of the main session. The helper periodo() can therefore be called inside a measured
    // action without adding to the count.
    const auto pedidos = [this](const std::function<void()>& acao) {
        const quint64 antes = conexao->roundTrips();
        acao();
        return conexao->roundTrips() - antes;
    };
    const auto detalhe = [this] {
        modelo->ConsultaResumo(selecao());
        modelo->SelecionaTodosResumo(false);
        ASSERT_TRUE(modelo->ConsultaDetalhe(selecao()));
    };
    // An unmeasured first pass through the query, the mark and the save, so that preparing the
    // statements does not enter the counts. The save is refused for its period 0, which is enough
    // to prepare it.
    detalhe();
    modelo->Marca(*modelo->StoredDetalhes, QLatin1Char('S'));
    modelo->GeraPreFatura(true, 1, 99001, 0, false, 1);
    EXPECT_EQ(pedidos([this] { modelo->ConsultaResumo(selecao()); }), 1u);
    // Selected outside the measured actions: the detail needs the selection, but the count below
    // is meant for the detail alone.
    modelo->SelecionaTodosResumo(false);
    EXPECT_EQ(pedidos([this] { modelo->ConsultaDetalhe(selecao()); }), 1u);
    EXPECT_EQ(pedidos([this] { modelo->Marca(*modelo->StoredDetalhes, QLatin1Char('S')); }), 1u);
    std::vector<InconsistenciaRodoviario> recusas;
    EXPECT_EQ(pedidos([&] { recusas = modelo->GeraPreFatura(true, 1, 99001, 0, false, 1); }), 2u);
    ASSERT_EQ(recusas.size(), 1u) << "period 0 is refused";
    EXPECT_FALSE(conexao->inTransaction());
    EXPECT_EQ(valor("select count(*) from tempdb.comprodoviario").toInt(), 0);
    // The refused save left the marks in place, so the same selection goes through once the period
    // is valid, and it costs the same two requests.
    EXPECT_EQ(pedidos([&] { recusas = modelo->GeraPreFatura(true, 1, 99001, periodo(), false, 1); }), 2u);
    EXPECT_TRUE(recusas.empty());
    EXPECT_FALSE(conexao->inTransaction());
    // One row was marked after the detail was read again. The mark of the warm-up pass was lost
    // with the old rows, so a single item is saved.
    EXPECT_EQ(valor("select count(*) from vev.tbdprefaturaitem").toInt(), 1);
}

// The invoicing summary's counts are kept per pouch by the writers of proofs, orders, pre-invoices,
// manifests and services; after each kind of change they equal the pouches summed again.
class ResumoMantidoTest : public RodoviarioTest {
protected:
    QString mantido()
    {
        // Turns each summary row into one text and sorts them, so two states can be compared as a
        // whole. concat_ws leaves out nulls without keeping their place, so a column that goes
        // from null to a value also changes the text.
        return valor("select coalesce(string_agg(linha, ',' order by linha), '') from (select concat_ws('/', id_malote, "
                     "id_grupo, id_servico, id_usuario, dt_emissao, dt_recebimento, qt_total, qt_transito, qt_recebidas, "
                     "qt_extraviadas, qt_devolvidas, qt_liberadas, qt_prefatura, vl_advalorem, vl_tarifa, vl_frete, "
                     "qt_eventos) as linha from vev.tbdresumofaturamento) r")
            .toString();
    }
    QString somadoDeNovo()
    {
        // Recalculates the pouches known to the summary together with those named by the proofs,
        // so a pouch that has lost its proofs is covered too. Proofs without a pouch are counted
        // under 0. This rewrites the table, so the kept state must be read before the call.
        runScript("select vev.resumo_faturamento_recalcula(array(select id_malote from vev.tbdresumofaturamento union "
                  "select coalesce(id_malote, 0) from vev.tbdnotafiscalcomprovantes))");
        return mantido();
    }
};

// A new writer of these tables that forgets the summary would show up here as a difference between
// the kept rows and the recalculated ones.
TEST_F(ResumoMantidoTest, CountsFollowEveryWriterOfWhatTheySum)
{
    const struct {
        const char* caso;
        const char* sql;
    } casos[] = {
        {"proofs received and lost",
         "update vev.tbdnotafiscalcomprovantes set id_status = 5, dt_recebimento = localtimestamp, id_usuario = 1 "
         "where cd_notafiscal in ('70001', '70003'); update vev.tbdnotafiscalcomprovantes set id_status = 6 "
         "where cd_notafiscal = '70002'"},
        {"a pre-invoice item",
         "insert into vev.tbdprefatura (id_servico, cod_grupoempresa, numero_fat, id_cc_periodo) "
         "select 1, 1, 99001, id_cc_periodo from dbo.centro_de_custo_faturamento_periodo where ds_cc_periodo = 'MARÇO/2026';"
         "insert into vev.tbdprefaturaitem (id_prefatura, id_grupo, cd_prefixo, id_pedido, cd_notafiscal) "
         "select (select max(id_prefatura) from vev.tbdprefatura), id_grupo, cd_prefixo, id_pedido, cd_notafiscal "
         "from vev.tbdnotafiscalcomprovantes where cd_notafiscal = '70001'"},
        {"a courtesy order", "update vev.pedido set dt_cortesia = localtimestamp where cd_pedido = '500102'"},
        {"a per-manifest order put on a manifest",
         "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq) values (1, 7778);"
         "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, prefixo, sigla_origem) "
         "values (1, 7778, 1, '500103', 'P', 'PRG', 'SPO')"},
        {"an NF moved to another pouch",
         "insert into vev.tbdmalote (id_malote) values (1002); "
         "update vev.tbdnotafiscalcomprovantes set id_malote = 1002 where cd_notafiscal = '70002'"},
        {"an NF without a pouch", "update vev.tbdnotafiscalcomprovantes set id_malote = null where cd_notafiscal = '70004'"},
        {"a service's rates", "update vev.tbdservico set vl_evento = 40 where id_servico = 1"},
        {"a prefix moved to another service", "update vev.tbdprefixo set id_servico = 2 where cd_prefixo = 'EXP'"},
        {"the manifest's item removed", "delete from dbo.romaneioitem where numero_seq = 7778"},
        {"a proof removed", "delete from vev.tbdprefaturaitem; delete from vev.tbdnotafiscalcomprovantes where cd_notafiscal = '70003'"},
    };
    // The cases run on the state the previous ones left. The removal of manifest 7778 needs the
    // case that created it, so the order of the table must be kept.
    for (const auto& c : casos) {
        const QString antes = mantido();
        runScript(QString::fromUtf8(c.sql));
        const QString depois = mantido();
        // Guards against a case that changes nothing, which would make the comparison below pass
        // without testing the writers.
        EXPECT_NE(depois, antes) << c.caso << ": the counts changed";
        EXPECT_EQ(depois, somadoDeNovo()) << c.caso;
    }
}

TEST_F(RodoviarioTest, SummaryCountsTheNfsOfEachPouchServiceAndGroup)
{
    // NF 70002 is returned but gets no receipt date, which separates the two queries below: it
    // counts by issue date and drops out by receipt date.
    runScript("update vev.tbdnotafiscalcomprovantes set id_status = 5, dt_recebimento = localtimestamp where cd_notafiscal in ('70001', '70003');"
              "update vev.tbdnotafiscalcomprovantes set id_status = 7 where cd_notafiscal = '70002'");
    modelo->ConsultaResumo(selecao());
    korv::db::Dataset& r = *modelo->StoredResumo;
    ASSERT_TRUE(r.locate(QStringLiteral("id_servico"), 1));
    const auto campo = [&r](const char* nome) { return r.fieldByName(QLatin1String(nome)).displayText(); };
    // The freight is the sum of both orders, 75.50 + 37.90 = 113.40, and the events are 2 + 1 = 3.
    // The two received NFs show as delivered and as released.
    EXPECT_EQ(QStringList({campo("qt_total"), campo("qt_transito"), campo("qt_entregues"), campo("qt_pendentes"),
                           campo("qt_enviadas"), campo("qt_liberada"), campo("vl_frete_total"), campo("qt_eventos_total")}),
              QStringList({"3", "0", "2", "0", "1", "2", "113,40", "3"}))
        << "500101 bills 2 events and 0.3 % of 1,500.00 (75.50), 500102 one event and 0.3 % of 800.00 (37.90)";
    SelecaoRodoviario recebidas = selecao();
    recebidas.porRecebimento = true;
    modelo->ConsultaResumo(recebidas);
    ASSERT_TRUE(r.locate(QStringLiteral("id_servico"), 1));
    EXPECT_EQ(campo("qt_total"), QStringLiteral("2")) << "by receipt date only the received NFs";
}

// The workstation keeps the dates, group and service last chosen and the grids' column widths;
// the next opening shows them again.
TEST_F(RodoviarioTest, SelectionAndGridLayoutsComeBackOnTheNextOpening)
{
    // Opens the same form twice in one test, because the values must pass through what the
    // workstation keeps and not through the form object, which is gone in between.
    RegistraFormsFatura();
    const auto abre = [] {
        return QPointer<TFCadFaturamentoOperacaoRodoviaria>(
            qobject_cast<TFCadFaturamentoOperacaoRodoviaria*>(AbreFormularioPorNome(QStringLiteral("TFCadFaturamentoOperacaoRodoviaria"), false)));
    };
    QPointer<TFCadFaturamentoOperacaoRodoviaria> tela = abre();
    ASSERT_TRUE(tela);
    // Matches the end of the item, since the text starts with a name and the id comes last.
    const int grupo = tela->cbBase->findText(QStringLiteral(" - 10"), Qt::MatchEndsWith);
    ASSERT_GE(grupo, 0);
    // The group is chosen before the service, as the services listed depend on it. Restoring has
    // to follow the same order.
    tela->cbBase->setCurrentIndex(grupo);
    ASSERT_EQ(tela->cbTipoServico->currentText(), QStringLiteral("Todos - 0"));
    const int servico = tela->cbTipoServico->findText(QStringLiteral(" - 2"), Qt::MatchEndsWith);
    ASSERT_GE(servico, 0);
    tela->cbTipoServico->setCurrentIndex(servico);
    const QString textoServico = tela->cbTipoServico->currentText();
    const QString textoGrupo = tela->cbBase->currentText();
    tela->DataIni->setDate(QDate(2026, 3, 1));
    tela->Datafim->setDate(QDate(2026, 3, 31));
    // An odd width that is unlikely to be a default, so finding it again means it was stored.
    tela->GrdAnalitico->horizontalHeader()->resizeSection(2, 237);
    tela->close();
    // The form destroys itself after closing, and that happens while events are processed. The
    // null pointer checked next shows that the second opening makes a new form.
    user::processEvents();
    ASSERT_FALSE(tela);

    tela = abre();
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->cbBase->currentText(), textoGrupo);
    EXPECT_EQ(tela->cbTipoServico->currentText(), textoServico) << "restored once the group's services are listed";
    EXPECT_EQ(tela->DataIni->date(), QDate(2026, 3, 1));
    EXPECT_EQ(tela->Datafim->date(), QDate(2026, 3, 31));
    EXPECT_EQ(tela->GrdAnalitico->horizontalHeader()->sectionSize(2), 237);
    tela->close();
    user::processEvents();
}

// The pouch summary prints only from the pouch receipt and only for a whole pouch number.
TEST_F(RodoviarioTest, PouchSummaryPrintsForAWholePouchNumber)
{
    RegistraFormsFatura();
    QPointer<TFCadFaturamentoOperacaoRodoviaria> tela =
        qobject_cast<TFCadFaturamentoOperacaoRodoviaria*>(AbreFormularioPorNome(QStringLiteral("TFCadFaturamentoOperacaoRodoviaria"), false));
    ASSERT_TRUE(tela);
    const struct {
        const char* numero;
        const char* mensagem;
    } casos[] = {{"", "Preencha o nº do Malote!"}, {"10A1", "Número do Malote invalido!"}};
    // An empty number and one with a letter inside have different messages. Each is stopped before
    // a preview opens, since the message is the only thing recorded.
    for (const auto& c : casos) {
        hook.clear();
        hook.answerMessageContaining(QString::fromUtf8(c.mensagem), QMessageBox::Ok);
        user::clearText(tela->edtNrMalote);
        user::typeText(tela->edtNrMalote, QString::fromUtf8(c.numero), false);
        user::click(tela->Imprimir);
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(c.mensagem)}) << c.numero;
    }
    hook.clear();
    QString pagina;
    // The preview is answered by reading its page label, so a text in pagina means that the report
    // did open. The answer is registered once and must outlast the click on the invoicing page,
    // which opens nothing.
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&pagina](QWidget& janela) {
        if (auto* rotulo = janela.findChild<QLabel*>(QStringLiteral("Lbl_Pagina")))
            pagina = rotulo->text();
        return 0;
    });
    user::clearText(tela->edtNrMalote);
    user::typeText(tela->edtNrMalote, QString::number(kMalote), false);
    tela->pgGeral->setCurrentWidget(tela->tsFaturamento);
    user::click(tela->Imprimir);
    EXPECT_TRUE(pagina.isEmpty()) << "the invoicing page prints nothing";
    tela->pgGeral->setCurrentWidget(tela->tsRecDoctos);
    user::click(tela->Imprimir);
    EXPECT_FALSE(pagina.isEmpty()) << hook.messages().join('|').toStdString();
    // The answer has been used, so it was the receipt page that opened the preview.
    EXPECT_EQ(hook.pendingAnswers(), 0);
    tela->close();
    user::processEvents();
}

// The clerk opens the workbench from the menu's form name, receives a pouch by reading two NFs
// and marking one lost, saves it; then lists the summary, selects the pouch's service, validates
// its received orders and saves them into the pre-invoice of an invoice and period.
TEST_F(RodoviarioTest, ClerkReceivesAPouchAndPutsItsOrdersOnAPreInvoice)
{
    // Links invoice 1-99001 to an operation, a service and the period, and that service and a
    // place to road service 1 and group 10. The test later expects the invoice in the list offered
    // for the selected service.
    runScript(QStringLiteral(
        "insert into dbo.centro_de_custo_operacao (ds_cc_oper) values ('RODOVIARIO VEV');"
        "insert into dbo.centro_de_custo_servico (ds_cc_servico) values ('ENTREGA EXPRESSA VEV');"
        "insert into dbo.centro_de_custo_localidade (ds_cc_loc, id_grupo_rodoviario) values ('SAO PAULO VEV', 10);"
        "insert into dbo.centro_de_custo_servico_rodoviario (id_cc_servico, id_cc_loc, id_servico_rod) "
        "  select s.id_cc_servico, l.id_cc_loc, 1 from dbo.centro_de_custo_servico s, dbo.centro_de_custo_localidade l "
        "   where s.ds_cc_servico = 'ENTREGA EXPRESSA VEV' and l.ds_cc_loc = 'SAO PAULO VEV';"
        "insert into dbo.fatura_centro_de_custo_operacao_servico (cod_grupoempresa, numero_fat, id_cc_oper, id_cc_servico, id_cc_periodo) "
        "  select 1, 99001, o.id_cc_oper, s.id_cc_servico, p.id_cc_periodo from dbo.centro_de_custo_operacao o, "
        "         dbo.centro_de_custo_servico s, dbo.centro_de_custo_faturamento_periodo p "
        "   where o.ds_cc_oper = 'RODOVIARIO VEV' and s.ds_cc_servico = 'ENTREGA EXPRESSA VEV' and p.ds_cc_periodo = 'MARÇO/2026';"
        "insert into vev.tbdusuario (ds_usuario, id_grupo, faturista) values ('OPERADOR', 10, true) on conflict do nothing;"));
    RegistraFormsFatura();
    QPointer<TFCadFaturamentoOperacaoRodoviaria> tela =
        qobject_cast<TFCadFaturamentoOperacaoRodoviaria*>(AbreFormularioPorNome(QStringLiteral("TFCadFaturamentoOperacaoRodoviaria"), false));
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->txtSPID->text().startsWith(QStringLiteral("SPID: ")));

    user::typeText(tela->edtNrMalote, QStringLiteral("1001"), false);
    user::pressKey(tela->edtNrMalote, Qt::Key_Return);
    EXPECT_EQ(tela->lblStatusMalote->text(), QStringLiteral("EM TRÂNSITO"));
    tela->pgControlRecMalote->setCurrentIndex(1);
    user::processEvents();
    for (const char* nf : {"70001", "70002"}) {
        user::typeText(tela->edtPesqMinutaNF, QLatin1String(nf), false);
        user::pressKey(tela->edtPesqMinutaNF, Qt::Key_Return);
    }
    // An empty search brings the whole pouch back. The row number looked up next would otherwise
    // refer to the filtered list.
    user::typeText(tela->edtPesqMinutaNF, QString(), false);
    user::click(tela->btnFindMinuta_NF);
    // Finds the grid row by NF rather than assuming its position. The -1 for a missing NF is
    // caught by the assertion that follows, before the row is picked.
    const int linha70003 = [&] {
        korv::db::Dataset& l = *tela->Modelo->QryMalote;
        for (int i = 0; i < l.recordCount(); ++i)
            if (l.valueAt(i, l.fieldByName(QStringLiteral("cd_notafiscal")).index()).toString() == QLatin1String("70003"))
                return i;
        return -1;
    }();
    ASSERT_GE(linha70003, 0);
    user::pickGridRow(tela->dbGridMalotesAnalitico, linha70003);
    // Key X marks the row as lost, which is saved as 6, while the two NFs read above are saved as
    // 5.
    user::pressKey(tela->dbGridMalotesAnalitico, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    user::click(tela->SpeedButton11);
    EXPECT_TRUE(tela->pnInconsistRecDocMalote->isHidden()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(statusGravados(), QStringLiteral("70001:5,70002:5,70003:6,70004:1"));

    tela->pgGeral->setCurrentWidget(tela->tsFaturamento);
    // Leaving the pouch number puts its delivery dates in the period and filters by receipt; the
    // clerk widens the period to today, when the proofs were received.
    user::typeText(tela->EdtMalote, QStringLiteral("1001"));
    // Leaving the field is what triggers the form, so the text alone would not change the dates.
    tela->DataIni->setFocus();
    user::processEvents();
    EXPECT_TRUE(tela->ckTipoData->isChecked());
    EXPECT_EQ(tela->Datafim->date(), QDate::currentDate().addDays(-3));
    // The last delivery is three days back but the proofs were received today. With the date put
    // in by the form, the filter by receipt would leave them out.
    tela->Datafim->setDate(QDate::currentDate());
    user::click(tela->btnLocConsulta);
    ASSERT_EQ(tela->Modelo->StoredResumo->recordCount(), 1) << "received proofs only: " << hook.messages().join('|').toStdString();
    user::pickGridRow(tela->GrdAnalitico, 0);
    user::pressKey(tela->GrdAnalitico, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    tela->pgCtrl->setCurrentIndex(1);
    user::processEvents();
    ASSERT_TRUE(tela->Modelo->StoredDetalhes->isActive()) << hook.messages().join('|').toStdString();
    // The two rows are the NFs received, 70001 and 70002. The lost 70003 and the untouched 70004
    // are not among them.
    ASSERT_EQ(tela->Modelo->StoredDetalhes->recordCount(), 2) << hook.messages().join(QLatin1Char('|')).toStdString();
    user::typeText(tela->edtVlPesqValFat, QStringLiteral("500101"), false);
    tela->cbTpPesqValFat->setCurrentIndex(1);
    // Searching the order also marks its rows, so this click is the validation of both NFs and no
    // key is pressed on the grid.
    user::click(tela->btnLocValFat);
    ASSERT_GE(tela->cbFaturaTab_1->findText(QStringLiteral("1-99001")), 0);
    tela->cbFaturaTab_1->setCurrentIndex(tela->cbFaturaTab_1->findText(QStringLiteral("1-99001")));
    ASSERT_GT(tela->cbPeriodo->count(), 0);
    user::click(tela->btnSalvaStatusComprovantes);
    EXPECT_TRUE(tela->pnInconsist2->isHidden());
    EXPECT_EQ(valor("select count(*) from vev.tbdprefaturaitem").toInt(), 2) << hook.messages().join(QLatin1Char('|')).toStdString();
    // Opening this tab lists the pre-invoice just saved, with the same two items that the table
    // holds.
    tela->pgCtrl->setCurrentIndex(2);
    user::processEvents();
    EXPECT_EQ(tela->gridFaturar->dataset()->recordCount(), 2) << hook.messages().join(QLatin1Char('|')).toStdString();
    tela->close();
    user::processEvents();
}

}  // namespace
