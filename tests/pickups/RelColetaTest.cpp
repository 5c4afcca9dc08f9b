// The pick-up order report's options: today to today 23:59 and the view "à Realizar" at start, a
// backspace empties the period, an empty or reversed period refused (a start equal to its end
// accepted), the sixteen parameters and four formulas by view and option (a group typed 007 sent
// as 7), the unknown sender and destination refused, the orders each view selects, and the
// report shown in the preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "pickups/tela/URegistroFormsColeta.h"
#include "pickups/tela/URelColeta.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Each test gets a new pick-up report screen and works its public widgets directly. Results are
// read in two ways: LeOpcoes gives the parameters, formulas and refusal that the options produce,
// and selecionadas runs the report's own query against the test database, so the parameter
// positions and the SQL are both covered.
class RelColetaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        // The base set-up comes first because it prepares the session and the main() connection
        // that the screen and the queries rely on.
        SessaoTest::SetUp();
        RegistraFormsColeta();
        tela = new TFRelColeta;
        tela->show();
    }
    void TearDown() override
    {
        tela->close();
        // The events left over from the close are handled while the session still exists; the base
        // tear-down runs after them.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The orders the report selects with the screen's options, "group-number".
    QStringList selecionadas()
    {
        // The options are read from the widgets at the moment of the call, so a test can click and
        // call this again on the same screen.
        korv::report::Relatorio relatorio = tela->MontaRelatorio(tela->LeOpcoes());
        korv::db::Dataset consulta(&main(), relatorio.definicao().consulta);
        // The values are bound by name: the colon a parameter name may carry is removed before the
        // report is asked for its value. The loop takes references so that the values land in the
        // dataset's own parameters, and it has to run before open().
        for (korv::db::Param& p : consulta.params())
            p.value = relatorio.parametro(QString(p.name).remove(QLatin1Char(':')));
        consulta.open();
        QStringList linhas;
        // The rows are kept in the order the query returns them, so the expected lists of the
        // tests check the report's sorting as well as its selection.
        for (; !consulta.eof(); consulta.next())
            linhas << consulta.fieldByName(QStringLiteral("cod_grupoempresa")).asString() + "-" +
                          consulta.fieldByName(QStringLiteral("numero_coleta")).asString();
        return linhas;
    }
    TFRelColeta* tela = nullptr;
};

TEST_F(RelColetaTest, StartsTodayAndRefusesABadPeriod)
{
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    TFRelColeta::Opcoes opcoes = tela->LeOpcoes();
    ASSERT_EQ(opcoes.parametros.size(), 16);
    // The first three positions are the start, the end and the view code. The start date gets
    // 00:00 and the end date 23:59, and the view checked at start, "à Realizar", is sent as 0.
    EXPECT_EQ(opcoes.parametros.mid(0, 3), (QStringList{hoje + " 00:00", hoje + " 23:59", "0"}));
    EXPECT_TRUE(tela->RbLiberada->isChecked());
    EXPECT_EQ(opcoes.formulas,
              (QStringList{QString::fromUtf8("cabecalho=RELATÓRIO DE COLETAS À REALIZAR"),
                           QString::fromUtf8("periodo=Período de ") + hoje + QString::fromUtf8(" à ") + hoje,
                           "Remetente=Remetente : Todos", "Destino=Destino : Todos"}));

    // An empty recusa stands for a period that is accepted.
    struct Caso {
        const char* digitos;
        QString recusa;
    };
    // The field's value is twenty digits: the start date, the end date and the end time, with no
    // start time. For example 02012027 01012027 2359 runs from 02/01/2027 to 01/01/2027 23:59 and
    // is refused as reversed, while 31022027 fails because February has no 31st day.
    const Caso casos[] = {
        {"", QStringLiteral("Por favor Informe o Período!")},
        {"02012027010120272359", QStringLiteral("Data final menor do que a data inicial ! Favor conferir...")},
        {"01012027010120270000", QString()},  // the same day up to 00:00: start equals end
        {"31022027010320270000", QString::fromUtf8("Período inválido! Informe as datas inicial e final (dd/mm/aaaa).")},
    };
    for (const Caso& caso : casos) {
        tela->EdtPeriodo->setValue(QString::fromLatin1(caso.digitos));
        // LeOpcoes hands the refusal back without showing it. The single message found after the
        // click on Imprimir, further down, depends on that.
        EXPECT_EQ(tela->LeOpcoes().recusa, caso.recusa) << caso.digitos;
    }
    // The field still holds the twenty digits of the last case; one backspace has to remove them
    // all, not just the last digit.
    user::pressKey(tela->EdtPeriodo, Qt::Key_Backspace);
    EXPECT_TRUE(tela->EdtPeriodo->value().isEmpty());
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Por favor Informe o Período!")});
}

