/*
 * Writes values as the characters of fixed-width and masked file fields, and reads dates and
 * amounts back from text. Both kinds of amount end in one digit routine, so a double and a
 * Currency obey the same limits on decimals. A mask is parsed once by a constructor into a small
 * description that Formata then applies to many values. A value that cannot be written raises
 * EErroCampoEDI with the field's name, while the readers of text answer false, nothing or an
 * invalid date and leave the decision to the caller.
 */
#include "edi/UCamposEDI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

QString CompletaDireita(const QString& texto, int largura, QChar preenchimento)
{
    if (texto.size() >= largura)
        return texto;
    return texto + QString(largura - texto.size(), preenchimento);
}

// The minus sign counts in the width and the fill goes before it: -5 in a width of 4 gives "00-5".
QString CompletaEsquerda(qint32 numero, int largura, QChar preenchimento)
{
    const QString texto = QString::number(numero);
    if (texto.size() >= largura)
        return texto;
    return QString(largura - texto.size(), preenchimento) + texto;
}

namespace {

// An unnamed field is called "valor" so that the error sentences still read whole.
QString NomeCampo(const QString& campo)
{
    return campo.isEmpty() ? QStringLiteral("valor") : campo;
}

// The implied-decimals digits of a decimal text written with a point.
QString DigitosImplicitos(const QString& texto, int largura, QChar preenchimento, int decimais,
                          const QString& campo)
{
    // The point is taken out and the digits after it are counted: "12.5" becomes "125" with one
    // fraction digit.
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    QString digitos = texto;
    int fracao = 0;
    if (ponto >= 0) {
        digitos.remove(ponto, 1);
        fracao = int(texto.size() - ponto - 1);
    }
    // Only 2 and 4 are honoured. With 3, for example, the field counts as whole numbers and a
    // value with a fraction is refused below.
    const int pedidas = (decimais == 2 || decimais == 4) ? decimais : 0;
    // Refusing stands in for rounding: 1.234 in a field of two decimals would otherwise shift the
    // implied point and be read as ten times the value.
    if (fracao > pedidas)
        throw EErroCampoEDI(QStringLiteral("O campo %1 tem mais casas decimais que as %2 do arquivo: %3")
                                .arg(NomeCampo(campo))
                                .arg(pedidas)
                                .arg(QString(texto).replace(QLatin1Char('.'), QLatin1Char(','))));
    // Zeros complete the fraction before the width is filled, so the implied point falls in its
    // place: "12.5" with two decimals goes from "125" to "1250", and in a width of 8 filled with
    // '0' to "00001250".
    digitos += QString(pedidas - fracao, QLatin1Char('0'));
    if (digitos.size() < largura)
        digitos.prepend(QString(largura - digitos.size(), preenchimento));
    return digitos;
}

}  // namespace

QString FormataValorImplicito(double valor, int largura, QChar preenchimento, int decimais, const QString& campo)
{
    // NaN and infinity print as letters without an 'e', so the exponent test further down would
    // let them through.
    if (!std::isfinite(valor))
        throw EErroCampoEDI(QStringLiteral("O campo %1 não tem um valor numérico.").arg(NomeCampo(campo)));
    char texto[40];
    // Fifteen significant digits hide the binary noise of a double: 0.1 + 0.2 prints as 0.3, not
    // as a long fraction that would be refused for its decimals.
    std::snprintf(texto, sizeof texto, "%.15g", valor);
    const QString curto = QString::fromLatin1(texto);
    // This format changes to an exponent from 1e15 upwards and below 0.0001, and such a text has
    // no plain digits to place in the field.
    if (curto.contains(QLatin1Char('e')))
        throw EErroCampoEDI(QStringLiteral("O campo %1 tem um valor fora da faixa do arquivo: %2")
                                .arg(NomeCampo(campo), curto));
    return DigitosImplicitos(curto, largura, preenchimento, decimais, campo);
}

QString FormataValorImplicito(korv::db::Currency valor, int largura, QChar preenchimento, int decimais,
                              const QString& campo)
{
    QString texto = valor.toSqlText();
    // Closing zeros are not real decimals: without this step "12.5000" would be refused in a field
    // of two decimals. The test for the point protects whole numbers, where "100" would shrink to
    // "1".
    if (texto.contains(QLatin1Char('.'))) {
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(QLatin1Char('.')))
            texto.chop(1);
    }
    return DigitosImplicitos(texto, largura, preenchimento, decimais, campo);
}

QString AlinhaTexto(const QString& texto, int largura, const QString& preenchimento, bool aEsquerda)
{
    // A negative width must become zero here, because left() returns the whole text for a negative
    // count.
    if (texto.size() >= largura)
        return texto.left(std::max(largura, 0));
    // Only the first character of the fill counts. "12" in a width of 5 with "0", aligned right,
    // gives "00012".
    const QChar fill = preenchimento.isEmpty() ? QLatin1Char(' ') : preenchimento.at(0);
    const QString falta(largura - texto.size(), fill);
    return aEsquerda ? texto + falta : falta + texto;
}

