// The base master-data form as a user drives it: a two-key screen on a small table opened
// through the form opener; include, change and delete through its record procedure, rights
// switching buttons off, refused saves, reasons and the caption.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "forms/UCadModel.h"
#include "forms/UCadMotivo.h"
#include "forms/ULogAlteracao.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/Fixture.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;
using korv::db::DatasetState;

// A two-key screen as the descendants build it.
class TFCadTarifaTeste : public TFCadModel {
public:
    // Puts the query, the procedure, the bound edits and the settings in place first and calls
    // FormCreate last, so that the base form starts with a complete screen. Keep that order when
    // adding to it.
    explicit TFCadTarifaTeste(bool pedeMotivo = false)
    {
        setObjectName("FCadTarifaTeste");
        setWindowTitle("Cadastro de Tarifa");
        Qry->setSql(cadtest::SqlTarifa);
        Stored->setProcedureName("STORED_IAE_KT_TARIFA");
        // The object name is the prefix plus the field name, as in DbEdt_VALOR; the tests find the
        // controls by it. Each edit is a child of Painel, which deletes it.
        for (const char* campo : {"GRUPO", "CODIGO", "DESCRICAO", "VALOR"}) {
            auto* edit = new korv::ui::DBEdit(Painel);
            edit->setObjectName(QStringLiteral("DbEdt_") + QLatin1String(campo));
            edit->bind(ds, QLatin1String(campo));
        }
        // The two level names must match those the tests grant rights on. The return parameters
        // carry both halves of the key back from the procedure, and chaveSimples is false because
        // the key has two parts. The reason type, 4, is what the reason dialog is later expected
        // to receive.
        SetVar({.nivel2 = "Tabela",
                .nivel3 = "Tarifa",
                .paramRetorno1 = "@RET_GRUPO",
                .paramRetorno2 = "@RET_CODIGO",
                .chaveSimples = false,
                .pedeMotivo = pedeMotivo,
                .tipoMotivo = 4});
        FormCreate();
    }
};

// Table and procedure are created once for the suite, while the rows are reset for every test. The
// tests can therefore count rows exactly.
class CadModelTest : public cadtest::SessaoTest {
protected:
    static void SetUpTestSuite()
    {
        // The base set-up comes first, since the scripts need the database it prepares.
        SessaoTest::SetUpTestSuite();
        runScript(cadtest::TabelaTarifa);
        runScript(cadtest::ProcedimentoTarifa);
    }
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Starts each test from an empty log and the single row AB/1. The key 2 expected for an
        // insert and the row counts of 0 and 1 depend on it.
        runScript("truncate dbo.kt_tarifa, dbo.kt_log");
        main().execute("insert into dbo.kt_tarifa values ('AB', 1, 'PRIMEIRA', null, 10, null)");
    }
    void TearDown() override
    {
        if (form)
            form->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The opener builds the form itself and fills the pointer, with no way to pass pedeMotivo; the
    // variant that asks for a reason is therefore built by hand and then shown. Either way the
    // form is kept for the helpers and for TearDown.
    TFCadTarifaTeste& abre(bool pedeMotivo = false)
    {
        TFCadTarifaTeste* tela = nullptr;
        if (pedeMotivo) {
            tela = new TFCadTarifaTeste(true);
            MostraFormulario(tela, false);
        } else {
            AbreFormulario(tela, false);
        }
        form = tela;
        return *tela;
    }
    // Browses the record of the key, as a lookup would leave it.
    void mostra(const QString& grupo, const QString& codigo)
    {
        // The query is closed before its two parameters change and then reopened, so it reads the
        // new key. Botoes is called by hand because the record did not come through one of the
        // screen's own buttons.
        form->Qry->close();
        form->Qry->setParamValues({grupo, codigo.toInt()});
        form->Qry->open();
        form->Botoes();
    }
    // Types into the named control as a user does, and leaves it unless told otherwise.
    void digita(const char* nome, const char* texto, bool sai = true)
    {
        user::typeText(user::control<QWidget>(form, QLatin1String(nome)), QString::fromUtf8(texto), sai);
    }
    // Reads what the user sees in the control, which can differ from what the dataset or the table
    // holds.
    QString texto(const char* nome) { return user::control<QLineEdit>(form, QLatin1String(nome))->text(); }
    bool habilitado(const char* nome)
    {
        return user::control<QWidget>(form, QLatin1String(nome))->isEnabled();
    }

    QPointer<TFCadTarifaTeste> form;
};

