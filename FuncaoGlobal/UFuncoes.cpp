/*
 * Small helpers that clean keys and texts, split and pad strings, check typed values and reach a
 * few desktop services. Most are independent of each other; the shared parts are the splitting and
 * padding helpers and the accent table, which the key filter applies before it decides what to
 * accept. Bad input mostly yields an empty or unchanged result instead of an exception, though
 * splitting without a target list throws. The numeric and date checks follow Brazilian notation.
 */
#include "FuncaoGlobal/UFuncoes.h"

#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ui/Screen.h"

namespace {

bool inRange(ushort code, ushort low, ushort high)
{
    return code >= low && code <= high;
}

// Repeats the fill once more than the whole division gives and cuts the excess: "ab" for 5 places
// gives 5 / 2 + 1 = 3 copies, "ababab", cut to "ababa". An empty fill gives no padding, which also
// avoids a division by zero.
QString padding(const QString& fill, int count)
{
    if (count <= 0 || fill.isEmpty())
        return {};
    return fill.repeated(count / int(fill.size()) + 1).left(count);
}

// Clears the list before filling it. `keepEmpty` covers the pieces in front of a separator, while
// an empty rest is always dropped: "a;;b;" gives "a", "", "b" with it and "a", "b" without.
void splitInto(const QString& text, const QString& separator, QStringList* list, bool keepEmpty,
               Qt::CaseSensitivity caseSensitivity)
{
    if (!list)
        throw std::invalid_argument("a list is required to split a text into");
    list->clear();
    // An empty separator would match at every position without moving forward, so the whole text
    // becomes the only item.
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            list->append(text);
        return;
    }
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(separator, 0, caseSensitivity); at >= 0;
         at = text.indexOf(separator, start, caseSensitivity)) {
        const QString part = text.mid(start, at - start);
        if (!part.isEmpty() || keepEmpty)
            list->append(part);
        start = at + separator.size();
    }
    const QString rest = text.mid(start);
    if (!rest.isEmpty())
        list->append(rest);
}

bool isAllowedKey(QChar key)
{
    static const QString allowedSymbols = QStringLiteral(" $%&()+,-./;@\\_");
    const ushort code = key.unicode();
    // Code 8 is the backspace, which has to pass for the user to correct the text.
    return code == 8 || inRange(code, '0', '9') || inRange(code, 'A', 'Z') || inRange(code, 'a', 'z') ||
           allowedSymbols.contains(key) ||
           key == QLocale(QLocale::Portuguese, QLocale::Brazil).decimalPoint();
}

// The control codes of editing commands (Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z, Delete ...):
// they type nothing, so the filter leaves them to the control. Enter, line feed, Escape and Tab
// are not among them.
bool isEditingCommand(QChar key)
{
    const ushort code = key.unicode();
    return (code < 32 || code == 127) && code != 8 && code != 9 && code != 10 && code != 13 && code != 27;
}

}  // namespace

// --- Accents and keys ---------------------------------------------------------------------------

QChar RemoveAcento(QChar character)
{
    // Works on Latin-1 code ranges: "É" is 201, inside 200 to 203, and gives "E". A character
    // outside the ranges comes back unchanged.
    const ushort code = character.unicode();
    if (inRange(code, 224, 228))
        return QLatin1Char('a');
    if (inRange(code, 192, 196))
        return QLatin1Char('A');
    if (inRange(code, 232, 235))
        return QLatin1Char('e');
    if (inRange(code, 200, 203))
        return QLatin1Char('E');
    if (inRange(code, 236, 239))
        return QLatin1Char('i');
    if (inRange(code, 204, 207))
        return QLatin1Char('I');
    if (inRange(code, 242, 246))
        return QLatin1Char('o');
    if (inRange(code, 210, 214))
        return QLatin1Char('O');
    if (inRange(code, 249, 252))
        return QLatin1Char('u');
    if (inRange(code, 217, 220))
        return QLatin1Char('U');
    if (code == 199 || code == 231)
        return QLatin1Char('C');
    return character;
}

