/*
 * Runs the application's main window: it builds the toolbar, logo page and status bar at
 * construction, and the menu bar on first use. A click on a menu entry goes through
 * ExecutaItemMenu, which checks the user, records the use, and then opens a screen by class name
 * or runs a handler held in m_acoes. Changing operator closes the access data, locks the menus and
 * clears the session before the login opens again, and AplicaAcessoMenus later unlocks entries for
 * the new user. Start messages reach event() and open the invoice-file generators, while Exception
 * turns errors into a message box and a toolbar text. Closing depends on two pieces of shared
 * state: the confirmed-exit flag and the ProcessosParalelos counter, which must be zero.
 */
#include "app/UMenuOperacional.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QStyle>
#include <QTextBrowser>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "app/UAcessoMenu.h"
#include "app/UCadMenu.h"
#include "app/UMenuItens.h"
#include "app/UMenuItensAcoes.h"
#include "app/USenha.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StartMessage.h"

// Set by the constructor and put back to null by the destructor, so it is null whenever no main
// window exists.
TFMenuOperacional* FMenuOperacional = nullptr;

namespace {

const QString kPrefixoErro = QStringLiteral("  Descrição do último erro ocorrido: ");
// Width of each panel of the status bar; 0, 1, 2 and 3 centred.
constexpr int kLarguraPaineis[] = {200, 50, 100, 110, 100, 100, 120, 20};
// Taken from the width table, so the loop that creates the panels and the bounds checks of
// setPainel and painel follow when a width is added or removed.
constexpr int kPaineis = int(std::size(kLarguraPaineis));

// " quinta-feira, 17 de dezembro  de 2026"
QString dataPorExtenso(const QDate& data)
{
    // The locale is fixed so that day and month names come out in Portuguese whatever the system's
    // language. The quotes in the pattern keep the d of 'de' from being read as a day number.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return QLatin1Char(' ') + brasil.toString(data, QStringLiteral("dddd, d 'de' MMMM  'de' yyyy"));
}

// The page of contact channels on the web server.
QString enderecoCanais()
{
    // A non-empty environment variable replaces the default page; unset and empty both fall back
    // to the page under UrlBaseWeb.
    const QString configurado = qEnvironmentVariable("KORVELTA_PAGINA_CANAIS");
    return configurado.isEmpty() ? UrlBaseWeb + QStringLiteral("canaisdecontato.htm") : configurado;
}

}  // namespace

// Prepares the window without opening the login or building the menu. The two callable members get
// their default behaviour here, and the global hooks set here are the ones the destructor has to
// take back.
TFMenuOperacional::TFMenuOperacional(QWidget* parent) : QMainWindow(parent)
{
    FMenuOperacional = this;
    ProcessosParalelos = 0;
    setProperty("tag", 0);
    // The argument list is empty and the program's own folder is passed along with it; a failed
    // start leaves a warning in the log and no message to the user.
    iniciaPrograma = [](const QString& programa) {
        // The program itself, with no shell between: nothing of its path is interpreted.
        if (!ExecutaPrograma(programa, {}, QFileInfo(programa).absolutePath()))
            qWarning("O atualizador %s não pôde ser iniciado.", qUtf8Printable(programa));
    };
    executaLogin = [](TFMenuOperacional* menu) { return TFSenha::Executa(menu); };
    korv::ui::FormRegistry::add<TFCadMenu>();
    Acesso = new TAcessoMenu(this);
    Acesso->setObjectName(QStringLiteral("Acesso"));
    DefineQryAcessoMenuNivel1(Acesso->Qry_AcessoMenuNivel1);
    // The handler captures this window, so it must not outlive it; the destructor replaces it with
    // an empty one.
    DefineTratadorGradeMouseDown([this](korv::ui::DBGrid& grade) { GradeMouseDown(grade); });
    montaTela();
    // Must come after montaTela, which creates the panels and the contact browser written to here.
    mostraValoresIniciais();
    m_saidaConfirmada = false;
    // The comparison is exact and case-sensitive: "True" switches it on, while "true" or "1"
    // leaves it off.
    ImprimeValorND = LeIni(QStringLiteral("IMPRESSAO"), QStringLiteral("VALOR ND"), QStringLiteral("True")) ==
                     QLatin1String("True");
    QDir().mkpath(CaminhoPastaSistema(QStringLiteral("CTe")));
}

