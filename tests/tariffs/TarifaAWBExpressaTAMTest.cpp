// The express AWB tariff of an airline on its screen: a new row starts as "TAM" with every price
// at zero, saves are logged once and deletions not, a negative price is refused, and sheets of
// rows are imported (a header that differs or a bad price writes nothing; a second import in the
// session replaces the airlines it names).
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadTarifaAWBExpressaTAM.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Unlike a fixture that opens its form on demand, this one has the screen open before each test
// body, so the data must be ready by then.
class TarifaAWBExpressaTAMTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Tarifa", "Expresso AWB - TAM");
        LimpaRetornoPesquisa(1, 10);
        // The tariff table is emptied whole, not just for the two airlines, because the tests
        // count all its rows and one query needs it to hold a single row. The airlines themselves
        // are added only when missing.
        runScript("delete from tarifario.tarifario_alteracoes where tarifario = 'AER' and sig_grupocliente = 'TAM';"
                  "delete from dbo.tarawbexpressa;"
                  "insert into dbo.transportadora (sigla, nome) select s, 'CIA ' || s from unnest(array['TAM', 'ZZA']) s "
                  "where not exists (select 1 from dbo.transportadora where sigla = s);");
        tela = qobject_cast<TFCadTarifaAWBExpressaTAM*>(AbreFormularioPorNome(QStringLiteral("TFCadTarifaAWBExpressaTAM"), false));
        // A failure here skips the test body, but TearDown still runs, which is why it checks the
        // pointer.
        ASSERT_NE(tela, nullptr);
        tela->show();
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Counts TAM's rows alone; log rows of other airlines do not show here.
    int logs() { return valor("select count(*) from tarifario.tarifario_alteracoes where tarifario = 'AER' and sig_grupocliente = 'TAM'").toInt(); }
    // Samples five of the price columns, the first and last among them, as text with four
    // decimals. The result is empty when the airline has no row, which the deletion check uses.
    QString precos(const char* sigla)
    {
        return valor(QStringLiteral("select concat_ws('|', tx_atemeio, tx_ate1, tx_ate9meio, tx_ate10meio, tx_maior30) "
                                    "from dbo.tarawbexpressa where sig_transportadora = '%1'").arg(QLatin1String(sigla)))
            .toString();
    }
    QString planilha(const char* nome, const QString& cabecalho, const QStringList& linhas)
    {
        const QString caminho = m_pasta.filePath(QLatin1String(nome));
        QFile arquivo(caminho);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write((cabecalho + u'\n' + linhas.join(u'\n') + u'\n').toUtf8());
        return caminho;
    }
    // A sheet row: the airline, then price p for every step, the last one `ultimo`.
    static QString linha(const char* sigla, const QString& p, const QString& ultimo)
    {
        QStringList campos{QLatin1String(sigla)};
        // Sixty equal prices plus the last one make 61, the number of price columns the first test
        // counts. The semicolon leaves the comma free for decimals such as "10,5".
        for (int i = 0; i < 60; ++i)
            campos << p;
        campos << ultimo;
        return campos.join(u';');
    }
    // Built from the application's own column list, so the header and the order of the columns
    // follow any change made there.
    static QString cabecalho() { return (QStringList{"SIG_TRANSPORTADORA"} + ColunasTarifaAWBExpressa()).join(u';'); }
    // Both answers must wait on the hook before the click: No to the offer of a template, then the
    // file to read.
    void importa(const QString& arquivo)
    {
        hook.answerMessageContaining(QStringLiteral("Obter modelo"), QMessageBox::No);
        hook.answerNextFileName(arquivo);
        user::click(tela->Importar);
    }

    QPointer<TFCadTarifaAWBExpressaTAM> tela;
    QTemporaryDir m_pasta;
};

