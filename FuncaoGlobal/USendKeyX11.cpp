// The keystroke sender's way into other programs' windows on X11: the top-level windows from
// the window manager's client list (or the root's children without one), their titles, the
// activation through _NET_ACTIVE_WINDOW, and the keys through XTest with the keymap's keycodes.
#include "FuncaoGlobal/USendKey.h"

#ifdef KORVELTA_XTEST

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace {

constexpr unsigned long kShift = 0xffe1;    // Shift_L
constexpr unsigned long kAlt = 0xffe9;      // Alt_L
constexpr unsigned long kControl = 0xffe3;  // Control_L
// Applies to both sources in janelas: as the length asked of the property, counted in 32-bit units
// and so one per window, and as the cap on the root's children.
constexpr int kMaximoJanelas = 1001;

struct FechaDisplay {
    void operator()(Display* d) const
    {
        if (d)
            XCloseDisplay(d);
    }
};
using DisplayPtr = std::unique_ptr<Display, FechaDisplay>;

// Null covers a missing display and a server without XTest alike, so callers need one test. Each
// public function opens its own connection, closed by the deleter on every return path.
DisplayPtr abreDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    DisplayPtr d(XOpenDisplay(nullptr));
    int evento = 0, erro = 0, maior = 0, menor = 0;
    if (d && !XTestQueryExtension(d.get(), &evento, &erro, &maior, &menor))
        d.reset();
    return d;
}

std::vector<Window> janelas(Display* d)
{
    std::vector<Window> lista;
    const Window raiz = DefaultRootWindow(d);
    Atom tipo = 0;
    int formato = 0;
    unsigned long quantos = 0, resto = 0;
    unsigned char* dados = nullptr;
    // With True the atom is not created; None means that no client ever used the name, and the
    // search goes on to the root's children.
    const Atom clientes = XInternAtom(d, "_NET_CLIENT_LIST", True);
    if (clientes != None && XGetWindowProperty(d, raiz, clientes, 0, kMaximoJanelas, False, XA_WINDOW, &tipo, &formato,
                                               &quantos, &resto, &dados) == Success && dados) {
        // Xlib hands over 32-bit property items as an array of longs, the size of Window, so the
        // cast also holds where a long has 64 bits.
        const auto* ids = reinterpret_cast<Window*>(dados);
        lista.assign(ids, ids + quantos);
        XFree(dados);
        return lista;
    }
    Window r = 0, pai = 0;
    Window* filhos = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, raiz, &r, &pai, &filhos, &n) && filhos) {
        lista.assign(filhos, filhos + std::min<unsigned>(n, kMaximoJanelas));
        XFree(filhos);
    }
    return lista;
}

QString titulo(Display* d, Window janela)
{
    const Atom nome = XInternAtom(d, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", True);
    Atom tipo = 0;
    int formato = 0;
    unsigned long quantos = 0, resto = 0;
    unsigned char* dados = nullptr;
    // The length counts 32-bit units, so up to 1020 bytes of title are read; quantos is then a
    // number of bytes.
    if (nome != None && XGetWindowProperty(d, janela, nome, 0, 255, False, utf8, &tipo, &formato, &quantos, &resto,
                                           &dados) == Success && dados) {
        const QString texto = QString::fromUtf8(reinterpret_cast<char*>(dados), qsizetype(quantos));
        XFree(dados);
        return texto;
    }
    // Fallback to the older WM_NAME property. A window with neither gets an empty title, which
    // cannot contain a non-empty search text.
    char* antigo = nullptr;
    if (XFetchName(d, janela, &antigo) && antigo) {
        const QString texto = QString::fromLocal8Bit(antigo);
        XFree(antigo);
        return texto;
    }
    return {};
}

void tecla(Display* d, unsigned long keysym, bool pressiona)
{
    // The keycode is 0 when the current keymap has no key for the symbol; nothing is sent then.
    const KeyCode codigo = XKeysymToKeycode(d, KeySym(keysym));
    if (codigo != 0)
        XTestFakeKeyEvent(d, codigo, pressiona ? True : False, CurrentTime);
}

}  // namespace

bool SendKeyX11Disponivel()
{
    return abreDisplay() != nullptr;
}

bool AtivaJanelaX11PorTitulo(const QString& texto)
{
    DisplayPtr d = abreDisplay();
    if (!d)
        return false;
    const QString procurado = texto.toLower();
    for (const Window janela : janelas(d.get())) {
        if (!titulo(d.get(), janela).toLower().contains(procurado))
            continue;
        const Atom ativa = XInternAtom(d.get(), "_NET_ACTIVE_WINDOW", False);
        XEvent evento{};
        evento.xclient.type = ClientMessage;
        evento.xclient.window = janela;
        evento.xclient.message_type = ativa;
        evento.xclient.format = 32;
        evento.xclient.data.l[0] = 2;  // a request from a pager-like tool
        evento.xclient.data.l[1] = CurrentTime;
        // The message goes to the root window with the substructure masks because that is where a
        // window manager listens for such requests. The raise and the focus call after it ask the
        // server directly.
        XSendEvent(d.get(), DefaultRootWindow(d.get()), False, SubstructureRedirectMask | SubstructureNotifyMask, &evento);
        XRaiseWindow(d.get(), janela);
        XSetInputFocus(d.get(), janela, RevertToParent, CurrentTime);
        // Waits until the server has processed the requests, since EnviaPassosX11 types over a
        // separate connection. The window manager still handles the message in its own time.
        XSync(d.get(), False);
        return true;
    }
    return false;
}

bool EnviaPassosX11(const std::vector<PassoTecla>& passos)
{
    DisplayPtr d = abreDisplay();
    if (!d)
        return false;
    for (const PassoTecla& passo : passos) {
        const unsigned long keysym = KeysymDoPasso(passo);
        // Skipped before any modifier goes down, so a step without a key leaves nothing held.
        if (keysym == 0)
            continue;
        // XTest events carry no modifier flags, so the modifiers are real key presses around the
        // key. For "A": Shift down, 0x61 down and up, Shift up. Without the releases they would
        // stay held for whatever is typed next.
        if (passo.shift)
            tecla(d.get(), kShift, true);
        if (passo.alt)
            tecla(d.get(), kAlt, true);
        if (passo.ctrl)
            tecla(d.get(), kControl, true);
        tecla(d.get(), keysym, true);
        tecla(d.get(), keysym, false);
        if (passo.shift)
            tecla(d.get(), kShift, false);
        if (passo.alt)
            tecla(d.get(), kAlt, false);
        if (passo.ctrl)
            tecla(d.get(), kControl, false);
    }
    XSync(d.get(), False);
    return true;
}

#else

// Built without XTest: only the program's own windows are reached.
bool SendKeyX11Disponivel()
{
    // False keeps execute on the Qt delivery, so it does not call the two functions below; they
    // let the program link.
    return false;
}
bool AtivaJanelaX11PorTitulo(const QString&)
{
    return false;
}
bool EnviaPassosX11(const std::vector<PassoTecla>&)
{
    return false;
}

#endif
