// The receivable of an invoice without its screen: the extension history, the write-off and the
// alteration stamp the save hands over, the refusals, the remembered bank date and the partial
// payments with the credit they change.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "billing/modelo/UContasReceber.h"
#include "billing/tela/UFrmRelRecebimento.h"
#include "billing/tela/URelDiario_Crb.h"
#include "billing/tela/URelPendencia_Crb.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "tests/report/PdfTexto.h"
#include "platform/ui/DialogHost.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

using korv::db::Currency;

namespace {

const QString kCliente = QStringLiteral("11222333000181");

// Drives TContasReceber directly, with its messages and questions caught in lists instead of
// dialogs. Tests change fields through the model's dataset and compare them with what a separate
// query finds in the table, which tells an edit still pending from one that was stored.
class ContasReceberTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript("delete from dbo.fatura_pagamento_parcial; delete from dbo.faturaitem; delete from dbo.nota_fiscal_fatura;"
                  "delete from dbo.fatura;");
        receber = novoModelo();
    }
    void TearDown() override
    {
        // The model holds a pointer to the connection `main()`, so it goes before the base class
        // closes the session.
        receber.reset();
        SessaoTest::TearDown();
    }
    // Builds a model as a newly opened screen would have it. Its handlers capture the fixture, so
    // the model must not outlive the test. Message texts are collected without title or type.
    std::unique_ptr<TContasReceber> novoModelo()
    {
        auto modelo = std::make_unique<TContasReceber>(&main(), QStringLiteral("OPERADOR"));
        modelo->Tela.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        // Each question is recorded and answered yes, so a deletion goes ahead without a dialog.
        modelo->Tela.pergunta = [this](const QString& texto) {
            perguntas << texto;
            return true;
        };
        return modelo;
    }
    // Invoice 10 of group 1, gross and net 100, due 20/01/2026; `extra` sets further columns.
    static void fatura(const QString& extra = {})
    {
        runScript(QStringLiteral("insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_vencimento, "
                                 "tot_bruto, tot_liquido, tot_liquido_fin) values (1, 10, 'BB', '%1', '2026-01-20', 100, 100, 100)")
                      .arg(kCliente));
        // `extra` goes unquoted into the UPDATE, so it has to be written as SQL assignments, such
        // as status_pcbi = 'B'.
        if (!extra.isEmpty())
            runScript(QStringLiteral("update dbo.fatura set %1 where numero_fat = 10").arg(extra));
    }
    // Changes the open record of the dataset, not the table; the value is stored when Gravar
    // succeeds. The model has to be in an edit, as after abreEAltera().
    void define(const char* campo, const QVariant& valor) { receber->Qry_Fatura->fieldByName(QLatin1String(campo)).setValue(valor); }
    // Reads the table with its own query, past the model's dataset. `coluna` is pasted into the
    // select, so a cast such as credito_fin::text works too and shows the exact decimals.
    QVariant guardado(const char* coluna)
    {
        return valor(QStringLiteral("select %1 from dbo.fatura where cod_grupoempresa = 1 and numero_fat = 10").arg(QLatin1String(coluna)));
    }
    // A failed ASSERT leaves this helper but not the test that called it; the failure is still
    // reported.
    void abreEAltera()
    {
        // The key is given as invoice number, then group: the reverse of the column order in the
        // inserts.
        ASSERT_TRUE(receber->Abre({10, 1}));
        ASSERT_TRUE(receber->Alterar());
    }
    // An unset QTime beside a valid date gives midnight, which is how a date without a time comes
    // back from the table.
    static QDateTime dia(int d, int m = 1) { return QDateTime(QDate(2026, m, d), QTime()); }

    std::unique_ptr<TContasReceber> receber;
    QStringList mensagens;
    QStringList perguntas;
};

