// The archive screen as the archive clerk uses it: a box opened, a bag added, a dispatch note
// typed and saved with the delivery the check proposed, then found by the search box; the bag
// limit, a box without bags, a cancelled box lookup, the tabs shown while a bag is edited and the
// quick note search left by Escape.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "archive/telas/UCadArquivo.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "forms/UListaDetalhe.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"
#include "tests/archive/ArquivoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using arquivotest::S;
namespace user = korv::ui::user;

// Works the archive screen through simulated clicks and typing, then checks both what the widgets
// show and what reached the dbo.arquivo tables. A test opens the screen with abre, or with
// abreCaixa when it needs an existing box loaded, and reads the messages raised through
// mensagens(). Dialogs are answered by the shared hook, so an answer must be queued before the
// click or typing that opens its dialog. The numbers expected rest on the base data, where box 1
// holds one bag and the next free box is 3.
class CadArquivoTest : public arquivotest::ArquivoTest {
protected:
    // The lookup answer is queued before Pesquisar is clicked, because that click opens the lookup
    // and needs its answer ready.
    TFCadArquivo& abreCaixa(const QString& caixa)
    {
        auto& tela = abre<TFCadArquivo>("TFCadArquivo");
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesArquivoCaixas", caixa);
        user::click(tela.Pesquisar);
        return tela;
    }
    // Hidden tabs still count in count(), so each index is tested for visibility. The names come
    // out in tab order, and the lists compared with them must keep that order.
    static QStringList abasVisiveis(const TFCadArquivo& tela)
    {
        QStringList abas;
        for (int i = 0; i < tela.PageControl->count(); ++i)
            if (tela.PageControl->isTabVisible(i))
                abas << tela.PageControl->tabText(i);
        return abas;
    }
    // Finds a control by its object name. The type defaults to QLineEdit, so another kind has to
    // be given, as in c<QRadioButton>.
    template <class T = QLineEdit>
    static T* c(QWidget& tela, const char* nome)
    {
        return user::control<T>(&tela, QLatin1String(nome));
    }
};

TEST_F(CadArquivoTest, ClerkArchivesAnNdWithTheProposedDeliveryAndFindsIt)
{
    auto& tela = abre<TFCadArquivo>("TFCadArquivo");
    user::click(tela.Incluir);
    user::typeText(c(tela, "DBEdt_Descricao"), "caixa nova");
    user::click(tela.Gravar);
    // The code was not typed: the screen numbered the box. The test stops here on another number,
    // because the count query and the reopening below both use box 3.
    ASSERT_EQ(c(tela, "DBEdt_CodCaixa")->text(), "3");

    tela.PageControl->setCurrentWidget(tela.TabSacos);
    user::click(tela.Sacos->Incluir);
    EXPECT_EQ(c(tela, "DBEdt_CodSaco")->text(), "1");
    user::typeText(c(tela, "DBEdt_DescricaoSaco"), "saco a");
    user::click(tela.Sacos->Gravar);

    tela.PageControl->setCurrentWidget(tela.TabDocumentos);
    user::click(tela.Incluir2);
    EXPECT_EQ(abasVisiveis(tela), QStringList{"Documentos"});
    // The test never picks a kind, so 5001 is looked up and saved as a dispatch note only because
    // this button starts checked.
    EXPECT_TRUE(c<QRadioButton>(tela, "DBR_TipoDocto_N")->isChecked());
    user::typeText(tela.DBEdt_Empresa, "1");
    user::typeText(tela.DBEdt_Documento, "5001");
    // Neither the delivery date nor the receiver was typed. Both were filled in once the group and
    // number had been entered, which is the proposal Gravar2 then saves.
    EXPECT_EQ(tela.Edt_Data_Entrega->value(), "10/01/2026 10:30");
    EXPECT_EQ(tela.Edt_Recebedor->text(), "JOAO");
    user::click(tela.Gravar2);
    EXPECT_TRUE(tela.DocumentoValidado());
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
    EXPECT_EQ(abasVisiveis(tela), (QStringList{"Caixas", "Sacos", "Documentos", "Rearquivamento"}));
    EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(tela.DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("ND"));   // the kind in words
    EXPECT_EQ(tela.DBGrid1->model()->index(0, 6).data().toString(), QStringLiteral("NÃO"));  // M.Fiscal in words

    // Until Gravar2 the proposal was only text in the edits. Reading it back by note number shows
    // that it was stored, and the count of 1 that it was stored once.
    EXPECT_EQ(entrega(5001), "10/01/2026 10:30|JOAO");
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_confirmacao_entrega where numero_nd = 5001"), 1);
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where cod_caixa = 3 and cod_saco = 1 "
                    "and num_docto = '5001' and usuario_arquivo = 'OPERADOR'"),
              1);

    tela.PageControl->setCurrentWidget(tela.TabCaixas);
    user::typeText(tela.Edt_Empresa, "1");
    user::typeText(tela.Edt_Documento, "5001");
    user::click(tela.BitBtn5);
    // Box 3 and bag 1 are where the document was just filed. The seal and status were never typed
    // on this screen, so the search has to bring them from the note's own data.
    EXPECT_EQ(tela.Edt_Caixa->text(), "3");
    EXPECT_EQ(tela.Edt_Saco->text(), "1");
    EXPECT_EQ(tela.EdtLacre->text(), "LACRE-77");
    EXPECT_EQ(tela.edtStatus->text(), "ENTREGUE/EFETUADA");

    // The first screen is closed and its pending events run before another is opened, so the
    // counts below come from rows read again from the database.
    tela.close();
    user::processEvents();
    auto& reaberta = abreCaixa("3");
    EXPECT_EQ(reaberta.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(reaberta.Sacos->Grade->model()->rowCount(), 1);
}

