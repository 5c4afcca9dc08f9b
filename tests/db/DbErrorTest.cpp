// What the user is told when the database refuses: numbers that do not fit are refused before
// they are stored, server errors become Portuguese texts that name the record and the field, and
// a lost or refused connection says so without the client library's English.
#include <libpq-fe.h>

#include "platform/db/Dataset.h"
#include "tests/db/DbTestSupport.h"

using namespace korv::db;

namespace {

// Builds two small related tables, makes PostgreSQL or the component refuse something, and
// compares the sentence a user would read with the exact expected text. Every test starts from the
// same two rows, one state and one municipality that refers to it, and the refused statements must
// leave them as they were. Most server errors go through textoDe, which runs a statement and
// returns the text of the DbError it raised. Tests that need the error itself, for a namer or for
// the log text, catch it on their own.
class DbErrorTest : public korvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Runs before each test, so it has to be repeatable: tables are created only if absent,
        // then emptied. Both tables stand in one truncate because PostgreSQL refuses to truncate
        // uf alone while municipio has a foreign key to it. The state is inserted first for the
        // same reason. cep stays null, which a check constraint lets pass.
        connection->executeScript(QStringLiteral(
            "create table if not exists dbo.uf (sigla varchar(2) primary key, nome varchar(20) not null);"
            "create table if not exists dbo.municipio (codigo serial primary key, sig_uf varchar(2) "
            "references "
            "  dbo.uf (sigla), ibge integer, ddd smallint, area numeric(5,2), "
            "  cep varchar(8) constraint municipio_cep_digitos check (cep !~ '[^0-9]'));"
            "truncate dbo.municipio, dbo.uf;"
            "insert into dbo.uf values ('SP', 'SAO PAULO');"
            "insert into dbo.municipio (sig_uf, ibge, ddd, area) values ('SP', 3550308, 11, 521.11);"));
    }

    // The user's text for what the statement raised, with the tables' own names.
    QString textoDe(const QString& sql, const QVariantList& values = {})
    {
        Dataset command(connection.get(), sql);
        command.setParamValues(values);
        try {
            // A statement without values goes straight to the connection; one with values goes
            // through the Dataset, which binds them to the :names in order of appearance in these
            // cases. The two routes must give the same kind of error text.
            if (values.isEmpty())
                connection->execute(sql);
            else
                command.execute();
        } catch (const DbError& e) {
            return e.userMessage();
        }
        // Reached only when nothing was raised. The empty text then differs from the expected
        // sentence, so a statement that wrongly succeeds fails its comparison.
        return {};
    }
};

TEST_F(DbErrorTest, NumbersTooLargeForTheirFieldAreRefusedAndTheRecordKeepsItsValue)
{
    Dataset cidades(connection.get(), QStringLiteral("select * from municipio"));
    cidades.open();
    // Only ibge gets a label, so its message must show "Código IBGE" while ddd and area fall back
    // to the column name.
    cidades.fieldByName(QStringLiteral("ibge")).setDisplayLabel(QStringLiteral("Código IBGE"));
    cidades.edit();
    // The limits follow the column types: integer, smallint, and numeric(5,2), which leaves 5 - 2
    // = 3 digits before the comma. "-1.000,5" is read with the point as thousands separator, has
    // four such digits, and is reported back as -1000,5.
    const struct {
        const char* campo;
        QString texto;
        const char* mensagem;
    } recusados[] = {
        {"ibge", QStringLiteral("12345678901234"),
         "Campo \"Código IBGE\": o valor 12345678901234 está fora do intervalo permitido (de -2147483648 a "
         "2147483647)."},
        {"ddd", QStringLiteral("40000"),
         "Campo \"ddd\": o valor 40000 está fora do intervalo permitido (de -32768 a 32767)."},
        {"area", QStringLiteral("1000"),
         "Campo \"area\": o valor 1000 é grande demais (no máximo 3 dígitos antes da vírgula)."},
        {"area", QStringLiteral("-1.000,5"),
         "Campo \"area\": o valor -1000,5 é grande demais (no máximo 3 dígitos antes da vírgula)."},
    };
    for (const auto& caso : recusados) {
        Field& field = cidades.fieldByName(QString::fromLatin1(caso.campo));
        // Taken before the attempt, so the check after the catch can show that a refused text
        // leaves the field's value untouched.
        const Variant antes = field.value();
        try {
            field.setAsString(caso.texto);
            ADD_FAILURE() << caso.campo << " took " << field.asString().toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.userMessage(), QString::fromUtf8(caso.mensagem));
        }
        EXPECT_EQ(field.value(), antes) << caso.campo;
    }
    // The largest values that fit are still accepted: the top of the integer range, and 999,99 for
    // numeric(5,2).
    cidades.fieldByName(QStringLiteral("ibge")).setAsString(QStringLiteral("2147483647"));
    cidades.fieldByName(QStringLiteral("area")).setAsString(QStringLiteral("999,99"));
    EXPECT_EQ(cidades.fieldByName(QStringLiteral("ibge")).asLargeInt(), 2147483647);

    // The same limit applies to a statement parameter. No labelled field is involved here, so the
    // text names ibge and not "Código IBGE".
    EXPECT_EQ(
        textoDe(QStringLiteral("update municipio set ibge = :ibge"), {QStringLiteral("12345678901234")}),
        QStringLiteral("Campo \"ibge\": o valor 12345678901234 está fora do intervalo permitido (de "
                       "-2147483648 a 2147483647)."));
    // The dataset holds 2147483647 in an edit that was not posted and the update was refused, so
    // the table must still have the value from SetUp.
    EXPECT_EQ(connection->queryValue(QStringLiteral("select ibge from municipio")).toInt(), 3550308)
        << "nothing was written";
}

