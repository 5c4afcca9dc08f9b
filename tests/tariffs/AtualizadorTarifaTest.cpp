// The tariff mass updater: the executions each selection asks for, the values the database
// functions write (database/tariffs/ATUALIZADOR.md), an update undone whole when one of its
// executions finds nothing, the fee columns of the miscellaneous services, and the clerk's path
// from the menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "FuncaoGlobal/UAbreForm.h"
#include "app/UMenuOperacional.h"
#include "forms/URadioComboGeral.h"
#include "platform/db/DbError.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UAtualizadorTarifa.h"
#include "tariffs/UFrmAtualizaTarifaTaxas.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Fixture of the updater's cases. They work on shared tables, so SetUp puts back the prices,
// validities and menu right that an earlier case may have changed. The screens a case opens are
// collected in abertas, which TearDown closes, and m_ultimoLog marks where the change log stood
// when the case began.
class AtualizadorTarifaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        // One case ends with this right set to 'N', so it is granted again before each case.
        direitoMenu(QStringLiteral("S"));
        // The express and fractional tariffs of the standard group get routes of their own.
        // What an earlier case of the suite dated from the end of 2026 on goes first.
        adminExecute(QStringLiteral(
            "insert into tarifario.tarexpressaorigem values ('PAD', 1, 'GRU'), ('PAD', 1, 'CGH') on conflict do nothing;"
            "insert into tarifario.tarexpressadestino values ('PAD', 1, 'GRU', 'CNF'), ('PAD', 1, 'CGH', 'GIG') "
            "  on conflict do nothing;"
            "insert into tarifario.tarcorreioorigem values ('PAD', 1, 'GRU'), ('PAD', 1, 'CGH') on conflict do nothing;"
            "insert into tarifario.tarcorreiodestino values ('PAD', 1, 'GRU', 'CNF'), ('PAD', 1, 'CGH', 'GIG') "
            "  on conflict do nothing;"
            "delete from tarifario.taraereavigencia where vigencia > '2026-06-30';"
            "delete from dbo.generalidadeitem where vigencia > '2026-06-30';"
            "delete from dbo.tarawbexpressavarigdetalhe where vigencia > '2026-06-30';"
            "update tarifario.taraereapeso set valor = 10.05 "
            " where sig_grupocliente = 'PAD' and sig_origem = 'GRU' and sig_destino = 'CNF' and sequencia = 1;"));
        // Cases that read the change log filter on ids above this one and so see their own rows
        // only. The coalesce gives 0 for an empty log, because the value is pasted into SQL text
        // and must be a number.
        m_ultimoLog = texto(QStringLiteral("select coalesce(max(id), 0) from tarifario.tarifario_alteracoes"));
    }
    void direitoMenu(const QString& valor)
    {
        // The insert turns into an update when the row exists, so a case can switch the right from
        // 'S' to 'N' after SetUp has already written it.
        adminExecute(QStringLiteral("insert into dbo.acessonivel3menu (cod_grupoempresa, usuario, desc_nivel1, "
                                    "desc_nivel2, desc_nivel3, enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', "
                                    "'Tarifa', 'Atualizador de Tarifa', :v) on conflict (cod_grupoempresa, usuario, "
                                    "desc_nivel1, desc_nivel2, desc_nivel3) do update set enabled_menu = excluded.enabled_menu"),
                     {valor});
    }
    TFAtualizadorTarifa* abre()
    {
        auto* tela = qobject_cast<TFAtualizadorTarifa*>(AbreFormularioPorNome(QStringLiteral("TFAtualizadorTarifa"), false));
        // Recorded so that TearDown closes the window even when an assertion ends the case early.
        abertas << tela;
        return tela;
    }
    void escolhe(TRadioGroupGeral* radio, int indice) { user::click(radio->button(indice)); }
    // Picks the combo item that begins with the text and leaves the combo.
    void escolhe(QComboBox* combo, const QString& inicio)
    {
        // The items begin with a code and a dash, so "PAD-" finds the group without its
        // description. A failed ASSERT here returns from this helper only; the case that called it
        // goes on.
        const int indice = combo->findText(inicio, Qt::MatchStartsWith);
        ASSERT_GE(indice, 0) << inicio.toStdString();
        combo->setCurrentIndex(indice);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand. The focus-out event is likewise sent directly, so that what the screen
        // does on leaving the combo runs without the focus really moving.
        emit combo->activated(indice);
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(combo, &saida);
    }
    // Enters a code as the clerk does: the text goes into the combo and Return moves it to the
    // list beside it. The code need not belong to an existing route; one case enters XXX this way.
    void poeNaLista(QComboBox* combo, const QString& texto)
    {
        combo->setCurrentText(texto);
        user::pressKey(combo, Qt::Key_Return);
    }
    // Takes the minimum fee first, then the excess, then the weight band. The database function
    // called directly in a later case takes the excess before the minimum, so the two orders must
    // not be mixed up.
    void percentuais(TPainelTarifaCliente* painel, const QString& tx, const QString& exc, const QString& peso)
    {
        user::typeText(painel->Edt_TxMin, tx);
        user::typeText(painel->Edt_Exced, exc);
        user::typeText(painel->Edt_Peso, peso);
    }
    // Values are compared as text, so the scale counts as well: a numeric(19,4) column gives
    // 2.7000, which is not equal to 2.7.
    QString texto(const QString& sql) { return korv::db::valueToString(valor(sql)); }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
    void TearDown() override
    {
        // The QPointer entries turn null when their window is deleted, so a screen already gone
        // during the case is skipped.
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        // Lets events queued by the closing windows run before the base fixture is taken down.
        user::processEvents();
        SessaoTest::TearDown();
    }
    QList<QPointer<QWidget>> abertas;
    QString m_ultimoLog;
};

