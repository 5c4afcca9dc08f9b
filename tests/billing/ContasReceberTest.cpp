// The receivable of an invoice without its screen: the extension history, the write-off and the
// alteration stamp the save hands over, the refusals, the remembered bank date and the partial
// payments with the credit they change.
#include <gtest/gtest.h>

#include "billing/modelo/UContasReceber.h"
#include "billing/tela/URelDiario_Crb.h"
#include "platform/report/Relatorio.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

using korv::db::Currency;

namespace {

const QString kCliente = QStringLiteral("11222333000181");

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
        receber.reset();
        SessaoTest::TearDown();
    }
    std::unique_ptr<TContasReceber> novoModelo()
    {
        auto modelo = std::make_unique<TContasReceber>(&main(), QStringLiteral("OPERADOR"));
        modelo->Tela.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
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
        if (!extra.isEmpty())
            runScript(QStringLiteral("update dbo.fatura set %1 where numero_fat = 10").arg(extra));
    }
    void define(const char* campo, const QVariant& valor) { receber->Qry_Fatura->fieldByName(QLatin1String(campo)).setValue(valor); }
    QVariant guardado(const char* coluna)
    {
        return valor(QStringLiteral("select %1 from dbo.fatura where cod_grupoempresa = 1 and numero_fat = 10").arg(QLatin1String(coluna)));
    }
    void abreEAltera()
    {
        ASSERT_TRUE(receber->Abre({10, 1}));
        ASSERT_TRUE(receber->Alterar());
    }
    static QDateTime dia(int d, int m = 1) { return QDateTime(QDate(2026, m, d), QTime()); }

    std::unique_ptr<TContasReceber> receber;
    QStringList mensagens;
    QStringList perguntas;
};

TEST_F(ContasReceberTest, ExtensionHistoryGrowsOncePerMovedDueDate)
{
    fatura("data_acao_recebido = '2026-01-05'");
    abreEAltera();
    ASSERT_TRUE(receber->Gravar());
    EXPECT_TRUE(guardado("data_prorrogadas").isNull()) << "a save without a new due date is no extension";
    EXPECT_TRUE(guardado("data_acao_prorrogar").isNull());

    abreEAltera();
    define("DATA_VENCIMENTO", dia(30));
    ASSERT_TRUE(receber->Gravar());
    EXPECT_EQ(guardado("data_prorrogadas").toString(), QStringLiteral("20/01/2026"));
    EXPECT_FALSE(guardado("data_acao_prorrogar").isNull());

    // A save refused by the database, repeated in the same edit, appends the former date once.
    abreEAltera();
    define("DATA_VENCIMENTO", dia(10, 2));
    runScript("update dbo.fatura set tot_bruto = 0 where numero_fat = 10");
    EXPECT_FALSE(receber->Gravar());
    EXPECT_TRUE(receber->EmEdicao());
    runScript("update dbo.fatura set tot_bruto = 100 where numero_fat = 10");
    ASSERT_TRUE(receber->Gravar());
    EXPECT_EQ(guardado("data_prorrogadas").toString(), QStringLiteral("20/01/2026 - 30/01/2026"));
    EXPECT_EQ(guardado("data_vencimento").toDateTime(), dia(10, 2));
}

TEST_F(ContasReceberTest, HistoryDropsTheOldestDatesWhenItWouldOverflow)
{
    QString historico;
    for (int i = 0; i < 12; ++i)
        historico = TContasReceber::HistoricoProrrogacao(historico, QStringLiteral("%1/01/2026").arg(i + 10));
    EXPECT_LE(historico.size(), 150);
    EXPECT_TRUE(historico.endsWith(QStringLiteral("20/01/2026 - 21/01/2026")));
    EXPECT_TRUE(historico.startsWith(QStringLiteral("1"))) << qPrintable(historico);
}

TEST_F(ContasReceberTest, WriteOffSwitchAndAlterationStampSentToTheSave)
{
    struct Caso {
        const char* nome;
        const char* alteradaAntes;  // DATA_ACAO_ALTERAR stored before Alterar, "" for none
        QStringList escolhas;       // write-off choices in order
        const char* statusFinal;
    };
    const Caso casos[] = {
        {"no write-off: the moment of Alterar", "2025-12-01 08:00:00", {}, "P"},
        {"write-off: the stamp held before Alterar", "2025-12-01 08:00:00", {"I", "B"}, "B"},
        {"write-off without a former stamp: the moment of Alterar", "", {"B", "I"}, "I"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        runScript("delete from dbo.fatura");
        fatura(QStringLiteral("data_acao_recebido = '2026-01-05'") +
               (*caso.alteradaAntes ? QStringLiteral(", data_acao_alterar = '%1'").arg(QLatin1String(caso.alteradaAntes)) : QString()));
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        abreEAltera();
        for (const QString& escolha : caso.escolhas)
            receber->EscolheBaixa(escolha);
        ASSERT_TRUE(receber->Gravar()) << qPrintable(receber->UltimaMensagem);
        EXPECT_EQ(guardado("status_pcbi").toString(), QLatin1String(caso.statusFinal));
        const QDateTime alterada = guardado("data_acao_alterar").toDateTime();
        if (QLatin1String(caso.statusFinal) == QLatin1String("B"))
            EXPECT_EQ(alterada, QDateTime(QDate(2025, 12, 1), QTime(8, 0)));
        else
            EXPECT_GE(alterada, antes);
        const bool baixa = QLatin1String(caso.statusFinal) == QLatin1String("B");
        const bool inadimplencia = QLatin1String(caso.statusFinal) == QLatin1String("I");
        EXPECT_EQ(!guardado("data_acao_baixa").isNull(), baixa);
        EXPECT_EQ(guardado("baixa_usuario").toString(), baixa ? QStringLiteral("OPERADOR") : QString());
        EXPECT_EQ(!guardado("data_acao_inadimplencia").isNull(), inadimplencia);
        EXPECT_EQ(guardado("inadimplencia_usuario").toString(), inadimplencia ? QStringLiteral("OPERADOR") : QString());
    }
}

TEST_F(ContasReceberTest, RefusalsLeaveTheInvoiceAsItWas)
{
    for (const char* status : {"C", "B", "I"}) {
        runScript("delete from dbo.fatura");
        fatura(QStringLiteral("status_pcbi = '%1'").arg(QLatin1String(status)));
        ASSERT_TRUE(receber->Abre({10, 1}));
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
    EXPECT_FALSE(receber->Gravar()) << "no bank entry date";
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Informe a Data da Entrada Bancária!"));

    // Another clerk wrote the invoice off meanwhile: the database refuses, the edit stays.
    define("DATA_ACAO_RECEBIDO", dia(5));
    define("OCORRENCIA", QStringLiteral("LIGAR PARA O CLIENTE"));
    runScript("update dbo.fatura set status_pcbi = 'B' where numero_fat = 10");
    mensagens.clear();
    EXPECT_FALSE(receber->Gravar());
    EXPECT_TRUE(mensagens.value(0).startsWith(QStringLiteral("A Fatura está Baixada.")));
    EXPECT_TRUE(receber->EmEdicao());
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("OCORRENCIA")).asString(), QStringLiteral("LIGAR PARA O CLIENTE"));
    EXPECT_TRUE(guardado("ocorrencia").isNull());
}

