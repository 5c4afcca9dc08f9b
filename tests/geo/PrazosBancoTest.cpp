// The deadline of dispatch notes on a real database: the examples of database/geography/PRAZOS.md
// as one table (each step beating the later ones, both fallbacks, each holiday level, weekend and
// calendar-day flags, the closing hour, the log), the recalculation giving each note its test's
// deadline, the record procedures' refusals and the holidays' roll-over.
#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>

#include "tests/cadmodel/SessaoTeste.h"

namespace {

// The default note goes from kAcme to kJose. kBanco is a sender for which the tests keep no rule.
const char* const kAcme = "11222333000181";
const char* const kBanco = "60123456000170";
const char* const kJose = "12345678909";

// Checks the deadline procedures by SQL alone, with no screen. A test writes rules, inserts a note
// with nota, runs testa on it and reads the outcome with limite and passo. Those two show what the
// latest testa left behind, so they must be read before the next note is tested. The ids that the
// rules need are looked up once per test in SetUp, which also clears the rules left by earlier
// tests.
class PrazosBancoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // This query and the next use the same order and limit, so the service and the modal come
        // from one and the same row. A modal of another service would keep the client rules from
        // matching the note.
        m_servico = valor("select id_servico from dbo.servico where ds_servico = 'AEREO CONVENCIONAL' order by id_servico limit 1").toInt();
        m_modal = valor("select id_modal from dbo.servico where ds_servico = 'AEREO CONVENCIONAL' order by id_servico limit 1").toInt();
        m_conteudo = valor("select id_conteudo from dbo.conteudo where ds_conteudo = 'ELETRONICOS'").toInt();
        // The state is part of the search because city names repeat between states.
        m_rio = valor("select codigo from dbo.cidade where descricao = 'RIO DE JANEIRO' and sig_estado = 'RJ'").toInt();
        m_sp = valor("select codigo from dbo.cidade where descricao = 'SÃO PAULO' and sig_estado = 'SP'").toInt();
        limpaRegras();
    }
    // The tests of the suite share one database.
    static void limpaRegras()
    {
        // "cascade" also empties the tables that refer to these, such as the exceptions per
        // recipient. Holidays go too, since one left behind would move the deadlines of the next
        // case.
        runScript("truncate dbo.prazo_entrega, dbo.prazo_entrega_servico, dbo.prazo_entrega_cliente_geral cascade;"
                  "truncate dbo.prazo_entrega_cliente_geral_por_cidade cascade; truncate dbo.prazo_entrega_dia_semana;"
                  "truncate dbo.feriado, dbo.feriado_estado, dbo.feriado_cidade;");
    }
    // A note from São Paulo (CGH) to Rio de Janeiro (GIG), both capitals.
    void nota(int numero, const QString& emissao, const QString& cifFob = "C", const QString& remetente = kAcme,
              const QString& destinatario = kJose)
    {
        // With "C" the sender pays the freight and with "F" the recipient does, which decides
        // whose client rules are looked up first. The localities are both 'C' and the content is
        // ELETRONICOS, to match the rules built below. The issue time is parsed here, so it must
        // be written exactly as "yyyy-MM-dd HH:mm".
        main().execute(
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, "
            "rem_cidade, rem_estado, dest_cidade, dest_estado, rem_siglaaerea, dest_siglaaerea, rem_localizacao, "
            "dest_localizacao, ext_id_servico, conteudo, data_emissao) values (1, :n, :c, :r, :d, 'SÃO PAULO', "
            "'SP', 'RIO DE JANEIRO', 'RJ', 'CGH', 'GIG', 'C', 'C', :s, 'ELETRONICOS', :e)",
            {numero, cifFob, remetente, destinatario, m_servico,
             QDateTime::fromString(emissao, QStringLiteral("yyyy-MM-dd HH:mm"))});
    }
    QString testa(int numero)
    {
        // The third argument, true, makes it a trial: the deadline is computed and logged but the
        // note is left as it was. The details stay in prazo_nd for limite and passo.
        return valor("select log_prazo from dbo.stored_testa_prazo_entrega_nd(1, :n, true, '')", {numero})
            .toString();
    }
    // Empty when no rule was found, which the case "nothing found" relies on.
    QString limite() { return valor("select to_char(limite, 'DD/MM/YYYY HH24:MI') from prazo_nd").toString(); }
    QString passo() { return valor("select passo from prazo_nd").toString(); }
    QString erro(const QString& sql, const QVariantList& valores = {})
    {
        // Gives back the refusal's text, or an empty string when the statement was accepted, so a
        // contains check fails on an unexpected success. An error of another type is not caught
        // and fails the test by itself.
        try {
            main().execute(sql, valores);
        } catch (const korv::db::DbError& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }
    QString regraClienteGeral(const QString& cliente, int dias, const QString& hora = {}, bool fds = false)
    {
        // The statement ends in ";" so that several rules can be joined into one script. The null
        // after the city is the pick-up hour. Tests set it by replacing the text "'CGH', city,
        // null", so changing the order or spacing here would make those replacements do nothing.
        // For example, 1 day and "18:00" give "..., 1, '18:00', null, false, null".
        return QStringLiteral(
                   "select dbo.stored_iae_prazo_entrega_cliente_geral('I', null, '%1', 'CGH', %2, null, %3, %4, %5, "
                   "%6, null, %7, null, ret_id_seq => 0);")
            .arg(cliente)
            .arg(m_rio)
            .arg(m_modal)
            .arg(m_conteudo)
            .arg(dias)
            .arg(hora.isEmpty() ? QStringLiteral("null") : "'" + hora + "'")
            .arg(fds ? "true" : "false");
    }

    int m_servico = 0, m_modal = 0, m_conteudo = 0, m_rio = 0, m_sp = 0;
};