// Condenses one execution to its selection: the group, model, origin and destination parameters,
// in the order the container yields them. A null prints as "null" and an empty string as nothing,
// but its separating space stays, so the expected texts hold runs of spaces. Percentages and date
// are left out.
QString resumo(const ParametrosAtualizacao& execucao)
{
    QStringList partes;
    for (const auto& [nome, valor] : execucao)
        if (nome.startsWith(QLatin1String("@GRUPO")) || nome.startsWith(QLatin1String("@QUALGRUPO")) ||
            nome.contains(QLatin1String("MODELO")) || nome.contains(QLatin1String("ORIGEM")) ||
            nome.contains(QLatin1String("DESTINO")))
            partes << (valor.isNull() ? QStringLiteral("null") : valor.toString());
    return partes.join(QLatin1Char(' '));
}

// Cases A to E of every client kind: how many executions, with which selection, in which order.
TEST_F(AtualizadorTarifaTest, CadaSelecaoDaTarifaDeClientePedeSuasExecucoes)
{
    // The first four kinds share the same panel layout, so one body checks them all, with the
    // kind's number in the failure trace.
    for (int tipo = 0; tipo < 4; ++tipo) {
        SCOPED_TRACE(tipo);
        TFAtualizadorTarifa* tela = abre();
        escolhe(tela->Tarifa, tipo);
        TPainelTarifaCliente* painel = tela->Cliente[tipo];
        // isVisibleTo asks whether the panel would show inside the screen, whatever the state of
        // the window itself.
        ASSERT_TRUE(painel->isVisibleTo(tela));
        ASSERT_TRUE(tela->Edt_Data->isEnabled());
        const QDateTime dia(QDate(2026, 12, 20), QTime(0, 0));
        // Asks the panel afresh at every call, so the result follows the current radios and lists.
        // It only builds the parameters; no update is run in this case.
        auto resumos = [&] {
            QStringList linhas;
            for (const ParametrosAtualizacao& execucao : painel->Execucoes(dia))
                linhas << resumo(execucao);
            return linhas.join(QLatin1Char('|'));
        };
        percentuais(painel, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        // Eight parts: flag and value for group, model, origin and destination. With nothing
        // selected the group flag is T, the model is null and the other five are empty, which
        // gives three spaces before "null" and four after it.
        EXPECT_EQ(resumos(), QStringLiteral("T   null    ")) << "A";

        escolhe(painel->RB_Grp, 1);
        escolhe(painel->CB_Grp, QStringLiteral("PAD-"));
        percentuais(painel, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        EXPECT_EQ(resumos(), QStringLiteral("I PAD T null    ")) << "B";

        escolhe(painel->RB_Mod, 1);
        escolhe(painel->CB_Mod, QStringLiteral("1-"));
        EXPECT_NE(painel->CB_Orig->findText(QStringLiteral("GRU")), -1) << "the model's origins are offered";
        EXPECT_NE(painel->CB_Dest->findText(QStringLiteral("CNF")), -1) << "and its destinations";
        // With a model chosen the origin and destination flags change from empty to T, still with
        // empty values, and one execution covers all the routes.
        EXPECT_EQ(resumos(), QStringLiteral("I PAD I 1 T  T ")) << "C";

        escolhe(painel->RB_Orig, 1);
        for (const char* origem : {"GRU", "CGH", "GRU"})
            poeNaLista(painel->CB_Orig, QLatin1String(origem));
        // CNF enters the destination list while its radio still stands on all, so case D must
        // leave it out; it is also the first destination that case E finds.
        poeNaLista(painel->CB_Dest, QStringLiteral("CNF"));
        EXPECT_EQ(painel->Lb_Orig->count(), 2) << "an origin chosen twice is listed once";
        // Two listed origins give two executions, in the order they were entered, with the
        // destination flag still T.
        EXPECT_EQ(resumos(), QStringLiteral("I PAD I 1 I GRU T |I PAD I 1 I CGH T ")) << "D ignores the destinations";

        escolhe(painel->RB_Dest, 1);
        poeNaLista(painel->CB_Dest, QStringLiteral("GIG"));
        // The lists hold GRU, CGH and CNF, GIG, so 2 x 2 = 4 executions come out, the origin being
        // the outer loop.
        EXPECT_EQ(resumos(), QStringLiteral("I PAD I 1 I GRU I CNF|I PAD I 1 I GRU I GIG|"
                                            "I PAD I 1 I CGH I CNF|I PAD I 1 I CGH I GIG"))
            << "E: each origin with each destination";
        painel->Lb_Dest->setCurrentRow(0);
        user::pressKey(painel->Lb_Dest, Qt::Key_Delete);
        EXPECT_EQ(painel->Lb_Dest->count(), 1) << "Delete removes the selected item";
        ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    }
}

// Missing input is refused in order, each with its own text, and nothing runs.
TEST_F(AtualizadorTarifaTest, OQueFaltaEAvisadoEmOrdemENadaRoda)
{
    // A row leaves out one input and fills the others, so its message can only come from that gap.
    // With grupo at 1 the screen is asked for a single group but none is picked in the combo. The
    // wording is matched to the letter and depends on the kind: kind 2 says "Cocedente" where kind
    // 0 says "Excedente".
    struct Caso {
        int tipo;
        const char* tx;
        const char* exc;
        const char* peso;
        const char* data;
        int grupo;
        const char* aviso;
    } casos[] = {
        {0, "", "1", "1", "20/12/2026", 0, "Preenchimento obrigatório do campo Taxa Mínima."},
        {0, "1", "", "1", "20/12/2026", 0, "Preenchimento obrigatório do campo Excedente kilo."},
        {2, "1", "", "1", "20/12/2026", 0, "Preenchimento obrigatório do campo Cocedente kilo."},
        {1, "1", "1", "", "20/12/2026", 0, "Preenchimento obrigatório do campo Valor Faixa Peso."},
        {3, "1", "1", "1", "", 0, "Preenchimento obrigatório do campo Vigência."},
        {0, "1", "1", "1", "20/12/2026", 1, "Preenchimento obrigatório do campo Grupo Cliente."},
    };
    const QString antes = texto(QStringLiteral("select count(*) from tarifario.taraereavigencia"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.aviso);
        // Messages pile up in the hook, so those of the previous row are dropped before the next
        // screen opens.
        hook.clear();
        TFAtualizadorTarifa* tela = abre();
        escolhe(tela->Tarifa, caso.tipo);
        TPainelTarifaCliente* painel = tela->Cliente[caso.tipo];
        if (caso.grupo)
            escolhe(painel->RB_Grp, 1);
        percentuais(painel, QLatin1String(caso.tx), QLatin1String(caso.exc), QLatin1String(caso.peso));
        user::typeText(tela->Edt_Data, QLatin1String(caso.data));
        user::click(tela->BitBtn1);
        // The whole list is compared, so a second message after the first would fail too. The
        // empty status bar below shows that the update reached no verdict.
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(caso.aviso)});
        EXPECT_TRUE(tela->StatusBar1->currentMessage().isEmpty());
    }
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tarifario.taraereavigencia")), antes);
}

