#pragma once

// The field routines of the fixed-width EDI files. Every writer of the data interchange relies
// on exactly how they fill: they never cut and never round (AlinhaTexto is the one that cuts,
// for the return files). The masks of the return-file models (numbers with decimal comma and
// thousands point, dates where "mm" after an hour is minutes) are formatted here too.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/db/Currency.h"

// A value that cannot be written into its field (a bad date, number or size): the message names
// the field; the writer stops and leaves no file behind.
class EErroCampoEDI : public std::runtime_error {
public:
    explicit EErroCampoEDI(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// The key a city is looked up by in the imports' city lists: its name and state.
inline QString ChaveCidade(const QString& cidade, const QString& estado)
{
    return cidade + QLatin1Char('|') + estado;
}

// Appends `preenchimento` while the text is shorter than `largura`; never cuts.
QString CompletaDireita(const QString& texto, int largura, QChar preenchimento = QLatin1Char(' '));
// The decimal text of `numero` (a minus sign first for negatives) with `preenchimento` in front
// while shorter than `largura`; never cuts.
QString CompletaEsquerda(qint32 numero, int largura, QChar preenchimento = QLatin1Char('0'));

// An amount with implied decimals: the digits of the value's shortest text (15 significant
// digits) without the decimal comma, completed to `decimais` fraction digits (2 or 4; any other
// number adds none, for whole numbers), with `preenchimento` in front while shorter than
// `largura`. Never cuts, never rounds: a value with more fraction digits than asked, or one that
// needs an exponent, is an EErroCampoEDI naming `campo`.
QString FormataValorImplicito(double valor, int largura, QChar preenchimento, int decimais,
                              const QString& campo = {});
// The same for an exact amount (money columns): its digits are taken as they are.
QString FormataValorImplicito(korv::db::Currency valor, int largura, QChar preenchimento, int decimais,
                              const QString& campo = {});

// Aligns a value in `largura` characters: a longer one keeps its first `largura` characters, a
// shorter one gets the fill on the right (left-aligned) or on the left; an empty fill is a blank.
QString AlinhaTexto(const QString& texto, int largura, const QString& preenchimento, bool aEsquerda);

// What a return-file mask asks for, tested in this order.
enum class TipoMascara { Codigo9, TextoX, DataHora, Numero0, Texto };
TipoMascara ClassificaMascara(const QString& mascara);

// A moment formatted with a mask: "d"/"dd" day, "m"/"mm" month (minutes right after an hour),
// "yy"/"yyyy" year, "h"/"hh" hour, "n"/"nn" minutes, "s"/"ss" seconds, "z"/"zzz" milliseconds, in
// any letter case; text in quotes and every other character as it stands.
QString FormataDataMascara(const QDateTime& momento, const QString& mascara);
// The same mask read once, for formatting many values.
class TMascaraData {
public:
    explicit TMascaraData(const QString& mascara);
    QString Formata(const QDate& data, const QTime& hora) const;

private:
    enum class Peca { Literal, Dia, Mes, Ano2, Ano4, Hora, Minuto, Segundo, Mili };
    struct Item {
        Peca peca = Peca::Literal;
        bool doisDigitos = false;  // "dd", "mm", "hh", "nn", "ss", "zzz"
        QString literal;
    };
    std::vector<Item> m_itens;
};
// A number given as its decimal text ("-12.5", "1234.5000") formatted with a mask: "0" a digit
// place filled with zero, "#" an optional digit, "." the decimal point (written ","), "," turns
// thousands points on. Rounds half away from zero to the mask's decimal places. A text that is
// not a number is an EErroCampoEDI naming `campo`.
QString FormataNumeroMascara(const QString& numero, const QString& mascara, const QString& campo = {});
// The same mask read once, for formatting many values.
class TMascaraNumero {
public:
    explicit TMascaraNumero(const QString& mascara);
    QString Formata(const QString& numero, const QString& campo = {}) const;

private:
    int m_casasObrigatorias = 0;
    int m_casas = 0;
    int m_minimoInteiro = 0;
    bool m_milhares = false;
};

// A date or timestamp as PostgreSQL writes it ("yyyy-mm-dd[ hh:mi:ss[.ffffff]]"); false when the
// text is none.
bool LeMomentoBanco(const char* texto, int tamanho, QDate& data, QTime& hora);

// The text without the blanks at its end.
QString SemBrancosFinais(const QString& texto);
// The text without blanks and control characters (everything up to U+0020) at both ends.
QString SemBrancosNemControles(const QString& texto);

// A digit text whose last `decimais` digits are the fraction ("000001250", 2: 12.50); blanks
// around it are ignored. Nothing when it is empty or holds anything but digits.
std::optional<korv::db::Currency> ValorDecimalImplicito(const QString& texto, int decimais);
// An eight-digit ddmmyyyy text as a date; an invalid date when it is not one (read by hand: the
// files' readers take a date from every NF line).
QDate LeDataDDMMAAAA(QStringView texto);
// An eight-character ddmmyyyy text as dd/mm/yyyy; nothing when it is not a date.
std::optional<QString> FormataDataDDMMAAAA(const QString& texto);
