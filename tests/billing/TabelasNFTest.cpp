// The four master tables of the service invoices, kept in place in their grids: a new row gets
// its code from the table, Alterar stays locked while a row is being added, and the header note's
// CNPJ comes from the client lookup.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCadTabelaNF.h"
#include "billing/tela/UFrmCadastraNFOBSCabecalho.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Drives the service-invoice table screens as a user would and checks each result twice, on the
// controls and in the database. SetUp registers the forms and writes the button rights before a
// test opens a screen; abre opens it by class name and keeps it in tela, which TearDown closes.
// Messages shown by the screen are collected in hook, so an empty list after Gravar means the save
// raised no complaint.
class TabelasNFTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        LimpaRetornoPesquisa(1, 10);
        // Four items by three buttons give twelve rights. A row that already exists is left as it
        // is, so the insert can be repeated.
        for (const char* item : {"Observação NF", "Operação NF", "Unidade Itens NF", "Serviços NF"})
            for (const char* botao : {"Incluir", "Alterar", "Excluir"})
                adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', 'Cadastro', "
                                            "'Nota Fiscal', :i, :b, 'S') on conflict do nothing"),
                             {QString::fromUtf8(item), QString::fromLatin1(botao)});
        // The inserts touch the table alone; the reload comes after the loop so that the session
        // sees the new rows before a screen opens.
        RecarregaDireitosSessao(&main());
    }
    void TearDown() override
    {
        // A test may have closed the screen already; the pointer is then null once the form is
        // destroyed, and the close is skipped.
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Holds one screen at a time: a second call overwrites tela, so a test that opens several
    // closes each before the next.
    TFCadTabelaNF& abre(const char* classe)
    {
        tela = qobject_cast<TFCadTabelaNF*>(AbreFormularioPorNome(QString::fromLatin1(classe), false));
        return *tela;
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
    QPointer<TFCadTabelaNF> tela;
};

TEST_F(TabelasNFTest, NovaLinhaGanhaCodigoEAlterarFicaTravado)
{
    // The key column is not the same in the three tables (codigo or codoper), so each case names
    // its own columns for the query below.
    const struct {
        const char* classe;
        const char* titulo;
        const char* tabela;
        const char* codigo;
        const char* campo;
    } telas[] = {
        {"TFrmOperNF", "Cadastro de operação de NF", "nota_fiscal_natoperacao", "codigo", "operacao"},
        {"TfrmOperNFItem", "Cadastro de Unidade dos Item da Nota Fiscal", "nota_fiscal_item_operacao", "codoper", "operacao"},
        {"TFrmServicoNF", "Cadastro de Serviços", "nota_fiscal_servico", "codigo", "servico"},
    };
    for (const auto& caso : telas) {
        // Without this a message from one screen would fail the check of the next.
        hook.clear();
        TFCadTabelaNF& t = abre(caso.classe);
        ASSERT_TRUE(tela) << caso.classe;
        EXPECT_EQ(t.windowTitle(), QString::fromUtf8(caso.titulo));
        EXPECT_FALSE(t.Gravar->isEnabled()) << caso.classe;
        user::click(t.Incluir);
        EXPECT_FALSE(t.Alterar->isEnabled()) << caso.classe;
        // Typed in lower case but looked up below as 'UNIDADE TESTE', so the case also proves that
        // the text is stored in capitals.
        user::typeText(&t, QStringLiteral("DBEdit1"), QStringLiteral("unidade teste"));
        user::click(t.Gravar);
        ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
        EXPECT_TRUE(t.Alterar->isEnabled()) << caso.classe;
        // Table and column names cannot be bound as parameters, hence arg(). A null code would
        // read as 0, so the check above zero demands a real one.
        EXPECT_GT(valor(QStringLiteral("select %1 from dbo.%2 where %3 = 'UNIDADE TESTE'")
                            .arg(QString::fromLatin1(caso.codigo), QString::fromLatin1(caso.tabela), QString::fromLatin1(caso.campo)))
                      .toInt(),
                  0)
            << caso.classe;
        tela->close();
        user::processEvents();
    }
}

// A user whose rights name no button of the list keeps Incluir and Alterar after a save, as the
// screen offered them when it opened.
TEST_F(TabelasNFTest, SemDireitosNomeadosBotoesVoltamAposGravar)
{
    // Takes back what SetUp granted for this one item; the reload must follow, and both must come
    // before the screen opens.
    adminExecute(QStringLiteral("delete from dbo.acessonivel4btn where desc_nivel3 = 'Nota Fiscal' and desc_nivel4 = 'Serviços NF'"));
    RecarregaDireitosSessao(&main());
    TFCadTabelaNF& t = abre("TFrmServicoNF");
    ASSERT_TRUE(tela);
    ASSERT_TRUE(t.Incluir->isEnabled());
    user::click(t.Incluir);
    // Seeing the button go off here is what gives the check after the save its meaning: it came
    // back, rather than never having changed.
    EXPECT_FALSE(t.Incluir->isEnabled());
    user::typeText(&t, QStringLiteral("DBEdit1"), QStringLiteral("servico sem direitos"));
    user::click(t.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_TRUE(t.Incluir->isEnabled());
    EXPECT_TRUE(t.Alterar->isEnabled());
}

TEST_F(TabelasNFTest, CabecalhoComCnpjDaPesquisaDeCliente)
{
    // The cast holds because the class name passed to abre is that of the type cast to; change
    // both together.
    auto& t = static_cast<TFrmCadastraNFOBSCabecalho&>(abre("TFrmCadastraNFOBSCabecalho"));
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Cabeçalho de nota fiscal"));
    EXPECT_FALSE(t.SB_PesqClienteRem->isEnabled());
    user::click(t.Incluir);
    ASSERT_TRUE(t.SB_PesqClienteRem->isEnabled());
    // The choice is arranged before the click, because the lookup has to be answered while the
    // click runs: the field is read straight after it.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("33987654000100"));
    user::click(t.SB_PesqClienteRem);
    EXPECT_EQ(t.Qry->fieldByName(QStringLiteral("CNPJ")).asString(), QStringLiteral("33987654000100"));
    user::typeText(&t, QStringLiteral("DBMemo1"), QStringLiteral("Serviços de armazenagem"));
    user::click(t.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The lookup button follows the insert: off on opening, on after Incluir, off again once
    // saved.
    EXPECT_FALSE(t.SB_PesqClienteRem->isEnabled());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_fiscal_obscabecalho where cnpj = '33987654000100'")).toInt(), 1);
}

}  // namespace
