/*
 * Turns a text of keys into a list of steps and types them into a window. PassosTeclas rewrites
 * the shifted characters, cuts the text into units and reads each unit as one PassoTecla; TeclaQt,
 * TextoTecla and KeysymDoPasso then translate a step for Qt or for X11. One static table of named
 * keys serves the lookups by name and by code. TSendKey::execute joins the two halves: it parses
 * first, looks for the titled window among the program's own and then on X11, and delivers the
 * steps as Qt events or through EnviaPassosX11.
 */
#include "FuncaoGlobal/USendKey.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <array>

namespace {

// One row ties a key's name to its three codes. It keeps only a pointer to the name, so the text
// must outlive the table. No row has vk 0, because PassoTecla uses 0 for a character; a qt or
// keysym of 0 makes the matching sender skip the key.
struct TeclaNomeada {
    const char* nome;
    int vk;
    int qt;
    unsigned long keysym;
};

// Named keys: virtual-key code, Qt key and X11 keysym (0: no key of the keyboard).
const std::vector<TeclaNomeada>& teclasNomeadas()
{
    static const std::vector<TeclaNomeada> tabela = [] {
        std::vector<TeclaNomeada> t = {
            {"LButton", 0x01, 0, 0},        {"RButton", 0x02, 0, 0},
            {"Cancel", 0x03, Qt::Key_Cancel, 0xff69},
            {"MButton", 0x04, 0, 0},        {"Back", 0x08, Qt::Key_Backspace, 0xff08},
            {"Tab", 0x09, Qt::Key_Tab, 0xff09},
            {"Clear", 0x0C, Qt::Key_Clear, 0xff0b},
            {"Return", 0x0D, Qt::Key_Return, 0xff0d},
            {"Shift", 0x10, Qt::Key_Shift, 0xffe1},
            {"Control", 0x11, Qt::Key_Control, 0xffe3},
            {"Menu", 0x12, Qt::Key_Alt, 0xffe9},
            {"Pause", 0x13, Qt::Key_Pause, 0xff13},
            {"Capital", 0x14, Qt::Key_CapsLock, 0xffe5},
            {"Escape", 0x1B, Qt::Key_Escape, 0xff1b},
            {"Space", 0x20, Qt::Key_Space, 0x20},
            {"Prior", 0x21, Qt::Key_PageUp, 0xff55},
            {"Next", 0x22, Qt::Key_PageDown, 0xff56},
            {"End", 0x23, Qt::Key_End, 0xff57},
            {"Home", 0x24, Qt::Key_Home, 0xff50},
            {"Left", 0x25, Qt::Key_Left, 0xff51},
            {"Up", 0x26, Qt::Key_Up, 0xff52},
            {"Right", 0x27, Qt::Key_Right, 0xff53},
            {"Down", 0x28, Qt::Key_Down, 0xff54},
            {"Select", 0x29, Qt::Key_Select, 0xff60},
            {"Print", 0x2A, Qt::Key_Print, 0xff61},
            {"Execute", 0x2B, Qt::Key_Execute, 0xff62},
            {"SnapShot", 0x2C, Qt::Key_Print, 0xff61},
            {"Insert", 0x2D, Qt::Key_Insert, 0xff63},
            {"Delete", 0x2E, Qt::Key_Delete, 0xffff},
            {"Help", 0x2F, Qt::Key_Help, 0xff6a},
            {"Multiply", 0x6A, Qt::Key_Asterisk, 0xffaa},
            {"Add", 0x6B, Qt::Key_Plus, 0xffab},
            {"Separator", 0x6C, Qt::Key_Comma, 0xffac},
            {"Subtract", 0x6D, Qt::Key_Minus, 0xffad},
            {"Decimal", 0x6E, Qt::Key_Period, 0xffae},
            {"Divide", 0x6F, Qt::Key_Slash, 0xffaf},
            {"NumLock", 0x90, Qt::Key_NumLock, 0xff7f},
            {"Scroll", 0x91, Qt::Key_ScrollLock, 0xff14},
        };
        static const std::array<const char*, 10> numpad{"NumPad0", "NumPad1", "NumPad2", "NumPad3", "NumPad4",
                                                        "NumPad5", "NumPad6", "NumPad7", "NumPad8", "NumPad9"};
        // The codes rise together: i = 7 gives "NumPad7", 0x67, Qt::Key_7 and keysym 0xffb7.
        for (int i = 0; i < 10; ++i)
            t.push_back({numpad[size_t(i)], 0x60 + i, Qt::Key_0 + i, 0xffb0ul + unsigned(i)});
        // Static because the rows keep constData() pointers; with a local array the names F1 to
        // F24 would dangle once the lambda returned.
        static std::array<QByteArray, 24> nomesF;
        // For i = 11 the row is "F12", 0x7B, Qt::Key_F12 and 0xffc9.
        for (int i = 0; i < 24; ++i) {
            nomesF[size_t(i)] = "F" + QByteArray::number(i + 1);
            t.push_back({nomesF[size_t(i)].constData(), 0x70 + i, Qt::Key_F1 + i, 0xffbeul + unsigned(i)});
        }
        return t;
    }();
    return tabela;
}

// The pointer leads into the static table, so callers may keep it; null means that no row has the
// code.
const TeclaNomeada* teclaPorVk(int vk)
{
    for (const TeclaNomeada& t : teclasNomeadas())
        if (t.vk == vk)
            return &t;
    return nullptr;
}

// The shifted characters of a United Kingdom keyboard and the key each is typed with.
const QHash<QChar, QChar>& baseShift()
{
    // Each base key appears once as a value, which lets TextoTecla search the table backwards and
    // find a single answer. A second character on the same key would make that answer depend on
    // the hash order.
    static const QHash<QChar, QChar> tabela = {
        {u'!', u'1'}, {u'"', u'2'}, {QChar(0x00A3), u'3'}, {u'$', u'4'}, {u'%', u'5'}, {u'^', u'6'},
        {u'&', u'7'}, {u'*', u'8'}, {u'(', u'9'},          {u')', u'0'}, {u'_', u'-'}, {u'+', u'='},
        {u'~', u'#'}, {u'@', u'\''}, {u':', u';'},          {u'<', u','}, {u'>', u'.'}, {u'?', u'/'},
        {u'|', u'\\'}, {QChar(0x00AC), u'`'},
    };
    return tabela;
}

// The same three characters are keys in baseShift, so PassoDaUnidade has to tell by position
// whether one is a modifier or the key itself.
bool ehModificador(QChar c)
{
    return c == u'!' || c == u'&' || c == u'^';
}

}  // namespace

