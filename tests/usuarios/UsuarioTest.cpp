// The users' screen as an administrator drives it: saving and deleting a user, the password
// cleared or inactivated through the database, the web sessions, rights toggled with their
// cascade and copied between users.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "FuncaoGlobal/UGlobais.h"
#include "app/UCadUsuario.h"
#include "app/UCopiaDireitosUsuario.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;
using korv::db::DatasetState;

// Works the user screen through simulated clicks and typing, then reads the database to see what
// each action really wrote. SetUp seeds ANA in groups 1 and 2 and opens a new screen, tela, for
// each test. A test then makes a user current with vaiPara and walks the level grids from the top
// down with escolhe, because a lower grid is searched for an entry of the one chosen above it. The
// inherited hook answers the message boxes and dialogs and keeps the texts shown. Checks go
// through direito and conta on the session, and through sessoes as the administrator.
class UsuarioTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        // ANA exists in two company groups; in group 1 she holds "Cadastro" with what hangs on it.
        runScript(R"(
            select dbo.stored_deletar_usuario_cascata('ANA', g) from generate_series(1, 3) g;
            delete from dbo.modulousua where upper(usuario) = 'ANA';
            truncate dbo.internet_session, dbo.copiadireitousu_log, dbo.modulousua_senha_log;
            insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'ANA', 'Ana 1'), (2, 'ANA', 'Ana 2');
            select dbo.completadireitosusuario(1, 'ANA', 'S');
            select dbo.completadireitosusuario(2, 'ANA', 'N');
            insert into dbo.internet_session (username) values ('ANA'), ('ANA'), ('ADMIN');
        )");
        // The operator changes users: the screen's buttons are his.
        todosDireitosNivel3(QStringLiteral("Manutenção"), QStringLiteral("Cadastro Usuário"));
        // Created only after the seed rows and the operator's rights are in place, so that the
        // screen opens on them.
        tela = std::make_unique<TFCadUsuario>();
        // The fixture's unique_ptr owns the screen. If closing also deleted it, the later reset
        // would delete it a second time.
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        tela->show();
    }
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down; left to the member's own
        // destructor, it would outlive that step.
        tela.reset();
        SessaoTest::TearDown();
    }
    // The group is part of the key because ANA exists in more than one. ASSERT_TRUE needs a void
    // function, and its failure ends this helper, not the calling test.
    void vaiPara(int grupo, const QString& usuario)
    {
        ASSERT_TRUE(tela->Qry_Usuario->locate("COD_GRUPOEMPRESA;USUARIO", {grupo, usuario}));
    }
    // Makes the entry current on its grid (level 1 to 5, or the buttons of 3 or 4).
    void escolhe(TFCadUsuario::Grade& grade, const QString& campo, const QString& texto)
    {
        ASSERT_TRUE(grade.Qry->locate(campo, texto)) << texto.toStdString();
    }
    int conta(const QString& sql) { return valor(sql).toInt(); }
    // Web sessions are out of the program's reach: counted as the administrator.
    static int sessoes(const QString& sql) { return adminValue(sql).toInt(); }
    // Sums up the matching rows in one string: "N" or "S" when they all agree, both letters when
    // they differ, empty when no row matches. An expected "N" therefore also proves that rows
    // exist. The table argument names the column, and the condition starts with the rest of the
    // table name: "menu" with "2menu where ..." reads enabled_menu from dbo.acessonivel2menu.
    QString direito(const QString& tabela, const QString& condicao)
    {
        return valor("select string_agg(distinct enabled_" + tabela + ", '') from dbo.acessonivel" + condicao).toString();
    }

    std::unique_ptr<TFCadUsuario> tela;
};

TEST_F(UsuarioTest, ALevelTwoEntryTurnedOffClosesItsLevelThreeEntriesAndTheirButtonsOnly)
{
    vaiPara(1, "ANA");
    // Niveis counts from zero, so index 0 is level 1 and index 1 is level 2.
    escolhe(tela->Niveis[0], "DESC_NIVEL1", "OPERACIONAL");
    escolhe(tela->Niveis[1], "DESC_NIVEL2", "Cadastro");
    // A double click on the row toggles it, as the Alterna button does further down; the test uses
    // both ways in.
    user::doubleClickGridRow(tela->Niveis[1].Grade, tela->Niveis[1].Grade->currentRowIndex());

    const QString ana = " where cod_grupoempresa = 1 and usuario = 'ANA' and desc_nivel2 = 'Cadastro'";
    EXPECT_EQ(direito("menu", "2menu" + ana), "N");
    EXPECT_EQ(direito("menu", "3menu" + ana), "N");
    EXPECT_EQ(direito("btn", "3btn" + ana), "N");
    EXPECT_EQ(direito("menu", "4menu" + ana), "S");  // levels 4 and 5 are not touched
    // "Tabela" is a sibling at level two, so its level-three entries must stay open.
    EXPECT_EQ(direito("menu", "3menu where cod_grupoempresa = 1 and usuario = 'ANA' and desc_nivel2 = 'Tabela'"), "S");
    // The screen has to follow the cascade too: without any reload by the test, the level-three
    // dataset stands on its first row and already reads "N".
    EXPECT_EQ(tela->Niveis[2].Qry->recNo(), 1);
    EXPECT_EQ(tela->Niveis[2].Qry->fieldByName("ENABLED_MENU").asString(), "N");

    // Turned on again, nothing below opens.
    user::click(tela->Niveis[1].Alterna);
    EXPECT_EQ(direito("menu", "2menu" + ana), "S");
    EXPECT_EQ(direito("menu", "3menu" + ana), "N");
    EXPECT_EQ(direito("btn", "3btn" + ana), "N");
}

