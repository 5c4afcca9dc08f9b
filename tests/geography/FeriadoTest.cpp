// The holidays screen as a clerk uses it: a national holiday, a state and a city holiday each on
// its own tab (a state or city holiday needs no national one), the change logs, the sheet
// imports of each level, the national lookup and the yearly roll-over.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "geography/UAbaFeriadoRegional.h"
#include "forms/UFuncoesTela.h"
#include "geography/UCadFeriado.h"
#include "platform/ui/DBGrid.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;

class FeriadoTest : public geotest::GeoTest {
protected:
    void SetUp() override
    {
        GeoTest::SetUp();
        todosDireitosNivel3("Tabela", "Feriado");
        adminExecute("delete from dbo.feriado_cidade; delete from dbo.feriado_estado; delete from dbo.feriado;"
                     "delete from dbo.feriado_log; delete from dbo.feriado_estado_log; delete from dbo.feriado_cidade_log");
        // A city whose code has more digits than the old screen's parameter kept.
        adminExecute("insert into dbo.cidade (codigo, descricao, sig_estado, localizacao) "
                     "values (350950212, 'VILA LONGA', 'SP', 'I') on conflict do nothing");
    }
    TFCadFeriado& tela() { return abre<TFCadFeriado>("TFCadFeriado"); }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    // A sheet of the folder of fixtures with `{X}` replaced, written where the import reads it.
    QString planilha(const QString& nome, const QString& troca)
    {
        QFile origem(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + "/tests/geography/dados/" + nome);
        EXPECT_TRUE(origem.open(QIODevice::ReadOnly)) << nome.toStdString();
        const QString caminho = m_pasta.filePath(nome);
        QFile destino(caminho);
        destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
        destino.write(QString::fromUtf8(origem.readAll()).replace("{X}", troca).toUtf8());
        return caminho;
    }
    // The sheet through the button; the screen's own Importar (not a tab's) works on a new record.
    void importa(QPushButton* botao, const QString& arquivo)
    {
        if (auto* tela = qobject_cast<TFCadFeriado*>(botao->window()); tela && botao == tela->Importar)
            click(tela->Incluir);
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        hook.answerNextFileName(arquivo);
        click(botao);
    }
    QTemporaryDir m_pasta;
};

TEST_F(FeriadoTest, ThreeLevelsAreKeptApartAndLogged)
{
    auto& t = tela();
    click(t.Incluir);
    digita(t.Controle("DATA"), "01/05/2027");
    digita(t.Controle("DESCRICAO"), "dia do trabalho");
    click(t.Gravar);
    EXPECT_EQ(texto("select string_agg(to_char(data, 'DD/MM/YYYY') || ' ' || descricao, ',') from dbo.feriado"),
              "01/05/2027 DIA DO TRABALHO");
    EXPECT_FALSE(t.Controle("DATA")->isEnabled()) << "the date is typed only in a new holiday";

    // The state tab: no state chosen shows no rows; the state's holiday takes the national date.
    TAbaFeriadoRegional& estado = *t.AbaEstado;
    t.PageControl->setCurrentWidget(&estado);
    EXPECT_FALSE(estado.Incluir->isEnabled()) << "a state is chosen first";
    escolhe("TFPesqSimplesEstado", "SP");
    click(estado.SB_PesqLocal);
    EXPECT_EQ(estado.EdtLocal->text(), "SP");
    click(estado.Incluir);
    digita(estado.Campos->controle("DESCRICAO"), "feriado paulista");
    click(estado.Gravar);
    EXPECT_EQ(texto("select string_agg(to_char(data, 'DD/MM/YYYY') || ' ' || sig_estado, ',') from dbo.feriado_estado"),
              "01/05/2027 SP");
    EXPECT_EQ(estado.Qry->recordCount(), 1);

    // The city tab: a holiday on a date with no national holiday, the city kept by its whole code.
    TAbaFeriadoRegional& cidade = *t.AbaCidade;
    t.PageControl->setCurrentWidget(&cidade);
    escolhe("TFPesqSimplesCidade", "VILA LONGA");
    click(cidade.SB_PesqLocal);
    click(cidade.Incluir);
    geotest::user::clearText(cidade.Campos->controle("DATA"));
    digita(cidade.Campos->controle("DATA"), "25/01/2027");
    digita(cidade.Campos->controle("DESCRICAO"), "aniversario da cidade");
    click(cidade.Gravar);
    EXPECT_EQ(texto("select string_agg(to_char(data, 'DD/MM/YYYY') || ' ' || cd_cidade, ',') from dbo.feriado_cidade"),
              "25/01/2027 350950212");
    EXPECT_EQ(cidade.Qry->recordCount(), 1) << "the list shows the saved holiday";

    // Deleting the state holiday reads the national one again: the state list of its date is empty.
    t.PageControl->setCurrentWidget(&estado);
    hook.answerMessageContaining("Confirma exclusão", QMessageBox::Yes);
    click(estado.Excluir);
    EXPECT_EQ(valor("select count(*) from dbo.feriado_estado").toInt(), 0);
    EXPECT_EQ(estado.Qry->recordCount(), 0);
    EXPECT_EQ(CampoAtual(*t.Qry, "DESCRICAO"), "DIA DO TRABALHO");

    // The change logs open with the last five days and show each level's changes.
    t.PageControl->setCurrentIndex(3);
    EXPECT_EQ(t.EdtDe->date(), QDate::currentDate().addDays(-5));
    EXPECT_EQ(t.QryLogFeriado->recordCount(), 1);
    EXPECT_EQ(t.QryLogEstado->recordCount(), 2) << "included and deleted";
    t.QryLogEstado->last();
    EXPECT_EQ(t.QryLogEstado->fieldByName("Ação").asString(), "E");
    EXPECT_EQ(t.QryLogEstado->fieldByName("Usuário").asString(), UsuarioLogado);
    EXPECT_EQ(t.QryLogCidade->fieldByName("Cód. Cidade").asString(), "350950212");
    t.EdtDe->setDate(QDate::currentDate().addDays(1));
    t.EdtAte->setDate(QDate::currentDate().addDays(2));
    click(t.BtnPesquisarLog);
    EXPECT_EQ(t.QryLogFeriado->recordCount(), 0);
}