// The first worked example of ATUALIZADOR.md: a new validity raised, the old one kept; again on
// the same date: changed in place. One change-log row per route.
TEST_F(AtualizadorTarifaTest, AVigenciaEmVigorECopiadaParaADataEReajustada)
{
    // Calls the database function directly, without the screen, for the single route GRU to CNF of
    // group PAD, model 1. The arguments are excess, minimum, weight band, in percent.
    auto atualiza = [&](const char* exc, const char* tx, const char* peso) {
        return texto(QStringLiteral("select dbo.stored_atualiza_tarifa_aerea('2026-12-20', %1, %2, %3, 'I', 'PAD', 'I', 1, "
                                    "'I', 'GRU', 'I', 'CNF')")
                         .arg(QLatin1String(exc), QLatin1String(tx), QLatin1String(peso)));
    };
    const QString rota = QStringLiteral(" where sig_grupocliente = 'PAD' and sig_origem = 'GRU' and sig_destino = 'CNF'");
    EXPECT_EQ(atualiza("10", "10", "10"), QStringLiteral("OK"));
    // The old validity keeps its values. In the new one 2.45 x 1.1 = 2.695 is rounded to two
    // places as 2.70, and 95 x 1.1 = 104.50.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(concat_ws(' ', vigencia, exced_kilo, taxa_min_faixa), '|' order by vigencia) "
                                   "from tarifario.taraereavigencia") + rota),
              QStringLiteral("2026-01-01 2.4500 95.0000|2026-12-20 2.7000 104.5000"));
    // SetUp sets this band to 10.05 for the rounding: 10.05 x 1.1 = 11.055, and the half goes up
    // to 11.06.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(valor::text, '|' order by vigencia) from tarifario.taraereapeso") + rota +
                    QStringLiteral(" and sequencia = 1")),
              QStringLiteral("10.0500|11.0600"));
    // Ten rows are five bands in each of the two validities.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tarifario.taraereapeso") + rota), QStringLiteral("10"))
        << "every band copied";
    EXPECT_EQ(atualiza("0", "0", "-10"), QStringLiteral("OK"));
    // The second run starts from the price already raised: 11.06 x 0.9 = 9.954, rounded to 9.95.
    // Starting from 10.05 would have given 9.05 instead.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(concat_ws(' ', vigencia, valor), '|' order by vigencia) "
                                   "from tarifario.taraereapeso") + rota + QStringLiteral(" and sequencia = 1")),
              QStringLiteral("2026-01-01 10.0500|2026-12-20 9.9500"));
    EXPECT_EQ(texto(QStringLiteral("select string_agg(tipo_iae || sig_origem || sig_destino, '|' order by id) "
                                   "from tarifario.tarifario_alteracoes where tarifario = 'AER' and id > ") + m_ultimoLog),
              QStringLiteral("IGRUCNF|AGRUCNF"));
    // The oldest validity starts on 2026-01-01, so one day earlier there is nothing to copy. The
    // function reports this by returning "ERRO" and does not raise an error; the missing right
    // below does raise one.
    EXPECT_EQ(texto(QStringLiteral("select dbo.stored_atualiza_tarifa_aerea('2025-12-31', 1, 1, 1, 'T', '', '', null, '', '', "
                                   "'', '')")),
              QStringLiteral("ERRO"))
        << "nothing in force before the first validity";
    direitoMenu(QStringLiteral("N"));
    EXPECT_THROW(atualiza("1", "1", "1"), korv::db::DbError) << "only with the updater's menu right";
}