int TeclaVirtualPorNome(const QString& nome)
{
    const QString procurado = nome.trimmed();
    for (const TeclaNomeada& t : teclasNomeadas())
        if (procurado.compare(QLatin1String(t.nome), Qt::CaseInsensitive) == 0)
            return t.vk;
    return 0;
}

// Braces are left as written: their leading "!", "&", "^" are modifiers and their key is read
// with its shift when the unit is interpreted.
QString ReescreveShift(const QString& teclas)
{
    // One pass with a single state, inside or outside braces: "a!{&x}" becomes "a{!1}{&x}". After
    // a "{" that is never closed, the rest is copied unchanged.
    QString saida;
    bool emChaves = false;
    for (const QChar c : teclas) {
        if (emChaves) {
            saida += c;
            emChaves = c != u'}';
            continue;
        }
        if (c == u'{') {
            emChaves = true;
            saida += c;
            continue;
        }
        const auto base = baseShift().constFind(c);
        saida += base == baseShift().constEnd() ? QString(c) : QStringLiteral("{!") + *base + u'}';
    }
    return saida;
}

QStringList UnidadesTeclas(const QString& teclas)
{
    QStringList unidades;
    for (qsizetype i = 0; i < teclas.size();) {
        const QChar c = teclas.at(i);
        // A null closing mark means a one-character unit, whose end is its own start. In "a[Tab]"
        // the first unit is "a"; the second starts at 1, finds "]" at 5 and takes 5 characters.
        const QChar fecha = c == u'[' ? u']' : c == u'{' ? u'}' : QChar();
        qsizetype fim = fecha.isNull() ? i : teclas.indexOf(fecha, i + 1);
        // Without a closing mark the rest of the text becomes one unit, and the loop ends after
        // it.
        if (fim < 0)
            fim = teclas.size() - 1;
        unidades << teclas.mid(i, fim - i + 1);
        i = fim + 1;
    }
    return unidades;
}