TEST_F(FeriadoTest, ImportsRefuseTheWholeSheetNamingABadRow)
{
    auto& t = tela();
    struct Caso {
        QPushButton* botao;
        const char* arquivo;
        const char* ruim;
        const char* bom;
        const char* erro;
        const char* tabela;
    } const casos[] = {
        {t.Importar, "feriado_nacional.csv", "31/02/2027", "02/11/2027",
         "Linha 3 da planilha: data \"31/02/2027\" inválida: informe dd/mm/aaaa.", "dbo.feriado"},
        {t.AbaEstado->Importar, "feriado_estadual.csv", "XX", "RJ", "Linha 3 da planilha: estado \"XX\" não cadastrado.",
         "dbo.feriado_estado"},
        {t.AbaCidade->Importar, "feriado_municipal.csv", "999999", "350950212",
         "Linha 3 da planilha: cidade 999999 não cadastrada.", "dbo.feriado_cidade"},
    };
    for (const Caso& caso : casos) {
        t.PageControl->setCurrentWidget(caso.botao->parentWidget()->parentWidget());
        importa(caso.botao, planilha(caso.arquivo, caso.ruim));
        EXPECT_EQ(hook.messages().last().toStdString(), caso.erro);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(caso.tabela)).toInt(), 0) << caso.arquivo;
        // Twice in one session: the staging table is emptied, not added to.
        for (int vez = 0; vez < 2; ++vez) {
            importa(caso.botao, planilha(caso.arquivo, caso.bom));
            EXPECT_EQ(hook.messages().last(), "Importação Concluída.") << caso.arquivo;
        }
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(caso.tabela)).toInt(), 2) << caso.arquivo;
    }
    EXPECT_EQ(texto("select string_agg(descricao, ',' order by data) from dbo.feriado"), "TIRADENTES,FINADOS");
}

// After the roll-over, a holiday typed on a weekend day takes that day's row and counts as a
// holiday, whether inserted or changed; a second holiday on one date is refused plainly.
TEST_F(FeriadoTest, AHolidayOnARolledOverWeekendCounts)
{
    adminExecute("select dbo.stored_lanca_fds_feriados_fixos_ano_seguinte('ADMIN')");
    QDate sabado(QDate::currentDate().year() + 1, 1, 1);
    while (sabado.dayOfWeek() != Qt::Saturday)
        sabado = sabado.addDays(1);
    const QString domingo = sabado.addDays(1).toString("yyyy-MM-dd");
    auto& t = tela();
    click(t.Incluir);
    digita(t.Controle("DATA"), sabado.toString("dd/MM/yyyy"));
    digita(t.Controle("DESCRICAO"), "aniversario da cidade");
    click(t.Gravar);
    EXPECT_EQ(texto("select descricao from dbo.view_pesquisaferiado where data = '" + sabado.toString("yyyy-MM-dd") + "'"),
              "ANIVERSARIO DA CIDADE") << hook.messages().join('|').toStdString();
    adminExecute("select * from dbo.stored_iae_feriado('A', '" + domingo + "', 'festa', null)");
    EXPECT_EQ(texto("select descricao from dbo.view_pesquisaferiado where data = '" + domingo + "'"), "FESTA");
    EXPECT_THROW(adminExecute("select * from dbo.stored_iae_feriado('I', '" + domingo + "', 'outra', null)"), std::exception);
    EXPECT_EQ(texto("select descricao from dbo.feriado where data = '" + domingo + "'"), "FESTA");
}

TEST_F(FeriadoTest, LookupOpensTheChosenHolidayAndTheRollOverRunsOnce)
{
    adminExecute("insert into dbo.feriado values ('2027-04-21', 'TIRADENTES', false), ('2027-12-25', 'NATAL', false), "
                 "('2027-12-26', 'DOMINGO', true)");
    auto& t = tela();
    hook.answerDialog("TFPesqSimplesFeriado", [](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        geotest::user::typeText(pesquisa.Edt(2), "NATAL", false);
        click(pesquisa.BotaoPesquisa);
        click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    click(t.Pesquisar);
    EXPECT_EQ(CampoAtual(*t.Qry, "DESCRICAO"), "NATAL");
    EXPECT_EQ(CampoAtual(*t.Qry, "DATA"), "25/12/2027");

    t.PageControl->setCurrentIndex(4);
    click(t.BtnLancar);
    EXPECT_EQ(hook.messages().last(), "Concluído com sucesso.");
    const int depois = valor("select count(*) from dbo.feriado").toInt();
    EXPECT_GT(depois, 100) << "a year of weekends and the fixed holidays";
    click(t.BtnLancar);
    EXPECT_EQ(valor("select count(*) from dbo.feriado").toInt(), depois) << "a second run adds nothing";
}

}  // namespace
