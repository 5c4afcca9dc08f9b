// Datasets: binding, fields, navigation, events, cached and direct editing, filter, locate,
// sort and master-detail, on a small client table.
#include <QSignalSpy>
#include <cstring>

#include "platform/db/Dataset.h"
#include "tests/db/DbTestSupport.h"

using namespace korv::db;

namespace {

// Runs Dataset against a live database session, where SetUp rebuilds and refills the two fixture
// tables before each test. Truncating with restart identity makes the four clients take keys 1 to
// 4 again, and the literal keys and row numbers in the expectations rest on that. A test opens
// datasets on the shared connection, acts through fields, navigation or editing calls, then checks
// the rows in memory or asks the table through the connection, which tells a cached change from a
// written one. Unqualified table names reach the fixture only through the search path set on that
// session, so a test that opens another connection has to set the path again.
class DatasetTest : public korvtest::DbTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the script below already uses the inherited
        // connection.
        DbTest::SetUp();
        // A fixture schema of its own, first on the path: the database has a real client table.
        connection->executeScript(QStringLiteral(
            "create schema if not exists ensaio; set search_path to ensaio, dbo, public;"
            "create table if not exists ensaio.cliente (cod serial primary key, nome varchar(40) not null, "
            "  cidade varchar(30), limite numeric(19,4), nascimento date, atualizado timestamp, "
            "  ativo boolean default true, foto bytea, obs text);"
            "create table if not exists ensaio.contato (cod_cliente int, nome varchar(30));"
            "truncate ensaio.cliente restart identity; truncate ensaio.contato;"
            "insert into ensaio.cliente (nome, cidade, limite, nascimento, atualizado, ativo) values "
            "  ('Ana Souza', 'São Paulo', 1500.5, '1980-02-29', '2024-01-31 08:30:15', true),"
            "  ('bruno lima', 'Campinas', null, null, null, false),"
            "  ('Carla O''Neil', 'São Paulo', 99999.9999, '1990-12-31', null, true),"
            "  ('Anderson', 'Santos', 10, null, null, true);"
            "insert into ensaio.contato values (1, 'Pai da Ana'), (1, 'Mãe da Ana'), (3, 'Irmão da Carla');"));
    }

    // Returns a dataset that is not yet open, so a test can attach handlers or choose the update
    // mode first. Both arguments are pasted into the SQL as text: a condition has to bring its own
    // "where" keyword, and an empty one leaves a plain select. With the default order, row number
    // and key agree (recNo 2 is cod 2), which many expectations use.
    std::unique_ptr<Dataset> clients(const QString& where = {}, const QString& order = QStringLiteral("cod"))
    {
        auto ds = std::make_unique<Dataset>(
            connection.get(), QStringLiteral("select * from cliente %1 order by %2").arg(where, order));
        ds->setObjectName(QStringLiteral("Qry_Cliente"));
        return ds;
    }

    // Moves the dataset itself: it ends at eof on the last visible row, so a test that cares about
    // the position has to set it again afterwards. On an empty dataset eof holds at once and the
    // list comes back empty.
    QStringList names(Dataset& ds, const char* field = "nome")
    {
        QStringList result;
        for (ds.first(); !ds.eof(); ds.next())
            result << ds.fieldByName(QString::fromLatin1(field)).asString();
        return result;
    }
};

// A field asked by a Latin-1 name (a literal) is found in any letter case, and the same name
// finds the field of the new columns after the dataset is opened on another statement.
TEST_F(DatasetTest, LatinNamesFollowTheColumnsOfEachOpen)
{
    Dataset ds(connection.get(), QStringLiteral("select 1 as a, 2 as b"));
    ds.open();
    EXPECT_EQ(ds.fieldByName(QLatin1String("B")).asInteger(), 2);
    EXPECT_EQ(ds.fieldByName(QLatin1String("b")).asInteger(), 2);
    ds.close();
    ds.setSql(QStringLiteral("select 3 as b, 4 as c"));
    ds.open();
    // In the first statement b was the second column and here it is the first. A position
    // remembered from the earlier open would read c and give 4 instead of 3.
    EXPECT_EQ(ds.fieldByName(QLatin1String("B")).asInteger(), 3);
    // The two lookups differ on a missing name: findField answers null, fieldByName throws.
    EXPECT_EQ(ds.findField(QLatin1String("A")), nullptr);
    EXPECT_THROW(ds.fieldByName(QLatin1String("A")), DbError);
}

// A name is found by its text, whatever memory holds it: the same buffer holding another name
// finds the other field; a column repeated in the statement is found as its last occurrence;
// letters beyond ASCII compare in either case.
TEST_F(DatasetTest, NamesAreFoundByTheirTextWhereverItLives)
{
    Dataset ds(connection.get(), QStringLiteral("select 1 as um, 2 as dois, 3 as um, 4 as \"Ação\""));
    ds.open();
    // Eight bytes hold names of up to seven letters plus the terminator; a longer name copied in
    // below would overrun the buffer.
    char buffer[8] = "DOIS";
    EXPECT_EQ(ds.fieldByName(QLatin1String(buffer)).asInteger(), 2);
    std::strcpy(buffer, "UM");
    // The address is the same as in the lookup above and only the bytes differ, so a lookup that
    // remembered names by pointer would still answer dois, 2. The expected 3 is the later of the
    // two columns named um. The QLatin1String is built anew because it measures its length when
    // constructed.
    EXPECT_EQ(ds.fieldByName(QLatin1String(buffer)).asInteger(), 3);
    std::strcpy(buffer, "TRES");
    EXPECT_EQ(ds.findField(QLatin1String(buffer)), nullptr);
    QString nome = QStringLiteral("dois");
    EXPECT_EQ(ds.fieldByName(nome).asInteger(), 2);
    // Writing through the index detaches the string from its literal and leaves "xois" in the same
    // QString object, a name no column has.
    nome[0] = QLatin1Char('x');
    EXPECT_EQ(ds.findField(nome), nullptr);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("AÇÃO")).asInteger(), 4);
    // Folding covers letter case only: without the cedilla and tilde this is another name.
    EXPECT_EQ(ds.findField(QStringLiteral("acao")), nullptr);
}

