/*
 * Logs a user in, sets a first password and changes an existing one, all in one dialog whose path
 * m_modo selects. Enter, a click on the message label or the automatic login leads to Ok, which
 * waits for the connection opened in the background, checks the program's version, then the user
 * and the password, and has preparaSessao fill the session globals, the status bar and the menu
 * rights. An account with an empty password first goes through the confirmation panel. The outcome
 * is left in the global UsuarioAutenticado, which Executa returns and done reads before it shows
 * the main form.
 */
#include "app/USenha.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UTempoInicio.h"
#include "FuncaoGlobal/UWeb.h"
#include "app/UMenuOperacional.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"

namespace {

// The two limits must stay equal: previewKeyPress holds the password edit to the user's limit too.
constexpr int kTamanhoUsuario = 10;
constexpr int kTamanhoSenha = 10;
// The print port of the session until the user's own is read.
const QString kPortaImpressaoPadrao = QStringLiteral("/dev/lp0");
// The values are passed as a list in the order of the placeholders, so the group comes first and
// the user second. Upper and lower case count as the same name.
const QString kFiltroUsuarioLogado =
    QStringLiteral("cod_grupoempresa = :grupo and upper(usuario) = upper(:usuario)");

// A reserved support account that never logs in here (a setting; none by default).
QString contaSuporte()
{
    return qEnvironmentVariable("KORVELTA_CONTA_SUPORTE").trimmed();
}

// The file time of the running executable serves as the program's version: it goes to the version
// check and into the title of the main form, so copying the file with a new time changes the
// version.
QDateTime dataExecutavel()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
}

// A width of 0 keeps the whole text; a width of 2 leaves "AB" of "ABC".
QString texto(const korv::db::Dataset& query, const char* campo, int largura = 0)
{
    const QString value = query.fieldByName(QString::fromLatin1(campo)).asString();
    return largura > 0 ? value.left(largura) : value;
}

// The text of a field of the current row; empty when the query found no row.
QString textoSeHouver(const korv::db::Dataset& query, const char* campo, int largura = 0)
{
    return query.eof() ? QString() : texto(query, campo, largura);
}

void erro(QWidget* owner, const QString& mensagem)
{
    MensagemSistema(owner, mensagem, MB_ICONERROR | MB_OK);
}

}  // namespace

// With the arguments "grp:1" and "user:ana" the texts from positions 4 and 5 on give group 1 and
// user ana. The prefixes match in lower case alone, a repeated one replaces the earlier value, and
// other arguments are passed over.
std::optional<LoginAutomatico> DadosLoginAutomatico(const QStringList& argumentos, const QString& senha)
{
    LoginAutomatico login;
    for (const QString& argumento : argumentos) {
        if (argumento.startsWith(QLatin1String("grp:")))
            login.grupo = argumento.mid(4).trimmed();
        else if (argumento.startsWith(QLatin1String("user:")))
            login.usuario = argumento.mid(5).trimmed();
    }
    login.senha = senha.trimmed();
    // All three or nothing: with a part missing, the automatic login would stop at a message about
    // an empty field.
    if (login.grupo.isEmpty() || login.usuario.isEmpty() || login.senha.isEmpty())
        return std::nullopt;
    return login;
}

// A password given outside the keyboard, as the login's keys would have typed it (the keys are
// upper-cased and stripped of accents): otherwise the first login's confirmation, typed, would
// never match it, and the password stored would be one no clerk can type.
static QString comoDigitada(const QString& texto)
{
    // FiltraTecla changes the character in place, and one it turns to null is dropped, so the
    // result can be shorter than the text given.
    QString digitada;
    for (QChar tecla : texto) {
        FiltraTecla(tecla);
        if (!tecla.isNull())
            digitada += tecla;
    }
    return digitada;
}

std::optional<QString> TextoExpiracaoSenha(std::optional<int> diasSenha)
{
    // An unknown age or one of 79 days gives no notice; 80 days give "10 dia(s)", 89 give 1 and 90
    // give 0.
    if (!diasSenha || *diasSenha < 80)
        return std::nullopt;
    return QStringLiteral("Atenção!\nVocê deve alterar sua senha no prazo de %1 dia(s).")
        .arg(90 - *diasSenha);
}

