// The country screen as a clerk uses it: opened from the registry through the form opener,
// countries included, changed and deleted through their record procedure, the required
// fields, the lookup and the picker registers.
#include <gtest/gtest.h>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "geography/UCadPais.h"
#include "geography/URegistroFormsGeografia.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;
using korv::db::DatasetState;

class PaisTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsGeografia();
        main().execute("delete from dbo.pais where sigla not in ('BRZ', 'ARG')");
        main().execute(
            "insert into dbo.pais values ('ARG', 'ARGENTINA') "
            "on conflict (sigla) do update set descricao = excluded.descricao");
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        if (form)
            form->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFCadPais& abre()
    {
        form = qobject_cast<TFCadPais*>(AbreFormularioPorNome("TFCadPais", false));
        return *form;
    }
    void digita(QWidget* edit, const QString& texto, bool sai = true) { user::typeText(edit, texto, sai); }
    void mostra(const QString& sigla)
    {
        hook.answerDialog("TFPesqSimplesPais", [sigla](QWidget&) {
            RetornoPesquisa1 = sigla;
            return 1;
        });
        user::click(form->Pesquisar);
    }
    QString descricao(const QString& sigla)
    {
        return valor("select descricao from dbo.pais where sigla = :s", {sigla}).toString();
    }

    QPointer<TFCadPais> form;
};

// Stands in for the country lookup of the lookup dialogs.
void registraPesquisaPais()
{
    korv::ui::FormRegistry::add("TFPesqSimplesPais", [] {
        auto* pesquisa = new QWidget;
        pesquisa->setObjectName("TFPesqSimplesPais");
        return pesquisa;
    });
}

TEST_F(PaisTest, IncluirTypeGravarSavesTheCountryInUpperCase)
{
    todosDireitosNivel3("Tabela", "País");
    abre();
    EXPECT_EQ(form->windowTitle(), "Cadastro de País");
    EXPECT_FALSE(form->DbEdt_Sigla->isEnabled());
    user::click(form->Incluir);
    EXPECT_TRUE(form->DbEdt_Sigla->isEnabled() && form->Lbl_Sigla->isEnabled());
    digita(form->DbEdt_Sigla, "ita");
    digita(form->DbEdt_Descricao, "itália", false);  // keys pass the screen's filter
    user::click(form->Gravar);

    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(descricao("ITA"), "ITALIA");
    EXPECT_EQ(form->Qry->state(), DatasetState::Browse);
    EXPECT_EQ(form->DbEdt_Sigla->text(), "ITA");
    EXPECT_FALSE(form->DbEdt_Sigla->isEnabled() || form->Gravar->isEnabled());
    EXPECT_TRUE(form->Incluir->isEnabled() && form->Alterar->isEnabled());
}

TEST_F(PaisTest, AlterarKeepsTheKeyAndExcluirAsksFirst)
{
    todosDireitosNivel3("Tabela", "País");
    registraPesquisaPais();
    abre();
    mostra("arg");
    EXPECT_EQ(form->DbEdt_Descricao->text(), "ARGENTINA");

    user::click(form->Alterar);
    EXPECT_FALSE(form->DbEdt_Sigla->isEnabled() || form->Lbl_Sigla->isEnabled());
    EXPECT_TRUE(form->DbEdt_Descricao->isEnabled());
    user::clearText(form->DbEdt_Descricao);
    digita(form->DbEdt_Descricao, "REPUBLICA ARGENTINA");
    user::click(form->Gravar);
    EXPECT_EQ(descricao("ARG"), "REPUBLICA ARGENTINA");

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
    digita(form->DbEdt_Sigla, "CHN");
    user::click(form->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{"Preenchimento obrigatório dos campos em Vermelho."});
    EXPECT_EQ(form->Qry->state(), DatasetState::Insert);
    EXPECT_EQ(form->DbEdt_Sigla->text(), "CHN");

    // A sigla in use: the procedure refuses, the row stays in edit with its values.
    hook.clear();
    user::clearText(form->DbEdt_Sigla);
    digita(form->DbEdt_Sigla, "brz");
    digita(form->DbEdt_Descricao, "BRASIL NOVO");
    user::click(form->Gravar);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains("País BRZ já cadastrado."))
        << hook.messages().front().toStdString();
    EXPECT_EQ(form->Qry->state(), DatasetState::Insert);
    EXPECT_EQ(form->DbEdt_Descricao->text(), "BRASIL NOVO");
    EXPECT_EQ(descricao("BRZ"), "BRASIL");
}

TEST_F(PaisTest, WithoutRightsOnlyBrowsing)
{
    direitoNivel3("Tabela", "País", "Incluir", "N");
    direitoNivel3("Tabela", "País", "Alterar", "N");
    registraPesquisaPais();
    abre();
    mostra("BRZ");
    EXPECT_EQ(form->DbEdt_Descricao->text(), "BRASIL");
    EXPECT_FALSE(form->Incluir->isEnabled() || form->Alterar->isEnabled() || form->Excluir->isEnabled());
    EXPECT_TRUE(form->Pesquisar->isEnabled() && form->Sair->isEnabled());
}

TEST_F(PaisTest, LookupAndPickerRegisters)
{
    todosDireitosNivel3("Tabela", "País");
    abre();
    // A lookup that this build cannot create: a clear message, and no country shown.
    korv::ui::FormRegistry::add("TFPesqSimplesPais", []() -> QWidget* { return nullptr; });
    user::click(form->Pesquisar);
    EXPECT_EQ(hook.messages(), QStringList{"TFPesqSimplesPais não está disponível nesta versão."});
    EXPECT_FALSE(form->Qry->isActive());

    registraPesquisaPais();
    mostra("ARG");
    hook.answerDialog("TFPesqSimplesPais", 0);  // cancelled: the screen shows no country
    user::click(form->Pesquisar);
    EXPECT_FALSE(form->Qry->isActive());
    RetornoPesquisa3 = "x";
    user::click(form->Sair);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa2.isEmpty() && RetornoPesquisa3.isEmpty());
    user::processEvents();
    EXPECT_TRUE(form.isNull());  // freed when closed

    abre();
    mostra("ARG");
    EXPECT_EQ(form->DbEdt_Descricao->text(), "ARGENTINA");
    user::click(form->Sair);
    EXPECT_EQ(RetornoPesquisa1, "ARG") << hook.messages().join('|').toStdString();
    EXPECT_EQ(RetornoPesquisa2, "ARGENTINA");
}

}  // namespace
