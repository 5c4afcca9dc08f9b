// The contents, packagings and operation-modal registers as a clerk uses them: a content saved
// and then given a packaging and a pick-up modal through the real lookups, the row selected
// unlinked, links to a content that is not saved refused, and the defaults of the small registers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadConteudo.h"
#include "parties/UCadEmbalagem.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadOperacaoAnaliseResultado.h"
#include "tariffs/UCadOperacaoModal.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// Fixture for the register screens: abre opens a form and records it in abertas, TearDown closes
// whatever is still open, and the query helpers read back what the screens wrote.
class ConteudoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The forms are registered before any test runs because abre and the lookups find them by
        // class name.
        RegistraFormsClientes();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Tabela", "Conteúdo");
        todosDireitosNivel3("Tabela", "Embalagem");
        todosDireitosNivel3("Tabela", "Operação Modal");
        LimpaRetornoPesquisa(1, 10);
        // Only rows starting with TESTE are removed, which covers what the tests type, since
        // descriptions typed in lower case are stored in capitals. Seeded rows such as CAIXA,
        // TAMBOR and AÉREO are needed by the tests and stay.
        runScript("delete from dbo.conteudo where ds_conteudo like 'TESTE%';"
                  "delete from dbo.embalagem where ds_embalagem like 'TESTE%';"
                  "delete from dbo.operacao_modal where ds_modal like 'TESTE%';"
                  "delete from dbo.operacao_analise_resultado where ds_analise_resultado like 'TESTE%';");
    }
    // Closes the forms and lets the resulting events run while the session still exists; the base
    // TearDown therefore comes last.
    void TearDown() override
    {
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // T and classe must name the same form, because the reference returned comes from casting the
    // opened widget to T.
    template <class T>
    T& abre(const char* classe)
    {
        auto* tela = qobject_cast<T*>(AbreFormularioPorNome(QString::fromLatin1(classe), false));
        abertas << tela;
        return *tela;
    }
    // Matches the description exactly as stored, so callers pass the capitals form and not the
    // text they typed.
    int idConteudo(const QString& descricao)
    {
        return valor(QStringLiteral("select id_conteudo from dbo.conteudo where ds_conteudo = :d"), {descricao})
            .toInt();
    }
    // Runs one of the two queries below for a content and gives its linked names as one
    // comma-separated text in name order, so a whole set is checked with a single comparison.
    QString ligados(const QString& sql, int conteudo)
    {
        return valor(sql, {conteudo}).toString();
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    // QPointer turns null when its widget is destroyed, so TearDown can skip a form that is
    // already gone.
    QList<QPointer<QWidget>> abertas;
};

// coalesce turns the null that string_agg gives for a content without links into an empty text.
const QString kEmbalagensDe = QStringLiteral(
    "select coalesce(string_agg(e.ds_embalagem, ',' order by e.ds_embalagem), '') from dbo.conteudo_embalagem ce "
    "join dbo.embalagem e using (id_embalagem) where ce.id_conteudo = :c");
const QString kModaisDe = QStringLiteral(
    "select coalesce(string_agg(m.ds_modal, ',' order by m.ds_modal), '') from dbo.conteudo_modal cm "
    "join dbo.operacao_modal m using (id_modal) where cm.id_conteudo = :c");

// Follows one content through its life: saved first, reopened for change, linked to two packagings
// and a modal, then one packaging unlinked.
TEST_F(ConteudoTest, ContentIsSavedThenGivenPackagingsAndAPickUpModalThroughTheLookups)
{
    auto& tela = abre<TFCadConteudo>("TFCadConteudo");
    user::click(tela.Incluir);
    user::typeText(&tela, QStringLiteral("DbEdt_Descricao"), QStringLiteral("teste quimicos"));
    user::click(&tela, QStringLiteral("DbEdt_EXIBE_AWB"));
    EXPECT_FALSE(tela.Embalagens->Incluir->isEnabled()) << "no link before the content is saved";
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    const int id = idConteudo(QStringLiteral("TESTE QUIMICOS"));
    ASSERT_GT(id, 0);
    // The three flags are joined as text: exibe_awb was clicked, exibe_nd was left alone and the
    // user was recorded, giving true, false, true. A null in any of them would make the whole text
    // null and fail the comparison.
    EXPECT_EQ(valor(QStringLiteral("select exibe_awb::text || exibe_nd::text || (usua_inclusao is not null)::text "
                                   "from dbo.conteudo where id_conteudo = :c"),
                    {id})
                  .toString(),
              "truefalsetrue");

    // The content now has an id, so it is put back into change mode and the detail lists can take
    // links.
    user::click(tela.Alterar);
    for (const char* embalagem : {"CAIXA", "TAMBOR"}) {
        user::click(tela.Embalagens->Incluir);
        // The choice is handed to the hook before the click, because the click is what opens the
        // lookup. The id is read from the database by name, so the test does not depend on
        // numbering.
        korvtest::escolheNaPesquisa(
            hook, QStringLiteral("TFPesqSimplesEmbalagem"),
            valor(QStringLiteral("select id_embalagem::text from dbo.embalagem where ds_embalagem = :d"),
                  {QString::fromLatin1(embalagem)})
                .toString());
        user::click(tela.Embalagens, QStringLiteral("SB_Pesq_ID_EMBALAGEM"));
        // The name must appear as soon as the lookup returns, before the link is saved.
        EXPECT_EQ(tela.Embalagens->Qry->fieldByName(QStringLiteral("DS_EMBALAGEM")).asString(), embalagem);
        user::click(tela.Embalagens->Gravar);
    }
    user::click(tela.Modais->Incluir);
    korvtest::escolheNaPesquisa(
        hook, QStringLiteral("TFPesqComplexa"),
        valor(QStringLiteral("select id_modal::text from dbo.operacao_modal where ds_modal = 'AÉREO'")).toString());
    user::click(tela.SB_PesqModal);
    user::click(tela.Modais->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The links are already in the database here, before the content's own Gravar: each detail
    // list saves its rows itself.
    EXPECT_EQ(ligados(kEmbalagensDe, id), "CAIXA,TAMBOR");
    EXPECT_EQ(ligados(kModaisDe, id), "AÉREO");

    // The row selected is the one removed.
    ASSERT_TRUE(tela.Embalagens->Qry->locate(QStringLiteral("DS_EMBALAGEM"), korv::db::Variant(QStringLiteral("TAMBOR"))));
    // Excluir acts on the row the dataset stands on, which locate has just moved to TAMBOR, so
    // CAIXA must be the one left.
    user::click(tela.Embalagens->Excluir);
    EXPECT_EQ(ligados(kEmbalagensDe, id), "CAIXA");
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
}

// Checks the view behind the offer instead of the lookup form: a modal not meant for pick-ups is
// absent, and the view has as many rows as there are modals flagged aplica_em_coleta, so none is
// dropped.
TEST_F(ConteudoTest, ModalLookupOffersOnlyModalsThatApplyToPickUps)
{
    const int emergencial =
        valor(QStringLiteral("select id_modal from dbo.operacao_modal where ds_modal = 'AÉREO EMERGENCIAL'")).toInt();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.view_operacao_modal_coleta where id_modal = :m"),
                    {emergencial})
                  .toInt(),
              0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.view_operacao_modal_coleta")).toInt(),
              valor(QStringLiteral("select count(*) from dbo.operacao_modal where aplica_em_coleta")).toInt());
}

