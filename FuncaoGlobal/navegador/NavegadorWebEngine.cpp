// The embedded browser on Qt WebEngine, built as a module that the program loads on first use.
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "FuncaoGlobal/UNavegadorEmbutido.h"

namespace {

// The injected script and javaScriptConsoleMessage must use the same mark, or status texts are
// lost.
const QString kMarcaStatus = QStringLiteral("korvelta-status:");

// What the page's script writes to window.status arrives here as a console message with a mark
// of ours, and a page's window.close() reaches the window.
class PaginaNavegador : public QWebEnginePage {
public:
    PaginaNavegador(const NavegadorEmbutido::Eventos& eventos, QObject* parent)
        : QWebEnginePage(parent), m_eventos(eventos)
    {
        // The script runs at document creation, before the page's own scripts, and in the main
        // world: an isolated world has its own JavaScript objects, so the page's writes to status
        // would not reach the setter.
        QWebEngineScript ponte;
        ponte.setName(QStringLiteral("korvelta-status"));
        ponte.setInjectionPoint(QWebEngineScript::DocumentCreation);
        ponte.setWorldId(QWebEngineScript::MainWorld);
        // `s` lets the page read back what it wrote. Setting status to "APLICADO" logs
        // "korvelta-status:APLICADO", from which the window receives "APLICADO".
        ponte.setSourceCode(QStringLiteral(
            "(function(){var s='';Object.defineProperty(window,'status',{configurable:true,"
            "get:function(){return s;},set:function(v){s=String(v);console.log('%1'+s);}});})();")
                                .arg(kMarcaStatus));
        scripts().insert(ponte);
        connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
            if (m_eventos.fechaJanela)
                m_eventos.fechaJanela();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& endereco, NavigationType, bool principal) override
    {
        // Frames inside the page pass unasked; the main frame is put to enderecoPermitido when
        // that callback is set.
        return !principal || !m_eventos.enderecoPermitido || m_eventos.enderecoPermitido(endereco);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& mensagem, int, const QString&) override
    {
        // Console messages without the mark are dropped.
        if (mensagem.startsWith(kMarcaStatus) && m_eventos.statusMudou)
            m_eventos.statusMudou(mensagem.mid(kMarcaStatus.size()));
    }

private:
    NavegadorEmbutido::Eventos m_eventos;
};

class NavegadorWebEngine : public QWebEngineView, public NavegadorEmbutido {
public:
    NavegadorWebEngine(QWidget* pai, const Eventos& eventos) : QWebEngineView(pai)
    {
        setPage(new PaginaNavegador(eventos, this));
        // Failed loads are reported too, as the flag is ignored. `aviso` is copied because
        // `eventos` is a reference that may be gone when a page finishes loading.
        connect(this, &QWebEngineView::loadFinished, this, [this, aviso = eventos.paginaCarregada](bool) {
            if (!aviso)
                return;
            // The answer can come while the window is being destroyed: only a live view passes it on.
            page()->toHtml([vista = QPointer<QObject>(this), aviso](const QString& html) {
                if (vista)
                    aviso(html);
            });
        });
    }

    QWidget* widget() override { return this; }
    void navega(const QUrl& endereco) override { setUrl(endereco); }
    void executaScript(const QString& codigo) override { page()->runJavaScript(codigo); }
    // The answer comes asynchronously, and not at all when the view is gone by then; a page
    // without a body answers with an empty text.
    void leCorpo(std::function<void(const QString& html)> resposta) override
    {
        page()->runJavaScript(QStringLiteral("document.body ? document.body.innerHTML : ''"),
                              [vista = QPointer<QObject>(this), resposta = std::move(resposta)](const QVariant& html) {
                                  if (vista)
                                      resposta(html.toString());
                              });
    }
};

}  // namespace

// C linkage keeps the exported name as written, so that it can be looked up by that name. The
// callbacks are copied, and `pai`, when given, owns the view.
extern "C" Q_DECL_EXPORT NavegadorEmbutido* korvelta_cria_navegador(QWidget* pai,
                                                                   const NavegadorEmbutido::Eventos& eventos)
{
    return new NavegadorWebEngine(pai, eventos);
}
