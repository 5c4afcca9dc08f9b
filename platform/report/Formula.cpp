/*
 * Parses a report formula once into a tree and evaluates it as often as needed against a context
 * that supplies fields, named formulas, parameters and totals. The text passes through Lexico,
 * which makes tokens, and Sintatico, which builds NoFormula nodes by recursive descent; avaliaNo
 * then walks the tree and calls funcao, aritmetica and compara. Syntax errors appear when a
 * Formula is constructed, while an unknown function, a missing argument or a division by zero in
 * exact arithmetic appears only on evaluation, all as ErroFormula. Values travel as QVariant, and
 * their type decides which arithmetic applies.
 */
#include "platform/report/Formula.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <vector>

#include "platform/db/Currency.h"

namespace korv::report {

using db::Currency;

namespace {

enum class TipoToken { Fim, Numero, Texto, Referencia, Nome, Operador, AbreParentese, FechaParentese, Virgula };

struct Token {
    TipoToken tipo = TipoToken::Fim;
    QString texto;
    int posicao = 0;
};

// The three tests below narrow step by step: a number of any kind, one handled without binary
// fractions, and a whole number. Bool and text are not numbers, even a text such as "10".
bool ehNumero(const QVariant& v)
{
    const int t = v.metaType().id();
    return v.metaType() == QMetaType::fromType<Currency>() || t == QMetaType::Int || t == QMetaType::LongLong ||
           t == QMetaType::Double || t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::Float;
}

// Double and Float are left out because they carry binary rounding, and ULongLong because
// comoMoeda reads whole numbers through toLongLong, whose signed range is smaller.
bool ehExato(const QVariant& v)
{
    const int t = v.metaType().id();
    return v.metaType() == QMetaType::fromType<Currency>() || t == QMetaType::Int || t == QMetaType::LongLong ||
           t == QMetaType::UInt;
}

bool ehInteiro(const QVariant& v)
{
    const int t = v.metaType().id();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt;
}

// Whole numbers go to Currency directly; only the inexact types pass through double.
Currency comoMoeda(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    if (ehExato(v))
        return Currency::fromWhole(v.toLongLong());
    return Currency::fromDouble(v.toDouble());
}

double comoReal(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toDouble() : v.toDouble();
}

// Splits the text into tokens. It keeps a reference to the text, which must outlive it.
class Lexico {
public:
    explicit Lexico(const QString& texto) : m_texto(texto) {}
    std::vector<Token> tokens()
    {
        std::vector<Token> lista;
        while (true) {
            Token t = proximo();
            // Which parentheses hold a function's arguments: there a comma separates them.
            if (t.tipo == TipoToken::AbreParentese)
                m_parentesesFuncao.push_back(!lista.empty() && lista.back().tipo == TipoToken::Nome);
            else if (t.tipo == TipoToken::FechaParentese && !m_parentesesFuncao.empty())
                m_parentesesFuncao.pop_back();
            // Added after the parenthesis check, which needs lista.back() to be still the token
            // before the parenthesis. The list ends with one Fim token, and Sintatico relies on
            // that to stop.
            lista.push_back(t);
            if (t.tipo == TipoToken::Fim)
                return lista;
        }
    }

private:
    [[noreturn]] void erro(const QString& motivo, int posicao) const
    {
        throw ErroFormula(QStringLiteral("Fórmula inválida na posição %1: %2 (%3)")
                              .arg(posicao + 1)
                              .arg(motivo, m_texto)
                              .toStdString());
    }
    Token proximo()
    {
        while (m_pos < m_texto.size() && m_texto.at(m_pos).isSpace())
            ++m_pos;
        Token t;
        t.posicao = int(m_pos);
        if (m_pos >= m_texto.size())
            return t;
        const QChar c = m_texto.at(m_pos);
        if (c.isDigit()) {
            qsizetype fim = m_pos;
            while (fim < m_texto.size() && m_texto.at(fim).isDigit())
                ++fim;
            // "0,5" is a decimal comma, except between a function's arguments: Date(2026,12,18).
            const bool virgulaDecimal = m_parentesesFuncao.empty() || !m_parentesesFuncao.back();
            // The innermost open parenthesis decides what a comma is. In IIF({A}>(0,5),1,2) the
            // inner one follows an operator, so 0,5 is one number, while 1,2 are two arguments. A
            // separator without a digit after it is not part of the number.
            if (fim + 1 < m_texto.size() &&
                (m_texto.at(fim) == QLatin1Char('.') || (virgulaDecimal && m_texto.at(fim) == QLatin1Char(','))) &&
                m_texto.at(fim + 1).isDigit()) {
                ++fim;
                while (fim < m_texto.size() && m_texto.at(fim).isDigit())
                    ++fim;
            }
            t.tipo = TipoToken::Numero;
            // Stored with a point whichever separator was typed; primario tells whole numbers from
            // fractions by that point.
            t.texto = m_texto.mid(m_pos, fim - m_pos).replace(QLatin1Char(','), QLatin1Char('.'));
            m_pos = fim;
            return t;
        }
        // Either quote opens a text and only the same one closes it, so the other may stand inside
        // freely. Doubled, the quote stands for itself: "a""b" gives a"b.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString valor;
            qsizetype i = m_pos + 1;
            while (true) {
                if (i >= m_texto.size())
                    erro(QStringLiteral("texto sem fim"), t.posicao);
                if (m_texto.at(i) == c) {
                    if (i + 1 < m_texto.size() && m_texto.at(i + 1) == c) {  // doubled quote
                        valor += c;
                        i += 2;
                        continue;
                    }
                    break;
                }
                valor += m_texto.at(i++);
            }
            t.tipo = TipoToken::Texto;
            t.texto = valor;
            m_pos = i + 1;
            return t;
        }
        if (c == QLatin1Char('{')) {
            const qsizetype fim = m_texto.indexOf(QLatin1Char('}'), m_pos);
            if (fim < 0)
                erro(QStringLiteral("referência sem \"}\""), t.posicao);
            t.tipo = TipoToken::Referencia;
            // The content is kept whole, prefix included; primario works out what kind of
            // reference it is.
            t.texto = m_texto.mid(m_pos + 1, fim - m_pos - 1).trimmed();
            m_pos = fim + 1;
            return t;
        }
        // Words such as and, or, not, true and false come out as plain names too; Sintatico tells
        // them apart.
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype fim = m_pos;
            while (fim < m_texto.size() && (m_texto.at(fim).isLetterOrNumber() || m_texto.at(fim) == QLatin1Char('_')))
                ++fim;
            t.tipo = TipoToken::Nome;
            t.texto = m_texto.mid(m_pos, fim - m_pos);
            m_pos = fim;
            return t;
        }
        static const QStringList duplos{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        // Tried before the single characters, or "<=" would be split into "<" and "=".
        for (const QString& op : duplos)
            if (m_texto.mid(m_pos, 2) == op) {
                t.tipo = TipoToken::Operador;
                t.texto = op;
                m_pos += 2;
                return t;
            }
        m_pos += 1;
        t.texto = c;
        if (QStringLiteral("+-*/&=<>").contains(c))
            t.tipo = TipoToken::Operador;
        else if (c == QLatin1Char('('))
            t.tipo = TipoToken::AbreParentese;
        else if (c == QLatin1Char(')'))
            t.tipo = TipoToken::FechaParentese;
        else if (c == QLatin1Char(','))
            t.tipo = TipoToken::Virgula;
        else
            erro(QStringLiteral("caractere \"%1\" inesperado").arg(c), t.posicao);
        return t;
    }