TEST_F(PrazosBancoTest, EachStepBeatsTheLaterOnesAndDaysSkipHolidaysOfTheDestination)
{
    // The normal deadline is the first of the three numbers: 2 days from Monday 10/03/2025 give
    // 12/03. The service rule below has 3 days, giving 13/03, so the date alone already tells
    // which of the two was used.
    const QString geral = "insert into dbo.prazo_entrega values ('CGH','C','GIG','C',2,3,4);";
    const QString servico = QStringLiteral("insert into dbo.prazo_entrega_servico values ('CGH','C','GIG','C',%1,3,5);")
                                .arg(m_servico);
    // One day, closing at 18:00: a note of 10/03 is due on 11/03 at 18:00. Rules without an hour
    // close at 23:59.
    const QString clienteGeral = regraClienteGeral(kAcme, 1, "18:00");
    // Four days, unlike the other rules, so that its 14/03 cannot be mistaken for another step's
    // result. It names the origin by city where the client-general rule uses the airport code.
    const QString porCidade = QStringLiteral(
                                  "select dbo.stored_iae_prazo_entrega_cliente_geral_por_cidade('I', null, '%1', %2, "
                                  "%3, null, %4, %5, 4, null, null, false, null, ret_id_seq => 0);")
                                  .arg(kAcme)
                                  .arg(m_sp)
                                  .arg(m_rio)
                                  .arg(m_modal)
                                  .arg(m_conteudo);
    // Weekdays count from Sunday as 1, so the Monday note needs 2 and the Friday note needs 6. The
    // last value chooses calendar days over business days.
    const QString diaSemana = QStringLiteral(
                                  "insert into dbo.prazo_entrega_dia_semana (cod_cnpj_cpf, dia_semana, qt_dias_limite, "
                                  "dias_corridos) values ('%1', %2, %3, %4);");
    // Takes the id from the client-general table itself, so this script must come after that rule;
    // placed before it, the select finds nothing and adds no exception. It has 3 days and no hour
    // of its own, so the result is 13/03 at the parent rule's 18:00.
    const QString excecao =
        QStringLiteral(
            "insert into dbo.prazo_entrega_cliente_geral_cnpj_destino select id_seq, '%1', 2, 3, null from "
            "dbo.prazo_entrega_cliente_geral;")
            .arg(kJose);
    // Each row holds a note's issue time, the rules in force and the step and limit expected. The
    // holiday rows put a holiday on 11/03, so a one-day rule moves from 11/03 to 12/03, except
    // when the holiday is of the origin state. The weekend rows start on Friday 14/03: one day
    // gives Monday 17/03, or Saturday 15/03 when weekends count as business days or the days are
    // calendar days.
    const struct Caso {
        const char* nome;
        QString emissao;
        QString regras;
        // The text is also searched for in the log, so it must be written as the procedure writes
        // it.
        const char* passo;  // "" none found
        const char* limite;
        // Left out of a row, it means that the sender pays.
        QString cifFob = "C";
    } casos[] = {
        {"general beats service", "2025-03-10 09:00", geral + servico, "Prazo entrega", "12/03/2025 23:59"},
        {"service alone", "2025-03-10 09:00", servico, "Prazo entrega serviço", "13/03/2025 23:59"},
        {"client-general beats general, closing at its hour", "2025-03-10 09:00", clienteGeral + geral,
         "Prazo entrega cliente geral", "11/03/2025 18:00"},
        {"per-city beats client-general", "2025-03-10 09:00", porCidade + clienteGeral, "Prazo entrega por cidade",
         "14/03/2025 23:59"},
        {"weekday beats client-general", "2025-03-10 09:00", diaSemana.arg(kAcme).arg(2).arg(2).arg("false") + clienteGeral,
         "Prazo entrega por dia da semana", "12/03/2025 23:59"},
        {"exception beats weekday", "2025-03-10 09:00",
         clienteGeral + excecao + diaSemana.arg(kAcme).arg(2).arg(2).arg("false"), "Prazo entrega cliente geral exceção",
         "13/03/2025 18:00"},
        {"national holiday", "2025-03-10 09:00",
         regraClienteGeral(kAcme, 1) + "insert into dbo.feriado values ('2025-03-11', 'CARNAVAL');",
         "Prazo entrega cliente geral", "12/03/2025 23:59"},
        {"destination state holiday", "2025-03-10 09:00",
         regraClienteGeral(kAcme, 1) + "insert into dbo.feriado_estado values ('2025-03-11', 'RJ', 'X');",
         "Prazo entrega cliente geral", "12/03/2025 23:59"},
        {"destination city holiday", "2025-03-10 09:00",
         regraClienteGeral(kAcme, 1) + QStringLiteral("insert into dbo.feriado_cidade values ('2025-03-11', %1, 'X');").arg(m_rio),
         "Prazo entrega cliente geral", "12/03/2025 23:59"},
        {"origin state holiday does not count", "2025-03-10 09:00",
         regraClienteGeral(kAcme, 1) + "insert into dbo.feriado_estado values ('2025-03-11', 'SP', 'X');",
         "Prazo entrega cliente geral", "11/03/2025 23:59"},
        {"weekend skipped", "2025-03-14 09:00", regraClienteGeral(kAcme, 1), "Prazo entrega cliente geral",
         "17/03/2025 23:59"},
        {"weekend as business days", "2025-03-14 09:00", regraClienteGeral(kAcme, 1, {}, true),
         "Prazo entrega cliente geral", "15/03/2025 23:59"},
        {"calendar days", "2025-03-14 09:00", diaSemana.arg(kAcme).arg(6).arg(1).arg("true"),
         "Prazo entrega por dia da semana", "15/03/2025 23:59"},
        {"sender's rule when the payer has none", "2025-03-10 09:00", regraClienteGeral(kAcme, 1) + geral,
         "Prazo entrega cliente geral - Pesquisa através do CNPJ do remetente", "11/03/2025 23:59", "F"},
        {"pick-up rule for an earlier pick-up does not serve", "2025-03-10 09:00",
         regraClienteGeral(kAcme, 1).replace("'CGH', " + QString::number(m_rio) + ", null",
                                              "'CGH', " + QString::number(m_rio) + ", '08:00'") +
             geral,
         "Prazo entrega", "12/03/2025 23:59"},
        {"nothing found", "2025-03-10 09:00", "", "", ""},
    };
    // The notes of earlier cases stay in the table, so each case takes a new number, starting at
    // 9101 and staying below the 9201 of the next test.
    int numero = 9100;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Without this a stronger rule from the case before would win over the one under test.
        limpaRegras();
        if (!caso.regras.isEmpty())
            main().execute(caso.regras);
        // Inserted after the rules, though the order is free: the deadline is computed when testa
        // runs.
        nota(++numero, caso.emissao, caso.cifFob);
        const QString log = testa(numero);
        EXPECT_EQ(passo(), QString::fromUtf8(caso.passo));
        EXPECT_EQ(limite(), QString::fromUtf8(caso.limite));
        // An empty step stands for the case with no rule, where the log must say so instead of
        // naming a step.
        if (*caso.passo)
            EXPECT_TRUE(log.contains(QString::fromUtf8(caso.passo))) << log.toStdString();
        else
            EXPECT_TRUE(log.contains("Nenhuma regra de prazo encontrada.")) << log.toStdString();
        EXPECT_TRUE(log.contains("Prazo entrega cliente: sem tabela") || *caso.passo) << "skipped steps are logged";
        // Read from the note itself, as prazo_nd would show a limit in either case.
        EXPECT_TRUE(valor("select dt_limite_entrega is null from dbo.nota_despacho where cod_grupoempresa = 1 "
                          "and numero_nd = :n",
                          {numero})
                        .toBool())
            << "a test computes only";
    }
}

