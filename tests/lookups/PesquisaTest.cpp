// The search builder against a real database: what the user types selects the rows it should,
// literally, and always reaches the server as a bound value.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "platform/db/DbError.h"
#include "tests/lookups/LookupsDatabase.h"

namespace {

using korv::db::Dataset;

// Each test gets ten edits, one dataset and the nine rows of lk.fonte. The builder also works on
// state outside the fixture: DefineCamposPesquisa sets which column each edit searches, and
// UltimaPesquisa gives back the SQL and values of the latest search, so read it before running
// another.
class PesquisaTest : public lookupstest::LookupsDatabaseTest {
protected:
    void SetUp() override
    {
        // The base step has to come first: main() dereferences the data module created there, and
        // criaFonte() needs the lk schema it sets up.
        LookupsDatabaseTest::SetUp();
        criaFonte();
        for (int i = 0; i < 10; ++i) {
            // The edits are children of m_tela, which deletes them; m_edits holds plain pointers.
            // Index 0 is Edt1, index 9 is Edt10.
            m_edits[std::size_t(i)] = new QLineEdit(&m_tela);
            m_edits[std::size_t(i)]->setObjectName(QStringLiteral("Edt%1").arg(i + 1));
        }
        m_consulta = std::make_unique<Dataset>(&main(), QString());
        // Columns and edits pair up by position: CODIGO with Edt1, NOME with Edt2, SIGLA with
        // Edt3. Edt4 to Edt10 stay without a column, which the malformed configuration test relies
        // on.
        DefineCamposPesquisa(QStringLiteral("CODIGO, NOME, SIGLA"), QStringLiteral("Edt1,Edt2,Edt3"));
    }

    // Takes the number in the edit's name, 1 to 10, not the array index.
    QLineEdit* edt(int n) { return m_edits[std::size_t(n - 1)]; }

    // The codes found, in order.
    QList<int> codigos()
    {
        QList<int> lista;
        // Reading the codes leaves the dataset at its end, so a test that cares about the current
        // row must move it afterwards.
        for (query().first(); !query().eof(); query().next())
            lista << int(query().fieldByName(QStringLiteral("codigo")).asInteger());
        return lista;
    }

    // Runs the one-criterion search and returns the codes in ascending order, so that results
    // compare directly with a literal list. With contem false the whole value must match; with
    // true a part of it is enough.
    QList<int> simples(bool contem, QCheckBox* ativo = nullptr)
    {
        MontaPesquisa(QStringLiteral("*"), QStringLiteral("lk.fonte"), query(), ativo, contem,
                      QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), m_edits, &m_mensagem);
        return codigos();
    }

    // Same result as simples(), but through the search that combines all filled edits with the
    // extra filters.
    QList<int> complexa(bool contem, const FiltrosExtras& filtros = {})
    {
        MontaPesquisaComplexa(QStringLiteral("*"), QStringLiteral("lk.fonte"), query(), contem,
                              QStringLiteral("CODIGO"), filtros, m_edits, &m_mensagem);
        return codigos();
    }

    Dataset& query() { return *m_consulta; }

    QWidget m_tela;
    EditsDePesquisa m_edits{};
    QLabel m_mensagem;
    std::unique_ptr<Dataset> m_consulta;
};

struct CasoTexto {
    const char* digitado;
    bool contem;
    QList<int> esperado;
};

TEST_F(PesquisaTest, TypedTextMatchesLiterallyWithoutCaseOrAccents)
{
    // The fixture rows come in near pairs so that a wildcard would show. If "%" were one, "100%"
    // would also find row 5, '100 ALGODAO'; if "_" were one, "A_B" would also find row 7, 'AXB'.
    // "SAO" finds nothing because no name is exactly that, although row 1 begins with it.
    const CasoTexto casos[] = {
        {"SAO PAULO", false, {1}},
        {"sao paulo", false, {1}},
        {"SANTOS", false, {2}},
        {"SANTOS  ", false, {2}},
        {"SAO", false, {}},
        {"PAULO", true, {1}},
        {"D'AVILA", false, {3}},
        {"'AVI", true, {3}},
        {"100%", true, {4}},
        {"A_B", true, {6}},
        {"C:\\TEMP", false, {8}},
        {"X' OR '1'='1", false, {}},
        {"'; drop table lk.fonte; --", true, {}},
    };
    for (const CasoTexto& caso : casos) {
        edt(2)->setText(QString::fromUtf8(caso.digitado));
        EXPECT_EQ(simples(caso.contem), caso.esperado) << caso.digitado << (caso.contem ? " (contém)" : "");
        // The typed text is trimmed before the check, since otherwise "SANTOS  " could sit in the
        // SQL without its trailing spaces and go unnoticed.
        EXPECT_FALSE(UltimaPesquisa().sql.contains(QString::fromUtf8(caso.digitado).trimmed()))
            << "typed text never becomes SQL: " << UltimaPesquisa().sql.toStdString();
    }
    // Codes 1 to 8 and 10 make nine rows; the count shows that the entry with "drop table" was
    // only compared as text.
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from lk.fonte")).toInt(), 9);
}