TFMenuOperacional::~TFMenuOperacional()
{
    // When FMenuOperacional already points to another window, the global hooks belong to that one
    // and are left alone.
    if (FMenuOperacional != this)
        return;
    FMenuOperacional = nullptr;
    DefineQryAcessoMenuNivel1(nullptr);
    DefineTratadorGradeMouseDown({});
}

// --- Layout ---------------------------------------------------------------------------------------

void TFMenuOperacional::montaTela()
{
    setObjectName(QStringLiteral("FMenuOperacional"));
    setWindowTitle(QStringLiteral("KORVELTA Cargas Aéreas - Versão 7.1"));
    setFont(QFont(QStringLiteral("Arial"), font().pointSize()));
    setWindowState(Qt::WindowMaximized);
    resize(1024, 700);

    ToolBar1 = addToolBar(QStringLiteral("Ferramentas"));
    ToolBar1->setObjectName(QStringLiteral("PanelMen"));
    ToolBar1->setMovable(false);
    LblMensagem = new korv::ui::ElidedLabel(ToolBar1);
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    LblMensagem->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    // A widget placed in a toolbar is shown and hidden through the action that addWidget returns,
    // so the action is kept and used everywhere instead of the label's own setVisible.
    m_acaoLblMensagem = ToolBar1->addWidget(LblMensagem);
    m_acaoLblMensagem->setVisible(false);
    // An empty widget that expands takes up the free width and pushes the operator and exit
    // buttons to the right edge.
    auto* espaco = new QWidget(ToolBar1);
    espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(espaco);

    btnSenha = new QToolButton(ToolBar1);
    btnSenha->setObjectName(QStringLiteral("btnSenha"));
    btnSenha->setText(QStringLiteral("Operador"));
    btnSenha->setToolTip(QStringLiteral("Troca de Operador"));
    btnSenha->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ToolBar1->addWidget(btnSenha);
    connect(btnSenha, &QToolButton::clicked, this, &TFMenuOperacional::BtnSenhaClick);
    BtnSair = new QToolButton(ToolBar1);
    BtnSair->setObjectName(QStringLiteral("btnSair"));
    BtnSair->setText(QStringLiteral("Sair"));
    BtnSair->setToolTip(QStringLiteral("Finaliza aplicativo"));
    BtnSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ToolBar1->addWidget(BtnSair);
    connect(BtnSair, &QToolButton::clicked, this, &TFMenuOperacional::BtnSairClick);

    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("PanelLogo"));
    painel->setAutoFillBackground(true);
    painel->setStyleSheet(QStringLiteral("#PanelLogo { background: white; }"));
    auto* layout = new QVBoxLayout(painel);
    ImgLogo = new QLabel(painel);
    ImgLogo->setObjectName(QStringLiteral("Logo"));
    ImgLogo->setAlignment(Qt::AlignCenter);
    ImgLogo->setText(
        QStringLiteral("<span style='font-size:40pt; color:#2f5f9f; font-weight:bold;'>KORVELTA</span>"
                       "<br><span style='font-size:16pt; color:#555;'>Cargas Aéreas</span>"));
    ImgLogo->setVisible(false);
    layout->addWidget(ImgLogo, 1);
    WebBrowserCanais = new QTextBrowser(painel);
    WebBrowserCanais->setObjectName(QStringLiteral("WebBrowserCanais"));
    WebBrowserCanais->setFixedHeight(166);
    // Clicked links go to the desktop's browser; without this the text browser would try to load
    // the page into itself.
    WebBrowserCanais->setOpenExternalLinks(true);
    WebBrowserCanais->setFrameShape(QFrame::NoFrame);
    layout->addWidget(WebBrowserCanais);
    setCentralWidget(painel);

    for (int index = 0; index < kPaineis; ++index) {
        auto* panel = new QLabel(statusBar());
        panel->setObjectName(QStringLiteral("Painel%1").arg(index));
        panel->setMinimumWidth(kLarguraPaineis[index]);
        if (index <= 3)
            panel->setAlignment(Qt::AlignCenter);
        statusBar()->addWidget(panel);
        // The position in m_paineis is the panel number used by setPainel and painel, so the order
        // of creation matters.
        m_paineis.push_back(panel);
    }
}

