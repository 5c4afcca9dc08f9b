// Which company group serves a client: a row typed through its two lookups (only the groups
// allowed to issue, the lookup's filter cleared after), saved and found again by its pair of
// keys; a change keeps its key and the road-invoice flag.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCadGrupoEmpresaCliente.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The same digits are written out in the SQL of SetUp, in the flag update of the first test and in
// the expected refusal text, so changing this constant alone would leave those pointing at another
// client.
const QString kCampineira = QStringLiteral("33987654000100");

// Each test starts without a link for the client: SetUp deletes it, and the row a test saves stays
// in the table until the next SetUp. The rights rows are not removed here at all.
class GrupoEmpresaClienteTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        LimpaRetornoPesquisa(1, 10);
        // One rights row per button the tests press. "on conflict do nothing" lets SetUp repeat
        // the insert for every test.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                        "'Cadastro', 'Grupos', 'Grupo de Empresa Cliente', :b, 'S') on conflict do nothing"),
                         {QString::fromLatin1(botao)});
        // Comes after the inserts, so that the session's rights are read with the three new rows
        // in place.
        RecarregaDireitosSessao(&main());
        runScript("delete from dbo.grupoempresacliente where codigo_cnpj_cpf = '33987654000100';");
    }
    void TearDown() override
    {
        // The QPointer is null when the form never opened or is already destroyed, so a test that
        // stopped early still tears down. The events left by the closing run before the base
        // fixture is taken down.
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Finds a button by its object name. It needs tela open, and gives null for a name the form
    // does not have.
    QAbstractButton* botao(const char* nome) { return tela->findChild<QAbstractButton*>(QString::fromLatin1(nome)); }
    // The client's row as one text, or "-" when there is none. concat_ws drops nulls, so a null
    // column shortens the text instead of leaving an empty place. The inner select must give one
    // row at most: a client linked to two groups would make the query fail.
    QString linha()
    {
        return valor(QStringLiteral("select coalesce((select concat_ws('|', codigo, ativa_radical, nr_proxima_fatura, tp_aplicand) "
                                    "from dbo.grupoempresacliente where codigo_cnpj_cpf = :c), '-')"),
                     {kCampineira})
            .toString();
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
    QPointer<TFCadGrupoEmpresaCliente> tela;
};

TEST_F(GrupoEmpresaClienteTest, LinhaPelasPesquisasChaveMantidaNaAlteracao)
{
    tela = qobject_cast<TFCadGrupoEmpresaCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadGrupoEmpresaCliente"), false));
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Cadastro de Grupo Empresa x Cliente"));
    user::click(tela->Incluir);
    // The flag starts true on a new row and is not touched afterwards, which is where the "t" of
    // the saved row comes from.
    EXPECT_TRUE(tela->Qry->fieldByName(QStringLiteral("ATIVA_RADICAL")).asBoolean());

    // Cancelling the client lookup empties the tax id.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqClienteGrupoEmpresa"), kCampineira);
    user::click(botao("SB_Pesq_CODIGO_CNPJ_CPF"));
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).asString(), kCampineira);
    // The last argument makes this second visit a cancelled one. The third visit below picks the
    // client again, because the row needs its key to be saved.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqClienteGrupoEmpresa"), kCampineira, true);
    user::click(botao("SB_Pesq_CODIGO_CNPJ_CPF"));
    EXPECT_TRUE(tela->Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).isNull());
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqClienteGrupoEmpresa"), kCampineira);
    user::click(botao("SB_Pesq_CODIGO_CNPJ_CPF"));

    // The filter is read inside the dialog's answer, the one moment it is set: after the click it
    // has been cleared, and a read there would find only an empty text.
    QString filtroNaPesquisa;
    hook.answerDialog(QStringLiteral("TFPesqSimplesGrupoEmpresa"), [&](QWidget& dialogo) {
        filtroNaPesquisa = CondicaoPesquisa;
        // A cast to a reference throws when the dialog is not a TFPesqBase, so a wrong dialog
        // fails here and not on a null pointer.
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::typeText(pesquisa.Edt(1), QStringLiteral("1"), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(botao("SB_PesqCapacidade"));
    EXPECT_EQ(filtroNaPesquisa, QStringLiteral("PERMITE_EMISSAO=1"));
    EXPECT_TRUE(CondicaoPesquisa.isEmpty()) << "the filter is the lookup's only";
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("CODIGO")).asInteger(), 1);
    user::typeText(tela, QStringLiteral("DbEdt_ProximaFatura"), QStringLiteral("120"));
    user::click(tela->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // Group 1 from the lookup, the default flag, the typed 120, and a road-invoice flag that is
    // false because the screen was given nothing for it.
    EXPECT_EQ(linha(), "1|t|120|f");

    // The road-invoice flag is the database's own: a change keeps it, and the key stays.
    runScript("update dbo.grupoempresacliente set tp_aplicand = true where codigo_cnpj_cpf = '33987654000100';");
    hook.clear();
    // The search goes by the second box, which takes the tax id; the group lookup above used the
    // first.
    hook.answerDialog(QStringLiteral("TFPesqGrupoEmpresaCliente"), [](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::typeText(pesquisa.Edt(2), kCampineira, false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Pesquisar);
    ASSERT_EQ(tela->Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).asString(), kCampineira) << msgs();
    user::click(tela->Alterar);
    // With both lookups disabled, a change has no button through which another group or client
    // could enter the key.
    EXPECT_FALSE(botao("SB_PesqCapacidade")->isEnabled());
    EXPECT_FALSE(botao("SB_Pesq_CODIGO_CNPJ_CPF")->isEnabled());
    user::clearText(tela->Edit(QStringLiteral("NR_PROXIMA_FATURA")));
    user::typeText(tela, QStringLiteral("DbEdt_ProximaFatura"), QStringLiteral("121"));
    user::click(tela->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // Only the number moved from 120 to 121. The last "t" was set by SQL behind the screen's back,
    // so saving must not write false over it.
    EXPECT_EQ(linha(), "1|t|121|t");
}

// What the procedure refuses: a group or a client that does not exist, a pair already kept.
TEST_F(GrupoEmpresaClienteTest, RecusasDoProcedimento)
{
    // The first two cases fail on their own data; the third is refused only because the call
    // before the loop has already linked the client to group 1.
    const struct {
        int grupo;
        QString cnpj;
        const char* mensagem;
    } casos[] = {
        {9999, kCampineira, "Grupo Empresa 9999 não cadastrado."},
        {1, QStringLiteral("99999999000199"), "CNPJ/CPF 99999999000199 não tem cadastro de cliente."},
        {1, kCampineira, "O cliente 33987654000100 já está vinculado ao grupo 1."},
    };
    valor(QStringLiteral("select retcodigo from dbo.stored_iae_grupoempresacliente('I', 1, :c, true, null, 1)"), {kCampineira});
    for (const auto& caso : casos) {
        try {
            valor(QStringLiteral("select retcodigo from dbo.stored_iae_grupoempresacliente('I', :g, :c, true, null, 1)"),
                  {caso.grupo, caso.cnpj});
            // Reached only when the procedure raises nothing. ADD_FAILURE does not leave the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted " << caso.mensagem;
        } catch (const std::exception& erro) {
            // The message is searched for inside the error text, since the database may put more
            // around it.
            EXPECT_NE(std::string(erro.what()).find(caso.mensagem), std::string::npos) << erro.what();
        }
    }
}

}  // namespace
