// A CNPJ with letters is a CNPJ everywhere: its root can be protected, and the CT-e access key
// of a company group that has one carries it whole (letters included).
#include <gtest/gtest.h>

#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

class CnpjAlfanumericoTest : public cadtest::SessaoTest {};

TEST_F(CnpjAlfanumericoTest, RaizComLetrasEProtegida)
{
    runScript("insert into dbo.fatura_recebedor_protegido (raiz_cnpj, ds_motivo) values ('12ABC345', 'TESTE')");
    EXPECT_TRUE(valor("select dbo.fatura_recebimento_protegido('12abc34501de35')").toBool());
    EXPECT_FALSE(valor("select dbo.fatura_recebimento_protegido('12ABC34601DE35')").toBool());
    EXPECT_THROW(runScript("insert into dbo.fatura_recebedor_protegido (raiz_cnpj) values ('12abc-34')"), std::exception)
        << "a root is eight digits or upper-case letters";
}

TEST_F(CnpjAlfanumericoTest, ChaveDoCTeLevaOCnpjComLetras)
{
    runScript("update dbo.grupoempresa set cgc = '12ABC34501DE35' where codigo = 1;"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status) values (1, 8801, 'L');"
              "insert into dbo.cte_job (cod_grupoempresa, numero_nd, tp_modal) values (1, 8801, '01');");
    ASSERT_EQ(valor("select dbo.stored_processa_cte_job()").toInt(), 1);
    const QString chave = valor("select cd_cte from dbo.cte where numero_nd = 8801").toString();
    ASSERT_EQ(chave.size(), 44) << chave.toStdString();
    EXPECT_EQ(chave.mid(6, 14), QStringLiteral("12ABC34501DE35"));
    EXPECT_EQ(valor(QStringLiteral("select dbo.digito_chave_cte('%1')").arg(chave.left(43))).toString(), chave.right(1));
}

}  // namespace