TipoMascara ClassificaMascara(const QString& mascara)
{
    // A mask that holds several marks takes the first kind that matches, so a single '9' anywhere
    // makes it a Codigo9. The '9' and 'X' tests respect letter case; the date tokens below do not.
    if (mascara.contains(QLatin1Char('9')))
        return TipoMascara::Codigo9;
    if (mascara.contains(QLatin1Char('X')))
        return TipoMascara::TextoX;
    // A date needs a doubled letter: "dd/mm" is DataHora, while "d/m" falls through to Texto.
    const QString maiusculas = mascara.toUpper();
    for (const char* token : {"DD", "MM", "YY", "HH", "SS"})
        if (maiusculas.contains(QLatin1String(token)))
            return TipoMascara::DataHora;
    if (mascara.contains(QLatin1Char('0')))
        return TipoMascara::Numero0;
    return TipoMascara::Texto;
}

namespace {

// How many times the letter at `i` repeats (case-insensitive).
int Repeticoes(const QString& mascara, qsizetype i)
{
    // The character at i matches itself, so the answer is at least 1, and capitals and small
    // letters form one run.
    const QChar letra = mascara.at(i).toLower();
    int n = 0;
    while (i + n < mascara.size() && mascara.at(i + n).toLower() == letra)
        ++n;
    return n;
}


}  // namespace

// Walks the mask from left to right, taking at each step a quoted text, a run of one letter or a
// single literal character. The order of the items is the order of the output.
TMascaraData::TMascaraData(const QString& mascara)
{
    bool depoisDeHora = false;
    qsizetype i = 0;
    // Neighbouring literals are joined into one item; a new Item is already a Literal by default.
    const auto literal = [this](const QString& texto) {
        if (m_itens.empty() || m_itens.back().peca != Peca::Literal)
            m_itens.push_back({});
        m_itens.back().literal += texto;
    };
    while (i < mascara.size()) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is not searched for date letters. A quote that is never closed takes the
            // rest of the mask.
            const qsizetype fim = mascara.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? mascara.size() : fim;
            literal(mascara.mid(i + 1, ate - i - 1));
            i = ate + 1;
            continue;
        }
        const int n = Repeticoes(mascara, i);
        Item item;
        item.doisDigitos = n >= 2;
        // A run longer than its longest form is split: "ddd" becomes a two-digit day followed by a
        // one-digit day.
        int consumidos = std::min(n, 2);
        switch (c.toLower().unicode()) {
        case 'd':
            item.peca = Peca::Dia;
            break;
        case 'm':
            // "mm" means minutes only when the last date or time part was an hour: in "dd/mm/yyyy
            // hh:mm" the first is the month and the second the minutes.
            item.peca = depoisDeHora ? Peca::Minuto : Peca::Mes;
            break;
        case 'y':
            item.peca = n >= 4 ? Peca::Ano4 : Peca::Ano2;
            consumidos = n >= 4 ? 4 : std::min(n, 2);
            break;
        case 'h':
            item.peca = Peca::Hora;
            break;
        case 'n':
            item.peca = Peca::Minuto;
            break;
        case 's':
            item.peca = Peca::Segundo;
            break;
        case 'z':
            item.peca = Peca::Mili;
            item.doisDigitos = n >= 3;
            consumidos = n >= 3 ? 3 : 1;
            break;
        default:
            literal(QString(c));
            ++i;
            continue;
        }
        // Literals leave through continue and never reach this line, so the ':' in "hh:mm" does
        // not make the mask forget the hour.
        depoisDeHora = item.peca == Peca::Hora;
        m_itens.push_back(item);
        i += consumidos;
    }
}

QString TMascaraData::Formata(const QDate& data, const QTime& hora) const
{
    QString saida;
    saida.reserve(24);
    // Digits are collected from the last to the first, then written back in reverse after the
    // zeros. The width is a minimum, so 7 in two digits gives "07" and 123 stays whole. It expects
    // a value that is not negative.
    const auto numero = [&saida](int valor, int digitos) {
        char texto[8];
        int n = 0;
        do {
            texto[n++] = char('0' + valor % 10);
            valor /= 10;
        } while (valor > 0 && n < 8);
        for (int k = n; k < digitos; ++k)
            saida += QLatin1Char('0');
        while (n > 0)
            saida += QLatin1Char(texto[--n]);
    };
    for (const Item& item : m_itens) {
        const int largura = item.doisDigitos ? 2 : 1;
        switch (item.peca) {
        case Peca::Literal:
            saida += item.literal;
            break;
        case Peca::Dia:
            numero(data.day(), largura);
            break;
        case Peca::Mes:
            numero(data.month(), largura);
            break;
        case Peca::Ano2:
            numero(data.year() % 100, 2);
            break;
        case Peca::Ano4:
            numero(data.year(), 4);
            break;
        case Peca::Hora:
            numero(hora.hour(), largura);
            break;
        case Peca::Minuto:
            numero(hora.minute(), largura);
            break;
        case Peca::Segundo:
            numero(hora.second(), largura);
            break;
        case Peca::Mili:
            numero(hora.msec(), item.doisDigitos ? 3 : 1);
            break;
        }
    }
    return saida;
}

