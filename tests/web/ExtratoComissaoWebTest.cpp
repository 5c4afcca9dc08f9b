// The agent's commission statement sheet from the stand-in report service, by the statement
// panel's buttons: "Planilha" opens it, "Enviar" generates the period and queues it to the
// agent's first address with the desk's copy; an agent without an address gets nothing.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UExecutaSql.h"
#include "payables/tela/UConexaoComissao.h"
#include "payables/tela/UExtratoComissao.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;

namespace {

// Fixture with two agents that differ in their mail field: AGW has two addresses separated by a
// semicolon, AGZ has null. The panel works on a second connection built from main()'s settings,
// while the mail queue is read through main().
class ExtratoComissaoWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // The mail queue is emptied whole, not just for these agents, because the test counts and
        // joins all its rows. The agents are deleted before being inserted so that a repeated run
        // starts the same way.
        runScript(
            "delete from dbo.tblsmtpmail_anexo; delete from dbo.tblsmtpmail;"
            "delete from comissao_agentes.movimentocomissao where sig_agente in ('AGW', 'AGZ');"
            "delete from dbo.agente where sigla in ('AGW', 'AGZ');"
            "insert into dbo.agente (sigla, nome, mail) values ('AGW', 'AGENTE W', 'agw@exemplo.com.br; contas@exemplo.com.br'),"
            " ('AGZ', 'AGENTE Z', null);");
        CredencialSessao.clear();
        entraNoBanco(main(), 1, QStringLiteral("ANA"));
        CriaTabelasSessao(&main());
        comissao = std::make_unique<korv::db::Connection>(MontaConexaoComissao(main().settings(), QString()));
        CriaTabelasSessao(comissao.get());
        // The fixed date keeps the expected period stable: 18/03/2026 is a Wednesday, and the
        // panel proposes the full week before it, Sunday 08/03 to Saturday 14/03.
        painel = std::make_unique<TFExtratoComissao>(nullptr, comissao.get(), QString(), QDate(2026, 3, 18));
        painel->show();
    }
    void TearDown() override
    {
        // The panel holds a raw pointer to the commission connection, so it must go first.
        painel.reset();
        comissao.reset();
        ServicoWebTest::TearDown();
    }
    QString fila(const char* coluna)
    {
        // The column name is pasted into the SQL, as a bound parameter cannot name a column; pass
        // only literals. Several queued mails would come back joined by a bar, so an exact match
        // also proves there is just one.
        return main().queryValue(QStringLiteral("select string_agg(%1, '|') from dbo.tblsmtpmail").arg(QLatin1String(coluna))).toString();
    }

    std::unique_ptr<korv::db::Connection> comissao;
    std::unique_ptr<TFExtratoComissao> painel;
};

TEST_F(ExtratoComissaoWebTest, PlanilhaEEnvioDoExtratoAoAgente)
{
    EXPECT_FALSE(painel->BitBtn1->isEnabled()) << "no agent yet";
    painel->DefineAgente(QStringLiteral("AGW"));
    ASSERT_TRUE(painel->BitBtn1->isEnabled());
    ASSERT_TRUE(painel->cmdEnviar->isEnabled());

    user::click(painel->BitBtn1);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(QFileInfo(abertos.first()).fileName().startsWith(QStringLiteral("AgeExtCom")));
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Extrato de Comissão. Agente: AGW- Período: 08/03/2026 até 14/03/2026"));

    user::click(painel->cmdEnviar);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Email enviado para o agente AGW (agw@exemplo.com.br)"));
    EXPECT_EQ(abertos.size(), 1) << "the mailed sheet is not opened";
    // Only the first of AGW's two addresses is queued, with a closing semicolon.
    EXPECT_EQ(fila("recipient_to"), QStringLiteral("agw@exemplo.com.br;"));
    EXPECT_EQ(fila("subject"), QStringLiteral("Extrato de Comissões. Período: 08/03/2026 até 14/03/2026"));
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from dbo.tblsmtpmail_anexo")).toInt(), 1);

    painel->DefineAgente(QStringLiteral("AGZ"));
    user::click(painel->cmdEnviar);
    // Earlier messages were not cleared, so only the last one is compared. The count below stays
    // at 1, the mail already queued for AGW.
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Não há endereço de email cadastrado para o agente."));
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from dbo.tblsmtpmail")).toInt(), 1);
}

}  // namespace