// Case D with an origin that has no route: its "ERRO" undoes the two executions before it.
TEST_F(AtualizadorTarifaTest, UmErroNaTerceiraExecucaoDesfazTudo)
{
    // The screen asks for one execution per origin in list order, so GRU and CGH have already been
    // written when XXX fails. Only a transaction around all three can leave no row behind.
    TFAtualizadorTarifa* tela = abre();
    escolhe(tela->Tarifa, 0);
    TPainelTarifaCliente* painel = tela->Cliente[0];
    escolhe(painel->RB_Grp, 1);
    escolhe(painel->CB_Grp, QStringLiteral("PAD-"));
    escolhe(painel->RB_Mod, 1);
    escolhe(painel->CB_Mod, QStringLiteral("1-"));
    escolhe(painel->RB_Orig, 1);
    for (const char* origem : {"GRU", "CGH", "XXX"})
        poeNaLista(painel->CB_Orig, QLatin1String(origem));
    percentuais(painel, QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"));
    user::typeText(tela->Edt_Data, QStringLiteral("20/12/2026"));
    user::click(tela->BitBtn1);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The failure shows as a verdict in the status bar, not as a message box, so the hook stays
    // empty.
    EXPECT_EQ(tela->StatusBar1->currentMessage(), QStringLiteral("Atualização da Tarifa Aérea. [ Cancelada ]"));
    // Zero rows prove that GRU and CGH were undone, not merely that XXX added nothing.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tarifario.taraereavigencia where vigencia = '2026-12-20'")),
              QStringLiteral("0"));
    EXPECT_EQ(painel->RB_Grp->itemIndex(), 0) << "the panel is prepared again";
    EXPECT_EQ(painel->Lb_Orig->count(), 3) << "the lists are kept";
    EXPECT_TRUE(tela->Edt_Data->isBlank());

    // Without the route that does not exist the same update is done.
    delete painel->Lb_Orig->item(2);
    // The cancelled update put the radios back to all and emptied the date, so the selection,
    // percentages and date are entered again. The origin list was kept and still holds GRU and
    // CGH.
    escolhe(painel->RB_Grp, 1);
    escolhe(painel->CB_Grp, QStringLiteral("PAD-"));
    escolhe(painel->RB_Mod, 1);
    escolhe(painel->CB_Mod, QStringLiteral("1-"));
    escolhe(painel->RB_Orig, 1);
    percentuais(painel, QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"));
    user::typeText(tela->Edt_Data, QStringLiteral("20/12/2026"));
    user::click(tela->BitBtn1);
    EXPECT_EQ(tela->StatusBar1->currentMessage(), QStringLiteral("Atualização da Tarifa Aérea. [ Concluída ]"));
    // Two origins with three destinations each make 2 x 3 = 6 validities.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tarifario.taraereavigencia where vigencia = '2026-12-20'")),
              QStringLiteral("6"))
        << "GRU and CGH to their three destinations";
}

