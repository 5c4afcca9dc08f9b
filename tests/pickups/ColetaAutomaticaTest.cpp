// The automatic pick-up models in the database: a new model with its defaults and its seven
// weekdays, the weekday switch, and the checks of a time in their order.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

const QString kCliente = QStringLiteral("11222333000181");

class ColetaAutomaticaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript("delete from dbo.coleta_auto_modelo;");
    }
    // The record procedure's refusal text, or empty when it saved.
    QString chama(const QString& sql, const QVariantList& valores = {})
    {
        try {
            main().run(sql, valores);
            return {};
        } catch (const korv::db::DbError& erro) {
            return erro.message();
        }
    }
    QString modelo(const char* contato)
    {
        return chama(QStringLiteral("select * from dbo.stored_iae_coleta_auto_modelo('I', :c, 1, null, null, null, null, "
                                    "null, :contato, null, null, null, null, null, ' Sac@Cliente.test ', null, null, null)"),
                     {kCliente, QLatin1String(contato)});
    }
    QString horario(const char* hora, const char* ativo, const char* pagador, const char* cnpjPagador)
    {
        return chama(QStringLiteral("select * from dbo.stored_iae_coleta_auto_horario('I', :c, 'Segunda-feira', :h, :a, :p, "
                                    ":cp, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                                    "null, null)"),
                     {kCliente, QLatin1String(hora), QLatin1String(ativo), QLatin1String(pagador),
                      QLatin1String(cnpjPagador)});
    }
};

TEST_F(ColetaAutomaticaTest, NovoModeloComPadroesESeteDias)
{
    EXPECT_EQ(modelo(" "), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta_auto_modelo")).toInt(), 0);
    EXPECT_EQ(modelo("MARIA"), QString());
    EXPECT_EQ(valor(QStringLiteral("select pagador || tipo_tabela || avista || ativo || emergencia || volume_total || '/' || "
                                   "peso_total || '/' || email from dbo.coleta_auto_modelo")).toString(),
              QStringLiteral("CANSN0/0.00/sac@cliente.test"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(semana_por || ativo, ',' order by sequencia) from dbo.coleta_auto_semana")).toString(),
              QStringLiteral("DomingoS,Segunda-feiraS,Terça-feiraS,Quarta-feiraS,Quinta-feiraS,Sexta-feiraS,SábadoS"));
    EXPECT_EQ(chama(QStringLiteral("select * from dbo.stored_iae_coleta_auto_semana('A', :c, 'Domingo', 'N', null, null)"),
                    {kCliente}),
              QString());
    EXPECT_EQ(valor(QStringLiteral("select ativo from dbo.coleta_auto_semana where semana_por = 'Domingo'")).toString(),
              QStringLiteral("N"));
}

TEST_F(ColetaAutomaticaTest, ChecagensDoHorarioNaOrdem)
{
    ASSERT_EQ(modelo("MARIA"), QString());
    struct Caso {
        const char *hora, *ativo, *pagador, *cnpj;
        QString recusa;
    };
    const Caso casos[] = {
        {"", "S", "C", "11222333000181", QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")},
        {"25:00:00", "S", "C", "11222333000181", QStringLiteral("Hora Inválida. [ 00:00:00 ate 23:59:59 ]")},
        {"10:61:00", "", "", "", QStringLiteral("Hora Inválida. [ 00:00:00 ate 23:59:59 ]")},
        {"10:00:00", "S", "F", "", QStringLiteral("CNPJ/CPF Esta Inválido.")},
        {"10:00:00", "", "C", "11222333000181", QStringLiteral("Ativo (Sim ou Não) .")},
        {"10:00:00", "S", "", "", QStringLiteral("Escolha Pagador (Remetente ou Destinatário ou Terceiro).")},
        {"10:00:00", "S", "C", "99999999000199", QStringLiteral("Cliente não Encontrado.")},
        {"10:00:00", "S", "A", "", QString()},  // both pay: no payer tax id needed
        {"10:00:00", "N", "A", "", QStringLiteral("Horário já cadastrado para este dia da semana.")},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(horario(caso.hora, caso.ativo, caso.pagador, caso.cnpj), caso.recusa) << caso.hora << caso.pagador;
    EXPECT_EQ(valor(QStringLiteral("select to_char(horario, 'HH24:MI:SS') || ativo from dbo.coleta_auto_horario")).toString(),
              QStringLiteral("10:00:00S"));
}

}  // namespace
