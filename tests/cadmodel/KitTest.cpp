// The screen kit: the version check of saves under two sessions, a screen destroyed while its
// datasets still signal, the record procedures written from a table, and the registry's names.
#include <gtest/gtest.h>
#include <QDir>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "forms/UCadModel.h"
#include "forms/UHubTelas.h"
#include "forms/UPesqSimples.h"
#include "geography/UCadPais.h"
#include "geography/URegistroFormsGeografia.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;
using korv::db::DatasetState;

const char* const kAlteradoPorOutro = "alterado por outro usuário";
const char* const kExcluidoPorOutro = "excluído por outro usuário";

class KitTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsGeografia();
        RegistraFormsPesquisa();
        main().execute(
            "insert into dbo.pais values ('ARG', 'ARGENTINA') "
            "on conflict (sigla) do update set descricao = excluded.descricao");
        todosDireitosNivel3("Tabela", "País");
    }
    void TearDown() override
    {
        if (form)
            form->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The country screen showing ARG, changed by the user to `texto` but not saved yet.
    void alteraArgentina(const QString& texto)
    {
        form = qobject_cast<TFCadPais*>(AbreFormularioPorNome("TFCadPais", false));
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesPais", "ARG");
        user::click(form->Pesquisar);
        user::click(form->Alterar);
        user::clearText(form->Edit("DESCRICAO"));
        user::typeText(form->Edit("DESCRICAO"), texto);
    }
    QString descricaoArgentina() { return valor("select descricao from dbo.pais where sigla = 'ARG'").toString(); }

    QPointer<TFCadPais> form;
};

// Another session acts on the row between Alterar and Gravar: the save is refused with a clear
// message, nothing is written, and the typed values stay on the screen.
TEST_F(KitTest, ASaveNeverOverwritesWhatAnotherSessionChanged)
{
    struct Caso {
        const char* outraSessao;
        const char* mensagem;
        const char* resta;  // the description left in the database
    };
    const Caso casos[] = {
        {"update dbo.pais set descricao = 'ARGENTINA DO OUTRO' where sigla = 'ARG'", kAlteradoPorOutro,
         "ARGENTINA DO OUTRO"},
        {"delete from dbo.pais where sigla = 'ARG'", kExcluidoPorOutro, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.outraSessao);
        main().execute("insert into dbo.pais values ('ARG', 'ARGENTINA') "
                       "on conflict (sigla) do update set descricao = excluded.descricao");
        alteraArgentina("MINHA ARGENTINA");
        runScript(QString::fromUtf8(caso.outraSessao));
        hook.clear();
        user::click(form->Gravar);
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_TRUE(hook.messages().front().contains(QString::fromUtf8(caso.mensagem)))
            << hook.messages().front().toStdString();
        EXPECT_EQ(descricaoArgentina(), QString::fromUtf8(caso.resta));
        EXPECT_EQ(form->Qry->state(), DatasetState::Edit);
        EXPECT_EQ(form->Edit("DESCRICAO")->text(), "MINHA ARGENTINA");
        form->close();
        user::processEvents();
    }
}

// A change committed before Alterar is what the user edits; the save then goes through.
TEST_F(KitTest, AlterarEditsTheRowAsItIsNow)
{
    form = qobject_cast<TFCadPais*>(AbreFormularioPorNome("TFCadPais", false));
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesPais", "ARG");
    user::click(form->Pesquisar);
    runScript("update dbo.pais set descricao = 'ARGENTINA NOVA' where sigla = 'ARG'");
    user::click(form->Alterar);
    EXPECT_EQ(form->Edit("DESCRICAO")->text(), "ARGENTINA NOVA");
    user::typeText(form->Edit("DESCRICAO"), " DO SUL");
    hook.clear();
    user::click(form->Gravar);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(descricaoArgentina(), "ARGENTINA NOVA DO SUL");
}

// The tool bar keeps the rights it read while the session's rights stay as they are; a right
// taken away and the session's rights filled again applies at the open screen's next search.
TEST_F(KitTest, ToolBarFollowsTheSessionsRightsWhenTheyAreFilledAgain)
{
    form = qobject_cast<TFCadPais*>(AbreFormularioPorNome("TFCadPais", false));
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesPais", "ARG");
    user::click(form->Pesquisar);
    ASSERT_TRUE(form->Alterar->isEnabled());
    adminExecute(QStringLiteral("update dbo.acessonivel3btn set enabled_btn = 'N' where usuario = 'OPERADOR' "
                                "and desc_nivel3 = 'País' and desc_btn = 'Alterar'"));
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesPais", "ARG");
    user::click(form->Pesquisar);
    EXPECT_TRUE(form->Alterar->isEnabled()) << "the session's copy of the rights is unchanged";
    direitoNivel3("Tabela", "País", "Alterar", "N");
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesPais", "ARG");
    user::click(form->Pesquisar);
    EXPECT_FALSE(form->Alterar->isEnabled());
}

