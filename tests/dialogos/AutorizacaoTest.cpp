// The supervisor's authorisation as a clerk's screen asks for it: the supervisor types group,
// user, password and justification; every refusal reads alike; repeated failures lock the account
// for a while; the authorisation is recorded with who asked.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "forms/UAutorizacao.h"
#include "tests/dialogos/DialogosFixture.h"

namespace {

using dialogostest::user::clearText;
using dialogostest::user::click;
using dialogostest::user::typeText;

const QString kRecusa = QStringLiteral("Usuário ou senha Inválidos!");

class AutorizacaoTest : public dialogostest::DialogosTest {
protected:
    // Emptying the log and the failed tries keeps a lock or a record from one test out of the
    // next. SUPERV may authorise the reversal for ND but has it switched off for AWB; OUTRO holds
    // only a different right, so each kind of refusal has a user to show it.
    void SetUp() override
    {
        DialogosTest::SetUp();
        runScript(
            "delete from dbo.autorizacao_log; delete from dbo.autorizacao_tentativa;"
            "delete from dbo.acessonivel4menu where usuario in ('SUPERV', 'OUTRO');"
            "delete from dbo.modulousua where usuario in ('SUPERV', 'OUTRO');"
            "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'SUPERV', "
            "'Supervisor'), "
            "  (1, 'OUTRO', 'Sem direito');"
            "insert into dbo.acessonivel4menu values "
            "  (1, 'SUPERV', 'OPERACIONAL', 'Operação', 'Lançamento ND', 'Autoriza Extorno', 'S'),"
            "  (1, 'SUPERV', 'OPERACIONAL', 'Operação', 'Lançamento AWB', 'Autoriza Extorno', 'N'),"
            "  (1, 'OUTRO', 'OPERACIONAL', 'Operação', 'Lançamento AWB', 'Autoriza Confrete', 'S');");
        // Both users get the same password, so a refusal of OUTRO comes from the missing right and
        // not from the password.
        defineSenha(1, "SUPERV", "SEGREDO");
        defineSenha(1, "OUTRO", "SEGREDO");
        UsuarioLogado = QStringLiteral("OPERADOR");
        // The asking operator is in group 2 and the supervisor in group 1, so mixing up the two in
        // the log would show.
        GrupoEmpresaLogado = 2;
        entraNoBanco(main(), 2, UsuarioLogado);  // the operator who asks
    }