QString FormataDataMascara(const QDateTime& momento, const QString& mascara)
{
    return TMascaraData(mascara).Formata(momento.date(), momento.time());
}

// Reads by fixed positions and accepts 10 characters (midnight is assumed) or 19 and more; lengths
// from 11 to 18 are refused. On false, data and hora may already have been changed, so the caller
// must not use them.
bool LeMomentoBanco(const char* t, int n, QDate& data, QTime& hora)
{
    const auto digitos = [t, n](int inicio, int quantos, int& valor) {
        if (inicio + quantos > n)
            return false;
        valor = 0;
        for (int i = inicio; i < inicio + quantos; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            valor = valor * 10 + (t[i] - '0');
        }
        return true;
    };
    int ano = 0, mes = 0, dia = 0, h = 0, mi = 0, s = 0;
    // The length is tested first, so the separators are read only when they exist.
    if (n < 10 || t[4] != '-' || t[7] != '-' || !digitos(0, 4, ano) || !digitos(5, 2, mes) || !digitos(8, 2, dia))
        return false;
    data = QDate(ano, mes, dia);
    hora = QTime(0, 0);
    if (n >= 19) {
        if (t[10] != ' ' || t[13] != ':' || t[16] != ':' || !digitos(11, 2, h) || !digitos(14, 2, mi) ||
            !digitos(17, 2, s))
            return false;
        int ms = 0;
        // Only three fraction digits are taken, and the rest is dropped without rounding:
        // ".123456" gives 123 ms.
        if (n >= 23 && t[19] == '.')
            digitos(20, 3, ms);
        hora = QTime(h, mi, s, ms);
    } else if (n != 10) {
        return false;
    }
    // Digits in the right places may still be no date, such as 2023-02-30.
    return data.isValid() && hora.isValid();
}

namespace {

// The number stays as decimal digits and never passes through a double, so rounding sees exactly
// the digits that were given.
struct NumeroDecimal {
    bool negativo = false;
    QString inteiro;  // digits, no leading zeros ("" for zero)
    QString fracao;   // digits
};

// Accepts one sign and one point; ".5" and "5." are numbers, a lone "." is not. A second point
// stays in the fraction and fails the digit test. The caller must pass a fresh struct, because
// negativo is set but never cleared.
bool LeNumero(const QString& texto, NumeroDecimal& numero)
{
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('-'))) {
        numero.negativo = true;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    numero.inteiro = ponto < 0 ? t : t.left(ponto);
    numero.fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    if (numero.inteiro.isEmpty() && numero.fracao.isEmpty())
        return false;
    // isDigit also accepts the digits of other scripts; the upper limit leaves only 0 to 9.
    for (const QString* parte : {&numero.inteiro, &numero.fracao})
        for (const QChar c : *parte)
            if (!c.isDigit() || c.unicode() > '9')
                return false;
    while (numero.inteiro.startsWith(QLatin1Char('0')))
        numero.inteiro.remove(0, 1);
    return true;
}