TEST_F(ContasReceberTest, ExtensionHistoryGrowsOncePerMovedDueDate)
{
    // The bank date is filled in beforehand because Gravar refuses to save without one.
    fatura("data_acao_recebido = '2026-01-05'");
    abreEAltera();
    ASSERT_TRUE(receber->Gravar());
    EXPECT_TRUE(guardado("data_prorrogadas").isNull()) << "a save without a new due date is no extension";
    EXPECT_TRUE(guardado("data_acao_prorrogar").isNull());

    abreEAltera();
    define("DATA_VENCIMENTO", dia(30));
    ASSERT_TRUE(receber->Gravar());
    // The history takes the date that was replaced, the 20th, and not the new due date, the 30th.
    EXPECT_EQ(guardado("data_prorrogadas").toString(), QStringLiteral("20/01/2026"));
    EXPECT_FALSE(guardado("data_acao_prorrogar").isNull());

    // A save refused by the database, repeated in the same edit, appends the former date once.
    abreEAltera();
    define("DATA_VENCIMENTO", dia(10, 2));
    // Zeroing the gross total behind the open edit is what makes the database refuse. Putting 100
    // back lets the very same edit pass.
    runScript("update dbo.fatura set tot_bruto = 0 where numero_fat = 10");
    EXPECT_FALSE(receber->Gravar());
    EXPECT_TRUE(receber->EmEdicao());
    runScript("update dbo.fatura set tot_bruto = 100 where numero_fat = 10");
    ASSERT_TRUE(receber->Gravar());
    // The refused attempt left no trace: a second append would have given the 30th twice. The new
    // due date of 10 February stays out of the history until it is itself replaced.
    EXPECT_EQ(guardado("data_prorrogadas").toString(), QStringLiteral("20/01/2026 - 30/01/2026"));
    EXPECT_EQ(guardado("data_vencimento").toDateTime(), dia(10, 2));
}

TEST_F(ContasReceberTest, HistoryDropsTheOldestDatesWhenItWouldOverflow)
{
    QString historico;
    // A date takes 10 characters and the separator 3, so n dates need 13n - 3. The twelve dates
    // from the 10th to the 21st would need 153, over the limit of 150; eleven need 140.
    for (int i = 0; i < 12; ++i)
        historico = TContasReceber::HistoricoProrrogacao(historico, QStringLiteral("%1/01/2026").arg(i + 10));
    EXPECT_LE(historico.size(), 150);
    EXPECT_TRUE(historico.endsWith(QStringLiteral("20/01/2026 - 21/01/2026")));
    // Whole dates have to be dropped. Cutting the text to its last 150 characters would remove
    // "10/" and leave it starting with "01/2026", which fails here; dropping the first date leaves
    // it starting with the 11th.
    EXPECT_TRUE(historico.startsWith(QStringLiteral("1"))) << qPrintable(historico);
}

