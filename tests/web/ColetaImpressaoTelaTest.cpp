// The pick-up screen's Imprimir against the stand-in report service: the order's form fetched
// and handed to the printer marks it printed and hides "Coleta Não Impressa"; with "Visualizar"
// the form is shown instead, and a cancelled order is refused before anything is fetched.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/db/Value.h"
#include "platform/ui/UserActions.h"
#include "tests/support/ImprimeQString.h"
#include "tests/support/ImpressoraTeste.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

class ColetaImpressaoTelaTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // ANA logged in as the program does: bound to the session, its rights read, its web
        // credential issued again for the password the login gives it.
        entraNoBanco(main(), 1, QStringLiteral("ANA"));
        EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("sessao"));
        CriaTabelasSessao(&main());
        RecarregaDireitosSessao(&main());
        RegistraFormsColeta();
        runScript("delete from dbo.coleta_log; delete from dbo.coleta_cubagem; delete from dbo.coleta;"
                  "insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, pagador, "
                  "  cod_cnpj_cpf_remetente, data_hora_emissao, data_hora_para_coleta, tipo_tabela, contato, "
                  "  status_transacao, usuario) "
                  "select 1, n, 'SAO', case n when 803 then 'C' else 'L' end, 'C', '11222333000181', "
                  "  localtimestamp - interval '1 minute', localtimestamp + interval '1 day', 'A', 'MARIA', 'OK', 'ANA' "
                  "  from unnest(array[801, 802, 803]) n;");
        tela = new TFCadColeta;
        tela->show();
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        ServicoWebTest::TearDown();
    }
    void abre(int numero)
    {
        tela->setChaveColeta(1, numero);
        tela->PesquisarClick(tela);
    }
    QString impressa(int numero)
    {
        return korv::db::valueToString(main().queryValue(
            QStringLiteral("select impressa from dbo.coleta where cod_grupoempresa = 1 and numero_coleta = :n"), {numero}));
    }
    QPointer<TFCadColeta> tela;
};

TEST_F(ColetaImpressaoTelaTest, PrintedOrShownOnlyWhenTheFormCame)
{
    korvtest::ImpressoraTeste impressora;
    abre(801);
    EXPECT_TRUE(tela->LblNaoImpressa->isVisible());
    tela->ckVisualizar->setChecked(false);
    user::click(tela->Imprimir);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(impressora.chamadas().size(), 1);
    EXPECT_EQ(impressa(801), QStringLiteral("S"));
    EXPECT_FALSE(tela->LblNaoImpressa->isVisible());

    abre(802);
    tela->ckVisualizar->setChecked(true);
    user::click(tela->Imprimir);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(impressora.chamadas().size(), 1) << "shown, not printed";
    EXPECT_EQ(QDir(pasta.path()).entryList({QStringLiteral("COL*.pdf")}).size(), 2) << "both forms came";
    EXPECT_EQ(impressa(802), QStringLiteral("S"));

    abre(803);
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não é permitida a impressão de Coletas Canceladas!")});
    EXPECT_EQ(impressa(803), QStringLiteral("N"));
}

}  // namespace
