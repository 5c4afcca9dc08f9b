/*
 * Asks for group, user, password and justification, and lets the database function stored_autoriza
 * decide. The result does not come back as a return value but through the global registers
 * RetornoPesquisa1 to 3, emptied when the dialog is built and again at each OK. They are filled
 * only after ValidaAutorizacao succeeds, so a caller tells consent from refusal by whether the
 * first one is empty. The justification is kept within its limit in two places: eventFilter stops
 * typing, and cortaJustificativa cuts text that arrives in any other way.
 */
#include "forms/UAutorizacao.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

namespace {

// The user names and passwords of MODULOUSUA.
constexpr int kTamanhoUsuario = 10;


}  // namespace

// nivel1 is the last parameter because it has a default, but it is stored first, so m_niveis[0] to
// m_niveis[3] follow the level order.
TFAutorizacao::TFAutorizacao(QWidget* owner, const QString& nivel2, const QString& nivel3,
                             const QString& nivel4, const QString& grupo, const QString& usuario,
                             const QString& justificativa, int limite, const QString& nivel1)
    : korv::ui::DialogForm(owner), m_niveis{nivel1, nivel2, nivel3, nivel4}, m_limite(limite)
{
    montaTela();
    Edt_Grupo->setText(grupo);
    Ed_Usuario->setText(usuario.toUpper());
    Memo->setPlainText(justificativa);
    // Called by hand because textChanged is connected only further down, so a preset justification
    // that is too long would otherwise stay uncut.
    cortaJustificativa();
    LimpaRetornoPesquisa(1, 4);
    connect(BtnOkEstorno, &QPushButton::clicked, this, [this] { BtnOkEstornoClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { cortaJustificativa(); });
}

void TFAutorizacao::CriaAutorizacao(QWidget* owner, const QString& nivel2, const QString& nivel3,
                                    const QString& nivel4, const QString& grupo, const QString& usuario,
                                    const QString& justificativa, int limite, const QString& nivel1)
{
    auto* dialogo =
        new TFAutorizacao(owner, nivel2, nivel3, nivel4, grupo, usuario, justificativa, limite, nivel1);
    korv::ui::showScreen(dialogo, true);
}

void TFAutorizacao::montaTela()
{
    setObjectName(QStringLiteral("FAutorizacao"));
    setWindowTitle(QStringLiteral("Autorização"));
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QGridLayout;
    auto campo = [&](int linha, const QString& rotulo, const char* nome, const QString& dica) {
        auto* legenda = new QLabel(rotulo, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(nome));
        edit->setToolTip(dica);
        legenda->setBuddy(edit);
        campos->addWidget(legenda, linha, 0);
        campos->addWidget(edit, linha, 1);
        return edit;
    };
    Edt_Grupo = campo(0, QStringLiteral("Grupo"), "Edt_Grupo", QString());
    Ed_Usuario =
        campo(1, QStringLiteral("Usuário"), "Ed_Usuario", QStringLiteral("Digite o seu nome de usuário"));
    Ed_Usuario->setMaxLength(kTamanhoUsuario);
    MaiusculasAoDigitar(Ed_Usuario);
    Ed_Senha = campo(2, QStringLiteral("Senha"), "Ed_Senha", QStringLiteral("Digite sua senha"));
    Ed_Senha->setMaxLength(kTamanhoUsuario);
    Ed_Senha->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 35 is "#", shown in place of each typed character.
    Ed_Senha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    MaiusculasAoDigitar(Ed_Senha);
    layout->addLayout(campos);

    auto* rotuloMemo = new QLabel(QStringLiteral("Justificativa"), this);
    layout->addWidget(rotuloMemo);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons instead of entering a tab character in the justification.
    Memo->setTabChangesFocus(true);
    Memo->installEventFilter(this);
    rotuloMemo->setBuddy(Memo);
    layout->addWidget(Memo, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnOkEstorno = new QPushButton(QStringLiteral("OK"), this);
    BtnOkEstorno->setObjectName(QStringLiteral("BtnOkEstorno"));
    // Enter in one of the line edits presses OK, while in the memo it starts a new line.
    BtnOkEstorno->setDefault(true);
    botoes->addWidget(BtnOkEstorno);
    BitBtn1 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    botoes->addWidget(BitBtn1);
    layout->addLayout(botoes);

    CarregaImagensFormulario(this);
    MantemNoTopo(this);
    resize(360, 300);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

// Gives the limit in force: 200 stays 200, 800 is held to 500, and 0 or a negative value means
// 500.
int TFAutorizacao::limiteMemo() const
{
    return m_limite > 0 ? std::min(m_limite, TamanhoMemo) : TamanhoMemo;
}

// A key that would add a character to a full justification is refused.
bool TFAutorizacao::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        // Return and Enter are tested by key because their text is a control character, not a
        // printable one. Backspace and the arrows add nothing, so they still work in a full memo.
        const bool acrescenta = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter ||
                                (!tecla->text().isEmpty() && tecla->text().at(0).isPrint());
        // With a selection, the key replaces text instead of only adding to it, so it is let
        // through; anything still over the limit is cut afterwards.
        if (acrescenta && !Memo->textCursor().hasSelection() && Memo->toPlainText().size() >= limiteMemo())
            return true;
    }
    return korv::ui::DialogForm::eventFilter(watched, event);
}

// Pasted or preset text beyond the limit is cut.
void TFAutorizacao::cortaJustificativa()
{
    const QString texto = Memo->toPlainText();
    // Also ends the recursion: setPlainText below fires textChanged, which calls this method
    // again, and by then the text fits.
    if (texto.size() <= limiteMemo())
        return;
    Memo->setPlainText(texto.left(limiteMemo()));
    // setPlainText puts the cursor at the start, so it is moved to the end for typing to go on
    // there.
    Memo->moveCursor(QTextCursor::End);
}

bool TFAutorizacao::ValidaAutorizacao()
{
    bool numero = false;
    const int grupo = Edt_Grupo->text().trimmed().toInt(&numero);
    // Without a numeric group the database is not asked at all, so such a try never reaches
    // stored_autoriza.
    if (!numero)
        return false;
    try {
        // The user name is trimmed but the password goes exactly as it stands in the field, so
        // spaces count there. The last two values identify the logged-in user who asks, as
        // distinct from the supervisor who consents.
        return ConsultaValor(
                   QStringLiteral("select dbo.stored_autoriza(:grupo, :usuario, :senha, :nivel1, "
                                  ":nivel2, :nivel3, :nivel4, :justificativa, :grupo_solicitante, "
                                  ":usuario_solicitante)"),
                   {grupo, Ed_Usuario->text().trimmed(), Ed_Senha->text(), m_niveis[0], m_niveis[1],
                    m_niveis[2], m_niveis[3], Memo->toPlainText(), GrupoEmpresaLogado, UsuarioLogado})
            .toBool();
    } catch (const std::exception&) {
        // A failed query counts as a refusal, so a database error can never pass for consent.
        return false;
    }
}

void TFAutorizacao::BtnOkEstornoClick()
{
    // Emptied before the check, so a refused try leaves no answer behind while the dialog stays
    // open for another.
    LimpaRetornoPesquisa(1, 4);
    if (!ValidaAutorizacao()) {
        MensagemSistema(this, QStringLiteral("Usuário ou senha Inválidos!"), MB_ICONERROR);
        return;
    }
    // The registers are filled before accept(), so they are ready when the modal call returns to
    // the caller.
    RetornoPesquisa1 = Edt_Grupo->text().trimmed();
    RetornoPesquisa2 = Ed_Usuario->text().trimmed();
    RetornoPesquisa3 = Memo->toPlainText();
    accept();
}

void TFAutorizacao::BitBtn1Click()
{
    reject();
}

void TFAutorizacao::reject()
{
    // Cancelar, Escape and the close button all end here; emptying the group is enough, since
    // callers read consent from that register.
    RetornoPesquisa1.clear();
    korv::ui::DialogForm::reject();
}
