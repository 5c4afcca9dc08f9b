// The country screen as a clerk uses it: opened from the registry through the form opener,
// countries included, changed and deleted through their record procedure, the required
// fields, the lookup and the picker registers.
#include <gtest/gtest.h>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "forms/UPesqSimples.h"
#include "geography/UCadPais.h"
#include "platform/ui/DBControls.h"
#include "geography/URegistroFormsGeografia.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;
using korv::db::DatasetState;

// Runs the country form against a real test database, through the same opener and button clicks a
// user would go through. SetUp brings the country table to a known state and empties the result
// registers; each test then sets its rights, opens the form with abre and drives it. Results are
// read in three places: the form's own widgets and query, the messages caught by the hook, and the
// table itself through descricao. The form is held by a QPointer because it frees itself after
// closing, which TearDown and the last test both depend on.
class PaisTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsGeografia();
        RegistraFormsPesquisa();
        // Countries added by an earlier test, such as ITA, go away here, while the insert that
        // follows brings back ARG, which one test renames and then deletes. BRZ is only kept, not
        // recreated.
        main().execute("delete from dbo.pais where sigla not in ('BRZ', 'ARG')");
        main().execute(
            "insert into dbo.pais values ('ARG', 'ARGENTINA') "
            "on conflict (sigla) do update set descricao = excluded.descricao");
        // The result registers are globals that outlive a test, so a country picked earlier would
        // otherwise still be in them.
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        // Null when the test has already closed the form and it was freed. Events are then
        // processed before the session ends, so that a form closed here is gone before the base
        // class tears down what it uses.
        if (form)
            form->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFCadPais& abre()
    {
        // The form is found by its class name, so the registrations in SetUp must have run first.
        form = qobject_cast<TFCadPais*>(AbreFormularioPorNome("TFCadPais", false));
        return *form;
    }
    void digita(QWidget* edit, const QString& texto, bool sai = true) { user::typeText(edit, texto, sai); }
    // Pesquisar, the real country lookup finding the sigla.
    void mostra(const QString& sigla)
    {
        // The answer is queued before the click, because the lookup opens and finishes inside the
        // click.
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesPais", sigla);
        user::click(form->Pesquisar);
    }
    korv::ui::DBEdit* sigla() const { return form->Edit("SIGLA"); }
    korv::ui::DBEdit* descricaoEdit() const { return form->Edit("DESCRICAO"); }
    QString descricao(const QString& sigla)
    {
        return valor("select descricao from dbo.pais where sigla = :s", {sigla}).toString();
    }

    QPointer<TFCadPais> form;
};

TEST_F(PaisTest, IncluirTypeGravarSavesTheCountryInUpperCase)
{
    todosDireitosNivel3("Tabela", "País");
    abre();
    EXPECT_EQ(form->windowTitle(), "Cadastro de País");
    EXPECT_FALSE(sigla()->isEnabled());
    user::click(form->Incluir);
    EXPECT_TRUE(sigla()->isEnabled() && form->Rotulo("SIGLA")->isEnabled());
    digita(sigla(), "ita");
    // The accent is dropped as well as the case changed: "itália" is stored as "ITALIA". The false
    // leaves out the step of leaving the field, so Gravar is clicked straight after the last key.
    digita(descricaoEdit(), "itália", false);  // keys pass the screen's filter
    user::click(form->Gravar);

    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(descricao("ITA"), "ITALIA");
    EXPECT_EQ(form->Qry->state(), DatasetState::Browse);
    EXPECT_EQ(sigla()->text(), "ITA");
    // An or inside EXPECT_FALSE demands that both are disabled; either one left enabled fails the
    // test.
    EXPECT_FALSE(sigla()->isEnabled() || form->Gravar->isEnabled());
    EXPECT_TRUE(form->Incluir->isEnabled() && form->Alterar->isEnabled());
}

