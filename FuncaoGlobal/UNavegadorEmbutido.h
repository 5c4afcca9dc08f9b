#pragma once

// The embedded browser of TFrmWB. Its Qt WebEngine libraries (about fifty shared libraries and
// a 150 MB core) are not linked into the program: they live in the module korvelta-navegador,
// loaded the first time a window asks for a browser, so that the program starts without them.
// The module sees only this header: plain Qt types and callbacks, nothing of ours to link.

#include <QString>
#include <functional>

class QUrl;
class QWidget;

class NavegadorEmbutido {
public:
    // What the page tells its window.
    struct Eventos {
        std::function<void(const QString& texto)> statusMudou;  // window.status was set
        std::function<void(const QString& html)> paginaCarregada;
        std::function<void()> fechaJanela;  // window.close()
        // When set, the window's own page goes only to the addresses it accepts (frames inside
        // the page, such as a captcha's, are not asked).
        std::function<bool(const QUrl& endereco)> enderecoPermitido;
    };

    virtual ~NavegadorEmbutido() = default;
    // The browser's widget, child of the parent it was made with (which owns and frees it).
    virtual QWidget* widget() = 0;
    virtual void navega(const QUrl& endereco) = 0;
    virtual void executaScript(const QString& codigo) = 0;
    // The HTML inside the body of the page shown now, as the page stands (after its scripts),
    // handed to `resposta` on the user-interface thread.
    virtual void leCorpo(std::function<void(const QString& html)> resposta) = 0;
};

// The module's one entry point, looked up by name.
using CriaNavegadorEmbutidoFn = NavegadorEmbutido* (*)(QWidget* pai, const NavegadorEmbutido::Eventos& eventos);
#define KORVELTA_NAVEGADOR_ENTRADA "korvelta_cria_navegador"

// Whether the browser module is there and loads (it is built when Qt WebEngine is installed).
bool NavegadorEmbutidoDisponivel();
// A browser in `pai`, loading the module on first use; nullptr without the module.
NavegadorEmbutido* CriaNavegadorEmbutido(QWidget* pai, const NavegadorEmbutido::Eventos& eventos);
