// The client tariff screens as a clerk uses them: the group chosen through its lookup, the five
// levels saved and deleted through their record procedures, the reason asked once per tab and the
// change log it signs, "Excluir Tudo", the fractional tariff's localizations, the road band's
// required discount, the real-weight exceptions and the menu item kept disabled while the screen
// is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "app/UMenuOperacional.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/ULogAlteracao.h"
#include "forms/ULogAlteracaoTarifas.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadTarModPesoRealExcecao.h"
#include "tariffs/UCadTarifaAerea.h"
#include "tariffs/UCadTarifaCorreio.h"
#include "tariffs/UCadTarifaExpressa.h"
#include "tariffs/UCadTarifaRodoviaria.h"
#include "tariffs/UCadTarifaVigenciaTipo.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/tariffs/MotivoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Drives the tariff screens with clicks and typed text, then checks both what the screen shows and
// what reached the tables and the change log. A test usually seeds rows with rotaPronta, opens a
// screen with abre, chooses the group with escolheGrupo and walks down the tabs with desce. Each
// tab hands the row chosen in it to the path the next one works under, so levels cannot be
// skipped. Dialogs are answered through the hook, and their answers must be queued before the
// click that opens them.
class TarifaClienteTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The screens are opened by class name, so their registration has to come before the first
        // call to abre.
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        // The accented mode names are UTF-8 literals and must match the names the rights are
        // looked up by, hence fromUtf8.
        for (const char* modo : {"Aérea", "Rodoviária", "Fracionada", "Expressa"})
            todosDireitosNivel3("Tarifa", QString::fromUtf8(modo));
        LimpaRetornoPesquisa(1, 10);
        // These rows belong to TST, while the procedure tests use TSB, so neither fixture clears
        // the other's data.
        runScript(QStringLiteral(
            // The group lookup's view belongs to the client-group screen; a database without it
            // gets a plain one over the groups.
            "do $$ begin if to_regclass('dbo.view_pesquisagrupocliente') is null then "
            "  create view dbo.view_pesquisagrupocliente as select sigla, descricao, null::varchar(14) as cnpj "
            "    from dbo.grupocliente; "
            "end if; end $$;"
            "insert into dbo.grupocliente (sigla, descricao) values ('TST', 'GRUPO TESTE') on conflict do nothing;"
            "delete from dbo.taraereamod where sig_grupocliente = 'TST';"
            "delete from dbo.tarrodmod where sig_grupocliente = 'TST';"
            "delete from dbo.tarcorreiomod where sig_grupocliente = 'TST';"
            "delete from dbo.tarexpressamod where sig_grupocliente = 'TST';"
            "delete from tarifario.tarifario_alteracoes where sig_grupocliente = 'TST';"));
    }
    void TearDown() override
    {
        // A screen that closed itself during the test has already been freed and its QPointer is
        // null, so it is skipped.
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        // Lets the closed screens be freed while the session they use is still open; the base
        // class ends it on the next line.
        user::processEvents();
        SessaoTest::TearDown();
    }
    template <class T>
    T& abre(const char* classe)
    {
        // T must be the class named or a base of it. The "Excluir Tudo" test uses the base
        // TFCadTarifaCliente to run the same steps on two screens.
        auto* tela = qobject_cast<T*>(AbreFormularioPorNome(QString::fromLatin1(classe), false));
        // Kept so that TearDown closes the screen even when an assertion ends the test early.
        abertas << tela;
        return *tela;
    }
    void escolheGrupo(TFCadTarifaCliente& tela, const QString& sigla = QStringLiteral("TST"))
    {
        // The answer is queued first because the lookup opens inside the click, which returns only
        // once a group has been chosen.
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesGrupoCliente", sigla);
        user::click(tela.SB_PesqGrupoCliente);
    }
    // The next reason dialogs are answered with the first reason and this remark.
    void respondeMotivos(int vezes = 1)
    {
        // One answer is queued for each dialog expected. Queue as many as there are tabs that will
        // ask, not as many as there are saves.
        for (int i = 0; i < vezes; ++i)
            tarifastest::respondeMotivo(hook, QStringLiteral("TABELA 2026"));
    }
    // Counts the dialogs shown so far in the test, not the answers still waiting, so it can be
    // lower than the number queued.
    int motivosPedidos() const { return tarifastest::dialogosMostrados(hook, "TFLogAlteracao"); }
    QLineEdit* edit(QWidget& tela, const char* nome) { return user::control<QLineEdit>(&tela, QLatin1String(nome)); }
    void digita(QWidget& tela, const char* nome, const QString& texto)
    {
        // The old text goes first, otherwise the new one would be added to what the field already
        // holds.
        user::clearText(edit(tela, nome));
        user::typeText(edit(tela, nome), texto);
    }
    QPushButton* botao(QWidget& tela, const QString& nome) { return user::control<QPushButton>(&tela, nome); }
    // The tool buttons are named after their action and level, so "Incluir" and 4 give "Incluir4",
    // the insert button of the validity tab.
    void clica(QWidget& tela, const QString& nome, int nivel) { user::click(botao(tela, nome + QString::number(nivel))); }
    QString linha(const QString& sql) { return valor(sql).toString(); }
    // A model with one route and a validity, straight into the tables.
    void rotaPronta(const QString& prefixo, const QStringList& destinos)
    {
        // Written without the procedures, so no reason is asked and the tests can expect the
        // change log to hold just what the screen did. The model and origin go in once, before the
        // rows that hang from them.
        QString sql = QStringLiteral("insert into dbo.%1mod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
                                     "values ('TST', 1, 'MODELO TESTE', '167');"
                                     "insert into tarifario.%1origem values ('TST', 1, 'GRU');")
                          .arg(prefixo);
        // Each destination gets one validity, 2026-01-01, with one band of 0 to 25 numbered 1. A
        // band added through the screen is therefore number 2 and must start above 25.
        for (const QString& destino : destinos)
            sql += QStringLiteral("insert into tarifario.%1destino values ('TST', 1, 'GRU', '%2');"
                                  "insert into tarifario.%1vigencia (sig_grupocliente, seq_modelo, sig_origem, "
                                  "sig_destino, vigencia) values ('TST', 1, 'GRU', '%2', '2026-01-01');"
                                  "insert into tarifario.%1peso (sig_grupocliente, seq_modelo, sig_origem, "
                                  "sig_destino, vigencia, sequencia, peso_de, peso_ate) "
                                  "values ('TST', 1, 'GRU', '%2', '2026-01-01', 1, 0, 25);")
                       .arg(prefixo, destino);
        runScript(sql);
    }
    // Goes down the first row of each level to `nivel`.
    void desce(TFCadTarifaCliente& tela, int nivel)
    {
        // Levels count from 1 and the tab buttons from 0. Going down to NivelVigencia, level 4,
        // presses Bit[0] to Bit[3]; every tab is pressed because that is what carries its current
        // row into the path.
        for (int n = NivelModelo; n <= nivel; ++n)
            user::click(tela.Bit[std::size_t(n - 1)]);
    }

    // QPointer turns null when a screen is destroyed, so the list never holds a dangling pointer.
    QList<QPointer<QWidget>> abertas;
};