// Datasets opened on the same statement read their columns' names once between them: each finds
// its fields (a repeated column as its last occurrence), and one opened on another statement with
// as many columns finds that statement's.
TEST_F(DatasetTest, DatasetsOnOneStatementFindTheirOwnFields)
{
    const QString sql = QStringLiteral("select 1 as um, 2 as \"Dois\", 3 as um");
    Dataset first(connection.get(), sql);
    Dataset second(connection.get(), sql);
    first.open();
    second.open();
    // With um at positions 0 and 2, the expected 3 shows the later column wins in both datasets,
    // whether or not a dataset was the first to open the statement.
    for (Dataset* ds : {&first, &second}) {
        EXPECT_EQ(ds->fieldNames(), QStringList({QStringLiteral("um"), QStringLiteral("Dois"), QStringLiteral("um")}));
        EXPECT_EQ(ds->fieldByName(QLatin1String("UM")).asInteger(), 3);
        EXPECT_EQ(ds->fieldByName(QStringLiteral("dois")).asInteger(), 2);
        // Column names may be shared between the two, but fields may not: each field has to lead
        // back to the dataset it was asked from, or an edit would land in the wrong one.
        EXPECT_EQ(&ds->fieldByName(QLatin1String("DOIS")).dataset(), ds);
    }
    second.close();
    // Three columns again, on purpose: a check on the column count alone could not tell this
    // statement from the earlier one.
    second.setSql(QStringLiteral("select 5 as tres, 6 as quatro, 7 as cinco"));
    second.open();
    EXPECT_EQ(second.fieldByName(QLatin1String("TRES")).asInteger(), 5);
    EXPECT_EQ(second.findField(QLatin1String("UM")), nullptr);
    // The first dataset is reopened after the second has moved to other columns, to show that the
    // move left the names of the original statement intact.
    first.close();
    first.open();
    EXPECT_EQ(first.fieldByName(QLatin1String("UM")).asInteger(), 3);
    EXPECT_EQ(first.findField(QLatin1String("TRES")), nullptr);
}

// Long names are compared eight characters at a time: a difference anywhere (first piece, last
// piece, the tail, the middle of two names alike at both ends) tells them apart, only letters fold (the signs one bit away from them do not),
// and a piece holding letters beyond ASCII still folds them; the same asked as Latin-1 text and as
// a QString.
TEST_F(DatasetTest, LongNamesCompareWholeInEitherCase)
{
    // The names run to 19 characters or more, so each spans two pieces of eight and a tail. The
    // quoted alias holds @, [, ` and {: @ and ` differ by the same single bit as A and a, and so
    // do [ and {, so folding by that bit alone would confuse them. The two prefixo names differ
    // only at the ninth character, inside the second piece.
    Dataset ds(connection.get(), QStringLiteral("select 1 as codigo_do_remetente, 2 as \"campo@com[sinais`e{x\", "
                                                "3 as \"situação_da_cobrança\", 4 as prefixo_a_meio_sufixo1, "
                                                "5 as prefixo_b_meio_sufixo1"));
    ds.open();
    // Zero can stand for "not found" because the columns hold 1 to 5. The literals ending in \xC7
    // are split before the final A, since A is a hex digit and would otherwise be read as part of
    // the escape.
    const struct {
        const char* asked;  // Latin-1
        int value;          // 0: not found
    } cases[] = {
        {"CODIGO_DO_REMETENTE", 1},
        {"codigo_do_remetente", 1},
        {"Codigo_Do_Remetente", 1},
        {"CODIGO_DX_REMETENTE", 0},
        {"CODIGO_DO_REMETENTF", 0},
        {"CODIGO_DO_REMETENT", 0},
        {"CODIGO_DO_REMETENTE_", 0},
        {"CAMPO@COM[SINAIS`E{X", 2},
        {"CAMPO`COM[SINAIS`E{X", 0},
        {"CAMPO@COM{SINAIS`E{X", 0},
        {"CAMPO@COM[SINAIS@E{X", 0},
        {"CAMPO@COM[SINAIS`E[X", 0},
        {"SITUA\xC7\xC3O_DA_COBRAN\xC7" "A", 3},
        {"situa\xE7\xE3o_DA_COBRAN\xC7" "A", 3},
        {"SITUACAO_DA_COBRANCA", 0},
        {"PREFIXO_A_MEIO_SUFIXO1", 4},
        {"prefixo_b_meio_sufixo1", 5},
        {"PREFIXO_C_MEIO_SUFIXO1", 0},
    };
    for (const auto& c : cases) {
        const QLatin1String latin(c.asked);
        const QString text = QString::fromLatin1(c.asked);
        // Both overloads are asked for the same characters and have to agree, on a match as well
        // as on a miss.
        for (const Field* found : {ds.findField(latin), ds.findField(text)}) {
            if (c.value == 0) {
                EXPECT_EQ(found, nullptr) << c.asked;
            } else {
                // ASSERT rather than EXPECT, since the next line dereferences the pointer.
                ASSERT_NE(found, nullptr) << c.asked;
                EXPECT_EQ(found->asInteger(), c.value) << c.asked;
            }
        }
    }
}

