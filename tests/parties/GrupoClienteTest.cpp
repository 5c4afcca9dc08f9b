// The client-group screen as a clerk uses it: a new group and its locked sigla, the refusals of
// the save and of the delete, the lookup and the picker registers, and the two member lists, whose
// rows are added through the client lookup and removed as the row selected, only with a saved
// group shown; the member procedures' refusals whatever program calls them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadGrupoCliente.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;
using korv::db::DatasetState;

const QString kAcme = QStringLiteral("11222333000181");
const QString kAcmeBH = QStringLiteral("11222333000262");
const QString kBanco = QStringLiteral("60123456000170");

class GrupoClienteTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Cadastro", "Grupo de Cliente");
        LimpaRetornoPesquisa(1, 10);
        // The suite shares its database: the groups the cases create start absent and the demo
        // group ACM has its seeded members.
        runScript(
            "delete from dbo.grupocliente where sigla in ('TST', 'TSU');"
            "delete from dbo.grupocliente_cliente where sig_grupocliente = 'ACM';"
            "delete from dbo.grupocliente_operacional where sig_grupocliente = 'ACM';"
            "insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario) values "
            "  ('ACM', '11222333000181', 'ADMIN'), ('ACM', '11222333000262', 'ADMIN');"
            "insert into dbo.grupocliente_operacional (sig_grupocliente, codigo_cnpj_cpf, usuario) values "
            "  ('ACM', '11222333000181', 'ADMIN'), ('ACM', '11222333000262', 'ADMIN');");
    }
    void TearDown() override
    {
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFCadGrupoCliente& abre()
    {
        auto* tela = qobject_cast<TFCadGrupoCliente*>(
            AbreFormularioPorNome(QStringLiteral("TFCadGrupoCliente"), false));
        abertas << tela;
        return *tela;
    }
    TFCadGrupoCliente& abreGrupo(const QString& sigla)
    {
        auto& tela = abre();
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoCliente"), sigla);
        user::click(tela.Pesquisar);
        return tela;
    }
    TFCadGrupoCliente& novo(const QString& sigla, const QString& descricao)
    {
        auto& tela = abre();
        user::click(tela.Incluir);
        if (!sigla.isEmpty())
            user::typeText(&tela, QStringLiteral("DbEdt_Sigla"), sigla);
        if (!descricao.isEmpty())
            user::typeText(&tela, QStringLiteral("DbEdt_Descricao"), descricao);
        return tela;
    }
    QString membros(const QString& tabela, const QString& grupo = QStringLiteral("ACM"))
    {
        return valor(QStringLiteral(
                         "select coalesce(string_agg(codigo_cnpj_cpf, ',' order by codigo_cnpj_cpf), '') "
                         "from dbo.%1 where sig_grupocliente = :g")
                         .arg(tabela),
                     {grupo})
            .toString();
    }
    QString grupo(const QString& colunas, const QString& sigla)
    {
        return valor(QStringLiteral("select %1 from dbo.grupocliente where sigla = :s").arg(colunas), {sigla})
            .toString();
    }
    // Adds the client through the list's Incluir, the client lookup and Gravar.
    void adiciona(TListaDetalhe& lista, const QString& cnpj)
    {
        user::click(lista.Incluir);
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), cnpj);
        user::click(&lista, QStringLiteral("SB_Pesq_CODIGO_CNPJ_CPF"));
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QList<QPointer<QWidget>> abertas;
};