TEST_F(TarifaClienteTest, EachLevelIsSavedBelowThePathAndTheReasonIsAskedOncePerTab)
{
    auto& tela = abre<TFCadTarifaAerea>("TFCadTarifaAerea");
    escolheGrupo(tela);
    EXPECT_EQ(tela.Panel1->text(), "Modelo");
    EXPECT_EQ(edit(tela, "Edt_DescricaoGrupo")->text(), "GRUPO TESTE");
    // No model exists yet, so the origin tab has nothing to work under: the screen warns and stays
    // on the first tab.
    user::click(tela.Bit[1]);
    EXPECT_EQ(hook.messages().value(0), "Informe o Modelo da Tarifa!");
    EXPECT_EQ(tela.PageControl->currentIndex(), 0);

    clica(tela, "Incluir", 1);
    EXPECT_FALSE(tela.Bit[0]->isEnabled()) << "nothing leaves a level while its row is edited";
    clica(tela, "Gravar", 1);
    // The messages pile up over the test, so this is the second one, after the warning about the
    // model.
    EXPECT_EQ(hook.messages().value(1), "Preenchimento obrigatório dos campos em Vermelho.");
    digita(tela, "DbEdt_Descricao", "modelo teste");
    digita(tela, "DbEdt_PadraoCubagem", "167");
    clica(tela, "Gravar", 1);
    EXPECT_EQ(tela.CaminhoAtual().modelo, "1");
    // The typed lower case is stored in capitals, and the two marks nobody touched are saved as
    // "N". A null in one of them would make the whole concatenation null and the text empty.
    EXPECT_EQ(linha("select descricao_modelo || peso_real || desativar from dbo.taraereamod where sig_grupocliente = 'TST'"),
              "MODELO TESTENN");

    user::click(tela.Bit[1]);
    EXPECT_EQ(edit(tela, "Edt_Desc1")->text(), "MODELO TESTE");
    clica(tela, "Incluir", 2);
    // The code is checked as soon as it is typed, so the message comes before Gravar is pressed.
    digita(tela, "DbEdt_Origem", "XYZ");
    EXPECT_EQ(hook.messages().last(), "Sigla Aérea não Existe.");
    EXPECT_TRUE(edit(tela, "DbEdt_Origem")->text().isEmpty()) << "the code that is no airport is cleared";
    digita(tela, "DbEdt_Origem", "GRU");
    clica(tela, "Gravar", 2);
    clica(tela, "Incluir", 2);
    // The duplicate origin is also caught while typing. The row is then cancelled, because an open
    // edit keeps the other tabs disabled.
    digita(tela, "DbEdt_Origem", "GRU");
    EXPECT_EQ(hook.messages().last(), "Origem já cadastrada.");
    clica(tela, "Cancelar", 2);

    user::click(tela.Bit[2]);
    clica(tela, "Incluir", 3);
    digita(tela, "DbEdt_Destino", "CNF");
    clica(tela, "Gravar", 3);

    user::click(tela.Bit[3]);
    EXPECT_TRUE(tela.Bit[4]->isEnabled());
    clica(tela, "Incluir", 4);
    korv::db::Dataset& vigencia = *tela.Qry(NivelVigencia);
    // A new validity starts with today's date. The next line replaces it through the field, so the
    // rest of the test does not depend on the day it runs.
    EXPECT_EQ(vigencia.fieldByName("VIGENCIA").asDate(), QDate::currentDate());
    vigencia.fieldByName("VIGENCIA").setValue(QDate(2026, 1, 1));
    // Two answers for three saves: one for the validity tab and one for the first band; the second
    // band must use the reason already given.
    respondeMotivos(2);
    clica(tela, "Gravar", 4);
    EXPECT_EQ(motivosPedidos(), 1);
    EXPECT_EQ(tela.CaminhoAtual().vigencia, "01/01/2026");

    user::click(tela.Bit[4]);
    EXPECT_EQ(edit(tela, "Edt_Vigencia")->text(), "01/01/2026");
    // The value is typed with a decimal comma, and "3,5" has to reach the table as 3.5000. The two
    // bands follow each other without sharing a limit.
    for (const auto& [de, ate] : {std::pair{"0", "25"}, std::pair{"26", "50"}}) {
        clica(tela, "Incluir", 5);
        digita(tela, "DbEdt_PesoDe", de);
        digita(tela, "DbEdt_PesoAte", ate);
        digita(tela, "DbEdt_Valor", "3,5");
        clica(tela, "Gravar", 5);
    }
    EXPECT_EQ(motivosPedidos(), 2) << "once for the validity tab, once for the band tab";
    clica(tela, "Incluir", 5);
    digita(tela, "DbEdt_PesoDe", "40");
    digita(tela, "DbEdt_PesoAte", "60");
    clica(tela, "Gravar", 5);
    // 40-60 runs into the saved 26-50, and the text raised by the procedure reaches the clerk.
    EXPECT_TRUE(hook.messages().last().contains("sobrepõe a faixa de 26 a 50 kg")) << hook.messages().last().toStdString();
    EXPECT_EQ(tela.Qry(NivelPeso)->state(), korv::db::DatasetState::Insert) << "the refused band stays as typed";
    clica(tela, "Cancelar", 5);

    EXPECT_EQ(linha("select string_agg(peso_de::int || '-' || peso_ate::int || '=' || valor, ',' order by sequencia) "
                    "from tarifario.taraereapeso where sig_grupocliente = 'TST'"),
              "0-25=3.5000,26-50=3.5000");
    // One validity and two bands make three rows with the same remark, although the dialog came up
    // only twice.
    EXPECT_EQ(linha("select string_agg(tipo_iae || ':' || observacao, ',' order by id) from tarifario.tarifario_alteracoes "
                    "where sig_grupocliente = 'TST' and tarifario = 'AER' and id_tp_motivo = 5"),
              "I:TABELA 2026,I:TABELA 2026,I:TABELA 2026");

    // The log tab shows those rows for the group, filtered by the route on the path.
    tela.PageControl->setCurrentIndex(5);
    auto* log = tela.findChild<TFLogAlteracaoTarifas*>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(tela.Sair->isHidden());
    // The viewer takes its origin from the path, so the query below finds the rows of this route
    // without anything being typed.
    EXPECT_EQ(log->EdtOrig->text(), tela.CaminhoAtual().origem);
    log->ExecutarClick();
    EXPECT_EQ(log->QryHist->recordCount(), 3);
}

