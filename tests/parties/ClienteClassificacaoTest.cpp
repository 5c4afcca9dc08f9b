// Client classifications: the payers and their extra fees are added and deleted (never changed),
// a fee range overlapping another of the payer is refused; as the client screen's picker the
// screen opens a preset classification without the dialog, and a cancelled search leaves the
// client's classification alone. The client screen also hosts the bank-outpost register.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqComplexa.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "parties/UCadClienteClasssificacao.h"
#include "parties/UCadPAB.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

const QString kAcme = QStringLiteral("11222333000181");
const QString kBanco = QStringLiteral("60123456000170");
const QString kCampineira = QStringLiteral("33987654000100");

// Each test opens its screens through the form factory and drives them with simulated user input.
// The inherited hook supplies the answers to dialogs and collects the messages shown, so an answer
// has to be registered before the click that needs it.
class ClienteClassificacaoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente"));
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente X P.A.B."));
        LimpaRetornoPesquisa(1, 10);
        // Looked up by description so that the tests do not depend on the key's number.
        m_agendada = valor("select id_cliente_classificacao from dbo.cliente_classificacao "
                           "where ds_classificacao = 'ENTREGA AGENDADA'").toInt();
    }
    void TearDown() override
    {
        // A screen already destroyed has turned its QPointer null and is skipped.
        for (const QPointer<QWidget>& tela : m_abertas)
            if (tela)
                tela->close();
        // Lets work queued by the closes run before the base class tears the session down.
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFCadClienteClassificacao& abreClassificacao()
    {
        auto* tela = qobject_cast<TFCadClienteClassificacao*>(
            AbreFormularioPorNome(QStringLiteral("TFCadClienteClassificacao"), false));
        m_abertas << tela;
        return *tela;
    }
    // Reads the stored fees of all payers of the classification from the database rather than from
    // the grid, so an unsaved or refused row does not appear. Each fee reads seq:from-to=fee, as
    // in 1:0.000-10.000=5.50.
    QString taxas()
    {
        return korv::db::valueToString(valor(
            "select string_agg(t.id_seq || ':' || t.peso_ini || '-' || t.peso_fim || '=' || t.vl_taxa_extra, ';' "
            "order by t.id_seq) from dbo.cliente_classificacao_cnpj_taxa_extra t "
            "join dbo.cliente_classificacao_cnpj p using (id_cliente_classificacao_cnpj) "
            "where p.id_cliente_classificacao = :c",
            {m_agendada}));
    }
    // The fee goes to the payer current in Pagadores. Numbers are typed with a decimal comma, so
    // "5,5" is stored as 5.50. The outcome of Gravar is not checked here: the caller inspects the
    // messages and, after a refusal, presses Cancelar to drop the pending row.
    void incluiTaxa(TFCadClienteClassificacao& tela, const char* ini, const char* fim, const char* valor)
    {
        user::click(tela.Taxas->Incluir);
        user::typeText(tela.Taxas->Campos->edit(QStringLiteral("PESO_INI")), QLatin1String(ini));
        user::typeText(tela.Taxas->Campos->edit(QStringLiteral("PESO_FIM")), QLatin1String(fim));
        user::typeText(tela.Taxas->Campos->edit(QStringLiteral("VL_TAXA_EXTRA")), QLatin1String(valor));
        user::click(tela.Taxas->Gravar);
    }
    int m_agendada = 0;
    QList<QPointer<QWidget>> m_abertas;
};

TEST_F(ClienteClassificacaoTest, PayersAndFeesAreAddedAndDeletedAndRangesDoNotOverlap)
{
    auto& tela = abreClassificacao();
    tela.CarregaClassificacao(m_agendada);
    ASSERT_TRUE(hook.shown().empty()) << "a preset classification opens without the dialog";
    EXPECT_EQ(tela.Edit("DS_CLASSIFICACAO")->text(), QStringLiteral("ENTREGA AGENDADA"));
    tela.PageControl->setCurrentIndex(1);
    // The page has to be current first: a button on a hidden tab page is not visible to the form
    // either, and the check would pass for the wrong reason.
    EXPECT_FALSE(tela.Pagadores->Alterar->isVisibleTo(&tela));
    ASSERT_EQ(tela.Pagadores->Qry->recordCount(), 1);

    user::click(tela.Pagadores->Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kCampineira);
    user::click(&tela, QStringLiteral("SB_Pesq_CD_CNPJ_CPF_PAGADOR"));
    user::click(tela.Pagadores->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela.Pagadores->Qry->recordCount(), 2);
    // The new payer stays the current record, which is why the fees entered on the next tab belong
    // to it.
    EXPECT_EQ(tela.Pagadores->Qry->fieldByName(QStringLiteral("CD_CNPJ_CPF_PAGADOR")).asString(), kCampineira);

    tela.PageControl->setCurrentIndex(2);
    EXPECT_FALSE(tela.Taxas->Alterar->isVisibleTo(&tela));
    incluiTaxa(tela, "0", "10", "5,5");
    // Starts 0,001 above the previous end, the smallest step at the three decimals stored, so the
    // two ranges are neighbours without sharing a weight.
    incluiTaxa(tela, "10,001", "50", "8");
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(taxas(), QStringLiteral("1:0.000-10.000=5.50;2:10.001-50.000=8.00"));
    // A range touching the ones stored is refused and nothing changes.
    incluiTaxa(tela, "50", "80", "9");
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("sobreposta"))) << hook.messages().join('|').toStdString();
    user::click(tela.Taxas->Cancelar);
    EXPECT_EQ(taxas(), QStringLiteral("1:0.000-10.000=5.50;2:10.001-50.000=8.00"));

    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão?"), QMessageBox::Yes);
    // Makes fee 1 current, so the deletion takes 0-10. The remaining fee keeps sequence 2; nothing
    // is renumbered.
    tela.Taxas->Qry->first();
    user::click(tela.Taxas->Excluir);
    EXPECT_EQ(taxas(), QStringLiteral("2:10.001-50.000=8.00"));

    // Another payer shows its own (no) fees.
    tela.PageControl->setCurrentIndex(1);
    // Moves from the payer just added to the other one. The added payer still has one fee, so a
    // count of zero shows that the list follows the current payer.
    tela.Pagadores->Qry->first();
    tela.PageControl->setCurrentIndex(2);
    EXPECT_EQ(tela.Taxas->Qry->recordCount(), 0);
}