std::optional<PassoTecla> PassoDaUnidade(const QString& unidade)
{
    PassoTecla passo;
    QString tecla = unidade;
    // The size test leaves a lone "{" to be read as a character. A missing "}" is tolerated: only
    // the opening brace is cut then.
    if (tecla.size() > 1 && tecla.startsWith(u'{')) {
        tecla = tecla.mid(1, tecla.endsWith(u'}') ? tecla.size() - 2 : tecla.size() - 1);
        // The last character is never taken as a modifier, so "{!}" is the key of "!", that is
        // Shift and 1. "{^&[Delete]}" sets ctrl and alt and leaves "[Delete]".
        while (tecla.size() > 1 && ehModificador(tecla.at(0))) {
            bool& flag = tecla.at(0) == u'!' ? passo.shift : tecla.at(0) == u'&' ? passo.alt : passo.ctrl;
            // A modifier seen twice ends the run, and the second one is read as the key: "{!!}"
            // also gives Shift and 1.
            if (flag)
                break;
            flag = true;
            tecla.remove(0, 1);
        }
    }
    // Reached both by a bare "[Name]" and by one left over after the modifiers, so the flags
    // already set stay in the step.
    if (tecla.size() > 1 && tecla.startsWith(u'[')) {
        passo.teclaVirtual = TeclaVirtualPorNome(tecla.mid(1, tecla.endsWith(u']') ? tecla.size() - 2 : tecla.size() - 1));
        if (passo.teclaVirtual == 0)
            return std::nullopt;
        return passo;
    }
    if (tecla.isEmpty())
        return std::nullopt;
    QChar c = tecla.at(0);
    // Braced text skips ReescreveShift, so a shifted character is resolved here: "{^:}" becomes
    // Ctrl and Shift with ";".
    if (const auto base = baseShift().constFind(c); base != baseShift().constEnd()) {
        passo.shift = true;
        c = *base;
    }
    // The capital itself stays in the step; TeclaQt, TextoTecla and KeysymDoPasso each bring it to
    // the case they need.
    if (c >= u'A' && c <= u'Z')
        passo.shift = true;
    passo.caractere = c;
    return passo;
}

// The rewriting must come before the cut, so that "{!1}" is seen as one unit. A unit that gives no
// step is dropped and the others keep their order: "H!" gives Shift+H and Shift+1.
std::vector<PassoTecla> PassosTeclas(const QString& teclas)
{
    std::vector<PassoTecla> passos;
    for (const QString& unidade : UnidadesTeclas(ReescreveShift(teclas)))
        if (const auto passo = PassoDaUnidade(unidade))
            passos.push_back(*passo);
    return passos;
}

// Qt's codes for letters are those of the capitals, so "a" gives 0x41, Qt::Key_A. Zero, as for the
// mouse buttons, tells enviaQt to skip the step.
int TeclaQt(const PassoTecla& passo)
{
    if (passo.teclaVirtual != 0) {
        const TeclaNomeada* t = teclaPorVk(passo.teclaVirtual);
        return t ? t->qt : 0;
    }
    return passo.caractere.toUpper().unicode();
}

QString TextoTecla(const PassoTecla& passo)
{
    if (passo.teclaVirtual != 0) {
        if (passo.teclaVirtual == 0x0D)
            return QStringLiteral("\r");
        if (passo.teclaVirtual == 0x09)
            return QStringLiteral("\t");
        if (passo.teclaVirtual == 0x20)
            return QStringLiteral(" ");
        return {};
    }
    // With Ctrl or Alt held the event carries no text, so the receiver sees a key combination and
    // not a character to insert.
    if (passo.ctrl || passo.alt)
        return {};
    if (passo.caractere.isLetter())
        return passo.shift ? passo.caractere.toUpper() : passo.caractere.toLower();
    // Reverse lookup: Shift with "1" gives "!". A character without a shifted partner in the table
    // falls through and is returned as it is.
    if (passo.shift)
        for (auto it = baseShift().constBegin(); it != baseShift().constEnd(); ++it)
            if (it.value() == passo.caractere)
                return it.key();
    return passo.caractere;
}