TEST_F(UsuarioTest, LevelThreeAndFourEntriesCloseTheirButtonsAndButtonsToggleAlone)
{
    vaiPara(1, "ANA");
    escolhe(tela->Niveis[1], "DESC_NIVEL2", "Tabela");
    escolhe(tela->Niveis[2], "DESC_NIVEL3", "Capacidade");
    // One button is refused by itself first, so that the later closing of the whole entry meets a
    // mixture of "N" and "S".
    escolhe(tela->Btn3, "DESC_BTN", "Alterar");
    user::doubleClickGridRow(tela->Btn3.Grade, tela->Btn3.Grade->currentRowIndex());
    const QString capacidade = " where usuario = 'ANA' and cod_grupoempresa = 1 and desc_nivel3 = 'Capacidade'";
    EXPECT_EQ(direito("btn", "3btn" + capacidade + " and desc_btn = 'Alterar'"), "N");
    // A button's toggle goes neither sideways nor up: the other buttons of "Capacidade" and the
    // entry itself keep "S".
    EXPECT_EQ(direito("btn", "3btn" + capacidade + " and desc_btn <> 'Alterar'"), "S");
    EXPECT_EQ(direito("menu", "3menu" + capacidade), "S");

    user::click(tela->Niveis[2].Alterna);
    EXPECT_EQ(direito("menu", "3menu" + capacidade), "N");
    // "Alterar" was already "N" before this click. A single "N" for all buttons shows that the
    // cascade sets the value and does not flip each row, which would have turned "Alterar" back to
    // "S".
    EXPECT_EQ(direito("btn", "3btn" + capacidade), "N");

    // "Grupos" hangs on "Cadastro", so level two has to leave "Tabela" before level three can find
    // it.
    escolhe(tela->Niveis[1], "DESC_NIVEL2", "Cadastro");
    escolhe(tela->Niveis[2], "DESC_NIVEL3", "Grupos");
    escolhe(tela->Niveis[3], "DESC_NIVEL4", "Grupo de Empresa");
    user::click(tela->Niveis[3].Alterna);
    const QString grupo = " where usuario = 'ANA' and cod_grupoempresa = 1 and desc_nivel4 = 'Grupo de Empresa'";
    EXPECT_EQ(direito("menu", "4menu" + grupo), "N");
    EXPECT_EQ(direito("btn", "4btn" + grupo), "N");
    // The other group's rows of the same name are not touched.
    EXPECT_EQ(direito("menu", "4menu where usuario = 'ANA' and cod_grupoempresa = 2 and desc_nivel4 = 'Grupo de Empresa'"), "N");
    // This entry's name begins with the toggled one's, so it would close as well if rows were
    // matched by prefix and not by the whole description.
    EXPECT_EQ(direito("menu", "4menu where usuario = 'ANA' and cod_grupoempresa = 1 and desc_nivel4 = 'Grupo de Empresa Cliente'"), "S");
}

