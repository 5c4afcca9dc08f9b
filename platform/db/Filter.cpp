/*
 * Turns a filter text such as "valor > 10 and not (tipo = 'A')" into a tree that is tested against
 * one record at a time. Parser splits the whole text into tokens first, then descends through
 * expression(), term() and factor() and builds Comparison, Logical and Negation nodes. Field names
 * are resolved to indexes during parsing, so matches() only fetches values by index through the
 * ValueReader it is given. A syntax error throws a DbError of kind Usage, so no partial tree is
 * returned.
 */
#include "platform/db/Filter.h"

#include <vector>

#include "platform/db/DbError.h"

namespace korv::db {

namespace {

struct Token {
    enum Kind { Name, Text, Number, Operator, Open, Close, End } kind;
    QString text;
};

[[noreturn]] void syntaxError(const QString& expression, const QString& detail)
{
    throw DbError(DbError::Kind::Usage,
                  QStringLiteral("Expressão de filtro inválida (%1): %2").arg(detail, expression));
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == '(' || c == ')') {
            tokens.push_back({c == '(' ? Token::Open : Token::Close, c});
            ++i;
        } else if (c == '\'') {
            QString text;
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(s, QStringLiteral("texto sem aspa final"));
                if (s.at(i) == '\'') {
                    // A doubled quote is one quote inside the text: 'copo d''água' yields copo
                    // d'água. A single one ends it.
                    if (i + 1 < n && s.at(i + 1) == '\'') {
                        text += QChar('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            // A sign or point starts a number only when a digit follows, so "-5" and ".5" are
            // numbers and a lone "-" is refused. There is no arithmetic.
            tokens.push_back({Token::Text, text});
        } else if (c.isDigit() || ((c == '-' || c == '.') && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i + 1;
            while (j < n && (s.at(j).isDigit() || s.at(j) == '.'))
                ++j;
            tokens.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == '[') {
            const int close = s.indexOf(QChar(']'), i);
            if (close < 0)
                syntaxError(s, QStringLiteral("nome sem ']'"));
            tokens.push_back({Token::Name, s.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c.isLetter() || c == '_') {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == '_'))
                ++j;
            tokens.push_back({Token::Name, s.mid(i, j - i)});
            i = j;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            int j = i + 1;
            // At most two characters are taken; "<>" needs the extra test. Pairs without meaning,
            // such as "==", and a lone "!" pass here and are refused by comparison().
            if (j < n && (s.at(j) == '=' || (c == '<' && s.at(j) == '>')))
                ++j;
            tokens.push_back({Token::Operator, s.mid(i, j - i)});
            i = j;
        } else {
            syntaxError(s, QStringLiteral("caractere '%1'").arg(c));
        }
    }
    // Marks the end so that peek() has a token to look at. Each place that can take End throws at
    // once, so m_pos is not read beyond the list.
    tokens.push_back({Token::End, {}});
    return tokens;
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// A field index, or a literal when the index is negative. Left as constructed, it is the null
// literal.
struct Operand {
    int field = -1;  // or a literal
    Variant literal;
    Variant read(const FilterExpression::ValueReader& value) const
    {
        return field >= 0 ? value(field) : literal;
    }
};

class Comparison : public FilterExpression {
public:
    Comparison(Operand l, Op op, Operand r) : m_left(std::move(l)), m_op(op), m_right(std::move(r)) {}
    bool matches(const ValueReader& value, bool caseInsensitive) const override
    {
        const Variant a = m_left.read(value);
        const Variant b = m_right.read(value);
        const bool nullA = isNullValue(a);
        const bool nullB = isNullValue(b);
        // Nulls are settled before compareValues(). "preco = null" finds records without a value
        // and "preco <> null" those with one, while "preco <> 5" and the order operators do not
        // match a null preco.
        if (nullA || nullB) {
            if (m_op == Op::Eq)
                return nullA && nullB;
            // Only an explicit null literal finds (or excludes) nulls, as in SQL.
            if (m_op == Op::Ne)
                return nullB && !nullA;
            return false;
        }
        const int c = compareValues(a, b, caseInsensitive);
        switch (m_op) {
            case Op::Eq:
                return c == 0;
            case Op::Ne:
                return c != 0;
            case Op::Lt:
                return c < 0;
            case Op::Gt:
                return c > 0;
            case Op::Le:
                return c <= 0;
            case Op::Ge:
                return c >= 0;
        }
        return false;
    }

private:
    Operand m_left;
    Op m_op;
    Operand m_right;
};

class Logical : public FilterExpression {
public:
    Logical(bool isAnd, std::unique_ptr<FilterExpression> l, std::unique_ptr<FilterExpression> r)
        : m_and(isAnd), m_left(std::move(l)), m_right(std::move(r))
    {}
    bool matches(const ValueReader& value, bool ci) const override
    {
        return m_and ? (m_left->matches(value, ci) && m_right->matches(value, ci))
                     : (m_left->matches(value, ci) || m_right->matches(value, ci));
    }

private:
    bool m_and;
    std::unique_ptr<FilterExpression> m_left, m_right;
};

// Inverts the plain true or false of its condition. A null preco makes "preco > 5" false, so "not
// preco > 5" matches that record, unlike in SQL.
class Negation : public FilterExpression {
public:
    explicit Negation(std::unique_ptr<FilterExpression> e) : m_inner(std::move(e)) {}
    bool matches(const ValueReader& value, bool ci) const override { return !m_inner->matches(value, ci); }

private:
    std::unique_ptr<FilterExpression> m_inner;
};

// expression := term { OR term };  term := factor { AND factor };
// factor := NOT factor | '(' expression ')' | operand op operand
class Parser {
public:
    Parser(const QString& text, const FilterExpression::FieldResolver& resolve)
        : m_text(text), m_tokens(tokenize(text)), m_resolve(resolve)
    {}

    std::unique_ptr<FilterExpression> parseAll()
    {
        auto e = expression();
        // Tokens left over mean the text went on after a complete expression, as in "a = 1 b";
        // without this test the rest would be silently ignored.
        if (peek().kind != Token::End)
            syntaxError(m_text, QStringLiteral("'%1' inesperado").arg(peek().text));
        return e;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    const Token& take() { return m_tokens[m_pos++]; }
    bool isKeyword(const char* word) const
    {
        return peek().kind == Token::Name &&
               peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<FilterExpression> expression()
    {
        auto left = term();
        while (isKeyword("or")) {
            take();
            // std::move(left) is only a cast here: term() has finished before the Logical takes
            // the pointer over, whichever argument is evaluated first. Repeated ORs nest to the
            // left.
            left = std::make_unique<Logical>(false, std::move(left), term());
        }
        return left;
    }

    // AND binds tighter than OR because expression() calls this for each side: "a = 1 or b = 2 and
    // c = 3" groups the last two comparisons.
    std::unique_ptr<FilterExpression> term()
    {
        auto left = factor();
        while (isKeyword("and")) {
            take();
            left = std::make_unique<Logical>(true, std::move(left), factor());
        }
        return left;
    }

    std::unique_ptr<FilterExpression> factor()
    {
        if (isKeyword("not")) {
            take();
            // Recursion into factor() limits NOT to the next factor: "not a = 1 and b = 2" negates
            // only a = 1.
            return std::make_unique<Negation>(factor());
        }
        // Parentheses enclose whole conditions only, so "(a) = 1" is refused for lacking an
        // operator inside them.
        if (peek().kind == Token::Open) {
            take();
            auto inner = expression();
            if (take().kind != Token::Close)
                syntaxError(m_text, QStringLiteral("falta ')'"));
            return inner;
        }
        Operand left = operand();
        const Token op = take();
        if (op.kind != Token::Operator)
            syntaxError(m_text, QStringLiteral("falta o operador de comparação"));
        return std::make_unique<Comparison>(std::move(left), comparison(op.text), operand());
    }

    Op comparison(const QString& op) const
    {
        if (op == QLatin1String("="))
            return Op::Eq;
        if (op == QLatin1String("<>") || op == QLatin1String("!="))
            return Op::Ne;
        if (op == QLatin1String("<"))
            return Op::Lt;
        if (op == QLatin1String(">"))
            return Op::Gt;
        if (op == QLatin1String("<="))
            return Op::Le;
        if (op == QLatin1String(">="))
            return Op::Ge;
        syntaxError(m_text, QStringLiteral("operador '%1'").arg(op));
    }

    Operand operand()
    {
        const Token t = take();
        Operand o;
        switch (t.kind) {
            case Token::Text:
                o.literal = t.text;
                return o;
            case Token::Number: {
                bool ok = false;
                const double value = t.text.toDouble(&ok);
                if (!ok)
                    syntaxError(m_text, QStringLiteral("número '%1'").arg(t.text));
                o.literal = value;
                return o;
            }
            case Token::Name:
                // Tested before the resolver is asked, so the word null does not reach field
                // lookup. Other words, true and false included, are taken as field names.
                if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                    return o;
                o.field = m_resolve(t.text);
                if (o.field < 0)
                    syntaxError(m_text, QStringLiteral("campo '%1' não encontrado").arg(t.text));
                return o;
            default:
                syntaxError(m_text, QStringLiteral("falta um campo ou valor"));
        }
    }

    QString m_text;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    // Held by reference: the resolver must outlive the parser, as it does in parse(), where the
    // Parser is a temporary.
    const FilterExpression::FieldResolver& m_resolve;
};

}  // namespace

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text, const FieldResolver& resolve)
{
    return Parser(text, resolve).parseAll();
}

}  // namespace korv::db