TEST_F(DbErrorTest, ServerErrorsWithoutNamesOfTheirOwnUseTheDatabaseNames)
{
    // The cases lean on the rows of SetUp: SP is in use by a municipality, area 521.11 times 1000
    // exceeds 999.99, ddd - ddd gives the zero divisor, and 21 letters overflow varchar(20). The
    // too-long text is reported by its parameter name, nome_da_uf. A text raised by the database's
    // own code, as in the last case, passes through unchanged.
    const struct {
        QString sql;
        QVariantList values;
        QString texto;
    } casos[] = {
        {"delete from uf",
         {},
         "Não é possível excluir nem alterar a chave de UF com Sigla = SP: o registro ainda é usado em "
         "Municipio."},
        {"insert into municipio (sig_uf) values (:uf)",
         {"RJ"},
         "Sigla UF = RJ não existe em UF (informado em Municipio)."},
        {"insert into uf values (:s, :n)", {"SP", "X"}, "Registro duplicado: já existe UF com Sigla = SP."},
        {"insert into uf (sigla) values (:s)", {"RJ"}, "O campo \"Nome\" de UF é obrigatório."},
        {"update municipio set cep = :cep",
         {"1300A000"},
         "Um valor informado não é aceito em Municipio (regra municipio_cep_digitos)."},
        {"update uf set nome = :nome_da_uf",
         {QString(21, QLatin1Char('X'))},
         "O valor informado em \"nome_da_uf\" é maior do que o campo permite (no máximo 20 caracteres)."},
        {"update municipio set area = area * :fator",
         {1000},
         "Um número informado é grande demais para o campo."},
        {"select 1 / (ddd - ddd) from municipio", {}, "Divisão por zero em um cálculo: verifique os valores informados."},
        {"select make_date(2026, 13, 1)", {}, "Data ou hora fora do intervalo válido."},
        {"select cast('31/02/2026x' as date)", {}, "Data ou hora em formato inválido."},
        {"select cast('doze' as integer)", {}, "Um valor informado não está no formato esperado."},
        {"do $$ begin raise exception 'Município em uso pela filial %.', 'SAO'; end $$",
         {},
         "Município em uso pela filial SAO."},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(textoDe(caso.sql, caso.values), caso.texto) << caso.sql.toStdString();
    // One state with its old name proves that no insert, delete or update above took effect, which
    // the later cases also depend on.
    EXPECT_EQ(
        connection->queryValue(QStringLiteral("select count(*) || '/' || max(nome) from uf")).toString(),
        QStringLiteral("1/SAO PAULO"));

    // A namer (the program asks the database's comments) gives the names users know.
    try {
        connection->execute(QStringLiteral("delete from uf"));
        ADD_FAILURE() << "a state in use was deleted";
    } catch (const DbError& e) {
        // The namer is handed to userMessage after the error was caught, so names are chosen when
        // the text is made. It returns an empty text for what it does not know; here that covers
        // everything but tables and the column sigla.
        const auto namer = [](DbObjectKind kind, const QString&, const QString& table, const QString& name) {
            if (kind == DbObjectKind::Table)
                return table == QLatin1String("uf") ? QStringLiteral("Estado") : QStringLiteral("Cidade");
            return kind == DbObjectKind::Column && name == QLatin1String("sigla")
                       ? QStringLiteral("Sigla do Estado")
                       : QString();
        };
        // Same refusal as the first case of casos: UF becomes Estado, Sigla becomes Sigla do
        // Estado and Municipio becomes Cidade, while the value SP still comes from the error.
        EXPECT_EQ(e.userMessage(namer),
                  QStringLiteral("Não é possível excluir nem alterar a chave de Estado com Sigla "
                                 "do Estado = SP: o registro ainda é usado em Cidade."));
        // The log keeps the server's own wording, so this check needs a server that reports in
        // English.
        EXPECT_TRUE(e.logText().contains(QStringLiteral("is still referenced"))) << e.logText().toStdString();
    }
}

TEST_F(DbErrorTest, LostOrRefusedConnectionsAreToldInPortugueseAndTheDetailIsKeptForTheLog)
{
    ConnectionSettings nowhere;
    // libpq takes a host that starts with a slash as a Unix socket directory, so the attempt fails
    // at once on this machine, without a name lookup or a network timeout.
    nowhere.host = QStringLiteral("/nonexistent-socket-dir");
    Connection refused(nowhere);
    try {
        refused.open();
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.userMessage(),
                  QStringLiteral("Não foi possível conectar ao banco de dados: o servidor não "
                                 "responde ou recusou a conexão. Verifique a rede e tente "
                                 "novamente."));
        EXPECT_TRUE(e.logText().contains(QStringLiteral("/nonexistent-socket-dir")))
            << e.logText().toStdString();
    }

    // The pid is read while the session is alive; a second session then ends it from the server
    // side, so the main connection learns of the loss only through its next query.
    const int pid = connection->backendPid();
    Connection admin(settings());
    admin.execute(QStringLiteral("select pg_terminate_backend(:pid)"), {pid});
    try {
        connection->queryValue(QStringLiteral("select 1"));
    } catch (const DbError& e) {
        EXPECT_EQ(e.userMessage(),
                  QStringLiteral("A conexão com o banco de dados foi perdida. Tente novamente em "
                                 "instantes."));
        EXPECT_FALSE(e.logText().isEmpty());
    }
}

}  // namespace