// Each occurrence of a marker is a parameter of its own, so :a, :b, :a makes three, and the double
// colon of a cast is not taken for a marker. Values go in by position, which lets the two :a
// columns come back as 1 and 3.
TEST_F(DatasetTest, ParametersAreBoundByPositionOfOccurrence)
{
    Dataset ds(connection.get(),
               QStringLiteral("select :a::int as first, :b::text as second, :a::int as third"));
    ASSERT_EQ(ds.paramCount(), 3);
    EXPECT_EQ(ds.params()[2].name, QStringLiteral("a"));
    ds.setParamValues({1, QStringLiteral("x"), 3, 99});  // the marker used twice takes two values; 99 ignored
    ds.open();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("FIRST")).asInteger(), 1);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("second")).asString(), QStringLiteral("x"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("third")).asInteger(), 3);
    ds.close();

    // Too few values fail before anything reaches the server.
    Dataset insert(connection.get(), QStringLiteral("insert into contato values (:c, :n)"));
    // The throw comes from setParamValues itself, with one value for two markers; execute is never
    // called with the short list.
    EXPECT_THROW(insert.setParamValues({5}), DbError);
    insert.setParamValues({5, QStringLiteral("Novo")});
    EXPECT_EQ(insert.execute(), 1);

    // Types are known before binding; the SQL text can be read and changed.
    Dataset typed(connection.get(),
                  QStringLiteral("select * from cliente where cod = :cod and nascimento = :d"));
    // prepare() is enough to learn the parameter types, without opening: the serial cod gives
    // Integer and the date column gives Date.
    typed.prepare();
    EXPECT_EQ(typed.params()[0].dataType, FieldType::Integer);
    EXPECT_EQ(typed.params()[1].dataType, FieldType::Date);
    typed.setSql(QStringLiteral("select nome from cliente where cod = :cod"));
    EXPECT_EQ(typed.sql(), QStringLiteral("select nome from cliente where cod = :cod"));
    typed.paramByName(QStringLiteral("COD")).value = QStringLiteral("3");  // text converted to the type
    typed.open();
    EXPECT_EQ(typed.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Carla O'Neil"));

    // The connection can be reassigned.
    ConnectionSettings other = settings();
    // The path set by SetUp belongs to the other session. Without ensaio in front here, cliente
    // would not resolve to the fixture table.
    other.searchPath = QStringLiteral("ensaio, dbo, public");
    Connection second(other);
    // Changing the connection closes the dataset but keeps the parameter value: cod is not set
    // again, yet the reopen below still finds the one row of key 3.
    typed.setConnection(&second);
    EXPECT_FALSE(typed.isActive());
    typed.open();
    EXPECT_EQ(typed.recordCount(), 1);
}

// execute() answers the rows each kind of statement affected or returned, as its tag counts them.
TEST_F(DatasetTest, ExecuteAnswersTheRowsOfEachKindOfStatement)
{
    // The cases run in order and build on each other. The first writes twelve rows (keys 100 to
    // 111), the insert with returning adds key 200, and so the delete from 100 upwards counts 13.
    // The do block reports no row count and gives 0.
    const struct {
        const char* sql;
        qint64 rows;
    } cases[] = {
        {"insert into contato select g, 'n' || g from generate_series(100, 111) g", 12},
        {"update contato set nome = nome where cod_cliente >= 100", 12},
        {"select * from contato where cod_cliente >= 100", 12},
        {"select * from contato where cod_cliente < 0", 0},
        {"insert into contato select 200, 'r' returning *", 1},
        {"delete from contato where cod_cliente >= 100", 13},
        {"do $$ begin perform 1; end $$", 0},
    };
    for (const auto& c : cases) {
        Dataset statement(connection.get(), QString::fromLatin1(c.sql));
        EXPECT_EQ(statement.execute(), c.rows) << c.sql;
    }
}

// The Field references are taken once, on the first row, and read whatever row is current at the
// time of the call, so the same limite gives 1500.5 here and null after next().
TEST_F(DatasetTest, FieldsHaveTypesSizesAndTheAccessorConversions)
{
    auto ds = clients();
    ds->open();
    const Field& nome = ds->fieldByName(QStringLiteral("NOME"));
    EXPECT_EQ(nome.dataType(), FieldType::String);
    EXPECT_EQ(nome.size(), 40);
    const Field& limite = ds->fieldByName(QStringLiteral("Limite"));
    EXPECT_EQ(limite.dataType(), FieldType::Currency);
    EXPECT_EQ(limite.precision(), 19);
    EXPECT_EQ(limite.scale(), 4);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("obs")).dataType(), FieldType::Memo);
    EXPECT_EQ(ds->findField(QStringLiteral("nao_existe")), nullptr);
    // Written as try and catch because the kind and the message are checked too, which
    // EXPECT_THROW would not allow. ADD_FAILURE covers the case where nothing is thrown.
    try {
        ds->fieldByName(QStringLiteral("NAO_EXISTE"));
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::FieldNotFound);
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE")));
    }

    // One stored value, 1500.5, seen through each conversion. Plain text uses a decimal comma and
    // no padding, "1500,5", while the display text adds the thousands point and two decimals,
    // "1.500,50".
    EXPECT_EQ(limite.asCurrency(), *Currency::fromText(QStringLiteral("1500,5")));
    EXPECT_EQ(limite.asString(), QStringLiteral("1500,5"));
    EXPECT_EQ(limite.displayText(), QStringLiteral("1.500,50"));
    EXPECT_DOUBLE_EQ(limite.asFloat(), 1500.5);
    EXPECT_EQ(limite.asInteger(), 1500);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("nascimento")).asDate(), QDate(1980, 2, 29));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("nascimento")).asString(), QStringLiteral("29/02/1980"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("atualizado")).asDateTime(),
              QDateTime(QDate(2024, 1, 31), QTime(8, 30, 15)));
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("ativo")).asBoolean());
    EXPECT_EQ(ds->fieldByName(QStringLiteral("cod")).asString(), QStringLiteral("1"));

    ds->next();  // nulls give the empty value of each accessor
    EXPECT_TRUE(limite.isNull());
    EXPECT_EQ(limite.asCurrency(), Currency());
    EXPECT_EQ(limite.asString(), QString());
    EXPECT_EQ(ds->fieldByName(QStringLiteral("nascimento")).asDateTime(), QDateTime());
    // The second client is stored with ativo false, so this reads a real value; the null cases are
    // the ones above it.
    EXPECT_FALSE(ds->fieldByName(QStringLiteral("ativo")).asBoolean());

    // Computed columns and blobs.
    Dataset computed(connection.get(),
                     QStringLiteral("select nome || ' - ' || cidade as rotulo, limite * 2 as dobro, "
                                    "decode('00ff10', 'hex') as bytes from cliente where cod = 1"));
    computed.open();
    EXPECT_EQ(computed.fieldByName(QStringLiteral("ROTULO")).asString(),
              QStringLiteral("Ana Souza - São Paulo"));
    // An arithmetic result has no declared precision of its own, yet still reads as currency:
    // 1500.5 * 2 = 3001.
    EXPECT_EQ(computed.fieldByName(QStringLiteral("dobro")).asCurrency(), Currency(3001));
    EXPECT_EQ(computed.fieldByName(QStringLiteral("bytes")).asBytes(), QByteArray::fromHex("00ff10"));
    // Zero marks a column that comes from an expression and not from a table.
    EXPECT_EQ(computed.fieldByName(QStringLiteral("rotulo")).sourceTableOid(), 0u);
}