TEST_F(CadArquivoTest, EleventhBagIsRefusedLeavingTheList)
{
    // Box 1 already has bag 1, and the series 2 to 10 adds nine more: 1 + 9 = 10, exactly the
    // limit, so the next Incluir is the eleventh.
    runScript("insert into dbo.arquivo_sacos (cod_caixa, cod_saco) select 1, n from generate_series(2, 10) n");
    auto& tela = abreCaixa("1");
    ASSERT_EQ(tela.Sacos->Grade->model()->rowCount(), 10);
    user::click(tela.Sacos->Incluir);
    EXPECT_EQ(mensagens(), QStringList{S("Quantidade Excedida. Máximo de 10 sacos por Caixa.")});
    // The refusal must come before the list enters edit mode. Otherwise the other tabs would be
    // hidden, as they are while a bag is edited.
    EXPECT_FALSE(tela.Sacos->EmEdicao());
    EXPECT_EQ(tela.Sacos->Grade->model()->rowCount(), 10);
    EXPECT_EQ(abasVisiveis(tela), (QStringList{"Caixas", "Sacos", "Documentos", "Rearquivamento"}));
}

TEST_F(CadArquivoTest, BoxWithoutBagsLeavesTheDocumentsClosed)
{
    runScript("insert into dbo.arquivo_caixas (cod_caixa, descricao) values (4, 'VAZIA')");
    auto& tela = abreCaixa("4");
    EXPECT_EQ(c(tela, "DBEdt_Descricao")->text(), "VAZIA");
    EXPECT_EQ(tela.Sacos->Grade->model()->rowCount(), 0);
    // A document row carries both a box and a bag code, so with no bag there is nothing to list
    // and nowhere to add one.
    EXPECT_FALSE(tela.Qry_View_Arquivo_Documentos->isActive());
    EXPECT_FALSE(tela.Incluir2->isEnabled());
}

TEST_F(CadArquivoTest, CancelledLookupClosesEveryList)
{
    runScript("insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
              "values (1, 1, 'H', '1', 'H1')");
    auto& tela = abreCaixa("1");
    // Shows that the list was open before the cancelled lookup. Without this, the checks for
    // closed lists below could pass on lists that never opened.
    ASSERT_TRUE(tela.Qry_View_Arquivo_Documentos->isActive());
    tela.Edt_Empresa->setText("1");
    // The last argument makes this lookup end as cancelled, although a box code is still passed.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesArquivoCaixas", "1", true);
    user::click(tela.Pesquisar);
    EXPECT_FALSE(tela.Qry->isActive());
    EXPECT_FALSE(tela.Sacos->Qry->isActive());
    EXPECT_FALSE(tela.Qry_View_Arquivo_Documentos->isActive());
    EXPECT_TRUE(tela.Edt_Empresa->text().isEmpty());
    EXPECT_FALSE(tela.Incluir2->isEnabled());
}

TEST_F(CadArquivoTest, OnlyTheBagsTabWhileABagIsEdited)
{
    auto& tela = abreCaixa("1");
    tela.PageControl->setCurrentWidget(tela.TabSacos);
    user::click(tela.Sacos->Alterar);
    EXPECT_EQ(abasVisiveis(tela), QStringList{"Sacos"});
    user::click(tela.Sacos->Cancelar);
    EXPECT_EQ(abasVisiveis(tela), (QStringList{"Caixas", "Sacos", "Documentos", "Rearquivamento"}));
}

// A note not registered opens the quick note search over the screen, showing the last key found
// on the workstation; Escape leaves it with nothing chosen and the typed number in place.
TEST_F(CadArquivoTest, QuickNoteSearchLeftByEscape)
{
    // The two keys are written before the search opens, since it shows them on opening. 5001
    // differs from the 9999 typed later, so the two sources cannot be confused.
    GravaIni("Pesquisa", "Edt_Grupo", "1");
    GravaIni("Pesquisa", "Edt_ND1", "5001");
    auto& tela = abreCaixa("1");
    tela.PageControl->setCurrentWidget(tela.TabDocumentos);
    user::click(tela.Incluir2);
    bool fechada = false;
    hook.answerDialog("TFPesqRapidaNotaDespacho", [&](QWidget& janela) {
        auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
        // The window is shown explicitly, because being hidden after Escape proves something only
        // if it was visible before.
        pesquisa.show();
        EXPECT_EQ(pesquisa.Edt_ND1->text(), "5001");
        pesquisa.Edt_Grupo->setFocus();
        user::pressKey(pesquisa.Edt_Grupo, Qt::Key_Escape, Qt::NoModifier, "\x1b");
        fechada = !pesquisa.isVisible();
        return pesquisa.result();
    });
    user::typeText(tela.DBEdt_Empresa, "1");
    user::typeText(tela.DBEdt_Documento, "9999");
    EXPECT_TRUE(fechada);
    EXPECT_EQ(mensagens(), QStringList{S("Número da Nota de Despacho não Cadastrado.")});
    EXPECT_EQ(tela.DBEdt_Documento->text(), "9999");
    EXPECT_TRUE(tela.Edt_Recebedor->text().isEmpty());
    // An empty global return value tells the caller that no note was picked, so 9999 is not
    // replaced by the remembered 5001.
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
}

}  // namespace