// Whatever program calls them, the link procedures refuse a content without a saved id and a
// packaging or modal that does not exist, and write nothing.
TEST_F(ConteudoTest, LinksToAnUnsavedContentOrUnknownItemAreRefused)
{
    // A saved content is needed for the last two cases, so that they get past the content check
    // and reach the check of the packaging or modal.
    const int eletronicos = idConteudo(QStringLiteral("ELETRONICOS"));
    struct Caso {
        const char* chamada;
        QVariantList valores;
        // A fragment to be found within the error text, not the whole of it; it is read as UTF-8
        // because of the accents.
        const char* mensagem;
    };
    // Zero and null both count as a content not yet saved. In the last two cases -5 is an id that
    // no packaging or modal has.
    const std::vector<Caso> casos = {
        {"select dbo.stored_iae_conteudo_embalagem('I', :c, 1)", {0}, "Grave o conteúdo"},
        {"select dbo.stored_iae_conteudo_embalagem('I', :c, 1)", {QVariant()}, "Grave o conteúdo"},
        {"select dbo.stored_iae_conteudo_modal('I', :c, 1)", {0}, "Grave o conteúdo"},
        {"select dbo.stored_iae_conteudo_embalagem('I', :c, -5)", {eletronicos}, "Embalagem não cadastrada"},
        {"select dbo.stored_iae_conteudo_modal('I', :c, -5)", {eletronicos}, "Operação modal não cadastrada"},
    };
    const int antes = valor(QStringLiteral("select count(*) from dbo.conteudo_embalagem")).toInt();
    for (const Caso& caso : casos) {
        try {
            valor(QString::fromLatin1(caso.chamada), caso.valores);
            // Reached only when the call did not throw. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << caso.chamada << " was accepted";
        } catch (const korv::db::DbError& erro) {
            EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(QString::fromUtf8(caso.mensagem)))
                << caso.chamada << ": " << erro.what();
        }
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.conteudo_embalagem")).toInt(), antes);
}

// Saves each register with nothing but a description typed, then reads the flags from the table to
// see which defaults were stored.
TEST_F(ConteudoTest, NewPackagingAndModalRegistersKeepTheirDefaults)
{
    auto& embalagem = abre<TFCadEmbalagem>("TFCadEmbalagem");
    user::click(embalagem.Incluir);
    user::typeText(&embalagem, QStringLiteral("DbEdt_Descricao"), QStringLiteral("teste saco"));
    user::click(embalagem.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The or of the three flags is false only if every one of them is false; a null among them
    // would give null and not match.
    EXPECT_EQ(valor(QStringLiteral("select (exibe_awb or exibe_nd or exibe_coleta)::text from dbo.embalagem "
                                   "where ds_embalagem = 'TESTE SACO'"))
                  .toString(),
              "false");

    auto& modal = abre<TFCadOperacaoModal>("TFCadOperacaoModal");
    user::click(modal.Incluir);
    user::typeText(&modal, QStringLiteral("DbEdt_Descricao"), QStringLiteral("teste fluvial"));
    user::click(modal.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(valor(QStringLiteral("select aplica_em_coleta::text from dbo.operacao_modal where ds_modal = 'TESTE FLUVIAL'"))
                  .toString(),
              "true");

    auto& analise = abre<TFCadOperacaoAnaliseResultado>("TFCadOperacaoAnaliseResultado");
    user::click(analise.Incluir);
    user::typeText(&analise, QStringLiteral("DbEdt_Descricao"), QStringLiteral("teste cabotagem"));
    user::click(analise.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // Both columns hold a letter flag, so SS means that confretar and analise_modal each defaulted
    // to S.
    EXPECT_EQ(valor(QStringLiteral("select confretar || analise_modal from dbo.operacao_analise_resultado "
                                   "where ds_analise_resultado = 'TESTE CABOTAGEM'"))
                  .toString(),
              "SS");
}

}  // namespace