// Row numbers count from 1, and eof is a flag on the last row, not a place after it. On an open
// dataset without rows bof and eof hold together, and its fields read as null.
TEST_F(DatasetTest, NavigationEofBofRecNoAndBookmarks)
{
    auto ds = clients();
    EXPECT_EQ(ds->state(), DatasetState::Inactive);
    ds->open();
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    EXPECT_EQ(names(*ds), (QStringList{"Ana Souza", "bruno lima", "Carla O'Neil", "Anderson"}));
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->recNo(), 4);
    // names() left the dataset at eof with row 4 current, so two steps back reach row 2; if eof
    // were a position of its own, they would stop at row 3.
    ds->prior();
    ds->prior();
    const Bookmark mark = ds->bookmark();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("bruno lima"));
    ds->last();
    EXPECT_TRUE(ds->eof());
    ds->gotoBookmark(mark);
    EXPECT_EQ(ds->recNo(), 2);
    ds->setRecNo(3);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("cod")).asInteger(), 3);
    // valueAt and displayTextAt take a row index from 0, unlike recNo: index 0 is Ana Souza while
    // row 3 stays current.
    EXPECT_EQ(ds->valueAt(0, ds->fieldByName(QStringLiteral("nome")).index()).toString(),
              QStringLiteral("Ana Souza"));
    EXPECT_EQ(ds->displayTextAt(0, ds->fieldByName(QStringLiteral("limite")).index()),
              QStringLiteral("1.500,50"));
    EXPECT_EQ(ds->recNo(), 3);  // reading rows for a grid does not scroll

    auto empty = clients(QStringLiteral("where cod < 0"));
    empty->open();
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_TRUE(empty->fieldByName(QStringLiteral("nome")).isNull());
    // Reading a field of an empty dataset is allowed, but there is no record to delete, so this
    // throws.
    EXPECT_THROW(empty->deleteRecord(), DbError);
}

// The first half records the full sequence of events through open, move, insert, cancel and close;
// the second throws Abort from before-events and checks that state and values stay as they were.
TEST_F(DatasetTest, EventsRunInOrderAndAnAbortRefusesSilently)
{
    auto ds = clients();
    QStringList log;
    // Makes a handler that writes its own name to the log. The log is captured by reference and
    // the name as a pointer, which stays valid because string literals are passed.
    auto record = [&log](const char* name) {
        return [&log, name](Dataset&) { log << QString::fromLatin1(name); };
    };
    ds->beforeOpen = record("beforeOpen");
    ds->afterOpen = record("afterOpen");
    ds->beforeScroll = record("beforeScroll");
    ds->afterScroll = record("afterScroll");
    ds->beforeInsert = record("beforeInsert");
    // Fills in a default for the new record. The write happens inside append(), before
    // afterInsert, so the value is already there when append() returns.
    ds->onNewRecord = [&log](Dataset& d) {
        log << QStringLiteral("onNewRecord");
        d.fieldByName(QStringLiteral("cidade")).setAsString(QStringLiteral("Recife"));
    };
    ds->afterInsert = record("afterInsert");
    ds->beforePost = record("beforePost");
    ds->afterPost = record("afterPost");
    ds->beforeCancel = record("beforeCancel");
    ds->afterCancel = record("afterCancel");
    ds->beforeClose = record("beforeClose");
    ds->afterClose = record("afterClose");
    ds->open();
    ds->next();
    ds->append();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("cidade")).asString(), QStringLiteral("Recife"));
    ds->cancel();
    ds->close();
    // Opening scrolls to the first row without a beforeScroll, as there is no row to leave. The
    // append asks beforeInsert before it leaves the current row, and reports afterInsert before
    // afterScroll. Cancelling adds no scroll events, and the post events are absent because the
    // record was never posted.
    EXPECT_EQ(log, (QStringList{"beforeOpen", "afterOpen", "afterScroll", "beforeScroll", "afterScroll",
                                "beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll",
                                "beforeCancel", "afterCancel", "beforeClose", "afterClose"}));

    // A before-event refuses with the silent abort: nothing changes.
    ds->open();
    ds->beforeDelete = [](Dataset&) { throw Abort(); };
    EXPECT_THROW(ds->deleteRecord(), Abort);
    EXPECT_EQ(ds->recordCount(), 4);
    ds->beforeEdit = [](Dataset&) { throw Abort(); };
    EXPECT_THROW(ds->edit(), Abort);
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    // An empty handler means no event, so edit() goes through again.
    ds->beforeEdit = nullptr;
    ds->edit();
    ds->fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("X"));
    ds->beforePost = [](Dataset&) { throw Abort(); };
    EXPECT_THROW(ds->post(), Abort);
    EXPECT_EQ(ds->state(), DatasetState::Edit);  // still editing, value kept
    EXPECT_EQ(ds->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("X"));
}

