// A window of another program for the keystroke sender's X11 test: one top-level window titled
// by its argument. It prints "pronta" once the window is mapped, then gathers the characters
// typed into it and, at Enter, prints them as one line and ends (exit 0). Without Enter within
// 20 seconds it ends with exit 2.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/select.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 3;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 3;
    const int tela = DefaultScreen(d);
    const Window janela = XCreateSimpleWindow(d, RootWindow(d, tela), 10, 10, 300, 80, 1, BlackPixel(d, tela),
                                              WhitePixel(d, tela));
    XStoreName(d, janela, argv[1]);
    XChangeProperty(d, janela, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(argv[1]), int(std::strlen(argv[1])));
    XSelectInput(d, janela, KeyPressMask | StructureNotifyMask | FocusChangeMask);
    XMapWindow(d, janela);
    XFlush(d);

    std::string digitado;
    const std::time_t limite = std::time(nullptr) + 20;
    const int fd = ConnectionNumber(d);
    while (std::time(nullptr) < limite) {
        if (!XPending(d)) {
            fd_set leitura;
            FD_ZERO(&leitura);
            FD_SET(fd, &leitura);
            timeval espera{1, 0};
            select(fd + 1, &leitura, nullptr, nullptr, &espera);
            continue;
        }
        XEvent evento;
        XNextEvent(d, &evento);
        if (evento.type == MapNotify) {
            std::printf("pronta\n");
            std::fflush(stdout);
        } else if (evento.type == KeyPress) {
            char texto[8] = {};
            KeySym tecla = 0;
            const int n = XLookupString(&evento.xkey, texto, sizeof texto, &tecla, nullptr);
            if (tecla == XK_Return) {
                std::printf("%s\n", digitado.c_str());
                std::fflush(stdout);
                XCloseDisplay(d);
                return 0;
            }
            digitado.append(texto, std::size_t(n));
        }
    }
    XCloseDisplay(d);
    return 2;
}