QString RemoveAcentos(const QString& text)
{
    QString result = text;
    for (QChar& character : result)
        character = RemoveAcento(character);
    return result;
}

void TrataTecla(QChar& /*key*/) {}

// Edits the key in place, with 0 meaning refused: "ã" loses its accent and becomes "A", while "#"
// becomes 0. Enter, line feed, Escape and Tab are refused as well, so a form that needs them must
// handle them before calling this.
void FiltraTecla(QChar& key)
{
    // Must come first, because the list of allowed keys would refuse these control codes.
    if (isEditingCommand(key))
        return;
    const QChar plain = RemoveAcento(key);
    if (!isAllowedKey(plain)) {
        key = QChar(0);
        return;
    }
    key = inRange(plain.unicode(), 'a', 'z') ? plain.toUpper() : plain;
}

// --- Texts ----------------------------------------------------------------------------------------

QString Esquerda(const QString& text, int count)
{
    // The guard matters because QString::left() returns the whole text for a negative count.
    return count <= 0 ? QString() : text.left(count);
}

QString Direita(const QString& text, int count)
{
    return count <= 0 ? QString() : text.right(count);
}

QString CopiaEsquerda(const QString& text, int count)
{
    return Esquerda(text, count);
}

QString CopiaDireita(const QString& text, int count)
{
    return Direita(text, count);
}

// `position` counts from 1 and lower values are taken as 1: ("abcdef", 2, 3) gives "bcd". Blanks
// are trimmed after the cut, so the result can be shorter than `count`.
QString CopiaTrim(const QString& text, int position, int count)
{
    if (count <= 0)
        return {};
    return text.mid(std::max(position, 1) - 1, count).trimmed();
}

void SeparaTextoArray(const QString& text, QChar separator, QStringList& parts)
{
    // Without a separator `parts` keeps its earlier content, so the caller must not take it for
    // the result of this text.
    if (!text.contains(separator))
        return;
    parts.clear();
    for (const QString& part : text.split(separator))
        parts.append(part.trimmed());
}

void SeparaTextoLista(const QString& text, const QString& separator, QStringList* list, bool keepEmpty)
{
    splitInto(text, separator, list, keepEmpty, Qt::CaseSensitive);
}

void DivideTextoIgnoraCaixa(const QString& text, const QString& separator, QStringList* list, bool keepEmpty)
{
    splitInto(text, separator, list, keepEmpty, Qt::CaseInsensitive);
}

// Blank text answers nothing at all, whereas text made only of separators, such as ",;", answers
// an empty list. "a, b;;c#" gives "a", "b", "c".
std::optional<QStringList> SeparaLista(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QStringList items;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[,;#]")))) {
        if (!part.trimmed().isEmpty())
            items.append(part.trimmed());
    }
    return items;
}

// Keeps empty items so that positions stay meaningful: "a;;b" gives three items, and empty text
// gives one empty item.
QStringList SeparaPontoVirgula(const QString& text)
{
    QStringList items;
    for (const QString& part : text.split(QLatin1Char(';')))
        items.append(part.trimmed());
    return items;
}

QString BuscaValorLista(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines) {
        // The match is a case-sensitive prefix and the first hit ends the search. Where one key
        // begins another, as "PORTA" does "PORTA_ND", pass the name with its "=" to tell them
        // apart.
        if (!line.startsWith(name))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        return equals < 0 ? QString() : line.mid(equals + 1).trimmed();
    }
    return {};
}

QString ListaEntreAspas(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    return quoted.join(QLatin1Char(','));
}

// "D" puts the fill on the right and any other side puts it on the left: "7" in 3 places with "0"
// gives "700" or "007". An empty fill adds nothing.
QString AjustaTamanho(const QString& text, int length, const QString& fill, const QString& side)
{
    QString cut = text;
    if (text.trimmed().size() >= length)
        cut = text.left(std::max(length, 0));
    const QString trimmed = cut.trimmed();
    const QString pad = padding(fill, length - int(trimmed.size()));
    return side == QLatin1String("D") ? trimmed + pad : pad + trimmed;
}