TEST_F(TarifaClienteTest, DeletionsAskTwiceAndExcluirTudoTakesTheDateFromEveryRoute)
{
    rotaPronta("taraerea", {"CNF", "GIG"});
    auto& tela = abre<TFCadTarifaAerea>("TFCadTarifaAerea");
    escolheGrupo(tela);
    desce(tela, NivelVigencia);
    // Two routes have the date, but the list shows only the validities of the route on the path,
    // CNF.
    ASSERT_EQ(tela.Qry(NivelVigencia)->recordCount(), 1);
    EXPECT_TRUE(tela.SB_ExcluirTudo->isEnabled());

    // Both questions are answered in advance, told apart by their text. The "No" to the second one
    // must leave the validities of both routes in place.
    hook.answerMessageContaining("em Todos os Trechos", QMessageBox::Yes).answerMessageContaining("Confirma a exclusão?", QMessageBox::No);
    user::click(tela.SB_ExcluirTudo);
    EXPECT_EQ(valor("select count(*) from tarifario.taraereavigencia where sig_grupocliente = 'TST'").toInt(), 2);
    EXPECT_TRUE(hook.messages().value(0).startsWith("ATENÇÃO\nEsta ação irá excluir:\n1 - A Vigência Selecionada do "
                                                  "Modelo  \"MODELO TESTE\" em Todos os Trechos;"))
        << hook.messages().value(0).toStdString();

    hook.answerMessageContaining("em Todos os Trechos", QMessageBox::Yes).answerMessageContaining("Confirma a exclusão?", QMessageBox::Yes);
    // Only this attempt needs a reason queued, since the refused one above stops at its second
    // question.
    respondeMotivos();
    user::click(tela.SB_ExcluirTudo);
    EXPECT_EQ(valor("select count(*) from tarifario.taraereavigencia where sig_grupocliente = 'TST'").toInt(), 0);
    // The deletion was asked once, from CNF, and the log holds one row for each route it reached.
    EXPECT_EQ(linha("select string_agg(tipo_iae || sig_destino, ',' order by sig_destino) from tarifario.tarifario_alteracoes "
                    "where sig_grupocliente = 'TST'"),
              "ECNF,EGIG");
    EXPECT_FALSE(tela.SB_ExcluirTudo->isEnabled()) << "nothing left to delete";

    // The model goes with everything below it, after two questions.
    user::click(tela.Bit[0]);
    hook.answerMessageContaining("1 - O Modelo de Tarifa Aérea \"MODELO TESTE\" ;", QMessageBox::Yes)
        .answerMessageContaining("Confirma a exclusão?", QMessageBox::No);
    clica(tela, "Excluir", 1);
    EXPECT_EQ(valor("select count(*) from dbo.taraereamod where sig_grupocliente = 'TST'").toInt(), 1);
    // Here the two questions are answered in the order they come, whatever their text; the wording
    // was checked in the refused attempt.
    hook.answerNextMessage(QMessageBox::Yes).answerNextMessage(QMessageBox::Yes);
    clica(tela, "Excluir", 1);
    EXPECT_EQ(valor("select count(*) from dbo.taraereamod where sig_grupocliente = 'TST'").toInt(), 0);
    // The destinations hang from the model and must be gone with it, not only the model's own row.
    EXPECT_EQ(valor("select count(*) from tarifario.taraereadestino where sig_grupocliente = 'TST'").toInt(), 0);
}

