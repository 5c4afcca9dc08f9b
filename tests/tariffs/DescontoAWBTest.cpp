// The differentiated discounts of the AWB route rates as the AWB tariff screen uses them: a
// discount typed and saved is what the register gives back when it closes; closed without one it
// gives nothing; a discount found through its lookup; what the percentage cannot be is refused.
#include <gtest/gtest.h>

#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadTarAWBDesconto.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Checks the discount register from two sides: through its window, with simulated clicks and
// typing, and by calling its stored procedure directly. The fixture registers the forms, grants
// the rights and empties the discount table before each test, so the rows a test finds are its
// own. In the window test the result travels through the global RetornoPesquisa1, which is filled
// or cleared when Sair is clicked and is therefore read only after closing.
class DescontoAWBTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Tarifa", "Geral AWB");
        LimpaRetornoPesquisa(1, 10);
        // The routes let go of their discounts first, because a discount still named by a route
        // cannot be deleted.
        runScript("update dbo.tarawb set te180_desc_id = null; delete from dbo.tarawbdesconto;");
    }
    // The form is created by its registered name, so the registration in SetUp has to come first.
    // The cast gives null if another class answers to that name.
    TFCadTarAWBDesconto* abre()
    {
        return qobject_cast<TFCadTarAWBDesconto*>(AbreFormularioPorNome(QStringLiteral("TFCadTarAWBDesconto"), false));
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
};

TEST_F(DescontoAWBTest, OQueFoiGravadoVoltaAoFecharENadaSemDesconto)
{
    QPointer<TFCadTarAWBDesconto> tela = abre();
    // A leftover value shows that closing clears the result and does not merely leave it alone.
    RetornoPesquisa1 = QStringLiteral("lixo");
    user::click(tela->Sair);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty()) << "closed without a discount shown";

    tela = abre();
    user::click(tela->Incluir);
    user::typeText(tela, QStringLiteral("DbEdt_Desconto"), QStringLiteral("12,5"));
    user::click(tela->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The id is found by value, which is unambiguous because SetUp emptied the table. The typed
    // decimal comma has become 12.5 in the database.
    const QString id = valor(QStringLiteral("select id_desconto::text from dbo.tarawbdesconto where tx_desconto = 12.5")).toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(tela->Edit(QStringLiteral("ID_DESCONTO"))->text(), id) << "the saved row is shown";
    user::click(tela->Sair);
    EXPECT_EQ(RetornoPesquisa1, id);

    // Found again through its lookup; a cancelled lookup leaves nothing shown.
    runScript("insert into dbo.tarawbdesconto (tx_desconto) values (20);");
    tela = abre();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), id);
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->Edit(QStringLiteral("TX_DESCONTO"))->text(), QStringLiteral("12,50"));
    // The last argument cancels the lookup. The query ends up closed, so the Sair below has no
    // discount to hand back.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), id, true);
    user::click(tela->Pesquisar);
    EXPECT_FALSE(tela->Qry->isActive());
    EXPECT_TRUE(tela->Pesquisar->isEnabled());
    user::click(tela->Sair);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty());
}

TEST_F(DescontoAWBTest, PercentualForaDeZeroACemEDescontoEmUsoSaoRecusados)
{
    for (const char* taxa : {"-1", "100.01", "null"}) {
        SCOPED_TRACE(taxa);
        try {
            // The value is written into the SQL text so that "null" arrives as an SQL null and not
            // as a word.
            main().execute(QStringLiteral("select dbo.stored_iae_tarawbdesconto('I', null, %1)").arg(QLatin1String(taxa)));
            ADD_FAILURE() << "accepted";
        } catch (const korv::db::DbError& erro) {
            EXPECT_EQ(erro.message(), QStringLiteral("% Desconto: informe um percentual de 0 a 100."));
        }
    }
    // The upper limit itself is accepted, while 100.01 above is not.
    const int id = valor(QStringLiteral("select dbo.stored_iae_tarawbdesconto('I', null, 100)")).toInt();
    EXPECT_GT(id, 0);
    runScript(QStringLiteral("insert into dbo.transportadora (sigla, nome) select 'ZZD', 'CIA DESCONTO' "
                             "where not exists (select 1 from dbo.transportadora where sigla = 'ZZD');"
                             "insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, te180_desc_id) "
                             "values ('ZZD', 'GRU', 'CNF', date '2026-01-01', %1);")
                  .arg(id));
    // 'E' deletes, and it fails here because the route just inserted refers to this id.
    EXPECT_THROW(main().execute(QStringLiteral("select dbo.stored_iae_tarawbdesconto('E', :id, 0)"), {id}), korv::db::DbError);
    runScript("delete from dbo.tarawb where sig_transportadora = 'ZZD';");
}

}  // namespace