TEST_F(UsuarioTest, SavingChecksFirstThenWritesTheRowClearsSessionsAndKeepsTheUserAndGroupCurrent)
{
    user::click(tela.get(), "Incluir");
    const int rio = tela->DBLCB_Grupo->findText("RIO");
    tela->DBLCB_Grupo->setCurrentIndex(rio);
    // Qt emits activated only when a user picks an item, not on setCurrentIndex, so the test emits
    // it to let the screen react to the choice.
    emit tela->DBLCB_Grupo->activated(rio);
    user::click(tela.get(), "Gravar");
    EXPECT_EQ(hook.messages(), QStringList{"Preenchimento obrigatório dos campos em Vermelho."});
    // The refused save leaves the insertion open, and ANA's two sessions survive it: the check
    // comes before anything is written or cleared.
    EXPECT_EQ(tela->Qry_Usuario->state(), DatasetState::Insert);
    EXPECT_EQ(sessoes("select count(*) from dbo.internet_session where username = 'ANA'"), 2);

    user::typeText(user::control<QWidget>(tela.get(), "DbEdt_Usuario"), "ana");
    user::click(tela.get(), "Gravar");
    // Typed as "ana", stored as "ANA": the seeded rows of groups 1 and 2 plus the new one of group
    // 3 make three.
    EXPECT_EQ(conta("select count(*) from dbo.modulousua where usuario = 'ANA'"), 3);
    // Sessions carry a user name and no group here, so saving ANA in group 3 ends both of hers. Of
    // the three seeded, only ADMIN's is left.
    EXPECT_EQ(sessoes("select count(*) from dbo.internet_session where username = 'ANA'"), 0);
    EXPECT_EQ(sessoes("select count(*) from dbo.internet_session"), 1);
    // The new user has a refused row for every entry, ready to be toggled.
    EXPECT_GT(conta("select count(*) from dbo.acessonivel2menu where cod_grupoempresa = 3 and usuario = 'ANA'"), 0);
    EXPECT_EQ(tela->Qry_Usuario->fieldByName("COD_GRUPOEMPRESA").asInteger(), 3);
    EXPECT_EQ(tela->Qry_Usuario->fieldByName("USUARIO").asString(), "ANA");
    EXPECT_EQ(tela->Qry_Usuario->state(), DatasetState::Browse);
}

TEST_F(UsuarioTest, DeletingAUserRemovesHisRowAndRightsOnlyOnYes)
{
    vaiPara(2, "ANA");
    const QString direitos = "select count(*) from dbo.acessonivel2menu where cod_grupoempresa = 2 and usuario = 'ANA'";
    // Serves twice: as the count that a "No" must leave unchanged, and as the expected count for
    // group 1 at the end. Both groups were completed by the same function, so they hold equally
    // many level-two rows.
    const int antes = conta(direitos);
    hook.answerMessageContaining("Confirma exclusão", QMessageBox::No);
    user::click(tela.get(), "Excluir");
    EXPECT_EQ(conta(direitos), antes);

    hook.answerMessageContaining("Confirma exclusão", QMessageBox::Yes);
    user::click(tela.get(), "Excluir");
    EXPECT_EQ(conta(direitos), 0);
    // Two rows were seeded and only the one of group 2 is gone.
    EXPECT_EQ(conta("select count(*) from dbo.modulousua where usuario = 'ANA'"), 1);
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel2menu where cod_grupoempresa = 1 and usuario = 'ANA'"), antes);
}

TEST_F(UsuarioTest, PasswordsAreInactivatedAndClearedThroughTheDatabaseAndRecorded)
{
    // Cost 4 is the lowest that pgcrypto takes for bf, which keeps the hashing quick.
    runAsAdmin("update dbo.modulousua set senha = public.crypt('segredo', public.gen_salt('bf', 4)) "
               "where cod_grupoempresa = 1 and usuario = 'ANA'");
    vaiPara(1, "ANA");
    // Clearing is offered only once the user is being edited, after "Alterar" below; inactivating
    // works while browsing.
    EXPECT_FALSE(tela->Btn_LimparSenha->isEnabled());
    hook.answerMessageContaining("Inativar Senha", QMessageBox::Yes);
    user::click(tela.get(), "Btn_InativarSenha");
    EXPECT_TRUE(hook.messages().contains("A senha do usuário foi inativada com sucesso!"));
    EXPECT_FALSE(valor("select dbo.issenhavalida(1, 'ANA', 'segredo')").toBool());
    // Inactive is not the same as empty: the old password no longer opens the account, yet the
    // user still counts as having one.
    EXPECT_FALSE(valor("select dbo.issenhavazia(1, 'ANA')").toBool());

    user::click(tela.get(), "Alterar");
    user::click(tela.get(), "Btn_LimparSenha");
    EXPECT_TRUE(tela->LimpaSenhaPendente());
    EXPECT_EQ(valor("select dbo.usuario_tem_senha(1, 'ANA')").toBool(), true);  // only Gravar clears it
    user::click(tela.get(), "Gravar");
    EXPECT_TRUE(valor("select dbo.issenhavazia(1, 'ANA')").toBool());
    // SetUp truncates this log, so it holds exactly these two actions, in the order they were done
    // and under the operator's name.
    EXPECT_EQ(valor("select string_agg(acao || ':' || usuario_acao, ',' order by id) from dbo.modulousua_senha_log")
                  .toString(),
              "INATIVA:OPERADOR,LIMPA:OPERADOR");
}