// "Excluir Tudo" deletes a date from every route: without the right to delete it stays disabled
// on every mode (the air mode only offers it for a browsed list with rows, the others always).
// The fractional tariff asks in the air tariff's words.
TEST_F(TarifaClienteTest, ExcluirTudoFollowsTheDeleteRightAndAsksInTheModesWords)
{
    // Each row names the screen class, the table prefix, the mode as the access rights spell it
    // and the lines its question must contain.
    const struct {
        const char* classe;
        const char* prefixo;
        const char* nivel3;
        const char* linhas;
    } modos[] = {
        {"TFCadTarifaAerea", "taraerea", "Aérea",
         "1 - A Vigência Selecionada do Modelo  \"MODELO TESTE\" em Todos os Trechos;\n"
         "2 - As Faixas de Peso da Vigência Selecionada."},
        {"TFCadTarifaCorreio", "tarcorreio", "Fracionada",
         "1 - A Vigência Selecionada do Modelo  \"MODELO TESTE\" em Todos os Trechos;\n"
         "2 - As Faixas de Peso da Vigência Selecionada."},
    };
    for (const auto& modo : modos) {
        SCOPED_TRACE(modo.classe);
        rotaPronta(QLatin1String(modo.prefixo), {"CNF"});
        const QString nivel3 = QString::fromUtf8(modo.nivel3);
        // Opened as the common base class, since the steps below use nothing that belongs to a
        // single mode.
        auto& tela = abre<TFCadTarifaCliente>(modo.classe);
        escolheGrupo(tela);
        desce(tela, NivelVigencia);
        ASSERT_EQ(tela.Qry(NivelVigencia)->recordCount(), 1);
        EXPECT_TRUE(tela.SB_ExcluirTudo->isEnabled());
        // Drops the messages of the previous mode, so that value(0) is the question about to be
        // asked.
        hook.clear();
        hook.answerMessageContaining("em Todos os Trechos", QMessageBox::No);
        user::click(tela.SB_ExcluirTudo);
        EXPECT_TRUE(hook.messages().value(0).contains(QString::fromUtf8(modo.linhas))) << hook.messages().value(0).toStdString();

        // The right is taken away while the screen is open, and walking down the tabs again makes
        // the buttons follow it.
        direitoNivel3("Tarifa", nivel3, "Excluir", "N");
        desce(tela, NivelVigencia);
        EXPECT_FALSE(botao(tela, "Excluir4")->isEnabled());
        EXPECT_FALSE(tela.SB_ExcluirTudo->isEnabled());
        // Calls the handler directly, because a disabled button ignores clicks. The handler has to
        // respect the missing right by itself, and the count below shows the validity is still
        // there.
        tela.SB_ExcluirTudoClick();
        EXPECT_EQ(valor(QStringLiteral("select count(*) from tarifario.%1vigencia where sig_grupocliente = 'TST'")
                            .arg(QLatin1String(modo.prefixo)))
                      .toInt(),
                  1)
            << "nothing deleted without the right";
        // Given back before the screen closes, so the right does not stay withdrawn for what runs
        // after this mode.
        direitoNivel3("Tarifa", nivel3, "Excluir", "S");
        tela.close();
    }
}

