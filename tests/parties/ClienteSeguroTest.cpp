// The client's insurance policies as the client screen keeps them: a policy of the insurer
// chosen, only active ones offered; changing the insurer empties the policy and the save is
// refused until one is chosen; a row of a policy made inactive stays listed as "Inativa" "Sim";
// the blank mode saves as road; a policy a client ships under cannot be deleted.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "parties/UCadClienteSeguro.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The client under which the policies are kept in each test.
const QString kAcme = QStringLiteral("11222333000181");

// Works on three policies of two insurers, made anew for each test, with the insurance screen
// already loaded for kAcme.
class ClienteSeguroTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Clientes"), QStringLiteral("Cadastro de Clientes"));
        // Deletes go from the linking rows to the policies and then the insurers, so no row is
        // removed while another refers to it. ALFA gets one active and one inactive policy, BETA a
        // single active one without expiry date; the tests depend on exactly this mix.
        runScript("delete from dbo.cliente_seguro where id_seguradora in (9701, 9702);"
                  "delete from dbo.seguradora_apolice where id_seguradora in (9701, 9702);"
                  "delete from dbo.seguradora where id_seguradora in (9701, 9702);"
                  "insert into dbo.seguradora (id_seguradora, ds_seguradora) values (9701, 'ALFA SEGUROS'), "
                  "(9702, 'BETA SEGUROS');"
                  "insert into dbo.seguradora_apolice (id_apolice, id_seguradora, apolice, dt_validade, inativa) values "
                  "(9711, 9701, 'ALFA-1', '2027-12-31', false), (9712, 9701, 'ALFA-VELHA', '2020-01-31', true), "
                  "(9721, 9702, 'BETA-1', null, false);");
        m_tela = qobject_cast<TFCadClienteSeguro*>(AbreFormularioPorNome(QStringLiteral("TFCadClienteSeguro"), false));
        m_tela->CarregaCliente(kAcme);
    }
    void TearDown() override
    {
        if (m_tela)
            m_tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // All links of kAcme as "policy|maximum|mode", joined by ';' in policy order, for example
    // "ALFA-1|50000.00|A". A null maximum is turned into an empty text, as it would otherwise make
    // the whole entry null. Without rows the result is empty.
    QString linhas()
    {
        return korv::db::valueToString(valor(
            "select string_agg(p.apolice || '|' || coalesce(s.vl_maximo_por_embarque::text, '') || '|' || s.modal, ';' "
            "order by p.apolice) from dbo.cliente_seguro s join dbo.seguradora_apolice p on p.id_apolice = s.id_apolice "
            "where s.cod_cnpj_cpf = :c",
            {kAcme}));
    }
    // Chooses by full text and then emits activated, which setCurrentIndex() does not do; what the
    // screen does on a choice hangs on that signal.
    static void escolhe(korv::ui::DBLookupCombo* combo, const QString& texto)
    {
        const int item = combo->findText(texto);
        ASSERT_GE(item, 0) << texto.toStdString();
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }
    // Texts on offer without blank entries, so an empty choice in the combo does not disturb the
    // comparison.
    static QStringList itens(QComboBox* combo)
    {
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i)
            if (!combo->itemText(i).isEmpty())
                textos << combo->itemText(i);
        return textos;
    }
    QPointer<TFCadClienteSeguro> m_tela;
};