// The form searches and their indexes compare: upper case without accents, spaces and other
// characters kept, as the unaccent dictionary itself gives it for any text.
TEST_F(PesquisaTest, NormalisedTextIsTheUnaccentedUpperCaseOfAnyText)
{
    // Ligatures and fractions grow when normalised ("Æ" gives "AE", "½" gives "1/2"), so the
    // result can be longer than the input. Tabs and repeated or outer spaces stay as they are.
    const std::pair<const char*, const char*> casos[] = {
        {"São Paulo", "SAO PAULO"},
        {"d'Ávila", "D'AVILA"},
        {"Ñandú Æsir", "NANDU AESIR"},
        {"Straße", "STRASSE"},
        {"œuvre ﬁnal", "OEUVRE FINAL"},
        {"  espaço\tduplo  ", "  ESPACO\tDUPLO  "},
        {"ÇÃÕÜ ÿ", "CAOU Y"},
        {"abc123", "ABC123"},
        {"€ ½ °", "€ 1/2 °"},
        {"", ""},
    };
    for (const auto& [texto, esperado] : casos) {
        const QString t = QString::fromUtf8(texto);
        EXPECT_EQ(main().queryValue(QStringLiteral("select dbo.normaliza(:t)"), {t}).toString(),
                  QString::fromUtf8(esperado))
            << texto;
        // Checks the function against the dictionary itself, not only against the expected texts
        // above. The name :t occurs twice, and the list carries a value for each occurrence.
        EXPECT_TRUE(main()
                        .queryValue(QStringLiteral("select dbo.normaliza(:t) = "
                                                   "upper(public.unaccent('public.unaccent'::regdictionary, :t))"),
                                    {t, t})
                        .toBool())
            << texto;
    }
    EXPECT_TRUE(main().queryValue(QStringLiteral("select dbo.normaliza(null)")).isNull());
}

TEST_F(PesquisaTest, SimpleSearchFiltersByTheLastFilledEditOnly)
{
    EXPECT_EQ(simples(false).size(), 9) << "nothing typed lists the whole source";
    edt(1)->setText(QStringLiteral("3"));
    EXPECT_EQ(simples(false), QList<int>{3});
    edt(2)->setText(QStringLiteral("SANTOS"));
    // Code 3 and name SANTOS belong to different rows, so joining both criteria would find
    // nothing; row 2 shows that only the later edit was used.
    EXPECT_EQ(simples(false), QList<int>{2}) << "the name wins over the code";
    edt(2)->setText(QStringLiteral("   "));
    EXPECT_EQ(simples(false), QList<int>{3}) << "blanks do not count as typed";
}

TEST_F(PesquisaTest, NumericColumnsTakeNumbersOnlyAndContainsComparesTheirDigits)
{
    edt(1)->setText(QStringLiteral("ABC"));
    EXPECT_THROW(simples(false), ValorPesquisaInvalido);
    edt(1)->setText(QStringLiteral("1"));
    // Code 10 is found because "contains" looks for the digit 1 within the number's text.
    EXPECT_EQ(simples(true), (QList<int>{1, 10}));
}

TEST_F(PesquisaTest, ActiveBoxAppliesOnlyWithATypedCriterion)
{
    QCheckBox ativo;
    ativo.setChecked(false);
    // The unchecked box would leave only row 3, the one with ativo 'N', if it counted without
    // typed text.
    EXPECT_EQ(simples(false, &ativo).size(), 9);
    edt(2)->setText(QStringLiteral("A"));
    EXPECT_EQ(simples(true, &ativo), QList<int>{3});
    ativo.setChecked(true);
    EXPECT_FALSE(simples(true, &ativo).contains(3));
}