// Alterar stamps the moment of the change, but a save that writes off with status B puts back the
// stamp held before it. Without a former stamp, or with another final status, the moment of
// Alterar stays.
TEST_F(ContasReceberTest, WriteOffSwitchAndAlterationStampSentToTheSave)
{
    struct Caso {
        const char* nome;
        const char* alteradaAntes;  // DATA_ACAO_ALTERAR stored before Alterar, "" for none
        QStringList escolhas;       // write-off choices in order
        const char* statusFinal;
    };
    // The two write-off cases choose both statuses in opposite orders, so they also show that the
    // last choice wins and clears what the first one set.
    const Caso casos[] = {
        {"no write-off: the moment of Alterar", "2025-12-01 08:00:00", {}, "P"},
        {"write-off: the stamp held before Alterar", "2025-12-01 08:00:00", {"I", "B"}, "B"},
        {"write-off without a former stamp: the moment of Alterar", "", {"B", "I"}, "I"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        runScript("delete from dbo.fatura");
        // The dereference tests the first character, so "" adds no assignment and the stamp stays
        // null.
        fatura(QStringLiteral("data_acao_recebido = '2026-01-05'") +
               (*caso.alteradaAntes ? QStringLiteral(", data_acao_alterar = '%1'").arg(QLatin1String(caso.alteradaAntes)) : QString()));
        // One second of slack keeps the comparison valid when the stored stamp is slightly behind
        // this clock, for instance by lost fractions.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        abreEAltera();
        for (const QString& escolha : caso.escolhas)
            receber->EscolheBaixa(escolha);
        ASSERT_TRUE(receber->Gravar()) << qPrintable(receber->UltimaMensagem);
        EXPECT_EQ(guardado("status_pcbi").toString(), QLatin1String(caso.statusFinal));
        const QDateTime alterada = guardado("data_acao_alterar").toDateTime();
        // Case two was stored with 08:00 on 1 December, and this exact moment must survive both
        // Alterar and Gravar.
        if (QLatin1String(caso.statusFinal) == QLatin1String("B"))
            EXPECT_EQ(alterada, QDateTime(QDate(2025, 12, 1), QTime(8, 0)));
        else
            EXPECT_GE(alterada, antes);
        const bool baixa = QLatin1String(caso.statusFinal) == QLatin1String("B");
        const bool inadimplencia = QLatin1String(caso.statusFinal) == QLatin1String("I");
        EXPECT_EQ(!guardado("data_acao_baixa").isNull(), baixa);
        EXPECT_EQ(guardado("baixa_usuario").toString(), baixa ? QStringLiteral("OPERADOR") : QString());
        EXPECT_EQ(!guardado("data_acao_inadimplencia").isNull(), inadimplencia);
        // A null user reads as an empty text, which equals the QString() expected for the status
        // that was not chosen.
        EXPECT_EQ(guardado("inadimplencia_usuario").toString(), inadimplencia ? QStringLiteral("OPERADOR") : QString());
    }
}

TEST_F(ContasReceberTest, RefusalsLeaveTheInvoiceAsItWas)
{
    // The invoice still opens in these states; it is Alterar that refuses. Bad debt, I, gets the
    // same message as the write-off, B, and only C has its own.
    for (const char* status : {"C", "B", "I"}) {
        runScript("delete from dbo.fatura");
        fatura(QStringLiteral("status_pcbi = '%1'").arg(QLatin1String(status)));
        ASSERT_TRUE(receber->Abre({10, 1}));
        // Emptied on each turn, so the size of 1 checked below counts this refusal alone.
        mensagens.clear();
        EXPECT_FALSE(receber->Alterar()) << status;
        EXPECT_FALSE(receber->EmEdicao());
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_TRUE(mensagens[0].startsWith(*status == 'C' ? QStringLiteral("A Fatura está Cancelada.")
                                                           : QStringLiteral("A Fatura está Baixada.")));
    }

    runScript("delete from dbo.fatura");
    fatura();
    abreEAltera();
    mensagens.clear();
    // The refusal leaves the edit open, which is why the lines below can fill in the date and go
    // on without another Alterar.
    EXPECT_FALSE(receber->Gravar()) << "no bank entry date";
    // value(0) gives an empty text when no message came, so the check fails cleanly instead of
    // reading past the list.
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Informe a Data da Entrada Bancária!"));

    // Another clerk wrote the invoice off meanwhile: the database refuses, the edit stays.
    define("DATA_ACAO_RECEBIDO", dia(5));
    define("OCORRENCIA", QStringLiteral("LIGAR PARA O CLIENTE"));
    // This update bypasses the model, whose dataset still holds the status it read at Abre. The
    // refusal therefore has to come from the state found at the save.
    runScript("update dbo.fatura set status_pcbi = 'B' where numero_fat = 10");
    mensagens.clear();
    EXPECT_FALSE(receber->Gravar());
    EXPECT_TRUE(mensagens.value(0).startsWith(QStringLiteral("A Fatura está Baixada.")));
    EXPECT_TRUE(receber->EmEdicao());
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("OCORRENCIA")).asString(), QStringLiteral("LIGAR PARA O CLIENTE"));
    // The typed note stays in the dataset for the clerk, while the table shows that nothing of the
    // refused save was kept.
    EXPECT_TRUE(guardado("ocorrencia").isNull());
}