TEST_F(PrazosBancoTest, ProgrammedPickUpGivesTheLimit)
{
    // This rule alone would give 12/03. It is there to show that the delivery date programmed on
    // the pick-up wins over it.
    runScript("insert into dbo.prazo_entrega values ('CGH','C','GIG','C',2,3,4);");
    nota(9201, "2025-03-10 09:00");
    runScript("insert into dbo.coleta (cod_grupoempresa, numero_coleta, data_hora_realizada, data_limite_entrega) "
              "values (1, 77001, '2025-03-10 08:00', '2025-03-20 10:00');"
              "update dbo.nota_despacho set cod_grupoempresa_coleta = 1, cod_coleta = 77001 where numero_nd = 9201;");
    testa(9201);
    // The limit is the pick-up's own date and hour, unchanged: no days are counted and no closing
    // hour replaces 10:00.
    EXPECT_EQ(passo(), "Prazo agendado através da coleta");
    EXPECT_EQ(limite(), "20/03/2025 10:00");

    // Without a programmed delivery the pick-up's time starts the count: a rule for pick-ups up
    // to 08:30 serves this 08:00 pick-up of a note issued at 09:00.
    runScript("update dbo.coleta set data_limite_entrega = null where numero_coleta = 77001");
    // The issue time of 09:00 is past the 08:30 limit, so the rule can serve only if the count
    // starts from the pick-up at 08:00. Its 3 days end on 13/03, while the general rule still in
    // force would give 12/03.
    main().execute(regraClienteGeral(kAcme, 3).replace("'CGH', " + QString::number(m_rio) + ", null",
                                                       "'CGH', " + QString::number(m_rio) + ", '08:30'"));
    const QString log = testa(9201);
    EXPECT_EQ(passo(), "Prazo entrega cliente geral");
    EXPECT_EQ(limite(), "13/03/2025 23:59");
    EXPECT_TRUE(log.startsWith("Início da contagem: 10/03/2025 08:00")) << log.toStdString();
}