TEST_F(UsuarioTest, TheRegistrationNumberAndTheSessionsOfTheCurrentUser)
{
    vaiPara(2, "ANA");
    user::click(tela.get(), "Btn_Matricula");
    // The number is the group padded to four digits followed by the first four characters of the
    // encoded name; for group 2 it starts with "0002".
    const QString esperado = "0002" + valor("select left(dbo.criptografa('ANA'), 4)").toString();
    EXPECT_EQ(hook.messages().value(0), esperado);
    // Guards the expected value itself: if the function gave nothing or too little, the text would
    // be shorter than 4 + 4 characters.
    EXPECT_EQ(esperado.size(), 8);

    user::click(tela.get(), "Btn_LimparSessao");
    // Messages accumulate over the test, so this is the second one. value() gives an empty string
    // past the end, which fails the comparison without a crash.
    EXPECT_EQ(hook.messages().value(1), "A sessão do usuário foi limpa com sucesso!");
    EXPECT_EQ(sessoes("select count(*) from dbo.internet_session"), 1);
}

TEST_F(UsuarioTest, ASisterSystemLookupFillsItsFieldAndACancelledOneEmptiesIt)
{
    vaiPara(1, "ANA");
    user::click(tela.get(), "Alterar");
    // The choice is prepared before the click, because the lookup opens and is answered while the
    // click is still running.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "20");
    user::click(tela->SB_PesqGrpVev);
    EXPECT_EQ(tela->Qry_Usuario->fieldByName("ID_GRUPO_VEV").asInteger(), 20);
    // The last argument makes the same lookup end in a cancel. The field holds 20 by now, so
    // finding it null shows it was emptied and not merely left alone.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "20", true);
    user::click(tela->SB_PesqGrpVev);
    EXPECT_TRUE(tela->Qry_Usuario->fieldByName("ID_GRUPO_VEV").isNull());
}

TEST_F(UsuarioTest, CopyingRightsReplacesTheDestinationsAndLogsTheCopy)
{
    vaiPara(1, "ANA");
    int pedidos = 0;
    // Makes one attempt: registers what to do in the dialog, then presses the button that opens
    // it. Inside the handler, tela is the dialog and hides the fixture's screen of that name.
    auto copia = [&](const QString& destino, const QString& grupo) {
        hook.answerDialog("TFCopiaDireitosUsuario", [=, &pedidos](QWidget& tela) {
            auto& dialogo = static_cast<TFCopiaDireitosUsuario&>(tela);
            EXPECT_EQ(dialogo.CB_GrupoOrigem->currentText(), "SAO");
            EXPECT_EQ(dialogo.Edt_UsuarioOrigem->text(), "ANA");
            dialogo.Edt_UsuarioDestino->setText(destino);
            dialogo.CB_GrupoDestino->setCurrentIndex(dialogo.CB_GrupoDestino->findText(grupo));
            user::click(dialogo.Btn_Copiar);
            // Counts the dialogs that really opened. The expectations in the handler would be
            // skipped silently if it never ran, which the check for 3 below catches.
            ++pedidos;
            return 0;
        });
        user::click(tela.get(), "Btn_CopiaDireitos");
    };
    copia("", "BHZ");
    EXPECT_EQ(hook.messages().value(0), "Preencha todos os campos!");
    copia("NINGUEM", "BHZ");
    EXPECT_TRUE(hook.messages().value(1).contains("não cadastrado")) << hook.messages().value(1).toStdString();
    // Neither the incomplete attempt nor the unknown user leaves a trace in the log.
    EXPECT_EQ(conta("select count(*) from dbo.copiadireitousu_log"), 0);

    copia("ana", "BHZ");
    EXPECT_EQ(hook.messages().value(2), "Permissões copiadas com sucesso!");
    EXPECT_EQ(pedidos, 3);
    // ANA began group 2 with refused rows, so as many "S" rows there as she has in group 1 shows
    // that the copy replaced them.
    EXPECT_EQ(conta("select count(*) from dbo.acessonivel3menu where cod_grupoempresa = 2 and enabled_menu = 'S'"),
              conta("select count(*) from dbo.acessonivel3menu where cod_grupoempresa = 1 and usuario = 'ANA' "
                    "and enabled_menu = 'S'"));
    // The destination is found whatever its case, but logged as typed: "ana", while the source
    // reads "ANA".
    EXPECT_EQ(valor("select usuario_origem || '>' || usuario_destino || ' ' || grupo_origem || '>' || grupo_destino || "
                    "' ' || usuario_acao from dbo.copiadireitousu_log")
                  .toString(),
              "ANA>ana SAO>BHZ OPERADOR");
}

}  // namespace