TEST_F(ContasReceberTest, RememberedBankDateFillsOnlyAnEmptyOneAtAlterar)
{
    fatura();
    // Invoice 11 has no bank date, so whatever Alterar shows in that field comes from the model's
    // memory.
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_vencimento, tot_bruto, "
              "tot_liquido) values (1, 11, 'BB', '11222333000181', '2026-01-20', 0, 0)");
    abreEAltera();
    define("DATA_ACAO_RECEBIDO", dia(7));
    ASSERT_TRUE(receber->Gravar());
    // Saving invoice 10 is what leaves its bank date remembered, as DD/MM/YYYY text.
    EXPECT_EQ(receber->DataBancariaLembrada, QStringLiteral("07/01/2026"));

    ASSERT_TRUE(receber->Abre({11, 1}));
    ASSERT_TRUE(receber->Alterar());
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")).asDateTime(), dia(7));
    // The filled date is an ordinary edit and can be emptied again, as Escape does on the screen.
    receber->LimpaDataBancaria();
    EXPECT_TRUE(receber->Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")).isNull());

    // A new screen remembers nothing.
    receber = novoModelo();
    // The former edit of invoice 11 never reached Gravar, so its stored date is still null and the
    // field can stay empty here.
    ASSERT_TRUE(receber->Abre({11, 1}));
    ASSERT_TRUE(receber->Alterar());
    EXPECT_TRUE(receber->Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")).isNull());
}

TEST_F(ContasReceberTest, PartialPaymentsCommitWithTheCreditTheyChange)
{
    fatura();
    abreEAltera();
    // With no payment to remove, the call fails before asking for confirmation, hence no question
    // recorded.
    EXPECT_FALSE(receber->ExcluirPagamento()) << "an empty list";
    EXPECT_TRUE(perguntas.isEmpty());

    // These blanks between slashes are what a date mask holds when nothing was typed, so they
    // count as a missing field. The next call has a date but an amount that is no number, and gets
    // a different message.
    EXPECT_FALSE(receber->IncluirPagamento(QStringLiteral("30,00"), QStringLiteral("  /  /    ")));
    EXPECT_FALSE(receber->IncluirPagamento(QStringLiteral("trinta"), QStringLiteral("05/01/2026")));
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Todos os campos em vermelho devem estar preenchidos!!!"),
                                      QStringLiteral("'trinta' não é um valor válido.")}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura_pagamento_parcial")).toInt(), 0);
    mensagens.clear();
    // The text has the form of a date, so it gets past the checks for empty fields and is refused
    // only at the insert.
    EXPECT_FALSE(receber->IncluirPagamento(QStringLiteral("30,00"), QStringLiteral("31/02/2026")));
    EXPECT_EQ(mensagens.size(), 1) << "the database refuses a date that does not exist";

    ASSERT_TRUE(receber->IncluirPagamento(QStringLiteral("30,00"), QStringLiteral("05/01/2026")));
    ASSERT_TRUE(receber->IncluirPagamento(QStringLiteral("1.000,25"), QStringLiteral("06/01/2026")));
    // 30,00 + 1.000,25 = 1.030,25, and the net is 100 - 1.030,25 = -930,25. Payments above the
    // invoice total are accepted and the net goes negative.
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("CREDITO_FIN")).asCurrency(), *Currency::fromText("1030,25"));
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO_FIN")).asCurrency(), *Currency::fromText("-930,25"));
    // No Gravar was called in this test: including a payment stores the credit at once, apart from
    // the rest of the edit.
    EXPECT_EQ(guardado("credito_fin::text").toString(), QStringLiteral("1030.2500")) << "stored with the payment";
    EXPECT_EQ(receber->Qry_Pagamentos->recordCount(), 2);
    // The list stands on the payment included last, and ExcluirPagamento below removes the one it
    // stands on.
    EXPECT_EQ(receber->Qry_Pagamentos->fieldByName(QStringLiteral("DT_BANCARIA")).asString(), QStringLiteral("06/01/2026"));
    EXPECT_TRUE(guardado("ocorrencia").toString().contains(QStringLiteral("Pagamento parcial de R$ 1.000,25 em 06/01/2026")));

    // Cancelar drops the other edits, but the invoice shows the credit its payments hold.
    receber->Cancelar();
    EXPECT_FALSE(receber->EmEdicao());
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("CREDITO_FIN")).asCurrency(), *Currency::fromText("1030,25"));

    ASSERT_TRUE(receber->Alterar());
    // Removing a payment gives its amount back: the credit falls from 1030.25 to 30, and the net
    // becomes 100 - 30 = 70, again stored without Gravar.
    ASSERT_TRUE(receber->ExcluirPagamento());  // the newest, 1.000,25
    // A single question in the list also confirms that the earlier call on the empty list asked
    // nothing.
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Deseja excluir o pagamento selecionado??")});
    EXPECT_EQ(guardado("credito_fin::text").toString(), QStringLiteral("30.0000"));
    EXPECT_EQ(guardado("tot_liquido_fin::text").toString(), QStringLiteral("70.0000"));
    EXPECT_EQ(receber->Qry_Pagamentos->recordCount(), 1);
}