// The main menu's 424 entries are built when first needed (the login applying rights, an item
// looked up, the form shown), not while the login window is awaited; they start locked.
void TFMenuOperacional::MontaMenu()
{
    if (m_menuMontado)
        return;
    // Set before the building starts, because ItemDoMenu below calls MontaMenu again; with the
    // flag still false that call would recurse without end.
    m_menuMontado = true;
    MontaMenuPrincipal(*menuBar());
    for (QAction* action : menuBar()->findChildren<QAction*>()) {
        const ItemMenu* item = ItemDaAcao(action);
        // Submenu entries merely open their list, so they get no connection. The action is
        // captured because ExecutaItemMenu finds the item's data from it.
        if (item && item->acao != Acao::Submenu)
            connect(action, &QAction::triggered, this, [this, action] { ExecutaItemMenu(action); });
    }
    Atualizao1 = ItemDoMenu(QStringLiteral("Atualizao1"));
    AlterarSenha1 = ItemDoMenu(QStringLiteral("AlterarSenha1"));
    // The names given to DefineAcao are the keys ExecutaItemMenu looks up for entries of kind
    // Especial.
    DefineAcao(QStringLiteral("Atualizacao"), [this] { Atualizao1Click(); });
    DefineAcao(QStringLiteral("AlterarSenha"), [this] { AlterarSenha1Click(); });
    // The message is posted rather than the screen opened here, so the generator starts from
    // event() by the same path as the messages that follow each file.
    DefineAcao(QStringLiteral("GeraFaturaProceda"),
               [this] { korv::ui::postStartMessage(this, korv::ui::WM_INICIA_FORM2); });
    DefineAcao(QStringLiteral("GerarArquivoDeFaturaDHL1"), [this] { GeraArquivoFaturaDHL(); });
    RegistraAcoesMenuPrincipal(*this);
    ::BloqueiaMenus(*menuBar());
}

void TFMenuOperacional::mostraValoresIniciais()
{
    setPainel(0, dataPorExtenso(QDate::currentDate()));
    setPainel(4, LeUsuarioWindows());
    // The pair holds the address first and the machine name second.
    const auto [ip, host] = LeEnderecoIP();
    setPainel(5, QStringLiteral("IP:") + ip);
    setPainel(6, host.toUpper());
    // Panel 3 holds the date and the clock, a minute at a time.
    const auto relogio = [this] {
        setPainel(3, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    };
    relogio();
    auto* minuto = new QTimer(this);
    minuto->setObjectName(QStringLiteral("TimerRelogio"));
    connect(minuto, &QTimer::timeout, this, relogio);
    // Ticking every 15 seconds keeps the shown minute at most about 15 seconds late. Started at
    // 10:00:50, the next tick is at 10:01:05 and shows 10:01; a one-minute timer would wait until
    // 10:01:50.
    minuto->start(15000);
    const QString canais = enderecoCanais();
    // Both %1 places take the same address, as link target and as visible text. Escaping keeps an
    // & in the address from being read as the start of an HTML entity.
    WebBrowserCanais->setHtml(QStringLiteral("<p align='center'>Canais de contato: <a href='%1'>%1</a></p>")
                                  .arg(canais.toHtmlEscaped()));
}

std::pair<QString, QString> TFMenuOperacional::LeEnderecoIP()
{
    QString endereco = QStringLiteral("127.0.0.1");
    ifaddrs* lista = nullptr;
    if (getifaddrs(&lista) == 0) {
        for (ifaddrs* item = lista; item; item = item->ifa_next) {
            // An interface may have no address at all, and the cast to sockaddr_in below holds
            // only for the AF_INET family.
            if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET)
                continue;
            char texto[INET_ADDRSTRLEN] = {};
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
            if (inet_ntop(AF_INET, &ipv4->sin_addr, texto, sizeof texto) &&
                QLatin1String(texto) != "127.0.0.1") {
                endereco = QString::fromLatin1(texto);
                // Leaves the loop rather than the method, so that the list allocated by getifaddrs
                // is still freed below.
                break;
            }
        }
        freeifaddrs(lista);
    }
    return {endereco, QSysInfo::machineHostName()};
}