// The express tariff: bands fixed "SIM" or "NÀO" only, a new model rounds the volume (the box
// a clerk unchecks saves false), and its questions quote the model as the express screen does.
TEST_F(TarifaClienteTest, ExpressTariffDifferences)
{
    auto& tela = abre<TFCadTarifaExpressa>("TFCadTarifaExpressa");
    escolheGrupo(tela);
    clica(tela, "Incluir", 1);
    auto* arredonda = user::control<QCheckBox>(&tela, QStringLiteral("DBCk_ArredondaVolume"));
    // The box comes checked on a new model, so the click further down unchecks it and "false" must
    // be what is saved.
    EXPECT_TRUE(arredonda->isChecked());
    EXPECT_TRUE(arredonda->isEnabled());
    digita(tela, "DbEdt_Descricao", "expresso teste");
    digita(tela, "DbEdt_PadraoCubagem", "167");
    user::click(arredonda);
    clica(tela, "Gravar", 1);
    EXPECT_EQ(linha("select descricao_modelo || arredonda_volume from dbo.tarexpressamod where sig_grupocliente = 'TST'"),
              "EXPRESSO TESTEfalse");

    // The model saved above is number 1, because SetUp emptied the group's express models. No band
    // is seeded, so the one typed below is the first.
    runScript("insert into tarifario.tarexpressaorigem values ('TST', 1, 'GRU');"
              "insert into tarifario.tarexpressadestino values ('TST', 1, 'GRU', 'CNF');"
              "insert into tarifario.tarexpressavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, "
              "vigencia) values ('TST', 1, 'GRU', 'CNF', '2026-01-01');");
    desce(tela, NivelPeso);
    auto* fixo = user::control<korv::ui::DBRadioGroup>(&tela, QStringLiteral("RG_ValorFixo"));
    QStringList itens;
    for (QRadioButton* item : fixo->findChildren<QRadioButton*>())
        itens << item->text();
    // The comparison is exact, accent included: the second item reads "NÀO" on this screen and
    // there is no third choice.
    EXPECT_EQ(itens.join(u','), "SIM,NÀO");
    clica(tela, "Incluir", 5);
    digita(tela, "DbEdt_PesoDe", "0");
    digita(tela, "DbEdt_PesoAte", "10");
    respondeMotivos();
    clica(tela, "Gravar", 5);
    // The clerk did not touch the fixed value, so "N" is what a new express band starts with.
    EXPECT_EQ(linha("select valor_fixo from tarifario.tarexpressapeso where sig_grupocliente = 'TST'"), "N");

    desce(tela, NivelVigencia);
    hook.clear();
    hook.answerMessageContaining("em Todos os Trechos", QMessageBox::No);
    user::click(tela.SB_ExcluirTudo);
    // The express question speaks of every validity of the model, where the air and fractional
    // ones speak of the selected one.
    EXPECT_TRUE(hook.messages().value(0).contains(
        "1 - Todas Vigências do Modelo  \"EXPRESSO TESTE\" em Todos os Trechos ;\n2 - Todas Faixas de Peso do Modelo."))
        << hook.messages().value(0).toStdString();
    user::click(tela.Bit[0]);
    hook.clear();
    hook.answerMessageContaining("ATENÇÃO", QMessageBox::No);
    clica(tela, "Excluir", 1);
    // The model's name stands between single quotes here, while the air screen puts it between
    // double quotes.
    EXPECT_TRUE(hook.messages().value(0).contains("1 - O Modelo de Tarifa Expressa 'EXPRESSO TESTE' ;"))
        << hook.messages().value(0).toStdString();
}

// The change-log tab of a tariff screen embeds one viewer, preset to the route of the path and
// empty until Aplicar; the screen's Sair goes for good.
TEST_F(TarifaClienteTest, TheChangeLogTabEmbedsOneViewerEmptyUntilAplicar)
{
    rotaPronta("taraerea", {"CNF", "GIG"});
    // Three rows that differ by mode or route: air to CNF, air to GIG, and road to CNF. Finding
    // just one of them later shows that the viewer filters by both.
    runScript("insert into tarifario.tarifario_alteracoes (tarifario, tipo_iae, sig_grupocliente, seq_modelo, "
              "sig_origem, sig_destino, vigencia, usuario, observacao) values "
              "('AER', 'I', 'TST', 1, 'GRU', 'CNF', '2026-01-01', 'ANA', 'rota cnf'),"
              "('AER', 'I', 'TST', 1, 'GRU', 'GIG', '2026-01-01', 'ANA', 'rota gig'),"
              "('ROD', 'I', 'TST', 1, 'GRU', 'CNF', '2026-01-01', 'ANA', 'rodoviaria');");
    auto& tela = abre<TFCadTarifaAerea>("TFCadTarifaAerea");
    // isVisible() is true only when the parents are shown too, so the screen has to be shown
    // before the embedded viewer is checked.
    tela.show();
    escolheGrupo(tela);
    desce(tela, NivelVigencia);
    user::click(tela.Bit[5]);
    auto* log = tela.findChild<TFLogAlteracaoTarifas*>();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->parentWidget(), tela.PageControl->widget(5));
    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(tela.Sair->isHidden());
    EXPECT_EQ(log->EdtOrig->text() + log->EdtDest->text(), "GRUCNF");
    // Opening the tab fills in the route but runs no query; the history opens when the Executar
    // button is clicked.
    EXPECT_FALSE(log->QryHist->isActive());
    user::click(log->Executar);
    ASSERT_EQ(log->QryHist->recordCount(), 1);
    EXPECT_EQ(log->QryHist->fieldByName(QStringLiteral("OBSERVACAO")).asString(), "rota cnf");

    // Back on the routes another destination is chosen: the same viewer, preset again, empty.
    user::click(tela.Bit[2]);
    // Grid rows count from 0, so row 1 is the second destination, GIG. The validity tab is pressed
    // next so that this choice enters the path before the log tab reads it.
    user::pickGridRow(tela.Grade(NivelDestino), 1);
    user::click(tela.Bit[3]);
    user::click(tela.Bit[5]);
    EXPECT_EQ(tela.findChildren<TFLogAlteracaoTarifas*>().size(), 1);
    // The pointer from the first visit must still be the one found: coming back presets the same
    // viewer instead of creating another.
    EXPECT_EQ(tela.findChild<TFLogAlteracaoTarifas*>(), log);
    EXPECT_EQ(log->EdtOrig->text() + log->EdtDest->text(), "GRUGIG");
    // The result for CNF must not stay on view under the GIG route, so the query is closed again
    // until it is run.
    EXPECT_FALSE(log->QryHist->isActive());
    user::click(log->Executar);
    ASSERT_EQ(log->QryHist->recordCount(), 1);
    EXPECT_EQ(log->QryHist->fieldByName(QStringLiteral("OBSERVACAO")).asString(), "rota gig");
    EXPECT_TRUE(tela.Sair->isHidden());
}