// The daily receivables report: which kind lists an invoice, by the day's bounds, and "Todos"
// in printing order.
TEST_F(ContasReceberTest, DailyReportKindsAndDayBounds)
{
    struct Caso {
        const char* nome;
        const char* colunas;  // SQL assignments on invoice 10
        const char* tipos;    // kinds that list it on 05/01/2026
    };
    // The day runs from its midnight up to, but not including, the next one. Settling hides an
    // alteration of the same day, and so does cancelling: the invoice is listed under B or C and
    // no longer under A.
    const Caso casos[] = {
        {"created at the day's last second", "data_acao_incluir = '2026-01-05 23:59:59'", "I"},
        {"created at the next day's midnight", "data_acao_incluir = '2026-01-06 00:00:00'", ""},
        {"created at the day's midnight", "data_acao_incluir = '2026-01-05 00:00:00'", "I"},
        {"altered", "data_acao_alterar = '2026-01-05 10:00'", "A"},
        {"extended", "data_acao_prorrogar = '2026-01-05 10:00'", "A"},
        {"altered, then settled the same day", "data_acao_alterar = '2026-01-05 10:00', data_acao_baixa = '2026-01-05 11:00'", "B"},
        {"bad debt", "data_acao_inadimplencia = '2026-01-05 11:00'", "B"},
        {"cancelled", "data_acao_cancelar = '2026-01-05 11:00', data_acao_alterar = '2026-01-05 09:00'", "C"},
    };
    fatura();
    for (const Caso& caso : casos) {
        // The first update clears the six action dates left by the previous case. Neither update
        // has a condition, which works because invoice 10 is the sole row of the table.
        runScript(QStringLiteral("update dbo.fatura set data_acao_incluir = null, data_acao_alterar = null, data_acao_prorrogar = null, "
                                 "data_acao_baixa = null, data_acao_inadimplencia = null, data_acao_cancelar = null; "
                                 "update dbo.fatura set %1")
                      .arg(QLatin1String(caso.colunas)));
        // The letters of the kinds that list the invoice are collected in the order I, A, B, C. An
        // invoice listed twice would give "AB", for example, and fail against "B".
        QString tipos;
        for (const char* tipo : {"I", "A", "B", "C"})
            if (valor(QStringLiteral("select count(*) from dbo.relatorio_diario_crb(:t, '2026-01-05')"), {QLatin1String(tipo)}).toInt() > 0)
                tipos += QLatin1String(tipo);
        EXPECT_EQ(tipos, QLatin1String(caso.tipos)) << caso.nome;
    }

    TFRelDiario_Crb tela;
    tela.CbModelo->setCurrentText(QStringLiteral("Todos"));
    EXPECT_EQ(tela.Relatorios(), (QStringList{QStringLiteral("Diario_Crb_Inclusao"), QStringLiteral("Diario_Crb_Alteracao"),
                                              QStringLiteral("Diario_Crb_Baixado"), QStringLiteral("Diario_Crb_Cancelado")}));
    korv::report::Relatorio relatorio = TFRelDiario_Crb::MontaRelatorio(QStringLiteral("Diario_Crb_Cancelado"), QStringLiteral("05/01/2026"));
    // The value is a formula text, so the date carries its own quotation marks.
    EXPECT_EQ(relatorio.definicao().formulas.value(QStringLiteral("Data1")).texto(), QStringLiteral("\"05/01/2026\""));
    // The last case left invoice 10 cancelled on this day, which is the one row expected.
    EXPECT_EQ(relatorio.prepara(main()), 1);
}

