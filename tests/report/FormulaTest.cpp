// The expression language of reports: precedence, exact money, text rules, the names a formula
// reads, and malformed expressions.
#include <gtest/gtest.h>

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QRegularExpression>

#include "platform/db/Currency.h"
#include "platform/report/Formula.h"

namespace {

using korv::report::ContextoFormula;
using korv::report::ErroFormula;
using korv::report::Formula;
using korv::report::TextoDoValor;

// The names the formulas below can read, each kind answered by its own callback. Fields are told
// apart by name, while any formula, parameter or total gets the same fixed answer whatever it is
// called.
ContextoFormula contexto()
{
    ContextoFormula c;
    c.campo = [](const QString& nome) -> QVariant {
        if (nome.compare("PESO", Qt::CaseInsensitive) == 0)
            return QVariant::fromValue(korv::db::Currency::fromRaw(125000));  // 12,5
        // {TABELA.CLIENTE} reaches this value too, which works only if the table prefix is gone by
        // the time campo is called.
        if (nome.compare("CLIENTE", Qt::CaseInsensitive) == 0)
            return QStringLiteral("Acme");
        if (nome.compare("DATA", Qt::CaseInsensitive) == 0)
            return QDate(2012, 11, 30);
        // A known field with a null value, for IsNull; a name that is not known at all goes on to
        // the throw below.
        if (nome.compare("NADA", Qt::CaseInsensitive) == 0)
            return QVariant();
        throw ErroFormula("campo");
    };
    // {@X} is thus one letter long: Len gives 1, the IIf over the null field adds 1, and the case
    // expects "2".
    c.formula = [](const QString&) -> QVariant { return QStringLiteral("F"); };
    c.parametro = [](const QString&) -> QVariant { return 7; };
    c.total = [](const QString&) -> QVariant { return 3; };
    return c;
}

TEST(FormulaTest, ValuesOfExpressions)
{
    // Each expression stands beside the text of its result without a format: whole numbers stay
    // bare, money shows two decimals and a true condition reads "Sim". Some cases fix precedence:
    // -{PESO} + 1 is -12,5 + 1 = -11,50, where a minus applied to the whole sum would give -13,50.
    // Others fix leniency, as in "7And" without a space or "ACME" equal to "Acme". Mid counts from
    // 1, so Left 2, Mid 3,2 and Mid 5 join up to ABCDEF again.
    const struct {
        const char* expressao;
        const char* texto;
    } casos[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"0,1 + 0.2", "0,30"},
        {"{PESO} * 2", "25,00"},
        {"10 / 4", "2,50"},
        {"-{PESO} + 1", "-11,50"},
        {"\"Nº \" & {TABELA.CLIENTE} & 1", "Nº Acme1"},
        {"'a' + 'b'", "ab"},
        {"'it''s'", "it's"},
        {"{CLIENTE} = \"ACME\"", "Sim"},
        {"{PESO} > 12 And {PESO} < 13", "Sim"},
        {"{?grupo}=7And {#Qtd}=3", "Sim"},
        {"Not ({PESO} >= 13) Or 1 = 2", "Sim"},
        {"IIf({PESO} > 100, 'caro', 'barato')", "barato"},
        {"UpperCase(Trim('  ab c '))", "AB C"},
        {"Left('ABCDEF', 2) & Mid('ABCDEF', 3, 2) & Mid('ABCDEF', 5)", "ABCDEF"},
        {"ToText({DATA}, 'dd/MM/yyyy')", "30/11/2012"},
        {"ToText(1234567, '#.##0,00')", "1.234.567,00"},
        {"Len({@X}) + IIf(IsNull({NADA}), 1, 0)", "2"},
        {"ToText(Date(2026, 12, 18), 'dd/MM/yyyy')", "18/12/2026"},
        {"{DATA} = Date(2012,11,30)", "Sim"},
        {"(0,1 + 0,2) * 2", "0,60"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.expressao);
        EXPECT_EQ(TextoDoValor(Formula(caso.expressao).avalia(contexto())), caso.texto);
    }
    EXPECT_TRUE(Formula().avaliaLogico(contexto())) << "an empty selection keeps every row";
}

TEST(FormulaTest, MalformedExpressionsAndUnknownNamesAreErrors)
{
    // Syntax errors stand beside failures of the values themselves, such as 1 / 0 or 30 February.
    // Building and evaluating happen in one statement, so the error may come from either step.
    for (const char* expressao : {"1 +", "'sem fim", "{CAMPO", "(1", "1 2", "Foo(1)", "1 $ 2", "'a' * 2", "1 / 0", "Date(2026, 2, 30)"}) {
        SCOPED_TRACE(expressao);
        EXPECT_THROW(Formula(expressao).avalia(contexto()), ErroFormula);
    }
    EXPECT_THROW(Formula("{DESCONHECIDO}").avalia(contexto()), ErroFormula);
}

