// The client lookup over a fixture client view: the "Contém" rules, the row limit, F10, the city
// filter and what it remembers.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UIniFiles.h"
#include "forms/UPesqComplexaCliente.h"
#include "forms/UPesqSimplesCidade.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/lookups/LookupsDatabase.h"

namespace {

namespace user = korv::ui::user;
using lookupstest::libera;
using lookupstest::mostra;

// Drives the client lookup over a view that SetUp replaces with known clients, so each row count
// can be worked out from the data. A test opens the dialog with abre, fills its filters, searches
// by button, key or direct call, and counts the rows with linhas. What was chosen is then read
// from the global result registers. The hook answers the city lookup that the filter button opens.
class ClienteTest : public lookupstest::LookupsDatabaseTest {
protected:
    void SetUp() override
    {
        LookupsDatabaseTest::SetUp();
        // Three named clients serve the matching tests, and 160 generated ones, CLIENTE 001 to
        // CLIENTE 160, exceed the limit of 150 rows. The named ones have two 14-digit CNPJs and
        // one 11-digit CPF.
        main().execute(QStringLiteral(
            "create or replace view lk.view_pesquisacliente as "
            "select * from (values ('12345678000199', 'ACME LTDA', 'RUA A, 1', 'SÃO PAULO'), "
            "('12345678000280', 'ACME FILIAL', 'RUA B, 2', 'CAMPINAS'), "
            "('12345678901', 'JOSE DA SILVA', 'RUA C, 3', 'CAMPINAS')) as c (codigo_cnpj_cpf, nome, "
            "endereco, descricao) "
            "union all select lpad(g::text, 14, '0'), 'CLIENTE ' || lpad(g::text, 3, '0'), 'RUA', 'SANTOS' "
            "from generate_series(1, 160) g"));
    }
    // The QPointer becomes null when the dialog is freed, which is how the tests see that it
    // closed.
    QPointer<TFPesqComplexaCliente> abre() { return mostra(new TFPesqComplexaCliente); }
    static int linhas(const TFPesqComplexaCliente* dialogo)
    {
        // The -1 tells a dialog that has not searched yet from one whose search found no rows.
        return dialogo->QrySelecao->isActive() ? dialogo->QrySelecao->recordCount() : -1;
    }

