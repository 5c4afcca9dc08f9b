#pragma once

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/ui/ElidedLabel.h"

class QAction;
class QTextBrowser;
class QToolBar;
class QToolButton;
class TAcessoMenu;
namespace korv::ui {
class DBGrid;
}

// What an EDI import dialog hands to the import that follows it, in this order.
struct ParametrosEDI {
    QString numeroND;       // first dispatch-note number; "0" or blank: the group's current number
    QString segundoNumero;  // the pick-up number given with it
    QString conteudo;
    QString pagador;
    QString embalagem;
    std::optional<QStringList> notasFiscais;  // the invoices selected, or none
    bool reimportacao = false;
    std::optional<QStringList> romaneios;  // the manifests selected, or none
    bool dhlOtm = false;                   // the "DHL OTM-FFM" option
    QString grupoRomaneio;
    QString numeroRomaneio;
    QString grupoColeta;
};

// The main form: the main menu (locked until a login applies the user's rights), the tool bar
// with the red label of the last error and the buttons for changing operator and leaving, the
// status bar of the session, the logo and the contact-channels panel. It records every use of a
// menu item, opens the screens of the items by class name, answers the start messages 2025 and
// 2026 and keeps the context of the EDI imports.
class TFMenuOperacional : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMenuOperacional(QWidget* parent = nullptr);
    ~TFMenuOperacional() override;

    // The application-wide error handler: a friendly text for the error from the database, in the
    // label of the tool bar and in a message box above every window; the focus goes back to the
    // control where the error arose.
    void Exception(QObject* sender, const QString& mensagem);
    // Presents an error text to the user.
    void MostraErro(const QString& texto);

    // The exit button: asks for confirmation once, then asks the window to close.
    void BtnSairClick();
    // Menu Manutenção > "Atualização" (and the login of an out-of-date program): starts the
    // updater of the working folder and ends the program without the close query, so without
    // waiting for background work. Before the main loop runs, the start-up sees Encerrando()
    // and does not start it.
    void Atualizao1Click();
    bool SaidaConfirmada() const { return m_saidaConfirmada; }
    bool Encerrando() const { return m_encerrando; }

    // --- Menu access -------------------------------------------------------------------------
    // Builds the main menu, locked, unless it is built already (every call below that needs the
    // menu makes sure of it).
    void MontaMenu();
    // Every top menu enabled, every item of the two levels below disabled.
    void BloqueiaMenus();
    // Opens the rights of the logged user and company group and applies them to the menu, then
    // LiberaMenusCliente.
    void AplicaAcessoMenus();
    // A user who follows clients' invoices gets their items whatever the rights say.
    void LiberaMenusCliente();
    // Records one use of a menu item (its caption as defined) for the logged user; a database
    // error stops the caller.
    void RegistraMenuUsado(const QString& caption);
    // The action of a main-menu item (what a click on it runs).
    void ExecutaItemMenu(QAction* action);
    // The handler of an item whose action is the form's own, by the item's name or by the
    // handler's name of the item list. Later items register theirs here.
    void DefineAcao(const QString& nome, std::function<void()> acao);
    // Opens a screen by class name, modal or not; a class this build does not have is reported.
    // Answers the screen (null when not available, or when a modal one has closed).
    QWidget* AbreTela(const QString& classe, bool modal);
    void DesabilitaEnquantoAberta(QAction* action, QWidget* tela);
    void GeraArquivoFaturaDHL();
    // Ctrl with the right button on a data grid: the column dialog for that grid, modal.
    void GradeMouseDown(korv::ui::DBGrid& grade);
    // The item of the menu with that component name (null when none).
    QAction* ItemDoMenu(const QString& nome);

    // The batch undo of ND conversions ("Desvincula ND do Doc. Fiscal"), modal, after recording
    // the use. No item of the menu runs it.
    void DesvinculaNDdoDocFiscal1Click();
    // The simplified ND issue ("Emissão Simplificada de Nota de Despacho"), modal. No item of the
    // menu runs it.
    void LanamentoSimplificadodeND1Click();

    // --- Change of operator ------------------------------------------------------------------
    // btnSenha: asks, then TrocaOperador.
    void BtnSenhaClick();
    // Locks the menu, clears the session and the status bar and runs the login again.
    void TrocaOperador();
    // Manutenção > "Alterar Senha": the logged user changes his password (current, new and
    // confirmation); the stored one is never cleared, and the session goes on.
    void AlterarSenha1Click();

    // --- EDI import context ------------------------------------------------------------------
    // Keeps the values and makes sure the session table #importaEDI exists.
    void GuardaParametrosEDI(const ParametrosEDI& parametros);
    // Growing prefixes of the context: ND and second number; plus content; plus payer; plus
    // packaging, NF list and re-import flag; everything.
    ParametrosEDI LeParametrosEDIND() const;
    ParametrosEDI LeParametrosEDIConteudo() const;
    ParametrosEDI LeParametrosEDIPagador() const;
    ParametrosEDI LeParametrosEDIEmbalagem() const;
    ParametrosEDI LeParametrosEDI() const { return m_parametrosEDI; }

    // --- Workstation -------------------------------------------------------------------------
    // The IP address (IPv4, not the loopback when another exists) and the host name.
    static std::pair<QString, QString> LeEnderecoIP();
    static QString LeUsuarioWindows();

    // Panels of the status bar, from 0.
    void setPainel(int painel, const QString& texto);
    QString painel(int painel) const;

    // Whether the error label is shown on the tool bar.
    bool MensagemErroVisivel() const;

    QToolBar* ToolBar1;
    QToolButton* btnSenha;
    QToolButton* BtnSair;
    korv::ui::ElidedLabel* LblMensagem;  // the last error, elided to the room of the tool bar
    QAction* Atualizao1 = nullptr;  // with the menu (MontaMenu)
    QAction* AlterarSenha1 = nullptr;
    QLabel* ImgLogo;
    QTextBrowser* WebBrowserCanais;
    TAcessoMenu* Acesso;

    // How the update item starts the updater: a detached process (replaced in tests).
    std::function<void(const QString& programa)> iniciaPrograma;
    // How the change of operator runs the login (replaced in tests): answers whether somebody
    // logged in.
    std::function<bool(TFMenuOperacional* menu)> executaLogin;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void montaTela();
    void mostraValoresIniciais();
    bool podeFechar();
    void abreGerador(const QString& classe);

    std::vector<QLabel*> m_paineis;
    QAction* m_acaoLblMensagem = nullptr;
    bool m_saidaConfirmada = false;
    bool m_encerrando = false;
    bool m_menuMontado = false;
    // The menu items' own actions by item name, filled through DefineAcao by
    // RegistraAcoesMenuPrincipal (app/UMenuItensAcoes.cpp) when the menu is built; an item
    // without one opens its screen.
    using AcoesMenu = QHash<QString, std::function<void()>>;
    AcoesMenu m_acoes;
    ParametrosEDI m_parametrosEDI;
};

// The main form of the run (null before it is created).
extern TFMenuOperacional* FMenuOperacional;
// Whether dispatch notes are printed with their values (workstation setting IMPRESSAO / VALOR ND,
// read when the main form is created).
extern bool ImprimeValorND;