TEST_F(RelColetaTest, OptionsInTheirPositions)
{
    // The options are set in a mixed order of clicks and typing. The expected list further down
    // follows the parameter positions from 2 to 15, so a value sent in a neighbour's place makes
    // the test fail.
    user::click(tela->RbSemND);
    user::typeText(tela->Edt_Empresa, QStringLiteral("007"));
    user::click(tela->cbx_notIncului);
    user::typeText(tela->EdtCgc, QStringLiteral("11222333000181"));
    user::click(tela->cbTodosCnpj);
    user::typeText(tela->EdtOrigem, QStringLiteral("gru"));
    user::typeText(tela->EdtEstadoOrigem, QStringLiteral("sp"));
    user::typeText(tela->EdtDestinatario, QStringLiteral("33987654000100"));
    user::typeText(tela->EdtDestino, QStringLiteral("cnf"));
    user::typeText(tela->EdtEstadoDestino, QStringLiteral("mg"));
    user::typeText(tela->EdtPagador, QStringLiteral("11222333000262"));
    user::click(tela->cbEmergencia);
    user::click(tela->cbSemAutomaticas);
    // The sender and the destination are looked up as they are typed. A message here means that
    // one of them is not in the test data, and the comparison below would then fail for the wrong
    // reason.
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    const TFRelColeta::Opcoes opcoes = tela->LeOpcoes();
    // The view "sem ND" is sent as 6, the group 007 loses its zeros and the airport and state
    // codes typed in lower case arrive in capitals. The list starts at position 2 because the
    // first two hold the period, which changes with the day.
    EXPECT_EQ(opcoes.parametros.mid(2),
              (QStringList{"6", "7", "1", "11222333000181", "1", "GRU", "SP", "33987654000100", "CNF", "MG", "1", "0",
                           "11222333000262", "0"}));
    // The label of the excluded group keeps the text as typed, 007, although the parameter is 7.
    EXPECT_EQ(tela->LblGrupoExcluido->text(), QStringLiteral("007"));
    EXPECT_EQ(opcoes.formulas.at(0), QStringLiteral("cabecalho=RELATÓRIO DE COLETAS SEM ND"));
    // Formula 1, the period, is skipped since it contains today's date. The sender appears by its
    // registered name, the destination by its code.
    EXPECT_EQ(opcoes.formulas.mid(2),
              (QStringList{"Remetente=Remetente : ACME COMPONENTES ELETRONICOS LTDA", "Destino=Destino : CNF"}));

    // Only the sender and the destination are checked.
    user::clearText(tela->EdtCgc);
    user::typeText(tela->EdtCgc, QStringLiteral("99999999000199"));
    user::clearText(tela->EdtDestino);
    user::typeText(tela->EdtDestino, QStringLiteral("ZZ9"));
    // Both refusals come from the fields themselves, without a click on Imprimir, and each one
    // also empties its field, as the next two checks show.
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("Cliente não Existe."), QStringLiteral("Sigla Aérea não Existe.")}));
    EXPECT_TRUE(tela->EdtCgc->text().isEmpty());
    EXPECT_TRUE(tela->EdtDestino->text().isEmpty());
}

