// The client's airport codes applied to a note's route: the route exception of the end beats the
// client's rule for the city, which beats the city's own airport; an inverse criterion widens an
// exception to every other city.
#include <gtest/gtest.h>

#include "tests/cadmodel/SessaoTeste.h"

namespace {

const char* const kAcme = "11222333000181";

class CidadeClienteBancoTest : public cadtest::SessaoTest {
protected:
    int cidade(const char* nome, const char* uf)
    {
        return valor("select codigo from dbo.cidade where descricao = :d and sig_estado = :u", {nome, uf}).toInt();
    }
    // The airport codes of a note from São Paulo to Rio de Janeiro, or Campinas to Rio.
    QString aeroportos(const char* origem = "SÃO PAULO")
    {
        return valor("select rem_siglaaerea || '-' || dest_siglaaerea from dbo.stored_define_servico_cidade_siglaaerea("
                     "(select min(id_servico) from dbo.servico), :c, :o, 'SP', 'RIO DE JANEIRO', 'RJ', 'XXX', 'C', "
                     "'YYY', 'C', 'N', 0)",
                     {kAcme, origem})
            .toString();
    }
};

TEST_F(CidadeClienteBancoTest, ClientAirportCodesOfARoute)
{
    const int sp = cidade("SÃO PAULO", "SP");
    const int rio = cidade("RIO DE JANEIRO", "RJ");
    const QString proprios = aeroportos();
    ASSERT_FALSE(proprios.contains("XXX")) << "the seeded cities have their airports";

    runScript(QStringLiteral("insert into dbo.cidade_cliente_siglaaerea values (%1, '%2', 'VCP'), (%3, '%2', 'SDU')")
                  .arg(sp)
                  .arg(kAcme)
                  .arg(rio));
    EXPECT_EQ(aeroportos(), "VCP-SDU") << "the client's rule for each city";

    runScript(QStringLiteral("insert into dbo.cidade_cliente_siglaaerea_excecao (cod_cidade_origem, cod_cidade_destino, "
                             "cod_cnpj_cpf, sig_siglaaerea, aplica_origem_destino) values (%1, %2, '%3', 'GIG', true)")
                  .arg(sp)
                  .arg(rio)
                  .arg(kAcme));
    EXPECT_EQ(aeroportos(), "VCP-GIG") << "the route exception of the destination beats the rule";
    EXPECT_EQ(aeroportos("CAMPINAS").section('-', 1), "SDU") << "another origin: the exception does not apply";

    runScript(QStringLiteral("update dbo.cidade_cliente_siglaaerea_excecao set criterio_inverso_origem = true"));
    EXPECT_EQ(aeroportos("CAMPINAS").section('-', 1), "GIG") << "any origin but São Paulo";
    EXPECT_EQ(aeroportos().section('-', 1), "SDU");
}

}  // namespace
