#pragma once

// The expression language of report definitions: record selection, named formulas and the
// values of report fields.
//
//   {TABELA.CAMPO} or {CAMPO}   a column of the current row (the table part is ignored)
//   {@Nome}                     a named formula of the report
//   {?Nome}                     a parameter of the report
//   {#Nome}                     a running total of the report (sum, count ... of its group)
//   "text" 'text' 12 3,5 3.5    literals (both decimal marks)
//   + - * /                     arithmetic (exact for integers and money); + of texts joins
//   &                           joins as text
//   = <> < > <= >=              comparisons (texts ignore letter case)
//   And Or Not                  (keywords in any letter case, also glued to a number: "1And")
//   IIf(c, a, b) Trim(t) UpperCase(t) Left(t, n) Mid(t, start[, n]) ToText(v[, format]) Len(t)
//   IsNull(v)
//
// Expressions are parsed once; a malformed one throws ErroFormula with its position.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

namespace korv::report {

class ErroFormula : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where an expression finds its names. Unknown names throw ErroFormula.
struct ContextoFormula {
    std::function<QVariant(const QString& campo)> campo;
    std::function<QVariant(const QString& formula)> formula;
    std::function<QVariant(const QString& parametro)> parametro;
    std::function<QVariant(const QString& total)> total;
};

struct NoFormula;

class Formula {
public:
    Formula();
    explicit Formula(const QString& texto);  // throws ErroFormula
    ~Formula();
    Formula(Formula&&) noexcept;
    Formula& operator=(Formula&&) noexcept;
    Formula(const Formula&);
    Formula& operator=(const Formula&);

    bool vazia() const { return !m_raiz; }
    const QString& texto() const { return m_texto; }
    QVariant avalia(const ContextoFormula& contexto) const;
    bool avaliaLogico(const ContextoFormula& contexto) const;

private:
    QString m_texto;
    std::shared_ptr<const NoFormula> m_raiz;
};

// The value as report text: money and decimals in pt-BR ("1.234,50"), dates "dd/MM/yyyy",
// date-times "dd/MM/yyyy hh:mm"; `formato` (a Qt date pattern, or "0", "0,00", "#.##0,00" for
// numbers) overrides.
QString TextoDoValor(const QVariant& valor, const QString& formato = {});
bool VerdadeiroDe(const QVariant& valor);

}  // namespace korv::report