TEST_F(GrupoClienteTest, NewGroupIsSavedWithTaxUpdateOnAndItsSiglaIsTypedOnlyWhileNew)
{
    auto& tela = novo(QStringLiteral("tst"), QStringLiteral("grupo de teste"));
    auto* rp = user::control<QCheckBox>(&tela, QStringLiteral("DbChk_RPAtualizaImposto"));
    EXPECT_TRUE(rp->isChecked());
    EXPECT_FALSE(rp->isVisibleTo(&tela)) << "the screen offers no way to change it";
    EXPECT_TRUE(tela.Edit("SIGLA")->isEnabled());
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(grupo("sigla || '|' || descricao || '|' || rp_atualiza_imposto", "TST"),
              "TST|GRUPO DE TESTE|true");
    EXPECT_FALSE(tela.Edit("SIGLA")->isEnabled());

    // A change keeps the stored flag; the sigla stays locked.
    runScript("update dbo.grupocliente set rp_atualiza_imposto = false where sigla = 'TST'");
    tela.Editor().abrePorChaves({QStringLiteral("TST")});
    user::click(tela.Alterar);
    EXPECT_FALSE(tela.Edit("SIGLA")->isEnabled());
    user::clearText(tela.Edit("DESCRICAO"));
    user::typeText(tela.Edit("DESCRICAO"), QStringLiteral("TESTE ALTERADO"));
    user::click(tela.Gravar);
    EXPECT_EQ(grupo("descricao || '|' || rp_atualiza_imposto", "TST"), "TESTE ALTERADO|false");
}

// Refused saves and deletes show the reason, write nothing and keep the screen where it was.
TEST_F(GrupoClienteTest, SaveAndDeleteRefusals)
{
    const struct {
        const char* sigla;
        const char* descricao;
        const char* mensagem;
    } gravacoes[] = {
        {"", "SEM SIGLA", "Preenchimento obrigatório dos campos em Vermelho."},
        {"TSU", "", "Preenchimento obrigatório dos campos em Vermelho."},
        {"PAD", "OUTRO PADRAO", "Registro duplicado"},
    };
    for (const auto& caso : gravacoes) {
        SCOPED_TRACE(caso.sigla);
        hook.clear();
        auto& tela = novo(QLatin1String(caso.sigla), QString::fromUtf8(caso.descricao));
        user::click(tela.Gravar);
        EXPECT_TRUE(msgs().find(caso.mensagem) != std::string::npos) << msgs();
        EXPECT_EQ(tela.Qry->state(), DatasetState::Insert);
        tela.close();
    }
    EXPECT_EQ(grupo("descricao", "PAD"), "PADRAO");
    EXPECT_EQ(valor("select count(*) from dbo.grupocliente where sigla = 'TSU'").toInt(), 0);

    // PAD is every new client's group, ACM is named by the demo clients; TAR no client names,
    // but its tariff model would be left behind.
    runScript("insert into dbo.grupocliente (sigla, descricao) values ('TAR', 'COM TARIFA');"
              "insert into dbo.tarexpressamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
              "values ('TAR', 1, 'EXPRESSO', '167');");
    const struct {
        const char* sigla;
        const char* mensagem;
    } exclusoes[] = {
        {"PAD", "grupo padrão dos clientes"},
        {"ACM", "é usado no cadastro de clientes"},
        {"TAR", "possui tarifas ou generalidades"},
    };
    for (const auto& caso : exclusoes) {
        SCOPED_TRACE(caso.sigla);
        hook.clear();
        auto& tela = abreGrupo(QLatin1String(caso.sigla));
        hook.answerMessageContaining(QStringLiteral("- Confirma exclusão"), QMessageBox::Yes);
        user::click(tela.Excluir);
        EXPECT_TRUE(msgs().find(caso.mensagem) != std::string::npos) << msgs();
        EXPECT_EQ(grupo("count(*)", QLatin1String(caso.sigla)), "1");
        tela.close();
    }
    // Nor does the table let the group go from under its models.
    EXPECT_THROW(runScript("delete from dbo.grupocliente where sigla = 'TAR'"), std::exception);
}