unsigned long KeysymDoPasso(const PassoTecla& passo)
{
    if (passo.teclaVirtual != 0) {
        const TeclaNomeada* t = teclaPorVk(passo.teclaVirtual);
        return t ? t->keysym : 0;
    }
    // Latin-1 keysyms are the characters' codes; letters are their lower-case keys.
    const QChar c = passo.caractere.toLower();
    // Characters beyond Latin-1 use the X11 Unicode range: U+20AC becomes 0x010020AC.
    return c.unicode() < 0x100 ? c.unicode() : 0x01000000ul + c.unicode();
}

// ---- Sending --------------------------------------------------------------------------------

namespace {

// An empty title would match the first visible window, since every text contains the empty one;
// execute calls this only with a title.
QWidget* janelaPorTitulo(const QString& titulo)
{
    const QString procurado = titulo.toLower();
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->isVisible() && janela->windowTitle().toLower().contains(procurado))
            return janela;
    return nullptr;
}

// The program's own focused widget (or its active window, or the window just activated).
QWidget* alvoQt(QWidget* ativada)
{
    if (QWidget* foco = QApplication::focusWidget())
        return foco;
    if (QWidget* ativa = QApplication::activeWindow())
        return ativa->focusWidget() ? ativa->focusWidget() : ativa;
    // May be null when the program has no active window; enviaQt then skips every step.
    return ativada ? (ativada->focusWidget() ? ativada->focusWidget() : ativada) : nullptr;
}

// Each step is a press and a release delivered synchronously. Modifiers travel as flags on these
// events, not as key events of their own as in EnviaPassosX11.
void enviaQt(QWidget* alvo, const std::vector<PassoTecla>& passos)
{
    for (const PassoTecla& passo : passos) {
        const int tecla = TeclaQt(passo);
        if (tecla == 0 || !alvo)
            continue;
        Qt::KeyboardModifiers mods;
        if (passo.shift)
            mods |= Qt::ShiftModifier;
        if (passo.alt)
            mods |= Qt::AltModifier;
        if (passo.ctrl)
            mods |= Qt::ControlModifier;
        // The range covers the keypad digits and operators; the flag is what tells "[Add]" from a
        // typed "+", as both are Qt::Key_Plus.
        if (passo.teclaVirtual >= 0x60 && passo.teclaVirtual <= 0x6F)
            mods |= Qt::KeypadModifier;
        // The press may delete the widget. The guarded pointer turns null then, and the release
        // and the remaining steps are dropped instead of reaching a dead object.
        const QPointer<QWidget> destino(alvo);
        QKeyEvent pressiona(QEvent::KeyPress, tecla, mods, TextoTecla(passo));
        QApplication::sendEvent(destino, &pressiona);
        if (!destino)
            return;
        QKeyEvent solta(QEvent::KeyRelease, tecla, mods, TextoTecla(passo));
        QApplication::sendEvent(destino, &solta);
        // The key may have moved the focus (Tab) or closed the window (Return on a dialog).
        alvo = QApplication::focusWidget() ? QApplication::focusWidget() : destino.data();
    }
}

}  // namespace

TSendKey::TSendKey(QObject* owner) : QObject(owner) {}

void TSendKey::execute()
{
    const std::vector<PassoTecla> passos = PassosTeclas(Keys);
    QWidget* propria = nullptr;
    if (!TitleText.isEmpty()) {
        propria = janelaPorTitulo(TitleText);
        if (propria) {
            propria->raise();
            propria->activateWindow();
        } else if (SendKeyX11Disponivel()) {
            // If no X11 window has the title either, control falls through to the Qt delivery
            // below. After a successful activation the return keeps the keys from being typed
            // twice.
            if (AtivaJanelaX11PorTitulo(TitleText)) {
                EnviaPassosX11(passos);
                return;
            }
        } else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            qInfo("TSendKey: \"%s\" não é uma janela do programa; no Wayland as janelas de outros programas "
                  "não podem ser ativadas nem receber teclas, que vão para a janela do programa em foco.",
                  qPrintable(TitleText));
        }
    }
    // Activation is only a request and may not have taken effect yet, so the target is taken from
    // the titled window itself and not from the application's current focus.
    enviaQt(propria ? (propria->focusWidget() ? propria->focusWidget() : propria) : alvoQt(nullptr), passos);
}
