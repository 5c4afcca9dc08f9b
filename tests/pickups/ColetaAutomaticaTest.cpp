// The automatic pick-up models in the database: a new model with its defaults and its seven
// weekdays, the weekday switch, the checks of a time in their order; the day's generation (the
// time's values over the model's, the times an order's save refuses named, a day generated once
// also by two clerks at the same moment) and the competence of an order.
#include <gtest/gtest.h>

#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// The client whose models and times are tested. The generation adds a second client,
// 11222333000262, to show a weekday that is switched off.
const QString kCliente = QStringLiteral("11222333000181");

// Calls the record procedures by SQL, without a screen. Each helper gives back the refusal text,
// empty when the record was saved, so that success and refusal are checked by the same kind of
// comparison.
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
            // An error of another kind, such as a wrong parameter list, also comes back as text
            // and so fails the comparison instead of passing for a save.
            main().run(sql, valores);
            return {};
        } catch (const korv::db::DbError& erro) {
            return erro.message();
        }
    }
    // Inserts a model with only client, group, contact and e-mail; the nulls leave the rest to the
    // procedure's defaults. The e-mail has blanks and capitals so that its clean-up can be seen.
    QString modelo(const char* contato)
    {
        return chama(QStringLiteral("select * from dbo.stored_iae_coleta_auto_modelo('I', :c, 1, null, null, null, null, "
                                    "null, :contato, null, null, null, null, null, ' Sac@Cliente.test ', null, null, null)"),
                     {kCliente, QLatin1String(contato)});
    }
    // Inserts a time for Monday. Only the values that the checks look at can be chosen; the
    // pick-up place and the other details stay null.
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
    // A contact made of a blank counts as missing, and the count below shows that nothing was
    // stored.
    EXPECT_EQ(modelo(" "), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta_auto_modelo")).toInt(), 0);
    EXPECT_EQ(modelo("MARIA"), QString());
    // Reads as payer C, table A, cash N, active S, emergency N and volume 0, then the weight and
    // the cleaned e-mail. In SQL a null in the chain would make the whole text null, so the match
    // also proves that each of them is filled.
    EXPECT_EQ(valor(QStringLiteral("select pagador || tipo_tabela || avista || ativo || emergencia || volume_total || '/' || "
                                   "peso_total || '/' || email from dbo.coleta_auto_modelo")).toString(),
              QStringLiteral("CANSN0/0.00/sac@cliente.test"));
    // Ordered by the stored sequence, which starts on Sunday, and not by name; each weekday starts
    // out active.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(semana_por || ativo, ',' order by sequencia) from dbo.coleta_auto_semana")).toString(),
              QStringLiteral("DomingoS,Segunda-feiraS,Terça-feiraS,Quarta-feiraS,Quinta-feiraS,Sexta-feiraS,SábadoS"));
    // The action 'A' changes a row that exists, here switching Sunday off.
    EXPECT_EQ(chama(QStringLiteral("select * from dbo.stored_iae_coleta_auto_semana('A', :c, 'Domingo', 'N', null, null)"),
                    {kCliente}),
              QString());
    EXPECT_EQ(valor(QStringLiteral("select ativo from dbo.coleta_auto_semana where semana_por = 'Domingo'")).toString(),
              QStringLiteral("N"));
}

TEST_F(ColetaAutomaticaTest, ChecagensDoHorarioNaOrdem)
{
    // The times belong to a model and its weekdays, so the model must be there before the first
    // case.
    ASSERT_EQ(modelo("MARIA"), QString());
    // An empty recusa means that the case must be saved.
    struct Caso {
        const char *hora, *ativo, *pagador, *cnpj;
        QString recusa;
    };
    // The order of the rows matters: the case with payer A is saved, and the last one then
    // collides with it on the same weekday and hour. The third case lacks the flag, the payer and
    // the CNPJ as well, yet is answered for its hour, which shows that the hour is checked first.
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
    // The refused repeat came with active N; the stored time still has S, so it was not
    // overwritten.
    EXPECT_EQ(valor(QStringLiteral("select to_char(horario, 'HH24:MI:SS') || ativo from dbo.coleta_auto_horario")).toString(),
              QStringLiteral("10:00:00S"));
}