TFSenha::TFSenha(TFMenuOperacional* menu, QWidget* parent, Modo modo)
    : korv::ui::DialogForm(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_menu(menu),
      m_modo(modo)
{
    // Executa and AlteraSenha hold the dialog in a unique_ptr; deletion on close would free it a
    // second time.
    setAttribute(Qt::WA_DeleteOnClose, false);
    montaTela();
    m_confirmacaoDigitada = false;
    // The form has to see the keys before its edits do: previewKeyDown and previewKeyPress depend
    // on it.
    setKeyPreview(true);
    // A password change happens inside a running session, so the connection is not opened, the
    // print port stays the user's own and no automatic login is timed.
    if (m_modo == Modo::AlteracaoSenha) {
        preparaAlteracaoSenha();
        return;
    }
    MarcaTempoInicio("login construído");
    PortaImpressao = kPortaImpressaoPadrao;
    abreConexaoEmParalelo();
    tmAutoLogin->start();
}

TFSenha::~TFSenha()
{
    // The callback captures this window, so it is removed before the wait; left in place, it could
    // call into an object being destroyed.
    if (!FDMDataBase)
        return;
    // Whoever uses the connection next finds the opening ended; a failure nobody asked about
    // any more goes unreported.
    FDMDataBase->aoTerminarAbertura = nullptr;
    // An exception leaving a destructor ends the program, so a failed opening stops here.
    try {
        FDMDataBase->AguardaAbertura();
    } catch (...) {
    }
}

namespace {

// The run's first statement: it opens the main connection (connect, session settings, the
// session's temporary schema).
void primeiraConsulta(korv::db::Connection* conexao)
{
    // The "if not exists" lets the same statement run again on a connection that is open already,
    // as happens at a change of operator.
    conexao->execute(QStringLiteral("create temp table if not exists auxversaosistema as select 1 as campo"));
}

}  // namespace

void TFSenha::AbreConexaoAntecipada()
{
    // Does nothing without a data module, while an opening is under way or once the connection is
    // open, so the start-up and the login window may both call it.
    if (!FDMDataBase || FDMDataBase->AberturaPendente() || FDMDataBase->ADODatabase->isOpen())
        return;
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    FDMDataBase->AbreEmSegundoPlano([conexao] { primeiraConsulta(conexao); });
}

// The login window needs no database to be shown and typed into, so the first statement runs
// on the data module's opening thread meanwhile (started before the splash by
// AbreConexaoAntecipada, or here); nothing else touches the connection until aguardaConexao has
// waited for it. At a change of operator the connection is open already and other windows may
// be using it: the statement runs here.
void TFSenha::abreConexaoEmParalelo()
{
    if (!FDMDataBase)
        return;
    if (!FDMDataBase->AberturaPendente() && FDMDataBase->ADODatabase->isOpen()) {
        // This runs inside the constructor: an exception let out here would leave no login window
        // at all.
        try {
            primeiraConsulta(FDMDataBase->ADODatabase);
        } catch (const std::exception& error) {
            TrataExcecao(this, error);
        }
        return;
    }
    AbreConexaoAntecipada();
    // A failure is shown as soon as it is known, not only at the first Enter.
    FDMDataBase->aoTerminarAbertura = [this] { aguardaConexao(); };
    // The opening may have ended before the callback was set, in which case nobody would call it.
    // The timer of 0 collects the result once the event loop runs; if the callback comes as well,
    // the later call finds nothing pending.
    if (FDMDataBase->AberturaTerminada())
        QTimer::singleShot(0, this, [this] { aguardaConexao(); });
}

void TFSenha::aguardaConexao()
{
    // With no opening pending it returns at once, so the callback, the timer of 0 and every Ok can
    // call it freely.
    if (!FDMDataBase || !FDMDataBase->AberturaPendente())
        return;
    try {
        FDMDataBase->AguardaAbertura();
        MarcaTempoInicio("primeira consulta");
    } catch (const std::exception& error) {
        TrataExcecao(this, error);
    }
}

void TFSenha::montaTela()
{
    // The style sheet below selects by this object name and by those of the two panels; renaming
    // one of them loses its colours.
    setObjectName(QStringLiteral("FSenha"));
    setWindowTitle(QStringLiteral("Senha para Acesso"));
    // Only the form's own labels and edits: its message boxes are its children too and keep
    // the standard look.
    setStyleSheet(QStringLiteral(
        "TFSenha { background-color: black; } "
        "#FSenha > QLabel, #P_NovaSenha > QLabel, #P_Confirma > QLabel { color: white; } "
        "#FSenha > QLineEdit, #P_NovaSenha > QLineEdit, #P_Confirma > QLineEdit "
        "{ lineedit-password-character: 35; background-color: white; color: black; } "
        "#FSenha > QLineEdit:disabled { background-color: #d4d4d4; color: #404040; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);

    auto* title = new QLabel(QStringLiteral("Senha para Acesso"), this);
    title->setObjectName(QStringLiteral("LblTitulo"));
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(title, 1);
    BtnSair = new QPushButton(QStringLiteral("X"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setToolTip(QStringLiteral("Fecha janela / Finaliza aplicativo"));
    BtnSair->setFixedWidth(28);
    // Without focus of its own, the button does not take the cursor out of the edit being typed
    // in.
    BtnSair->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(BtnSair);
    layout->addLayout(bar);

    auto* fields = new QGridLayout;
    // The edit parameter is a reference to the member pointer, so one call both creates the edit
    // and stores it. Qt tabs through widgets in the order they are created, so the order of the
    // calls is also the order of the Tab key.
    auto addField = [&](int row, const QString& label, QLineEdit*& edit, const char* name,
                        const QString& hint) {
        fields->addWidget(new QLabel(label, this), row, 0);
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setToolTip(hint);
        fields->addWidget(edit, row, 1);
    };
    addField(
        0, QStringLiteral("Grupo"), Edt_Grupo, "Edt_Grupo",
        QStringLiteral("Código do Grupo Empresa\n1 - São Paulo\n2 - Belo Horizonte\n3 - Rio de Janeiro"));
    BtnLoc = new QPushButton(QStringLiteral("..."), this);
    BtnLoc->setObjectName(QStringLiteral("BtnLoc"));
    BtnLoc->setToolTip(QStringLiteral("Pesquisa de Grupo  Empresa"));
    BtnLoc->setFocusPolicy(Qt::NoFocus);
    BtnLoc->setFixedWidth(28);
    fields->addWidget(BtnLoc, 0, 2);
    addField(1, QStringLiteral("Usuário"), Ed_Usuario, "Ed_Usuario",
             QStringLiteral("Digite o seu nome de usuário"));
    Ed_Usuario->setMaxLength(kTamanhoUsuario);
    addField(2, QStringLiteral("Senha"), Ed_Senha, "Ed_Senha", QStringLiteral("Digite sua senha"));
    Ed_Senha->setMaxLength(kTamanhoSenha);
    Ed_Senha->setEchoMode(QLineEdit::Password);
    layout->addLayout(fields);

    P_NovaSenha = new QFrame(this);
    P_NovaSenha->setObjectName(QStringLiteral("P_NovaSenha"));
    auto* nova = new QHBoxLayout(P_NovaSenha);
    nova->addWidget(new QLabel(QStringLiteral("Nova Senha"), P_NovaSenha));
    Ed_NovaSenha = new QLineEdit(P_NovaSenha);
    Ed_NovaSenha->setObjectName(QStringLiteral("Ed_NovaSenha"));
    Ed_NovaSenha->setToolTip(QStringLiteral("Digite a nova senha"));
    Ed_NovaSenha->setMaxLength(kTamanhoSenha);
    Ed_NovaSenha->setEchoMode(QLineEdit::Password);
    nova->addWidget(Ed_NovaSenha);
    // Shown in the password change alone, by preparaAlteracaoSenha.
    P_NovaSenha->setVisible(false);
    layout->addWidget(P_NovaSenha);

    P_Confirma = new QFrame(this);
    P_Confirma->setObjectName(QStringLiteral("P_Confirma"));
    auto* confirm = new QGridLayout(P_Confirma);
    auto* aviso = new QLabel(QStringLiteral("Usuário sem senha: a senha digitada será a sua nova senha.\n"
                                            "Digite-a novamente para confirmar e pressione \"Enter\"."),
                             P_Confirma);
    aviso->setObjectName(QStringLiteral("LblNovaSenha"));
    confirm->addWidget(aviso, 0, 0, 1, 2);
    confirm->addWidget(new QLabel(QStringLiteral("Confirmar Senha"), P_Confirma), 1, 0);
    Ed_Confirma = new QLineEdit(P_Confirma);
    Ed_Confirma->setObjectName(QStringLiteral("Ed_Confirma"));
    Ed_Confirma->setToolTip(QStringLiteral("Confime sua senha"));
    Ed_Confirma->setMaxLength(kTamanhoSenha);
    Ed_Confirma->setEchoMode(QLineEdit::Password);
    confirm->addWidget(Ed_Confirma, 1, 1);
    // This is more than looks: in a login, Ok and TrataSenha take the panel being hidden to mean
    // that no first password is being confirmed.
    P_Confirma->setVisible(false);
    layout->addWidget(P_Confirma);

    LblMensagem = new QLabel(QStringLiteral("Identifique-se e pressione \"Enter\""), this);
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    LblMensagem->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter watches for the mouse button being released over
    // it and calls Ok.
    LblMensagem->installEventFilter(this);
    layout->addWidget(LblMensagem);

    tmAutoLogin = new QTimer(this);
    tmAutoLogin->setObjectName(QStringLiteral("tmAutoLogin"));
    // Gives a clerk three seconds to start typing a group, which stops the timer, before the
    // automatic login fills the fields.
    tmAutoLogin->setInterval(3000);
    connect(tmAutoLogin, &QTimer::timeout, this, &TFSenha::tmAutoLoginTimer);
    connect(BtnSair, &QPushButton::clicked, this, &TFSenha::BtnSairClick);
    // Watched for the loss of focus, when the typed name is copied to UsuarioLogado.
    Ed_Usuario->installEventFilter(this);

    // The size has to be settled before centring, since the position is worked out from it. In a
    // free area centred on (959, 539), a window of 400 by 200 has its own centre at (199, 99) and
    // goes to (760, 440).
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// A black window without a frame: its edge is drawn, so that it stands out on a dark desktop.
void TFSenha::paintEvent(QPaintEvent* event)
{
    korv::ui::DialogForm::paintEvent(event);
    QPainter pintor(this);
    pintor.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 2));
    pintor.drawRect(rect().adjusted(1, 1, -1, -1));
}

bool TFSenha::Executa(TFMenuOperacional* menu)
{
    auto senha = std::make_unique<TFSenha>(menu);
    korv::ui::DialogHost::exec(*senha);
    // The answer is the global and not the result of exec, so it speaks of this dialog just when
    // UsuarioAutenticado was false before the call.
    return UsuarioAutenticado;
}

// The cast picks the constructor that takes a menu. That one runs to its end before m_criaMenu is
// set, so nothing called from it can count on the function; Ok is where it is used.
TFSenha::TFSenha(CriaMenu criaMenu) : TFSenha(static_cast<TFMenuOperacional*>(nullptr))
{
    m_criaMenu = std::move(criaMenu);
}

bool TFSenha::Executa(CriaMenu criaMenu)
{
    auto senha = std::make_unique<TFSenha>(std::move(criaMenu));
    korv::ui::DialogHost::exec(*senha);
    return UsuarioAutenticado;
}

bool TFSenha::AlteraSenha(TFMenuOperacional* menu)
{
    auto senha = std::make_unique<TFSenha>(menu, nullptr, Modo::AlteracaoSenha);
    // UsuarioAutenticado speaks of the login, so here the dialog's own result counts: accepted
    // once TrocaSenha has changed the password.
    return korv::ui::DialogHost::exec(*senha) == QDialog::Accepted;
}

// The logged account is fixed; the form asks for the current password, the new one and its
// confirmation. The stored password stays as it is until the new one replaces it.
void TFSenha::preparaAlteracaoSenha()
{
    setWindowTitle(QStringLiteral("Alterar Senha"));
    // This label and the notice below are not members and are found by object name; if montaTela
    // named them otherwise, the pointer here would be null.
    findChild<QLabel*>(QStringLiteral("LblTitulo"))->setText(QStringLiteral("Alterar Senha"));
    // The account has a password: the notice of a first password does not apply.
    findChild<QLabel*>(QStringLiteral("LblNovaSenha"))->setVisible(false);
    Edt_Grupo->setText(QString::number(GrupoEmpresaLogado));
    Ed_Usuario->setText(UsuarioLogadoCurto);
    // These show the account and are not read again: TrocaSenha takes group and user from the
    // session globals.
    for (QWidget* fixo : std::initializer_list<QWidget*>{Edt_Grupo, Ed_Usuario, BtnLoc})
        fixo->setEnabled(false);
    Ed_Senha->setToolTip(QStringLiteral("Digite sua senha atual"));
    P_NovaSenha->setVisible(true);
    P_Confirma->setVisible(true);
    // The two panels add height, so the window is sized a second time.
    adjustSize();
    Ed_Senha->setFocus();
}

// --- Keys -----------------------------------------------------------------------------------------

bool TFSenha::previewKeyDown(QKeyEvent& event)
{
    // The main Enter key and the one of the keypad both start Ok, whichever edit has the focus.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    Ok();
    return true;
}

void TFSenha::previewKeyPress(QChar& key)
{
    // Both calls may change the key in place; a null key means that the character is swallowed.
    TrataTecla(key);
    FiltraTecla(key);
    if (key.isNull())
        return;
    QWidget* focus = focusWidget();
    const bool backspace = key.unicode() == 8;
    // Backspace gets through, otherwise a full edit could not be shortened. At 10 characters the
    // text is cut to the limit and the new key dropped.
    if ((focus == Ed_Usuario || focus == Ed_Senha) && !backspace) {
        auto* edit = static_cast<QLineEdit*>(focus);
        if (edit->text().size() >= kTamanhoUsuario) {
            edit->setText(edit->text().left(kTamanhoUsuario));
            key = QChar(0);
        }
    } else if (focus == Edt_Grupo) {
        // Somebody is typing a login by hand, and the automatic one must not overwrite it.
        tmAutoLogin->stop();
        if (!key.isDigit() && !backspace)
            key = QChar(0);
    } else if (focus == Ed_Confirma) {
        // From here on Ok takes its confirmation branch; an Enter before that goes through
        // TrataUsuario again.
        m_confirmacaoDigitada = true;
    }
}

bool TFSenha::eventFilter(QObject* watched, QEvent* event)
{
    // Both events are just observed; whether they go on to the widget is left to the base filter.
    if (watched == Ed_Usuario && event->type() == QEvent::FocusOut)
        Ed_UsuarioExit();
    else if (watched == LblMensagem && event->type() == QEvent::MouseButtonRelease)
        Ok();
    return korv::ui::DialogForm::eventFilter(watched, event);
}

void TFSenha::Ed_UsuarioExit()
{
    UsuarioLogado = Ed_Usuario->text();
}

// --- The login ------------------------------------------------------------------------------------

void TFSenha::Ok()
{
    if (m_modo == Modo::AlteracaoSenha) {
        TrocaSenha();
        return;
    }
    CursorEspera espera;
    // From the first attempt on, the login works on the main form as when it was given one.
    if (!m_menu && m_criaMenu)
        m_menu = m_criaMenu();
    // The version check and the queries after it use the main connection, which must not be
    // touched while its opening still runs in the background.
    aguardaConexao();
    // isHidden tells whether the panel itself was hidden; isVisible would also be false while the
    // whole window is not on the screen.
    if (!P_Confirma->isHidden()) {
        // Group and user are locked while a first password is confirmed: the account is the one
        // whose password was found empty.
        Edt_Grupo->setText(QString::number(m_grupoConfirmacao));
        Ed_Usuario->setText(m_usuarioConfirmacao);
    }
    // Copied again because Enter pressed inside the user edit causes no loss of focus, and
    // TrataUsuario and TrataSenha query with this global.
    UsuarioLogado = Ed_Usuario->text();
    // A check that fails does not bar the login: the user is told and goes on. An out-of-date
    // program is another case, reported by AtualizacaoKorvelta itself and seen in the test after
    // this block.
    try {
        AtualizacaoKorvelta();
    } catch (const std::exception&) {
        MensagemSistema(this,
                        QStringLiteral("Não foi possível verificar se existem atualizações disponíveis!"),
                        MB_ICONINFORMATION);
    }
    if (m_menu && m_menu->Encerrando()) {
        // An out-of-date program: the updater runs and the program ends without a login.
        reject();
        return;
    }
    try {
        if (!m_confirmacaoDigitada) {
            // A refusal has put the focus on the field its message names.
            if (!TrataUsuario())
                return;
            if (!TrataSenha(Ed_Senha->text())) {
                Ed_Senha->setFocus();
                return;
            }
        } else {
            TrataSenha(Ed_Senha->text());
        }
        preparaSessao();
    } catch (const korv::db::Abort&) {
        // The throws in this class show their message first, so nothing more is said; the window
        // stays open for another attempt.
        return;
    }
    // Set once the session is ready, and before accept(), which runs done, where the flag decides
    // whether the main form is shown.
    UsuarioAutenticado = true;
    accept();
}

void TFSenha::preparaSessao()
{
    Ed_Usuario->setEnabled(true);
    UsuarioLogadoCurto = Ed_Usuario->text().left(kTamanhoUsuario);
    GrupoEmpresaLogado = grupoDigitado();
    // The password itself is forgotten here: web sessions are opened with this credential.
    EmiteCredencialWeb(GrupoEmpresaLogado, UsuarioLogadoCurto, Ed_Senha->text());
    // Has to come before the status bar is filled: it reads the group's name and initials shown
    // there.
    CarregaConfiguracaoGrupo(GrupoEmpresaLogado);

    if (m_menu) {
        // Atualizao1 and AlterarSenha1 are null until the menu is built, and they are used a few
        // steps below.
        m_menu->MontaMenu();
        m_menu->setPainel(0, NomeGrupoEmpresa);
        m_menu->setPainel(1, SiglaGrupoEmpresa);
        m_menu->setPainel(2, UsuarioLogadoCurto);
        // The number of the PostgreSQL server process behind the main connection, by which this
        // session can be found on the server.
        m_menu->setPainel(7, ConsultaValor(QStringLiteral("select pg_backend_pid()")).toString());
        m_menu->Atualizao1->setEnabled(true);
        m_menu->AlterarSenha1->setEnabled(true);
        m_menu->AplicaAcessoMenus();
    }

    try {
        // A false answer is no failure: the rights are then reloaded on the same connection.
        // Failures arrive as DbError. The tariff connection is left alone unless
        // RedirecionaTarifario is set.
        if (!CriaTabelasSessaoPrincipal())
            RecarregaDireitosSessao(FDMDataBase->ADODatabase);
        if (RedirecionaTarifario && !CriaTabelasSessao(FDMDataBase->AdoDataBaseTarifario))
            RecarregaDireitosSessao(FDMDataBase->AdoDataBaseTarifario);
    } catch (const korv::db::DbError& error) {
        encerraSessaoRecusada(error.message());
        // Takes control back to Ok, which leaves the dialog open without setting
        // UsuarioAutenticado.
        throw korv::db::Abort();
    }
}

// Without its session tables the stored procedures would run without the user and his rights:
// the login is not completed.
void TFSenha::encerraSessaoRecusada(const QString& motivo)
{
    if (m_menu) {
        m_menu->BloqueiaMenus();
        // The same four panels that preparaSessao has filled; a panel added there has to be
        // cleared here too.
        for (int painel : {0, 1, 2, 7})
            m_menu->setPainel(painel, QString());
    }
    LimpaSessao();
    erro(this, QStringLiteral("Não foi possível preparar a sessão do usuário no banco de dados; "
                              "o acesso não foi liberado.\n") +
                   motivo);
}

int TFSenha::grupoDigitado() const
{
    // Keys typed into the group edit are held to digits by previewKeyPress, and TrataUsuario
    // refuses an empty field before it calls this.
    return StrToInt(Edt_Grupo->text());
}

bool TFSenha::TrataUsuario()
{
    const QString reserved = contaSuporte();
    // The reserved account is turned away before any query and without a message; the cursor just
    // goes back to the user edit. Case is ignored here as in the database filter.
    if (!reserved.isEmpty() && UsuarioLogado.compare(reserved, Qt::CaseInsensitive) == 0) {
        Ed_Usuario->setFocus();
        return false;
    }
    if (Edt_Grupo->text().isEmpty()) {
        erro(this, QStringLiteral("- Obrigatório Preencher o campo Grupo."));
        Edt_Grupo->setFocus();
        return false;
    }
    if (Ed_Usuario->text().isEmpty()) {
        erro(this, QStringLiteral("- Obrigatório Preencher o campo Usuário."));
        Ed_Usuario->setFocus();
        return false;
    }
    const int grupo = grupoDigitado();
    QueryPtr user = ExecutaSql(QStringLiteral("select usuario, setor, idgrupo, "
                                              "case when liquida_rol_em_thread = 1 then 'S' else 'N' end "
                                              "as liquida_rol_em_thread, id_usuario "
                                              "from dbo.modulousua where ") +
                                   kFiltroUsuarioLogado,
                               {grupo, UsuarioLogado});
    // Exactly one row counts as found; none and several both end as a user not registered.
    const bool found = user->recordCount() == 1;
    if (found) {
        SetorUsuario = texto(*user, "setor", 2);
        LiquidaRolEmThread = texto(*user, "liquida_rol_em_thread", 1);
        IdUsuarioLogado = user->fieldByName(QStringLiteral("id_usuario")).asInteger();
        DepartamentoUsuario =
            ConsultaValor(QStringLiteral("select grupo from dbo.korvgrupo where idgrupo = :idgrupo"),
                          {user->fieldByName(QStringLiteral("idgrupo")).value()})
                .toString();
    } else {
        erro(this, QStringLiteral("- Usuário não cadastrado."));
        Ed_Usuario->setFocus();
    }
    const korv::db::Variant exibe =
        ConsultaValor(QStringLiteral("select * from dbo.stored_exibevalores(:usuario)"), {UsuarioLogado});
    // A null from the database counts as "N"; otherwise the first character is kept.
    ExibeValores = korv::db::isNullValue(exibe) ? QStringLiteral("N") : exibe.toString().left(1);
    return found;
}

bool TFSenha::TrataSenha(const QString& senha)
{
    if (Ed_Senha->text().isEmpty()) {
        erro(this, QStringLiteral("- Obrigatório Preencher o campo Senha."));
        Ed_Senha->setFocus();
        return false;
    }
    const int grupo = grupoDigitado();
    // The panel tells two phases apart: while it is hidden the password is checked against the
    // account, and while it is shown the one typed twice is stored.
    if (P_Confirma->isHidden()) {
        if (ConsultaValor(QStringLiteral("select dbo.issenhavazia(:grupo, :usuario)"), {grupo, UsuarioLogado})
                .toBool()) {
            m_grupoConfirmacao = grupo;
            m_usuarioConfirmacao = UsuarioLogado;
            mostraConfirmacao(true);
            // No login yet: the panel is open now, and an Ok given after the confirmation is typed
            // goes on to the second phase below.
            return false;
        }
        QueryPtr user = ExecutaSql(
            QStringLiteral(
                "select email, porta_impress, servsql, porta_impress_alt from dbo.modulousua where ") +
                kFiltroUsuarioLogado,
            {grupo, UsuarioLogado});
        if (!user->eof()) {
            EmailUsuarioLogado = texto(*user, "email");
            ServidorSqlUsuario = texto(*user, "servsql");
            PortaImpressao = texto(*user, "porta_impress");
            PortaImpressaoAlternativa = texto(*user, "porta_impress_alt");
        }
        // The comparison is made in the database and a yes or no comes back, so the stored
        // password does not reach the program.
        const bool valid = ConsultaValor(QStringLiteral("select dbo.issenhavalida(:grupo, :usuario, :senha)"),
                                         {grupo, UsuarioLogado, senha})
                               .toBool();
        if (!valid) {
            erro(this, QStringLiteral("- Senha Inválida."));
            // The main form may exist already, as at a change of operator, so its menu is locked
            // again.
            if (m_menu)
                m_menu->BloqueiaMenus();
        }
        return valid;
    }

    if (senha != Ed_Confirma->text()) {
        erro(this, QStringLiteral("- Senha não confere ! Redigite novamente."));
        Ed_Confirma->clear();
        Ed_Confirma->setFocus();
        // An exception and not false, because Ok does not look at the answer in this phase: Abort
        // is what stops the login.
        throw korv::db::Abort();
    }
    try {
        // The database stores it only while the account still has no password.
        ExecutaSql(
            QStringLiteral("select dbo.stored_iae_senha(:cod_grupoempresa, :usuario, :senha)"),
            {m_grupoConfirmacao, m_usuarioConfirmacao.left(kTamanhoUsuario), senha.left(kTamanhoSenha)},
            EXECUTA_COMANDO);
    } catch (const korv::db::DbError& error) {
        erro(this, error.message());
        // Back to the first phase: the panel closes, both passwords are emptied and the flag goes
        // down, so the next Ok asks the database about the account afresh.
        mostraConfirmacao(false);
        Ed_Senha->clear();
        Ed_Confirma->clear();
        m_confirmacaoDigitada = false;
        Ed_Senha->setFocus();
        throw korv::db::Abort();
    }
    // Comes before the focus is set: the user edit is disabled while the panel is open, and a
    // disabled widget cannot take the focus.
    mostraConfirmacao(false);
    Ed_Usuario->setFocus();
    return false;
}

void TFSenha::mostraConfirmacao(bool visivel)
{
    P_Confirma->setVisible(visivel);
    Ed_Confirma->setVisible(visivel);
    // The password typed first stays in sight (masked, closed for typing) while it is confirmed.
    Ed_Senha->setEnabled(!visivel);
    Ed_Usuario->setEnabled(!visivel);
    Edt_Grupo->setEnabled(!visivel);
    BtnLoc->setEnabled(!visivel);
    // Disabling the edit that has the focus moves the focus elsewhere, so it is placed after the
    // locks.
    if (visivel)
        Ed_Confirma->setFocus();
}

void TFSenha::TrocaSenha()
{
    // The three tests follow the order of the fields, and the database is not asked until all of
    // them pass. An empty confirmation fails the third, since the new password is not empty by
    // then.
    if (Ed_Senha->text().isEmpty()) {
        erro(this, QStringLiteral("- Obrigatório Preencher o campo Senha."));
        Ed_Senha->setFocus();
        return;
    }
    if (Ed_NovaSenha->text().isEmpty()) {
        erro(this, QStringLiteral("- Obrigatório Preencher o campo Nova Senha."));
        Ed_NovaSenha->setFocus();
        return;
    }
    if (Ed_NovaSenha->text() != Ed_Confirma->text()) {
        erro(this, QStringLiteral("- Senha não confere ! Redigite novamente."));
        Ed_Confirma->clear();
        Ed_Confirma->setFocus();
        return;
    }
    CursorEspera espera;
    // The current and the new password go in one call, so checking the one and storing the other
    // are a single step for the program. False is reported as a wrong current password.
    const bool alterada =
        ConsultaValor(QStringLiteral("select dbo.stored_altera_senha(:grupo, :usuario, :atual, :nova)"),
                      {GrupoEmpresaLogado, UsuarioLogadoCurto, Ed_Senha->text(), Ed_NovaSenha->text()})
            .toBool();
    if (!alterada) {
        erro(this, QStringLiteral("- Senha Inválida."));
        Ed_Senha->clear();
        Ed_Senha->setFocus();
        return;
    }
    MensagemSistema(this, QStringLiteral("Senha alterada com sucesso."), MB_ICONINFORMATION);
    // Closes the dialog as accepted, which AlteraSenha turns into its answer; done leaves the main
    // form alone in this mode.
    accept();
}

void TFSenha::AtualizacaoKorvelta()
{
    korv::db::StoredProc versao(FDMDataBase->ADODatabase, QStringLiteral("Stored_Verifica_Versao_Sistema"));
    versao.setObjectName(QStringLiteral("Stored_Verifica_Versao_Sistema"));
    const QDateTime data = dataExecutavel();
    versao.parameters().byName(QStringLiteral("@data")).value = data;
    // Goes in empty and is read back after the call: a text means that this version is not
    // accepted, and an empty one lets the login go on.
    versao.parameters().byName(QStringLiteral("@ret_msg")).value = QString();
    versao.execute();
    const QString mensagem = versao.parameters().byName(QStringLiteral("@ret_msg")).asString();
    if (!mensagem.isEmpty()) {
        MensagemSistema(this, mensagem, MB_ICONERROR);
        // Starting the updater can set Encerrando(), which Ok tests right after this method.
        // Without a main form the message is all that happens.
        if (m_menu)
            m_menu->Atualizao1Click();
    }
    if (m_menu) {
        m_menu->setWindowTitle(QStringLiteral("Korvelta Cargas Aéreas - Versão ") +
                               data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    }
}

void TFSenha::CarregaConfiguracaoGrupo(int grupo)
{
    QueryPtr config = ExecutaSql(QStringLiteral("select grupo_status, sigla_grupoempresa, cod_grupoempresa, "
                                                "dir_atualizacao, web_server, web_server_rep, web_crystal, "
                                                "web_relgeral, desativa_envio_email, grupo_minuta "
                                                "from dbo.configuracao where cod_grupoempresa = :grupo"),
                                 {grupo});
    const bool hasConfig = !config->eof();
    // A group without a configuration row gives empty texts and zeros, so at a change of operator
    // the values of the earlier group do not linger.
    auto value = [&](const char* campo, int largura = 0) { return textoSeHouver(*config, campo, largura); };
    StatusGrupo = value("grupo_status", 6);
    SiglaGrupoConfiguracao = value("sigla_grupoempresa", 3);
    CodGrupoConfiguracao =
        hasConfig ? config->fieldByName(QStringLiteral("cod_grupoempresa")).asInteger() : 0;
    DirAtualizacao = value("dir_atualizacao");
    // Read before UrlBaseWeb, which takes this same address in redirect mode.
    UrlBaseWebAlternativa = value("web_server_rep");
    UrlBaseWeb = ModoRedirect ? UrlBaseWebAlternativa : value("web_server");
    PastaRelatoriosWeb = value("web_crystal");
    UrlRelatorioGeral = value("web_relgeral");
    // Raised here and not lowered: a group without the setting leaves the flag as it was.
    if (hasConfig && config->fieldByName(QStringLiteral("desativa_envio_email")).asBoolean())
        EmailDesativado = true;
    GrupoMinuta = hasConfig ? config->fieldByName(QStringLiteral("grupo_minuta")).asInteger() : 0;

    // The left join keeps the group's row when its city is not found; just the state is then
    // missing.
    QueryPtr group =
        ExecutaSql(QStringLiteral("select g.nome, g.cgc, g.sigla, g.apresentar_valor, "
                                  "g.imp_rol_matricial, c.sig_estado, g.exp_central, g.relatorio, "
                                  "g.inf_nr_nd from dbo.grupoempresa g "
                                  "left join dbo.cidade c on c.codigo = g.cod_cidade "
                                  "where g.codigo = :grupo"),
                   {grupo});
    const bool hasGroup = !group->eof();
    auto groupValue = [&](const char* campo, int largura = 0) {
        return textoSeHouver(*group, campo, largura);
    };
    NomeGrupoCadastro = NomeGrupoEmpresa = groupValue("nome", 40);
    CnpjGrupoEmpresa = groupValue("cgc", 14);
    SiglaGrupoEmpresa = groupValue("sigla", 3);
    ImprimeRolMatricial = groupValue("imp_rol_matricial", 1);
    EstadoGrupoEmpresa = groupValue("sig_estado", 2);
    ExpCentral = groupValue("exp_central", 1);
    InformaNumeroND = hasGroup && group->fieldByName(QStringLiteral("inf_nr_nd")).asBoolean();
    // A blank address falls back to the default one, and a closing slash is added when absent, so
    // that "srv/rel" becomes "srv/rel/" and a name can be put straight after it.
    UrlRelatorios = groupValue("relatorio").trimmed();
    if (UrlRelatorios.isEmpty())
        UrlRelatorios = UrlBaseWebPadrao();
    if (!UrlRelatorios.endsWith(QLatin1Char('/')))
        UrlRelatorios += QLatin1Char('/');
}

void TFSenha::AvisaExpiracaoSenha()
{
    // In PostgreSQL the difference of two dates is a whole number of days. An account without a
    // password date gives null, which becomes an unknown age and no notice.
    const korv::db::Variant dias = ConsultaValor(
        QStringLiteral("select current_date - dt_senha::date from dbo.modulousua where ") + kFiltroUsuarioLogado,
        {GrupoEmpresaLogado, UsuarioLogadoCurto});
    const std::optional<QString> aviso =
        TextoExpiracaoSenha(korv::db::isNullValue(dias) ? std::nullopt : std::optional<int>(dias.toInt()));
    if (aviso)
        MensagemSistema(this, *aviso, MB_ICONINFORMATION);
}

void TFSenha::tmAutoLoginTimer()
{
    // Stopped first, because Ok can open message boxes whose event loop would let the timer fire
    // again during the attempt.
    tmAutoLogin->stop();
    const std::optional<LoginAutomatico> login =
        DadosLoginAutomatico(ArgumentosLinhaComando, qEnvironmentVariable("KORVELTA_SENHA_AUTOLOGIN"));
    if (!login)
        return;
    // Ok reads the edits, so they are filled as if typed. Text set by code does not pass through
    // previewKeyPress, which is why the user is upper-cased and the password filtered here.
    Edt_Grupo->setText(login->grupo);
    Ed_Usuario->setText(login->usuario.toUpper().left(kTamanhoUsuario));
    Ed_Senha->setText(comoDigitada(login->senha).left(kTamanhoSenha));
    Ed_UsuarioExit();
    Ok();
}

void TFSenha::BtnSairClick()
{
    reject();
    // With nobody logged in, leaving the login ends the program; in a password change somebody is,
    // and just the dialog closes.
    if (!UsuarioAutenticado)
        QApplication::quit();
}

void TFSenha::done(int result)
{
    // accept() and reject() both come through here, so the timer cannot fire after the dialog has
    // closed.
    tmAutoLogin->stop();
    korv::ui::DialogForm::done(result);
    // Past this point come just logins that succeeded with a main form at hand; a cancelled one or
    // a password change ends here.
    if (m_modo != Modo::Login || !UsuarioAutenticado || !m_menu)
        return;
    // The notice is a courtesy: if the password's age cannot be read, the error is reported and
    // the main form still appears.
    try {
        AvisaExpiracaoSenha();
    } catch (const std::exception& error) {
        TrataExcecao(this, error);
    }
    m_menu->ImgLogo->setVisible(true);
    m_menu->show();
}