// Calls `visita` with every object of a definition, nested ones included.
void VisitaObjetos(const QJsonValue& valor, const std::function<void(const QJsonObject&)>& visita)
{
    // An array is only walked through; the visitor is called for objects alone, an outer one
    // before those inside it, and plain values end the recursion.
    if (valor.isArray()) {
        for (const QJsonValue& item : valor.toArray())
            VisitaObjetos(item, visita);
        return;
    }
    if (!valor.isObject())
        return;
    const QJsonObject objeto = valor.toObject();
    visita(objeto);
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        VisitaObjetos(it.value(), visita);
}

// The built-in report definitions, by file name.
QList<std::pair<QString, QJsonObject>> DefinicoesEmbutidas()
{
    // Read from the resources compiled into the program, so the tests below check the definitions
    // it carries and need no folder on disk.
    QList<std::pair<QString, QJsonObject>> definicoes;
    for (QDirIterator it(QStringLiteral(":/reports"), {QStringLiteral("*.json")}); it.hasNext();) {
        QFile arquivo(it.next());
        if (arquivo.open(QIODevice::ReadOnly))
            definicoes.append({it.fileName(), QJsonDocument::fromJson(arquivo.readAll()).object()});
    }
    return definicoes;
}

// The bands of a definition, nested ones (groups, sub-reports) too.
QList<QJsonObject> BandasDe(const QJsonObject& definicao)
{
    QList<QJsonObject> bandas;
    // Having both keys is what marks a band; a text or a frame has a "tipo" but no "elementos",
    // and so is passed over.
    VisitaObjetos(definicao, [&](const QJsonObject& objeto) {
        if (objeto.contains(QLatin1String("elementos")) && objeto.contains(QLatin1String("tipo")))
            bandas.append(objeto);
    });
    return bandas;
}

// Dates are written with Qt's letters: "MM" is the month, "mm" the minutes after an hour. A
// definition written "dd/mm/yyyy" prints the minutes of a timestamp where its month should be.
TEST(FormulaTest, DateFormatsOfTheBuiltInReportsNameTheMonth)
{
    QList<std::pair<QString, QString>> formatos;
    for (const auto& [nome, definicao] : DefinicoesEmbutidas()) {
        // A structured binding cannot be captured by reference in C++17, hence the copy under the
        // same name.
        VisitaObjetos(definicao, [&, nome = nome](const QJsonObject& objeto) {
            if (objeto.value(QLatin1String("formato")).isString())
                formatos.append({nome, objeto.value(QLatin1String("formato")).toString()});
        });
    }
    // Without this, an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(formatos.isEmpty());
    static const QRegularExpression minutos(QStringLiteral("[hH]{2}:mm"));
    for (const auto& [relatorio, formato] : formatos) {
        // Number formats and times alone have no year, and the month rule does not concern them.
        if (!formato.contains(QLatin1String("yy")))
            continue;
        // Minutes that follow an hour are taken out first, so any "mm" left stands where a month
        // should be: "dd/MM/yyyy hh:mm" loses its ending and passes, "dd/mm/yyyy" stays whole and
        // fails. The copy is needed because remove changes the string in place.
        const QString semMinutos = QString(formato).remove(minutos);
        EXPECT_FALSE(semMinutos.contains(QLatin1String("mm")) || formato.contains(QLatin1String("nn")))
            << relatorio.toStdString() << ": " << formato.toStdString();
    }
    // Month 3 and minute 5 differ, so swapping the two letters would show in the text.
    EXPECT_EQ(TextoDoValor(QDateTime(QDate(2026, 3, 9), QTime(10, 5)), QStringLiteral("dd/MM/yyyy hh:mm")),
              QStringLiteral("09/03/2026 10:05"));
}

// A field's "formato" formats the value of its expression; a concatenation is already a text, so
// a format given to it is lost ("Vencimento: 20/01/2027 00:00"). The value joined goes through
// ToText with its format instead.
TEST(FormulaTest, AJoinedValueOfTheBuiltInReportsCarriesItsOwnFormat)
{
    // Gathered first and checked once, so a single failure lists all the expressions at fault.
    QStringList perdidos;
    for (const auto& [nome, definicao] : DefinicoesEmbutidas()) {
        VisitaObjetos(definicao, [&, nome = nome](const QJsonObject& objeto) {
            const QString expressao = objeto.value(QLatin1String("expressao")).toString();
            // The search is for the character itself, so an ampersand within a quoted text counts
            // as a join too.
            if (objeto.contains(QLatin1String("formato")) && expressao.contains(QLatin1Char('&')))
                perdidos << nome + QStringLiteral(": ") + expressao;
        });
    }
    EXPECT_TRUE(perdidos.isEmpty()) << perdidos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TextoDoValor(Formula(QStringLiteral("\"Vencimento: \" & ToText(Date(2027, 1, 20), 'dd/MM/yyyy')")).avalia(contexto())),
              QStringLiteral("Vencimento: 20/01/2027"));
}