// Rounds half away from zero to `casas` fraction digits.
void Arredonda(NumeroDecimal& numero, int casas)
{
    // On both paths the fraction ends with exactly `casas` digits, which Formata relies on.
    if (numero.fracao.size() <= casas) {
        numero.fracao += QString(casas - numero.fracao.size(), QLatin1Char('0'));
        return;
    }
    // The first dropped digit decides alone, and the sign is kept apart, so -2.5 becomes -3.
    const bool sobe = numero.fracao.at(casas) >= QLatin1Char('5');
    QString digitos = numero.inteiro + numero.fracao.left(casas);
    if (sobe) {
        // The carry runs left over the nines: 9.99 to one place takes "99", turns it into "00",
        // gains a 1 in front and is split into "10" and "0". With no digits at all, as in 0.7 to
        // no places, the loop does not run and the 1 is the whole result.
        qsizetype i = digitos.size() - 1;
        for (; i >= 0; --i) {
            if (digitos.at(i) == QLatin1Char('9')) {
                digitos[i] = QLatin1Char('0');
            } else {
                digitos[i] = QChar(digitos.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digitos.prepend(QLatin1Char('1'));
    }
    numero.inteiro = digitos.left(digitos.size() - casas);
    numero.fracao = digitos.right(casas);
    while (numero.inteiro.startsWith(QLatin1Char('0')))
        numero.inteiro.remove(0, 1);
}

}  // namespace

// Only the number of marks counts, not their position. "#,##0.00" asks for at least one integer
// digit, thousands points and two fixed decimals; "0.0#" allows two decimals but requires one.
TMascaraNumero::TMascaraNumero(const QString& mascara)
{
    const qsizetype ponto = mascara.indexOf(QLatin1Char('.'));
    const QString parteInteira = ponto < 0 ? mascara : mascara.left(ponto);
    const QString parteFracao = ponto < 0 ? QString() : mascara.mid(ponto + 1);
    m_casasObrigatorias = int(parteFracao.count(QLatin1Char('0')));
    m_casas = m_casasObrigatorias + int(parteFracao.count(QLatin1Char('#')));
    m_minimoInteiro = int(parteInteira.count(QLatin1Char('0')));
    m_milhares = parteInteira.contains(QLatin1Char(','));
}

QString FormataNumeroMascara(const QString& texto, const QString& mascara, const QString& campo)
{
    return TMascaraNumero(mascara).Formata(texto, campo);
}

QString TMascaraNumero::Formata(const QString& texto, const QString& campo) const
{
    NumeroDecimal numero;
    if (!LeNumero(texto, numero))
        throw EErroCampoEDI(QStringLiteral("O campo %1 não tem um valor numérico: %2").arg(NomeCampo(campo), texto));
    // Rounding comes before zeros are dropped, digits filled or points inserted, since a carry can
    // change them all. "1234.5" with "#,##0.00" becomes "1.234,50".
    Arredonda(numero, m_casas);
    QString fracao = numero.fracao;
    while (fracao.size() > m_casasObrigatorias && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    // Filling before grouping lets the added zeros count in the thousands: 12 with "0,000" gives
    // "0.012". Zero under "#" gives an empty text.
    QString inteiro = numero.inteiro;
    if (inteiro.size() < m_minimoInteiro)
        inteiro.prepend(QString(m_minimoInteiro - inteiro.size(), QLatin1Char('0')));
    if (m_milhares)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, QLatin1Char('.'));
    const auto soZeros = [](const QString& digitos) {
        return std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c == QLatin1Char('0'); });
    };
    // The sign is decided on the rounded digits, so -0.004 with "0.00" is written "0,00" and not
    // "-0,00".
    const bool zero = soZeros(numero.inteiro) && soZeros(fracao);
    QString saida = (numero.negativo && !zero) ? QStringLiteral("-") : QString();
    saida += inteiro;
    if (!fracao.isEmpty())
        saida += QLatin1Char(',') + fracao;
    return saida;
}

std::optional<korv::db::Currency> ValorDecimalImplicito(const QString& texto, int decimais)
{
    const QString digitos = texto.trimmed();
    // The limit on length comes before the multiplications: with four decimals it allows 18
    // digits, which 64 bits hold.
    if (digitos.isEmpty() || digitos.size() > 14 + decimais)
        return std::nullopt;
    std::int64_t valor = 0;
    for (const QChar c : digitos) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        valor = valor * 10 + (c.unicode() - '0');
    }
    // escala is the raw amount that one unit of the last digit is worth: with two decimals it is
    // Scale / 100, so "1250" gives 12.50. It reaches zero when more decimals are asked than Scale
    // can hold, and nothing is returned.
    std::int64_t escala = korv::db::Currency::Scale;
    for (int i = 0; i < decimais; ++i)
        escala /= 10;
    if (escala == 0)
        return std::nullopt;
    return korv::db::Currency::fromRaw(valor * escala);
}

QDate LeDataDDMMAAAA(QStringView texto)
{
    if (texto.size() != 8)
        return {};
    int digitos[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return {};
        digitos[i] = c - u'0';
    }
    // QDate itself rejects impossible days, so "31022024" comes back as an invalid date.
    return QDate(digitos[4] * 1000 + digitos[5] * 100 + digitos[6] * 10 + digitos[7], digitos[2] * 10 + digitos[3],
                 digitos[0] * 10 + digitos[1]);
}

std::optional<QString> FormataDataDDMMAAAA(const QString& texto)
{
    // Blanks are trimmed here because the reader demands exactly eight characters.
    const QDate data = LeDataDDMMAAAA(QStringView(texto).trimmed());
    if (!data.isValid())
        return std::nullopt;
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString SemBrancosFinais(const QString& texto)
{
    // Only the space itself is removed; tabs and line ends stay.
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' '))
        --fim;
    return texto.left(fim);
}

QString SemBrancosNemControles(const QString& texto)
{
    // In a text of blanks alone, inicio reaches fim, the second loop does not run and the result
    // is empty.
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return texto.mid(inicio, fim - inicio);
}