// A Monday: the models' "Segunda-feira" times generate, the others do not.
TEST_F(ColetaAutomaticaTest, DiaGeradoUmaVezComAsRecusasDoPedido)
{
    // The payer 33987654000100 gets an open invoice 20 days overdue, counted from today so that it
    // stays overdue whenever the test runs. It is what makes the 09:30 time fail.
    runScript("delete from dbo.coleta_automatica_geracao; delete from dbo.coleta_log; delete from dbo.coleta;"
              "delete from dbo.faturaitem; delete from dbo.fatura;"
              "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento, tot_bruto, "
              "  tot_liquido) values (1, 501, '33987654000100', 'BB', current_date - 20, 900, 900);");
    ASSERT_EQ(modelo("MARIA"), QString());
    // The second client's model is active, but its Monday is switched off below, so its 07:00 time
    // must not generate although the time itself is active.
    ASSERT_EQ(chama(QStringLiteral("select * from dbo.stored_iae_coleta_auto_modelo('I', '11222333000262', 1, 'C', 'A', 'N', "
                                   "'DOCUMENTOS', null, 'JOAO', 1, 2, null, 'S', null, null, null, 'N', null)")),
              QString());
    // Of the six times only 08:00 on Monday can become an order: 04:00 and 09:30 are refused,
    // 10:00 is inactive, one is for Tuesday and one hangs on the switched-off Monday. The 08:00
    // time has its own content, place and emergency but no volumes or weight, so 3 and 4.5 must
    // come from the model.
    runScript("update dbo.coleta_auto_modelo set conteudo = 'DIVERSOS', volume_total = 3, peso_total = 4.5,"
              "  sig_competencia_coleta = 'VCP' where cod_cnpj_cpf = '11222333000181';"
              "update dbo.coleta_auto_semana set ativo = 'N' where cod_cnpj_cpf = '11222333000262' and semana_por = 'Segunda-feira';"
              "insert into dbo.coleta_auto_horario (cod_cnpj_cpf, semana_por, horario, ativo, pagador, cod_cnpj_cpf_pagador,"
              "  conteudo, local_coleta, emergencia) values"
              " ('11222333000181', 'Segunda-feira', '08:00', 'S', 'A', null, 'ELETRONICOS', 'DOCA 2', 'C'),"
              " ('11222333000181', 'Segunda-feira', '09:30', 'S', 'T', '33987654000100', null, null, null),"
              " ('11222333000181', 'Segunda-feira', '04:00', 'S', 'C', '11222333000181', null, null, null),"
              " ('11222333000181', 'Segunda-feira', '10:00', 'N', 'C', '11222333000181', null, null, null),"
              " ('11222333000181', 'Terça-feira', '08:00', 'S', 'C', '11222333000181', null, null, null),"
              " ('11222333000262', 'Segunda-feira', '07:00', 'S', 'C', '11222333000262', null, null, null);");
    // Asks whether the day has been generated; used before and after the generation.
    const QString verifica = QStringLiteral("select retorna from dbo.stored_incluir_coleta_automatica_verifica(1, '2027-03-01 00:00', null)");
    EXPECT_EQ(valor(verifica).toString(), QStringLiteral("NÃO"));
    // Opened as a dataset because two columns are read from one call. A second call would be
    // refused, the day being already generated.
    korv::db::Dataset geracao(&main(), QStringLiteral("select * from dbo.stored_incluir_coleta_automatica(1, 'SPO', '2027-03-01 00:00')"));
    geracao.open();
    EXPECT_EQ(geracao.fieldByName(QStringLiteral("quantidade")).asInteger(), 1);
    // The refusals come in the order of the hours, not of insertion, one to a line. 04:00 fails
    // because the order is emitted at 05:00, and neither refusal stops the 08:00 order from being
    // created.
    EXPECT_EQ(geracao.fieldByName(QStringLiteral("recusadas")).asString(),
              QStringLiteral("11222333000181 - ACME COMPONENTES ELETRONICOS LTDA 04:00: O horário informado para coletar é "
                             "menor ou igual à data de emissão.\n"
                             "11222333000181 - ACME COMPONENTES ELETRONICOS LTDA 09:30: Pagador Inadimplente! A coleta "
                             "precisa da autorização."));
    // The time's values over the model's; emitted at 05:00 for pick-up at the time.
    EXPECT_EQ(valor(QStringLiteral("select to_char(data_hora_emissao, 'DD/MM/YYYY HH24:MI') || '|' || "
                                   "to_char(data_hora_para_coleta, 'HH24:MI') || '|' || status || pagador || emergencia || '|' || "
                                   "coleta_automatica || '|' || conteudo || '|' || volume_total || '/' || peso_total::float || '|' || "
                                   "local_coleta || '|' || contato || '|' || sigla_grupoempresa || '|' || "
                                   "dbo.getagentecoleta(cod_grupoempresa, numero_coleta) from dbo.coleta"))
                  .toString(),
              QStringLiteral("01/03/2027 05:00|08:00|LAC|true|ELETRONICOS|3/4.5|DOCA 2|MARIA|SPO|VCP"));
    // Only the created order is logged; the two refused times leave no entry.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta_log where acao = 'I'")).toInt(), 1);
    EXPECT_EQ(valor(verifica).toString(), QStringLiteral("SIM"));
    // The day counts, not the hour: 14:00 on the same date is refused too. A day with refused
    // times also counts as generated, so they are not tried again by another run.
    EXPECT_EQ(chama(QStringLiteral("select * from dbo.stored_incluir_coleta_automatica(1, 'SPO', '2027-03-01 14:00')")),
              QStringLiteral("A Coleta Automática do dia 01/03/2027 já foi criada."));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta")).toInt(), 1);
}