// A frame's top or bottom line drawn through a text of its band strikes it out on paper (the
// invoice's frame ran through its column titles).
TEST(FormulaTest, NoFrameLineOfTheBuiltInReportsRunsThroughAText)
{
    // Counts the frames met, so that the test cannot pass by finding none.
    int molduras = 0;
    for (const auto& [nome, definicao] : DefinicoesEmbutidas()) {
        for (const QJsonObject& banda : BandasDe(definicao)) {
            // Positions are compared only among the elements of one band.
            const QJsonArray elementos = banda.value(QLatin1String("elementos")).toArray();
            for (const QJsonValue& caixa : elementos) {
                const QJsonObject c = caixa.toObject();
                if (c.value(QLatin1String("tipo")).toString() != QLatin1String("caixa"))
                    continue;
                ++molduras;
                const double x = c.value(QLatin1String("x")).toDouble(), largura = c.value(QLatin1String("largura")).toDouble();
                const double topo = c.value(QLatin1String("y")).toDouble();
                // The two horizontal edges: a frame at y 2 with height 10 has lines at 2 and 12.
                // Its sides are not checked.
                for (const double linha : {topo, topo + c.value(QLatin1String("altura")).toDouble()}) {
                    for (const QJsonValue& elemento : elementos) {
                        const QJsonObject t = elemento.toObject();
                        const QString tipo = t.value(QLatin1String("tipo")).toString();
                        if (tipo != QLatin1String("texto") && tipo != QLatin1String("campo"))
                            continue;
                        const double ty = t.value(QLatin1String("y")).toDouble(), tx = t.value(QLatin1String("x")).toDouble();
                        // The comparisons are strict, so touching is allowed: for a text from 2 to
                        // 6 mm, a line at 2 or 6 passes and one at 4 crosses. The two must also
                        // overlap in width, or the line runs beside the text.
                        const bool cruza = ty < linha && linha < ty + t.value(QLatin1String("altura")).toDouble() &&
                                           tx < x + largura && x < tx + t.value(QLatin1String("largura")).toDouble();
                        // A key that is absent reads as an empty string, so the sum names the
                        // element whether it has a fixed text or an expression.
                        EXPECT_FALSE(cruza) << nome.toStdString() << ", " << banda.value(QLatin1String("tipo")).toString().toStdString()
                                            << ": the line at " << linha << " mm crosses "
                                            << (t.value(QLatin1String("texto")).toString() + t.value(QLatin1String("expressao")).toString()).toStdString();
                    }
                }
            }
        }
    }
    EXPECT_GT(molduras, 0);
}

// Two texts of one band placed over each other print into each other (the manifest's columns
// did): each text or value of a band keeps a place of its own.
TEST(FormulaTest, NoTwoTextsOfABandOfTheBuiltInReportsShareAPlace)
{
    int textos = 0;
    for (const auto& [nome, definicao] : DefinicoesEmbutidas()) {
        for (const QJsonObject& banda : BandasDe(definicao)) {
            // Starts empty for each band, since texts of different bands may have equal
            // coordinates.
            QList<std::pair<QRectF, QString>> lugares;
            for (const QJsonValue& valor : banda.value(QLatin1String("elementos")).toArray()) {
                const QJsonObject e = valor.toObject();
                const QString tipo = e.value(QLatin1String("tipo")).toString();
                if (tipo != QLatin1String("texto") && tipo != QLatin1String("campo"))
                    continue;
                const QRectF lugar(e.value(QLatin1String("x")).toDouble(), e.value(QLatin1String("y")).toDouble(),
                                   e.value(QLatin1String("largura")).toDouble(), e.value(QLatin1String("altura")).toDouble());
                const QString texto = e.value(QLatin1String("texto")).toString() + e.value(QLatin1String("expressao")).toString();
                // Each text is held against those before it, which covers each pair once and never
                // a text with itself, as it joins the list only afterwards. Rectangles that merely
                // share an edge do not intersect: with a text at x 0 and width 20, a neighbour may
                // start at 20 but not at 19.
                for (const auto& [outro, outroTexto] : lugares)
                    EXPECT_FALSE(lugar.intersects(outro))
                        << nome.toStdString() << ", " << banda.value(QLatin1String("tipo")).toString().toStdString() << ": "
                        << texto.toStdString() << " over " << outroTexto.toStdString();
                lugares.append({lugar, texto});
                ++textos;
            }
        }
    }
    // As with the frames, at least one text must have been seen for the result to mean anything.
    EXPECT_GT(textos, 0);
}

}  // namespace