TEST_F(PesquisaTest, RowLimitAndMalformedConfigurationAreRefused)
{
    // PostgreSQL has no TOP clause, so the builder has to turn it into a limit of its own; ordered
    // by code, the first two rows are 1 and 2.
    MontaPesquisa(QStringLiteral(" top 2 *"), QStringLiteral("lk.fonte"), query(), nullptr, false,
                  QStringLiteral("CODIGO"), {}, m_edits, nullptr);
    EXPECT_EQ(codigos(), (QList<int>{1, 2}));
    EXPECT_THROW(MontaPesquisa(QStringLiteral("*"), QStringLiteral("lk.fonte; delete from lk.fonte"), query(),
                               nullptr, false, {}, {}, m_edits, nullptr),
                 korv::db::DbError);
    EXPECT_THROW(MontaPesquisa(QStringLiteral("*"), QStringLiteral("lk.fonte"), query(), nullptr, false,
                               QStringLiteral("codigo; select 1"), {}, m_edits, nullptr),
                 korv::db::DbError);
    // Only three columns are configured, so the fifth edit has none to search.
    edt(5)->setText(QStringLiteral("X"));
    EXPECT_THROW(simples(false), korv::db::DbError) << "a filled edit without a column cannot search";
}

TEST_F(PesquisaTest, ComplexSearchJoinsEveryEditAndTheExtraFilters)
{
    edt(2)->setText(QStringLiteral("SA"));
    EXPECT_EQ(complexa(true), (QList<int>{1, 2, 10}));
    EXPECT_EQ(m_mensagem.text(), MensagemPesquisaDemorada);
    edt(3)->setText(QStringLiteral("STS"));
    EXPECT_EQ(complexa(true), QList<int>{2});
    edt(3)->clear();

    FiltrosExtras faixa;
    // Slot 1 is the lower bound and slot 2 the upper, both inclusive, with a decimal comma
    // accepted. Of the names containing SA the values are 5, 10.5 and 0, so only row 2 reaches
    // 10,5. With 30 as upper bound and no name, 10.5, 20 and 30 remain: rows 2, 3 and 4.
    faixa[1] = {QStringLiteral("VALOR"), QStringLiteral("10,5"), QStringLiteral("CUR")};
    EXPECT_EQ(complexa(true, faixa), (QList<int>{2})) << "only 'from' gives at least";
    edt(2)->clear();
    faixa[2] = {QStringLiteral("VALOR"), QStringLiteral("30"), QStringLiteral("CUR")};
    EXPECT_EQ(complexa(false, faixa), (QList<int>{2, 3, 4}));
    faixa[2].valor = QStringLiteral("trinta");
    EXPECT_THROW(complexa(false, faixa), ValorPesquisaInvalido);

    FiltrosExtras texto;
    texto[0] = {QStringLiteral("SIGLA"), QStringLiteral("dav"), QStringLiteral("STR")};
    EXPECT_EQ(complexa(false, texto), QList<int>{3});
    // The value "dav" is still there; the missing column alone switches the filter off.
    texto[0].coluna.clear();
    EXPECT_EQ(complexa(false, texto).size(), 9) << "a filter without its column is ignored";
}

TEST_F(PesquisaTest, PositioningFindsTheTypedPrefixWithLetterCase)
{
    edt(2)->setText(QStringLiteral("SA"));
    complexa(true);
    // The search returns rows 1, 2 and 10. 'SÃO PAULO' is passed over for its accent and 'Santos'
    // for its lower case, which leaves 'SANTANA'.
    PosicionaPesquisa(query(), m_edits, {});
    EXPECT_EQ(query().fieldByName(QStringLiteral("codigo")).asInteger(), 10)
        << "'Santos' does not begin with 'SA' when case counts";
    edt(2)->setText(QStringLiteral("ZZ"));
    simples(false);
    // Positioning must also cope with a search that found no rows.
    PosicionaPesquisa(query(), m_edits, {});
    EXPECT_TRUE(query().isEmpty());
}

}  // namespace

TEST_F(PesquisaTest, ColumnsWithABracketedCaptionAreSelectedUnderThatCaption)
{
    edt(2)->setText(QStringLiteral("santos"));
    MontaPesquisaComplexa(QStringLiteral("CODIGO AS [Código], lk.fonte.nome as [Descrição do Local]"),
                          QStringLiteral("lk.fonte"), query(), false, QStringLiteral("CODIGO"), {}, m_edits,
                          nullptr);
    ASSERT_EQ(query().recordCount(), 1);
    EXPECT_EQ(query().fieldNames(), (QStringList{"Código", "Descrição do Local"}));
    EXPECT_EQ(query().fieldByName(QStringLiteral("código")).asInteger(), 2);

    // Each list breaks the accepted form, a column with one bracketed caption, in its own way:
    // alias without brackets, text after the caption, a double quote or an extra bracket in it, an
    // expression instead of a column, two captions.
    for (const char* lista : {"codigo as codigo2", "codigo as [x]; delete from lk.fonte", "codigo as [a\"b]",
                              "codigo as [a]]", "upper(nome) as [N]", "codigo as [x] as [y]"}) {
        EXPECT_THROW(MontaPesquisaComplexa(QString::fromUtf8(lista), QStringLiteral("lk.fonte"), query(),
                                           false, {}, {}, m_edits, nullptr),
                     korv::db::DbError)
            << lista;
    }
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from lk.fonte")).toInt(), 9);
}