QString TFMenuOperacional::LeUsuarioWindows()
{
    return UsuarioWindows().trimmed().toUpper();
}

void TFMenuOperacional::setPainel(int painel, const QString& texto)
{
    // A number outside the panels is ignored here, and painel answers it with an empty text.
    if (painel >= 0 && painel < kPaineis)
        m_paineis[std::size_t(painel)]->setText(texto);
}

QString TFMenuOperacional::painel(int painel) const
{
    return painel >= 0 && painel < kPaineis ? m_paineis[std::size_t(painel)]->text() : QString();
}

bool TFMenuOperacional::MensagemErroVisivel() const
{
    return m_acaoLblMensagem->isVisible();
}

// --- Menu access ----------------------------------------------------------------------------------

QAction* TFMenuOperacional::ItemDoMenu(const QString& nome)
{
    // Building on demand lets callers ask for an entry before the window has been shown. A name
    // that matches no entry gives null.
    MontaMenu();
    return menuBar()->findChild<QAction*>(nome);
}

void TFMenuOperacional::BloqueiaMenus()
{
    // The menu must exist before it can be locked. The leading :: on the next call picks the free
    // function; without it the name would resolve to this method, which takes no argument.
    MontaMenu();
    ::BloqueiaMenus(*menuBar());
}

// The order counts: the access data is opened for the logged user and company group, the rights
// are applied to the entries, and the customer release comes last so that it adds to those rights
// instead of being overwritten by them.
void TFMenuOperacional::AplicaAcessoMenus()
{
    MontaMenu();
    Acesso->Abre(FDMDataBase->ADODatabase, GrupoEmpresaLogado, UsuarioLogadoCurto);
    ::AplicaAcessoMenus(*menuBar(), *Acesso);
    LiberaMenusCliente();
}

void TFMenuOperacional::LiberaMenusCliente()
{
    MontaMenu();
    // For users without customer access the menus stay exactly as the rights left them.
    if (UsuarioAcessaCliente(UsuarioLogadoCurto))
        ::LiberaMenusCliente(*menuBar());
}

void TFMenuOperacional::RegistraMenuUsado(const QString& caption)
{
    ExecutaSql(QStringLiteral("insert into dbo.menuusado (menuusado, usuario) values (:menuusado, :usuario)"),
               {caption, UsuarioLogadoCurto}, EXECUTA_COMANDO);
}

void TFMenuOperacional::DefineAcao(const QString& nome, std::function<void()> acao)
{
    // Registering a name a second time makes later lookups find the new handler.
    m_acoes.insert(nome, std::move(acao));
}