TEST_F(PaisTest, AlterarKeepsTheKeyAndExcluirAsksFirst)
{
    todosDireitosNivel3("Tabela", "País");
        abre();
    // The lower-case "arg" must still find the row stored as ARG.
    mostra("arg");
    EXPECT_EQ(descricaoEdit()->text(), "ARGENTINA");

    user::click(form->Alterar);
    EXPECT_FALSE(sigla()->isEnabled() || form->Rotulo("SIGLA")->isEnabled());
    EXPECT_TRUE(descricaoEdit()->isEnabled());
    user::clearText(descricaoEdit());
    digita(descricaoEdit(), "REPUBLICA ARGENTINA");
    user::click(form->Gravar);
    EXPECT_EQ(descricao("ARG"), "REPUBLICA ARGENTINA");

    // The confirmation has to be waiting before Excluir is clicked, since the question is asked
    // during the click.
    hook.answerMessageContaining("Confirma exclusão?", QMessageBox::Yes);
    user::click(form->Excluir);
    EXPECT_EQ(valor("select count(*) from dbo.pais where sigla = 'ARG'").toInt(), 0);
    EXPECT_TRUE(form->Qry->isActive() && form->Qry->isEmpty());  // reopened, without the row
    EXPECT_FALSE(form->Alterar->isEnabled() || form->Excluir->isEnabled());
}

TEST_F(PaisTest, RefusedSavesKeepWhatWasTyped)
{
    todosDireitosNivel3("Tabela", "País");
    abre();
    user::click(form->Incluir);
    digita(sigla(), "CHN");
    user::click(form->Gravar);
    // Only the sigla was typed, so the blank description is what stops the save.
    EXPECT_EQ(hook.messages(), QStringList{"Preenchimento obrigatório dos campos em Vermelho."});
    EXPECT_EQ(form->Qry->state(), DatasetState::Insert);
    EXPECT_EQ(sigla()->text(), "CHN");

    // A sigla in use: the procedure refuses, the row stays in edit with its values.
    hook.clear();
    user::clearText(sigla());
    digita(sigla(), "brz");
    digita(descricaoEdit(), "BRASIL NOVO");
    user::click(form->Gravar);
    // ASSERT rather than EXPECT, because front() on an empty list is not allowed.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains("País BRZ já cadastrado."))
        << hook.messages().front().toStdString();
    EXPECT_EQ(form->Qry->state(), DatasetState::Insert);
    EXPECT_EQ(descricaoEdit()->text(), "BRASIL NOVO");
    // The stored name is read back to show that including a sigla in use did not overwrite its
    // row.
    EXPECT_EQ(descricao("BRZ"), "BRASIL");
}

TEST_F(PaisTest, WithoutRightsOnlyBrowsing)
{
    // Only Incluir and Alterar are refused explicitly, yet Excluir is expected to be disabled too.
    direitoNivel3("Tabela", "País", "Incluir", "N");
    direitoNivel3("Tabela", "País", "Alterar", "N");
        abre();
    mostra("BRZ");
    EXPECT_EQ(descricaoEdit()->text(), "BRASIL");
    EXPECT_FALSE(form->Incluir->isEnabled() || form->Alterar->isEnabled() || form->Excluir->isEnabled());
    EXPECT_TRUE(form->Pesquisar->isEnabled() && form->Sair->isEnabled());
}

TEST_F(PaisTest, LookupAndPickerRegisters)
{
    todosDireitosNivel3("Tabela", "País");
    abre();
    // A lookup that this build cannot create: a clear message, and no country shown.
    korv::ui::FormRegistry::add("TFPesqSimplesPais", []() -> QWidget* { return nullptr; });
    // The registry is global, so the null factory stays in force until RegistraFormsPesquisa puts
    // the real lookup back below.
    user::click(form->Pesquisar);
    EXPECT_EQ(hook.messages(), QStringList{"Esta tela não está disponível nesta versão."});
    EXPECT_FALSE(form->Qry->isActive());

    RegistraFormsPesquisa();
    mostra("ARG");
    EXPECT_TRUE(form->Qry->isActive());
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesPais", "ARG", true);  // cancelled: no country shown
    user::click(form->Pesquisar);
    EXPECT_FALSE(form->Qry->isActive());
    // A value is planted in register 3 so that the check after Sair proves the registers were
    // emptied, not merely untouched.
    RetornoPesquisa3 = "x";
    user::click(form->Sair);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa2.isEmpty() && RetornoPesquisa3.isEmpty());
    user::processEvents();
    EXPECT_TRUE(form.isNull());  // freed when closed

    // The opposite case to the closing above: with a country on screen, Sair hands its sigla and
    // description to registers 1 and 2.
    abre();
    mostra("ARG");
    EXPECT_EQ(descricaoEdit()->text(), "ARGENTINA");
    user::click(form->Sair);
    EXPECT_EQ(RetornoPesquisa1, "ARG") << hook.messages().join('|').toStdString();
    EXPECT_EQ(RetornoPesquisa2, "ARGENTINA");
}

}  // namespace
