// The tax-id edits of the agent and carrier lookups as a user types in them: the messages they
// show on leaving, and that OK still chooses the row afterwards.
#include <gtest/gtest.h>

#include "forms/UPesqSimplesAgente.h"
#include "forms/UPesqSimplesTransportadora.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/lookups/LookupsDatabase.h"

namespace {

namespace user = korv::ui::user;
using lookupstest::mostra;

// Types tax ids into the lookups' third edit and compares the messages that come up, then presses
// OK and reads the chosen code from RetornoPesquisa1. The hook is shared by all entries of a test
// and is emptied before each one. Each test ends with libera, after the result has been read.
class PesquisasTest : public lookupstest::LookupsDatabaseTest {
protected:
    // Clearing the hook first limits the result to messages caused by this entry; an empty list
    // means the text was accepted. The old text is removed so that ids do not run together.
    QStringList mensagensAoDigitar(QLineEdit* edit, const QString& texto)
    {
        hook.clear();
        edit->clear();
        user::typeText(edit, texto);
        return hook.messages();
    }

    korv::ui::ScopedDialogHook hook;
};

TEST_F(PesquisasTest, AgentCnpjIsCheckedWhenItIsTheOnlyCriterion)
{
    auto agentes = mostra(new TFPesqSimplesAgente);
    QLineEdit* cnpj = agentes->Edt(3);
    EXPECT_EQ(mensagensAoDigitar(cnpj, QStringLiteral("12345678000199")), QStringList{"CNPJ inválido!"});
    EXPECT_EQ(mensagensAoDigitar(cnpj, QStringLiteral("11111111111111")), QStringList{"CNPJ inválido!"});
    EXPECT_EQ(mensagensAoDigitar(cnpj, QStringLiteral("11222333000181")), QStringList{});

    // A second criterion changes the outcome for the very number refused above: only the request
    // for a single criterion appears.
    user::typeText(agentes->Edt(1), QStringLiteral("AGN"));
    EXPECT_EQ(mensagensAoDigitar(cnpj, QStringLiteral("12345678000199")),
              QStringList{"Preencha apenas um critério de busca!"})
        << "one criterion asked for, the CNPJ left unchecked";

    user::click(agentes, "btnConfirma");
    EXPECT_EQ(RetornoPesquisa1, "AGN") << "the message does not block OK";
    lookupstest::libera();
}

TEST_F(PesquisasTest, CarrierTaxIdIsCheckedAndRecorded)
{
    // The bar is recorded on behalf of the user logged in.
    runAsAdmin(QStringLiteral("insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) "
                              "values (1, 'PESQ', 2, 'OP'); select dbo.stored_iae_senha(1, 'PESQ', 'pesq1');"));
    // Keep this call even though it looks like a mere check: nothing else run on main() names
    // PESQ, and the history below must show that user.
    ASSERT_TRUE(main().queryValue(QStringLiteral("select dbo.issenhavalida(1, 'PESQ', 'pesq1')")).toBool());
    // Reduces the lookup to one known row, so that OK can only return AZU.
    main().execute(QStringLiteral(
        "create or replace view lk.view_pesquisatransportadora2 as select * from (values ('AZU', 'AZUL', "
        "'09296295000160')) as t (sigla, nome, cnpj)"));
    auto transportadoras = mostra(new TFPesqSimplesTransportadora);
    QLineEdit* cnpj = transportadoras->Edt(3);
    // The leading blank belongs to the message.
    EXPECT_EQ(mensagensAoDigitar(cnpj, QStringLiteral("11222333000182")), QStringList{" CNPJ/CPF inválido!"});
    EXPECT_TRUE(main().queryValue(QStringLiteral("select dbo.emissao_impedida_cnpj('11222333000182')")).toBool());
    EXPECT_EQ(main().queryValue(QStringLiteral("select usuario from dbo.cnpj_emissao_impedida_hist "
                                               "where cod_cnpj_cpf = '11222333000182'")).toString(),
              QStringLiteral("PESQ"));
    EXPECT_EQ(mensagensAoDigitar(cnpj, QStringLiteral("52998224725")), QStringList{}) << "a CPF";
    EXPECT_EQ(mensagensAoDigitar(cnpj, QStringLiteral("09296295000160")), QStringList{}) << "a CNPJ";
    // Nine digits fit neither a CPF (11) nor a CNPJ (14).
    EXPECT_EQ(mensagensAoDigitar(cnpj, QStringLiteral("529982247")), QStringList{" CNPJ/CPF inválido!"});

    user::click(transportadoras, "btnConfirma");
    EXPECT_EQ(RetornoPesquisa1, "AZU") << "the message does not block OK";
    lookupstest::libera();
}

}  // namespace