// Pending report: the selection by period kind, statuses, tax-id roots and company entry, the
// summary's status rows and ranking, and the screen's typed filters.
TEST_F(ContasReceberTest, PendingReportSelectionAndSummary)
{
    // Four invoices: 10 pending (group 1, ACME head office), 11 cancelled (group 1, ACME branch),
    // 12 written off (group 2, other client), 13 pending issued the day after the period.
    runScript(QStringLiteral(
        "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_emissao, data_vencimento, tot_bruto, "
        "tot_liquido, tot_liquido_fin, credito_fin, status_pcbi, data_acao_cancelar, data_acao_baixa) values "
        "(1, 10, 'BB', '11222333000181', '2026-01-31 23:59:59', '2026-02-10', 100, 100, 100, 0, 'P', null, null), "
        "(1, 11, 'BB', '11222333000262', '2026-01-05', '2026-02-05', 50, 50, 50, 0, 'C', '2026-02-01 00:00:00', null), "
        "(2, 12, 'BB', '60123456000170', '2026-01-10', '2026-01-20', 30, 30, 30, 30, 'B', null, '2026-01-25 12:00'), "
        "(1, 13, 'BB', '11222333000181', '2026-02-01 00:00:00', '2026-02-20', 70, 70, 70, 0, 'P', null, null)"));
    // Returns the invoices the selection lists as one text in number order, such as "10,11", or ""
    // when there are none. `status` and `raizes` are PostgreSQL array literals; an empty `raizes`
    // means no filter by client.
    const auto faturas = [this](const char* tipo, const char* status, const char* raizes, const char* empresa) {
        return valor(QStringLiteral("select coalesce(string_agg(numero_fat::text, ',' order by numero_fat), '') "
                                    "from dbo.relatorio_pendencia_crb(:t, cast(:s as varchar[]), '2026-01-01', '2026-01-31', "
                                    "cast(:r as varchar[]), :e)"),
                     {QLatin1String(tipo), QLatin1String(status), QLatin1String(raizes), QString::fromUtf8(empresa)})
            .toString();
    };
    struct Caso {
        const char *nome, *tipo, *status, *raizes, *empresa, *esperadas;
    };
    // In the first case, 10 was issued at 23:59:59 on the 31st and is in, while 13 was issued one
    // second later and is out. The kind picks the date that is compared: by due date, V, just 12
    // falls in January, and by cancellation, C, invoice 11 misses the period by being cancelled at
    // midnight of 1 February. Repeating a root must not list an invoice twice.
    const Caso casos[] = {
        {"issued, every status and group", "E", "{P,T,I,B,C}", "{}", "TODAS (Empresa)", "10,11,12"},
        {"only the cancelled", "E", "{C}", "{}", "TODAS (Empresa)", "11"},
        {"one tax-id root takes head office and branch", "E", "{P,T,I,B,C}", "{11222333}", "TODAS (Empresa)", "10,11"},
        {"the same root twice", "E", "{P,T,I,B,C}", "{11222333,11222333}", "TODAS (Empresa)", "10,11"},
        {"a group by name", "E", "{P,T,I,B,C}", "{}", "Belo Horizonte", "12"},
        {"a group by its code", "E", "{P,T,I,B,C}", "{}", "Matriz (1)", "10,11"},
        {"an entry naming no group", "E", "{P,T,I,B,C}", "{}", "Nenhuma", ""},
        {"by due date", "V", "{P,T,I,B,C}", "{}", "TODAS (Empresa)", "12"},
        {"by write-off", "B", "{P,T,I,B,C}", "{}", "TODAS (Empresa)", "12"},
        {"cancelled at the next day's midnight", "C", "{P,T,I,B,C}", "{}", "TODAS (Empresa)", ""},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(faturas(caso.tipo, caso.status, caso.raizes, caso.empresa), QLatin1String(caso.esperadas)) << caso.nome;

    // The last argument limits the ranking to one client. The statuses P and B leave out the
    // cancelled 11, and the period leaves out 13, so the summary rests on 10 and 12.
    korv::db::Dataset resumo(&main(), QStringLiteral("select quadro, descricao, quantidade, tot_liquido, em_aberto "
                                                     "from dbo.stored_rel_pendencia_crb_resumo('E', '{P,B}', '2026-01-01', "
                                                     "'2026-01-31', '{}', 'TODAS (Empresa)', 1)"));
    resumo.open();
    QStringList linhas;
    for (; !resumo.eof(); resumo.next())
        linhas << QStringLiteral("%1|%2|%3|%4|%5").arg(resumo.field(0).asString(), resumo.field(1).asString(),
                                                      resumo.field(2).asString(), resumo.field(3).asString(),
                                                      resumo.field(4).asString());
    // Invoice 10 is pending with 100 open; 12 is written off with 30 and nothing open; the total
    // is 130 with 100 open. The ranking keeps ACME, whose 100 beats the other client's 30.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Status|Pendentes|1|100|100"),
                                   QStringLiteral("Status|Baixados|1|30|0"),
                                   QStringLiteral("Total|Total|2|130|100"),
                                   QStringLiteral("Maiores clientes|11222333 - ACME COMPONENTES ELETRONICOS LTDA|1|100|100")}));

    TFRelPendencia_Crb tela;
    tela.EdtDataInicial->setDate(QDate(2026, 1, 1));
    tela.EdtDataFinal->setDate(QDate(2026, 1, 31));
    // With these four unticked, the cancelled status is the one left, so the filter yields just C.
    for (QCheckBox* caixa : {tela.CkPendentes, tela.CkProtesto, tela.CkInadimplente, tela.CkBaixados})
        caixa->setChecked(false);
    // The entries are two tax ids of one client. Both shorten to the root 11222333, which is why
    // it appears twice in the parameters below; the repeated root case above shows that this does
    // no harm.
    tela.LbClientes->addItems({QStringLiteral("11222333000181-ACME"), QStringLiteral("11222333000262-ACME BH")});
    FiltroPendenciaCrb filtro = tela.Filtro();
    EXPECT_EQ(filtro.status, QStringList{QStringLiteral("C")});
    // Set by hand, so the lines below do not depend on what the company box of the screen holds.
    filtro.empresa = QStringLiteral("TODAS (Empresa)");
    // "dez" is no number, so the ranking size falls back to 20; an empty text does the same
    // further down.
    const QStringList linhasResumo = TFRelPendencia_Crb::LinhasResumo(filtro, QStringLiteral("dez"));
    EXPECT_TRUE(linhasResumo.contains(QStringLiteral("status_PCBI={\"C\"}")));
    EXPECT_TRUE(linhasResumo.contains(QStringLiteral("cmdAUX={\"11222333\",\"11222333\"}")));
    EXPECT_TRUE(linhasResumo.contains(QStringLiteral("qt_ranking=20")));
    EXPECT_TRUE(TFRelPendencia_Crb::LinhasResumo(filtro, QString()).contains(QStringLiteral("qt_ranking=20")));

    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("PendenciaCrb_Stored_Ext")));
    TFRelPendencia_Crb::DefineParametros(relatorio, filtro);
    // The test chose no period kind, so this heading for issued invoices follows from the one the
    // screen starts with.
    EXPECT_EQ(relatorio.definicao().formulas.value(QStringLiteral("DESCPERIODO")).texto(), QStringLiteral("\"Títulos Emitidos em \""));
    EXPECT_EQ(relatorio.prepara(main()), 1);  // invoice 11 only

    // Catches the message of ImprimirClick. Within this test it takes the place of the inherited
    // `hook`.
    korv::ui::ScopedDialogHook hook;
    // This was the last status still ticked. Without one, printing stops at the message about
    // required fields.
    tela.CkCancelados->setChecked(false);
    tela.ImprimirClick();
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
}