// The miscellaneous services: only the ticked fee columns, by value, zeros kept unless that
// column is applied when zero; every carrier choice passes the ticks.
TEST_F(AtualizadorTarifaTest, ServicosDiversosSoNasTaxasMarcadas)
{
    TFAtualizadorTarifa* tela = abre();
    escolhe(tela->Tarifa, 6);
    ASSERT_NE(tela->FrmTaxas, nullptr);
    const auto& taxas = tela->FrmTaxas->taxas();
    // An ASSERT, because front() below needs a column to exist.
    ASSERT_EQ(taxas.size(), 9u);
    for (const auto& taxa : taxas) {
        EXPECT_TRUE(taxa.sel->isChecked() && taxa.aplicaQuandoZerado->isChecked());
        // Leaves three situations to tell apart: TX_MINIMA is ticked and applied even when zero,
        // DE0ATE25 is ticked but not applied when zero, and the other columns are not ticked.
        taxa.sel->setChecked(taxa.coluna == QLatin1String("TX_MINIMA") || taxa.coluna == QLatin1String("DE0ATE25"));
        taxa.aplicaQuandoZerado->setChecked(taxa.coluna == QLatin1String("TX_MINIMA"));
    }
    EXPECT_EQ(taxas.front().comentario, QStringLiteral("Tx.Mínima"));
    // Set to zero for every service, so that the ticked DE0ATE25 meets the zero it has to keep.
    adminExecute(QStringLiteral("update dbo.tarawbexpressavarigdetalhe set de0ate25 = 0"));
    escolhe(tela->RB_ExpAWBVRG, 1);
    escolhe(tela->CB_ExpAWB_TranspVRG, QStringLiteral("CAN-"));
    user::typeText(tela->Edt_ExpAWB_PorcVRG, QStringLiteral("2"));
    // This click turns the percentage off, so the 2 typed above is an amount to add.
    user::click(tela->ckPercento);
    user::typeText(tela->Edt_Data, QStringLiteral("20/12/2026"));
    user::click(tela->BitBtn1);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(tela->StatusBar1->currentMessage(), QStringLiteral("Atualização da Tarifa Expressa AWB VARIG. [ Concluída ]"));
    const QString servico = QStringLiteral(" from dbo.tarawbexpressavarigdetalhe d join dbo.tarawbexpressavarig s "
                                           "using (id_servicotransp) where s.sig_transportadora = ");
    // In the new validity 120 + 2 = 122, the ticked zero stays 0 and the unticked 8.40 is copied
    // unchanged. The distinct folds services with equal values, so one entry per date means that
    // all of CAN's services agree.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(distinct concat_ws(' ', vigencia, tx_minima, de0ate25, de25ate50), '|')") +
                    servico + QStringLiteral("'CAN'")),
              QStringLiteral("2024-01-01 120.0000 0.0000 8.4000|2026-12-20 122.0000 0.0000 8.4000"));

    // "Todos" passes the ticks and the validity as well: a percentage on the minimum only.
    user::typeText(tela->Edt_ExpAWB_PorcVRG, QStringLiteral("10"));
    // Back to a percentage. The carrier radio is not touched: the finished update has returned it
    // to all carriers, while the column ticks and the percentage box stayed as they were.
    user::click(tela->ckPercento);
    user::typeText(tela->Edt_Data, QStringLiteral("21/12/2026"));
    user::click(tela->BitBtn1);
    // CAR was not part of the first run, so it starts from 120 and 120 x 1.1 = 132. DE25ATE50
    // stays at 8.40 because its tick is still off; with it on, 9.24 would appear.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(distinct concat_ws(' ', tx_minima, de25ate50), '|')") + servico +
                    QStringLiteral("'CAR' and vigencia = '2026-12-21'")),
              QStringLiteral("132.0000 8.4000"));

    // Leaving the kind and coming back is what ticks the columns again; the two updates above did
    // not.
    escolhe(tela->Tarifa, 0);
    escolhe(tela->Tarifa, 6);
    for (const auto& taxa : tela->FrmTaxas->taxas())
        EXPECT_TRUE(taxa.sel->isChecked() && taxa.aplicaQuandoZerado->isChecked()) << "the kind chosen again: all ticked";
}

