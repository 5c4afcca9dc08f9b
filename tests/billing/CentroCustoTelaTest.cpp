// The invoicing cost centres as the billing desk keeps them: a cost centre typed, found again by
// its lookup and linked to operations chosen with theirs; an operation with its services; and
// the procedures that classify an invoice under the tree, whatever program calls them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCadCentroCustoFaturamento.h"
#include "billing/tela/UCadCentroCustoOperacao.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

class CentroCustoTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        LimpaRetornoPesquisa(1, 10);
        runScript("delete from dbo.centro_de_custo_faturamento; delete from dbo.centro_de_custo_operacao;"
                  "delete from dbo.centro_de_custo_servico;");
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                        "'Faturamento', 'Centro de Custo', 'Centro de Custo de Faturamento', :b, 'S') "
                                        "on conflict do nothing"),
                         {QString::fromLatin1(botao)});
        RecarregaDireitosSessao(&main());
    }
    void TearDown() override
    {
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    template <class Tela>
    Tela& abre(const char* classe)
    {
        auto* tela = qobject_cast<Tela*>(AbreFormularioPorNome(QString::fromLatin1(classe), false));
        abertas << tela;
        return *tela;
    }
    int operacao(const QString& descricao)
    {
        return valor(QStringLiteral("select ret_id_cc_oper from dbo.stored_iae_centro_de_custo_operacao('I', null, :d)"),
                     {descricao})
            .toInt();
    }
    QString operacoesDoCentro()
    {
        return valor(QStringLiteral("select coalesce(string_agg(o.ds_cc_oper, ',' order by o.id_cc_oper), '') "
                                    "from dbo.centro_de_custo_faturamento_operacao fo "
                                    "join dbo.centro_de_custo_operacao o using (id_cc_oper)"))
            .toString();
    }
    // Adds a link through the list's Incluir, its code lookup and Gravar.
    void vincula(TListaDetalhe& lista, const QString& botao, const QString& classe, int codigo)
    {
        user::click(lista.Incluir);
        korvtest::escolheNaPesquisa(hook, classe, QString::number(codigo));
        user::click(&lista, botao);
        user::click(lista.Gravar);
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QList<QPointer<QWidget>> abertas;
};

// A new cost centre gets its code from the server; its operations are chosen with their lookup
// (the description shown as soon as the code is chosen), listed by code and removed as the row
// selected without a question. The centre is found again by its own lookup with its operations.
TEST_F(CentroCustoTelaTest, CentroDeCustoComOperacoesEscolhidasPelaPesquisa)
{
    const int importacao = operacao(QStringLiteral("IMPORTACAO"));
    const int exportacao = operacao(QStringLiteral("EXPORTACAO"));

    auto& tela = abre<TFCadCentroCustoFaturamento>("TFCadCentroCustoFaturamento");
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Centro de Custo de Faturamento");
    user::click(tela.Incluir);
    EXPECT_FALSE(tela.Operacoes->Incluir->isEnabled()) << "links are made on a saved centre";
    user::typeText(&tela, QStringLiteral("DbEdt_Descricao"), QStringLiteral("logistica sul"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    const int centro = valor(QStringLiteral("select id_cc_fat from dbo.centro_de_custo_faturamento")).toInt();
    EXPECT_EQ(user::control<QLineEdit>(&tela, QStringLiteral("DbEdt_Codigo"))->text(), QString::number(centro));
    EXPECT_EQ(valor(QStringLiteral("select ds_cc_fat from dbo.centro_de_custo_faturamento")).toString(),
              "LOGISTICA SUL");

    TListaDetalhe& lista = *tela.Operacoes;
    user::click(lista.Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoOperacao"), QString::number(exportacao));
    user::click(&lista, QStringLiteral("SB_Pesq_ID_CC_OPER"));
    EXPECT_EQ(user::control<QLineEdit>(&lista, QStringLiteral("DbEdt_DescricaoOperacao"))->text(), "EXPORTACAO");
    user::click(lista.Gravar);
    vincula(lista, QStringLiteral("SB_Pesq_ID_CC_OPER"), QStringLiteral("TFPesqCentroCustoOperacao"), importacao);
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(operacoesDoCentro(), "IMPORTACAO,EXPORTACAO");
    ASSERT_EQ(lista.Qry->recordCount(), 2);

    // Removed as the row selected, at once.
    ASSERT_TRUE(lista.Qry->locate(QStringLiteral("ID_CC_OPER"), exportacao));
    user::click(lista.Excluir);
    EXPECT_TRUE(hook.messages().isEmpty()) << "no question: " << msgs();
    EXPECT_EQ(operacoesDoCentro(), "IMPORTACAO");

    // Found again by its lookup, with its operation, in another screen.
    auto& outra = abre<TFCadCentroCustoFaturamento>("TFCadCentroCustoFaturamento");
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoFaturamento"), QString::number(centro));
    user::click(outra.Pesquisar);
    EXPECT_EQ(user::control<QLineEdit>(&outra, QStringLiteral("DbEdt_Descricao"))->text(), "LOGISTICA SUL");
    ASSERT_EQ(outra.Operacoes->Qry->recordCount(), 1);
    EXPECT_EQ(outra.Operacoes->Qry->fieldByName(QStringLiteral("DS_CC_OPER")).asString(), "IMPORTACAO");
}

// The operation of a new link can be picked in the operations' own screen, opened from the
// link's code: there the clerk finds the operation, links its services (listed by description;
// the same service twice stays one link) and leaves it, and the code comes back to the link.
TEST_F(CentroCustoTelaTest, OperacaoEscolhidaNaSuaTelaComSeusServicos)
{
    const int op = operacao(QStringLiteral("ARMAZENAGEM"));
    auto servico = [this](const char* descricao) {
        return valor(QStringLiteral("select ret_id_cc_servico from dbo.stored_iae_centro_de_custo_servico("
                                    "'I', null, :d, false, null, false)"),
                     {QString::fromLatin1(descricao)})
            .toInt();
    };
    const int picking = servico("PICKING");
    const int estoque = servico("ESTOQUE");
    const int centro =
        valor(QStringLiteral("select ret_id_cc_fat from dbo.stored_iae_centro_de_custo_faturamento('I', null, 'NORTE')"))
            .toInt();

    auto& tela = abre<TFCadCentroCustoFaturamento>("TFCadCentroCustoFaturamento");
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoFaturamento"), QString::number(centro));
    user::click(tela.Pesquisar);
    int servicosListados = 0;
    QString primeiroServico;
    hook.answerDialog(QStringLiteral("TFCadCentroCustoOperacao"), [&](QWidget& dialogo) {
        auto& operacoes = dynamic_cast<TFCadCentroCustoOperacao&>(dialogo);
        EXPECT_EQ(operacoes.windowTitle(), "Cadastro de Centro de Custo Operação");
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoOperacao"), QString::number(op));
        user::click(operacoes.Pesquisar);
        TListaDetalhe& servicos = *operacoes.Servicos;
        for (int codigo : {picking, estoque, picking})
            vincula(servicos, QStringLiteral("SB_Pesq_ID_CC_SERVICO"), QStringLiteral("TFPesqCentroCustoServico"), codigo);
        servicosListados = servicos.Qry->recordCount();
        servicos.Qry->first();
        primeiroServico = servicos.Qry->fieldByName(QStringLiteral("DS_CC_SERVICO")).asString();
        operacoes.SairClick();
        return 0;
    });
    TListaDetalhe& lista = *tela.Operacoes;
    user::click(lista.Incluir);
    user::click(&lista, QStringLiteral("SB_Cad_ID_CC_OPER"));
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(servicosListados, 2);
    EXPECT_EQ(primeiroServico, "ESTOQUE");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.centro_de_custo_servico_operacao where id_cc_oper = :o"),
                    {op})
                  .toInt(),
              2);
    EXPECT_EQ(user::control<QLineEdit>(&lista, QStringLiteral("DbEdt_DescricaoOperacao"))->text(), "ARMAZENAGEM");
    user::click(lista.Gravar);
    EXPECT_EQ(operacoesDoCentro(), "ARMAZENAGEM");
}

}  // namespace
