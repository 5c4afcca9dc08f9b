// A CNPJ with letters is a CNPJ everywhere: its root can be protected, the CT-e access key of a
// company group that has one carries it whole (letters included), and a root finds its notes
// whatever the characters after it.
#include <gtest/gtest.h>

#include "platform/db/Dataset.h"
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

// The root test the notes' queries use answers as left(cnpj, 8) = raiz does, and an index of the
// whole column serves it (were it no longer inlined, every root query would read every note).
TEST_F(CnpjAlfanumericoTest, RaizComoFaixaDoCnpjInteiro)
{
    struct Caso {
        const char* cnpj;
        const char* raiz;
    };
    const Caso casos[] = {
        {"12345678000190", "12345678"}, {"12345679000190", "12345678"}, {"12345677999999", "12345678"},
        {"12ABC345AB0135", "12ABC345"}, {"12ABC345ZZZZ35", "12ABC345"}, {"12ABC346000135", "12ABC345"},
        {"12345678", "12345678"},       {"1234567", "12345678"},        {"1234", "1234"},
        {"12345678000190", "1234"},     {"", ""},                       {"12345678000190", "123456780001"},
        {nullptr, "12345678"},          {"12345678000190", nullptr},
    };
    for (const Caso& c : casos) {
        const QString cnpj = c.cnpj ? QStringLiteral("'%1'").arg(QLatin1String(c.cnpj)) : QStringLiteral("null");
        const QString raiz = c.raiz ? QStringLiteral("'%1'").arg(QLatin1String(c.raiz)) : QStringLiteral("null");
        EXPECT_EQ(valor(QStringLiteral("select coalesce(dbo.cnpj_da_raiz(%1, %2), false) = coalesce(left(%1, 8) = %2, false)")
                            .arg(cnpj, raiz))
                      .toBool(),
                  true)
            << (c.cnpj ? c.cnpj : "null") << " / " << (c.raiz ? c.raiz : "null");
    }
    main().execute(QStringLiteral("set enable_seqscan = off"));
    for (const char* coluna : {"rem_cod_cnpj_cpf", "dest_cod_cnpj_cpf", "ter_cod_cnpj_cpf"}) {
        korv::db::Dataset plano(&main(), QStringLiteral("explain select 1 from dbo.nota_despacho n "
                                                        "where dbo.cnpj_da_raiz(n.%1, :raiz)")
                                             .arg(QLatin1String(coluna)));
        plano.setParamValues({QStringLiteral("12ABC345")});
        plano.open();
        QString texto;
        for (plano.first(); !plano.eof(); plano.next())
            texto += plano.field(0).asString() + QLatin1Char('\n');
        EXPECT_TRUE(texto.contains(QStringLiteral("Index Cond: ((%1 >= ").arg(QLatin1String(coluna)))) << texto.toStdString();
    }
    main().execute(QStringLiteral("reset enable_seqscan"));
}

// The payer's notes of a period by root (ANFAVEA, the invoice files) include a CNPJ with letters
// after its root.
TEST_F(CnpjAlfanumericoTest, NotasDoPagadorPelaRaizComLetras)
{
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, rem_cod_cnpj_cpf, data_emissao)"
              " values (1, 8802, 'L', 'C', '12ABC345AB0135', '2026-03-10 10:00'),"
              "        (1, 8803, 'L', 'C', '12ABC34500011Z', '2026-03-11 10:00')");
    EXPECT_EQ(valor("select string_agg(numero_nd::text, ',' order by numero_nd)"
                    "  from dbo.notas_pagador_periodo('12ABC345', true, '2026-03-01', '2026-03-31')")
                  .toString(),
              QStringLiteral("8802,8803"));
    EXPECT_EQ(valor("select string_agg(numero_nd::text, ',' order by numero_nd)"
                    "  from dbo.notas_pagador_periodo('12ABC345AB0135', false, '2026-03-01', '2026-03-31')")
                  .toString(),
              QStringLiteral("8802"));
}

}  // namespace