// Here "D" moves the text to the right, the reverse of AjustaTamanho: "ab" in 4 places gives "
// ab". The text keeps its own blanks, and an empty fill counts as a blank.
QString AlinhaTexto(const QString& text, int length, const QString& side, const QString& fill)
{
    if (text.size() >= length)
        return text.left(std::max(length, 0));
    const QString pad = padding(fill.isEmpty() ? QStringLiteral(" ") : fill, length - int(text.size()));
    return side == QLatin1String("D") ? pad + text : text + pad;
}

QString TextoAntesDoPonto(const QString& text)
{
    return text.section(QLatin1Char('.'), 0, 0);
}

QString TrocaSeparadores(const QString& number)
{
    QString result = number;
    // Both signs are swapped in a single pass, since two replacements in a row would merge them:
    // "1.234,56" gives "1,234.56".
    for (QChar& character : result) {
        if (character == QLatin1Char(','))
            character = QLatin1Char('.');
        else if (character == QLatin1Char('.'))
            character = QLatin1Char(',');
    }
    return result;
}

QString TrocaPontoPorSublinhado(const QString& text)
{
    return QString(text).replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString SubstituiCaractere(const QString& text, const QString& character, QChar replacement)
{
    if (character.isEmpty())
        return text;
    // Only the first character of `character` is searched for; the rest is ignored.
    return QString(text).replace(character.at(0), replacement);
}

void SubstituiPrimeira(QString& text, const QString& searched, const QString& replacement)
{
    // Changes the caller's text. An empty search text is excluded because it would be found at
    // position 0 and insert the replacement there.
    const qsizetype at = searched.isEmpty() ? -1 : text.indexOf(searched);
    if (at >= 0)
        text.replace(at, searched.size(), replacement);
}

QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty())
        return text;
    // Replaces every occurrence regardless of case, unlike SubstituiPrimeira, which respects it.
    return QString(text).replace(oldText, newText, Qt::CaseInsensitive);
}

int UltimaPosicao(const QString& text, const QString& character)
{
    if (character.isEmpty())
        return 0;
    // Counts from 1, so 0 means not found (-1 + 1): the last point of "a.b.c" is at index 3 and
    // answers 4.
    return int(text.lastIndexOf(character.at(0))) + 1;
}

QString LimpaTexto(const QString& text)
{
    auto upperAscii = [](const QString& value) {
        // Only a to z are raised; accented letters keep their case.
        QString result = value;
        for (QChar& character : result) {
            if (inRange(character.unicode(), 'a', 'z'))
                character = character.toUpper();
        }
        return result;
    };
    static const QString toBlank = QStringLiteral("\n\r \"'<>@\u00BA");
    QString cleaned;
    for (const QChar character : upperAscii(text)) {
        const ushort code = character.unicode();
        if (toBlank.contains(character))
            cleaned += QLatin1Char(' ');
        else if (character == QLatin1Char('&'))
            cleaned += QStringLiteral("%26");
        else if (inRange(code, 192, 195))
            cleaned += QLatin1Char('A');
        else if (code == 199)
            cleaned += QLatin1Char('C');
        else if (inRange(code, 200, 202))
            cleaned += QLatin1Char('E');
        else if (inRange(code, 210, 213))
            cleaned += QLatin1Char('O');
        else if (code == 217 || code == 218 || code == 220)
            cleaned += QLatin1Char('U');
        else
            cleaned += character;
    }
    // Trimming comes after the replacements, so quotes or line breaks at the ends, by then blanks,
    // vanish too.
    return upperAscii(cleaned.trimmed());
}

// --- Values ---------------------------------------------------------------------------------------