// A screen whose datasets signal while it is destroyed: none of its handlers runs once its own
// destructor has run.
bool s_telaDestruida = false;
int s_chamadasTardias = 0;

class TelaQueEscuta : public TFCadPais {
public:
    TelaQueEscuta()
    {
        connect(ds, &korv::ui::DataSource::stateChanged, this, [] {
            if (s_telaDestruida)
                ++s_chamadasTardias;
        });
    }
    ~TelaQueEscuta() override { s_telaDestruida = true; }
};

TEST_F(KitTest, DestroyedScreenHearsNothingFromItsDatasets)
{
    s_telaDestruida = false;
    s_chamadasTardias = 0;
    auto* tela = new TelaQueEscuta;
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesPais", "ARG");
    user::click(tela->Pesquisar);
    ASSERT_TRUE(tela->Qry->isActive());
    delete tela;  // the open query closes while Qt frees the children
    EXPECT_TRUE(s_telaDestruida);
    EXPECT_EQ(s_chamadasTardias, 0);
}

// Record procedures written from the table: each column once, defaults, stamps, the check
// function, columns it does not take kept by a change, refusals of keys that do not exist, and
// the sizes the data layer cuts texts to.
TEST_F(KitTest, RecordProcedureWrittenFromTheTable)
{
    runScript(
        "create schema kit;"
        "create table kit.carreta (id serial primary key, placa varchar(7) not null, "
        "  descricao varchar(30), ativo boolean not null default true, usuario_alteracao varchar(15), "
        "  dt_alteracao timestamp, dh_inclusao timestamp default localtimestamp);"
        "create function kit.valida_carreta(tipo varchar, linha kit.carreta) returns kit.carreta "
        "language plpgsql as $$ begin "
        "  linha.placa := upper(btrim(linha.placa));"
        "  if tipo <> 'E' and coalesce(linha.placa, '') = '' then raise exception 'Placa não informada.'; end if;"
        "  return linha; end $$;"
        "select dbo.cria_stored_iae('kit.carreta', 'retornaid', 'Veículo', '{dh_inclusao}');");

    main().execute("set search_path = kit, dbo, public");
    korv::db::StoredProc grava(&main(), "STORED_IAE_CARRETA");
    auto executa = [&](const char* tipo, const QVariant& id, const QVariant& placa) {
        grava.close();
        for (korv::db::Param& param : grava.parameters())
            param.value = QVariant();
        grava.parameters().byName("@TIPO").value = QString::fromLatin1(tipo);
        grava.parameters().byName("@ID").value = id;
        grava.parameters().byName("@PLACA").value = placa;
        grava.parameters().byName("@ATIVO").value = QLatin1String(tipo) == QLatin1String("I") ? QVariant() : true;
        grava.execute();
        return grava.parameters().byName("@RETORNAID").asInteger();
    };

    const qint64 id = executa("I", {}, "abc1d23");
    EXPECT_GT(id, 0);
    EXPECT_EQ(valor("select placa || ativo || usuario_alteracao from kit.carreta where id = :id", {id})
                  .toString()
                  .toStdString(),
              "ABC1D23trueOPERADOR");
    const QVariant incluidoEm = valor("select dh_inclusao from kit.carreta where id = :id", {id});
    ASSERT_FALSE(incluidoEm.isNull());
    EXPECT_EQ(executa("A", id, "XYZ9A99"), id);
    EXPECT_EQ(valor("select placa from kit.carreta where id = :id", {id}).toString(), "XYZ9A99");
    EXPECT_EQ(valor("select dh_inclusao from kit.carreta where id = :id", {id}), incluidoEm);
    // Texts are cut to the column's size, as for hand-written procedures.
    EXPECT_EQ(valor("select size from dbo.procedure_param_size where proc_name = 'kit.stored_iae_carreta' "
                    "and param_name = 'placa'")
                  .toInt(),
              7);

    struct Recusa {
        const char* tipo;
        QVariant id;
        QVariant placa;
        const char* mensagem;
    };
    const Recusa recusas[] = {
        {"I", {}, "  ", "Placa não informada."},
        {"A", 999999, "AAA1111", "Veículo não cadastrado(a)."},
        {"E", 999999, {}, "Veículo não cadastrado(a)."},
    };
    for (const Recusa& recusa : recusas) {
        SCOPED_TRACE(recusa.tipo);
        try {
            executa(recusa.tipo, recusa.id, recusa.placa);
            ADD_FAILURE() << "accepted";
        } catch (const korv::db::DbError& erro) {
            EXPECT_TRUE(QString(erro.what()).contains(QString::fromUtf8(recusa.mensagem))) << erro.what();
        }
    }
    executa("E", id, {});
    EXPECT_EQ(valor("select count(*) from kit.carreta").toInt(), 0);
}