// Decides what a clicked entry does from its item data: the kind in acao chooses the branch, and
// the bits in variantes adjust it. Entries without data, without an action or that are submenus do
// nothing.
void TFMenuOperacional::ExecutaItemMenu(QAction* action)
{
    const ItemMenu* item = ItemDaAcao(action);
    if (!item || item->acao == Acao::Nenhuma || item->acao == Acao::Submenu)
        return;
    // With nobody logged in, the click leads to the login instead. The entry itself is neither
    // recorded nor run afterwards, so the user has to choose it again.
    if ((item->variantes & ExigeUsuario) && UsuarioLogadoCurto.isEmpty()) {
        TrocaOperador();
        return;
    }
    // Recorded before the action runs, so a use counts even when the screen then fails to open.
    if (!(item->variantes & SemRegistro))
        RegistraMenuUsado(LegendaDoItem(*item));
    switch (item->acao) {
        case Acao::AbreTela: {
            // The guarded pointer becomes null if the screen is destroyed, and each later step
            // tests it first. A screen opens modal unless its item carries SemModal.
            QPointer<QWidget> tela =
                AbreTela(QString::fromLatin1(item->classe), !(item->variantes & SemModal));
            // Done before the import below, so the entry is already disabled while the spreadsheet
            // is being imported.
            if (tela && (item->variantes & InstanciaUnica))
                DesabilitaEnquantoAberta(action, tela);
            // The method is called by name through Qt's meta-object system, so this code needs no
            // header of the screen; the screen's class must expose it as a slot or invokable
            // method under exactly this name.
            if (tela && (item->variantes & ImportaAoAbrir))
                QMetaObject::invokeMethod(tela, "ImportaPlanilha");
            break;
        }
        case Acao::Especial: {
            // A handler registered under the entry's own object name wins. Otherwise the one
            // registered under the item's classe is used, which lets several entries share a
            // handler; with neither, the user is told the entry is unavailable.
            auto acao = m_acoes.value(action->objectName(), m_acoes.value(QString::fromLatin1(item->classe)));
            if (acao)
                acao();
            else
                MensagemSistema(this,
                                QStringLiteral("%1 não está disponível nesta versão.")
                                    .arg(action->text().remove(QLatin1Char('&'))),
                                MB_ICONINFORMATION);
            break;
        }
        default:
            break;
    }
}

void TFMenuOperacional::DesvinculaNDdoDocFiscal1Click()
{
    // Recorded explicitly because this method opens its screen without passing through
    // ExecutaItemMenu.
    RegistraMenuUsado(QStringLiteral("Desvincula ND do Doc. Fiscal"));
    AbreTela(QStringLiteral("TfLiberaLoteND_DocFiscal"), true);
}

void TFMenuOperacional::LanamentoSimplificadodeND1Click()
{
    AbreTela(QStringLiteral("TFCadNotaDespachoSimples"), true);
}

// One DHL invoice file after another: a fresh screen for each, while the last one wrote its file.
void TFMenuOperacional::GeraArquivoFaturaDHL()
{
    // Asked once, before the loop, so the answer holds for every file generated in this round.
    const bool preFatura = MensagemTitulo(this, QString::fromUtf8("Existe pré-fatura?"), QString::fromUtf8(" ATENÇÃO"),
                                          MB_YESNO | MB_ICONQUESTION) == IDYES;
    bool gerado = true;
    while (gerado) {
        QWidget* tela = korv::ui::FormRegistry::create(QStringLiteral("Tfgeraarqfatdhl"));
        if (!tela) {
            MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(QStringLiteral("Tfgeraarqfatdhl")));
            return;
        }
        // Cleared before the call because invokeMethod leaves the variable untouched if the method
        // can't be called; still true from the previous pass, it would keep the loop going
        // forever.
        gerado = false;
        QMetaObject::invokeMethod(tela, "ExibeModoPreFatura", Q_RETURN_ARG(bool, gerado), Q_ARG(bool, preFatura));
        // The screen is destroyed on each pass, so no state of one file carries over to the next.
        delete tela;
    }
}

void TFMenuOperacional::DesabilitaEnquantoAberta(QAction* action, QWidget* tela)
{
    action->setEnabled(false);
    // The entry comes back when the screen is destroyed; merely hiding it is not enough. Naming
    // the action as context drops the connection if the action goes first.
    connect(tela, &QObject::destroyed, action, [action] { action->setEnabled(true); });
}

QWidget* TFMenuOperacional::AbreTela(const QString& classe, bool modal)
{
    return AbreFormularioPorNome(classe, modal);
}

void TFMenuOperacional::GradeMouseDown(korv::ui::DBGrid& grade)
{
    QWidget* dialogo = korv::ui::FormRegistry::create(QStringLiteral("TFConfiguraGrid"));
    if (!dialogo) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(QStringLiteral("TFConfiguraGrid")),
                        MB_ICONINFORMATION);
        return;
    }
    // The grid travels as a QObject pointer in a dynamic property, and it is set before the dialog
    // is shown so that the dialog can already find it when it appears.
    dialogo->setProperty("Grade", QVariant::fromValue<QObject*>(&grade));
    korv::ui::showScreen(dialogo, true);
}