TEST_F(TarifaClienteTest, DeletingABandSignsTheLogWithTheValidityShown)
{
    rotaPronta("taraerea", {"CNF"});
    auto& tela = abre<TFCadTarifaAerea>("TFCadTarifaAerea");
    escolheGrupo(tela);
    desce(tela, NivelPeso);
    ASSERT_EQ(tela.Qry(NivelPeso)->recordCount(), 1);
    // A band is deleted after a single question, unlike a model or "Excluir Tudo", which ask
    // twice.
    hook.answerMessageContaining("- Confirma exclusão", QMessageBox::Yes);
    respondeMotivos();
    clica(tela, "Excluir", 5);
    EXPECT_EQ(tela.Qry(NivelPeso)->recordCount(), 0);
    // The log row takes the date of the validity the band belonged to, here 01/01/2026, together
    // with the reason just given.
    EXPECT_EQ(linha("select tipo_iae || to_char(vigencia, 'DD/MM/YYYY') || observacao from tarifario.tarifario_alteracoes "
                    "where sig_grupocliente = 'TST'"),
              "E01/01/2026TABELA 2026");
    // The log remembers the reason per tab: 1 is the band tab, where it was given, and 0 the
    // validity tab, which has yet to ask.
    EXPECT_TRUE(tela.MotivoPedido(1));
    EXPECT_FALSE(tela.MotivoPedido(0)) << "the validity tab asks on its own";
}

TEST_F(TarifaClienteTest, ChoosingAnotherModelForgetsTheRestOfThePathAndCancellingTheGroupClearsAll)
{
    rotaPronta("taraerea", {"CNF"});
    // A second model, deactivated and without routes, serves both the active-only filter and the
    // emptied path.
    runScript("insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, desativar) "
              "values ('TST', 2, 'MODELO INATIVO', '167', 'S')");
    auto& tela = abre<TFCadTarifaAerea>("TFCadTarifaAerea");
    escolheGrupo(tela);
    EXPECT_EQ(tela.Qry(NivelModelo)->recordCount(), 1) << "only the active models";
    // The filter is on when the screen opens; this click turns it off, so the deactivated model
    // joins the list.
    user::click(tela.ckAtivas);
    EXPECT_EQ(tela.Qry(NivelModelo)->recordCount(), 2);
    desce(tela, NivelDestino);
    EXPECT_EQ(tela.CaminhoAtual().origem, "GRU");

    user::click(tela.Bit[0]);
    // Moving the cursor does not change the path by itself; pressing the origin tab on the next
    // line takes model 2 into it.
    tela.Qry(NivelModelo)->last();
    user::click(tela.Bit[1]);
    EXPECT_EQ(tela.CaminhoAtual().modelo, "2");
    // The origin belonged to model 1. Kept in the path, it would put the next rows under a route
    // the new model does not have.
    EXPECT_TRUE(tela.CaminhoAtual().origem.isEmpty());
    EXPECT_EQ(tela.Qry(NivelOrigem)->recordCount(), 0);

    // The last argument cancels the lookup. Cancelling does not keep the former group: it empties
    // the path, closes the lists of the five levels and returns to the first tab.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesGrupoCliente", "TST", true);
    user::click(tela.SB_PesqGrupoCliente);
    EXPECT_TRUE(tela.CaminhoAtual().grupo.isEmpty());
    for (int n = NivelModelo; n <= NivelPeso; ++n) {
        EXPECT_FALSE(tela.Qry(n)->isActive()) << n;
        EXPECT_FALSE(tela.Bit[std::size_t(n - 1)]->isEnabled()) << n;
    }
    EXPECT_EQ(tela.PageControl->currentIndex(), 0);
}