    struct Tentativa {
        QString grupo;
        QString usuario;
        QString senha;
        QString justificativa;
    };
    // Types one try into the dialog and presses OK.
    static void tenta(TFAutorizacao& dialogo, const Tentativa& t)
    {
        // Tries are made in the same open dialog, so each field is emptied first; otherwise the
        // new text would be added to that of the last try.
        clearText(dialogo.Edt_Grupo);
        typeText(dialogo.Edt_Grupo, t.grupo);
        clearText(dialogo.Ed_Usuario);
        typeText(dialogo.Ed_Usuario, t.usuario);
        clearText(dialogo.Ed_Senha);
        typeText(dialogo.Ed_Senha, t.senha);
        // Sets the text at once instead of typing it; the limit on typed characters has its own
        // test.
        dialogo.Memo->setPlainText(t.justificativa);
        click(dialogo.BtnOkEstorno);
    }
    // The supervisor's dialog for an ND reversal, answered with these tries in turn and, when
    // none was accepted, cancelled.
    void autoriza(const std::vector<Tentativa>& tentativas, const QString& nivel3 = "Lançamento ND")
    {
        // The handler holds references to the arguments, which stay alive because the dialog runs
        // inside the CriaAutorizacao call below. Each call registers its own handler.
        hook.answerDialog("TFAutorizacao", [&](QWidget& w) {
            auto& dialogo = dynamic_cast<TFAutorizacao&>(w);
            for (const Tentativa& t : tentativas) {
                tenta(dialogo, t);
                // An accepted dialog is finished, so the remaining tries must not be typed into
                // it.
                if (dialogo.result() == QDialog::Accepted)
                    return dialogo.result();
            }
            // A refusal leaves the dialog open, so it has to be cancelled for the call to return.
            click(dialogo.BitBtn1);
            return dialogo.result();
        });
        // The empty arguments are the preset group, user and justification; 60 is the most
        // characters the justification may have.
        TFAutorizacao::CriaAutorizacao(nullptr, "Operação", nivel3, "Autoriza Extorno", {}, {}, {}, 60);
        libera();
    }
    qint64 conta(const QString& sql) { return adminValue(sql).toLongLong(); }
};

TEST_F(AutorizacaoTest, AcceptedAfterARefusalFillsTheRegistersAndRecordsWhoAuthorised)
{
    // Filled beforehand so that the check below proves it is emptied, not merely left alone.
    RetornoPesquisa4 = QStringLiteral("ANTES");
    // The second try has user and password in small letters and is accepted, although both were
    // set up in capitals; the user is then returned and logged as SUPERV.
    autoriza({{"1", "superv", "errada", "cliente pediu"}, {"1", "superv", "segredo", "cliente pediu"}});
    EXPECT_EQ(hook.messages(), QStringList{kRecusa});
    EXPECT_EQ(hook.shown().back().icon, QMessageBox::Critical);
    EXPECT_EQ(RetornoPesquisa1, "1");
    EXPECT_EQ(RetornoPesquisa2, "SUPERV");
    EXPECT_EQ(RetornoPesquisa3, "cliente pediu");
    EXPECT_EQ(RetornoPesquisa4, "");
    // concat_ws skips nulls, so a column left unfilled would shorten the text and fail the
    // comparison. The last two fields must name the operator who asked, not the supervisor.
    EXPECT_EQ(
        adminValue("select concat_ws('|', cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
                   "desc_nivel4, justificativa, cod_grupoempresa_solicitante, usuario_solicitante) "
                   "from dbo.autorizacao_log")
            .toString(),
        "1|SUPERV|Operacional|Operação|Lançamento ND|Autoriza Extorno|cliente pediu|2|OPERADOR");
}

TEST_F(AutorizacaoTest, EveryRefusalReadsAlikeAndRecordsNoAuthorisation)
{
    struct Caso {
        const char* oQue;
        Tentativa tentativa;
        const char* nivel3;
    };
    // Each case spoils one part of an otherwise valid request. Since the message is the same for
    // all, the person typing cannot learn whether the user, the password or the right was at
    // fault.
    const Caso casos[] = {
        {"wrong password", {"1", "SUPERV", "ERRADA", ""}, "Lançamento ND"},
        {"unknown user", {"1", "NINGUEM", "SEGREDO", ""}, "Lançamento ND"},
        {"user of another group", {"2", "SUPERV", "SEGREDO", ""}, "Lançamento ND"},
        {"right disabled", {"1", "SUPERV", "SEGREDO", ""}, "Lançamento AWB"},
        {"right of another user", {"1", "OUTRO", "SEGREDO", ""}, "Lançamento ND"},
        {"letters in the group", {"1A", "SUPERV", "SEGREDO", ""}, "Lançamento ND"},
        {"empty password", {"1", "SUPERV", "", ""}, "Lançamento ND"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.oQue);
        hook.clear();
        // The old value must be gone after cancelling, so that a caller who reads this register
        // does not take an earlier answer for an authorisation.
        RetornoPesquisa1 = QStringLiteral("ANTES");
        autoriza({caso.tentativa}, QString::fromUtf8(caso.nivel3));
        EXPECT_EQ(hook.messages(), QStringList{kRecusa});
        EXPECT_EQ(RetornoPesquisa1, "") << "cancelled after the refusal";
    }
    EXPECT_EQ(conta("select count(*) from dbo.autorizacao_log"), 0);
}

TEST_F(AutorizacaoTest, RepeatedFailuresLockTheAccountForAWhile)
{
    // Five failures set the lock, so the sixth try is refused in spite of its right password,
    // making six messages in all.
    std::vector<Tentativa> tentativas(5, Tentativa{"1", "SUPERV", "ERRADA", ""});
    tentativas.push_back({"1", "SUPERV", "SEGREDO", ""});
    autoriza(tentativas);
    EXPECT_EQ(hook.messages().size(), 6);
    EXPECT_EQ(RetornoPesquisa1, "") << "the right password is refused while locked";

    // Another account is not locked.
    runScript(
        "insert into dbo.acessonivel4menu values "
        "(1, 'OUTRO', 'OPERACIONAL', 'Operação', 'Lançamento ND', 'Autoriza Extorno', 'S')");
    // OUTRO needed the right for ND added first, as the set-up gave it only a different one. Its
    // success shows that failures are counted by account, not for the whole program.
    autoriza({{"1", "OUTRO", "SEGREDO", ""}});
    EXPECT_EQ(RetornoPesquisa2, "OUTRO");

    // The program's role cannot erase the failures to lift the lock.
    EXPECT_ANY_THROW(main().execute("delete from dbo.autorizacao_tentativa"));
    // Moving the failures back in time would lift the lock just as deleting them would, so the
    // role must be denied both.
    EXPECT_ANY_THROW(
        main().execute("update dbo.autorizacao_tentativa set momento = momento - interval '1 hour'"));

    // Ten minutes after the last failure the account may try again.
    runScript("update dbo.autorizacao_tentativa set momento = momento - interval '11 minutes'");
    autoriza({{"1", "SUPERV", "SEGREDO", ""}});
    EXPECT_EQ(RetornoPesquisa2, "SUPERV");
    // Only the last try counts as an authorisation; the right password given during the lock left
    // no record.
    EXPECT_EQ(conta("select count(*) from dbo.autorizacao_log where usuario = 'SUPERV'"), 1);
}

// The limit holds in both ways text can arrive: a preset of 70 characters is cut to 60 on opening,
// and typing 61 keeps the first 60.
TEST_F(AutorizacaoTest, JustificationStopsAtItsLimit)
{
    const QString longa(70, QLatin1Char('x'));
    hook.answerDialog("TFAutorizacao", [&](QWidget& w) {
        auto& dialogo = dynamic_cast<TFAutorizacao&>(w);
        EXPECT_EQ(dialogo.Memo->toPlainText().size(), 60) << "a longer preset text is cut";
        dialogo.Memo->clear();
        typeText(dialogo.Memo, longa.left(61), false);
        EXPECT_EQ(dialogo.Memo->toPlainText(), longa.left(60)) << "the 61st character is refused";
        EXPECT_TRUE(dialogo.Ed_Senha->text().isEmpty()) << "the password always opens empty";
        EXPECT_EQ(dialogo.Edt_Grupo->text(), "1");
        // The preset was passed as "superv", so the dialog itself puts the user in capitals.
        EXPECT_EQ(dialogo.Ed_Usuario->text(), "SUPERV");
        // The justification is read back from the field before the try, since tenta writes it
        // there again.
        tenta(dialogo, {"1", "SUPERV", "SEGREDO", dialogo.Memo->toPlainText()});
        return dialogo.result();
    });
    TFAutorizacao::CriaAutorizacao(nullptr, "Operação", "Lançamento ND", "Autoriza Extorno", "1", "superv",
                                   longa, 60);
    libera();
    // The caller receives the shortened text, so what it goes on to store keeps within the limit.
    EXPECT_EQ(RetornoPesquisa3, longa.left(60));
}

}  // namespace
