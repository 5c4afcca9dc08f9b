// Box codes of a client group: nothing to do before a group is chosen, a new box of a ten-letter
// sigla saved with its dimensions at 0 and shown as the current row among the group's boxes, the
// sigla fixed once saved and used once per group, the delete question, and the picker register.
#include <gtest/gtest.h>

#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCodigoCubagem.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Each test gets a fresh set of three boxes and its own open form in m_tela, and drives that form
// through simulated clicks and typing. Results are read back from the widgets, the dataset, the
// table itself and the messages gathered by hook.
class CodigoCubagemTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("Código Cubagem"));
        LimpaRetornoPesquisa(1, 10);
        // PAD owns two boxes and OUT one, so a listing that ignored the group would show 3 rows
        // instead of 2. OUT already holds CAIXA12345, the sigla the first test later saves under
        // PAD, which shows that a sigla may repeat across groups.
        runScript("delete from dbo.codcubagem;"
                  "insert into dbo.codcubagem (sig_grupocliente, sigla, descricao, comprim, altura, largura) values "
                  "('PAD', 'AAA', 'PRIMEIRA', 10, 10, 10), ('PAD', 'ZZZ', 'ULTIMA', 20, 20, 20),"
                  "('OUT', 'CAIXA12345', 'OUTRO GRUPO', 1, 1, 1);");
        m_tela = qobject_cast<TFCadCodigoCubagem*>(AbreFormularioPorNome(QStringLiteral("TFCadCodigoCubagem"), false));
    }
    void TearDown() override
    {
        // The pointer is null if the form has already been destroyed, so close() is called only on
        // a live one. Events still pending after the close run before the base class tears the
        // session down.
        if (m_tela)
            m_tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // QPointer resets itself to null when the form is deleted, which TearDown relies on.
    QPointer<TFCadCodigoCubagem> m_tela;
};

TEST_F(CodigoCubagemTest, BoxesOfTheChosenGroupOnly)
{
    auto& tela = *m_tela;
    for (QWidget* botao : {tela.Incluir, tela.Alterar, tela.Excluir, tela.Gravar, tela.Cancelar})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
    EXPECT_TRUE(tela.SB_PesqGrupoCliente->isEnabled());
    EXPECT_TRUE(tela.Sair->isEnabled());

    // The answer to the search window is prepared before the click, because the click is what
    // opens that window.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoCliente"), QStringLiteral("PAD"));
    user::click(tela.SB_PesqGrupoCliente);
    EXPECT_TRUE(tela.Edt_GrupoCliente->text().startsWith(QStringLiteral("PAD - ")));
    EXPECT_EQ(tela.Qry->recordCount(), 2);
    ASSERT_TRUE(tela.Incluir->isEnabled());

    user::click(tela.Incluir);
    EXPECT_FALSE(tela.SB_PesqGrupoCliente->isEnabled());
    EXPECT_FALSE(tela.Incluir->isEnabled());
    EXPECT_TRUE(tela.Edt_GrupoCliente->text().startsWith(QStringLiteral("PAD - "))) << "the group stays shown";
    EXPECT_EQ(tela.Edit("COMPRIM")->text(), QStringLiteral("0"));
    // Typed in lower case on purpose: the checks below expect the sigla and the description in
    // upper case.
    user::typeText(tela.Edit("SIGLA"), QStringLiteral("caixa12345"));
    user::typeText(tela.Edit("DESCRICAO"), QStringLiteral("caixa media"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela.Qry->recordCount(), 3);
    // CAIXA12345 sorts between AAA and ZZZ, so landing on the first or last row after the save
    // would not pass here.
    EXPECT_EQ(tela.Edit("SIGLA")->text(), QStringLiteral("CAIXA12345")) << "the saved box is the current row";
    // Joining with || gives null if any part is null, so this also proves that the untyped
    // dimensions were stored as 0. The cast fixes one decimal, hence 0.0, and the group filter is
    // needed because OUT has a box with the same sigla.
    EXPECT_EQ(korv::db::valueToString(valor("select sig_grupocliente || '|' || descricao || '|' || comprim || '|' || "
                                            "peso_aereo::numeric(5,1) from dbo.codcubagem where sigla = 'CAIXA12345' and sig_grupocliente = 'PAD'")),
              QStringLiteral("PAD|CAIXA MEDIA|0|0.0"));

    user::click(tela.Alterar);
    EXPECT_FALSE(tela.Edit("SIGLA")->isEnabled()) << "the sigla of a saved box is fixed";
    user::typeText(tela.Edit("LARGURA"), QStringLiteral("30"));
    user::click(tela.Gravar);
    EXPECT_EQ(tela.Edit("SIGLA")->text(), QStringLiteral("CAIXA12345"));
    EXPECT_EQ(valor("select largura from dbo.codcubagem where sigla = 'CAIXA12345' and sig_grupocliente = 'PAD'").toInt(), 30);

    // The same sigla again in the group is refused; in another group it is another box.
    user::click(tela.Incluir);
    // AAA is already among PAD's seeded boxes, so Gravar must refuse it. Cancelar then drops the
    // pending row and the count stays at 3: AAA, CAIXA12345 and ZZZ.
    user::typeText(tela.Edit("SIGLA"), QStringLiteral("AAA"));
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("já cadastrada"))) << hook.messages().join('|').toStdString();
    user::click(tela.Cancelar);
    EXPECT_EQ(tela.Qry->recordCount(), 3);

    // Discards the duplicate refusal, so the exact comparison below sees nothing but the delete
    // question.
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("- Confirma exclusão"), QMessageBox::Yes);
    // Excluir acts on the current row, so ZZZ is selected first; PAD then goes from 3 boxes to 2.
    tela.Qry->locate(QStringLiteral("SIGLA"), QStringLiteral("ZZZ"));
    user::click(tela.Excluir);
    EXPECT_EQ(valor("select count(*) from dbo.codcubagem where sig_grupocliente = 'PAD'").toInt(), 2);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("- Confirma exclusão")});

    tela.Qry->locate(QStringLiteral("SIGLA"), QStringLiteral("AAA"));
    // A leftover value is planted so that finding it empty afterwards proves that leaving the form
    // overwrote it, while RetornoPesquisa1 receives the sigla of the current row.
    RetornoPesquisa2 = QStringLiteral("x");
    user::click(tela.Sair);
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("AAA"));
    EXPECT_EQ(RetornoPesquisa2, QString());
}

TEST_F(CodigoCubagemTest, BoxWithoutSiglaIsRefused)
{
    auto& tela = *m_tela;
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoCliente"), QStringLiteral("PAD"));
    user::click(tela.SB_PesqGrupoCliente);
    user::click(tela.Incluir);
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
    // The refused save leaves the dataset in edit mode, so the user can fill in the missing field
    // and try again.
    EXPECT_TRUE(EmEdicao(*tela.Qry));
}

}  // namespace