bool EhNumerico(const QString& text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return false;
    bool ok = false;
    if (value.contains(QLatin1Char('.')) || value.contains(QLatin1Char(','))) {
        // Under the pt-BR locale the point is not a decimal separator, and a plain decimal
        // conversion does not take thousands separators either.
        if (value.contains(QLatin1Char('.')))
            return false;
        // The comma becomes a point for the C locale: "1,5" passes, while "1,2,3" turns into
        // "1.2.3" and fails.
        QLocale::c().toDouble(QString(value).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
        return ok;
    }
    // Text without a comma must fit an int, so "3000000000" is not accepted.
    value.toInt(&ok, 10);
    return ok;
}

bool ValidaData(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = parts[1].toInt(&okMonth);
    int year = parts[2].toInt(&okYear);
    // The year may have one, two or four digits; three are refused.
    if (!okDay || !okMonth || !okYear || parts[2].size() > 4 || parts[2].size() == 3)
        return false;
    if (parts[2].size() <= 2)
        year += year < 50 ? 2000 : 1900;
    return QDate(year, month, day).isValid();
}

bool ContemInteiro(int value, const std::vector<int>& list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Rounds away from zero when the first digit after the kept decimals is not 0; later digits do not
// count. With 2 decimals, 1.231 scales to 123.1 and gives 1.24, 1.2305 scales to 123.05 and gives
// 1.23, and -1.231 gives -1.24.
double ArredondaAcima(double value, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    // The scaled value read through its shortest decimal text, so that 123.45 is not taken for
    // 123.4499999.
    const QString digits = QString::number(scaled, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    double whole = (point < 0 ? digits : digits.left(point)).toDouble();
    const bool tenthOrMore = point >= 0 && digits.at(point + 1) != QLatin1Char('0');
    if (tenthOrMore)
        whole += scaled < 0 ? -1 : 1;
    return whole / std::pow(10.0, decimals);
}

// --- System ---------------------------------------------------------------------------------------

CursorEspera::CursorEspera()
{
    // Qt stacks override cursors, so nested objects work as long as each one removes its own on
    // destruction, also when an exception leaves the scope.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CursorEspera::~CursorEspera()
{
    QApplication::restoreOverrideCursor();
}

QString UsuarioWindows()
{
    // Reads the environment and falls back from USER to LOGNAME; the result is empty when neither
    // is set.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return user.left(254);
}

QPixmap CopiaAreaTela(const QRect& area)
{
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QPixmap(area.size());
    const QRect geometry = screen->geometry();
    // grabWindow() expects coordinates relative to the screen: on a screen starting at x = 1920,
    // an area at x = 2000 is grabbed from 80.
    return screen->grabWindow(0, area.x() - geometry.x(), area.y() - geometry.y(), area.width(),
                              area.height());
}

void MantemNoTopo(QWidget* window)
{
    korv::ui::makeTopMost(window);
}

// The frequency carries over between the loops, overshooting by one step each time. From 500 it
// goes 500, 575, then 650, 575, 500, then 425, 500, 575, then 650, 575, 500: 11 tones.
std::vector<int> FrequenciasSirene(int baseFrequency)
{
    std::vector<int> tones;
    int frequency = baseFrequency;
    for (int round = 0; round < 2; ++round) {
        for (; frequency <= baseFrequency + 100; frequency += 75)
            tones.push_back(frequency);
        for (; frequency >= baseFrequency; frequency -= 75)
            tones.push_back(frequency);
    }
    return tones;
}

void EmiteSirene(int baseFrequency, int durationMs)
{
    // The desktop bell has no pitch: each tone of the alarm is one bell and a pause.
    for (std::size_t tone = 0; tone < FrequenciasSirene(baseFrequency).size(); ++tone) {
        QApplication::beep();
        // Sleeps in the calling thread, which is blocked for the whole alarm: 11 tones of 200 ms
        // take about 2.2 seconds. A negative duration counts as 0.
        QThread::msleep(ulong(std::max(durationMs, 0)));
    }
}
