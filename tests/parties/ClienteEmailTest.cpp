// The client's e-mail addresses as the client screen keeps them: a new address is shown in the
// occurrence registry and in quotations but receives no notice until switched on; it is kept
// trimmed and in lower case; a blank address, one holding several addresses or a repeated one is
// refused with nothing saved; a cancelled leg lookup empties the leg; another client reloads the
// list and its "Não Enviar RO"; the client screen makes the sub-form once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "parties/UCadClienteEmail.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Each test starts on the e-mail form opened on its own with kAcme loaded, a client whose list the
// fixture has emptied; kCampineira starts with two addresses and the opposite occurrence flag, so
// a change of client shows in both. The tests drive the form by simulated clicks and typing, then
// check it twice: on screen through its controls and dataset, and in the table through linhas().
// Messages and dialogs go through the inherited hook, so answers are queued before the click that
// needs them. The last test opens the client screen as well and looks at the form embedded there.
const QString kAcme = QStringLiteral("11222333000181");
const QString kCampineira = QStringLiteral("33987654000100");

class ClienteEmailTest : public cadtest::SessaoTest {
protected:
    // The forms are registered and the rights granted before the form is opened, since it is
    // opened by its name. The rows are written before CarregaCliente, which reads them.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Clientes"), QStringLiteral("Cadastro de E-mails"));
        LimpaRetornoPesquisa(1, 10);
        // Deleting first makes the counts exact whatever rows were there before. The flag is null
        // for kAcme and 1 for kCampineira, so the check box is tried with an unset and a set
        // value.
        runScript("delete from dbo.cliente_email where codigo_cnpj_cpf in ('11222333000181', '33987654000100');"
                  "update dbo.cliente set tp_nao_envia_ocorrencia = null where codigo_cnpj_cpf = '11222333000181';"
                  "update dbo.cliente set tp_nao_envia_ocorrencia = 1 where codigo_cnpj_cpf = '33987654000100';"
                  "insert into dbo.cliente_email (codigo_cnpj_cpf, email) values "
                  "('33987654000100', 'a@campineira.test'), ('33987654000100', 'b@campineira.test');");
        m_tela = qobject_cast<TFCadClienteEmail*>(AbreFormularioPorNome(QStringLiteral("TFCadClienteEmail"), false));
        m_tela->CarregaCliente(kAcme);
    }
    void TearDown() override
    {
        // A QPointer turns null when its widget is destroyed, so a form that is already gone, or a
        // client screen that the test never opened, is skipped. Pending events run before the base
        // class ends the session.
        for (const QPointer<QWidget>& tela : {QPointer<QWidget>(m_tela), m_cliente})
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // One string for all the client's rows, in id_seq order and joined by ';': address, eight
    // flags as true or false, then the leg. The flags follow the order of the select, so the
    // fourth is the occurrence notice. A null leg becomes empty text because a null anywhere in
    // the concatenation would make string_agg drop the whole row.
    QString linhas(const QString& cnpj = kAcme)
    {
        return korv::db::valueToString(valor(
            "select string_agg(email || '|' || sac || cotacao || notifica_entrega || notifica_ocorrencia || "
            "notifica_coleta || notifica_emergencia || notifica_relacao_de_cargas || notifica_entrega_fora_do_prazo "
            "|| '|' || coalesce(notifica_relacao_de_cargas_trecho, ''), ';' order by id_seq) "
            "from dbo.cliente_email where codigo_cnpj_cpf = :c",
            {cnpj}));
    }
    // The caption of the chosen button of a use's "Não" / "Sim" group (empty when none).
    QString escolha(const char* campo)
    {
        // Found by object name, RG_ plus the field name; a group that isn't found also gives the
        // empty string, so a wrong name fails the comparison instead of crashing.
        auto* grupo = m_tela->findChild<korv::ui::DBRadioGroup*>(QStringLiteral("RG_") + QLatin1String(campo));
        for (int i = 0; grupo && i < 2; ++i)
            if (grupo->button(i)->isChecked())
                return grupo->button(i)->text();
        return {};
    }
    // Leaves the new record in edit; the caller ends it with Gravar or Cancelar.
    void novoEndereco(const QString& email)
    {
        user::click(m_tela->Incluir);
        user::typeText(m_tela->Edit("EMAIL"), email);
    }
    QPointer<TFCadClienteEmail> m_tela;
    // Set only by the test that opens the client screen, and closed by TearDown.
    QPointer<QWidget> m_cliente;
};