TEST_F(ContasReceberTest, RememberedBankDateFillsOnlyAnEmptyOneAtAlterar)
{
    fatura();
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_vencimento, tot_bruto, "
              "tot_liquido) values (1, 11, 'BB', '11222333000181', '2026-01-20', 0, 0)");
    abreEAltera();
    define("DATA_ACAO_RECEBIDO", dia(7));
    ASSERT_TRUE(receber->Gravar());
    EXPECT_EQ(receber->DataBancariaLembrada, QStringLiteral("07/01/2026"));

    ASSERT_TRUE(receber->Abre({11, 1}));
    ASSERT_TRUE(receber->Alterar());
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")).asDateTime(), dia(7));
    receber->LimpaDataBancaria();
    EXPECT_TRUE(receber->Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")).isNull());

    // A new screen remembers nothing.
    receber = novoModelo();
    ASSERT_TRUE(receber->Abre({11, 1}));
    ASSERT_TRUE(receber->Alterar());
    EXPECT_TRUE(receber->Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")).isNull());
}

TEST_F(ContasReceberTest, PartialPaymentsCommitWithTheCreditTheyChange)
{
    fatura();
    abreEAltera();
    EXPECT_FALSE(receber->ExcluirPagamento()) << "an empty list";
    EXPECT_TRUE(perguntas.isEmpty());

    EXPECT_FALSE(receber->IncluirPagamento(QStringLiteral("30,00"), QStringLiteral("  /  /    ")));
    EXPECT_FALSE(receber->IncluirPagamento(QStringLiteral("trinta"), QStringLiteral("05/01/2026")));
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Todos os campos em vermelho devem estar preenchidos!!!"),
                                      QStringLiteral("'trinta' não é um valor válido.")}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura_pagamento_parcial")).toInt(), 0);
    mensagens.clear();
    EXPECT_FALSE(receber->IncluirPagamento(QStringLiteral("30,00"), QStringLiteral("31/02/2026")));
    EXPECT_EQ(mensagens.size(), 1) << "the database refuses a date that does not exist";

    ASSERT_TRUE(receber->IncluirPagamento(QStringLiteral("30,00"), QStringLiteral("05/01/2026")));
    ASSERT_TRUE(receber->IncluirPagamento(QStringLiteral("1.000,25"), QStringLiteral("06/01/2026")));
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("CREDITO_FIN")).asCurrency(), *Currency::fromText("1030,25"));
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO_FIN")).asCurrency(), *Currency::fromText("-930,25"));
    EXPECT_EQ(guardado("credito_fin::text").toString(), QStringLiteral("1030.2500")) << "stored with the payment";
    EXPECT_EQ(receber->Qry_Pagamentos->recordCount(), 2);
    EXPECT_EQ(receber->Qry_Pagamentos->fieldByName(QStringLiteral("DT_BANCARIA")).asString(), QStringLiteral("06/01/2026"));
    EXPECT_TRUE(guardado("ocorrencia").toString().contains(QStringLiteral("Pagamento parcial de R$ 1.000,25 em 06/01/2026")));

    // Cancelar drops the other edits, but the invoice shows the credit its payments hold.
    receber->Cancelar();
    EXPECT_FALSE(receber->EmEdicao());
    EXPECT_EQ(receber->Qry_Fatura->fieldByName(QStringLiteral("CREDITO_FIN")).asCurrency(), *Currency::fromText("1030,25"));

    ASSERT_TRUE(receber->Alterar());
    ASSERT_TRUE(receber->ExcluirPagamento());  // the newest, 1.000,25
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
        runScript(QStringLiteral("update dbo.fatura set data_acao_incluir = null, data_acao_alterar = null, data_acao_prorrogar = null, "
                                 "data_acao_baixa = null, data_acao_inadimplencia = null, data_acao_cancelar = null; "
                                 "update dbo.fatura set %1")
                      .arg(QLatin1String(caso.colunas)));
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
    EXPECT_EQ(relatorio.definicao().formulas.value(QStringLiteral("Data1")).texto(), QStringLiteral("\"05/01/2026\""));
    EXPECT_EQ(relatorio.prepara(main()), 1);
}

}  // namespace