    korv::ui::ScopedDialogHook hook;
};

TEST_F(ClienteTest, ContainsFollowsWhatWasTypedAndTheListStopsAt150)
{
    auto clientes = abre();
    EXPECT_EQ(linhas(clientes), -1) << "nothing is searched before Localizar";
    EXPECT_FALSE(clientes->btnConfirma->isEnabled());

    // A name alone switches "Contém" on, so FILIAL finds ACME FILIAL although it is not how the
    // name begins.
    clientes->Edt(2)->setText(QStringLiteral("FILIAL"));
    user::click(clientes, "btnPesquisar");
    EXPECT_TRUE(clientes->CbContem->isChecked());
    EXPECT_EQ(linhas(clientes), 1);

    clientes->Edt(1)->setText(QStringLiteral("12345678000199"));
    clientes->Edt(2)->setText(QStringLiteral("ACME"));
    clientes->btnPesquisarClick();
    EXPECT_FALSE(clientes->CbContem->isChecked()) << "a complete CNPJ is matched exactly";
    EXPECT_EQ(linhas(clientes), 0) << "and so is the name";
    clientes->Edt(2)->setText(QStringLiteral("ACME LTDA"));
    clientes->btnPesquisarClick();
    EXPECT_EQ(linhas(clientes), 1);

    // Without the CNPJ the generated clients match by name: 160 of them, cut to 150.
    clientes->Edt(1)->clear();
    clientes->Edt(2)->setText(QStringLiteral("CLIENTE"));
    clientes->btnPesquisarClick();
    EXPECT_EQ(linhas(clientes), 150);
    EXPECT_TRUE(clientes->btnConfirma->isEnabled());
    // Nothing confirmed or cancelled the dialog, so the test has to free it itself.
    delete clientes;
}

TEST_F(ClienteTest, F10ConfirmsASingleClientAndStaysOpenOtherwise)
{
    auto clientes = abre();
    // ACME matches two clients, so F10 searches but leaves the choice to the user. JOSE below
    // matches one, and the same key also confirms it, here with Shift held down.
    clientes->Edt(2)->setText(QStringLiteral("ACME"));
    user::pressKey(clientes->Edt(2), Qt::Key_F10);
    ASSERT_FALSE(clientes.isNull());
    EXPECT_EQ(linhas(clientes), 2);
    EXPECT_TRUE(clientes->btnConfirma->isEnabled());

    clientes->Edt(2)->setText(QStringLiteral("JOSE"));
    user::pressKey(clientes->Edt(2), Qt::Key_F10, Qt::ShiftModifier);
    // The closed dialog is freed only once pending events have run; without this the null check
    // would come too early.
    libera();
    EXPECT_TRUE(clientes.isNull());
    EXPECT_EQ(RetornoPesquisa1, "12345678901");
    EXPECT_EQ(RetornoPesquisa2, "JOSE DA SILVA");
    EXPECT_EQ(RetornoPesquisa3, "RUA C, 3 / CAMPINAS");
}

TEST_F(ClienteTest, OkWithNothingFoundAndDoubleClickBeforeASearch)
{
    auto clientes = abre();
    clientes->DBGrid_Nivel1DblClick();
    EXPECT_TRUE(clientes->isVisible()) << "a double click before the first search does nothing";
    clientes->Edt(2)->setText(QStringLiteral("NINGUEM"));
    clientes->btnPesquisarClick();
    user::click(clientes, "btnConfirma");
    EXPECT_EQ(RetornoPesquisa1, "");
    EXPECT_EQ(RetornoPesquisa2, "");
    // Register 3 is the address and the city joined by " / ", so with no row only the separator is
    // left.
    EXPECT_EQ(RetornoPesquisa3, " / ");
}

TEST_F(ClienteTest, CityFilterComesFromTheCityLookupAndIsRemembered)
{
    // Takes the place of the city dialog: it fills the registers as a confirmed choice would, and
    // the client lookup then copies them into its filter.
    hook.answerDialog("TFPesqSimplesCidade", [](QWidget&) {
        RetornoPesquisa1 = QStringLiteral("7");
        RetornoPesquisa2 = QStringLiteral("CAMPINAS");
        return int(QDialog::Accepted);
    });
    auto clientes = abre();
    user::click(clientes, "SB_PesqFiltro1");
    EXPECT_EQ(clientes->edtFiltro1()->text(), "7");
    EXPECT_EQ(clientes->edtFiltro11()->text(), "CAMPINAS");
    // Both ACME FILIAL and JOSE DA SILVA contain an A and are in CAMPINAS. ACME LTDA also has the
    // letter but is in SÃO PAULO, so the city filter leaves it out.
    clientes->Edt(2)->setText(QStringLiteral("A"));
    clientes->btnPesquisarClick();
    EXPECT_EQ(linhas(clientes), 2) << "only the clients of the chosen city";
    // Moves off the first row, so that the register shows the current row is returned and not
    // simply the first.
    clientes->QrySelecao->last();
    clientes->btnConfirmaClick();
    EXPECT_EQ(RetornoPesquisa2, "JOSE DA SILVA");
    EXPECT_EQ(LeIni("Pesquisa de Cliente", "Filtro11"), "CAMPINAS");

    auto reaberto = abre();
    EXPECT_EQ(reaberto->Edt(2)->text(), "A");
    EXPECT_EQ(reaberto->edtFiltro11()->text(), "CAMPINAS");
    EXPECT_EQ(linhas(reaberto), -1) << "the grid starts empty";
    // This time the real city dialog is used and its own cancel handler called, so the registers
    // are emptied by its code rather than by the test.
    hook.answerDialog("TFPesqSimplesCidade", [](QWidget& cidade) {
        static_cast<TFPesqSimplesCidade&>(cidade).btnFecharClick();
        return int(QDialog::Rejected);
    });
    reaberto->SB_PesqCidadeClick();
    EXPECT_EQ(reaberto->edtFiltro1()->text(), "");
    EXPECT_EQ(reaberto->edtFiltro11()->text(), "") << "a cancelled city lookup empties the filter";
    user::click(reaberto, "btnFechar");
    EXPECT_EQ(RetornoPesquisa1, "");
}

}  // namespace