TEST_F(ClienteEmailTest, NewAddressIsShownInRegistriesAndReceivesNoNoticeUntilSwitchedOn)
{
    auto& tela = *m_tela;
    // isVisibleTo tells whether the button would show once its form is shown, so the check doesn't
    // depend on the form being on screen.
    EXPECT_FALSE(tela.Pesquisar->isVisibleTo(&tela));
    novoEndereco(QStringLiteral("  Compras@Acme.TEST "));
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).asString(), kAcme);
    EXPECT_EQ(escolha("SAC"), QStringLiteral("Sim"));
    EXPECT_EQ(escolha("COTACAO"), QStringLiteral("Sim"));
    for (const char* aviso : {"NOTIFICA_ENTREGA", "NOTIFICA_OCORRENCIA", "NOTIFICA_COLETA", "NOTIFICA_EMERGENCIA",
                              "NOTIFICA_RELACAO_DE_CARGAS", "NOTIFICA_ENTREGA_FORA_DO_PRAZO"})
        EXPECT_EQ(escolha(aviso), QStringLiteral("Não")) << aviso;
    // Button 1 is "Sim". Switching on this one notice shows in the saved row as true in the fourth
    // flag, with the five other notices still false.
    user::click(tela.findChild<korv::ui::DBRadioGroup*>(QStringLiteral("RG_NOTIFICA_OCORRENCIA"))->button(1));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(linhas(), QStringLiteral("compras@acme.test|truetruefalsetruefalsefalsefalsefalse|"));

    // A second address; the list holds both after the save.
    novoEndereco(QStringLiteral("diretoria@acme.test"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela.Edit("EMAIL")->text(), QStringLiteral("diretoria@acme.test")) << "the saved address stays shown";
    // Loading again moves from the address just saved to the first one. Only the first has the
    // occurrence notice on, so "Sim" tells them apart.
    tela.CarregaCliente(kAcme);
    EXPECT_EQ(tela.Qry->recordCount(), 2);
    EXPECT_EQ(escolha("NOTIFICA_OCORRENCIA"), QStringLiteral("Sim")) << "the first address is shown first";
}

TEST_F(ClienteEmailTest, UnusableAddressesAreRefusedAndNothingIsSaved)
{
    // Inserted after SetUp loaded an empty list, so the count of 1 after a cancel also proves that
    // the list was read again. The flags are left to the column defaults, which linhas() then
    // shows as true, true and six times false.
    runScript("insert into dbo.cliente_email (codigo_cnpj_cpf, email) values ('11222333000181', 'sac@acme.test')");
    // The last case differs from the stored address by a leading space and capitals, so it is
    // caught as a repeat only if the comparison ignores both.
    const struct {
        const char* email;
        const char* mensagem;
    } casos[] = {
        {"   ", "Preenchimento obrigatório dos campos em Vermelho."},
        {"a@acme.test, b@acme.test", "E-mail inválido"},
        {"a@acme.test;b@acme.test", "E-mail inválido"},
        {"a @acme.test", "E-mail inválido"},
        {" SAC@acme.test", "E-mail já cadastrado para este cliente."},
    };
    for (const auto& caso : casos) {
        // Drops the previous case's messages, which could otherwise satisfy the contains() below.
        hook.clear();
        novoEndereco(QString::fromUtf8(caso.email));
        user::click(m_tela->Gravar);
        EXPECT_TRUE(hook.messages().join('|').contains(QString::fromUtf8(caso.mensagem)))
            << caso.email << ": " << hook.messages().join('|').toStdString();
        EXPECT_TRUE(EmEdicao(*m_tela->Qry)) << caso.email << ": what was typed is kept";
        // Ends the refused edit so that the next case starts with a fresh Incluir.
        user::click(m_tela->Cancelar);
        EXPECT_EQ(m_tela->Qry->recordCount(), 1) << caso.email << ": the list is back after the cancel";
        EXPECT_EQ(linhas(), QStringLiteral("sac@acme.test|truetruefalsefalsefalsefalsefalsefalse|")) << caso.email;
    }
}