// A screen opens at the size its layout needs: every tool-bar button can be clicked.
TEST_F(KitTest, ScreensOpenWithEveryToolBarButtonReachable)
{
    form = qobject_cast<TFCadPais*>(AbreFormularioPorNome("TFCadPais", false));
    user::processEvents();
    const QRect barra = form->ToolBar->contentsRect();
    for (QPushButton* botao : {form->Incluir, form->Alterar, form->Excluir, form->Gravar, form->Cancelar,
                               form->Pesquisar, form->Sair}) {
        SCOPED_TRACE(botao->objectName().toStdString());
        EXPECT_TRUE(botao->isVisible());
        EXPECT_TRUE(barra.contains(botao->geometry())) << "folded behind the tool bar's extension";
    }
    EXPECT_GE(form->width(), form->sizeHint().width());
    // A picture of the screen at its opening size, beside the test program.
    const QString arquivo = QDir(qEnvironmentVariable("KORVELTA_BINARY_DIR", QDir::tempPath()))
                                .filePath(QStringLiteral("tests/cadmodel/pais_abertura.png"));
    EXPECT_TRUE(form->grab().save(arquivo)) << arquivo.toStdString();
}

// A hub's page asks before it drops a screen whose record is being changed: "No" keeps the screen
// and what was typed, "Yes" replaces it; a screen closed by its own Sair leaves the page empty.
TEST_F(KitTest, HubPageAsksBeforeDroppingAPendingChange)
{
    korv::ui::FormRegistry::add<TFCadPais>();
    THubTelas pagina;
    QPointer<TFCadPais> pais = qobject_cast<TFCadPais*>(pagina.Abre("TFCadPais"));
    ASSERT_TRUE(pais);
    EXPECT_FALSE(pais->Sair->isVisibleTo(pais)) << "the hub closes its screens";
    user::click(pais->Incluir);
    user::typeText(pais->Edit("SIGLA"), "URU");

    hook.answerMessageContaining("não gravada", QMessageBox::No);
    EXPECT_EQ(pagina.Abre("TFCadPais"), nullptr);
    EXPECT_EQ(pagina.TelaAtual(), pais.data()) << "the clerk kept the change";
    EXPECT_EQ(pais->Edit("SIGLA")->text(), "URU");

    hook.answerMessageContaining("não gravada", QMessageBox::Yes);
    QPointer<QWidget> nova = pagina.Abre("TFCadPais");
    user::processEvents();
    EXPECT_TRUE(pais.isNull());
    EXPECT_EQ(pagina.TelaAtual(), nova.data());

    QPointer<QWidget> semAlteracao = nova;
    ASSERT_TRUE(pagina.Abre("TFCadPais")) << "a screen in browse is replaced without a question";
    user::processEvents();
    EXPECT_TRUE(semAlteracao.isNull());
    EXPECT_TRUE(hook.unanswered().empty());

    pagina.TelaAtual()->close();
    user::processEvents();
    EXPECT_EQ(pagina.TelaAtual(), nullptr);
}

TEST_F(KitTest, RegistryNamesScreensByClassAndTellsUsersTheirTitles)
{
    korv::ui::FormRegistry::add<TFCadPais>();
    EXPECT_TRUE(korv::ui::FormRegistry::contains("tfcadpais"));
    korv::ui::FormRegistry::setTitle("TFCadAlgoFuturo", "Algo Futuro");
    EXPECT_EQ(korv::ui::FormRegistry::unavailableMessage("TFCadAlgoFuturo"),
              "A tela \"Algo Futuro\" não está disponível nesta versão.");
    EXPECT_EQ(korv::ui::FormRegistry::unavailableMessage("TFDesconhecida"),
              "Esta tela não está disponível nesta versão.");
}

}  // namespace