// The recalculation stores on each note of the sheet the deadline its test shows; a note that
// matches no rule keeps what it had; a line naming no note is left out.
TEST_F(PrazosBancoTest, RecalculationStoresEachNotesTestDeadline)
{
    // With 1 day the two notes differ by their weekday: the Monday one is due on 11/03 at 18:00
    // and the Friday one on 17/03 at 18:00.
    main().execute(regraClienteGeral(kAcme, 1, "18:00"));
    nota(9301, "2025-03-10 09:00");
    nota(9302, "2025-03-14 09:00");
    // The sender kBanco has no rule and there is no general one, so nothing matches this note.
    nota(9303, "2025-03-10 09:00", "C", kBanco);
    // Old values are planted so that "kept" can be told from "emptied" and from "never set".
    main().execute("update dbo.nota_despacho set dt_limite_entrega = '2024-01-01', prazo_ideal = 9 where numero_nd = 9303");
    QStringList esperados;
    for (int numero : {9301, 9302}) {
        testa(numero);
        // Read inside the loop, because the next testa replaces what limite shows.
        esperados << limite();
    }
    // The recalculation takes its list of notes from this table. A temporary table belongs to one
    // database session, so it has to be created and used on the same connection.
    main().execute("create temp table auxplanprazo (grupo integer, nd integer)");
    main().execute("insert into auxplanprazo values (1, 9301), (1, 9302), (1, 9303), (1, 9399), (1, 9301)");
    // Five lines give 2: note 9301 is listed twice but counts once, 9303 matches no rule and 9399
    // does not exist.
    EXPECT_EQ(valor("select dbo.stored_recalculo_prazo_nds()").toInt(), 2);
    for (int i = 0; i < 2; ++i) {
        // The 1 after the date is the number of days of the rule, stored beside the limit in
        // prazo_ideal.
        EXPECT_EQ(valor("select to_char(dt_limite_entrega, 'DD/MM/YYYY HH24:MI') || ' ' || prazo_ideal from "
                        "dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n",
                        {9301 + i})
                      .toString(),
                  esperados[i] + " 1");
    }
    EXPECT_EQ(valor("select to_char(dt_limite_entrega, 'DD/MM/YYYY') || ' ' || prazo_ideal from dbo.nota_despacho "
                    "where numero_nd = 9303")
                  .toString(),
              "01/01/2024 9");

    // Testing with @TESTE false stores as the recalculation does.
    main().execute("update dbo.nota_despacho set dt_limite_entrega = null where numero_nd = 9301");
    // The limit was set to null just above, so the date found next can come only from this call.
    // The log it returns is not needed.
    valor("select log_prazo from dbo.stored_testa_prazo_entrega_nd(1, 9301, false, '')");
    EXPECT_EQ(valor("select to_char(dt_limite_entrega, 'DD/MM/YYYY HH24:MI') from dbo.nota_despacho where numero_nd = 9301")
                  .toString(),
              esperados[0]);
}

