// The ad valorem of a surcharge validity by airport pair and by city pair: rows keyed by the
// validity handed over, the new airport pair's "T" locations, repeated pairs refused, "Excluir
// Tudo" for the validity shown only (and only with the right to delete), the imports of small
// workbooks (all or nothing), and what the freight calculation reads back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadGeneralidadeItemCidade.h"
#include "tariffs/UCadGeneralidadeItemSiglaAerea.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tariffs/GeneralidadeVigenciaTeste.h"

namespace {

namespace user = korv::ui::user;

// Drives the two ad valorem editors of a surcharge validity, one for airport pairs and one for
// city pairs, and compares the stored rows with what was clicked, typed or imported. A test keys a
// window with setParametros (group, date, set), acts on it, then reads the table back as one short
// text through pares or paresCidade. insereParSql adds rows through the record procedure without
// the window, also in a second validity that must stay untouched. The last test opens no window
// and checks the SQL function that chooses the row for a given pair and locations.
class AdValoremTest : public advtest::VigenciaTest {
protected:
    // Each row becomes text such as GRUT-GIGI=0.35, the airport code followed by its location
    // letter. The fixed order makes the result independent of the order of insertion, and
    // trim_scale drops trailing zeros, so 0.3500 would read 0.35. With no rows string_agg gives
    // null, which turns into an empty string.
    QString pares(const QString& vigencia = QStringLiteral("2026-03-01"))
    {
        return valor("select string_agg(sig_origem || loc_origem || '-' || sig_destino || loc_destino || '=' "
                     "|| trim_scale(advalorem), ',' order by sig_origem, sig_destino, loc_origem, loc_destino) "
                     "from dbo.generalidadeitem_siglaaerea where sig_grupocliente = 'TSG' and vigencia = :v::date",
                     {vigencia})
            .toString();
    }
    // City codes are joined to their names for reading. There is no filter by validity, so the
    // text covers the whole group.
    QString paresCidade()
    {
        return valor("select string_agg(o.descricao || '-' || d.descricao || '=' || trim_scale(t.advalorem), ',' "
                     "order by o.descricao) from dbo.generalidadeitem_cidade t join dbo.cidade o on o.codigo = t.cid_origem "
                     "join dbo.cidade d on d.codigo = t.cid_destino where t.sig_grupocliente = 'TSG'")
            .toString();
    }
    // Writes to set 1 with "T" at both ends and an ad valorem of 1, which is why rows made here
    // read as GRUT-GIGT=1.
    void insereParSql(const QString& vigencia, const QString& origem, const QString& destino)
    {
        main().execute(QStringLiteral("select dbo.stored_iae_generalidadeitem_sigla_aerea('I', 'TSG', 1, :v::date, :o, "
                                      ":d, 'T', 'T', 1)"),
                       {vigencia, origem, destino});
    }
};

TEST_F(AdValoremTest, AirportPairStartsWithBothLocationsAndRepeatsAreRefused)
{
    TFCadGeneralidadeItemSiglaAerea tela;
    // The window lives on the stack, so Qt must not delete it when it closes.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Generalidade Item X Sigla Aerea");
    // The group is handed over in small letters, yet the rows are later found under 'TSG'.
    tela.setParametros("tsg", "01/03/2026", "1");
    // Both rounds enter the same pair and leave the location boxes alone. The first save creates
    // GRU/T - GIG/T and the second is the repeat that gets refused.
    for (int vez = 0; vez < 2; ++vez) {
        user::click(tela.Incluir);
        EXPECT_EQ(tela.Qry->fieldByName("VIGENCIA").asDate(), QDate(2026, 3, 1));
        digita(tela, "DbEdt_SIG_DESTINO", "gig");
        digita(tela, "DbEdt_ADVALOREM", "0,35");
        // The answer has to be queued before the click, because the click is what opens the
        // lookup.
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesSiglaAerea", "GRU");
        user::click(&tela, "SB_Pesq_SIG_ORIGEM");
        user::click(tela.Gravar);
    }
    EXPECT_EQ(hook.messages().last(), "O par GRU/T - GIG/T já está cadastrado nesta vigência.");
    EXPECT_TRUE(EmEdicao(*tela.Qry)) << "the refused pair stays typed";
    // The same airports narrowed to the interior at the destination are another pair.
    tela.cbLocDestino->setCurrentText("I");
    // Setting the text from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand. Without it a handler of that signal would not run.
    emit tela.cbLocDestino->activated(tela.cbLocDestino->currentIndex());
    // This saves the row that was refused a moment ago, now with "I" at the destination, so
    // nothing has to be typed again.
    user::click(tela.Gravar);
    EXPECT_EQ(pares(), "GRUT-GIGI=0.35,GRUT-GIGT=0.35");
    EXPECT_EQ(tela.Qry->recordCount(), 2);

    // Changing a pair moves it; the other validity is untouched.
    insereParSql("2026-06-01", "GRU", "GIG");
    // The first row is GRU/T - GIG/I, as the result below shows: GIG/T stays as it was and GIG/I
    // becomes SDU/I with its 0.35.
    tela.Qry->first();
    user::click(tela.Alterar);
    digita(tela, "DbEdt_SIG_DESTINO", "SDU");
    tela.cbLocDestino->setCurrentText("I");
    emit tela.cbLocDestino->activated(tela.cbLocDestino->currentIndex());
    user::click(tela.Gravar);
    EXPECT_EQ(pares(), "GRUT-GIGT=0.35,GRUT-SDUI=0.35");
    EXPECT_EQ(pares("2026-06-01"), "GRUT-GIGT=1");
}

TEST_F(AdValoremTest, ExcluirTudoEmptiesOnlyTheValidityShownAndNeedsTheDeleteRight)
{
    insereParSql("2026-03-01", "GRU", "GIG");
    insereParSql("2026-03-01", "CNF", "POA");
    // The same pair in June would vanish too if the deletion went by airports and not by validity.
    insereParSql("2026-06-01", "GRU", "GIG");
    TFCadGeneralidadeItemSiglaAerea tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.setParametros("TSG", "01/06/2026", "1");
    EXPECT_EQ(tela.Qry->recordCount(), 1);
    tela.setParametros("TSG", "01/03/2026", "1");
    EXPECT_EQ(tela.Qry->recordCount(), 2) << "re-keying shows the second validity's rows";

    // Answering No comes first, while there are still two rows to lose. The same click with Yes
    // then empties the validity.
    hook.answerMessageContaining("Confirma exclusão de todos os itens desta vigência?", QMessageBox::No);
    user::click(tela.ExcluirTudo);
    EXPECT_EQ(pares(), "CNFT-POAT=1,GRUT-GIGT=1");
    hook.answerMessageContaining("Confirma exclusão de todos os itens desta vigência?", QMessageBox::Yes);
    user::click(tela.ExcluirTudo);
    EXPECT_EQ(pares(), "");
    EXPECT_EQ(pares("2026-06-01"), "GRUT-GIGT=1");
    EXPECT_EQ(tela.Qry->recordCount(), 0);

    // The right is withdrawn while the window is open, so the window is keyed again before the
    // button is checked.
    direitoNivel3("Tarifa", "Generalidade", "Excluir", "N");
    tela.setParametros("TSG", "01/06/2026", "1");
    EXPECT_FALSE(tela.ExcluirTudo->isEnabled());
    direitoNivel3("Tarifa", "Generalidade", "Incluir", "N");
    tela.setParametros("TSG", "01/06/2026", "1");
    EXPECT_FALSE(tela.Importar->isEnabled());
}

TEST_F(AdValoremTest, AirportPairImportMergesTheSheetOrKeepsEverything)
{
    // This row is the witness for all three imports: it must stay at 0.2 through the two refused
    // sheets and become 0.45 with the accepted one.
    main().execute("select dbo.stored_iae_generalidadeitem_sigla_aerea('I', 'TSG', 1, '2026-03-01', 'GRU', 'GIG', "
                   "'T', 'T', 0.2)");
    TFCadGeneralidadeItemSiglaAerea tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.setParametros("TSG", "01/03/2026", "1");

    importa(tela.Importar, fixture("advalorem_siglaaerea_repetido.csv"));
    EXPECT_EQ(hook.messages().last(), "A planilha repete o par VCP/T - REC/T da vigência 01/03/2026 da Generalidade TSG 1.");
    EXPECT_EQ(pares(), "GRUT-GIGT=0.2");

    // A sheet of the other layout (the pick-up and delivery pairs) is refused by its header.
    importa(tela.Importar, fixture("entrega_coleta_siglaaerea.csv", {{"MODELO", "1"}}));
    // The value is compared again because a refusal has to leave the table as it was, whatever
    // message was shown.
    EXPECT_EQ(pares(), "GRUT-GIGT=0.2");

    importa(tela.Importar, fixture("advalorem_siglaaerea.csv"));
    EXPECT_EQ(hook.messages().last(), "Importação Concluída.");
    EXPECT_EQ(pares(), "CNFC-POAT=0.5,GRUT-GIGT=0.45") << "a known pair takes the sheet's value, a new one is added";
    EXPECT_EQ(tela.Qry->recordCount(), 2);
}

TEST_F(AdValoremTest, CityPairsShowTheirCitiesAndImport)
{
    TFCadGeneralidadeItemCidade tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.setParametros("TSG", "01/03/2026", "1");
    EXPECT_FALSE(tela.Alterar->isVisible());
    EXPECT_TRUE(tela.Importar->isEnabled());

    user::click(tela.Incluir);
    digita(tela, "DbEdt_ADVALOREM", "0,4");
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", "CAMPINAS");
    user::click(tela.SB_PesqCidadeOrigem);
    // The row holds the city code, while the name and the state are shown in separate edits that
    // have to follow each choice.
    EXPECT_EQ(tela.Edt_CidadeOrigem->text(), "CAMPINAS");
    EXPECT_EQ(tela.Edt_UFOrigem->text(), "SP");
    // The final true cancels the lookup even though a city is named. The code and both display
    // edits must end up empty together, or the screen would show a city the row does not have.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", "CURITIBA", true);
    user::click(tela.SB_PesqCidadeDestino);
    EXPECT_TRUE(tela.Qry->fieldByName("CID_DESTINO").isNull()) << "a cancelled lookup leaves no city";
    EXPECT_EQ(tela.Edt_CidadeDestino->text(), "");
    EXPECT_EQ(tela.Edt_UFDestino->text(), "");
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", "CURITIBA");
    user::click(tela.SB_PesqCidadeDestino);
    user::click(tela.Gravar);
    EXPECT_EQ(paresCidade(), "CAMPINAS-CURITIBA=0.4");
    EXPECT_EQ(tela.Edt_CidadeDestino->text(), "CURITIBA");

    // The city codes are read at run time and put into the sheet in place of the names, so the
    // test does not depend on fixed numbers.
    const QString campinas = codigoCidade("CAMPINAS");
    const QString curitiba = codigoCidade("CURITIBA");
    importa(tela.Importar, fixture("advalorem_cidade.csv", {{"CAMPINAS", campinas}, {"CURITIBA", curitiba}}));
    EXPECT_EQ(hook.messages().last(), "Importação Concluída.");
    // The known pair goes from 0.4 to 0.6, and the opposite direction is added as a pair of its
    // own with 0.7.
    EXPECT_EQ(paresCidade(), "CAMPINAS-CURITIBA=0.6,CURITIBA-CAMPINAS=0.7");

    // A city that does not exist refuses the whole sheet.
    importa(tela.Importar, fixture("advalorem_cidade.csv", {{"CAMPINAS", "999999"}, {"CURITIBA", curitiba}}));
    EXPECT_EQ(paresCidade(), "CAMPINAS-CURITIBA=0.6,CURITIBA-CAMPINAS=0.7");

    hook.answerMessageContaining("Confirma exclusão?", QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_EQ(tela.Qry->recordCount(), 1) << "the list is reopened for the validity after a delete";
}

TEST_F(AdValoremTest, CalculationReadsTheMostSpecificRowAndRowsGoWithTheirValidity)
{
    runScript(QStringLiteral(
        "select dbo.stored_iae_generalidadeitem_sigla_aerea('I', 'TSG', 1, '2026-03-01', 'GRU', 'GIG', 'T', 'T', 0.2);"
        "select dbo.stored_iae_generalidadeitem_sigla_aerea('I', 'TSG', 1, '2026-03-01', 'GRU', 'GIG', 'T', 'I', 0.3);"
        "select dbo.stored_iae_generalidadeitem_sigla_aerea('I', 'TSG', 1, '2026-03-01', 'GRU', 'GIG', 'C', 'I', 0.4);"));
    const struct {
        const char* locOrigem;
        const char* locDestino;
        const char* esperado;
    } casos[] = {{"C", "I", "0.4"}, {"I", "I", "0.3"}, {"I", "C", "0.2"}, {"C", "C", "0.2"}};
    for (const auto& caso : casos)
        EXPECT_EQ(valor("select trim_scale(dbo.getadvaloremsiglaaerea('TSG', 1, '2026-03-01', 'GRU', 'GIG', :o, :d))::text",
                        {caso.locOrigem, caso.locDestino})
                      .toString(),
                  caso.esperado)
            << caso.locOrigem << caso.locDestino;
    // A missing pair gives null, which stays distinct from a stored ad valorem of zero.
    EXPECT_TRUE(valor("select dbo.getadvaloremsiglaaerea('TSG', 1, '2026-03-01', 'GIG', 'GRU', 'T', 'T')").isNull())
        << "a pair is directed";

    // The validity is deleted straight from its table, so its pairs must disappear without any
    // help from the window.
    main().execute("delete from dbo.generalidadeitem where sig_grupocliente = 'TSG' and vigencia = '2026-03-01'");
    EXPECT_EQ(pares(), "");
}

}  // namespace