// Without a competence stored on the order, the airport of its pick-up city answers, else the
// sender's.
TEST_F(ColetaAutomaticaTest, CompetenciaDaColeta)
{
    // Three orders of one sender: the first has its own competence, the second only a pick-up city
    // with airport CNF, the third neither, so that each source answers once.
    runScript("delete from dbo.coleta_log; delete from dbo.coleta;"
              "insert into dbo.coleta (cod_grupoempresa, numero_coleta, cod_cnpj_cpf_remetente, status) values"
              " (1, 1, '11222333000181', 'L'), (1, 2, '11222333000181', 'L'), (1, 3, '11222333000181', 'L');"
              "update dbo.coleta set sig_competencia_coleta = 'VCP' where numero_coleta = 1;"
              "update dbo.coleta set local_coleta_cod_cidade = (select codigo from dbo.cidade where sig_siglaaerea = 'CNF' limit 1)"
              " where numero_coleta = 2;");
    // Number 4 has no order, so the function gives null, shown as "-". The sender's airport is
    // read from the register and not written into the expected text.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(coalesce(dbo.getagentecoleta(1, n), '-'), ',' order by n) "
                                   "from generate_series(1, 4) n")).toString(),
              QStringLiteral("VCP,CNF,") +
                  valor(QStringLiteral("select ci.sig_siglaaerea from dbo.cliente c join dbo.cidade ci on ci.codigo = c.cod_cidade "
                                       "where c.codigo_cnpj_cpf = '11222333000181'")).toString() + QStringLiteral(",-"));
}

// Two clerks generating the same day at the same moment: the second waits for the first and is
// then refused, creating nothing.
TEST_F(ColetaAutomaticaTest, DiaGeradoAoMesmoTempoPorDoisUmaSoVez)
{
    runScript("delete from dbo.coleta_automatica_geracao; delete from dbo.coleta_log; delete from dbo.coleta;");
    ASSERT_EQ(modelo("MARIA"), QString());
    // One time that can be saved is enough: payer A needs no CNPJ, so nothing but the day's record
    // can refuse the second clerk.
    runScript("insert into dbo.coleta_auto_horario (cod_cnpj_cpf, semana_por, horario, ativo, pagador) values "
              "('11222333000181', 'Segunda-feira', '08:00', 'S', 'A');");
    // Each clerk needs a connection, and so a transaction, of their own; on a shared one neither
    // would wait for the other.
    const auto conexao = [] {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = connInfo();
        return std::make_unique<korv::db::Connection>(settings);
    };
    const QString gera = QStringLiteral("select quantidade from dbo.stored_incluir_coleta_automatica(1, 'SAO', '2027-03-01')");
    auto primeiro = conexao();
    auto segundo = conexao();
    // Without an explicit transaction the first generation would commit at once, and there would
    // be no moment at which both are at work.
    primeiro->execute(QStringLiteral("begin"));
    EXPECT_EQ(primeiro->queryValue(gera).toInt(), 1);
    // While the first has not committed, the second cannot pass the day's record.
    segundo->execute(QStringLiteral("set lock_timeout = '200ms'"));
    EXPECT_THROW(segundo->queryValue(gera), korv::db::DbError);
    primeiro->execute(QStringLiteral("commit"));
    // Written out instead of EXPECT_THROW because the message counts: after the commit it must be
    // the refusal for the day, not another lock timeout. The second connection opened no
    // transaction, so the earlier error does not block this call.
    try {
        segundo->queryValue(gera);
        ADD_FAILURE() << "the day was generated twice";
    } catch (const korv::db::DbError& erro) {
        EXPECT_EQ(erro.message(), QStringLiteral("A Coleta Automática do dia 01/03/2027 já foi criada."));
    }
    // Counted from the fixture's own connection, which sees only what was committed: the first
    // clerk's order and no other.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta")).toInt(), 1);
}

}  // namespace
