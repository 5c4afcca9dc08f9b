// The pages of the surcharge screen beyond sets and validities: the editors embedded once and
// re-keyed with the validity shown on every visit, the page buttons' enabling and highlighting,
// the typed extra values of a set ("Diversos") and the box of the delivery fees by weight; and a
// clerk typing into an embedded editor and pressing Tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadGeneralidade.h"
#include "tariffs/UCadGeneralidadeClienteClassificacao.h"
#include "tariffs/UCadGeneralidadeDoctoDiversos.h"
#include "tariffs/UCadGeneralidadeEntregaColetaSiglaAerea.h"
#include "tariffs/UCadGeneralidadeItemCidade.h"
#include "tariffs/UCadGeneralidadeItemSiglaAerea.h"
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacao.h"
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacaoCarregamento.h"
#include "tariffs/UCadGeneralidadeSeguro.h"
#include "tariffs/UCadGeneralidadeTxEntrega.h"
#include "tariffs/UCadGeneralidadeitemVeiculoClassificacaoKM.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tariffs/GeneralidadeVigenciaTeste.h"

namespace {

namespace user = korv::ui::user;

// Works on set TSG 1 with the validities 01/03/2026 and 01/06/2026. The airport pair GRU to GIG is
// added to the June validity only, so its presence in an editor tells which validity that editor
// is reading.
class PaginasTest : public advtest::VigenciaTest {
protected:
    void SetUp() override
    {
        VigenciaTest::SetUp();
        // The view is created only when it is missing; to_regclass gives null for an unknown name
        // instead of raising an error, so the block can run before every test.
        runScript(QStringLiteral(
            "do $$ begin if to_regclass('dbo.view_pesquisagrupocliente') is null then "
            "  create view dbo.view_pesquisagrupocliente as select sigla, descricao, null::varchar(14) as cnpj "
            "    from dbo.grupocliente; "
            "end if; end $$;"
            "select dbo.stored_iae_generalidadeitem_sigla_aerea('I', 'TSG', 1, '2026-06-01', 'GRU', 'GIG', 'T', 'T', 1);"));
    }
    // The screen is closed and its pending events are run before the base class clears up. The
    // pointer is a QPointer, which turns null if the screen was destroyed earlier, so close is not
    // called on a dead object.
    void TearDown() override
    {
        if (m_tela)
            m_tela->close();
        user::processEvents();
        VigenciaTest::TearDown();
    }
    // The screen on the validities of set TSG 1, the cursor on the validity of `vigencia`.
    TFCadGeneralidade& abreVigencia(const QDate& vigencia = QDate(2026, 3, 1))
    {
        m_tela = qobject_cast<TFCadGeneralidade*>(AbreFormularioPorNome(QStringLiteral("TFCadGeneralidade"), false));
        // Queued before the click that opens the group search. The page of validities comes after
        // it, because the list belongs to the group chosen.
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesGrupoCliente", "TSG");
        user::click(m_tela->SB_PesqGrupoCliente);
        user::click(m_tela->Bit_Vigencia);
        m_tela->Qry_Vigencia->locate(QStringLiteral("VIGENCIA"), vigencia);
        return *m_tela;
    }
    // Recognises the highlighted page button by the colour in its style sheet; a change of that
    // colour in the screen must be made here too.
    static bool destacado(QPushButton* botao) { return botao->styleSheet().contains(QLatin1String("maroon")); }
    QString texto(const QString& sql) { return valor(sql).toString(); }