TEST_F(TarifaAWBExpressaTAMTest, NovaLinhaTAMComZerosGravadaAlteradaEExcluida)
{
    // The conditional turns a missing field into a failed comparison instead of a null
    // dereference.
    EXPECT_EQ(tela->Edit(QStringLiteral("TX_ATE9MEIO")) ? tela->Rotulo(QStringLiteral("TX_ATE9MEIO"))->text() : QString(),
              QStringLiteral("Até 9,5 Kg"));
    EXPECT_EQ(tela->Rotulo(QStringLiteral("TX_ATE10MEIO"))->text(), QStringLiteral("Até 10,5Kg"));
    // The last price field answers to its numbered object name as well as to its column name.
    EXPECT_EQ(tela->findChild<QWidget*>(QStringLiteral("DBEdit61")), tela->Edit(QStringLiteral("TX_MAIOR30")));

    user::click(tela, QStringLiteral("Incluir"));
    EXPECT_EQ(tela->Edit(QStringLiteral("SIG_TRANSPORTADORA"))->text(), QStringLiteral("TAM"));
    user::click(tela, QStringLiteral("Gravar"));
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(precos("TAM"), QStringLiteral("0.0000|0.0000|0.0000|0.0000|0.0000"));
    // Turns the row into name and value pairs without the key column, then counts the zeros, so a
    // price left null would make the count fall short of 61. The inner select allows just one row
    // in the table.
    EXPECT_EQ(valor("select count(*) from jsonb_each_text((select to_jsonb(e) - 'sig_transportadora' from dbo.tarawbexpressa e)) "
                    "where value::numeric = 0").toInt(), 61);
    EXPECT_EQ(logs(), 1);

    user::click(tela, QStringLiteral("Alterar"));
    user::clearText(tela->Edit(QStringLiteral("TX_ATEMEIO")));
    user::typeText(tela->Edit(QStringLiteral("TX_ATEMEIO")), QStringLiteral("-1"));
    user::click(tela, QStringLiteral("Gravar"));
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Preço negativo em TX_ATEMEIO"))) << hook.messages().join('|').toStdString();
    EXPECT_EQ(logs(), 1) << "a refused save logs nothing";
    // The refused row is still being edited: the price is corrected and saved without pressing
    // Alterar again.
    user::clearText(tela->Edit(QStringLiteral("TX_ATEMEIO")));
    user::typeText(tela->Edit(QStringLiteral("TX_ATEMEIO")), QStringLiteral("12,5"));
    user::click(tela, QStringLiteral("Gravar"));
    EXPECT_EQ(precos("TAM"), QStringLiteral("12.5000|0.0000|0.0000|0.0000|0.0000"));
    // The log repeats the airline as origin and destination, so an inclusion reads "I" + "TAM" +
    // "TAM". The refused save between the two adds no entry.
    EXPECT_EQ(valor("select string_agg(tipo_iae || sig_origem || sig_destino, ',' order by id) from tarifario.tarifario_alteracoes "
                    "where tarifario = 'AER' and sig_grupocliente = 'TAM'").toString(),
              QStringLiteral("ITAMTAM,ATAMTAM"));

    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    user::click(tela, QStringLiteral("Excluir"));
    EXPECT_TRUE(precos("TAM").isEmpty());
    EXPECT_EQ(logs(), 2) << "a deletion is not logged";
}

TEST_F(TarifaAWBExpressaTAMTest, ImportacaoRecusaCabecalhoEPrecoRuimESubstituiNaSegunda)
{
    // This good row opens each faulty sheet below, so an empty table afterwards proves that a
    // sheet is refused whole and not from the bad row on.
    const QString bom = linha("ZZA", QStringLiteral("10,5"), QStringLiteral("99"));
    QString outroCabecalho = cabecalho();
    // One renamed column is enough to make the header differ.
    outroCabecalho.replace(QStringLiteral("TX_MAIOR30"), QStringLiteral("TX_ACIMA30"));
    importa(planilha("outra.csv", outroCabecalho, {bom}));
    importa(planilha("ruim.csv", cabecalho(), {bom, linha("TAM", QStringLiteral("abc"), QStringLiteral("1"))}));
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Linha 3"))) << hook.messages().join('|').toStdString();
    // A negative price is reported by column and airline, whereas text that is not a number is
    // reported by line.
    importa(planilha("negativo.csv", cabecalho(), {bom, linha("TAM", QStringLiteral("1"), QStringLiteral("-2"))}));
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Preço negativo em TX_MAIOR30 da transportadora TAM")))
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor("select count(*) from dbo.tarawbexpressa").toInt(), 0) << "nothing written";

    // Drops the messages of the refused sheets, because the next check compares the whole list.
    hook.clear();
    // The airline is given as "tam" and read back as TAM.
    importa(planilha("boa.csv", cabecalho(), {bom, linha("tam", QStringLiteral("3"), QStringLiteral("4"))}));
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Obter modelo de planilha de importacão?|Importação Concluída."));
    EXPECT_EQ(precos("ZZA"), QStringLiteral("10.5000|10.5000|10.5000|10.5000|99.0000"));
    EXPECT_EQ(precos("TAM"), QStringLiteral("3.0000|3.0000|3.0000|3.0000|4.0000"));

    // The second import of the session empties the rows staged by the first.
    importa(planilha("segunda.csv", cabecalho(), {linha("ZZA", QStringLiteral("7"), QStringLiteral("8"))}));
    EXPECT_EQ(precos("ZZA"), QStringLiteral("7.0000|7.0000|7.0000|7.0000|8.0000"));
    // TAM is not named in the second sheet, so its row keeps the prices of the first.
    EXPECT_EQ(precos("TAM"), QStringLiteral("3.0000|3.0000|3.0000|3.0000|4.0000"));
    EXPECT_EQ(logs(), 0) << "an import is not logged row by row";

    // The lookup finds the imported airline; cancelling it leaves the screen without a row.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTarifaAWBExpressaTAM"), QStringLiteral("ZZA"));
    user::click(tela, QStringLiteral("Pesquisar"));
    EXPECT_EQ(tela->Edit(QStringLiteral("SIG_TRANSPORTADORA"))->text(), QStringLiteral("ZZA"));
    // The 8 comes from the second sheet. Only the start is compared, so the number of decimals
    // shown does not matter.
    EXPECT_TRUE(tela->Edit(QStringLiteral("TX_MAIOR30"))->text().startsWith(u'8')) << tela->Edit(QStringLiteral("TX_MAIOR30"))->text().toStdString();
    // The last argument makes the lookup end as cancelled even though ZZA is given.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTarifaAWBExpressaTAM"), QStringLiteral("ZZA"), true);
    user::click(tela, QStringLiteral("Pesquisar"));
    EXPECT_TRUE(tela->Edit(QStringLiteral("SIG_TRANSPORTADORA"))->text().isEmpty());
}

}  // namespace
