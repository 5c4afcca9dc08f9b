/*
 * Rewrites the cell references inside formula text, either to follow a change of a sheet's layout
 * or to turn R1C1 notation into A1. Both rewriters work alike: a regular expression finds the
 * references, the text between matches is copied untouched, and each reference is replaced by its
 * new form. For layout changes, move computes where each end of a reference lands and
 * ajustaFormula decides whether the result still names any cells. Rows and columns count from 1
 * here, unlike the positions in Planilha.
 */
#include "platform/office/ReferenciasFormula.h"

#include <QRegularExpression>
#include <optional>

namespace korv::office {

// Column letters have no zero digit, hence the minus one at each step: 28 gives B and leaves 1,
// which gives A, so "AB". Zero or less gives an empty text.
QString letrasColuna(int coluna)
{
    QString letras;
    for (int c = coluna; c > 0; c = (c - 1) / 26)
        letras.prepend(QChar(u'A' + (c - 1) % 26));
    return letras;
}

// Reads capital letters up to the first other character: in "AB12", A makes 1 and B makes 1 * 26 +
// 2 = 28. A leading "$" or a small letter gives 0.
int colunaDaReferencia(const char* referencia)
{
    int coluna = 0;
    for (const char* p = referencia; *p >= 'A' && *p <= 'Z'; ++p)
        coluna = coluna * 26 + (*p - 'A' + 1);
    return coluna;
}

bool celulaDaReferencia(const QString& referencia, int& linha, int& coluna)
{
    static const QRegularExpression forma(QStringLiteral("^\\$?([A-Z]{1,3})\\$?(\\d+)$"));
    const auto achado = forma.match(referencia);
    if (!achado.hasMatch())
        return false;
    // The temporary byte array lives until the end of this statement, long enough for the call to
    // read its pointer.
    coluna = colunaDaReferencia(achado.captured(1).toLatin1().constData());
    linha = achado.captured(2).toInt();
    return true;
}

namespace {

struct Ponto {
    int linha;
    int coluna;
};

// One end of a reference after the change; nullopt when its cell is gone. `fim`: the end of a
// range, which moves back to the last remaining cell instead of going.
std::optional<Ponto> move(Ponto p, const MudancaAba& m, bool emFaixa, bool fim)
{
    using Tipo = MudancaAba::Tipo;
    switch (m.tipo) {
    case Tipo::InsereLinhas:
        // Inserting 2 rows at row 5 sends row 5 to 7 and leaves row 4 alone, so a range that ends
        // on row 5 grows.
        if (p.linha >= m.linha)
            p.linha += m.quantas;
        return p;
    case Tipo::ApagaLinhas: {
        const int ultima = m.linha + m.quantas - 1;
        if (p.linha > ultima)
            p.linha -= m.quantas;
        else if (p.linha >= m.linha) {
            if (!emFaixa)
                return std::nullopt;
            // With rows 5 to 7 deleted, a range start among them becomes 5, where old row 8 now
            // sits, and a range end becomes 4, the last row before the gap. B6:B10 thus becomes
            // B5:B7.
            p.linha = fim ? m.linha - 1 : m.linha;
        }
        return p;
    }
    case Tipo::ApagaCelulasEsquerda: {
        if (p.linha < m.linha || p.linha > m.ultimaLinha)
            return p;
        // Deleting columns 3 and 4 makes a width of 2, so column 5 moves to 3 in the affected
        // rows.
        const int largura = m.ultimaColuna - m.primeiraColuna + 1;
        if (p.coluna > m.ultimaColuna)
            p.coluna -= largura;
        else if (p.coluna >= m.primeiraColuna) {
            if (!emFaixa)
                return std::nullopt;
            p.coluna = fim ? m.primeiraColuna - 1 : m.primeiraColuna;
        }
        return p;
    }
    }
    return p;
}

QString texto(const QString& colunaFixa, int coluna, const QString& linhaFixa, int linha)
{
    return colunaFixa + letrasColuna(coluna) + linhaFixa + QString::number(linha);
}

}  // namespace

QString ajustaFormula(const QString& formula, bool formulaNaAba, const QString& aba, const MudancaAba& mudanca)
{
    // A text in double quotes, or an optionally sheet-qualified cell or range reference.
    static const QRegularExpression token(QStringLiteral(
        R"RX(("(?:[^"]|"")*")|((?:'(?:[^']|'')+'|[A-Za-z_][A-Za-z0-9_.]*)!)?(?<![A-Za-z0-9_.$])(\$?)([A-Z]{1,3})(\$?)(\d+)(?::(\$?)([A-Z]{1,3})(\$?)(\d+))?(?![A-Za-z0-9_(]))RX"));
    // In the pattern above, group 1 is a quoted text, 2 the sheet prefix with its "!", 3 to 6 the
    // first cell and 7 to 10 the end of a range. The lookahead keeps function names such as LOG10(
    // from passing as cells.
    QString saida;
    qsizetype desde = 0;
    for (auto it = token.globalMatch(formula); it.hasNext();) {
        const auto m = it.next();
        saida += formula.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        // Matching quoted texts as whole tokens keeps something like "B8" inside them from being
        // adjusted.
        if (m.capturedLength(1) > 0) {
            saida += m.captured(0);
            continue;
        }
        QString prefixo = m.captured(2);
        bool daAba = prefixo.isEmpty() ? formulaNaAba : false;
        if (!prefixo.isEmpty()) {
            QString nome = prefixo.chopped(1);
            // A quoted sheet name doubles its apostrophes, so it is unquoted before being compared
            // with the plain name.
            if (nome.startsWith(u'\'')) {
                nome = nome.mid(1, nome.size() - 2);
                nome.replace(QStringLiteral("''"), QStringLiteral("'"));
            }
            daAba = nome == aba;
        }
        if (!daAba) {
            saida += m.captured(0);
            continue;
        }
        const Ponto inicio{m.captured(6).toInt(), colunaDaReferencia(m.captured(4).toLatin1().constData())};
        const bool faixa = m.capturedLength(10) > 0;
        if (!faixa) {
            const auto p = move(inicio, mudanca, false, false);
            saida += prefixo + (p ? texto(m.captured(3), p->coluna, m.captured(5), p->linha) : QStringLiteral("#REF!"));
            continue;
        }
        const Ponto fim{m.captured(10).toInt(), colunaDaReferencia(m.captured(8).toLatin1().constData())};
        // Cells deleted to the left move a range only when it lies within the changed rows.
        if (mudanca.tipo == MudancaAba::Tipo::ApagaCelulasEsquerda &&
            (inicio.linha < mudanca.linha || fim.linha > mudanca.ultimaLinha)) {
            saida += m.captured(0);
            continue;
        }
        const auto a = move(inicio, mudanca, true, false);
        const auto b = move(fim, mudanca, true, true);
        // Range ends do not come back as nullopt from move; a range deleted whole shows as crossed
        // ends instead. B6:B7 with rows 5 to 7 deleted gives start 5 and end 4, hence #REF!.
        if (!a || !b || b->linha < a->linha || b->coluna < a->coluna) {
            saida += prefixo + QStringLiteral("#REF!");
            continue;
        }
        saida += prefixo + texto(m.captured(3), a->coluna, m.captured(5), a->linha) + QLatin1Char(':') +
                 texto(m.captured(7), b->coluna, m.captured(9), b->linha);
    }
    // Adds what follows the last reference; a formula without references comes back unchanged.
    return saida + formula.mid(desde);
}

QString formulaR1C1ParaA1(const QString& formula, int linha, int coluna)
{
    static const QRegularExpression referencia(
        QStringLiteral(R"((?<![A-Za-z0-9_])R(\[-?\d+\]|\d+)?C(\[-?\d+\]|\d+)?(?![A-Za-z0-9_(]))"));
    // Resolves one half of a reference against the formula's own cell. At row 10, an empty part
    // gives 10, "[-2]" gives 8, and a bare "4" gives 4 and sets fixa, which puts the "$" in front.
    const auto parte = [](const QString& texto, int atual, bool& fixa) {
        fixa = false;
        if (texto.isEmpty())
            return atual;
        if (texto.startsWith(u'['))
            return atual + texto.mid(1, texto.size() - 2).toInt();
        fixa = true;
        return texto.toInt();
    };
    QString saida;
    qsizetype desde = 0;
    for (auto it = referencia.globalMatch(formula); it.hasNext();) {
        const auto m = it.next();
        saida += formula.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        bool linhaFixa = false, colunaFixa = false;
        const int l = parte(m.captured(1), linha, linhaFixa);
        const int c = parte(m.captured(2), coluna, colunaFixa);
        saida += texto(colunaFixa ? QStringLiteral("$") : QString(), c, linhaFixa ? QStringLiteral("$") : QString(), l);
    }
    return saida + formula.mid(desde);
}

}  // namespace korv::office