TEST_F(CadModelTest, IncluirTypeGravarShowsTheRowUnderTheReturnedKey)
{
    // Rights are given before the screen opens, as its buttons are checked right after.
    todosDireitosNivel3("Tabela", "Tarifa");
    abre();
    EXPECT_TRUE(habilitado("Incluir"));
    // "Not (a or b)" requires both controls to be off, as "a and b" elsewhere requires both to be
    // on.
    EXPECT_FALSE(habilitado("Gravar") || habilitado("DbEdt_DESCRICAO"));

    user::click(form, "Incluir");
    EXPECT_EQ(form->Acao(), "I");
    EXPECT_TRUE(habilitado("Gravar") && habilitado("DbEdt_DESCRICAO"));
    EXPECT_FALSE(habilitado("Incluir") || habilitado("Sair"));
    digita("DbEdt_GRUPO", "AB");
    // A key the procedure will not use: the row is saved as 2, so the screen can show 2 only by
    // reading the returned key.
    digita("DbEdt_CODIGO", "77");
    digita("DbEdt_DESCRICAO", "SEGUNDA");
    digita("DbEdt_VALOR", "12,50", false);  // still in the edit when saving
    user::click(form, "Gravar");

    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(valor("select descricao from dbo.kt_tarifa where grupo = 'AB' and codigo = 2").toString(),
              "SEGUNDA");
    // The comma typed becomes a decimal point, and the text keeps the four decimal places of the
    // column.
    EXPECT_EQ(valor("select valor::text from dbo.kt_tarifa where codigo = 2").toString(), "12.5000");
    EXPECT_EQ(texto("DbEdt_CODIGO"), "2");  // the procedure's key, not the typed 77
    EXPECT_EQ(form->Qry->state(), DatasetState::Browse);
    EXPECT_TRUE(form->Acao().isEmpty());
    EXPECT_TRUE(habilitado("Incluir") && habilitado("Alterar") && habilitado("Excluir"));
    EXPECT_FALSE(habilitado("Gravar") || habilitado("DbEdt_DESCRICAO"));
    // In PostgreSQL a null on either side would make the whole string null, so this one check
    // needs both columns filled.
    EXPECT_EQ(valor("select acao || acao_web from dbo.kt_log").toString(), "IN");
}

TEST_F(CadModelTest, AlterarThenExcluirWithItsConfirmation)
{
    todosDireitosNivel3("Tabela", "Tarifa");
    abre();
    mostra("AB", "1");
    user::click(form, "Alterar");
    // The edit still holds PRIMEIRA; typing without clearing would not leave MUDADA alone in it.
    user::clearText(user::control<QWidget>(form, "DbEdt_DESCRICAO"));
    digita("DbEdt_DESCRICAO", "MUDADA");
    user::click(form, "Gravar");
    EXPECT_EQ(valor("select descricao from dbo.kt_tarifa where codigo = 1").toString(), "MUDADA");
    EXPECT_EQ(texto("DbEdt_DESCRICAO"), "MUDADA");

    // Answering No must leave both the row and the open query as they were. The answer serves one
    // question, so another is arranged before the second click.
    hook.answerMessageContaining("Confirma exclusão?", QMessageBox::No);
    user::click(form, "Excluir");
    EXPECT_EQ(valor("select count(*) from dbo.kt_tarifa").toInt(), 1);
    EXPECT_TRUE(form->Qry->isActive());

    hook.answerMessageContaining("Confirma exclusão?", QMessageBox::Yes);
    user::click(form, "Excluir");
    EXPECT_EQ(valor("select count(*) from dbo.kt_tarifa").toInt(), 0);
    EXPECT_FALSE(form->Qry->isActive());  // two keys: the query is closed
    // The action stays "E" after a removal, whereas a save leaves it empty.
    EXPECT_EQ(form->Acao(), "E");
    EXPECT_FALSE(habilitado("Alterar") || habilitado("Excluir"));
    EXPECT_TRUE(hook.unanswered().empty());
}