// Follows one edit through validation, change handlers and the signals that controls listen to.
// The handlers sit on the Field objects, so writing nome also changes cidade in the same record.
TEST_F(DatasetTest, FieldValidateAndChangeAndTheNotificationsOfControls)
{
    auto ds = clients();
    ds->open();
    Field& nome = ds->fieldByName(QStringLiteral("nome"));
    Field& cidade = ds->fieldByName(QStringLiteral("cidade"));
    // Validation runs before the value is stored: when the empty text is refused below, nome still
    // holds "Ana Maria".
    nome.onValidate = [](Field&, const Variant& v) {
        if (v.toString().isEmpty())
            throw Abort();
    };
    nome.onChange = [&cidade](Field& f) { cidade.setAsString(f.asString().toUpper()); };
    // The spies are created after open(), so the counts below leave out the signals of opening.
    QSignalSpy states(ds.get(), &Dataset::stateChanged);
    QSignalSpy data(ds.get(), &Dataset::dataChanged);
    QSignalSpy scrolls(ds.get(), &Dataset::scrolled);
    QSignalSpy whole(ds.get(), &Dataset::dataSetChanged);

    nome.setAsString(QStringLiteral("Ana Maria"));  // auto-edit
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(cidade.asString(), QStringLiteral("ANA MARIA"));
    EXPECT_THROW(nome.setAsString(QString()), Abort);
    EXPECT_EQ(nome.asString(), QStringLiteral("Ana Maria"));
    // The old value remains the one read from the table, although the field has already been
    // changed.
    EXPECT_EQ(nome.oldValue().toString(), QStringLiteral("Ana Souza"));
    // At least two signals are due, one for nome and one for the cidade that its handler wrote.
    // The last has to carry nome, the outer write, even though cidade was set from inside it.
    ASSERT_GE(data.count(), 2);
    EXPECT_EQ(data.last().at(0).value<Field*>(), &nome);
    ds->next();  // posts the edit first
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    // Two changes of state: Browse to Edit by the first write, and back to Browse when next()
    // posts.
    EXPECT_EQ(states.count(), 2);
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(ds->valueAt(0, nome.index()).toString(), QStringLiteral("Ana Maria"));

    // While controls are disabled the moves take place but emit no scrolled signal, so the count
    // stays at 1. Enabling them makes up for it with a single dataSetChanged.
    ds->disableControls();
    ds->first();
    ds->last();
    EXPECT_EQ(scrolls.count(), 1);
    // Drops what was counted earlier, so the 1 expected below can come only from enableControls().
    whole.clear();
    ds->enableControls();
    EXPECT_EQ(whole.count(), 1);

    // With auto-edit off, writing to a field in Browse state is an error; edit() has to be called
    // first.
    ds->setAutoEdit(false);
    EXPECT_THROW(nome.setAsString(QStringLiteral("Y")), DbError);
    // Fields keep their handlers and display settings across a reopen.
    nome.setDisplayLabel(QStringLiteral("Nome"));
    ds->close();
    ds->open();
    // Compares addresses: the reopen on the same statement keeps the Field object, so a reference
    // taken before close() can still be used.
    EXPECT_EQ(&ds->fieldByName(QStringLiteral("nome")), &nome);
    EXPECT_EQ(nome.displayLabel(), QStringLiteral("Nome"));
    EXPECT_TRUE(bool(nome.onChange));
}