namespace {

// Every kind of search the builder writes can be answered from an index: the column side is the
// expression the lookup indexes are built on, also when the source is a view with a join.
TEST_F(PesquisaTest, EveryKindOfSearchIsServedByAnIndexOnALargeTable)
{
    // The pattern index serves whole values and the trigram index serves "contains". The table is
    // large enough for an index to beat a full read, and analyze gives the planner the statistics
    // to see that.
    main().executeScript(QStringLiteral(R"sql(
create table lk.grande (codigo integer primary key, nome varchar(60), sigla char(3), cidade integer);
insert into lk.grande
  select g, 'CLIENTE ' || md5(g::text), lpad((g % 1000)::text, 3, '0'), g % 50
  from generate_series(1, 50000) g;
create index grande_nome on lk.grande (dbo.normaliza(nome) text_pattern_ops);
create index grande_nome_trgm on lk.grande using gin (dbo.normaliza(nome) gin_trgm_ops);
create index grande_sigla on lk.grande (dbo.normaliza(sigla) text_pattern_ops);
create table lk.cidade_grande (codigo integer primary key, descricao varchar(40));
insert into lk.cidade_grande select g, 'CIDADE ' || g from generate_series(0, 49) g;
create view lk.view_grande as
  select g.codigo, g.nome, g.sigla, c.descricao
  from lk.grande g left join lk.cidade_grande c on c.codigo = g.cidade;
analyze lk.grande;
analyze lk.cidade_grande;
)sql"));
    const QString nome = main().queryValue(QStringLiteral("select nome from lk.grande where codigo = 4242")).toString();

    struct Caso {
        const char* fonte;
        int edit;
        QString digitado;
        bool contem;
        bool complexa;
    };
    // The first eight characters, 'CLIENTE ', are common to all names, so the partial texts start
    // at 12 and 20, inside the hash, to be selective.
    const Caso casos[] = {
        {"lk.grande", 2, nome.toLower(), false, false},
        {"lk.grande", 2, nome.mid(12, 10), true, false},
        {"lk.grande", 3, QStringLiteral("042"), false, true},
        {"lk.view_grande", 2, nome, false, false},
        {"lk.view_grande", 2, nome.mid(20, 8), true, true},
    };
    DefineCamposPesquisa(QStringLiteral("CODIGO, NOME, SIGLA"), QStringLiteral("Edt1,Edt2,Edt3"));
    for (const Caso& caso : casos) {
        // Text left from the previous case would change the search: the "042" in Edt3 would win
        // over the name in the simple search that follows it.
        for (QLineEdit* edit : m_edits)
            edit->clear();
        edt(caso.edit)->setText(caso.digitado);
        if (caso.complexa)
            MontaPesquisaComplexa(QStringLiteral("*"), QString::fromLatin1(caso.fonte), query(), caso.contem,
                                  QStringLiteral("CODIGO"), {}, m_edits, nullptr);
        else
            MontaPesquisa(QStringLiteral("*"), QString::fromLatin1(caso.fonte), query(), nullptr, caso.contem,
                          QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), m_edits, nullptr);
        EXPECT_FALSE(query().isEmpty()) << caso.fonte << " " << caso.digitado.toStdString();

        // Explains the very statement the builder ran, with the same bound values; the plan comes
        // back as one row per line.
        Dataset plano(&main(), QStringLiteral("explain ") + UltimaPesquisa().sql);
        plano.setParamValues(UltimaPesquisa().valores);
        plano.open();
        QString texto;
        for (plano.first(); !plano.eof(); plano.next())
            texto += plano.field(0).asString() + QLatin1Char('\n');
        // A sequential scan of cidade_grande is allowed, as reading its 50 rows in full is cheap;
        // only one on grande fails the test.
        EXPECT_TRUE(texto.contains(QLatin1String("Index")) && !texto.contains(QLatin1String("Seq Scan on grande")))
            << caso.fonte << " " << caso.digitado.toStdString() << "\n" << texto.toStdString();
    }
}

}  // namespace
