// The pick-up and delivery fee models of a surcharge validity by airport pair: a pair takes the
// model the model screen leaves behind (only while the pair is edited), the model screen opens
// directly on the pair's model, a model in use cannot be deleted, and the pairs' import stages
// in a session table of its own (the ad valorem import of the same session does not get in its
// way).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadGeneralidadeEntregaColetaModelo.h"
#include "tariffs/UCadGeneralidadeEntregaColetaSiglaAerea.h"
#include "tariffs/UCadGeneralidadeItemSiglaAerea.h"
#include "tariffs/UCadGeneralidadeItemCidade.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tariffs/GeneralidadeVigenciaTeste.h"

namespace {

namespace user = korv::ui::user;

// The pairs tested belong to group TSG, surcharge 1, validity 2026-03-01, which the screens
// receive as 01/03/2026. A pair stores just the id of its model, so several pairs can share one,
// and the tests follow that id from the model to the pair.
class EntregaColetaTest : public advtest::VigenciaTest {
protected:
    // Creates a model through the stored function and returns its new id as text, ready to compare
    // with field values. Only the pick-up fee varies, which is enough to recognise a model later.
    // The smallint casts are needed because PostgreSQL does not narrow an integer argument by
    // itself when it looks for a matching function.
    QString novoModeloEntregaColeta(double taxaColeta)
    {
        return valor("select ret_id_generalidade_entrega_coleta from dbo.stored_iae_generalidade_entrega_coleta_modelo("
                     "'I', null, :t, 50::smallint, 0.3, 0::smallint, 40, 50::smallint, 0.3, 0::smallint)",
                     {taxaColeta})
            .toString();
    }
    // Gives the pairs as origin-destination=model, ordered and joined by commas, such as
    // BSB-CWB=7,GRU-SSA=7 if both use model 7. With no pairs string_agg yields null, which becomes
    // the empty string that the delete-all check expects.
    QString paresEntregaColeta()
    {
        return valor("select string_agg(sig_origem || '-' || sig_destino || '=' || id_generalidade_entrega_coleta, ',' "
                     "order by sig_origem, sig_destino) from dbo.generalidade_entrega_coleta_siglaaerea "
                     "where sig_grupocliente = 'TSG'")
            .toString();
    }
    // Stores a pair without going through the screen. Call it before the screen gets its key, so
    // the pair is there when the list loads.
    void insereParModelo(const QString& origem, const QString& destino, const QString& modelo)
    {
        main().execute(QStringLiteral("select dbo.stored_iae_generalidade_entrega_coleta_siglaaerea('I', 'TSG', 1, "
                                      "'2026-03-01', :o, :d, :m)"),
                       {origem, destino, modelo.toInt()});
    }
};

TEST_F(EntregaColetaTest, APairTakesTheModelLeftByTheModelScreen)
{
    TFCadGeneralidadeEntregaColetaSiglaAerea tela;
    // The form lives on the stack, so Qt must not delete it when it closes.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.setParametros("TSG", "01/03/2026", "1");
    user::click(tela.Incluir);
    // Origin and destination use the same lookup class, so each choice is prepared right before
    // its own click.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesSiglaAerea", "GRU");
    user::click(&tela, "SB_Pesq_SIG_ORIGEM");
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesSiglaAerea", "SSA");
    user::click(&tela, "SB_Pesq_SIG_DESTINO");
    QString criado;
    // The callback runs inside the click on SB_ModeloEntregaColeta, while the model screen is up,
    // so capturing criado by reference is sound: the variable outlives that click.
    hook.answerDialog("TFCadGeneralidadeEntregaColetaModelo", [&criado](QWidget& janela) {
        auto& modelo = static_cast<TFCadGeneralidadeEntregaColetaModelo&>(janela);
        user::click(modelo.Incluir);
        // Keys typed into a window shown while another modal one is up do not reach it here.
        modelo.Qry->fieldByName("TAXA_COL").setAsString("35,5");
        modelo.Qry->fieldByName("LIMITE_ENT").setAsString("80");
        user::click(modelo.Gravar);
        // The id is read after the save and before Sair, while the new model is still the current
        // record; that record is what the pair takes.
        criado = modelo.Qry->fieldByName("ID_GENERALIDADE_ENTREGA_COLETA").asString();
        user::click(modelo.Sair);
        return 0;
    });
    user::click(tela.SB_ModeloEntregaColeta);
    // An empty id means the model screen was never answered or saved nothing, and the comparisons
    // below would make no sense.
    ASSERT_FALSE(criado.isEmpty());
    user::click(tela.Gravar);
    EXPECT_EQ(paresEntregaColeta(), "GRU-SSA=" + criado);
    // trim_scale drops trailing zeros, so the fee entered as 35,5 compares as 35.5 whatever scale
    // the column has.
    EXPECT_EQ(valor("select trim_scale(taxa_col) || '/' || limite_ent from dbo.generalidade_entrega_coleta_modelo "
                    "where id_generalidade_entrega_coleta = :m",
                    {criado.toInt()})
                  .toString(),
              "35.5/80");
}

TEST_F(EntregaColetaTest, TheModelScreenOpensOnThePairsModelAndChangesItOnlyWhileEditing)
{
    const QString primeiro = novoModeloEntregaColeta(10);
    const QString segundo = novoModeloEntregaColeta(20);
    // The pairs are stored out of order on purpose: the list must sort them by origin and then
    // destination, which puts BSB-CWB in row 0, the row used below.
    insereParModelo("REC", "GRU", primeiro);
    insereParModelo("BSB", "POA", primeiro);
    insereParModelo("BSB", "CWB", primeiro);
    TFCadGeneralidadeEntregaColetaSiglaAerea tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.setParametros("TSG", "01/03/2026", "1");
    QStringList ordem;
    for (tela.Qry->first(); !tela.Qry->eof(); tela.Qry->next())
        ordem << tela.Qry->fieldByName("SIG_ORIGEM").asString() + "-" + tela.Qry->fieldByName("SIG_DESTINO").asString();
    EXPECT_EQ(ordem, QStringList({"BSB-CWB", "BSB-POA", "REC-GRU"}));

    // Browsing: the model screen opens on the pair's model without the lookup; the pair stays.
    const auto abreNoModelo = [this](const QString& esperado, const QString& mostra) {
        // Prepares one opening of the model screen, so it is called again before each. It checks
        // that the screen opened on esperado, moves it to mostra and leaves. Both strings are
        // captured by value because the callback runs after this lambda has returned.
        hook.answerDialog("TFCadGeneralidadeEntregaColetaModelo", [esperado, mostra](QWidget& janela) {
            auto& modelo = static_cast<TFCadGeneralidadeEntregaColetaModelo&>(janela);
            EXPECT_EQ(modelo.Qry->fieldByName("ID_GENERALIDADE_ENTREGA_COLETA").asString(), esperado);
            // An empty mostra opens the editor with no key at all, which leaves no model on the
            // screen.
            if (mostra.isEmpty())
                modelo.Editor().abrePorChaves({});
            else
                modelo.Editor().abrePorChaves({mostra});
            user::click(modelo.Sair);
            return 0;
        });
    };
    abreNoModelo(primeiro, segundo);
    user::doubleClickGridRow(user::control<korv::ui::DBGrid>(&tela, "DBGrid1"), 0);
    // The model screen was left on the second model, yet no pair changed, because the pair was not
    // being edited.
    EXPECT_EQ(paresEntregaColeta(), "BSB-CWB=" + primeiro + ",BSB-POA=" + primeiro + ",REC-GRU=" + primeiro);
    for (const auto& dialogo : hook.shown())
        EXPECT_NE(dialogo.className, "TFPesqComplexa") << "the pair's model is opened without the lookup";

    // Returns to BSB-CWB, since the edit applies to the current row.
    tela.Qry->first();
    user::click(tela.Alterar);
    abreNoModelo(primeiro, segundo);
    user::click(tela.SB_ModeloEntregaColeta);
    user::click(tela.Gravar);
    // All three pairs shared the first model, and just the edited one moves: the pair's reference
    // changes, not the shared model.
    EXPECT_EQ(paresEntregaColeta(), "BSB-CWB=" + segundo + ",BSB-POA=" + primeiro + ",REC-GRU=" + primeiro);

    // Closing it with no model open clears the pair's model, which a pair cannot be saved without.
    tela.Qry->first();
    user::click(tela.Alterar);
    // BSB-CWB now holds the second model, so that is where the screen must open this time.
    abreNoModelo(segundo, QString());
    user::click(tela.SB_ModeloEntregaColeta);
    EXPECT_TRUE(tela.Qry->fieldByName("ID_GENERALIDADE_ENTREGA_COLETA").isNull());
    user::click(tela.Gravar);
    // Still editing after Gravar means the save was refused. Cancelar restores the pair, which
    // keeps the second model.
    EXPECT_TRUE(EmEdicao(*tela.Qry));
    user::click(tela.Cancelar);
    EXPECT_EQ(paresEntregaColeta(), "BSB-CWB=" + segundo + ",BSB-POA=" + primeiro + ",REC-GRU=" + primeiro);
}

TEST_F(EntregaColetaTest, AModelInUseIsKeptAndTheCalculationReadsThePairsModel)
{
    const QString modelo = novoModeloEntregaColeta(12.5);
    insereParModelo("GRU", "CNF", modelo);
    TFCadGeneralidadeEntregaColetaModelo tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.setCodigo(modelo);
    tela.PesquisarClick();
    // Answers the delete confirmation, so the refusal that follows comes from the model being in
    // use and not from a declined question.
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_TRUE(hook.messages().last().startsWith("O Código Ent./Col. " + modelo + " está em uso no par GRU - CNF"))
        << hook.messages().last().toStdString();
    EXPECT_EQ(valor("select trim_scale(taxa_col)::text from dbo.getentregacoletasiglaaerea('TSG', 1, '2026-03-01', "
                    "'GRU', 'CNF')")
                  .toString(),
              "12.5");
    // A pair has a direction: GRU to CNF has a fee, while CNF to GRU finds no row.
    EXPECT_TRUE(valor("select count(*) = 0 from dbo.getentregacoletasiglaaerea('TSG', 1, '2026-03-01', 'CNF', 'GRU')")
                    .toBool());
}

TEST_F(EntregaColetaTest, PairImportStagesApartFromTheAdValoremImport)
{
    const QString modelo = novoModeloEntregaColeta(15);
    // GRU-SSA starts with another model, fee 99, so the import has to replace the model of a pair
    // that exists as well as add a new one.
    insereParModelo("GRU", "SSA", novoModeloEntregaColeta(99));
    TFCadGeneralidadeItemSiglaAerea advalorem;
    advalorem.setAttribute(Qt::WA_DeleteOnClose, false);
    advalorem.setParametros("TSG", "01/03/2026", "1");
    // The ad valorem import runs first and its screen stays alive, so its staging has already been
    // used in this session when the pair import begins.
    importa(advalorem.Importar, fixture("advalorem_siglaaerea.csv"));
    ASSERT_EQ(hook.messages().last(), "Importação Concluída.");

    TFCadGeneralidadeEntregaColetaSiglaAerea tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.setParametros("TSG", "01/03/2026", "1");
    // The sheet's MODELO mark is filled in at run time, because model ids are known only once the
    // models are created. Here 0 stands for no model.
    importa(tela.Importar, fixture("entrega_coleta_siglaaerea.csv", {{"MODELO", "0"}}));
    EXPECT_NE(hook.messages().last(), "Importação Concluída.") << "a model that does not exist refuses the sheet";
    importa(tela.Importar, fixture("entrega_coleta_siglaaerea.csv", {{"MODELO", modelo}}));
    EXPECT_EQ(hook.messages().last(), "Importação Concluída.");
    EXPECT_EQ(paresEntregaColeta(), "BSB-CWB=" + modelo + ",GRU-SSA=" + modelo);
    // Two rows, not three: GRU-SSA was updated in place, and the list on screen shows the result.
    EXPECT_EQ(tela.Qry->recordCount(), 2);

    hook.answerMessageContaining("Confirma exclusão de todos os itens desta vigência?", QMessageBox::Yes);
    user::click(tela.ExcluirTudo);
    EXPECT_EQ(paresEntregaColeta(), "");
    // The two ad valorem pairs imported earlier must survive the deletion of all pairs on this
    // screen, although both belong to the same validity.
    EXPECT_EQ(valor("select count(*) from dbo.generalidadeitem_siglaaerea where sig_grupocliente = 'TSG'").toInt(), 2)
        << "the ad valorem pairs are another table";
}

}  // namespace