// Relies on cached being the mode a dataset starts in, as no update mode is set here. Posting
// changes the rows and their status in memory; saving is left to the code that owns the dataset.
TEST_F(DatasetTest, CachedModeKeepsChangesInMemoryUntilReopenedAtTheKey)
{
    auto ds = clients();
    ds->open();
    ds->edit();
    ds->fieldByName(QStringLiteral("limite")).setAsCurrency(Currency(2000));
    ds->post();
    EXPECT_EQ(ds->recordStatus(), RecordStatus::Modified);
    ds->append();
    ds->fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Nova"));
    ds->post();
    EXPECT_EQ(ds->recordStatus(), RecordStatus::Inserted);
    ds->first();
    ds->next();
    ds->deleteRecord();
    // The count of visible rows is 4 + 1 inserted - 1 deleted = 4. Three records are pending all
    // the same, because the deleted one is kept as a change although it has left the list.
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_TRUE(ds->hasPendingChanges());
    EXPECT_EQ(ds->pendingRecords().size(), 3u);
    // Nothing reached the table.
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(*) from cliente")).toInt(), 4);
    EXPECT_EQ(
        connection->queryValue(QStringLiteral("select limite from cliente where cod = 1")).value<Currency>(),
        *Currency::fromText(QStringLiteral("1500,5")));

    // Undoes all three kinds of change: the edited value returns, the new row goes, and the
    // deleted one comes back in its old place.
    ds->cancelBatch();
    EXPECT_FALSE(ds->hasPendingChanges());
    EXPECT_EQ(names(*ds), (QStringList{"Ana Souza", "bruno lima", "Carla O'Neil", "Anderson"}));
    ds->first();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("limite")).asCurrency(),
              *Currency::fromText(QStringLiteral("1500,5")));

    // The owner saves through its own statement and reopens at the returned key.
    Dataset one(connection.get(), QStringLiteral("select * from cliente where cod = :cod"));
    one.paramByName(QStringLiteral("cod")).value = 1;
    one.open();
    one.edit();
    one.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Ana S."));
    one.post();
    // The two values are matched to :n and :c by position. The post above changed only memory, so
    // this update is what writes the row, and its returning clause gives the key to reopen at.
    const QVariant key = connection->queryValue(
        QStringLiteral("update cliente set nome = :n where cod = :c returning cod"),
        {one.fieldByName(QStringLiteral("nome")).value(), one.fieldByName(QStringLiteral("cod")).value()});
    one.close();
    one.setParamValues({key});
    one.open();
    EXPECT_EQ(one.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Ana S."));
    // The reopen reads the row afresh from the table, so the change that was posted in memory no
    // longer counts as pending.
    EXPECT_FALSE(one.hasPendingChanges());

    // Cancel of an insert removes the record; a cancelled edit restores the values.
    one.insert();
    // The record being inserted counts as a row before it is posted.
    EXPECT_EQ(one.recordCount(), 2);
    one.cancel();
    EXPECT_EQ(one.recordCount(), 1);
    one.edit();
    one.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Z"));
    one.cancel();
    EXPECT_EQ(one.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Ana S."));
}

// A row read by another query joins the list where it is put, current, not pending; a sort
// still places it, a reopen or cancelBatch leaves only what the query reads, and a row of other
// columns is refused.
TEST_F(DatasetTest, RowReadElsewhereJoinsTheListWithoutAReopen)
{
    auto ds = clients();
    ds->open();
    // Written behind the back of the open dataset, which still holds its four rows.
    connection->execute(QStringLiteral("insert into cliente (nome, cidade) values ('Beatriz', 'Campinas')"));
    Dataset nova(connection.get(), QStringLiteral("select * from cliente where nome = 'Beatriz'"));
    nova.open();
    // Copies the current row of nova in column order. Both datasets select every column of
    // cliente, so the values line up with the columns insertReadRow expects.
    const auto valores = [&nova] {
        std::vector<Variant> v;
        for (int i = 0; i < nova.fieldCount(); ++i)
            v.push_back(nova.field(i).value());
        return v;
    };
    QSignalSpy mudou(ds.get(), &Dataset::dataSetChanged);
    // The position counts from 0, so 1 places the row second, and recNo, counting from 1, gives 2.
    ds->insertReadRow(1, valores());
    EXPECT_EQ(mudou.count(), 1);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Beatriz")) << "current";
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_FALSE(ds->hasPendingChanges());
    EXPECT_EQ(names(*ds), (QStringList{"Ana Souza", "Beatriz", "bruno lima", "Carla O'Neil", "Anderson"}));
    // The same row goes in a second time: keys are not compared. With five rows in the list,
    // position 99 is brought back to the end and the row becomes number 6.
    ds->insertReadRow(99, valores());
    EXPECT_EQ(ds->recNo(), 6) << "past the last row: at the end";
    ds->setSort(QStringLiteral("nome desc"));
    // The whole order is Carla, bruno, Beatriz twice, Anderson, Ana; the slice from index 2 shows
    // both added rows placed by the sort, with letter case ignored.
    EXPECT_EQ(names(*ds).mid(2, 3), (QStringList{"Beatriz", "Beatriz", "Anderson"}));
    ds->setSort(QString());
    // Rows put in by insertReadRow are dropped although they never counted as pending, which
    // leaves the four first read. The refresh then finds Beatriz in the table, once, and gives 5.
    ds->cancelBatch();
    EXPECT_EQ(ds->recordCount(), 4);
    ds->refresh();
    EXPECT_EQ(ds->recordCount(), 5);

    Dataset outra(connection.get(), QStringLiteral("select nome from cliente"));
    outra.open();
    // One value against the nine columns of cliente is refused before the list changes, as the
    // unchanged count shows.
    EXPECT_THROW(ds->insertReadRow(0, {outra.field(0).value()}), DbError);
    EXPECT_EQ(ds->recordCount(), 5);
}

// In direct mode post() and deleteRecord() write to the table at once, so the checks read it
// through the connection and nothing is left pending. When a write fails, the record stays in edit
// state with what was typed.
TEST_F(DatasetTest, DirectModeWritesInsertUpdateAndDeleteByKey)
{
    auto ds = clients();
    ds->setUpdateMode(UpdateMode::Direct);
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Direto"));
    // Field text is read in the local form, with a thousands point and a decimal comma: "1.234,56"
    // is stored as 1234.56.
    ds->fieldByName(QStringLiteral("limite")).setAsString(QStringLiteral("1.234,56"));
    ds->post();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("cod")).asInteger(), 5);   // the serial key comes back
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("ativo")).asBoolean());  // and the default
    EXPECT_EQ(connection->queryValue(QStringLiteral("select limite from cliente where nome = 'Direto'"))
                  .value<Currency>(),
              *Currency::fromText(QStringLiteral("1234,56")));

    ds->locate(QStringLiteral("cod"), 2);
    ds->edit();
    // clear() sets null, not empty text, and the table receives that null.
    ds->fieldByName(QStringLiteral("cidade")).clear();
    ds->post();
    EXPECT_TRUE(connection->queryValue(QStringLiteral("select cidade from cliente where cod = 2")).isNull());

    ds->deleteRecord();
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(*) from cliente where cod = 2")).toInt(),
              0);
    // The four rows first read plus the one inserted, less the one deleted, give 4.
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_FALSE(ds->hasPendingChanges());

    // A failed write leaves the record in edit state with the typed values.
    ds->first();
    ds->edit();
    ds->fieldByName(QStringLiteral("nome")).clear();  // not null in the table
    EXPECT_THROW(ds->post(), DbError);
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    // Drops the refused values and leaves edit state, so the next case starts from an unedited
    // record.
    ds->cancel();

    // A row changed away by another session is reported.
    connection->execute(QStringLiteral("delete from cliente where cod = 3"));
    // The row is gone from the table but still in memory, so locate finds it. Only the write
    // notices: it matches no row, and post() reports that as an error instead of passing silently.
    ASSERT_TRUE(ds->locate(QStringLiteral("cod"), 3));
    ds->edit();
    ds->fieldByName(QStringLiteral("cidade")).setAsString(QStringLiteral("Lá"));
    EXPECT_THROW(ds->post(), DbError);
    ds->cancel();

    // A join needs the table named.
    Dataset joined(connection.get(), QStringLiteral("select c.*, k.nome as contato from cliente c "
                                                    "join contato k on k.cod_cliente = c.cod order by 1"));
    joined.setUpdateMode(UpdateMode::Direct);
    joined.open();
    joined.edit();
    joined.fieldByName(QStringLiteral("cidade")).setAsString(QStringLiteral("Sorocaba"));
    // The result has columns of cliente and of contato, so there is no single table to write to.
    // The refused post leaves the record in edit state, and the post after setUpdateTable can then
    // write the same typed value.
    EXPECT_THROW(joined.post(), DbError);
    joined.setUpdateTable(QStringLiteral("ensaio.cliente"), {QStringLiteral("COD")});
    joined.post();
    EXPECT_EQ(connection->queryValue(QStringLiteral("select cidade from cliente where cod = 1")).toString(),
              QStringLiteral("Sorocaba"));
}

// A filter hides rows already read, without asking the server again. Both setFilter and
// setFiltered take effect at once on the open dataset.
TEST_F(DatasetTest, FilterExpressions)
{
    auto ds = clients();
    ds->open();
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // A null satisfies no comparison with a value, so bruno, who has no limite, passes neither ">
    // 10" nor "<> 10"; only "= null" finds him. Numbers take a decimal point here, and a doubled
    // quote inside a text stands for one. In the combined case, not applies to the comparison
    // after it: client 1 is active and fails, client 2 passes, and Anderson comes in through
    // Santos. The empty filter lets all rows through.
    const Case cases[] = {
        {"cidade = 'São Paulo'", {"Ana Souza", "Carla O'Neil"}},
        {"CIDADE = 'são paulo'", {"Ana Souza", "Carla O'Neil"}},  // texts ignore case by default
        {"nome = 'Carla O''Neil'", {"Carla O'Neil"}},
        {"limite > 10", {"Ana Souza", "Carla O'Neil"}},
        {"limite >= 10 and limite <= 1500.5", {"Ana Souza", "Anderson"}},
        {"limite <> 10", {"Ana Souza", "Carla O'Neil"}},  // null is neither equal nor different
        {"limite = null", {"bruno lima"}},
        {"cidade = 'Santos' or (cod < 3 and not ativo = 'True')", {"bruno lima", "Anderson"}},
        {"not (cidade = 'São Paulo' or cidade = 'Santos')", {"bruno lima"}},
        {"nascimento < '01/01/1985'", {"Ana Souza"}},
        {"nome < 'B'", {"Ana Souza", "Anderson"}},
        {"", {"Ana Souza", "bruno lima", "Carla O'Neil", "Anderson"}},
    };
    ds->setFiltered(true);
    for (const Case& c : cases) {
        // The filters hold accented letters, so the literals are read as UTF-8; Latin-1 would turn
        // each accent into two characters and match nothing.
        ds->setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(names(*ds), c.expected) << c.filter;
    }
    // In turn: a missing value, an unclosed text, an unclosed parenthesis, an unknown field and an
    // unknown operator. The error comes from setFilter itself, not from a later move through the
    // rows.
    for (const char* bad : {"nome = ", "nome = 'x", "(nome = 'x'", "semcampo = 1", "nome ~ 'x'"})
        EXPECT_THROW(ds->setFilter(QString::fromUtf8(bad)), DbError) << bad;

    // The same lower-case city found two rows above; with letter case significant it finds none.
    ds->setFilterCaseInsensitive(false);
    ds->setFilter(QStringLiteral("cidade = 'são paulo'"));
    EXPECT_TRUE(ds->isEmpty());
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 4);
}