TEST_F(PrazosBancoTest, RecordProceduresRefuseWhatCannotBeSaved)
{
    // Each call is a valid rule with one value spoilt, so the message must come from that value:
    // the origin left out, an hour past 24 and a client not in the register.
    EXPECT_TRUE(erro(regraClienteGeral(kAcme, 1).replace("'CGH'", "null")).contains("Preenchimento obrigatório"));
    EXPECT_TRUE(erro(regraClienteGeral(kAcme, 1, "25:00")).contains("Hora Limite inválida"));
    EXPECT_TRUE(erro(regraClienteGeral("99999999999999", 1)).contains("Cliente 99999999999999 não cadastrado."));

    // The pick-up cut-off hour is kept.
    const int id = valor(QStringLiteral("select ret_id_seq from dbo.stored_iae_prazo_entrega_cliente_geral('I', null, "
                                        "'%1', 'CGH', null, null, %2, %3, 2, null, null, false, '17:30', ret_id_seq => 0)")
                             .arg(kAcme)
                             .arg(m_modal)
                             .arg(m_conteudo))
                       .toInt();
    // The procedure was given no destination city and no pick-up hour, so those may stay empty.
    // The user was not passed either, and the row still carries the session's.
    EXPECT_EQ(valor("select hr_limite_coleta || ' ' || usua_inclusao from dbo.prazo_entrega_cliente_geral where id_seq = :i",
                    {id})
                  .toString(),
              "17:30 OPERADOR");

    // An exception goes only to a saved rule.
    for (const QString& regra : {QStringLiteral("0"), QStringLiteral("null")})
        EXPECT_TRUE(erro("select dbo.stored_iae_prazo_entrega_cliente_geral_cnpj_destino('I', " + regra +
                         ", '12345678909', 2::smallint, 3, null, ret_id => 0)")
                        .contains("Grave o prazo antes de incluir exceções."))
            << regra.toStdString();

    // A bulk delete with neither client nor service deletes nothing.
    EXPECT_EQ(valor("select dbo.stored_exclui_prazo_entrega_cliente_geral(' ', null)").toInt(), 0);
    // A service id of 0 counts as no service, just as a blank client above counts as no client.
    EXPECT_EQ(valor("select dbo.stored_exclui_prazo_entrega_cliente_geral(null, 0)").toInt(), 0);
    // The one rule saved in this test is still there, which also shows that the refused calls left
    // no row behind.
    EXPECT_EQ(valor("select count(*) from dbo.prazo_entrega_cliente_geral").toInt(), 1);
    // Deletes by client alone and returns the number of rules removed.
    EXPECT_EQ(valor("select dbo.stored_exclui_prazo_entrega_cliente_geral(:c, null)", {kAcme}).toInt(), 1);
}