TEST_F(RelColetaTest, EachViewSelectsItsOrders)
{
    // Rows that refer to pick-up orders are deleted or unlinked before the orders, so that the
    // seven inserted here are the only ones left to select. They differ in status, group, sender,
    // emergency flag and date. Order 5 alone gets a dispatch note, with no delivery date; the
    // upsert copes with a note 97001 that already exists.
    runScript("delete from dbo.coleta_log; delete from dbo.coletadestino; update dbo.nota_despacho set cod_coleta = null;"
              "delete from dbo.coleta;"
              "insert into dbo.coleta (cod_grupoempresa, numero_coleta, cod_cnpj_cpf_remetente, status, data_hora_emissao, "
              "  emergencia, coleta_automatica) values"
              " (1, 1, '11222333000181', 'L', '2027-01-10 05:00', 'N', true),"
              " (1, 2, '11222333000262', 'L', '2027-01-10 09:00', 'C', false),"
              " (2, 3, '11222333000181', 'X', '2027-01-11 09:00', 'N', false),"
              " (1, 4, '11222333000181', 'E', '2027-01-11 09:00', 'N', false),"
              " (1, 5, '11222333000181', 'E', '2027-01-12 09:00', 'N', false),"
              " (1, 6, '33987654000100', 'C', '2027-01-12 09:00', 'N', false),"
              " (1, 7, '11222333000181', 'L', '2027-02-01 09:00', 'N', false);"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cod_grupoempresa_coleta, cod_coleta) "
              "values (1, 97001, 'L', 1, 5) on conflict (cod_grupoempresa, numero_nd) do update set cod_coleta = 5, "
              "  cod_grupoempresa_coleta = 1, ext_data_entrega_realizada = null;");
    // From 10/01/2027 to 12/01/2027 23:59. Order 7, of 01/02/2027, lies outside and therefore
    // appears in no view, not even RbTudo.
    tela->EdtPeriodo->setValue(QStringLiteral("10012027120120272359"));
    struct Caso {
        QRadioButton* visao;
        QStringList coletas;
    };
    // Status L gives the released orders, X the pending, E the carried out and C the cancelled.
    // Orders 4 and 5 are both E: 5 has an undelivered dispatch note and counts as in transit, 4
    // has none and shows under RbSemND. In RbTudo 2-3 comes last because the group sorts before
    // the number.
    const Caso casos[] = {{tela->RbLiberada, {"1-1", "1-2"}}, {tela->RbPendente, {"2-3"}},
                          {tela->RbRealizada, {"1-4", "1-5"}}, {tela->RbTransito, {"1-5"}},
                          {tela->rbCancelada, {"1-6"}},        {tela->RbSemND, {"1-4"}},
                          {tela->RbTudo, {"1-1", "1-2", "1-4", "1-5", "1-6", "2-3"}}};
    for (const Caso& caso : casos) {
        user::click(caso.visao);
        EXPECT_EQ(selecionadas(), caso.coletas) << caso.visao->text().toStdString();
    }
    // The last view clicked, RbTudo, stays in force for the rest of the test, and this box stays
    // ticked too, which is why the automatic order 1-1 is missing from the lists below.
    user::click(tela->cbSemAutomaticas);
    user::click(tela->cbEmergencia);
    // Order 2 is the one whose emergency flag is not N.
    EXPECT_EQ(selecionadas(), QStringList{"1-2"});
    user::click(tela->cbEmergencia);
    user::typeText(tela->Edt_Empresa, QStringLiteral("1"));
    user::click(tela->cbx_notIncului);
    // Group 1 is now excluded instead of selected, which leaves the one order of group 2.
    EXPECT_EQ(selecionadas(), QStringList{"2-3"});
    user::click(tela->cbx_notIncului);
    user::typeText(tela->EdtCgc, QStringLiteral("11222333000181"));
    // Group 1 is selected again. Of this sender's orders 1-1 is automatic, 2-3 belongs to another
    // group and 1-7 is outside the period.
    EXPECT_EQ(selecionadas(), (QStringList{"1-4", "1-5"}));
    user::click(tela->cbTodosCnpj);  // the root's branches too
    // Order 2 joins because its sender 11222333000262 shares the first eight digits, 11222333,
    // with the one typed.
    EXPECT_EQ(selecionadas(), (QStringList{"1-2", "1-4", "1-5"}));

    QStringList previas;
    // The answer has to be registered before the click that opens the preview; the handler notes
    // the window's title and lets the click return.
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&previas](QWidget& janela) {
        previas << janela.windowTitle();
        return 0;
    });
    user::click(tela->Imprimir);
    // This stops the test before first() would be called on an empty list.
    ASSERT_EQ(previas.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(previas.first().contains(QStringLiteral("Ordens de Coleta"))) << previas.first().toStdString();
}

}  // namespace
