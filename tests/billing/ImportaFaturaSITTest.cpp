// The SIT invoice import: the fixed-width reader, and the screen staging a file, running the
// import on its own session to the end and listing the errors; one import at a time, and a run
// that fails ends the wait with its message.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "billing/modelo/UImportaFaturaSIT.h"
#include "billing/tela/UImportaFaturaSIT.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/office/Codificacao.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;

// A SIT line from its 15 fields, each padded to its width.
QString linhaSIT(const QStringList& campos)
{
    static const int larguras[] = {3, 6, 4, 2, 14, 50, 4, 8, 8, 8, 8, 14, 14, 14, 8};
    QString linha;
    for (int i = 0; i < 15; ++i)
        linha += campos.value(i).leftJustified(larguras[i], QLatin1Char(' '), true);
    return linha;
}

class ImportaFaturaSITTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsFatura();
        runScript("update dbo.grupoempresa set id_operacao = 2 where codigo = 1;"
                  "update dbo.grupoempresa set id_operacao = null where codigo <> 1;");
    }
    void TearDown() override
    {
        if (tela)
            delete tela.data();
        runScript("drop trigger if exists quebra on tempdb.andamentoimportacaosit;"
                  "drop function if exists tempdb.quebra_andamento();"
                  "drop trigger if exists recusa_fatura on dbo.fatura;"
                  "drop function if exists tempdb.recusa_fatura();"
                  "delete from dbo.fatura where observacao = 'Digitada';"
                  "delete from dbo.faturaitem where num_fat in (select numero_fat from dbo.fatura where observacao like 'Fatura SIT%');"
                  "delete from dbo.fatura where observacao like 'Fatura SIT%';");
        SessaoTest::TearDown();
    }
    QString arquivo(const QStringList& linhas)
    {
        const QString caminho = pasta.filePath(QStringLiteral("sit.txt"));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        for (const QString& linha : linhas)
            f.write(korv::office::ParaWindows1252(linha) + "\r\n");
        return caminho;
    }
    TFImportaFaturaSIT* abre(const QString& caminho)
    {
        hook.answerNextFileName(caminho);
        tela = qobject_cast<TFImportaFaturaSIT*>(AbreFormularioPorNome(QStringLiteral("TFImportaFaturaSIT"), false));
        user::processEvents();
        return tela;
    }
    bool esperaFim()
    {
        QElapsedTimer relogio;
        relogio.start();
        while (!tela->Concluida && relogio.elapsed() < 20000)
            user::processEvents();
        return tela->Concluida;
    }
    QStringList erros()
    {
        QStringList linhas;
        for (tela->QryErros->first(); !tela->QryErros->eof(); tela->QryErros->next())
            linhas << tela->QryErros->field(0).asString() + QLatin1Char('|') + tela->QryErros->field(1).asString();
        return linhas;
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QTemporaryDir pasta;
    QPointer<TFImportaFaturaSIT> tela;
};

const QStringList kValida{"FAT", "000123", "SAO1", "BB", "11222333000181", "ACME COMPONENTES", "C", "01122026", "31122026",
                          "01112026", "30112026", "150000", "5000", "145000", "3"};

}  // namespace

TEST(LeitorSIT, CutsTheFieldsAtTheirPositionsWithoutTrimming)
{
    const QString completa = linhaSIT(kValida);
    ASSERT_EQ(completa.size(), 165);
    QStringList campos = CamposLinhaSIT(completa + QStringLiteral("IGNORADO"));
    EXPECT_EQ(campos.size(), 15);
    EXPECT_EQ(campos.value(4), QStringLiteral("11222333000181"));
    EXPECT_EQ(campos.value(5), QStringLiteral("ACME COMPONENTES").leftJustified(50));
    EXPECT_EQ(campos.value(14), QStringLiteral("3       "));

    // 30 characters: fields 1 to 5 whole, the one character of position 30, the rest empty.
    campos = CamposLinhaSIT(QStringLiteral("FAT000123SAO1BB11222333000181D"));
    EXPECT_EQ(campos.mid(0, 6), (QStringList{"FAT", "000123", "SAO1", "BB", "11222333000181", "D"}));
    for (int i = 6; i < 15; ++i)
        EXPECT_TRUE(campos.value(i).isEmpty()) << i;

    // Windows-1252 text and an apostrophe come through unchanged; an empty file has no line.
    const QStringList linhas = LinhasArquivoSIT(korv::office::ParaWindows1252(QStringLiteral("FAT000001    D'ÁVILA\r\nX\r\n")));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("FAT000001    D'ÁVILA"), QStringLiteral("X")}));
    EXPECT_TRUE(LinhasArquivoSIT({}).isEmpty());
}