TEST_F(TarifaClienteTest, FractionalValiditiesOfOneDateAreKeptPerLocalization)
{
    rotaPronta("tarcorreio", {"CNF"});
    auto& tela = abre<TFCadTarifaCorreio>("TFCadTarifaCorreio");
    escolheGrupo(tela);
    desce(tela, NivelVigencia);
    respondeMotivos();
    clica(tela, "Incluir", 4);
    korv::db::Dataset& vigencia = *tela.Qry(NivelVigencia);
    // A new validity starts as "C", so choosing "I" below is what allows the same date to be saved
    // a second time.
    EXPECT_EQ(vigencia.fieldByName("LOCALIZACAO").asString(), "C");
    vigencia.fieldByName("VIGENCIA").setValue(QDate(2026, 1, 1));
    // Button 1 of the group stands for "I", as the path shows after saving.
    user::click(user::control<korv::ui::DBRadioGroup>(&tela, "RG_Localizacao")->button(1));
    user::click(user::control<QCheckBox>(&tela, "DBCk_AplicaOrigemDestino"));
    clica(tela, "Gravar", 4);
    EXPECT_EQ(tela.CaminhoAtual().localizacao, "I");
    // The seeded validity and the new one share route and date, and differ by localization.
    EXPECT_EQ(vigencia.recordCount(), 2);

    user::click(tela.Bit[4]);
    EXPECT_EQ(edit(tela, "Edt_Localizacao")->text(), "I");
    EXPECT_EQ(tela.Qry(NivelPeso)->recordCount(), 0) << "the capital's band is not the interior's";
    // The reason given for the validity does not cover the band tab, so another answer is queued.
    respondeMotivos();
    clica(tela, "Incluir", 5);
    digita(tela, "DbEdt_PesoDe", "0");
    digita(tela, "DbEdt_PesoAte", "30");
    // Button 2 stores "X", a third choice that the express screen does not offer.
    user::click(user::control<korv::ui::DBRadioGroup>(&tela, "RG_ValorFixo")->button(2));
    clica(tela, "Gravar", 5);
    // The band numbers start again for each localization: this one is number 1 although the seeded
    // band of the same route and date is number 1 too.
    EXPECT_EQ(linha("select localizacao || valor_fixo from tarifario.tarcorreiopeso where sig_grupocliente = 'TST' "
                    "and sequencia = 1 and localizacao = 'I'"),
              "IX");

    user::click(tela.Bit[3]);
    // Back to the seeded row, whose localization is "C". Pressing the band tab then brings its own
    // band into view in place of the one under "I".
    vigencia.first();
    user::click(tela.Bit[4]);
    EXPECT_EQ(tela.CaminhoAtual().localizacao, "C");
    EXPECT_EQ(tela.Qry(NivelPeso)->recordCount(), 1);
    user::click(tela.Bit[3]);
    // The insert is only opened to read its starting values and is cancelled afterwards, so no
    // reason is queued for it.
    clica(tela, "Incluir", 4);
    EXPECT_TRUE(korv::db::valueToBoolean(vigencia.fieldByName("APLICA_ORIGEM_DESTINO").value()))
        << "a new validity starts as the last one saved";
    clica(tela, "Cancelar", 4);
}

TEST_F(TarifaClienteTest, RoadBandsNeedTheDiscountAndKeepTheirDecimals)
{
    rotaPronta("tarrod", {"CNF"});
    auto& tela = abre<TFCadTarifaRodoviaria>("TFCadTarifaRodoviaria");
    escolheGrupo(tela);
    desce(tela, NivelPeso);
    clica(tela, "Incluir", 5);
    digita(tela, "DbEdt_PesoDe", "26");
    digita(tela, "DbEdt_PesoAte", "100");
    // The discount is still empty, so the save stops at the required fields and does not get as
    // far as the reason dialog.
    clica(tela, "Gravar", 5);
    EXPECT_EQ(hook.messages().last(), "Preenchimento obrigatório dos campos em Vermelho.");
    // The two weights are red although they were filled in: the colour marks the required fields,
    // not just those left empty.
    for (const char* rotulo : {"Lbl_PesoDe", "Lbl_PesoAte", "Lbl_Desconto"})
        EXPECT_EQ(user::control<QLabel>(&tela, rotulo)->styleSheet(), "color: red") << rotulo;
    EXPECT_EQ(user::control<QLabel>(&tela, "Lbl_Valor")->styleSheet(), "") << "not required";
    // A discount of 0 counts as filled in; only an empty field is refused.
    digita(tela, "DbEdt_Desconto", "0");
    digita(tela, "DbEdt_TarifaAdicional", "12,75");
    digita(tela, "DbEdt_TaxaMinima", "80,5");
    respondeMotivos();
    clica(tela, "Gravar", 5);
    // Number 2, since the seeded band is number 1. The "-" stands for a null vehicle class, which
    // this band was saved without.
    EXPECT_EQ(linha("select tarifa_adicional || '|' || taxa_minima || '|' || coalesce(sig_veiculo_classificacao, '-') "
                    "from tarifario.tarrodpeso where sig_grupocliente = 'TST' and sequencia = 2"),
              "12.7500|80.5000|-");
    // "ROD" is the road tariff's code in the log and "I" the insert; the seeded rows have left no
    // entry.
    EXPECT_EQ(linha("select tarifario || tipo_iae from tarifario.tarifario_alteracoes where sig_grupocliente = 'TST'"),
              "RODI");
}

