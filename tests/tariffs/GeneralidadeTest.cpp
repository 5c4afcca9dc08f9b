// The surcharge screen as a clerk uses it: the group chosen through its lookup, sets and
// validities saved through their record procedures with the reason asked once per page, the
// validity rules, the tariff-model pickers, the change log shown in its page, and what Sair
// leaves behind.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UCamposTela.h"
#include "forms/ULogAlteracao.h"
#include "forms/ULogAlteracaoTarifas.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadGeneralidade.h"
#include "tariffs/UCadTarifaPedagio.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/tariffs/MotivoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Exercises the surcharge screen through its pages: sets on page 1, validities on page 2 and the
// change log. A test usually inserts sets directly, opens the screen, chooses the group TSG and
// then clicks and types by control name. Answers to dialogs are queued on hook before the click
// that opens them, so the order of those calls matters. Results are read from the screen's
// datasets, the stored rows and the messages shown. SetUp removes the group's sets and logged
// changes, so numbering starts at 1 and the log starts empty.
class GeneralidadeTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Tarifa", "Generalidade");
        // The lookups return their choice in global variables that outlive a screen, and one test
        // compares three of them, so they are reset here.
        LimpaRetornoPesquisa(1, 10);
        // The lookup view is created only where the database lacks it. The logged changes are
        // deleted because the validity test expects the log button disabled at first and exactly
        // one entry later.
        runScript(QStringLiteral(
            "do $$ begin if to_regclass('dbo.view_pesquisagrupocliente') is null then "
            "  create view dbo.view_pesquisagrupocliente as select sigla, descricao, null::varchar(14) as cnpj "
            "    from dbo.grupocliente; "
            "end if; end $$;"
            "insert into dbo.grupocliente (sigla, descricao) values ('TSG', 'GRUPO TESTE GEN') on conflict do nothing;"
            "delete from dbo.generalidade where sig_grupocliente = 'TSG';"
            "delete from tarifario.tarifario_alteracoes where sig_grupocliente = 'TSG';"));
    }
    void TearDown() override
    {
        // A screen that was already destroyed reads as null in the list and is skipped.
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Opens the screen by its name, which relies on the registration done in SetUp, and records it
    // so that TearDown closes it.
    TFCadGeneralidade& abre()
    {
        auto* tela = qobject_cast<TFCadGeneralidade*>(AbreFormularioPorNome(QStringLiteral("TFCadGeneralidade"), false));
        abertas << tela;
        return *tela;
    }
    void escolheGrupo(TFCadGeneralidade& tela, const QString& sigla = QStringLiteral("TSG"))
    {
        // Queued before the click, since the click opens the lookup that this answer serves.
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesGrupoCliente", sigla);
        user::click(tela.SB_PesqGrupoCliente);
    }
    // Must come before the first Gravar that succeeds on a page. The text given here is what the
    // change log stores as its observation.
    void respondeMotivo() { tarifastest::respondeMotivo(hook, QStringLiteral("TAXAS 2026")); }
    // Counts the reason dialogs shown so far in the test, so a value that stays at 1 after another
    // save means it was not asked again.
    int motivosPedidos() const { return tarifastest::dialogosMostrados(hook, "TFLogAlteracao"); }
    // Typing also ends the edit: an unknown airport code brings its message with no further
    // action.
    void digita(QWidget& tela, const QString& nome, const QString& texto)
    {
        auto* edit = user::control<QLineEdit>(&tela, nome);
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    // The buttons carry the page number in their name, so "Gravar" with 2 finds Gravar2.
    QPushButton* botao(QWidget& tela, const QString& nome, int pagina)
    {
        return user::control<QPushButton>(&tela, nome + QString::number(pagina));
    }
    // item is the position of the radio button, counted from 0. In RG_Inverte, for example, 0
    // inverts and 2 does not.
    void escolhe(QWidget& tela, const char* grupo, int item)
    {
        user::click(user::control<korv::ui::DBRadioGroup>(&tela, QLatin1String(grupo))->button(item));
    }
    QString linha(const QString& sql) { return valor(sql).toString(); }
    // Writes a set straight to the database, so no reason is asked and the dialog count stays
    // untouched. The number is the group's highest plus one, or 1 for the first set. Call it
    // before choosing the group, so that the list read then includes the set.
    void conjuntoPronto(const char* descricao = "PADRAO TESTE", const char* tipo = "R")
    {
        main().execute(QStringLiteral("insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa) "
                                      "values ('TSG', (select coalesce(max(sequencia), 0) + 1 from dbo.generalidade "
                                      "where sig_grupocliente = 'TSG'), :d, :t)"),
                       {QString::fromUtf8(descricao), QString::fromLatin1(tipo)});
    }

    // Guarded pointers, because a screen may be gone before TearDown reaches it.
    QList<QPointer<QWidget>> abertas;
};

TEST_F(GeneralidadeTest, SetsAreSavedWithTheReasonAskedOnceAndInactiveOnesHideOnRequest)
{
    auto& tela = abre();
    escolheGrupo(tela);
    EXPECT_EQ(tela.GrupoAtual(), "TSG");
    EXPECT_EQ(tela.Panel_Titulo->text(), "Generalidade");

    user::click(botao(tela, "Incluir", 1));
    // Nothing was typed, so the save stops at the required fields, before the reason is asked and
    // before anything is stored.
    user::click(botao(tela, "Gravar", 1));
    EXPECT_EQ(hook.messages().last(), "Preenchimento obrigatório dos campos em Vermelho.");
    EXPECT_EQ(motivosPedidos(), 0);
    EXPECT_EQ(linha("select count(*) from dbo.generalidade where sig_grupocliente = 'TSG'"), "0");
    EXPECT_FALSE(tela.Bit_Vigencia->isEnabled()) << "nothing leaves the page while a set is typed";
    EXPECT_FALSE(tela.Sair->isEnabled());

    digita(tela, "DbEdt_Descricao", "aereo padrao");
    escolhe(tela, "RG_TipoTarifa", 0);
    respondeMotivo();
    user::click(botao(tela, "Gravar", 1));
    // The text joins four columns: number 1, AEREO PADRAO in upper case, type A from the first
    // radio button, and N because the set was not made inactive.
    EXPECT_EQ(linha("select sequencia || descricao || tipo_tarifa || desativar from dbo.generalidade "
                    "where sig_grupocliente = 'TSG'"),
              "1AEREO PADRAOAN");
    EXPECT_EQ(tela.ModeloAtual(), "1");

    user::click(botao(tela, "Incluir", 1));
    digita(tela, "DbEdt_Descricao", "inativa");
    escolhe(tela, "RG_Desativar", 0);
    // No second answer is queued: the reason given for the first set also serves this one.
    user::click(botao(tela, "Gravar", 1));
    EXPECT_EQ(motivosPedidos(), 1) << "the page's reason is asked once";
    // Two sets are stored by now, but the list leaves out the inactive one until ckAtivas is
    // clicked.
    EXPECT_EQ(tela.Qry_Generalidade->recordCount(), 1) << "the inactive set is hidden";
    user::click(tela.ckAtivas);
    EXPECT_EQ(tela.Qry_Generalidade->recordCount(), 2);
}

TEST_F(GeneralidadeTest, CancellingTheGroupLookupLeavesNothingToEdit)
{
    conjuntoPronto();
    auto& tela = abre();
    escolheGrupo(tela);
    EXPECT_EQ(tela.Qry_Generalidade->recordCount(), 1);
    // The last argument makes the lookup end by cancelling instead of choosing.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesGrupoCliente", "TSG", true);
    user::click(tela.SB_PesqGrupoCliente);
    // Cancelling does not bring back the earlier group. With no group there is no set to act on,
    // so even Incluir is disabled.
    EXPECT_EQ(tela.GrupoAtual(), "");
    EXPECT_EQ(tela.Qry_Generalidade->recordCount(), 0);
    for (const char* nome : {"Incluir1", "Alterar1", "Excluir1"})
        EXPECT_FALSE(user::control<QPushButton>(&tela, nome)->isEnabled()) << nome;
    EXPECT_FALSE(tela.Bit_Generalidade->isEnabled());
    EXPECT_FALSE(tela.Bit_Vigencia->isEnabled());
}

TEST_F(GeneralidadeTest, ValidityRulesAndTheChangeLogPage)
{
    conjuntoPronto("PRODUTO", "P");
    auto& tela = abre();
    escolheGrupo(tela);
    user::click(tela.Bit_Vigencia);
    EXPECT_EQ(tela.Panel_Titulo->text(), "Vigencia");
    EXPECT_EQ(user::control<QLineEdit>(&tela, "Edt_Descricao2")->text(), "PRODUTO");
    EXPECT_FALSE(tela.Bit_LogAlteracoes->isEnabled()) << "no change logged yet";

    user::click(botao(tela, "Incluir", 2));
    // A new validity starts with today's date and zero in the fee. The duplicate check further
    // down depends on that date.
    EXPECT_EQ(tela.Qry_Vigencia->fieldByName("VIGENCIA").asDate(), QDate::currentDate());
    EXPECT_EQ(tela.Qry_Vigencia->fieldByName("TAXA_COL").asString(), "0");
    EXPECT_TRUE(tela.SB_Pedagio->isEnabled());
    // The first option inverts, which makes the airport code required. The refusal comes before
    // the reason is asked.
    escolhe(tela, "RG_Inverte", 0);
    user::click(botao(tela, "Gravar", 2));
    EXPECT_EQ(hook.messages().last(), "Preenchimento obrigatório do campo Sigla Aerea.");
    EXPECT_EQ(motivosPedidos(), 0);

    digita(tela, "DbEdt_SIG_SIGLAAEREA", "zzz");
    EXPECT_EQ(hook.messages().last(), "Sigla Aérea não Existe.");
    // An unknown code is emptied as well as reported, so it cannot be saved with the row.
    EXPECT_TRUE(tela.Qry_Vigencia->fieldByName("SIG_SIGLAAEREA").isNull());
    digita(tela, "DbEdt_SIG_SIGLAAEREA", "GRU");
    // GRU was accepted, but choosing no inversion clears it again.
    escolhe(tela, "RG_Inverte", 2);
    EXPECT_TRUE(tela.Qry_Vigencia->fieldByName("SIG_SIGLAAEREA").isNull()) << "no inversion, no airport code";

    digita(tela, "DbEdt_TAXA_COL", "45,5");
    tela.cbPassagem->setCurrentIndex(1);
    respondeMotivo();
    user::click(botao(tela, "Gravar", 2));
    // Read in order: 45.5 with its trailing zeros trimmed, N for no inversion, "-" standing for
    // the null airport code, and true from the second entry of cbPassagem.
    EXPECT_EQ(linha("select trim_scale(taxa_col) || inverte_des_ori || coalesce(sig_siglaaerea, '-') || passagem_aerea "
                    "from dbo.generalidadeitem where sig_grupocliente = 'TSG'"),
              "45.5N-true");
    EXPECT_EQ(tela.VigenciaAtual(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(linha("select tipo_iae || sig_origem || observacao from tarifario.tarifario_alteracoes "
                    "where tarifario = 'GEN' and sig_grupocliente = 'TSG'"),
              "IGENTAXAS 2026");

    // The same date again is refused by the database; the row stays typed.
    user::click(botao(tela, "Incluir", 2));
    // The new row comes with today's date, the one just saved, so it is a duplicate without
    // anything being typed.
    user::click(botao(tela, "Gravar", 2));
    EXPECT_TRUE(hook.messages().last().contains("já cadastrada")) << hook.messages().last().toStdString();
    EXPECT_EQ(tela.Qry_Vigencia->state(), korv::db::DatasetState::Insert);
    user::click(botao(tela, "Cancelar", 2));
    EXPECT_EQ(motivosPedidos(), 1);

    // Leaving the page and coming back lets the log button reflect the save; it was disabled on
    // the first visit.
    user::click(tela.Bit_Generalidade);
    user::click(tela.Bit_Vigencia);
    ASSERT_TRUE(tela.Bit_LogAlteracoes->isEnabled());
    user::click(tela.Bit_LogAlteracoes);
    // The log is found as a child of the screen itself, not as a separate dialog. The ASSERT
    // guards the pointer used below.
    auto* viewer = tela.findChild<TFLogAlteracaoTarifas*>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->Tarifario(), "GEN");
    EXPECT_EQ(viewer->EdtOrig->text(), "GEN");
    // Only the successful save was logged; the refused duplicate left no entry.
    EXPECT_EQ(viewer->QryHist->recordCount(), 1) << "the log is read as the page shows";
    EXPECT_TRUE(tela.Sair->isHidden());
    user::click(tela.Bit_Vigencia);
    user::click(tela.Bit_LogAlteracoes);
    // Opening the log page a second time must not leave two viewers in the screen.
    EXPECT_EQ(tela.findChildren<TFLogAlteracaoTarifas*>().size(), 1);
}

// A per-product set ("P") prices to the tenth of a cent: its validities show and take three
// decimals, the others two; the two lists export from their popup; Esc empties the date of a
// validity being typed; the inversion's airport code is shown open for a row that inverts.
TEST_F(GeneralidadeTest, APerProductSetShowsThreeDecimalsAndTheValidityPageHelps)
{
    conjuntoPronto("PRODUTO", "P");
    conjuntoPronto("RODOVIARIO", "R");
    // One statement gives both sets the same validity and the same fee of 0.125, so a difference
    // on screen can only come from the kind of set.
    runScript("insert into dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia, taxa_col, "
              "inverte_des_ori, sig_siglaaerea) select 'TSG', sequencia, date '2026-01-01', 0.125, 'O', 'GRU' "
              "from dbo.generalidade where sig_grupocliente = 'TSG'");
    auto& tela = abre();
    escolheGrupo(tela);
    EXPECT_EQ(tela.DBGrid1->popupMenu(), tela.PopupMenu1);
    EXPECT_EQ(tela.PopupMenu1->actions().value(0)->text(), "Exportar");
    const struct {
        int linha;
        const char* mostrado;
    } conjuntos[] = {{0, "0,125"}, {1, "0,13"}};
    // The same 0.125 is shown as 0,125 for the per-product set in row 0 and rounded to 0,13 for
    // the road set in row 1.
    for (const auto& conjunto : conjuntos) {
        SCOPED_TRACE(conjunto.mostrado);
        // The set list is on the first page, so each round returns there before picking a row.
        user::click(tela.Bit_Generalidade);
        user::pickGridRow(tela.DBGrid1, conjunto.linha);
        user::click(tela.Bit_Vigencia);
        EXPECT_EQ(user::control<QLineEdit>(&tela, "DbEdt_TAXA_COL")->text(), conjunto.mostrado);
    }
    EXPECT_EQ(tela.DBGrid2->popupMenu(), tela.PopupMenu1);
    // Back from another page the current set's kind still decides.
    user::click(tela.Bit_Generalidade);
    user::pickGridRow(tela.DBGrid1, 0);
    user::click(tela.Bit_Vigencia);
    user::click(tela.Bit_LogAlteracoes);
    user::click(tela.Bit_Vigencia);
    EXPECT_EQ(user::control<QLineEdit>(&tela, "DbEdt_TAXA_COL")->text(), "0,125");

    // Browsing, the airport code of an inverted pick-up is open to read; its lookup is not.
    EXPECT_TRUE(user::control<QWidget>(&tela, "DbEdt_SIG_SIGLAAEREA")->isEnabled());
    EXPECT_FALSE(user::control<QWidget>(&tela, "SB_Pesq_SIG_SIGLAAEREA")->isEnabled());

    // A three-decimal value typed is kept.
    user::click(botao(tela, "Alterar", 2));
    digita(tela, "DbEdt_TAXA_COL", "0,375");
    // Sets and validities were inserted directly so far, so this is the first save to ask for a
    // reason.
    respondeMotivo();
    user::click(botao(tela, "Gravar", 2));
    // The column gives back four decimals, so 0,375 reads 0.3750: the third digit was stored, not
    // only displayed.
    EXPECT_EQ(linha("select taxa_col::text from dbo.generalidadeitem g join dbo.generalidade s on s.sig_grupocliente = "
                    "g.sig_grupocliente and s.sequencia = g.seq_generalidade where s.descricao = 'PRODUTO'"),
              "0.3750");
    EXPECT_EQ(user::control<QLineEdit>(&tela, "DbEdt_TAXA_COL")->text(), "0,375");

    user::click(botao(tela, "Incluir", 2));
    QWidget* data = user::control<QWidget>(&tela, "DbEdt_Vigencia");
    EXPECT_FALSE(tela.Qry_Vigencia->fieldByName("VIGENCIA").isNull());
    // The key goes to the date control itself. The checks around it show the date filled before
    // and null after, with the row still being inserted.
    user::pressKey(data, Qt::Key_Escape);
    EXPECT_TRUE(tela.Qry_Vigencia->fieldByName("VIGENCIA").isNull());
    EXPECT_EQ(tela.Qry_Vigencia->state(), korv::db::DatasetState::Insert) << "Esc empties the date only";
    user::click(botao(tela, "Cancelar", 2));
}

TEST_F(GeneralidadeTest, TheTollPickerSetsTheValidityModelOrClearsIt)
{
    conjuntoPronto();
    // Creates a toll model through its record procedure and keeps the key it returns, so the
    // picker has something to open.
    const QString modelo = linha("select ret_mod_pedagio from dbo.stored_iae_tarifa_pedagio_modelo('I', null, 'PEDAGIO SP')");
    auto& tela = abre();
    escolheGrupo(tela);
    user::click(tela.Bit_Vigencia);
    // The picker fills a field of the validity being typed, so a row must be in insert first.
    // Nothing is saved in this test.
    user::click(botao(tela, "Incluir", 2));
    // The picker takes the model that is open when its Sair is clicked. The return value does not
    // decide: this handler and the next both return 0, yet one sets the model and the other clears
    // it.
    hook.answerDialog("TFCadTarifaPedagio", [&modelo](QWidget& janela) {
        auto& pedagio = static_cast<TFCadTarifaPedagio&>(janela);
        pedagio.Editor().abrePorChaves({modelo});
        user::click(pedagio.Sair);
        return 0;
    });
    user::click(tela.SB_Pedagio);
    EXPECT_EQ(tela.Qry_Vigencia->fieldByName("ID_TARIFA_PEDAGIO").asString(), modelo);
    hook.answerDialog("TFCadTarifaPedagio", [](QWidget& janela) {
        user::click(static_cast<TFCadTarifaPedagio&>(janela).Sair);
        return 0;
    });
    user::click(tela.SB_Pedagio);
    EXPECT_TRUE(tela.Qry_Vigencia->fieldByName("ID_TARIFA_PEDAGIO").isNull())
        << "closing the picker with no model open clears the validity's model";
}

TEST_F(GeneralidadeTest, SairLeavesTheCurrentSet)
{
    conjuntoPronto("SAIDA");
    auto& tela = abre();
    escolheGrupo(tela);
    user::click(tela.Sair);
    // Sair leaves group, set number and description in the three globals. The number is 1 because
    // SetUp removed the group's earlier sets.
    EXPECT_EQ(QStringList({RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3}),
              QStringList({"TSG", "1", "SAIDA"}));
}

}  // namespace
