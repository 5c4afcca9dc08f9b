// The seller register: a seller typed with its company group and supervisor lookups, the rules
// the record procedure keeps whatever program calls it, and the seller lookup's filters.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "forms/UPesqSimplesVendedor.h"
#include "management/telas/UCadVendedor.h"
#include "tests/management/GestaoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

class VendedorTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        todosDireitosNivel4(S("Cadastro"), S("Vendedores"), S("Cadastro de Vendedor"));
    }
    int vendedor(const QString& nome, const QVariant& supervisor = {})
    {
        return valor(S("select retornacod from dbo.stored_iae_vendedor('I', null, :n, null, null, null, 1, 0, 0, "
                       "null, null, :s)"),
                     {nome, supervisor})
            .toInt();
    }
    QString texto(QWidget& tela, const char* nome)
    {
        return user::control<QLineEdit>(&tela, QString::fromLatin1(nome))->text();
    }
};

// A new seller starts at 0 % and 0 guarantee; the group lookup cancelled keeps the group, the
// supervisor lookup cancelled removes the supervisor; Gravar shows the seller under the code the
// procedure gave, in browse.
TEST_F(VendedorTest, NovoVendedorComGrupoESupervisor)
{
    const int chefe = vendedor(S("CHEFE"));
    auto& tela = abre<TFCadVendedor>(S("TFCadVendedor"));
    EXPECT_EQ(tela.windowTitle(), S("Cadastro de Vendedor"));
    EXPECT_FALSE(tela.SB_PesqGrupoEmp->isEnabled());
    user::click(tela.Incluir);
    EXPECT_EQ(tela.Qry->fieldByName(S("PERC_COMISSAO")).asFloat(), 0.0);
    EXPECT_EQ(tela.Qry->fieldByName(S("GARANTIA")).asFloat(), 0.0);
    EXPECT_TRUE(tela.SB_PesqGrupoEmp->isEnabled());

    user::typeText(&tela, S("DBEdit2"), S("maria vendas"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesGrupoEmpresa"), S("1"));
    user::click(tela.SB_PesqGrupoEmp);
    EXPECT_EQ(texto(tela, "DBEdit7"), "1");
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesGrupoEmpresa"), S("1"), true);
    user::click(tela.SB_PesqGrupoEmp);
    EXPECT_EQ(texto(tela, "DBEdit7"), "1") << "a cancelled group lookup keeps the group";

    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesVendedor"), QString::number(chefe));
    user::click(&tela, S("SB_Pesq_CODIGO_SUPERVISOR"));
    EXPECT_EQ(texto(tela, "EdtSupervisor"), S("CHEFE"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesVendedor"), QString::number(chefe), true);
    user::click(&tela, S("SB_Pesq_CODIGO_SUPERVISOR"));
    EXPECT_TRUE(tela.Qry->fieldByName(S("CODIGO_SUPERVISOR")).isNull()) << "a cancelled lookup removes him";
    EXPECT_EQ(texto(tela, "EdtSupervisor"), "");
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesVendedor"), QString::number(chefe));
    user::click(&tela, S("SB_Pesq_CODIGO_SUPERVISOR"));

    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    const int novo = valor(S("select codigo from dbo.vendedor where nome = 'MARIA VENDAS'")).toInt();
    EXPECT_EQ(texto(tela, "DBEdit1"), QString::number(novo));
    EXPECT_EQ(texto(tela, "EdtSupervisor"), S("CHEFE"));
    EXPECT_EQ(valor(S("select codigo_supervisor from dbo.vendedor where codigo = :c"), {novo}).toInt(), chefe);
    EXPECT_TRUE(tela.Incluir->isEnabled());
    EXPECT_FALSE(tela.SB_PesqGrupoEmp->isEnabled()) << "lookups only while editing";

    // Sair as a picker leaves the shown seller.
    user::click(tela.Sair);
    EXPECT_EQ(RetornoPesquisa1, QString::number(novo));
    EXPECT_EQ(RetornoPesquisa2, S("MARIA VENDAS"));
    EXPECT_EQ(RetornoPesquisa3, "");
}

// A company group typed that does not exist is refused when the edit is left and emptied.
TEST_F(VendedorTest, GrupoInexistenteRecusadoAoSair)
{
    auto& tela = abre<TFCadVendedor>(S("TFCadVendedor"));
    user::click(tela.Incluir);
    user::typeText(&tela, S("DBEdit7"), S("9999"));
    EXPECT_EQ(msgs(), "Grupo de Empresa não Existe.");
    EXPECT_TRUE(tela.Qry->fieldByName(S("COD_GRUPOEMPRESA")).isNull());
}

// What the record procedure refuses, whatever program calls it.
TEST_F(VendedorTest, ProcedimentoRecusa)
{
    const int a = vendedor(S("A"));
    const int b = vendedor(S("B"), a);
    const int c = vendedor(S("C"), b);
    struct Caso {
        const char* caso;
        QString sql;
        QVariantList valores;
        const char* mensagem;
    };
    const QString altera = S("select dbo.stored_iae_vendedor('A', :v, :n, null, null, null, :g, 0, 0, null, null, :s)");
    const std::vector<Caso> casos = {
        {"blank name", altera, {a, S("   "), 1, QVariant()}, "Preenchimento obrigatório"},
        {"no group", altera, {a, S("A"), QVariant(), QVariant()}, "Preenchimento obrigatório"},
        {"unknown group", altera, {a, S("A"), 9999, QVariant()}, "Grupo de Empresa não Existe."},
        {"unknown supervisor", altera, {a, S("A"), 1, 99999}, "não cadastrado"},
        {"own supervisor", altera, {a, S("A"), 1, a}, "próprio supervisor"},
        {"loop through others", altera, {a, S("A"), 1, c}, "responde a este vendedor"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.caso);
        try {
            main().queryValue(caso.sql, caso.valores);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& erro) {
            EXPECT_NE(std::string(erro.what()).find(caso.mensagem), std::string::npos) << erro.what();
        }
    }
    EXPECT_TRUE(valor(S("select codigo_supervisor from dbo.vendedor where codigo = :a"), {a}).isNull());
}

// The lookup lists every seller at first even with a remembered filter; the filter applies from
// the next Localizar.
TEST_F(VendedorTest, PesquisaLembraFiltrosDepoisDaPrimeiraLista)
{
    vendedor(S("ANA"));
    vendedor(S("BRUNO"));
    {
        TFPesqSimplesVendedor pesquisa;
        user::typeText(pesquisa.Edt(2), S("BRUNO"), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        EXPECT_EQ(RetornoPesquisa2, S("BRUNO"));
    }
    TFPesqSimplesVendedor pesquisa;
    pesquisa.show();
    user::processEvents();
    EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 2) << "the first list shows every seller";
    EXPECT_EQ(pesquisa.Edt(2)->text(), S("BRUNO"));
    user::click(pesquisa.BotaoPesquisa);
    EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 1);
}

}  // namespace