// Surcharges (with the lists of the validity), the airlines' general AWB rates in force and the
// express AWB prices, each for all its groups or carriers.
TEST_F(AtualizadorTarifaTest, GeneralidadeAWBGeralETAM)
{
    TFAtualizadorTarifa* tela = abre();
    // One row per kind: its percentage edit on the shared screen, whether it takes a validity
    // date, and the verdict expected. Kinds 4 and 5 change the rates in force where they stand, so
    // their date edit is disabled.
    struct Caso {
        int tipo;
        QLineEdit* valor;
        bool comData;
        const char* status;
    } casos[] = {
        {7, tela->Edt_Ge_Porc, true, "Atualização da Generalidade. [ Concluída ]"},
        {4, tela->Edt_GeralAWB_Porc, false, "Atualização da Tarifa Geral AWB. [ Concluída ]"},
        {5, tela->Edt_ExpAWB_Porc, false, "Atualização da Tarifa Expressa AWB TAM. [ Concluída ]"},
    };
    // These three values are read before the loop, because the updates overwrite the rates in
    // place and the old prices could not be read afterwards.
    const QString listas = texto(QStringLiteral("select count(*) from dbo.generalidadeitem_txentrega"));
    const QString rota = texto(QStringLiteral("select tx_minima from dbo.tarawb where sig_transportadora = 'CAN' "
                                              "and sig_origem = 'GRU' and sig_destino = 'CNF'"));
    // The expected prices are computed by the server, so rounding to two places and the four
    // printed decimals match the stored columns.
    const QString tam = texto(QStringLiteral("select concat_ws(' ', round(tx_atemeio * 1.1, 2)::numeric(19,4), "
                                             "round(tx_maior30 * 1.1, 2)::numeric(19,4)) from dbo.tarawbexpressa"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.status);
        escolhe(tela->Tarifa, caso.tipo);
        EXPECT_EQ(tela->Edt_Data->isEnabled(), caso.comData);
        user::typeText(caso.valor, QStringLiteral("10"));
        if (caso.comData)
            user::typeText(tela->Edt_Data, QStringLiteral("20/12/2026"));
        user::click(tela->BitBtn1);
        ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
        EXPECT_EQ(tela->StatusBar1->currentMessage(), QString::fromUtf8(caso.status));
    }
    // One new row is expected per pair of group and surcharge, not per old row: a pair with
    // several earlier validities is counted once, and rows marked desativar are left out.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from dbo.generalidadeitem where vigencia = '2026-12-20'")),
              texto(QStringLiteral("select count(distinct (sig_grupocliente, seq_generalidade)) from dbo.generalidadeitem "
                                   "where vigencia < '2026-12-20' and not desativar")));
    // Without any delivery-fee list at the start there is nothing to copy, and the strict
    // comparison would fail for no reason.
    if (listas != QLatin1String("0"))
        EXPECT_GT(texto(QStringLiteral("select count(*) from dbo.generalidadeitem_txentrega")).toInt(), listas.toInt());
    EXPECT_EQ(texto(QStringLiteral("select tx_minima from dbo.tarawb where sig_transportadora = 'CAN' "
                                   "and sig_origem = 'GRU' and sig_destino = 'CNF'")),
              korv::db::valueToString(valor(QStringLiteral("select round(%1 * 1.1, 2)::numeric(19,4)").arg(rota))));
    EXPECT_EQ(texto(QStringLiteral("select concat_ws(' ', tx_atemeio, tx_maior30) from dbo.tarawbexpressa")),
              tam);

    // A carrier without general rates: refused, nothing changed.
    escolhe(tela->Tarifa, 4);
    // Button 1 asks for a single carrier, and none is picked here. The percentage is typed, yet
    // the one message names both fields.
    escolhe(tela->RB_GeralAWB, 1);
    user::typeText(tela->Edt_GeralAWB_Porc, QStringLiteral("10"));
    user::click(tela->BitBtn1);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos Porcentagem e Transportadora.")});
}