    const QString& m_texto;
    qsizetype m_pos = 0;
    std::vector<bool> m_parentesesFuncao;  // per open parenthesis: whether it holds arguments
};

}  // namespace

// A node of the parsed expression.
struct NoFormula {
    enum class Tipo { Literal, Campo, FormulaNomeada, Parametro, Total, Unario, Binario, Funcao } tipo;
    QVariant valor;
    QString nome;  // field, formula, parameter, operator or function name
    std::vector<std::shared_ptr<const NoFormula>> filhos;
};

namespace {

using No = std::shared_ptr<const NoFormula>;

No novoNo(NoFormula::Tipo tipo, QVariant valor = {}, QString nome = {}, std::vector<No> filhos = {})
{
    auto no = std::make_shared<NoFormula>();
    no->tipo = tipo;
    no->valor = std::move(valor);
    no->nome = std::move(nome);
    no->filhos = std::move(filhos);
    return no;
}

// One method per level of precedence, from the loosest to the tightest: or, and, not, comparison,
// sum, product, sign, primary. Each asks the next level for its operands, so "not {A} = 1 and {B}
// = 2" reads as (not ({A} = 1)) and ({B} = 2).
class Sintatico {
public:
    Sintatico(const QString& texto, std::vector<Token> tokens) : m_texto(texto), m_tokens(std::move(tokens)) {}
    No expressao()
    {
        No no = ou();
        // Anything left after a full expression is an error: "1 2" fails here at the 2.
        if (atual().tipo != TipoToken::Fim)
            erro(QStringLiteral("\"%1\" inesperado").arg(atual().texto));
        return no;
    }

private:
    // m_i cannot run past the list: it advances only over a token already recognized as something
    // other than Fim, and Fim is the last.
    const Token& atual() const { return m_tokens[m_i]; }
    bool palavra(const char* chave) const
    {
        return atual().tipo == TipoToken::Nome && atual().texto.compare(QLatin1String(chave), Qt::CaseInsensitive) == 0;
    }
    bool operador(const char* op) const { return atual().tipo == TipoToken::Operador && atual().texto == QLatin1String(op); }
    [[noreturn]] void erro(const QString& motivo) const
    {
        throw ErroFormula(QStringLiteral("Fórmula inválida na posição %1: %2 (%3)")
                              .arg(atual().posicao + 1)
                              .arg(motivo, m_texto)
                              .toStdString());
    }
    void espera(TipoToken tipo, const char* oque)
    {
        if (atual().tipo != tipo)
            erro(QStringLiteral("esperado %1").arg(QLatin1String(oque)));
        ++m_i;
    }
    No ou()
    {
        No no = e();
        while (palavra("or")) {
            ++m_i;
            no = novoNo(NoFormula::Tipo::Binario, {}, QStringLiteral("or"), {no, e()});
        }
        return no;
    }
    No e()
    {
        No no = nao();
        while (palavra("and")) {
            ++m_i;
            no = novoNo(NoFormula::Tipo::Binario, {}, QStringLiteral("and"), {no, nao()});
        }
        return no;
    }
    No nao()
    {
        if (palavra("not")) {
            ++m_i;
            return novoNo(NoFormula::Tipo::Unario, {}, QStringLiteral("not"), {nao()});
        }
        return comparacao();
    }
    // Takes at most one comparison, so "1 < 2 < 3" stops at the second "<" and is refused as
    // unexpected. A parenthesis around the first comparison makes it valid.
    No comparacao()
    {
        No no = soma();
        for (const char* op : {"=", "<>", "<", ">", "<=", ">="})
            if (operador(op)) {
                ++m_i;
                return novoNo(NoFormula::Tipo::Binario, {}, QString::fromLatin1(op), {no, soma()});
            }
        return no;
    }
    No soma()
    {
        No no = produto();
        // The three operators share one level and group from the left: 10 - 3 - 2 is (10 - 3) - 2
        // = 5.
        while (operador("+") || operador("-") || operador("&")) {
            // Copied before m_i moves on, since atual() then means the next token.
            const QString op = atual().texto;
            ++m_i;
            no = novoNo(NoFormula::Tipo::Binario, {}, op, {no, produto()});
        }
        return no;
    }
    No produto()
    {
        No no = unario();
        while (operador("*") || operador("/")) {
            const QString op = atual().texto;
            ++m_i;
            no = novoNo(NoFormula::Tipo::Binario, {}, op, {no, unario()});
        }
        return no;
    }
    // The sign binds tighter than a product, so -2 * 3 is (-2) * 3. It may be repeated, but there
    // is no unary plus.
    No unario()
    {
        if (operador("-")) {
            ++m_i;
            return novoNo(NoFormula::Tipo::Unario, {}, QStringLiteral("-"), {unario()});
        }
        return primario();
    }
    No primario()
    {
        const Token t = atual();
        switch (t.tipo) {
        case TipoToken::Numero: {
            ++m_i;
            // A number without a fraction becomes a 64-bit integer, one with a fraction a Currency
            // and not a double. Literals thus stay on the exact paths of compara and aritmetica.
            if (!t.texto.contains(QLatin1Char('.')))
                return novoNo(NoFormula::Tipo::Literal, QVariant(t.texto.toLongLong()));
            return novoNo(NoFormula::Tipo::Literal, QVariant::fromValue(*Currency::fromSqlText(t.texto.toLatin1().constData())));
        }
        case TipoToken::Texto:
            ++m_i;
            return novoNo(NoFormula::Tipo::Literal, t.texto);
        case TipoToken::Referencia: {
            ++m_i;
            if (t.texto.startsWith(QLatin1Char('@')))
                return novoNo(NoFormula::Tipo::FormulaNomeada, {}, t.texto.mid(1).trimmed());
            if (t.texto.startsWith(QLatin1Char('?')))
                return novoNo(NoFormula::Tipo::Parametro, {}, t.texto.mid(1).trimmed());
            if (t.texto.startsWith(QLatin1Char('#')))
                return novoNo(NoFormula::Tipo::Total, {}, t.texto.mid(1).trimmed());
            // Only the part after the last point names the field: {clientes.nome} asks the context
            // for "nome". A reference without a point is used whole.
            const QString campo = t.texto.section(QLatin1Char('.'), -1).trimmed();
            return novoNo(NoFormula::Tipo::Campo, {}, campo);
        }
        case TipoToken::AbreParentese: {
            ++m_i;
            No no = ou();
            espera(TipoToken::FechaParentese, "\")\"");
            return no;
        }
        case TipoToken::Nome: {
            ++m_i;
            if (t.texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return novoNo(NoFormula::Tipo::Literal, true);
            if (t.texto.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return novoNo(NoFormula::Tipo::Literal, false);
            // Any name other than true and false must be a call, with parentheses even when it has
            // no arguments. Whether the function exists is checked only by funcao, on evaluation.
            espera(TipoToken::AbreParentese, "\"(\"");
            std::vector<No> argumentos;
            if (atual().tipo != TipoToken::FechaParentese) {
                argumentos.push_back(ou());
                while (atual().tipo == TipoToken::Virgula) {
                    ++m_i;
                    argumentos.push_back(ou());
                }
            }
            espera(TipoToken::FechaParentese, "\")\"");
            // In lower case because funcao compares with lower-case names, which makes calls
            // insensitive to case.
            return novoNo(NoFormula::Tipo::Funcao, {}, t.texto.toLower(), std::move(argumentos));
        }
        default:
            erro(t.tipo == TipoToken::Fim ? QStringLiteral("fim inesperado") : QStringLiteral("\"%1\" inesperado").arg(t.texto));
        }
    }

    const QString& m_texto;
    std::vector<Token> m_tokens;
    std::size_t m_i = 0;
};

// Returns a negative, zero or positive number, of which only the sign matters. Two numbers compare
// by value, a date on the left compares as a moment, and everything else compares as displayed
// text without regard to case. An untyped null therefore equals "" but not 0.
int compara(const QVariant& a, const QVariant& b)
{
    if (ehNumero(a) && ehNumero(b)) {
        // Currency where both sides allow it, so that binary rounding cannot separate equal
        // amounts.
        if (ehExato(a) && ehExato(b)) {
            const Currency x = comoMoeda(a), y = comoMoeda(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        const double x = comoReal(a), y = comoReal(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDate || a.metaType().id() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(TextoDoValor(a), TextoDoValor(b), Qt::CaseInsensitive);
}

QVariant aritmetica(const QString& op, const QVariant& a, const QVariant& b)
{
    // Must come before the null test: a "+" with a side that is not a number joins texts, and
    // there a null counts as empty, so null + "x" gives "x".
    if (op == QLatin1String("+") && !(ehNumero(a) && ehNumero(b)))
        return TextoDoValor(a) + TextoDoValor(b);
    // Other operations on a null give null instead of the error below, which an untyped null would
    // otherwise cause.
    if (a.isNull() || b.isNull())
        return {};
    if (!ehNumero(a) || !ehNumero(b))
        throw ErroFormula(QStringLiteral("Operação \"%1\" com um valor que não é número").arg(op).toStdString());
    // Whole numbers stay whole. Division is excluded and goes on to the Currency branch, with its
    // test for zero, instead of discarding the remainder.
    if (ehInteiro(a) && ehInteiro(b) && op != QLatin1String("/")) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return op == QLatin1String("+") ? x + y : op == QLatin1String("-") ? x - y : x * y;
    }
    if (ehExato(a) && ehExato(b)) {
        const Currency x = comoMoeda(a), y = comoMoeda(b);
        if (op == QLatin1String("/") && y == Currency())
            throw ErroFormula("Divisão por zero");
        const Currency r = op == QLatin1String("+")   ? x + y
                           : op == QLatin1String("-") ? x - y
                           : op == QLatin1String("*") ? x * y
                                                      : x / y;
        return QVariant::fromValue(r);
    }
    const double x = comoReal(a), y = comoReal(b);
    return op == QLatin1String("+")   ? x + y
           : op == QLatin1String("-") ? x - y
           : op == QLatin1String("*") ? x * y
                                      : x / y;
}

// Declared ahead because funcao and avaliaNo call each other.
QVariant avaliaNo(const NoFormula& no, const ContextoFormula& c);

QVariant funcao(const NoFormula& no, const ContextoFormula& c)
{
    // Evaluates an argument only when it is asked for. A missing one raises an error at that
    // moment, and surplus ones are never evaluated.
    const auto arg = [&](std::size_t i) {
        if (i >= no.filhos.size())
            throw ErroFormula(QStringLiteral("Faltam argumentos em %1").arg(no.nome).toStdString());
        return avaliaNo(*no.filhos[i], c);
    };
    const QString& f = no.nome;
    // Only the chosen branch is evaluated, so IIF({Q} = 0, 0, {T} / {Q}) does not divide when {Q}
    // is zero.
    if (f == QLatin1String("iif"))
        return VerdadeiroDe(arg(0)) ? arg(1) : arg(2);
    if (f == QLatin1String("trim"))
        return TextoDoValor(arg(0)).trimmed();
    if (f == QLatin1String("uppercase"))
        return TextoDoValor(arg(0)).toUpper();
    if (f == QLatin1String("left"))
        return TextoDoValor(arg(0)).left(arg(1).toInt());
    if (f == QLatin1String("mid")) {
        const QString texto = TextoDoValor(arg(0));
        // Positions count from 1 in formulas and from 0 in QString: Mid("ABCDE", 2, 3) starts at
        // index 1 and gives "BCD". A start below 1 counts as 1.
        const int inicio = qMax(1, arg(1).toInt()) - 1;
        return no.filhos.size() > 2 ? texto.mid(inicio, arg(2).toInt()) : texto.mid(inicio);
    }
    if (f == QLatin1String("len"))
        return qlonglong(TextoDoValor(arg(0)).size());
    if (f == QLatin1String("totext"))
        return TextoDoValor(arg(0), no.filhos.size() > 1 ? TextoDoValor(arg(1)) : QString());
    if (f == QLatin1String("isnull"))
        return arg(0).isNull();
    if (f == QLatin1String("date")) {
        const QDate data(arg(0).toInt(), arg(1).toInt(), arg(2).toInt());
        if (!data.isValid())
            throw ErroFormula(QStringLiteral("Data inválida em Date").toStdString());
        return data;
    }
    throw ErroFormula(QStringLiteral("Função desconhecida: %1").arg(f).toStdString());
}

QVariant avaliaNo(const NoFormula& no, const ContextoFormula& c)
{
    switch (no.tipo) {
    case NoFormula::Tipo::Literal:
        return no.valor;
    case NoFormula::Tipo::Campo:
        return c.campo(no.nome);
    case NoFormula::Tipo::FormulaNomeada:
        return c.formula(no.nome);
    case NoFormula::Tipo::Parametro:
        return c.parametro(no.nome);
    case NoFormula::Tipo::Total:
        return c.total(no.nome);
    case NoFormula::Tipo::Unario: {
        const QVariant v = avaliaNo(*no.filhos[0], c);
        if (no.nome == QLatin1String("not"))
            return !VerdadeiroDe(v);
        // Computed as 0 - v, so it follows the rules of aritmetica: whole numbers stay whole, a
        // null stays null and a text raises an error.
        return aritmetica(QStringLiteral("-"), QVariant(0), v);
    }
    case NoFormula::Tipo::Binario: {
        const QString& op = no.nome;
        // and and or skip the right side when the left one already decides, so a condition on the
        // left can protect an operation on the right. Their result is a Bool.
        if (op == QLatin1String("and"))
            return VerdadeiroDe(avaliaNo(*no.filhos[0], c)) && VerdadeiroDe(avaliaNo(*no.filhos[1], c));
        if (op == QLatin1String("or"))
            return VerdadeiroDe(avaliaNo(*no.filhos[0], c)) || VerdadeiroDe(avaliaNo(*no.filhos[1], c));
        const QVariant a = avaliaNo(*no.filhos[0], c), b = avaliaNo(*no.filhos[1], c);
        // Joins as text even between numbers: 1 & 2 gives "12", while 1 + 2 gives 3.
        if (op == QLatin1String("&"))
            return TextoDoValor(a) + TextoDoValor(b);
        if (op == QLatin1String("="))
            return compara(a, b) == 0;
        if (op == QLatin1String("<>"))
            return compara(a, b) != 0;
        if (op == QLatin1String("<"))
            return compara(a, b) < 0;
        if (op == QLatin1String(">"))
            return compara(a, b) > 0;
        if (op == QLatin1String("<="))
            return compara(a, b) <= 0;
        if (op == QLatin1String(">="))
            return compara(a, b) >= 0;
        return aritmetica(op, a, b);
    }
    case NoFormula::Tipo::Funcao:
        return funcao(no, c);
    }
    return {};
}

}  // namespace

Formula::Formula() = default;
// Throws ErroFormula when the text does not parse. A blank text is accepted and leaves m_raiz
// empty, a case that avalia and avaliaLogico treat differently.
Formula::Formula(const QString& texto) : m_texto(texto)
{
    if (texto.trimmed().isEmpty())
        return;
    m_raiz = Sintatico(texto, Lexico(texto).tokens()).expressao();
}
Formula::~Formula() = default;
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;
Formula::Formula(const Formula&) = default;
Formula& Formula::operator=(const Formula&) = default;

QVariant Formula::avalia(const ContextoFormula& contexto) const
{
    return m_raiz ? avaliaNo(*m_raiz, contexto) : QVariant();
}

// A blank condition holds, so what it guards is not suppressed; a formula that evaluates to null
// does not hold.
bool Formula::avaliaLogico(const ContextoFormula& contexto) const
{
    return !m_raiz || VerdadeiroDe(avalia(contexto));
}

bool VerdadeiroDe(const QVariant& valor)
{
    if (valor.isNull())
        return false;
    if (valor.metaType().id() == QMetaType::Bool)
        return valor.toBool();
    if (ehNumero(valor))
        return comoReal(valor) != 0;
    const QString texto = valor.toString().trimmed();
    // Apart from an empty text, only "false" and "N" count as false, in either case and without
    // surrounding blanks. Any other text is true, even "0".
    return !texto.isEmpty() && texto.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
           texto.compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
}

// The text form used for display and also for joining and comparing, so a change here alters the
// results of formulas too. A null gives an empty text.
QString TextoDoValor(const QVariant& valor, const QString& formato)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    const int tipo = valor.metaType().id();
    if (tipo == QMetaType::QDate)
        return valor.toDate().toString(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato);
    if (tipo == QMetaType::QDateTime)
        return valor.toDateTime().toString(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm") : formato);
    if (tipo == QMetaType::Bool)
        return valor.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (ehNumero(valor)) {
        int decimais = -1;
        if (!formato.isEmpty()) {
            const qsizetype virgula = formato.indexOf(QLatin1Char(','));
            // The decimals are the characters after the comma in the format: "#.##0,00" has 8
            // characters with the comma at index 5, so 8 - 5 - 1 = 2. A format without a comma
            // asks for none.
            decimais = virgula < 0 ? 0 : int(formato.size() - virgula - 1);
        } else if (valor.metaType() == QMetaType::fromType<Currency>()) {
            decimais = 2;
        }
        // Reached with no format and a type other than Currency: whole numbers show plain digits,
        // and a real number uses the Brazilian style, 1234.5 as "1.234,50".
        if (decimais < 0)
            return ehExato(valor) ? QString::number(valor.toLongLong()) : ptBR.toString(valor.toDouble(), 'f', 2);
        const Currency moeda = comoMoeda(valor);
        const QString texto = moeda.toText(qMin(decimais, 4));
        // A format without a point, such as "0,00", asks for no grouping, so the points are taken
        // out of the text.
        return formato.contains(QLatin1Char('.')) || formato.isEmpty() ? texto : QString(texto).remove(QLatin1Char('.'));
    }
    return valor.toString();
}

}  // namespace korv::report