TEST_F(CadModelTest, RightsSwitchButtonsOff)
{
    // Only Alterar is granted, so a button that ignored its right would show up beside it.
    direitoNivel3("Tabela", "Tarifa", "Incluir", "N");
    direitoNivel3("Tabela", "Tarifa", "Alterar", "S");
    direitoNivel3("Tabela", "Tarifa", "Excluir", "N");
    abre();
    EXPECT_FALSE(habilitado("Incluir"));
    mostra("AB", "1");
    EXPECT_FALSE(habilitado("Incluir") || habilitado("Excluir"));
    EXPECT_TRUE(habilitado("Alterar") && habilitado("Pesquisar"));
    // Entering and leaving the edit makes the screen set its buttons again; the denied Incluir
    // must not come back on the way.
    user::click(form, "Alterar");
    user::click(form, "Cancelar");
    EXPECT_FALSE(habilitado("Incluir"));
    EXPECT_TRUE(habilitado("Alterar"));
}

TEST_F(CadModelTest, ARefusedSaveKeepsTheTypedValues)
{
    todosDireitosNivel3("Tabela", "Tarifa");
    abre();
    user::click(form, "Incluir");
    digita("DbEdt_GRUPO", "AB");
    // This description makes the procedure refuse the row, with the message expected below.
    digita("DbEdt_DESCRICAO", "ERRO");
    user::click(form, "Gravar");

    // Stops the test if no message came, since front() may not be called on an empty list.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains("Descrição recusada pelo cadastro."));
    // Still in insert after the refusal, so the user can correct the values and press Gravar
    // again.
    EXPECT_EQ(form->Qry->state(), DatasetState::Insert);
    EXPECT_EQ(form->Acao(), "I");
    EXPECT_EQ(texto("DbEdt_GRUPO"), "AB");
    EXPECT_EQ(texto("DbEdt_DESCRICAO"), "ERRO");
    EXPECT_TRUE(habilitado("Gravar") && habilitado("Cancelar"));
    EXPECT_EQ(valor("select count(*) from dbo.kt_tarifa").toInt(), 1);

    // Cancelling the insert on an empty result leaves the two-key query closed.
    user::click(form, "Cancelar");
    EXPECT_FALSE(form->Qry->isActive());
    EXPECT_FALSE(habilitado("DbEdt_GRUPO"));
    EXPECT_TRUE(habilitado("Incluir"));
}

TEST_F(CadModelTest, AReasonIsAskedBeforeSavingAndReachesTheProcedure)
{
    todosDireitosNivel3("Tabela", "Tarifa");
    abre(true);
    mostra("AB", "1");
    user::click(form, "Alterar");
    // The reason dialog is not registered yet, so the save stops at the message: no log entry, and
    // the edit stays open. The registration has to remain below this half of the test.
    user::click(form, "Gravar");
    EXPECT_EQ(hook.messages(), QStringList{"Esta tela não está disponível nesta versão."});
    EXPECT_EQ(valor("select count(*) from dbo.kt_log").toInt(), 0);
    EXPECT_EQ(form->Qry->state(), DatasetState::Edit);

    RegistraFormsMotivo();
    int tipoPedido = 0;
    // Runs while the second click on Gravar is waiting for the dialog. It fills the dialog as a
    // user would and hands back the result that Btn_OK set.
    hook.answerDialog("TFLogAlteracao", [&](QWidget& tela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(tela);
        tipoPedido = dialogo.property("TipoMotivo").toInt();
        // findText gives -1 when the text is not in the list, which would leave nothing selected;
        // the item must therefore match in full, with its " - 1".
        dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText("REAJUSTE ANUAL - 1"));
        dialogo.Memo_Observacao->setPlainText("REAJUSTE ANUAL");
        user::click(dialogo.Btn_OK);
        return dialogo.result();
    });
    user::click(form, "Gravar");
    // The variable started at 0, so 4 proves both that the dialog ran and that it received the
    // type set in the constructor.
    EXPECT_EQ(tipoPedido, 4);
    // The log holds the reason without the " - 1" of the list item.
    EXPECT_EQ(valor("select motivo from dbo.kt_log").toString(), "REAJUSTE ANUAL");
    EXPECT_EQ(form->Qry->state(), DatasetState::Browse);
}

TEST_F(CadModelTest, AMinimizedScreenShowsTheLastWordOfItsCaption)
{
    abre();
    EXPECT_EQ(form->TituloCurto, "Tarifa");
    form->showMinimized();
    // The title changes in answer to the window's state change, so pending events are handled
    // before it is read.
    user::processEvents();
    EXPECT_EQ(form->windowTitle(), "Tarifa");
    form->showNormal();
    user::processEvents();
    // Restoring brings back the full caption, so the short one replaces it only while the window
    // is minimized.
    EXPECT_EQ(form->windowTitle(), "Cadastro de Tarifa");
}

}  // namespace