// The clerk's path through the dialog host: the file chosen at once, "Importar", the run to its
// end; one invoice per valid line, the others listed under the empty first row.
TEST_F(ImportaFaturaSITTest, TheFileIsImportedToItsEndAndTheRefusedLinesListed)
{
    QStringList semCliente = kValida;
    semCliente[1] = QStringLiteral("000124");
    semCliente[4] = QStringLiteral("99999999000199");
    QStringList liquidoErrado = kValida;
    liquidoErrado[1] = QStringLiteral("000125");
    liquidoErrado[13] = QStringLiteral("1");
    abre(arquivo({linhaSIT(kValida), linhaSIT(semCliente), linhaSIT(liquidoErrado)}));
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->edtGrupo->text(), QStringLiteral("1"));
    EXPECT_FALSE(tela->SB_PesqGrupo->isEnabled());
    EXPECT_FALSE(tela->Exportar1->isEnabled());
    user::click(tela->ExecutarBtn);
    ASSERT_TRUE(esperaFim()) << msgs();
    EXPECT_FALSE(tela->ExecutarBtn->isEnabled());
    EXPECT_TRUE(tela->Exportar1->isEnabled());
    EXPECT_EQ(erros(), (QStringList{QStringLiteral("|"), QStringLiteral("124|Cliente 99999999000199 não cadastrado."),
                                    QStringLiteral("125|Valor líquido não confere com o bruto menos o desconto.")}));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|', cod_grupoempresa, cod_cnpj_cpf, to_char(data_vencimento, 'DD/MM/YYYY'), "
                                   "tot_bruto, desconto, tot_liquido) from dbo.fatura where observacao like 'Fatura SIT nº 000123%'"))
                  .toString(),
              QStringLiteral("1|11222333000181|31/12/2026|1500.0000|50.0000|1450.0000"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from tempdb.andamentoimportacaosit")).toInt(), 0);
}

// An empty file completes at once; while another workstation holds the import, a second one is
// refused; a run that fails ends the wait with its message.
TEST_F(ImportaFaturaSITTest, EmptyFileSecondImportAndFailingRun)
{
    abre(arquivo({}));
    user::click(tela->ExecutarBtn);
    ASSERT_TRUE(esperaFim()) << msgs();
    EXPECT_EQ(erros(), QStringList{QStringLiteral("|")});
    delete tela.data();

    korv::db::ConnectionSettings outra = main().settings();
    korv::db::Connection estacao(outra);
    entraNoBanco(estacao, 1, QStringLiteral("OPERADOR"));
    ASSERT_TRUE(ReservaImportacaoSIT(estacao));
    abre(arquivo({linhaSIT(kValida)}));
    user::click(tela->ExecutarBtn);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Já existe uma importação de faturas do SIT em andamento.")));
    EXPECT_TRUE(tela->ExecutarBtn->isEnabled());
    LiberaImportacaoSIT(estacao);

    // The run breaks down on its progress: the wait ends with the message.
    runScript("create function tempdb.quebra_andamento() returns trigger language plpgsql as "
              "$$ begin raise exception 'disco cheio'; end $$;"
              "create trigger quebra before update on tempdb.andamentoimportacaosit "
              "for each row execute function tempdb.quebra_andamento();");
    user::click(tela->ExecutarBtn);
    ASSERT_TRUE(esperaFim()) << msgs();
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Falha na importação das faturas do SIT.\rdisco cheio")))
        << msgs();
    EXPECT_FALSE(tela->Andamento);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura where observacao like 'Fatura SIT%'")).toInt(), 0);
}

// A file longer than a batch: the invoices take the group's next numbers in file order, skipping
// one typed with its own number; a line the database refuses while writing becomes its error row,
// in file order, and the other lines of its batch are still invoiced.
TEST_F(ImportaFaturaSITTest, ALineRefusedOnWritingCostsOnlyItsOwnInvoice)
{
    const int proxima = valor(QStringLiteral("select nr_fatura from dbo.grupoempresa where codigo = 1")).toInt();
    runScript(QStringLiteral("insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, observacao) "
                             "values (1, %1, '11222333000181', 'Digitada');"
                             "create function tempdb.recusa_fatura() returns trigger language plpgsql as $$ begin "
                             "if new.observacao like 'Fatura SIT nº 000150 %' then raise exception 'recusada'; end if; "
                             "return new; end $$;"
                             "create trigger recusa_fatura before insert on dbo.fatura "
                             "for each row execute function tempdb.recusa_fatura();")
                  .arg(proxima + 2));
    QStringList linhas;
    for (int i = 1; i <= 205; ++i) {
        QStringList campos = kValida;
        campos[1] = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        if (i == 203)
            campos[4] = QStringLiteral("99999999000199");
        linhas << linhaSIT(campos);
    }
    abre(arquivo(linhas));
    user::click(tela->ExecutarBtn);
    ASSERT_TRUE(esperaFim()) << msgs();
    EXPECT_EQ(erros(), (QStringList{QStringLiteral("|"), QStringLiteral("150|recusada"),
                                    QStringLiteral("203|Cliente 99999999000199 não cadastrado.")}));
    // Lines 1 and 2 take the next two numbers, the typed one follows, then lines 3 to 205.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|', count(*), min(numero_fat), max(numero_fat), "
                                   "bool_and(observacao not like 'Fatura SIT nº 000150 %'), "
                                   "bool_and((numero_fat > %1 + 1) = (substr(observacao, 15, 6)::integer > 2))) "
                                   "from dbo.fatura where cod_grupoempresa = 1 and observacao like 'Fatura SIT%'")
                        .arg(proxima))
                  .toString(),
              QStringLiteral("203|%1|%2|t|t").arg(proxima).arg(proxima + 203));
}
