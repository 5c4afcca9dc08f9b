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

QString CompletaEsquerda(qint32 numero, int largura, QChar preenchimento)
{
    const QString texto = QString::number(numero);
    if (texto.size() >= largura)
        return texto;
    return QString(largura - texto.size(), preenchimento) + texto;
}

namespace {

QString NomeCampo(const QString& campo)
{
    return campo.isEmpty() ? QStringLiteral("valor") : campo;
}

// The implied-decimals digits of a decimal text written with a point.
QString DigitosImplicitos(const QString& texto, int largura, QChar preenchimento, int decimais,
                          const QString& campo)
{
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    QString digitos = texto;
    int fracao = 0;
    if (ponto >= 0) {
        digitos.remove(ponto, 1);
        fracao = int(texto.size() - ponto - 1);
    }
    const int pedidas = (decimais == 2 || decimais == 4) ? decimais : 0;
    if (fracao > pedidas)
        throw EErroCampoEDI(QStringLiteral("O campo %1 tem mais casas decimais que as %2 do arquivo: %3")
                                .arg(NomeCampo(campo))
                                .arg(pedidas)
                                .arg(QString(texto).replace(QLatin1Char('.'), QLatin1Char(','))));
    digitos += QString(pedidas - fracao, QLatin1Char('0'));
    if (digitos.size() < largura)
        digitos.prepend(QString(largura - digitos.size(), preenchimento));
    return digitos;
}

}  // namespace

QString FormataValorImplicito(double valor, int largura, QChar preenchimento, int decimais, const QString& campo)
{
    if (!std::isfinite(valor))
        throw EErroCampoEDI(QStringLiteral("O campo %1 não tem um valor numérico.").arg(NomeCampo(campo)));
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.15g", valor);
    const QString curto = QString::fromLatin1(texto);
    if (curto.contains(QLatin1Char('e')))
        throw EErroCampoEDI(QStringLiteral("O campo %1 tem um valor fora da faixa do arquivo: %2")
                                .arg(NomeCampo(campo), curto));
    return DigitosImplicitos(curto, largura, preenchimento, decimais, campo);
}

QString FormataValorImplicito(korv::db::Currency valor, int largura, QChar preenchimento, int decimais,
                              const QString& campo)
{
    QString texto = valor.toSqlText();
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
    if (texto.size() >= largura)
        return texto.left(std::max(largura, 0));
    const QChar fill = preenchimento.isEmpty() ? QLatin1Char(' ') : preenchimento.at(0);
    const QString falta(largura - texto.size(), fill);
    return aEsquerda ? texto + falta : falta + texto;
}

TipoMascara ClassificaMascara(const QString& mascara)
{
    if (mascara.contains(QLatin1Char('9')))
        return TipoMascara::Codigo9;
    if (mascara.contains(QLatin1Char('X')))
        return TipoMascara::TextoX;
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
    const QChar letra = mascara.at(i).toLower();
    int n = 0;
    while (i + n < mascara.size() && mascara.at(i + n).toLower() == letra)
        ++n;
    return n;
}

QString DoisDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString FormataDataMascara(const QDateTime& momento, const QString& mascara)
{
    const QDate data = momento.date();
    const QTime hora = momento.time();
    QString saida;
    bool depoisDeHora = false;
    qsizetype i = 0;
    while (i < mascara.size()) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype fim = mascara.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? mascara.size() : fim;
            saida += mascara.mid(i + 1, ate - i - 1);
            i = ate + 1;
            continue;
        }
        const int n = Repeticoes(mascara, i);
        switch (c.toLower().unicode()) {
        case 'd':
            saida += n >= 2 ? DoisDigitos(data.day()) : QString::number(data.day());
            i += std::min(n, 2);
            depoisDeHora = false;
            continue;
        case 'm':
            if (depoisDeHora)
                saida += n >= 2 ? DoisDigitos(hora.minute()) : QString::number(hora.minute());
            else
                saida += n >= 2 ? DoisDigitos(data.month()) : QString::number(data.month());
            i += std::min(n, 2);
            depoisDeHora = false;
            continue;
        case 'y':
            if (n >= 4) {
                saida += QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
                i += 4;
            } else {
                saida += DoisDigitos(data.year() % 100);
                i += std::min(n, 2);
            }
            depoisDeHora = false;
            continue;
        case 'h':
            saida += n >= 2 ? DoisDigitos(hora.hour()) : QString::number(hora.hour());
            i += std::min(n, 2);
            depoisDeHora = true;
            continue;
        case 'n':
            saida += n >= 2 ? DoisDigitos(hora.minute()) : QString::number(hora.minute());
            i += std::min(n, 2);
            depoisDeHora = false;
            continue;
        case 's':
            saida += n >= 2 ? DoisDigitos(hora.second()) : QString::number(hora.second());
            i += std::min(n, 2);
            depoisDeHora = false;
            continue;
        case 'z':
            saida += n >= 3 ? QStringLiteral("%1").arg(hora.msec(), 3, 10, QLatin1Char('0'))
                            : QString::number(hora.msec());
            i += n >= 3 ? 3 : 1;
            depoisDeHora = false;
            continue;
        default:
            saida += c;
            ++i;
        }
    }
    return saida;
}

namespace {

struct NumeroDecimal {
    bool negativo = false;
    QString inteiro;  // digits, no leading zeros ("" for zero)
    QString fracao;   // digits
};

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
    if (numero.fracao.size() <= casas) {
        numero.fracao += QString(casas - numero.fracao.size(), QLatin1Char('0'));
        return;
    }
    const bool sobe = numero.fracao.at(casas) >= QLatin1Char('5');
    QString digitos = numero.inteiro + numero.fracao.left(casas);
    if (sobe) {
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

QString FormataNumeroMascara(const QString& texto, const QString& mascara, const QString& campo)
{
    NumeroDecimal numero;
    if (!LeNumero(texto, numero))
        throw EErroCampoEDI(QStringLiteral("O campo %1 não tem um valor numérico: %2").arg(NomeCampo(campo), texto));
    const qsizetype ponto = mascara.indexOf(QLatin1Char('.'));
    const QString parteInteira = ponto < 0 ? mascara : mascara.left(ponto);
    const QString parteFracao = ponto < 0 ? QString() : mascara.mid(ponto + 1);
    const int casasObrigatorias = int(parteFracao.count(QLatin1Char('0')));
    const int casas = casasObrigatorias + int(parteFracao.count(QLatin1Char('#')));
    const int minimoInteiro = int(parteInteira.count(QLatin1Char('0')));
    const bool milhares = parteInteira.contains(QLatin1Char(','));

    Arredonda(numero, casas);
    QString fracao = numero.fracao;
    while (fracao.size() > casasObrigatorias && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    QString inteiro = numero.inteiro;
    if (inteiro.size() < minimoInteiro)
        inteiro.prepend(QString(minimoInteiro - inteiro.size(), QLatin1Char('0')));
    if (milhares)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, QLatin1Char('.'));
    const auto soZeros = [](const QString& digitos) {
        return std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c == QLatin1Char('0'); });
    };
    const bool zero = soZeros(numero.inteiro) && soZeros(fracao);
    QString saida = (numero.negativo && !zero) ? QStringLiteral("-") : QString();
    saida += inteiro;
    if (!fracao.isEmpty())
        saida += QLatin1Char(',') + fracao;
    return saida;
}