TEST_F(DatasetTest, LocateOnOneOrMoreFieldsWithCaseAndPartialOptions)
{
    auto ds = clients();
    ds->open();
    // The two flags of options are, in order, ignore letter case and accept the beginning of the
    // text, as the cases with "anderson" and "An" show.
    struct Case {
        const char* fields;
        QVariantList values;
        LocateOptions options;
        int expectedCod;  // 0: not found
    };
    // Several fields are separated by semicolons, with their values in the same order. The first
    // match from the top wins: "An" fits both Ana and Anderson and gives 1, although the search
    // starts with row 2 current. A text value is compared by the field's type, so "10" finds the
    // numeric limite of Anderson, and a null value finds the null limite of client 2.
    const Case cases[] = {
        {"nome", {"Anderson"}, {}, 4},
        {"nome", {"anderson"}, {}, 0},
        {"nome", {"anderson"}, {true, false}, 4},
        {"nome", {"An"}, {false, true}, 1},
        {"NOME", {"BRU"}, {true, true}, 2},
        {"nome", {"Bru"}, {false, true}, 0},
        {"cidade;ativo", {"São Paulo", true}, {}, 1},
        {"cidade;nome", {"são paulo", "carla"}, {true, true}, 3},
        {"limite", {QStringLiteral("10")}, {}, 4},
        {"limite", {QVariant()}, {}, 2},
        {"cod", {3}, {}, 3},
    };
    for (const Case& c : cases) {
        // Each case starts on row 2, so a failed locate can be recognised by cod still being 2.
        ds->setRecNo(2);
        const bool found = ds->locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.expectedCod != 0) << c.fields << " " << c.values.first().toString().toStdString();
        EXPECT_EQ(ds->fieldByName(QStringLiteral("cod")).asInteger(), c.expectedCod ? c.expectedCod : 2)
            << "a failed locate stays put";
    }
}

// The sort reorders rows in memory and keeps the current record, not the current row number: Carla
// is chosen as row 3 and stays current when the order changes.
TEST_F(DatasetTest, ClientSideSortAscendingAndDescending)
{
    auto ds = clients();
    ds->open();
    ds->setRecNo(3);
    ds->setSort(QStringLiteral("NOME"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("nome")).asString(),
              QStringLiteral("Carla O'Neil"));  // stays put
    // Letter case is ignored; by character code the lower-case bruno would come after Carla.
    EXPECT_EQ(names(*ds), (QStringList{"Ana Souza", "Anderson", "bruno lima", "Carla O'Neil"}));
    // The null limite goes last in descending order, after 10.
    ds->setSort(QStringLiteral("limite desc"));
    EXPECT_EQ(names(*ds), (QStringList{"Carla O'Neil", "Ana Souza", "Anderson", "bruno lima"}));
    // The second key decides only inside equal cities: the two clients of São Paulo come out as
    // Carla, then Ana.
    ds->setSort(QStringLiteral("cidade asc, nome desc"));
    EXPECT_EQ(names(*ds), (QStringList{"bruno lima", "Anderson", "Carla O'Neil", "Ana Souza"}));
    // An empty sort brings back the order in which the query gave the rows.
    ds->setSort(QString());
    EXPECT_EQ(names(*ds), (QStringList{"Ana Souza", "bruno lima", "Carla O'Neil", "Anderson"}));
    EXPECT_THROW(ds->setSort(QStringLiteral("nome sideways")), DbError);
}

// The :cod of the detail takes its value from the master's field of that name, so no parameter is
// set by hand. The detail opens with the master, is read again as the master moves, and closes
// with it.
TEST_F(DatasetTest, DetailFollowsTheMaster)
{
    auto master = clients();
    Dataset detail(connection.get(),
                   QStringLiteral("select nome from contato where cod_cliente = :cod order by nome"));
    detail.setMaster(master.get());
    master->open();
    EXPECT_TRUE(detail.isActive());
    EXPECT_EQ(names(detail), (QStringList{"Mãe da Ana", "Pai da Ana"}));
    // Client 2 has no contacts, so the detail becomes empty and does not keep the rows of client
    // 1.
    master->next();
    EXPECT_TRUE(detail.isEmpty());
    master->next();
    EXPECT_EQ(names(detail), (QStringList{"Irmão da Carla"}));
    master->close();
    EXPECT_FALSE(detail.isActive());
}

