// Notices by e-mail: one queued mail per distinct address of the active agents (their lists of
// addresses split) or of the clients, title and message escaped in the mail's HTML; the screen's
// confirmation, its success and the list; the database refuses a user without the menu item.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "parties/UEnviaComunicadoEmail.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Every test starts with no notices, no queued mail whose subject begins with Aviso, and agent
// addresses chosen to exercise splitting, case folding and the inactive filter.
class ComunicadoEmailTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        menu(QStringLiteral("S"));
        // Order matters: all agent addresses are nulled first, so the two later updates are the
        // only source of agent mail. The first active agent gets three entries with mixed
        // separators and stray spaces, two of them differing only in case; one inactive agent gets
        // an address that must not be queued.
        runScript("delete from dbo.tblsmtpmail where subject like 'Aviso%';"
                  "delete from dbo.comunicado_email;"
                  "update dbo.agente set mail = null;"
                  "update dbo.agente set mail = 'Ops@Agente.example; ops@agente.example ,fin@agente.example' "
                  "  where sigla = (select min(sigla) from dbo.agente where not inativo);"
                  "update dbo.agente set mail = 'inativo@agente.example' "
                  "  where ctid = (select ctid from dbo.agente where inativo limit 1);");
    }
    // Upserts the single permission row of OPERADOR for this screen, so a later call overwrites
    // the S stored by SetUp instead of adding a second row.
    void menu(const QString& valor)
    {
        adminExecute(QStringLiteral("insert into dbo.acessonivel3menu (cod_grupoempresa, usuario, desc_nivel1, "
                                    "desc_nivel2, desc_nivel3, enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', "
                                    "'SAC', 'Enviar Comunicado por E-mail', :v) on conflict (cod_grupoempresa, usuario, "
                                    "desc_nivel1, desc_nivel2, desc_nivel3) do update set enabled_menu = excluded.enabled_menu"),
                     {valor});
    }
    QStringList enderecos()
    {
        // string_agg gives null when no row matches, and SkipEmptyParts keeps an empty text from
        // becoming a list of one empty string. Repeats are kept, so an address queued twice would
        // show twice.
        return korv::db::valueToString(adminValue("select string_agg(recipientaddress, ',' order by recipientaddress) "
                                                  "from dbo.tblsmtpmail where subject like 'Aviso%'"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
};

TEST_F(ComunicadoEmailTest, NoticeQueuesOneEscapedMailPerAddress)
{
    auto* tela = qobject_cast<TFEnviaComunicadoEmail*>(AbreFormularioPorNome(QStringLiteral("TFEnviaComunicadoEmail"), false));
    QPointer<QWidget> guarda(tela);
    EXPECT_TRUE(tela->RB_Agentes->isChecked());
    user::typeText(tela->Edt_Assunto, QStringLiteral("Aviso de feriado"));
    user::typeText(tela->Edt_Titulo, QStringLiteral("Feriado <Natal> & Ano Novo"));
    tela->Mmo_Mensagem->setPlainText(QStringLiteral("Linha 1\n<script>x</script>"));

    // Answering No must queue nothing and keep the typed subject, which the second round sends
    // without retyping.
    hook.answerMessageContaining(QStringLiteral("Confirma envio de comunicado?"), QMessageBox::No);
    user::click(tela->Bit_Enviar);
    EXPECT_TRUE(enderecos().isEmpty());
    EXPECT_EQ(tela->Edt_Assunto->text(), QStringLiteral("Aviso de feriado"));

    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma envio de comunicado?"), QMessageBox::Yes);
    user::click(tela->Bit_Enviar);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Enviado com sucesso!"));
    // Three entries become two: both spellings of ops fold into one lower-case address, fin
    // follows the comma, and the inactive agent's address is absent.
    EXPECT_EQ(enderecos(), (QStringList{QStringLiteral("fin@agente.example"), QStringLiteral("ops@agente.example")}));
    const QString corpo = korv::db::valueToString(adminValue("select body from dbo.tblsmtpmail where subject like 'Aviso%' limit 1"));
    EXPECT_TRUE(corpo.contains(QStringLiteral("Feriado &lt;Natal&gt; &amp; Ano Novo"))) << corpo.toStdString();
    // The line break must become a tag after the escaping; done before it, the tag itself would
    // come out as &lt;br&gt;.
    EXPECT_TRUE(corpo.contains(QStringLiteral("Linha 1<br>&lt;script&gt;x&lt;/script&gt;"))) << corpo.toStdString();
    EXPECT_EQ(tela->Edt_Assunto->text(), QString());
    EXPECT_EQ(tela->PageControl->currentIndex(), 1);
    // One notice is one row here, although it queued two mails. The field reads below need that
    // row, hence the ASSERT.
    ASSERT_EQ(tela->Qry_Comunicados->recordCount(), 1);
    EXPECT_EQ(tela->Qry_Comunicados->fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("Agente"));
    EXPECT_EQ(tela->Qry_Comunicados->fieldByName(QStringLiteral("USUA_INCLUSAO")).asString(), QStringLiteral("OPERADOR"));
    tela->close();
    user::processEvents();

    // Each underscore stands for one character, so an address needs something on both sides of the
    // @. The expected number comes from the data, trimmed and lower-cased, and is compared with
    // what the procedure returns for type C.
    const int clientes = adminValue("select count(distinct lower(btrim(email))) from dbo.cliente "
                                    "where email like '%_@_%'").toInt();
    EXPECT_EQ(valor("select dbo.stored_inclui_comunicado_email('Aviso aos clientes', 'm', 't', 'C', 'x')").toInt(),
              clientes);
}

TEST_F(ComunicadoEmailTest, UserWithoutTheMenuItemIsRefused)
{
    menu(QStringLiteral("N"));
    // Calling the procedure directly shows that the refusal comes from the database and does not
    // depend on the screen.
    EXPECT_THROW(valor("select dbo.stored_inclui_comunicado_email('Aviso', 'm', 't', 'A', 'x')"), korv::db::DbError);
    EXPECT_EQ(adminValue("select count(*) from dbo.comunicado_email").toInt(), 0);
}

}  // namespace