TEST_F(ClienteEmailTest, LegIsChosenInItsLookupAndEmptiedByACancel)
{
    auto& tela = *m_tela;
    novoEndereco(QStringLiteral("cargas@acme.test"));
    // The choice is queued before the click, because the lookup opens during it.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("GRU"));
    user::click(&tela, QStringLiteral("SB_Pesq_NOTIFICA_RELACAO_DE_CARGAS_TRECHO"));
    EXPECT_EQ(tela.Edit("NOTIFICA_RELACAO_DE_CARGAS_TRECHO")->text(), QStringLiteral("GRU"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(linhas().endsWith(QStringLiteral("|GRU")));

    user::click(tela.Alterar);
    // Result 0 is QDialog::Rejected, so the lookup closes without a choice while the leg still
    // holds GRU.
    hook.answerDialog(QStringLiteral("TFPesqSimplesSiglaAerea"), 0);
    user::click(&tela, QStringLiteral("SB_Pesq_NOTIFICA_RELACAO_DE_CARGAS_TRECHO"));
    EXPECT_EQ(tela.Edit("NOTIFICA_RELACAO_DE_CARGAS_TRECHO")->text(), QString());
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    // The leg is the last part of the row, so a string ending in '|' means it was saved empty.
    EXPECT_TRUE(linhas().endsWith(QStringLiteral("|"))) << linhas().toStdString();
}

TEST_F(ClienteEmailTest, AnotherClientReloadsItsAddressesAndItsNoOccurrenceFlag)
{
    auto& tela = *m_tela;
    EXPECT_EQ(tela.Qry->recordCount(), 0);
    EXPECT_FALSE(tela.ChkNaoEnviarRO->isChecked());
    tela.CarregaCliente(kCampineira);
    EXPECT_EQ(tela.Qry->recordCount(), 2);
    EXPECT_EQ(tela.Edit("EMAIL")->text(), QStringLiteral("a@campineira.test"));
    EXPECT_TRUE(tela.ChkNaoEnviarRO->isChecked());
    EXPECT_TRUE(tela.Excluir->isEnabled());
    // Going back to the client without addresses shows that no row, flag or enabled button of the
    // previous one lingers.
    tela.CarregaCliente(kAcme);
    EXPECT_EQ(tela.Qry->recordCount(), 0);
    EXPECT_FALSE(tela.ChkNaoEnviarRO->isChecked());
    EXPECT_FALSE(tela.Excluir->isEnabled()) << "nothing to delete";
}

TEST_F(ClienteEmailTest, ClientScreenShowsTheAddressesOfItsClientInOneSubForm)
{
    direitoNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente"), QStringLiteral("Alterar"), QStringLiteral("S"));
    auto* cliente = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
    // Handed to the fixture before the first ASSERT, which leaves the test at once when it fails;
    // TearDown can then still close the screen.
    m_cliente = cliente;
    cliente->CnpjCpfPesquisa = kCampineira;
    cliente->PesquisarClick();
    auto* pagina = cliente->findChild<QWidget*>(QStringLiteral("tsEmails"));
    ASSERT_TRUE(pagina);
    const int indice = cliente->pgCtrlOutros->indexOf(pagina);
    EXPECT_EQ(cliente->pgCtrlOutros->tabText(indice), QStringLiteral("E-Mails"));
    // Tab indexes count from 0, so this is the third page; indexOf would give -1 for a page
    // outside the tab control.
    EXPECT_EQ(indice, 2) << "after the ND settings and the required documents";
    EXPECT_EQ(cliente->pgCtrlOutros->tabText(indice + 1), QStringLiteral("Apólice de Seguro"));
    cliente->pgCtrlOutros->setCurrentIndex(indice);
    auto* emails = qobject_cast<TFCadClienteEmail*>(cliente->SubCadastroDaPagina(QStringLiteral("tsEmails")));
    ASSERT_TRUE(emails);
    // Embedded in the client screen, the form hides its own exit button.
    EXPECT_FALSE(emails->Sair->isVisibleTo(emails));
    EXPECT_EQ(emails->Qry->recordCount(), 2);
    // Leaving the page and coming back must give the same pointer, not a second sub-form.
    cliente->pgCtrlOutros->setCurrentIndex(0);
    cliente->pgCtrlOutros->setCurrentIndex(indice);
    EXPECT_EQ(emails, cliente->SubCadastroDaPagina(QStringLiteral("tsEmails"))) << "made once";
}

}  // namespace