// --- Change of operator ---------------------------------------------------------------------------

void TFMenuOperacional::BtnSenhaClick()
{
    if (MensagemTitulo(this, QStringLiteral("Tem certeza que deseja trocar de operador?"),
                       QStringLiteral("ATENÇÃO"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    TrocaOperador();
}

void TFMenuOperacional::TrocaOperador()
{
    {
        // The inner block limits the life of the wait cursor, so it is gone before the login
        // window opens.
        CursorEspera espera;
        Acesso->Fecha();
        BloqueiaMenus();
        // These three panels are emptied for the change of operator; the others, such as user,
        // address and clock, keep their text.
        for (int painel : {0, 1, 2})
            setPainel(painel, QString());
        RevogaCredencialWeb();
        LimpaSessao();
        ImgLogo->setVisible(false);
        m_acaoLblMensagem->setVisible(false);
        UsuarioAutenticado = true;
    }
    executaLogin(this);
}

void TFMenuOperacional::AlterarSenha1Click()
{
    TFSenha::AlteraSenha(this);
}

// --- Start messages -------------------------------------------------------------------------------

void TFMenuOperacional::showEvent(QShowEvent* event)
{
    // The menu is built before the base class handles the event, so the window appears with its
    // menu bar complete.
    MontaMenu();
    QMainWindow::showEvent(event);
}

bool TFMenuOperacional::event(QEvent* event)
{
    if (korv::ui::StartMessageEvent::isStartMessage(event)) {
        const int mensagem = static_cast<korv::ui::StartMessageEvent*>(event)->message();
        // WM_INICIA_FORM opens the first generator, and every other start message opens the
        // second. Answering true marks the event as handled, so the base class doesn't see it.
        abreGerador(mensagem == korv::ui::WM_INICIA_FORM ? QStringLiteral("TFTempGeraFat")
                                                         : QStringLiteral("TfrmGeraFatScopus"));
        return true;
    }
    return QMainWindow::event(event);
}

// The invoice-file generators post the message again after each file, so a fresh one opens until
// the user closes it without writing a file.
void TFMenuOperacional::abreGerador(const QString& classe)
{
    // This runs inside event(), and Qt does not support exceptions passing through its event loop,
    // so they are reported here.
    try {
        AbreTela(classe, true);
    } catch (const std::exception& error) {
        TrataExcecao(this, error);
    }
}

// --- EDI import context ---------------------------------------------------------------------------

void TFMenuOperacional::GuardaParametrosEDI(const ParametrosEDI& parametros)
{
    // The values themselves stay in memory. The temporary table holds a single row with campo = 1,
    // and a second call in the same database session leaves the existing table as it is.
    m_parametrosEDI = parametros;
    ExecutaSql(QStringLiteral("create temp table if not exists importaedi as select 1 as campo"), {},
               EXECUTA_COMANDO);
}

// The four readers form a chain in which each calls the one before and adds fields: first the two
// numbers, then conteudo, then pagador, then embalagem, notasFiscais and reimportacao. Fields
// beyond the chosen stage keep the defaults of ParametrosEDI, so a new field belongs at the first
// stage that needs it.
ParametrosEDI TFMenuOperacional::LeParametrosEDIND() const
{
    ParametrosEDI prefixo;
    prefixo.numeroND = m_parametrosEDI.numeroND;
    prefixo.segundoNumero = m_parametrosEDI.segundoNumero;
    return prefixo;
}

ParametrosEDI TFMenuOperacional::LeParametrosEDIConteudo() const
{
    ParametrosEDI prefixo = LeParametrosEDIND();
    prefixo.conteudo = m_parametrosEDI.conteudo;
    return prefixo;
}

ParametrosEDI TFMenuOperacional::LeParametrosEDIPagador() const
{
    ParametrosEDI prefixo = LeParametrosEDIConteudo();
    prefixo.pagador = m_parametrosEDI.pagador;
    return prefixo;
}

ParametrosEDI TFMenuOperacional::LeParametrosEDIEmbalagem() const
{
    ParametrosEDI prefixo = LeParametrosEDIPagador();
    prefixo.embalagem = m_parametrosEDI.embalagem;
    prefixo.notasFiscais = m_parametrosEDI.notasFiscais;
    prefixo.reimportacao = m_parametrosEDI.reimportacao;
    return prefixo;
}

// --- Error handler and exit -----------------------------------------------------------------------

void TFMenuOperacional::Exception(QObject* sender, const QString& mensagem)
{
    // Override cursors are stacked, and an error may interrupt work at any depth, so one restore
    // might not be enough; the loop runs until none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    setCursor(Qt::ArrowCursor);

    QString texto = mensagem;
    try {
        // The database may translate the raw error into another text; when no row comes back, the
        // raw text remains.
        QueryPtr query = ExecutaSql(QStringLiteral("select * from dbo.getconfigmensagem(:msg)"), {mensagem});
        if (!query->eof())
            texto = query->field(0).asString();
    } catch (const std::exception&) {
        // Without the database there is no friendly text: the error's own text is shown.
    }
    LblMensagem->setFullText(kPrefixoErro + texto + QStringLiteral(" [ ") +
                             QDateTime::currentDateTime().toString(QStringLiteral("dd/MM hh:mm")) +
                             QStringLiteral(" ]"));
    // The label already has its text, but it appears in the toolbar after the box is dismissed,
    // and stays until TrocaOperador hides it.
    MostraErro(texto);
    m_acaoLblMensagem->setVisible(true);

    // The sender may be null or not a widget, which makes the cast null. Focus returns only to a
    // widget that can take it: visible, enabled and with a focus policy.
    auto* widget = qobject_cast<QWidget*>(sender);
    if (widget && widget->focusPolicy() != Qt::NoFocus && widget->isVisible() && widget->isEnabled())
        widget->setFocus();
    QApplication::processEvents();
}

void TFMenuOperacional::MostraErro(const QString& texto)
{
    MensagemTitulo(this, texto, QStringLiteral("Korvelta Cargas"), MB_ICONINFORMATION | MB_TOPMOST);
}

void TFMenuOperacional::BtnSairClick()
{
    if (!m_saidaConfirmada) {
        if (MensagemTitulo(this, QStringLiteral("Tem certeza que deseja sair?"), QStringLiteral("ATENÇÃO"),
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The answer is remembered. If the close is then refused because work is still running,
        // the next click on the button tries again without asking.
        m_saidaConfirmada = true;
    }
    close();
}

bool TFMenuOperacional::podeFechar()
{
    // Checked before the confirmation, so background work blocks the closing even when the user
    // has already agreed to leave.
    if (ProcessosParalelos.load() != 0) {
        MensagemSistema(this, QStringLiteral("Por favor aguarde Término de Processo em Paralelo..."),
                        MB_ICONINFORMATION);
        return false;
    }
    // A close that did not come through the exit button or the update finds this false, and the
    // window stays open without any message.
    return m_saidaConfirmada;
}

void TFMenuOperacional::closeEvent(QCloseEvent* event)
{
    if (podeFechar()) {
        // The web credential is revoked once the close is certain; a refused close leaves the
        // session working.
        RevogaCredencialWeb();
        event->accept();
        QApplication::quit();
    } else {
        event->ignore();
    }
}

void TFMenuOperacional::Atualizao1Click()
{
    iniciaPrograma(CaminhoPastaSistema(QStringLiteral("Atualizador")));
    // Marked as confirmed so that a later close request isn't refused for lack of the exit
    // question.
    m_saidaConfirmada = true;
    m_encerrando = true;
    // exit() leaves every running event loop (the login's included) without asking the windows
    // to close; quit() would pass the close query, which refuses while background work runs.
    // With no loop running there is nothing to leave, and the start-up looks at Encerrando().
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}