// Deleting a group no client names takes its member lists with it.
TEST_F(GrupoClienteTest, DeletedGroupTakesItsMembersAlong)
{
    runScript(
        "insert into dbo.grupocliente (sigla, descricao) values ('TST', 'TESTE');"
        "insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario) "
        "values ('TST', '60123456000170', 'ADMIN');");
    auto& tela = abreGrupo(QStringLiteral("TST"));
    EXPECT_EQ(tela.Faturamento->Qry->recordCount(), 1);
    hook.answerMessageContaining(QStringLiteral("- Confirma exclusão"), QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_TRUE(hook.messages().filter(QStringLiteral("erro"), Qt::CaseInsensitive).isEmpty()) << msgs();
    EXPECT_EQ(grupo("count(*)", "TST"), "0");
    EXPECT_EQ(membros("grupocliente_cliente", "TST"), "");
    EXPECT_FALSE(tela.Faturamento->Qry->isActive() && !tela.Faturamento->Qry->isEmpty());
}

// Pesquisar shows the group chosen (the lookup gives its leading invoicing member as CNPJ), a
// cancelled lookup shows none; Sair leaves the group's registers, or blank ones without a group.
TEST_F(GrupoClienteTest, LookupAndPickerRegisters)
{
    auto& tela = abreGrupo(QStringLiteral("ACM"));
    EXPECT_EQ(RetornoPesquisa3, kAcme);
    EXPECT_EQ(tela.Edit("DESCRICAO")->text(), "ACME COMERCIO");
    EXPECT_EQ(tela.Faturamento->Qry->recordCount(), 2);
    EXPECT_EQ(tela.Operacional->Qry->recordCount(), 2);
    RetornoPesquisa3 = QStringLiteral("SOBRA");
    user::click(tela.Sair);
    EXPECT_EQ(QStringList({RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3}),
              QStringList({"ACM", "ACME COMERCIO", ""}));

    auto& outra = abreGrupo(QStringLiteral("ACM"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoCliente"), QStringLiteral("ACM"),
                                true);
    user::click(outra.Pesquisar);
    EXPECT_FALSE(outra.Qry->isActive() && !outra.Qry->isEmpty()) << "a cancelled lookup closes the group";
    EXPECT_FALSE(outra.Faturamento->Qry->isActive() && !outra.Faturamento->Qry->isEmpty());
    RetornoPesquisa1 = RetornoPesquisa2 = RetornoPesquisa3 = QStringLiteral("SOBRA");
    user::click(outra.Sair);
    EXPECT_EQ(QStringList({RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3}), QStringList({"", "", ""}));
}

// A member is added through the client lookup (its name shown before the save) and the row
// removed is the one selected in the list; each tab keeps its own list.
TEST_F(GrupoClienteTest, MembersAreAddedThroughTheLookupAndRemovedAsTheSelectedRow)
{
    auto& tela = abreGrupo(QStringLiteral("ACM"));
    TListaDetalhe& faturamento = *tela.Faturamento;
    adiciona(faturamento, kBanco);
    EXPECT_EQ(user::control<QLineEdit>(&faturamento, QStringLiteral("DbEdt_NomeFaturamento"))->text(),
              "BANCO DEMONSTRACAO S.A.");
    user::click(faturamento.Gravar);
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(membros("grupocliente_cliente"), kAcme + "," + kAcmeBH + "," + kBanco);
    EXPECT_EQ(
        valor("select usuario from dbo.grupocliente_cliente where codigo_cnpj_cpf = :c", {kBanco}).toString(),
        "OPERADOR");
    EXPECT_EQ(membros("grupocliente_operacional"), kAcme + "," + kAcmeBH) << "the other list is its own";
    EXPECT_EQ(faturamento.Qry->recordCount(), 3);

    // The same client twice is refused by the database and nothing changes.
    hook.clear();
    adiciona(faturamento, kBanco);
    user::click(faturamento.Gravar);
    EXPECT_TRUE(msgs().find("já pertence a este grupo") != std::string::npos) << msgs();
    user::click(faturamento.Cancelar);

    // Removing the Belo Horizonte branch of the operational list, as the row selected.
    hook.clear();
    TListaDetalhe& operacional = *tela.Operacional;
    ASSERT_TRUE(operacional.Qry->locate(QStringLiteral("CODIGO_CNPJ_CPF"), kAcmeBH));
    hook.answerMessageContaining(QStringLiteral("- Confirma exclusão"), QMessageBox::Yes);
    user::click(operacional.Excluir);
    EXPECT_EQ(membros("grupocliente_operacional"), kAcme);
    EXPECT_EQ(operacional.Qry->recordCount(), 1);
    EXPECT_EQ(membros("grupocliente_cliente"), kAcme + "," + kAcmeBH + "," + kBanco);
}

// Member add and remove need a saved group shown, not being typed or changed.
TEST_F(GrupoClienteTest, MemberButtonsNeedASavedGroupShown)
{
    auto& tela = abre();
    for (TListaDetalhe* lista : {tela.Faturamento, tela.Operacional}) {
        EXPECT_FALSE(lista->Incluir->isEnabled());
        EXPECT_FALSE(lista->Excluir->isEnabled());
    }
    user::click(tela.Incluir);
    EXPECT_FALSE(tela.Faturamento->Incluir->isEnabled()) << "a new group";
    user::click(tela.Cancelar);

    auto& acme = abreGrupo(QStringLiteral("ACM"));
    EXPECT_TRUE(acme.Faturamento->Incluir->isEnabled());
    EXPECT_TRUE(acme.Operacional->Excluir->isEnabled());
    user::click(acme.Alterar);
    EXPECT_FALSE(acme.Faturamento->Incluir->isEnabled()) << "a group being changed";
    EXPECT_FALSE(acme.Operacional->Excluir->isEnabled());
}

// The member procedures hold the rules whatever program calls them (empty: done).
TEST_F(GrupoClienteTest, MemberProceduresRefuse)
{
    const struct {
        const char* procedimento;
        const char* tipo;
        const char* cnpj;
        const char* grupo;
        const char* mensagem;
    } casos[] = {
        {"stored_iae_grupocliente_cliente", "I", "", "ACM", "O campo de CNPJ deve estar preenchido!"},
        {"stored_iae_grupocliente_cliente", "I", "60123456000170", "",
         "Nenhum Grupo de Cliente selecionado."},
        {"stored_iae_grupocliente_cliente", "I", "60123456000170", "XYZ",
         "Grupo de Cliente não cadastrado(a)."},
        {"stored_iae_grupocliente_cliente", "I", "99999999000199", "ACM",
         "Cliente 99999999000199 não cadastrado."},
        {"stored_iae_grupocliente_operacional", "I", "11222333000181", "acm", "já pertence a este grupo"},
        {"stored_iae_grupocliente_operacional", "E", "60123456000170", "ACM", "não pertence a este grupo"},
        {"stored_iae_grupocliente_operacional", "A", "11222333000181", "ACM",
         "Tipo de operação inválido: A."},
        {"stored_iae_grupocliente_operacional", "I", " 60123456000170 ", "acm", ""},
        {"stored_iae_grupocliente_operacional", "E", "60123456000170", "ACM", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.procedimento) + " " + caso.tipo + " " + caso.cnpj + " " + caso.grupo);
        QString erro;
        try {
            main().execute(QStringLiteral("select dbo.%1(:t, :c, :g)").arg(QLatin1String(caso.procedimento)),
                           {QLatin1String(caso.tipo), QLatin1String(caso.cnpj), QLatin1String(caso.grupo)});
        } catch (const korv::db::DbError& e) {
            erro = e.userMessage();
        }
        EXPECT_TRUE(erro.contains(QString::fromUtf8(caso.mensagem)) && erro.isEmpty() == !*caso.mensagem)
            << erro.toStdString();
    }
    EXPECT_EQ(membros("grupocliente_operacional"), kAcme + "," + kAcmeBH);
}

}  // namespace
