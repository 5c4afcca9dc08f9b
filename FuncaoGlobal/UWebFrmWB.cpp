/*
 * Shows a page of the web application in a modal window that closes once the page reports the word
 * APLICADO. Status texts, loaded HTML and close requests come in through callbacks given to the
 * embedded browser. Closing by the page and closing by the user meet in closeEvent, where
 * FormCloseQuery decides from the last status and ConfirmaFechamento. Without the browser module
 * the window holds an empty widget and the address goes to AbrePaginaWeb.
 */
#include "FuncaoGlobal/UWebFrmWB.h"

#include <QCloseEvent>
#include <QPointer>
#include <QUrl>
#include <QStatusBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UNavegadorEmbutido.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/ui/DialogHost.h"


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
    // The page can answer while the window is being destroyed: only a whole window takes it.
    const auto janelaInteira = [janela = QPointer<QObject>(this)] { return qobject_cast<TFrmWB*>(janela.data()); };
    // The callbacks cast the pointer anew at each call: once ~TFrmWB has run the object is no
    // longer a TFrmWB, the cast gives null and the answer is dropped.
    NavegadorEmbutido::Eventos eventos;
    eventos.statusMudou = [janelaInteira](const QString& texto) {
        if (TFrmWB* janela = janelaInteira())
            janela->wbStatusTextChange(texto);
    };
    eventos.paginaCarregada = [janelaInteira](const QString& html) {
        if (TFrmWB* janela = janelaInteira())
            janela->wbDocumentComplete(html);
    };
    eventos.fechaJanela = [janelaInteira] {
        if (TFrmWB* janela = janelaInteira())
            janela->wbQuit();
    };
    m_navegador = CriaNavegadorEmbutido(this, eventos);
    wb = m_navegador ? m_navegador->widget() : new QWidget(this);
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
    return NavegadorEmbutidoDisponivel();
}

void TFrmWB::ExecutaScript(const QString& codigo)
{
    if (m_navegador)
        m_navegador->executaScript(codigo);
}

bool TFrmWB::Navega(const QString& url)
{
    if (!EnderecoWebConfigurado(url)) {
        MensagemSistema(this, QStringLiteral("Endereço fora dos servidores configurados: %1").arg(EnderecoSemSessao(url)),
                        MB_ICONERROR);
        return false;
    }
    m_endereco = url;
    if (m_navegador) {
        m_navegador->navega(QUrl(url));
    } else {
        AbrePaginaWeb(windowTitle(), url);
        // No status can reach this window from there, so it must close without a question.
        ConfirmaFechamento = false;
    }
    return true;
}

void TFrmWB::wbStatusTextChange(const QString& texto)
{
    // Stored before close(), because FormCloseQuery reads it to let the window go unasked.
    m_status = texto;
    StBar->showMessage(texto);
    if (texto == QLatin1String("APLICADO"))
        close();
}

void TFrmWB::wbDocumentComplete(const QString& html)
{
    if (html.contains(QLatin1String("APLICADO"))) {
        // The last status may still be OBRIGATORIO, which would refuse the close; the cleared flag
        // is tested before it.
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
    // The result is Accepted however the window was closed, so it does not tell whether the input
    // was applied.
    done(QDialog::Accepted);
}

void TFrmWB::reject()
{
    // Esc reaches a dialog as reject(); sending it to close() puts it under the same question as
    // the title bar.
    close();
}

void AbreEspecificacaoCliente(int grupo, int numero, const QString& codigo, const QString& url)
{
    if (url.isEmpty())
        return;
    auto* janela = new TFrmWB();
    janela->setWindowTitle(QStringLiteral("Informe as Especificações exigidas pelo Cliente"));
    // The parameters are appended directly, so `url` must already end in "?" or "&". Only the
    // middle literal goes through arg(): group 16 and number 120 give "&P2=16&P1=120&P3=", and
    // percent signs in the session or the encoded code are left alone.
    const QString endereco = url + QStringLiteral("P0=") + SessaoWebUsuario() + QStringLiteral("&P2=%1&P1=%2&P3=")
                                                                                     .arg(grupo)
                                                                                     .arg(numero) +
                             CodificaUrl(codigo);
    if (!janela->Navega(endereco)) {
        // Never shown, so never closed: WA_DeleteOnClose would not free it.
        delete janela;
        return;
    }
    korv::ui::DialogHost::exec(*janela);
}
