#pragma once

// The shared text and value helpers, the key filter and a few small system helpers.

#include <QChar>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

// --- Accents and keys ---------------------------------------------------------------------------
// Latin-1 accented vowels become their plain letter (case kept); both cedillas become "C".
QChar RemoveAcento(QChar character);
QString RemoveAcentos(const QString& text);
// The hook every form key handler calls first; it does nothing.
void TrataTecla(QChar& key);
// The key filter of the screens with key preview: accents removed, letters in upper case, and
// every typed character outside the allowed set (Enter and Escape included) replaced by the null
// character. Control codes of editing commands (Ctrl+C, Ctrl+V ...) pass unchanged.
void FiltraTecla(QChar& key);

// --- Texts ----------------------------------------------------------------------------------------
QString Esquerda(const QString& text, int count);
QString Direita(const QString& text, int count);
QString CopiaEsquerda(const QString& text, int count);
QString CopiaDireita(const QString& text, int count);
// The part from a 1-based position with that many characters, trimmed.
QString CopiaTrim(const QString& text, int position, int count);
// One more element than separators, each trimmed; a text without the separator leaves the
// array as it was.
void SeparaTextoArray(const QString& text, QChar separator, QStringList& parts);
// The parts between separators (not trimmed); empty ones only with keepEmpty; the rest after the
// last separator when not empty. The list is required.
void SeparaTextoLista(const QString& text, const QString& separator, QStringList* list, bool keepEmpty);
void DivideTextoIgnoraCaixa(const QString& text, const QString& separator, QStringList* list, bool keepEmpty);
// The trimmed, non-empty parts split at ",", ";" and "#"; nothing for a blank text.
std::optional<QStringList> SeparaLista(const QString& text);
// The trimmed parts split at ";", empty ones included.
QStringList SeparaPontoVirgula(const QString& text);
// The trimmed value of the first "name=value" line that begins with the name (letter case
// counts); empty when none does.
QString BuscaValorLista(const QStringList& lines, const QString& name);
QString ListaEntreAspas(const QStringList& items);
// Fixed-width fields of text files: side "D" pads after the text, any other before it.
QString AjustaTamanho(const QString& text, int length, const QString& fill, const QString& side);
// Side "E" left-aligns (padding after), "D" right-aligns (padding before); the text is not
// trimmed; an empty fill pads with blanks.
QString AlinhaTexto(const QString& text, int length, const QString& side, const QString& fill = {});
QString TextoAntesDoPonto(const QString& text);
// "1.234,56" <-> "1,234.56".
QString TrocaSeparadores(const QString& number);
QString TrocaPontoPorSublinhado(const QString& text);
QString SubstituiCaractere(const QString& text, const QString& character, QChar replacement);
void SubstituiPrimeira(QString& text, const QString& searched, const QString& replacement);
QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText);
// 1-based position of the last occurrence, 0 when absent.
int UltimaPosicao(const QString& text, const QString& character);
// Cleans a text for report formulas, addresses and text files.
QString LimpaTexto(const QString& text);

// --- Values ---------------------------------------------------------------------------------------
// Whether the text converts to a number under the pt-BR locale (decimal comma).
bool EhNumerico(const QString& text);
// Whether the text converts to a date in the short format "dd/mm/yyyy".
bool ValidaData(const QString& text);
inline QString EscolheTexto(bool condition, const QString& first, const QString& second)
{
    return condition ? first : second;
}
inline int EscolheInteiro(bool condition, int first, int second)
{
    return condition ? first : second;
}
bool ContemInteiro(int value, const std::vector<int>& list);
// Rounds up to the decimals when the dropped fraction is at least a tenth of the last unit:
// 1.2345 to two decimals gives 1.24, 1.2305 gives 1.23.
double ArredondaAcima(double value, int decimals);

// --- System ---------------------------------------------------------------------------------------
// The wait cursor for the life of the object (a handler's length).
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};
// The operating-system user of the session.
QString UsuarioWindows();
// A copy of a rectangle of the screen.
QPixmap CopiaAreaTela(const QRect& area);
// Makes a window top-most, unless the program was started in debug mode (second argument
// "Debugg").
void MantemNoTopo(QWidget* window);
// The tones of the alarm, in order: two rounds of rising and falling steps of 75 Hz.
std::vector<int> FrequenciasSirene(int baseFrequency);
void EmiteSirene(int baseFrequency, int durationMs);