// The clerk's path: the menu opens the updater; an air update by origin and destination lists.
TEST_F(AtualizadorTarifaTest, OBalconistaAtualizaATarifaAereaPorListas)
{
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(QStringLiteral("AtualizadorDeTarifa1"));
    ASSERT_NE(item, nullptr);
    // A disabled QAction ignores trigger(), so the item is enabled whatever rights the menu
    // applied.
    item->setEnabled(true);
    item->trigger();
    TFAtualizadorTarifa* tela = nullptr;
    // The menu action hands back no pointer, so the screen is looked up among the top-level
    // windows by its object name, which lacks the leading T of the class.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->objectName() == QLatin1String("FAtualizadorTarifa"))
            tela = qobject_cast<TFAtualizadorTarifa*>(janela);
    ASSERT_NE(tela, nullptr);
    // This screen did not come from abre(), so it has to be added here for TearDown to close it.
    abertas << tela;
    user::click(tela->Tarifa->button(0));
    TPainelTarifaCliente* painel = tela->Cliente[0];
    user::click(painel->RB_Grp->button(1));
    escolhe(painel->CB_Grp, QStringLiteral("PAD-"));
    user::click(painel->RB_Mod->button(1));
    escolhe(painel->CB_Mod, QStringLiteral("1-"));
    user::click(painel->RB_Orig->button(1));
    user::click(painel->RB_Dest->button(1));
    poeNaLista(painel->CB_Orig, QStringLiteral("VCP"));
    poeNaLista(painel->CB_Dest, QStringLiteral("SDU"));
    // A typed 0 counts as filled in and leaves that price unchanged, whereas an empty field is
    // refused.
    user::typeText(painel->Edt_TxMin, QStringLiteral("0"));
    user::typeText(painel->Edt_Exced, QStringLiteral("0"));
    // The comma is the decimal sign: 12,5 percent is the factor 1.125 used in the expected value
    // below.
    user::typeText(painel->Edt_Peso, QStringLiteral("12,5"));
    user::typeText(tela->Edt_Data, QStringLiteral("01/02/2027"));
    user::click(tela->BitBtn1);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(tela->StatusBar1->currentMessage(), QStringLiteral("Atualização da Tarifa Aérea. [ Concluída ]"));
    // The query filters on date and band but not on route, so any other route updated by mistake
    // would lengthen the text and fail the comparison. The date typed as 01/02/2027 is read day
    // first and stored as 2027-02-01.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(concat_ws(' ', sig_origem, sig_destino, valor), '|') "
                                   "from tarifario.taraereapeso where vigencia = '2027-02-01' and sequencia = 2")),
              texto(QStringLiteral("select concat_ws(' ', 'VCP', 'SDU', round(valor * 1.125, 2)::numeric(19,4)) from tarifario.taraereapeso "
                                   "where vigencia = '2026-01-01' and sequencia = 2 and sig_grupocliente = 'PAD' "
                                   "and sig_origem = 'VCP' and sig_destino = 'SDU'")));
    user::pressKey(painel->Edt_Peso, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_TRUE(tela->StatusBar1->currentMessage().isEmpty()) << "a key in an edit clears the verdict";
}

}  // namespace