TEST_F(TarifaClienteTest, RealWeightExceptionsBelongToTheModelTheyWereOpenedFor)
{
    rotaPronta("taraerea", {"CNF"});
    auto& tela = abre<TFCadTarifaAerea>("TFCadTarifaAerea");
    escolheGrupo(tela);
    // The function runs while the exceptions window is open, so all that is done in it has to
    // happen here, before the click on the main screen returns.
    hook.answerDialog("TFCadTarAereaModPesoRealExcecao", [this](QWidget& janela) {
        auto& excecao = static_cast<TFCadTarAereaModPesoRealExcecao&>(janela);
        EXPECT_EQ(excecao.Edt_GrupoCliente->text(), "TST");
        // The window receives the group and model from the path and shows them, so the clerk types
        // only the state.
        EXPECT_EQ(excecao.Edt_ModeloTarifa->text(), "1");
        EXPECT_EQ(excecao.Qry->recordCount(), 0);
        user::click(excecao.Incluir);
        digita(excecao, "DbEdt_UF", "am");
        user::click(excecao.Gravar);
        EXPECT_EQ(excecao.Qry->recordCount(), 1);
        return 0;
    });
    user::click(tela.SB_CADPesoRealExcecoes);
    // The typed "am" is stored in capitals, under the group and model the window was opened for.
    EXPECT_EQ(linha("select sig_grupocliente || mod_tarifa || uf from tarifario.taraereamodpesorealexcecao"), "TST1AM");
}

TEST_F(TarifaClienteTest, ValidityTypesStartEmptyAndAreFoundByTheirLookup)
{
    // The types belong to no client group, so SetUp does not clear them and the whole table is
    // emptied here.
    runScript("delete from tarifario.tarifa_vigencia_tipo");
    auto& tipos = abre<TFCadTarifaVigenciaTipo>("TFCadTarifaVigenciaTipo");
    EXPECT_EQ(tipos.Qry->recordCount(), 0);
    user::click(tipos.Incluir);
    digita(tipos, "DbEdt_Descricao", "Promocional de verão");
    user::click(tipos.Gravar);
    // The key is not typed by the clerk. It is read from the table to check that the screen shows
    // it after saving, and used again for the lookup below.
    const QString id = linha("select id_tarifavigenciatipo from tarifario.tarifa_vigencia_tipo");
    EXPECT_EQ(tipos.Qry->fieldByName("ID_TARIFAVIGENCIATIPO").asString(), id);
    tipos.close();
    // Lets the first screen go before the next one opens, so the record found below comes from the
    // lookup and not from what was typed before.
    user::processEvents();

    auto& outra = abre<TFCadTarifaVigenciaTipo>("TFCadTarifaVigenciaTipo");
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", id);
    user::click(outra.Pesquisar);
    EXPECT_EQ(outra.Qry->fieldByName("DS_TARIFAVIGENCIATIPO").asString(), "Promocional de verão");
}

TEST_F(TarifaClienteTest, RoutedToTheTariffConnectionTheChangeLogStillCarriesTheReason)
{
    rotaPronta("taraerea", {"CNF"});
    // The data is seeded before the restart. The session then starts again with the option that
    // sends the tariff screens to their own connection.
    restartWith({QString(), QStringLiteral("redirecionatarifario")});
    entra(QStringLiteral("OPERADOR"));
    // After the restart the login is repeated and the first-level menu dataset is built again on
    // the connection main() now returns, since the access rights are read through it.
    m_nivel1 = std::make_unique<korv::db::Dataset>(&main(), QStringLiteral("select 'OPERACIONAL'::varchar(20) as desc_nivel1"));
    m_nivel1->open();
    DefineQryAcessoMenuNivel1(m_nivel1.get());

    auto& tela = abre<TFCadTarifaAerea>("TFCadTarifaAerea");
    escolheGrupo(tela);
    desce(tela, NivelPeso);
    // Confirms that the option took effect; without this the test could pass on the ordinary
    // connection and prove nothing.
    EXPECT_EQ(tela.Qry(NivelPeso)->connection(), m_dataModule->AdoDataBaseTarifario);
    respondeMotivos();
    clica(tela, "Incluir", 5);
    digita(tela, "DbEdt_PesoDe", "26");
    digita(tela, "DbEdt_PesoAte", "50");
    clica(tela, "Gravar", 5);
    // The reason must travel to the connection that saves the band, or the log row would come out
    // without its remark.
    EXPECT_EQ(linha("select tipo_iae || observacao from tarifario.tarifario_alteracoes where sig_grupocliente = 'TST'"),
              "ITABELA 2026");
}

TEST_F(TarifaClienteTest, ItsMenuItemStaysDisabledWhileTheScreenIsOpen)
{
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(QStringLiteral("Aerea1"));
    ASSERT_NE(item, nullptr);
    // trigger() does nothing on a disabled action, so the item is enabled first, whatever the
    // access rights made of it.
    item->setEnabled(true);
    item->trigger();
    EXPECT_FALSE(item->isEnabled());
    QPointer<QWidget> tela;
    // The menu returns no pointer to the screen it opens, so it is looked up among the top-level
    // windows by object name, which is the class name without its first T.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->objectName() == QLatin1String("FCadTarifaAerea"))
            tela = janela;
    ASSERT_TRUE(tela);
    // Registered for TearDown in case the test stops before the screen is closed below.
    abertas << tela;
    EXPECT_FALSE(botao(*tela, "Incluir1")->isEnabled()) << "no group, no tool bar";
    user::click(botao(*tela, "Sair"));
    // The screen is freed only when the pending events run; after that the QPointer must be null
    // and the menu item enabled again.
    user::processEvents();
    EXPECT_TRUE(tela.isNull()) << "the screen frees itself when closed";
    EXPECT_TRUE(item->isEnabled());
}

}  // namespace