// Receipts: the invoices whose bank entry falls within the period's whole days, by client (each
// client's subtotal) or by the day of entry.
TEST_F(ContasReceberTest, ReceiptsReportByBankEntryDay)
{
    // Invoice 11 has a net of 50 but a final net of 40, so the sums show which column the report
    // adds up. Invoices 10 and 12 lie on the period's two edges: midnight of the first day counts,
    // midnight after the last does not.
    runScript(QStringLiteral(
        "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_vencimento, tot_bruto, tot_liquido, "
        "tot_liquido_fin, data_acao_recebido) values "
        "(1, 10, 'BB', '11222333000181', '2026-01-20', 100, 100, 100, '2026-01-05 00:00:00'), "
        "(1, 11, 'BB', '11222333000181', '2026-01-20', 50, 50, 40, '2026-01-06 23:59:59'), "
        "(1, 12, 'BB', '11222333000181', '2026-01-20', 30, 30, 30, '2026-01-07 00:00:00'), "
        "(2, 13, 'BB', '60123456000170', '2026-01-20', 70, 70, 70, '2026-01-06 10:00'), "
        "(2, 14, 'BB', '60123456000170', '2026-01-20', 90, 90, 90, null)"));
    TFrmRelRecebimento tela;
    EXPECT_EQ(tela.DataInicio->date(), QDate::currentDate());
    EXPECT_EQ(tela.DataFim->date(), QDate::currentDate().addDays(1));
    EXPECT_TRUE(tela.RBtnCli->isChecked());
    tela.DataInicio->setDate(QDate(2026, 1, 5));
    tela.DataFim->setDate(QDate(2026, 1, 6));
    // Builds the report anew from the current state of the screen, so the second call picks up the
    // change of grouping. The text is read from the PDF before the temporary folder is removed at
    // the end of the call.
    const auto linhas = [this, &tela] {
        korv::report::Relatorio relatorio = tela.MontaRelatorio();
        relatorio.prepara(main());
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
        korv::report::GravaPdf(relatorio, pdf);
        return reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    };
    const QString porCliente = linhas();
    EXPECT_TRUE(porCliente.contains(QStringLiteral("PERIODO DE 05/01/2026"))) << porCliente.toStdString();
    EXPECT_TRUE(porCliente.contains(QStringLiteral("Faturas: 2"))) << "invoices 10 and 11 of ACME: " << porCliente.toStdString();
    EXPECT_TRUE(porCliente.contains(QStringLiteral("140,00"))) << "ACME received 100 + 40";
    // The three are 10, 11 and 13, the last from the other client.
    EXPECT_TRUE(porCliente.contains(QStringLiteral("Total de faturas: 3"))) << "12 is of the next day, 14 was not received";
    // The same period is now grouped by day: the 5th holds invoice 10, and the 6th holds 11 and 13
    // from different clients.
    tela.RBtnData->setChecked(true);
    const QString porData = linhas();
    EXPECT_TRUE(porData.contains(QStringLiteral("Entrada bancária em 05/01/2026"))) << porData.toStdString();
    EXPECT_TRUE(porData.contains(QStringLiteral("Entrada bancária em 06/01/2026")));
    EXPECT_TRUE(porData.contains(QStringLiteral("110,00"))) << "the 6th: 40 + 70";
}

}  // namespace
