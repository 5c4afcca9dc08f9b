// Stored procedures: catalogue parameter lists, directions, sizes (as the database build records
// them from the definitions), result sets and copies.
#include <libpq-fe.h>

#include "platform/db/StoredProc.h"
#include "tests/db/DbTestSupport.h"

using namespace korv::db;

namespace {

// Calls PostgreSQL functions and procedures through StoredProc and checks what it sends, what it
// writes back and how many requests that takes. A component learns its parameter list from the
// catalogue, takes values by parameter name, and after execute holds the outputs in the same
// parameters; a function that returns rows is opened and read like a dataset. Each test has a new
// connection, hence a new session, which matters because what is known about a routine is kept per
// session. The request counts are differences of roundTrips, so the place where the first reading
// is taken decides what is counted.
class StoredProcTest : public korvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Runs before each test, and "create or replace" also restores stored_iae_teste after the
        // test that swaps its body. PostgreSQL drops the length of a function argument, so
        // varchar(10) would accept 16 letters on the server: the declared size has to be recorded
        // when the script runs, and the cut made before the call.
        connection->executeScript(QStringLiteral(R"sql(
create or replace function dbo.stored_iae_teste(tipo char(1), nome varchar(10), valor numeric(19,4),
    inout contador int, out ret_cod int, out retorna varchar) language plpgsql as $$
begin
  if tipo = 'E' then raise exception 'Registro em uso'; end if;
  ret_cod := length(nome);
  retorna := nome || '/' || coalesce(valor::text, 'null');
  contador := contador + 1;
end $$;
create or replace procedure dbo.stored_proc_teste(a int, inout b int, out c text) language plpgsql as $$
begin b := a + b; c := 'soma ' || b; end $$;
create or replace function dbo.getdobro(x int) returns int language sql as 'select x * 2';
create or replace function dbo.stored_pesquisa(prefixo text) returns table (cod int, nome text)
  language sql as $$ select g, prefixo || g from generate_series(1, 3) g $$;
)sql"));
    }
};