    QPointer<TFCadGeneralidade> m_tela;
};

TEST_F(PaginasTest, EditorsAreEmbeddedOnceAndFollowTheValidityShown)
{
    auto& tela = abreVigencia();
    EXPECT_TRUE(tela.Bit_Seguro->isEnabled()) << "the validity page was entered";
    user::click(tela.Bit_TaxaExtra);
    EXPECT_EQ(tela.PageControl->currentWidget(), tela.TabTaxaExtra);
    EXPECT_EQ(tela.Panel_Titulo->text(), "Taxa Extra - Por Tipo de Cliente e Tipo de Documento");
    EXPECT_TRUE(destacado(tela.Bit_TaxaExtra));
    EXPECT_FALSE(destacado(tela.Bit_Vigencia));
    // One visit to the page creates all five editors. The test stops here if one is missing, since
    // they are dereferenced below.
    ASSERT_TRUE(tela.ClienteClassificacao && tela.DoctoDiversos && tela.VeiculoClassificacao &&
                tela.VeiculoCarregamento && tela.VeiculoKM);
    EXPECT_EQ(tela.VeiculoKM->parentWidget(), tela.TabVeiculoKM);
    EXPECT_FALSE(tela.VeiculoKM->isWindow());
    // isHidden asks about the button itself, whereas isVisible would also be false when a parent,
    // such as a tab page, is not showing.
    EXPECT_TRUE(tela.DoctoDiversos->Sair->isHidden());
    // If the editor were destroyed and built again, this pointer would become null and the
    // comparison below would fail, even if the new editor got the same address.
    const QPointer<TFCadGeneralidadeDoctoDiversos> docto = tela.DoctoDiversos;

    user::click(tela.Bit_Vigencia);
    tela.Qry_Vigencia->locate(QStringLiteral("VIGENCIA"), QDate(2026, 6, 1));
    user::click(tela.Bit_TaxaExtra);
    EXPECT_EQ(tela.DoctoDiversos, docto.data()) << "the same editor, re-keyed";
    EXPECT_EQ(tela.findChildren<TFCadGeneralidadeDoctoDiversos*>().size(), 1);
    EXPECT_EQ(tela.DoctoDiversos->Edt_Vigencia->text(), "01/06/2026");
    // The list type is spelled out because the editors have different classes and share only the
    // base through which they are compared.
    for (TFCadGeneralidadeListaVigencia* editor : std::initializer_list<TFCadGeneralidadeListaVigencia*>{
             tela.ClienteClassificacao, tela.VeiculoClassificacao, tela.VeiculoCarregamento, tela.VeiculoKM}) {
        EXPECT_EQ(editor->Vigencia(), QDate(2026, 6, 1)) << editor->objectName().toStdString();
        EXPECT_EQ(editor->Grupo(), "TSG");
        EXPECT_EQ(editor->Modelo(), 1);
    }

    user::click(tela.Bit_TaxaLocal);
    EXPECT_EQ(tela.Panel_Titulo->text(), "Taxa Local");
    ASSERT_TRUE(tela.ItemSiglaAerea && tela.EntregaColetaSiglaAerea && tela.ItemCidade);
    EXPECT_EQ(tela.ItemSiglaAerea->parentWidget(), tela.PainelSiglaAerea);
    EXPECT_EQ(tela.EntregaColetaSiglaAerea->parentWidget(), tela.PainelEntregaColeta);
    EXPECT_EQ(tela.ItemCidade->parentWidget(), tela.TabCidade);
    // This is the pair that SetUp saved for June. Going back to March and opening the page again
    // must empty the list, which proves that the editor reads anew on each visit.
    EXPECT_EQ(tela.ItemSiglaAerea->Qry->recordCount(), 1) << "the pair of 01/06/2026";
    user::click(tela.Bit_Vigencia);
    tela.Qry_Vigencia->locate(QStringLiteral("VIGENCIA"), QDate(2026, 3, 1));
    user::click(tela.Bit_TaxaLocal);
    EXPECT_EQ(tela.ItemSiglaAerea->Qry->recordCount(), 0) << "01/03/2026 has no pair";
    EXPECT_EQ(tela.ItemCidade->Vigencia(), QDate(2026, 3, 1));

    user::click(tela.Bit_Seguro);
    EXPECT_EQ(tela.Panel_Titulo->text(), "Condições de Seguro");
    ASSERT_TRUE(tela.Seguro);
    EXPECT_EQ(tela.Seguro->parentWidget(), tela.TabSeguro);
    // The insurance editor is checked by group and model alone, both compared as text; its
    // conditions belong to the set and not to a validity.
    EXPECT_EQ(QStringList({tela.Seguro->Grupo(), tela.Seguro->Modelo()}), QStringList({"TSG", "1"}));
    EXPECT_TRUE(tela.Seguro->Sair->isHidden());
    EXPECT_TRUE(destacado(tela.Bit_Seguro));
    for (QPushButton* outro : {tela.Bit_Generalidade, tela.Bit_Vigencia, tela.Bit_LogAlteracoes, tela.Bit_TaxaExtra,
                               tela.Bit_TaxaLocal})
        EXPECT_FALSE(destacado(outro)) << outro->objectName().toStdString();
}

TEST_F(PaginasTest, PageButtonsFollowTheLevelAndTheValidityList)
{
    auto& tela = abreVigencia();
    EXPECT_TRUE(tela.Bit_TaxaExtra->isEnabled());
    EXPECT_TRUE(tela.Bit_TaxaLocal->isEnabled());

    // While a validity is being changed, its key is not settled, so the pages that depend on it
    // stay closed until the change is cancelled.
    user::click(user::control<QPushButton>(&tela, "Alterar2"));
    for (QPushButton* botao : {tela.Bit_TaxaExtra, tela.Bit_TaxaLocal, tela.Bit_Seguro})
        EXPECT_FALSE(botao->isEnabled()) << "a validity being typed: " << botao->objectName().toStdString();
    user::click(user::control<QPushButton>(&tela, "Cancelar2"));

    // A row typed in an embedded editor keeps the screen on its page.
    user::click(tela.Bit_TaxaLocal);
    // The embedded editor has its own dataset, yet starting a row there must lock the page buttons
    // of the outer screen, and cancelling must release them.
    user::click(tela.ItemSiglaAerea->Incluir);
    EXPECT_FALSE(tela.Bit_Vigencia->isEnabled());
    EXPECT_FALSE(tela.Bit_TaxaExtra->isEnabled());
    user::click(tela.ItemSiglaAerea->Cancelar);
    EXPECT_TRUE(tela.Bit_Vigencia->isEnabled());

    user::click(tela.Bit_Generalidade);
    for (QPushButton* botao : {tela.Bit_TaxaExtra, tela.Bit_TaxaLocal, tela.Bit_Seguro})
        EXPECT_FALSE(botao->isEnabled()) << "on the set page: " << botao->objectName().toStdString();

    // Removes the validities behind the screen. The click on the validity page that follows must
    // find the list empty, and the buttons are judged on that.
    runScript(QStringLiteral("delete from dbo.generalidadeitem where sig_grupocliente = 'TSG'"));
    user::click(tela.Bit_Vigencia);
    EXPECT_FALSE(tela.Bit_TaxaExtra->isEnabled()) << "no validity";
    EXPECT_FALSE(tela.Bit_TaxaLocal->isEnabled());
    EXPECT_TRUE(tela.Bit_Seguro->isEnabled()) << "the insurance conditions belong to the set";
}

TEST_F(PaginasTest, DiversosAddsOneValuePerTypeAndRemovesTheRowShown)
{
    auto& tela = abreVigencia();
    user::click(tela.Bit_TaxaExtra);
    tela.PC_TaxaExtra->setCurrentWidget(tela.TabDiversos);
    ASSERT_EQ(tela.cbTipo->count(), 4) << "only the types offered on the screen";
    EXPECT_EQ(tela.cbTipo->currentText(), "1 - TAXA DE AGENDAMENTO");
    EXPECT_FALSE(tela.Bit_Menos->isEnabled()) << "nothing to remove";

    // A null mensagem means that the value is accepted without any message. The member linhas is
    // the number of rows the list shows after the attempt.
    struct Caso {
        const char* valor;
        const char* mensagem;
        int linhas;
    };
    // The order matters. Text, nothing and a decimal point are refused while the list is empty;
    // "1,5" with a decimal comma becomes the first row; then "2", a valid number, is refused
    // because the type already has a value.
    for (const Caso& caso : {Caso{"abc", "Valor inválido!", 0}, Caso{"", "Valor inválido!", 0},
                             Caso{"1.5", "Valor inválido!", 0}, Caso{"1,5", nullptr, 1},
                             Caso{"2", "já tem valor nesta generalidade", 1}}) {
        // Messages pile up over the cases, so those of one attempt are the ones after this count.
        const qsizetype antes = hook.messages().size();
        tela.Edt_Valor->setText(QString::fromUtf8(caso.valor));
        user::click(tela.Bit_Mais);
        const QStringList novas = hook.messages().mid(antes);
        if (caso.mensagem)
            EXPECT_TRUE(novas.size() == 1 && novas.first().contains(QString::fromUtf8(caso.mensagem)))
                << caso.valor << ": " << novas.join(" | ").toStdString();
        else
            EXPECT_TRUE(novas.isEmpty()) << novas.join(" | ").toStdString();
        EXPECT_EQ(tela.qryGeneralidadeTipoValor->recordCount(), caso.linhas) << caso.valor;
    }
    // The comma typed on the screen must reach the table as the number 1.5, along with the user of
    // the session. trim_scale drops trailing zeros, so the number of decimals in the column does
    // not matter.
    EXPECT_EQ(texto("select trim_scale(vl_generalidade) || usuario from dbo.generalidade_tipo_valor "
                    "where sig_generalidade = 'TSG' and mod_generalidade = 1 and id_gen_tipo = 1"),
              "1.5" + valor("select dbo.getusuariosessao()").toString());
    EXPECT_EQ(tela.qryGeneralidadeTipoValor->fieldByName("DS_GEN_TIPO").asString(), "TAXA DE AGENDAMENTO");

    // The third type of the list, which is stored with ID_GEN_TIPO 3, as the steps below show when
    // they look for it.
    tela.cbTipo->setCurrentIndex(2);
    tela.Edt_Valor->setText(QStringLiteral("0,75"));
    user::click(tela.Bit_Mais);
    ASSERT_EQ(tela.qryGeneralidadeTipoValor->recordCount(), 2);
    EXPECT_TRUE(tela.Bit_Menos->isEnabled());

    // The values belong to the set: the other validity shows them too.
    user::click(tela.Bit_Vigencia);
    tela.Qry_Vigencia->locate(QStringLiteral("VIGENCIA"), QDate(2026, 6, 1));
    user::click(tela.Bit_TaxaExtra);
    EXPECT_EQ(tela.qryGeneralidadeTipoValor->recordCount(), 2);

    // A value changed by another clerk meanwhile is not removed.
    tela.qryGeneralidadeTipoValor->locate(QStringLiteral("ID_GEN_TIPO"), 3);
    // The table now holds 9 while the list still shows 0,75. The removal has to notice that the
    // row is no longer the one the clerk sees.
    runScript(QStringLiteral("update dbo.generalidade_tipo_valor set vl_generalidade = 9 where id_gen_tipo = 3"));
    const qsizetype antes = hook.messages().size();
    user::click(tela.Bit_Menos);
    // Stops the test if there is no new message, as last() needs a list that is not empty.
    ASSERT_EQ(hook.messages().size(), antes + 1);
    EXPECT_TRUE(hook.messages().last().contains("alterado por outro usuário")) << hook.messages().last().toStdString();
    EXPECT_EQ(tela.qryGeneralidadeTipoValor->recordCount(), 2) << "the list keeps its rows";

    // The row of type 1 was not touched by anyone else, so this removal goes through and type 3 is
    // what remains.
    tela.qryGeneralidadeTipoValor->locate(QStringLiteral("ID_GEN_TIPO"), 1);
    user::click(tela.Bit_Menos);
    EXPECT_EQ(texto("select string_agg(id_gen_tipo::text, ',') from dbo.generalidade_tipo_valor "
                    "where sig_generalidade = 'TSG'"),
              "3");
    // The two values were added while March was shown, and the refused removal changed nothing, so
    // June has exactly one entry, from the removal that succeeded.
    EXPECT_EQ(texto("select count(*) from tarifario.tarifario_alteracoes where tarifario = 'GEN' "
                    "and sig_grupocliente = 'TSG' and vigencia = '2026-06-01'"),
              "1")
        << "the removal is logged against the validity shown";

    // Deleting the set takes its values with it.
    runScript(QStringLiteral("select dbo.stored_iae_generalidade('E', 'TSG', 1, null, null, null)"));
    EXPECT_EQ(texto("select count(*) from dbo.generalidade_tipo_valor where sig_generalidade = 'TSG'"), "0");
}

TEST_F(PaginasTest, DeliveryFeeBoxShowsTheValidityRowsAndOpensThemOnlyWhileChanging)
{
    auto& tela = abreVigencia();
    EXPECT_FALSE(tela.ckTxEnt->isChecked());
    EXPECT_FALSE(tela.ckTxEnt->isEnabled()) << "browsing";
    // A new validity is not saved yet, so delivery fee rows would have no validity to belong to.
    user::click(user::control<QPushButton>(&tela, "Incluir2"));
    EXPECT_FALSE(tela.ckTxEnt->isEnabled()) << "a new validity";
    user::click(user::control<QPushButton>(&tela, "Cancelar2"));
    // Cancelling may leave the cursor elsewhere, so June is chosen explicitly before the change
    // starts.
    tela.Qry_Vigencia->locate(QStringLiteral("VIGENCIA"), QDate(2026, 6, 1));

    user::click(user::control<QPushButton>(&tela, "Alterar2"));
    ASSERT_TRUE(tela.ckTxEnt->isEnabled());
    // Set inside the dialog handler; without it, the expectations in there would pass unnoticed if
    // the window never opened.
    bool mostrado = false;
    // Runs while the click on the box is waiting for the window. It saves one fee row, 45 up to
    // the limit 100, and leaves; the value returned plays no part in what follows.
    hook.answerDialog("TFCadGeneralidadeTxEntrega", [&mostrado](QWidget& janela) {
        mostrado = true;
        auto& dialogo = static_cast<TFCadGeneralidadeTxEntrega&>(janela);
        EXPECT_EQ(dialogo.Vigencia(), QDate(2026, 6, 1));
        user::click(dialogo.Incluir);
        user::typeText(user::control<QLineEdit>(&dialogo, "DbEdt_Limite"), QStringLiteral("100"));
        user::typeText(user::control<QLineEdit>(&dialogo, "DbEdt_TxEntrega"), QStringLiteral("45"));
        user::click(dialogo.Gravar);
        user::click(dialogo.Sair);
        return 0;
    });
    user::click(tela.ckTxEnt);
    EXPECT_TRUE(mostrado);
    // The tick reflects that the validity has fee rows, not the click itself.
    EXPECT_TRUE(tela.ckTxEnt->isChecked());
    // Cancels the change of the validity, but the fee row was saved by its own window and stays,
    // as the tick on returning to June shows.
    user::click(user::control<QPushButton>(&tela, "Cancelar2"));

    tela.Qry_Vigencia->locate(QStringLiteral("VIGENCIA"), QDate(2026, 3, 1));
    EXPECT_FALSE(tela.ckTxEnt->isChecked()) << "the other validity has none";
    tela.Qry_Vigencia->locate(QStringLiteral("VIGENCIA"), QDate(2026, 6, 1));
    EXPECT_TRUE(tela.ckTxEnt->isChecked());
    user::click(tela.ckTxEnt);
    EXPECT_TRUE(tela.ckTxEnt->isChecked()) << "a click while browsing changes nothing";
}

// A clerk types into the embedded ad valorem editor and presses Tab to the next field.
TEST_F(PaginasTest, TextTypedInAnEmbeddedEditorSurvivesTab)
{
    auto& tela = abreVigencia();
    // Tab goes to the widget that has the focus, and a widget can get it only in an active window.
    // Where the platform gives no focus, the key is sent to the field itself.
    tela.activateWindow();
    user::processEvents();
    user::click(tela.Bit_TaxaLocal);
    TFCadGeneralidadeItemSiglaAerea& editor = *tela.ItemSiglaAerea;
    user::click(editor.Incluir);
    auto* destino = user::control<QLineEdit>(&editor, "DbEdt_SIG_DESTINO");
    auto* advalorem = user::control<QLineEdit>(&editor, "DbEdt_ADVALOREM");
    // Typed in small letters; the field must show GIG after Tab, so leaving it neither loses the
    // text nor keeps the small letters.
    user::typeText(destino, QStringLiteral("gig"), false);
    user::pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : destino, Qt::Key_Tab);
    user::typeText(advalorem, QStringLiteral("0,35"), false);
    user::pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : advalorem, Qt::Key_Tab);
    EXPECT_EQ(destino->text(), "GIG");
    EXPECT_EQ(advalorem->text(), "0,35");
    // The origin is filled through its lookup after the typing. The values typed in the other two
    // fields have to survive that as well, since the saved row is checked for all three.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesSiglaAerea", "GRU");
    user::click(&editor, "SB_Pesq_SIG_ORIGEM");
    user::click(editor.Gravar);
    // March is the validity abreVigencia opens by default. The pair from SetUp has the same
    // airports but belongs to June, so the row read here is the one just typed, with 0,35 stored
    // as 0.35.
    EXPECT_EQ(texto("select sig_origem || '-' || sig_destino || '=' || trim_scale(advalorem) "
                    "from dbo.generalidadeitem_siglaaerea where sig_grupocliente = 'TSG' and vigencia = '2026-03-01'"),
              "GRU-GIG=0.35");
}

}  // namespace