TEST_F(PrazosBancoTest, HolidaysKeepTheWholeCityCodeAndTheRollOverAddsNothingTwice)
{
    runScript("insert into dbo.cidade (codigo, descricao, sig_estado) values (123456, 'CIDADE LONGA', 'SP')");
    // A six-digit city code shows that no digit is lost on the way to the table. The description
    // is typed in small letters and must be stored in capitals.
    valor("select retornadata from dbo.stored_iae_feriado_cidade('I', '2025-07-09', 123456, 'revolucao', null)");
    EXPECT_EQ(valor("select cd_cidade || ' ' || descricao from dbo.feriado_cidade").toString(), "123456 REVOLUCAO");

    // The year comes from the database clock, which the procedure's "next year" must agree with;
    // the clock of the test machine could be in another year around New Year.
    const int ano = valor("select extract(year from localtimestamp)::int + 1").toInt();
    const int lancados = valor("select dbo.stored_lanca_fds_feriados_fixos_ano_seguinte('OPERADOR')").toInt();
    // A year has at least 52 Saturdays and 52 Sundays, which makes 104. Nine fixed holidays are
    // added and up to three are allowed to fall on a weekend day already counted, so at least 110
    // rows are expected.
    EXPECT_GE(lancados, 104 + 9 - 3) << "weekends and fixed holidays (some fall on weekends)";
    // The dates are already there, so a second run must find nothing to add.
    EXPECT_EQ(valor("select dbo.stored_lanca_fds_feriados_fixos_ano_seguinte('OPERADOR')").toInt(), 0);
    const QDate tiradentes(ano, 4, 21);
    // A date holds one description and the weekend's is kept. QDate counts Monday as 1, so 6 is
    // Saturday and 7 is Sunday, and on other days the holiday's own name is expected.
    EXPECT_EQ(valor("select descricao from dbo.feriado where data = make_date(:a, 4, 21)", {ano}).toString(),
              tiradentes.dayOfWeek() == 6   ? "SABADO"
              : tiradentes.dayOfWeek() == 7 ? "DOMINGO"
                                            : "TIRADENTES");
}

}  // namespace
