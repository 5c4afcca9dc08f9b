#include "FuncaoGlobal/UWebFrmWB.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/ui/DialogHost.h"

#ifdef KORVELTA_NAVEGADOR
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

const QString kMarcaStatus = QStringLiteral("korvelta-status:");

// The page of the window: what the page's script writes to window.status arrives here as a
// console message with a mark of ours, and a page's window.close() closes the window.
class PaginaFrmWB : public QWebEnginePage {
public:
    PaginaFrmWB(TFrmWB* janela, QObject* parent) : QWebEnginePage(parent), m_janela(janela)
    {
        QWebEngineScript ponte;
        ponte.setName(QStringLiteral("korvelta-status"));
        ponte.setInjectionPoint(QWebEngineScript::DocumentCreation);
        ponte.setWorldId(QWebEngineScript::MainWorld);
        ponte.setSourceCode(QStringLiteral(
            "(function(){var s='';Object.defineProperty(window,'status',{configurable:true,"
            "get:function(){return s;},set:function(v){s=String(v);console.log('%1'+s);}});})();")
                                .arg(kMarcaStatus));
        scripts().insert(ponte);
        connect(this, &QWebEnginePage::windowCloseRequested, janela, [janela] { janela->wbQuit(); });
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& mensagem, int, const QString&) override
    {
        if (mensagem.startsWith(kMarcaStatus))
            m_janela->wbStatusTextChange(mensagem.mid(kMarcaStatus.size()));
    }

private:
    TFrmWB* m_janela;
};

}  // namespace
#endif

TFrmWB::TFrmWB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmWB"));
    setWindowTitle(QStringLiteral("Korvelta Cargas Aéreas"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(636, 427);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
#ifdef KORVELTA_NAVEGADOR
    auto* navegador = new QWebEngineView(this);
    navegador->setPage(new PaginaFrmWB(this, navegador));
    connect(navegador, &QWebEngineView::loadFinished, this, [this, navegador](bool) {
        // The answer can come while the window is being destroyed: only a whole window takes it.
        navegador->page()->toHtml([janela = QPointer<QObject>(this)](const QString& html) {
            if (auto* tela = qobject_cast<TFrmWB*>(janela.data()))
                tela->wbDocumentComplete(html);
        });
    });
    wb = navegador;
#else
    wb = new QWidget(this);
#endif
    wb->setObjectName(QStringLiteral("wb"));
    layout->addWidget(wb, 1);
    StBar = new QStatusBar(this);
    StBar->setObjectName(QStringLiteral("StBar"));
    layout->addWidget(StBar);
    ConfirmaFechamento = true;
}

TFrmWB::~TFrmWB() = default;

bool TFrmWB::NavegadorDisponivel()
{
#ifdef KORVELTA_NAVEGADOR
    return true;
#else
    return false;
#endif
}

bool TFrmWB::Navega(const QString& url)
{
    if (!EnderecoWebConfigurado(url)) {
        MensagemSistema(this, QStringLiteral("Endereço fora dos servidores configurados: %1").arg(EnderecoSemSessao(url)),
                        MB_ICONERROR);
        return false;
    }
#ifdef KORVELTA_NAVEGADOR
    static_cast<QWebEngineView*>(wb)->setUrl(QUrl(url));
#else
    AbrePaginaWeb(windowTitle(), url);
    ConfirmaFechamento = false;
#endif
    return true;
}

void TFrmWB::wbStatusTextChange(const QString& texto)
{
    m_status = texto;
    StBar->showMessage(texto);
    if (texto == QLatin1String("APLICADO"))
        close();
}

void TFrmWB::wbDocumentComplete(const QString& html)
{
    if (html.contains(QLatin1String("APLICADO"))) {
        ConfirmaFechamento = false;
        close();
    }
}

void TFrmWB::wbQuit()
{
    close();
}

bool TFrmWB::FormCloseQuery()
{
    if (!ConfirmaFechamento || m_status == QLatin1String("APLICADO"))
        return true;
    if (m_status == QLatin1String("OBRIGATORIO")) {
        MensagemSistema(this, QStringLiteral("A falta destas informações acarreta atraso no faturamento!"),
                        MB_ICONWARNING);
        return false;
    }
    return MensagemSistema(this,
                           QStringLiteral("Por favor informe os campos indicados!\r"
                                          "A falta destas informações acarreta atraso no faturamento, confirma o cancelamento?"),
                           MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

void TFrmWB::closeEvent(QCloseEvent* event)
{
    if (!m_fechando && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Not QDialog::closeEvent: it would reject, which comes back here.
    m_fechando = true;
    event->accept();
    done(QDialog::Accepted);
}

void TFrmWB::reject()
{
    close();
}

void AbreEspecificacaoCliente(int grupo, int numero, const QString& codigo, const QString& url)
{
    if (url.isEmpty())
        return;
    auto* janela = new TFrmWB();
    janela->setWindowTitle(QStringLiteral("Informe as Especificações exigidas pelo Cliente"));
    const QString endereco = url + QStringLiteral("P0=") + SessaoWebUsuario() + QStringLiteral("&P2=%1&P1=%2&P3=")
                                                                                     .arg(grupo)
                                                                                     .arg(numero) +
                             CodificaUrl(codigo);
    if (!janela->Navega(endereco)) {
        delete janela;
        return;
    }
    korv::ui::DialogHost::exec(*janela);
}