TEST_F(StoredProcTest, ParameterListComesFromTheCatalogue)
{
    // Brackets, capitals and the ";1" suffix are all taken off to reach the PostgreSQL name.
    StoredProc proc(connection.get(), QStringLiteral("[dbo].[STORED_IAE_TESTE];1"));
    EXPECT_EQ(proc.functionName(), QStringLiteral("dbo.stored_iae_teste"));
    const Params& params = proc.parameters();
    // An assertion that stops the test, since the loop below indexes six parameters.
    ASSERT_EQ(params.count(), 6);
    struct Expected {
        const char* name;
        ParamDirection direction;
        FieldType type;
        int size;
    };
    // Parameters come in declaration order with "@" and capitals. Size is the declared length of a
    // text and 0 otherwise: numeric(19,4) and the integers give 0, and so does retorna, a varchar
    // without a length.
    const Expected expected[] = {{"@TIPO", ParamDirection::Input, FieldType::String, 1},
                                 {"@NOME", ParamDirection::Input, FieldType::String, 10},
                                 {"@VALOR", ParamDirection::Input, FieldType::Currency, 0},
                                 {"@CONTADOR", ParamDirection::InputOutput, FieldType::Integer, 0},
                                 {"@RET_COD", ParamDirection::Output, FieldType::Integer, 0},
                                 {"@RETORNA", ParamDirection::Output, FieldType::String, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(params[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(params[i].direction, expected[i].direction) << expected[i].name;
        EXPECT_EQ(params[i].dataType, expected[i].type) << expected[i].name;
        EXPECT_EQ(params[i].size, expected[i].size) << expected[i].name;
    }
    // Compares addresses: the lookup returns the entry of the component's own list, not a copy,
    // which is why values can be set through it.
    EXPECT_EQ(proc.findParam(QStringLiteral("nome")), &proc.parameters()[1]);  // with or without "@"
    EXPECT_THROW(StoredProc(connection.get(), QStringLiteral("STORED_NAO_EXISTE")).parameters(), DbError);
}

TEST_F(StoredProcTest, InOutAndInOutParametersWithTextsCutToTheirDeclaredSize)
{
    // Without a schema in the name, the routine is found in dbo, first in the connection's search
    // path.
    StoredProc proc(connection.get(), QStringLiteral("STORED_IAE_TESTE"));
    proc.paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    proc.paramByName(QStringLiteral("@NOME")).value = QStringLiteral("ABCDEFGHIJKLMNOP");  // 16 > 10
    proc.paramByName(QStringLiteral("@VALOR")).value =
        QVariant::fromValue(*Currency::fromText(QStringLiteral("12,5")));
    proc.paramByName(QStringLiteral("@CONTADOR")).value = 41;
    proc.execute();
    // 41 + 1 = 42 comes back in the same parameter that carried the input. ret_cod is length(nome)
    // as the server saw it, so 10 and not 16 shows that the cut happened before the call. The
    // argument keeps no scale on the server either, so the four decimals of 12.5000 must already
    // be in the value passed.
    EXPECT_EQ(proc.paramByName(QStringLiteral("@CONTADOR")).asInteger(), 42);
    EXPECT_EQ(proc.paramByName(QStringLiteral("@RET_COD")).asInteger(), 10);
    EXPECT_EQ(proc.paramByName(QStringLiteral("@RETORNA")).asString(), QStringLiteral("ABCDEFGHIJ/12.5000"));

    // Business refusals raised by the procedure arrive as errors with their text.
    proc.paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    try {
        proc.execute();
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Registro em uso"));
        // P0001 is the state PostgreSQL gives to a plain "raise exception".
        EXPECT_EQ(e.sqlState(), QStringLiteral("P0001"));
    }

    // A real procedure, which PostgreSQL runs with CALL and not in a select, yet it is used here
    // in the same way. b becomes 2 + 3 = 5 and c is built from the new b.
    StoredProc procedure(connection.get(), QStringLiteral("dbo.STORED_PROC_TESTE"));
    procedure.paramByName(QStringLiteral("@A")).value = 2;
    procedure.paramByName(QStringLiteral("@B")).value = 3;
    procedure.execute();
    EXPECT_EQ(procedure.paramByName(QStringLiteral("@B")).asInteger(), 5);
    EXPECT_EQ(procedure.paramByName(QStringLiteral("@C")).asString(), QStringLiteral("soma 5"));
}

// Each call sends the values it has then: a value longer, shorter, null, or of another type than
// the one before is sent whole and alone (the component sends them from the same buffers).
TEST_F(StoredProcTest, EachCallSendsItsOwnValues)
{
    StoredProc proc(connection.get(), QStringLiteral("STORED_IAE_TESTE"));
    proc.paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    struct Case {
        QVariant nome, valor, contador;
        const char16_t* retorna;
        qint64 contadorDepois;
    };
    // Raw currency counts ten-thousandths: -1234567890 is -123456.7890 and 5 is 0.0005. The long
    // values come first, so leftovers of "ABCDEFGH" or 1000000 would show in the shorter ones
    // after them. "Bç" takes three bytes in UTF-8 for two letters, the empty QVariant arrives as
    // null, and the last case gives a double for the currency and a text for the integer: "12" + 1
    // = 13.
    const Case cases[] = {
        {QStringLiteral("ABCDEFGH"), QVariant::fromValue(Currency::fromRaw(-1234567890)), 1000000, u"ABCDEFGH/-123456.7890", 1000001},
        {QStringLiteral("A"), QVariant::fromValue(Currency::fromRaw(5)), 7, u"A/0.0005", 8},
        {QStringLiteral("Bç"), QVariant(), -3, u"Bç/null", -2},
        {QStringLiteral("CD"), QVariant(2.5), QStringLiteral("12"), u"CD/2.5000", 13},
    };
    for (const Case& c : cases) {
        proc.paramByName(QStringLiteral("@NOME")).value = c.nome;
        proc.paramByName(QStringLiteral("@VALOR")).value = c.valor;
        // Has to be set again for each call, because the previous one left its result in this
        // in-out parameter. @TIPO is input only and keeps the "I" set once above.
        proc.paramByName(QStringLiteral("@CONTADOR")).value = c.contador;
        proc.execute();
        EXPECT_EQ(proc.paramByName(QStringLiteral("@RETORNA")).asString(), QString::fromUtf16(c.retorna));
        EXPECT_EQ(proc.paramByName(QStringLiteral("@CONTADOR")).asInteger(), c.contadorDepois);
    }
}

// A name asked again in a loop is found in the list as it stands: after the list is read for
// another routine, and after a parameter of it was renamed.
TEST_F(StoredProcTest, ANameAskedAgainFindsTheParameterOfTheListAsItStands)
{
    StoredProc proc(connection.get(), QStringLiteral("STORED_IAE_TESTE"));
    EXPECT_EQ(proc.paramByName(QStringLiteral("@NOME")).direction, ParamDirection::Input);
    EXPECT_EQ(proc.paramByName(QStringLiteral("@CONTADOR")).direction, ParamDirection::InputOutput);
    // The new routine has only @A, @B and @C. @NOME and @CONTADOR were both found a moment ago, so
    // a remembered position would now point at a parameter of the wrong list.
    proc.setProcedureName(QStringLiteral("STORED_PROC_TESTE"));
    EXPECT_EQ(proc.findParam(QStringLiteral("@NOME")), nullptr);
    EXPECT_EQ(proc.findParam(QStringLiteral("@CONTADOR")), nullptr);
    EXPECT_EQ(proc.paramByName(QStringLiteral("@B")).direction, ParamDirection::InputOutput);

    Params list;
    list.append(Param{QStringLiteral("@X")});
    list.append(Param{QStringLiteral("@Y")});
    EXPECT_EQ(list.find(QStringLiteral("@y")), &list[1]);
    // Asked twice on purpose: the second answer may come from what the first one remembered and
    // must be the same.
    EXPECT_EQ(list.find(QStringLiteral("@y")), &list[1]);
    // The name changes through a plain reference, without the list being told, so a remembered
    // position has to be checked against the current name before it is used.
    list[1].name = QStringLiteral("@Z");
    EXPECT_EQ(list.find(QStringLiteral("@y")), nullptr);
    EXPECT_EQ(list.find(QStringLiteral("Z")), &list[1]);
}

// A name asked as Latin-1 text finds what the same name as a QString finds: the leading "@" aside
// on either side, letter case aside (beyond ASCII too), the first of two alike; and a missing one
// is reported by its name.
TEST_F(StoredProcTest, LatinNamesFindTheParametersTheirTextsFind)
{
    Params list;
    // \xC7 and \xC3 are Ç and Ã in Latin-1. "@VALOR" and "valor" are the same name once "@" and
    // case are set aside, so both lead to index 1 and index 2 is never the answer.
    for (const char* name : {"@NOME", "@VALOR", "valor", "@A\xC7\xC3O", "@VALOR_X"})
        list.append(Param{QString::fromLatin1(name)});
    // "@VALOR_" is a prefix of entry 4 and "NOMES" is longer than entry 0, and neither may match.
    // A lone "@" and an empty name find nothing. Case is folded for ç and ã, but accents count, so
    // "ACAO" is not "AÇÃO".
    const struct {
        const char* asked;
        int index;  // -1: none
    } cases[] = {
        {"@NOME", 0},  {"nome", 0},      {"@NoMe", 0}, {"@valor", 1},        {"VALOR", 1},
        {"@VALOR_", -1}, {"@VALOR_X", 4}, {"@", -1},   {"", -1},            {"a\xE7\xE3o", 3},
        {"@A\xC7\xC3O", 3}, {"ACAO", -1},  {"NOMES", -1},
    };
    for (const auto& c : cases) {
        const Param* expected = c.index < 0 ? nullptr : &list[c.index];
        // The Latin-1 and QString lookups are separate overloads and must both return the address
        // of the same entry.
        EXPECT_EQ(list.find(QLatin1String(c.asked)), expected) << c.asked;
        EXPECT_EQ(list.find(QString::fromLatin1(c.asked)), expected) << c.asked;
    }
    try {
        list.byName(QLatin1String("@FALTA"));
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parâmetro '@FALTA' não encontrado"));
    }
}

// One round trip that creates several routines (and an overload) records each one's own sizes.
TEST_F(StoredProcTest, SizesAreRecordedPerRoutineWhenOneScriptCreatesSeveral)
{
    // The script holds what makes reading sizes from the text hard: a comment between routines,
    // "character varying (7)" with a space, numbers inside a body, and one name created twice.
    connection->executeScript(QStringLiteral(R"sql(
create or replace function dbo.stored_tam_a(sigla varchar(3), nome varchar(20)) returns text
  language sql as $$ select sigla || '/' || nome $$;
-- a comment between them
create or replace function dbo.stored_tam_b(nome varchar(5), obs character varying (7),
    out sigla char(2)) language plpgsql as $$ begin sigla := left(nome, 2); end $$;
create or replace function dbo.stored_tam_a(codigo integer, sigla varchar(4)) returns text
  language sql as $$ select sigla $$;
create or replace function dbo.stored_tam_c(x text, y varchar(9)) returns table (nome varchar(30))
  language sql as $$ select x::varchar(30) $$;
)sql"));
    // Read from the table itself, so this checks what was recorded, apart from how StoredProc uses
    // it.
    const ResultPtr sizes = connection->run(
        QStringLiteral("select proc_name || '.' || param_name || '=' || size from dbo.procedure_param_size "
                       "where proc_name like 'dbo.stored_tam_%' order by 1"));
    QStringList recorded;
    for (int row = 0; row < PQntuples(sizes.get()); ++row)
        recorded << QString::fromUtf8(PQgetvalue(sizes.get(), row, 0));
    // The overload created last replaces the sizes of its name (the table keys by name).
    EXPECT_EQ(recorded,
              (QStringList{"dbo.stored_tam_a.sigla=4", "dbo.stored_tam_b.nome=5", "dbo.stored_tam_b.obs=7",
                           "dbo.stored_tam_b.sigla=2", "dbo.stored_tam_c.y=9"}));

    StoredProc proc(connection.get(), QStringLiteral("STORED_TAM_B"));
    proc.paramByName(QStringLiteral("@NOME")).value = QStringLiteral("ABCDEFGHIJ");
    proc.paramByName(QStringLiteral("@OBS")).value = QStringLiteral("ABCDEFGHIJ");
    // The sizes reach the parameters by way of the list, and assigning a ten-letter value does not
    // change them.
    EXPECT_EQ(proc.paramByName(QStringLiteral("@NOME")).size, 5);
    EXPECT_EQ(proc.paramByName(QStringLiteral("@OBS")).size, 7);
}

TEST_F(StoredProcTest, ScalarReturnValueAndSetReturningFunctions)
{
    StoredProc scalar(connection.get(), QStringLiteral("getDobro"));
    // The result of a scalar function counts as a parameter and stands first, so the one argument
    // of getdobro gives a list of two.
    ASSERT_EQ(scalar.parameters().count(), 2);
    EXPECT_EQ(scalar.parameters()[0].name, QStringLiteral("@RETURN_VALUE"));
    EXPECT_EQ(scalar.parameters()[0].direction, ParamDirection::ReturnValue);
    scalar.paramByName(QStringLiteral("@X")).value = 21;
    scalar.execute();
    EXPECT_EQ(scalar.paramByName(QStringLiteral("@RETURN_VALUE")).asInteger(), 42);

    StoredProc search(connection.get(), QStringLiteral("STORED_PESQUISA"));
    EXPECT_TRUE(search.returnsSet());
    // Columns of "returns table" are result fields, not parameters, so only @PREFIXO is listed.
    ASSERT_EQ(search.parameters().count(), 1);
    search.paramByName(QStringLiteral("@PREFIXO")).value = QStringLiteral("N");
    // open, not execute, because the rows are wanted. The function yields N1, N2 and N3, and the
    // last row is read with the field name in another case.
    search.open();
    EXPECT_EQ(search.recordCount(), 3);
    search.last();
    EXPECT_EQ(search.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("N3"));
}

TEST_F(StoredProcTest, ParametersCopyToAnEqualComponentOnAnotherConnection)
{
    StoredProc source(connection.get(), QStringLiteral("STORED_IAE_TESTE"));
    source.paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("A");
    source.paramByName(QStringLiteral("@NOME")).value = QStringLiteral("Thread");
    source.paramByName(QStringLiteral("@CONTADOR")).value = 1;

    // A second session with the same settings. The copy starts with no routine name, so the name,
    // the parameters and their values must all come from copyFrom.
    Connection background(settings());
    StoredProc copy(&background, QString());
    copy.copyFrom(source);
    copy.execute();
    // @VALOR was left unset in the source and reaches the function as null, which its coalesce
    // turns into the word null.
    EXPECT_EQ(copy.paramByName(QStringLiteral("@RETORNA")).asString(), QStringLiteral("Thread/null"));
    EXPECT_EQ(copy.paramByName(QStringLiteral("@CONTADOR")).asInteger(), 2);
    // The call raised the counter in the copy only; the source keeps its 1, so the two do not
    // share parameter values.
    EXPECT_EQ(source.paramByName(QStringLiteral("@CONTADOR")).asInteger(), 1);
}

// Reading a procedure's parameter list, with the declared sizes of its texts, is one request
// once the session has read its first (which also asks, once, whether the sizes are kept at all).
TEST_F(StoredProcTest, AProcedureIsDescribedWithItsSizesInOneRequest)
{
    // Starts a session that has read no description yet. The count is taken after open, so the
    // requests of connecting stay out of it.
    connection->close();
    connection->open();
    const quint64 first = connection->roundTrips();
    EXPECT_EQ(StoredProc(connection.get(), QStringLiteral("dbo.GETDOBRO")).parameters().count(), 2);
    EXPECT_EQ(connection->roundTrips() - first, 3u) << "whether sizes are kept, then the description prepared and run";
    StoredProc proc(connection.get(), QStringLiteral("dbo.STORED_IAE_TESTE"));
    // Taken after the component is constructed. The first paramByName reads the whole list with
    // its sizes, and the two lookups after it are answered from that list, hence one request for
    // three questions.
    const quint64 before = connection->roundTrips();
    EXPECT_EQ(proc.paramByName(QStringLiteral("@NOME")).size, 10);
    EXPECT_EQ(proc.paramByName(QStringLiteral("@TIPO")).size, 1);
    EXPECT_EQ(proc.paramByName(QStringLiteral("@VALOR")).size, 0);
    EXPECT_EQ(connection->roundTrips() - before, 1u);
}

// Descriptions read ahead in one statement (as a warm-up sends it) are what the catalogue gives
// each procedure by itself, and spare their first use any request; a name not found is left to
// be read (and refused) on use.
TEST_F(StoredProcTest, DescriptionsReadAheadServeTheFirstUseWithoutARequest)
{
    Connection ahead(connection->settings());
    // The statement is written with the placeholder $1, while run binds named values, so the
    // placeholder is renamed first. The names travel as one PostgreSQL array literal, in lower
    // case and without a schema.
    const ResultPtr rows = ahead.run(StoredProc::describingStatement(ahead, 1).replace(QStringLiteral("$1"),
                                                                                      QStringLiteral(":nomes")),
                                     {QStringLiteral("{stored_iae_teste,getdobro,stored_nao_existe}")});
    // Three names asked, two rows back: the unknown routine simply has no row.
    EXPECT_EQ(PQntuples(rows.get()), 2);
    // Has to happen before the first use on this connection; a component asking earlier would go
    // to the catalogue itself.
    StoredProc::keepDescriptions(ahead, rows.get());

    for (const char* name : {"STORED_IAE_TESTE", "getDobro"}) {
        StoredProc readAhead(&ahead, QString::fromLatin1(name));
        const quint64 before = ahead.roundTrips();
        const Params& kept = readAhead.parameters();
        EXPECT_EQ(ahead.roundTrips(), before) << name;
        // The reference is read over the main connection, which was given no descriptions, so the
        // two lists come by different routes.
        StoredProc read(connection.get(), QString::fromLatin1(name));
        const Params& fromCatalogue = read.parameters();
        ASSERT_EQ(kept.count(), fromCatalogue.count()) << name;
        for (int i = 0; i < kept.count(); ++i) {
            EXPECT_EQ(kept[i].name, fromCatalogue[i].name);
            EXPECT_EQ(kept[i].direction, fromCatalogue[i].direction) << kept[i].name.toStdString();
            EXPECT_EQ(kept[i].typeOid, fromCatalogue[i].typeOid) << kept[i].name.toStdString();
            EXPECT_EQ(kept[i].size, fromCatalogue[i].size) << kept[i].name.toStdString();
        }
    }
    // Kept descriptions must also serve a real call: the twelve letters are cut to the ten known
    // from the kept size.
    StoredProc proc(&ahead, QStringLiteral("STORED_IAE_TESTE"));
    proc.paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("A");
    proc.paramByName(QStringLiteral("@NOME")).value = QStringLiteral("ABCDEFGHIJKL");
    proc.paramByName(QStringLiteral("@CONTADOR")).value = 1;
    proc.execute();
    EXPECT_EQ(proc.paramByName(QStringLiteral("@RETORNA")).asString(), QStringLiteral("ABCDEFGHIJ/null"));
    EXPECT_THROW(StoredProc(&ahead, QStringLiteral("STORED_NAO_EXISTE")).parameters(), DbError);
}

// A later call is one request; a new session (the old one closed, or replaced) has the
// component read the catalogue of its own session again instead of calling with stale facts.
TEST_F(StoredProcTest, ALaterCallIsOneRoundTripAndANewSessionReadsTheCatalogueAgain)
{
    StoredProc proc(connection.get(), QStringLiteral("STORED_IAE_TESTE"));
    // "A" avoids the branch that raises for "E", and @VALOR stays null. The counter is set on each
    // call because the call before overwrote it.
    auto call = [&proc](int contador) {
        proc.paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("A");
        proc.paramByName(QStringLiteral("@NOME")).value = QStringLiteral("abc");
        proc.paramByName(QStringLiteral("@CONTADOR")).value = contador;
        proc.execute();
        return proc.paramByName(QStringLiteral("@CONTADOR")).asInteger();
    };
    // The first call is left out of the counting, since it also has to learn about the routine.
    EXPECT_EQ(call(1), 2);
    for (int i = 0; i < 3; ++i) {
        const quint64 before = connection->roundTrips();
        EXPECT_EQ(call(10 + i), 11 + i);
        EXPECT_EQ(connection->roundTrips() - before, 1u) << "call " << i;
    }

    connection->close();
    // The script runs on a new session that opens by itself after close. Dropping first makes this
    // a different function to the server, under the same name and arguments; the drop lists input
    // types only, with the in-out counter among them. The new body adds 100 instead of 1, so the
    // result tells which function ran.
    connection->executeScript(QStringLiteral(
        "drop function dbo.stored_iae_teste(char, varchar, numeric, int); "
        "create function dbo.stored_iae_teste(tipo char(1), nome varchar(10), valor numeric(19,4), "
        "inout contador int, out ret_cod int, out retorna varchar) language sql as "
        "$$ select contador + 100, 0, nome::varchar $$"));
    EXPECT_EQ(call(1), 101) << "the call ran a statement prepared on the closed session";
    // Once the new session has been learned, calls cost a single request again.
    const quint64 before = connection->roundTrips();
    EXPECT_EQ(call(2), 102);
    EXPECT_EQ(connection->roundTrips() - before, 1u);
}

}  // namespace