TEST_F(ClienteClassificacaoTest, PickerLeavesTheShownClassificationOrNothing)
{
    auto& mostrada = abreClassificacao();
    mostrada.CarregaClassificacao(m_agendada);
    user::click(mostrada.Sair);
    EXPECT_EQ(RetornoPesquisa4, QString::number(m_agendada));

    // The first screen left its id in RetornoPesquisa4, so the empty value expected below shows
    // that leaving a screen with nothing loaded overwrites the earlier result.
    auto& vazia = abreClassificacao();
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), 0);
    user::click(vazia.Pesquisar);
    user::click(vazia.Sair);
    EXPECT_EQ(RetornoPesquisa4, QString());
}

TEST_F(ClienteClassificacaoTest, ClientScreenKeepsItsClassificationOnCancelAndHostsItsOutposts)
{
    // Set directly in the table before the client is loaded, so the screen finds the
    // classification already in place.
    runScript(QStringLiteral("update dbo.cliente set id_cliente_classificacao = %1 where codigo_cnpj_cpf = '%2';")
                  .arg(m_agendada)
                  .arg(kBanco));
    // The client's lists are kept under the commercial agreement right.
    todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Cliente"), QStringLiteral("Acordo Comercial"));
    auto* cliente = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
    m_abertas << cliente;
    cliente->CnpjCpfPesquisa = kBanco;
    cliente->PesquisarClick();
    user::click(cliente->Alterar);
    ASSERT_TRUE(cliente->SB_PesqClassificacao->isEnabled());
    // The picker opens on the client's classification; leaving it with a search cancelled
    // (nothing shown) keeps the client's.
    hook.answerDialog(QStringLiteral("FCadClienteClassificacao"), [](QWidget& dialogo) {
        auto& tela = dynamic_cast<TFCadClienteClassificacao&>(dialogo);
        EXPECT_EQ(tela.Edit("DS_CLASSIFICACAO")->text(), QStringLiteral("ENTREGA AGENDADA"));
        // Closing the dataset reproduces the state of a picker with nothing shown, without going
        // through the search dialog.
        tela.Qry->close();
        user::click(tela.Sair);
        return 0;
    });
    user::click(cliente->SB_PesqClassificacao);
    // Both the stored id and the description on screen are checked, since either could be blanked
    // without the other.
    EXPECT_EQ(cliente->Qry->fieldByName(QStringLiteral("ID_CLIENTE_CLASSIFICACAO")).asInteger(), m_agendada);
    EXPECT_EQ(cliente->Edt_Classificacao->text(), QStringLiteral("ENTREGA AGENDADA"));

    const int indice = cliente->pgCtrlOutros->indexOf(cliente->findChild<QWidget*>(QStringLiteral("tsPAB")));
    // indexOf gives -1 for a page that is not in the tab control.
    ASSERT_GE(indice, 0);
    cliente->pgCtrlOutros->setCurrentIndex(indice);
    auto* pab = qobject_cast<TFCadPAB*>(cliente->SubCadastroDaPagina(QStringLiteral("tsPAB")));
    ASSERT_TRUE(pab);
    EXPECT_FALSE(pab->Sair->isVisibleTo(pab));
    user::click(pab->Incluir);
    // A new outpost starts with the client on screen as its head office.
    EXPECT_EQ(pab->Edit("COD_CNPJ_CPF_MATRIZ")->text(), kBanco);
    cliente->pgCtrlOutros->setCurrentIndex(0);
    // Leaving the page and coming back must give the same register object, here with an insertion
    // still pending in it.
    cliente->pgCtrlOutros->setCurrentIndex(indice);
    EXPECT_EQ(pab, cliente->SubCadastroDaPagina(QStringLiteral("tsPAB"))) << "made once";
}

}  // namespace
