/*
 * Records an invoice from the HTML of a page the user has open in an embedded browser. OK loads
 * the query address; the import button asks LeCorpoPagina for the page's body, and the answer
 * comes back to ImportaPagina, which saves a copy, hands the HTML to the importer and reports
 * through the status bar and the importou signal. m_importando covers the time between the click
 * and the answer, and m_chave keeps the last key recorded, for the DANFE button. The reader is a
 * replaceable function, so the import itself does not depend on the browser.
 */
#include "edi/telas/UImportaNFeSEFAZ.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UNavegadorEmbutido.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "edi/UPaginaNFe.h"

namespace {

const QString kConsultaPortal = QStringLiteral(
    "https://www.nfe.fazenda.gov.br/portal/consulta.aspx?tipoConsulta=completa&tipoConteudo=XbSeqxE8pl8=");

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

}  // namespace

TFImportaNFeSEFAZ::TFImportaNFeSEFAZ(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("TFImportaNFeSEFAZ"));
    setWindowTitle(QStringLiteral("Importação de NF-e via SEFAZ"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* painel = new QHBoxLayout;
    painel->setContentsMargins(6, 6, 6, 6);
    // The address is read from the settings once, when the window is built. Both the OK button and
    // the host rule below take it from this hidden field.
    edtURL = new QLineEdit(EnderecoConsulta(), this);
    edtURL->setObjectName(QStringLiteral("edtURL"));
    edtURL->hide();
    Label1 = new QLabel(QStringLiteral("Chave de Acesso:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtChave = new QLineEdit(this);
    edtChave->setObjectName(QStringLiteral("edtChave"));
    edtChave->setMaxLength(44);
    btnOK = botao(QStringLiteral("btnOK"), QStringLiteral("OK"), this);
    btnImportarHTML = botao(QStringLiteral("btnImportarHTML"), QStringLiteral("Importar via Site"), this);
    btnDanfe = botao(QStringLiteral("btnDanfe"), QStringLiteral("Visualizar DANFE"), this);
    btnDanfe->setEnabled(false);
    // The XML import and the automatic captcha answer are not offered: both stay disabled.
    btnImportarXML = botao(QStringLiteral("btnImportarXML"), QStringLiteral("Importar XML"), this);
    btnImportarXML->setEnabled(false);
    ckDecaptcha = new QCheckBox(QStringLiteral("Automático"), this);
    ckDecaptcha->setObjectName(QStringLiteral("ckDecaptcha"));
    ckDecaptcha->setEnabled(false);
    edtChave->setEnabled(false);
    painel->addWidget(Label1);
    painel->addWidget(edtChave, 1);
    for (QWidget* w : {static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnImportarHTML),
                       static_cast<QWidget*>(btnDanfe), static_cast<QWidget*>(btnImportarXML),
                       static_cast<QWidget*>(ckDecaptcha)})
        painel->addWidget(w);
    layout->addLayout(painel);

    NavegadorEmbutido::Eventos eventos;
    // The host is captured by value at this point, so changing edtURL later does not change which
    // pages are allowed. Hosts are compared whole, ignoring case: a subdomain of the portal's host
    // counts as another host.
    eventos.enderecoPermitido = [portal = QUrl(edtURL->text()).host()](const QUrl& endereco) {
        return endereco.host().compare(portal, Qt::CaseInsensitive) == 0;
    };
    m_navegador = CriaNavegadorEmbutido(this, eventos);
    // With no browser an empty widget takes its place, so the layout stays the same and
    // WebBrowser1 is never null.
    WebBrowser1 = m_navegador ? m_navegador->widget() : new QWidget(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    layout->addWidget(WebBrowser1, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    // Left empty when there is no browser; btnImportarHTMLClick tests for that and reports the
    // failure instead of calling it.
    if (m_navegador)
        LeCorpoPagina = [navegador = m_navegador](std::function<void(const QString&)> resposta) {
            navegador->leCorpo(std::move(resposta));
        };

    connect(btnOK, &QPushButton::clicked, this, &TFImportaNFeSEFAZ::btnOKClick);
    connect(btnImportarHTML, &QPushButton::clicked, this, &TFImportaNFeSEFAZ::btnImportarHTMLClick);
    connect(btnDanfe, &QPushButton::clicked, this, &TFImportaNFeSEFAZ::btnDanfeClick);

    resize(1000, 700);
    // Centres the window by its middle points: on an available area of 1920x1080 at the origin,
    // (959,539) minus (499,349) puts the 1000x700 window at (460,190). The resize has to come
    // first, since rect() is read here.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

TFImportaNFeSEFAZ::~TFImportaNFeSEFAZ() = default;

QString TFImportaNFeSEFAZ::EnderecoConsulta()
{
    return LeIni(QStringLiteral("NFE"), QStringLiteral("URL_CONSULTA"), kConsultaPortal);
}

QString TFImportaNFeSEFAZ::ArquivoCopiaPagina()
{
    return CaminhoPastaSistema(QStringLiteral("NFeSrc.html"));
}

void TFImportaNFeSEFAZ::btnOKClick()
{
    if (m_navegador)
        m_navegador->navega(QUrl(edtURL->text()));
    else
        AbrePaginaWeb(windowTitle(), edtURL->text());
}

void TFImportaNFeSEFAZ::btnImportarHTMLClick()
{
    // A second click while the page is still being read is ignored, so one answer is awaited at a
    // time. Only ImportaPagina clears the flag, so a function put in LeCorpoPagina has to call its
    // callback, even with an empty page.
    if (m_importando)
        return;
    if (!LeCorpoPagina) {
        StatusBar1->showMessage(QStringLiteral("Não foi possível importar a NF-e!"));
        return;
    }
    m_importando = true;
    btnDanfe->setEnabled(false);
    // The answer may arrive after the window was closed and deleted; the QPointer is null by then
    // and the page is dropped.
    LeCorpoPagina([janela = QPointer<TFImportaNFeSEFAZ>(this)](const QString& html) {
        if (janela)
            janela->ImportaPagina(html);
    });
}

void TFImportaNFeSEFAZ::ImportaPagina(const QString& html)
{
    CursorEspera espera;
    m_importando = false;
    // Disabled again because ImportaPagina is public and can be called without the button. A
    // failed import leaves m_chave at the previous key, so success is told by importou, not by
    // ChaveImportada().
    btnDanfe->setEnabled(false);
    // A copy of what was imported, for whoever needs to see the page again.
    QFile copia(ArquivoCopiaPagina());
    // Written before the import, so a page that is refused or raises an error is kept too. Each
    // import overwrites the copy of the one before, and failing to open the file does not stop the
    // import.
    if (copia.open(QIODevice::WriteOnly | QIODevice::Truncate))
        copia.write(html.toUtf8());
    TImportacaoPaginaNFe resultado;
    try {
        resultado = ImportaPaginaNFe(*FDMDataBase->ADODatabase, html);
    } catch (const std::exception& erro) {
        StatusBar1->showMessage(QStringLiteral("Não foi possível importar a NF-e!"));
        TrataExcecao(this, erro);
        emit importou(false);
        return;
    }
    // An empty key means the page was read but refused without an exception; the reason goes to
    // the status bar's tooltip, which a later success clears.
    if (resultado.chave.isEmpty()) {
        StatusBar1->showMessage(QStringLiteral("Não foi possível importar a NF-e!"));
        StatusBar1->setToolTip(resultado.recusa);
        emit importou(false);
        return;
    }
    m_chave = resultado.chave;
    StatusBar1->setToolTip(QString());
    StatusBar1->showMessage(QStringLiteral("NF-e ") + m_chave + QStringLiteral(" importada com sucesso!"));
    btnDanfe->setEnabled(true);
    emit importou(true);
}

void TFImportaNFeSEFAZ::btnDanfeClick()
{
    if (!m_chave.trimmed().isEmpty())
        ImprimeDANFE(m_chave, false);
}