// A header and its details read in one round trip, each as if opened alone; a failing statement
// stops the ones after it and leaves the session usable.
TEST_F(DatasetTest, DatasetsOpenedTogetherInOneRoundTrip)
{
    Dataset cliente(connection.get(), QStringLiteral("select * from cliente where cod = :cod"));
    Dataset contatos(connection.get(),
                     QStringLiteral("select nome from contato where cod_cliente = :cod order by nome"));
    Dataset total(connection.get(),
                  QStringLiteral("select sum(limite) as soma from cliente where cidade = :cidade"));
    // The first pass may need extra trips to prepare the statements, so only the second is held to
    // exactly one. The datasets are closed at the top of each pass so that both passes really open
    // them.
    for (int vez = 0; vez < 2; ++vez) {
        for (Dataset* ds : {&cliente, &contatos, &total})
            ds->close();
        cliente.setParamValues({1});
        contatos.setParamValues({1});
        total.setParamValues({QStringLiteral("São Paulo")});
        const quint64 antes = connection->roundTrips();
        Dataset::openTogether({&cliente, &contatos, &total});
        if (vez == 1)
            EXPECT_EQ(connection->roundTrips() - antes, 1u) << "statements prepared by the first opening";
    }
    EXPECT_EQ(cliente.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(cliente.fieldByName(QStringLiteral("nascimento")).dataType(), FieldType::Date);
    EXPECT_EQ(names(contatos), (QStringList{"Mãe da Ana", "Pai da Ana"}));
    // The two clients of São Paulo add up to 1500.5 + 99999.9999 = 101500.4999, with all four
    // decimals kept.
    EXPECT_EQ(total.fieldByName(QStringLiteral("soma")).asCurrency(),
              *Currency::fromText(QStringLiteral("101500,4999")));

    Dataset primeiro(connection.get(), QStringLiteral("select nome from cliente where cod = :cod"));
    Dataset falho(connection.get(), QStringLiteral("select 1 / :zero::int as conta"));
    Dataset depois(connection.get(), QStringLiteral("select nome from contato where cod_cliente = :cod"));
    primeiro.setParamValues({3});
    falho.setParamValues({0});
    depois.setParamValues({3});
    try {
        Dataset::openTogether({&primeiro, &falho, &depois});
        ADD_FAILURE() << "the division by zero was not reported";
    } catch (const DbError& erro) {
        EXPECT_EQ(erro.sqlState(), QStringLiteral("22012"));
    }
    // The dataset ahead of the failure keeps its result, while the failing one and the one behind
    // it stay closed.
    EXPECT_TRUE(primeiro.isActive());
    EXPECT_FALSE(falho.isActive());
    EXPECT_FALSE(depois.isActive());
    EXPECT_FALSE(connection->inTransaction());
    // Any answer here shows that the session takes statements again after the error; the three
    // rows are those of SetUp.
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(*) from contato")).toInt(), 3);
}

// A dataset opened empty has the fields an opening without rows gives, takes rows typed in, and
// asks nothing once its statement is prepared.
TEST_F(DatasetTest, OpenedEmptyWithoutAskingOnceItsStatementIsPrepared)
{
    Dataset lido(connection.get(), QStringLiteral("select * from cliente where cod = :cod"));
    // No client has key -1, so this is an ordinary opening that finds no rows. It also gets the
    // statement prepared on the connection, which the round-trip check below depends on.
    lido.setParamValues({-1});
    lido.open();
    ASSERT_TRUE(lido.isEmpty());
    Dataset vazio(connection.get(), QStringLiteral("select * from cliente where cod = :cod"));
    vazio.setParamValues({QVariant()});
    const quint64 antes = connection->roundTrips();
    vazio.openEmpty();
    EXPECT_EQ(connection->roundTrips(), antes) << "the statement was prepared by the other dataset";
    ASSERT_TRUE(vazio.isActive());
    EXPECT_TRUE(vazio.isEmpty());
    // ASSERT, because the loop uses one count to index the fields of both datasets.
    ASSERT_EQ(vazio.fieldCount(), lido.fieldCount());
    for (int i = 0; i < lido.fieldCount(); ++i) {
        EXPECT_EQ(vazio.field(i).name(), lido.field(i).name());
        EXPECT_EQ(vazio.field(i).dataType(), lido.field(i).dataType()) << lido.field(i).name().toStdString();
        EXPECT_EQ(vazio.field(i).size(), lido.field(i).size()) << lido.field(i).name().toStdString();
    }
    vazio.append();
    vazio.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Nova"));
    vazio.fieldByName(QStringLiteral("limite")).setAsCurrency(Currency(12));
    vazio.post();
    EXPECT_EQ(vazio.recordCount(), 1);
    // The typed row is posted in cached mode, so it is marked as inserted and has not been written
    // to the table.
    EXPECT_EQ(vazio.recordStatus(), RecordStatus::Inserted);
    EXPECT_EQ(vazio.fieldByName(QStringLiteral("limite")).asCurrency(), Currency(12));
}

// Commands run together are one request and, outside a transaction, one transaction: a later
// failure takes back what the earlier ones wrote; inside the caller's transaction they are part
// of it.
TEST_F(DatasetTest, CommandsRunTogetherSucceedOrFailAsOne)
{
    Dataset grava(connection.get(), QStringLiteral("insert into contato (cod_cliente, nome) values (:cod, :nome)"));
    Dataset confere(connection.get(), QStringLiteral("select 1 / :divisor::int"));
    // Counts through a query, which is itself a round trip. The trip counter is therefore compared
    // before this is called again in each pass.
    auto contatos = [this] { return connection->queryValue(QStringLiteral("select count(*) from contato")).toInt(); };
    const int antes = contatos();
    // The failing divisor comes first. With 0 the insert is taken back and the count stays at
    // antes + 0; with 1 it is kept and the count becomes antes + 1, so one expression serves both
    // passes.
    for (int divisor : {0, 1}) {
        SCOPED_TRACE(divisor);
        grava.setParamValues({1, QStringLiteral("Vizinho da Ana")});
        confere.setParamValues({divisor});
        const quint64 viagens = connection->roundTrips();
        if (divisor == 0)
            EXPECT_THROW(Dataset::executeTogether({&grava, &confere}), DbError);
        else
            Dataset::executeTogether({&grava, &confere});
        if (divisor == 1)
            EXPECT_EQ(connection->roundTrips() - viagens, 1u) << "statements prepared by the first run";
        EXPECT_FALSE(connection->inTransaction());
        EXPECT_EQ(contatos(), antes + divisor) << "the insert stays only when the check passes";
    }
    {
        // This transaction is never committed, so the end of the block rolls it back, together
        // with the insert that ran inside it.
        korv::db::Transaction transacao(*connection);
        grava.setParamValues({1, QStringLiteral("Primo da Ana")});
        confere.setParamValues({1});
        Dataset::executeTogether({&grava, &confere});
        // executeTogether must not end a transaction that the caller began.
        EXPECT_TRUE(connection->inTransaction());
    }
    // The one extra row is the insert kept in the second pass of the loop.
    EXPECT_EQ(contatos(), antes + 1) << "rolled back with the caller's transaction";
}

}  // namespace
