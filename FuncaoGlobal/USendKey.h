#pragma once

// TSendKey types a sequence of keys into the window that has the keyboard focus, after bringing
// a window to the front by part of its title when TitleText is given.
//
// Keys, read left to right: "[Name]" a named key (the name compared without regard to case and
// surrounding blanks); "{...}" one key with modifiers held, "!" Shift, "&" Alt, "^" Ctrl (each at
// most once) before a character or a "[Name]"; any other character that character's key. The
// shifted characters of a United Kingdom keyboard ("!", "@", ":" ...) are sent as Shift and their
// key; an upper-case letter holds Shift too.
//
// The keys reach the program's own windows through Qt (any platform: X11, Wayland, offscreen).
// On X11 a title that names none of the program's windows is looked for among the other
// programs' windows, which then get the keys through XTest. On Wayland other programs' windows
// cannot be listed, focused or typed into by a client, so there the keys go to the program's own
// focused window and a log line says why.

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One key of the sequence: the modifiers held around it and the key, a named key (its virtual-key
// code, as the names' table gives it) or a character.
struct PassoTecla {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    int teclaVirtual = 0;  // a named key; 0 for a character
    QChar caractere;       // the character's key, unshifted
    bool operator==(const PassoTecla&) const = default;
};

// The code of a named key ("Return" -> 0x0D), 0 when the name is not in the table.
int TeclaVirtualPorNome(const QString& nome);
// The shifted characters rewritten as Shift and their key ("!" -> "{!1}"), outside braces only.
QString ReescreveShift(const QString& teclas);
// The units of the text: "[...]", "{...}" or one character.
QStringList UnidadesTeclas(const QString& teclas);
// The key of one unit; nothing for an unknown name.
std::optional<PassoTecla> PassoDaUnidade(const QString& unidade);
// The whole sequence.
std::vector<PassoTecla> PassosTeclas(const QString& teclas);

// The Qt key of a step and the text it types.
int TeclaQt(const PassoTecla& passo);
QString TextoTecla(const PassoTecla& passo);
// The X11 keysym of a step's key (0 when it has none, as the mouse buttons).
unsigned long KeysymDoPasso(const PassoTecla& passo);

class TSendKey : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Keys MEMBER Keys)
    Q_PROPERTY(QString TitleText MEMBER TitleText)
public:
    explicit TSendKey(QObject* owner = nullptr);

    QString Keys;
    QString TitleText;

    // Activates the window named by TitleText (when given), then sends Keys. Reports nothing.
    void execute();
};

// The X11 side (USendKeyX11.cpp): whether other programs' windows can be reached, the activation
// of the first top-level window whose title holds the text (lower case), and the keys sent to
// the focused window. Each answers false when it could not act.
bool SendKeyX11Disponivel();
bool AtivaJanelaX11PorTitulo(const QString& titulo);
bool EnviaPassosX11(const std::vector<PassoTecla>& passos);