// The normal path: insurer, policy, maximum and mode, saved and then read back.
TEST_F(ClienteSeguroTest, ClerkLinksAnActivePolicyOfTheChosenInsurer)
{
    auto& tela = *m_tela;
    // isVisibleTo() answers for the button within its form, even if the form itself is not shown.
    EXPECT_FALSE(tela.Pesquisar->isVisibleTo(&tela));
    user::click(tela.Incluir);
    EXPECT_EQ(tela.Edit("COD_CNPJ_CPF")->text(), kAcme);
    escolhe(tela.DBLCB_Seguradora, QStringLiteral("ALFA SEGUROS"));
    EXPECT_EQ(itens(tela.DBLCB_Apolice), QStringList{QStringLiteral("ALFA-1")}) << "the inactive policy is not offered";
    escolhe(tela.DBLCB_Apolice, QStringLiteral("ALFA-1"));
    user::typeText(tela.Edit("VL_MAXIMO_POR_EMBARQUE"), QStringLiteral("50000"));
    // The first mode is air, stored as "A" and shown as "Aéreo" below.
    tela.CB_Modal->setCurrentIndex(0);
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(linhas(), QStringLiteral("ALFA-1|50000.00|A"));
    // Loads the client again, so the checks that follow see the stored row and not the typed one.
    tela.CarregaCliente(kAcme);
    EXPECT_EQ(tela.Qry->recordCount(), 1);
    EXPECT_EQ(tela.CB_Modal->currentText(), QStringLiteral("Aéreo"));
}

// Starts from a stored ALFA link without maximum and moves it to BETA. The policy of the old
// insurer must not survive that change.
TEST_F(ClienteSeguroTest, ChangingTheInsurerEmptiesThePolicyAndTheSaveWaitsForOne)
{
    runScript("insert into dbo.cliente_seguro (cod_cnpj_cpf, id_seguradora, id_apolice, modal) "
              "values ('11222333000181', 9701, 9711, 'A')");
    auto& tela = *m_tela;
    tela.CarregaCliente(kAcme);
    user::click(tela.Alterar);
    escolhe(tela.DBLCB_Seguradora, QStringLiteral("BETA SEGUROS"));
    // The null key is what makes the next save incomplete.
    EXPECT_TRUE(tela.Qry->fieldByName(QStringLiteral("ID_APOLICE")).isNull());
    EXPECT_EQ(itens(tela.DBLCB_Apolice), QStringList{QStringLiteral("BETA-1")});
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    // The table still holds the old link with its blank maximum, so the refused save wrote
    // nothing.
    EXPECT_EQ(linhas(), QStringLiteral("ALFA-1||A"));
    // The blank mode is road.
    escolhe(tela.DBLCB_Apolice, QStringLiteral("BETA-1"));
    // The third entry is the blank mode; the save below turns it into "R".
    tela.CB_Modal->setCurrentIndex(2);
    user::click(tela.Gravar);
    // The maximum reads 0.00 and no longer blank, because this row went through the screen's save,
    // while the first was inserted by script.
    EXPECT_EQ(linhas(), QStringLiteral("BETA-1|0.00|R"));
}

// The link is inserted by script, since the screen does not offer inactive policies.
TEST_F(ClienteSeguroTest, RowOfAnInactivePolicyStaysListedAndAPolicyInUseIsNotDeleted)
{
    runScript("insert into dbo.cliente_seguro (cod_cnpj_cpf, id_seguradora, id_apolice, modal) "
              "values ('11222333000181', 9701, 9712, 'R')");
    auto& tela = *m_tela;
    tela.CarregaCliente(kAcme);
    ASSERT_EQ(tela.Qry->recordCount(), 1);
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("INATIVA")).asString(), QStringLiteral("Sim"));
    EXPECT_EQ(tela.CB_Modal->currentText(), QStringLiteral("Rodo"));
    // The failure added after the call is needed: if the deletion went through without an
    // exception, the test would otherwise pass this point.
    try {
        main().execute(QStringLiteral("select dbo.stored_iae_seguradora_apolice('E', 9712, null, null, null, null, null)"));
        ADD_FAILURE() << "a policy in use was deleted";
    } catch (const korv::db::DbError& erro) {
        EXPECT_EQ(erro.message(), QStringLiteral("A apólice não pode ser excluída: há clientes que embarcam sob ela."));
    }
    EXPECT_EQ(valor("select count(*) from dbo.seguradora_apolice where id_apolice = 9712").toInt(), 1);
    // Answers the question that the delete button asks; the answer must be set before the click.
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Excluir);
    // Removing the client's link is allowed although its policy is inactive; an empty result means
    // that no link is left.
    EXPECT_EQ(linhas(), QString()) << hook.messages().join('|').toStdString();
}

}  // namespace
