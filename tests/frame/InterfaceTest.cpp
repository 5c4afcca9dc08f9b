// What a user meets first in the frame, driven with real keys and real message boxes: the login's
// messages, the main window's error label and menu keys, the search dialog after a failure.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "FuncaoGlobal/UGlobais.h"
#include "app/UAcessoMenu.h"
#include "app/UMenuItens.h"
#include "app/UMenuOperacional.h"
#include "app/USenha.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/UserActions.h"
#include "tests/frame/FrameDatabase.h"

namespace {

using korv::ui::ScopedDialogHook;
namespace user = korv::ui::user;

// Answers the real message boxes that come up, one key each, and notes what they showed. A box
// the key does not close is closed by force; after `limit` boxes every further box is closed by
// force too, so that a key that opens box after box cannot run away.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer(int key, Qt::KeyboardModifiers modifiers, int limit = 4)
        : m_key(key), m_modifiers(modifiers), m_limit(limit)
    {
        watch();
    }

    struct Box {
        QString text;
        QColor textColour;
        bool closedByKey = false;
    };
    std::vector<Box> boxes;
    // Called with each box before the key is pressed.
    std::function<void(QMessageBox&)> onBox;

private:
    void watch()
    {
        QTimer::singleShot(5, this, [this] { answer(); });
    }
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        watch();  // before the key: a box the key opens is answered from within its own loop
        if (!box || m_seen.contains(box))
            return;
        m_seen << box;
        Box seen;
        seen.text = box->text();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            seen.textColour = label->palette().color(label->foregroundRole());
        const std::size_t index = boxes.size();
        boxes.push_back(seen);
        if (onBox)
            onBox(*box);
        QPointer<QMessageBox> guard(box);
        if (int(boxes.size()) <= m_limit)
            user::pressKey(box->focusWidget() ? box->focusWidget() : box, m_key, m_modifiers,
                           QStringLiteral("\r"));
        boxes[index].closedByKey = !guard || !guard->isVisible();
        if (guard && guard->isVisible())
            guard->done(QMessageBox::Ok);
    }

    int m_key;
    Qt::KeyboardModifiers m_modifiers;
    int m_limit;
    QList<QMessageBox*> m_seen;
};

class InterfaceTest : public frametest::FrameDatabaseTest {
protected:
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        qputenv("KORVELTA_PASTA_SISTEMA", folder.path().toUtf8());
        menu = std::make_unique<TFMenuOperacional>();
        menu->iniciaPrograma = [](const QString&) {};
        UsuarioAutenticado = false;
    }
    void TearDown() override
    {
        menu.reset();
        LimpaSessao();
        UsuarioAutenticado = false;
        FrameDatabaseTest::TearDown();
    }
    static QString pngPath(const char* name)
    {
        return QDir(qEnvironmentVariable("KORVELTA_BINARY_DIR", QDir::tempPath()))
            .filePath(QLatin1String(name));
    }

    QTemporaryDir folder;
    std::unique_ptr<TFMenuOperacional> menu;
};

TEST_F(InterfaceTest, LoginMessageBoxClosesOnEnterAndReadsDarkOnLight)
{
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        TFSenha senha(menu.get());
        senha.show();
        user::typeText(senha.Edt_Grupo, QStringLiteral("1"));
        user::typeText(senha.Ed_Usuario, QStringLiteral("admin"));
        BoxAnswerer answerer(k.key, k.modifiers);
        answerer.onBox = [&senha](QMessageBox& box) {
            // The login with its message, as the user sees them.
            QPixmap screen = senha.grab();
            QPixmap message = box.grab();
            QPixmap picture(std::max(screen.width(), message.width()), screen.height() + message.height());
            picture.fill(Qt::darkGray);
            QPainter painter(&picture);
            painter.drawPixmap(0, 0, screen);
            painter.drawPixmap((picture.width() - message.width()) / 2, screen.height(), message);
            painter.end();
            picture.save(pngPath("login-message.png"));
        };
        user::pressKey(senha.Ed_Senha, k.key, k.modifiers, QStringLiteral("\r"));

        ASSERT_EQ(answerer.boxes.size(), 1u) << "Enter on the message answers it and opens no other";
        EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("- Obrigatório Preencher o campo Senha."));
        EXPECT_TRUE(answerer.boxes[0].closedByKey);
        EXPECT_LT(qGray(answerer.boxes[0].textColour.rgb()), 100)
            << "the login's white labels do not reach its message boxes";
        EXPECT_FALSE(UsuarioAutenticado);
    }
}

// The login is black without a frame: its drawn edge sets it off a dark desktop, and its
// captions read white on the black.
TEST_F(InterfaceTest, LoginStandsOutOnADarkDesktopWithWhiteCaptions)
{
    TFSenha senha(menu.get());
    senha.show();
    user::processEvents();
    const QImage imagem = senha.grab().toImage();
    EXPECT_GT(qGray(imagem.pixel(0, imagem.height() / 2)), 120) << "the edge";
    EXPECT_LT(qGray(imagem.pixel(6, imagem.height() / 2)), 30) << "the black inside";
    QLabel* titulo = user::control<QLabel>(&senha, QStringLiteral("LblTitulo"));
    const QImage legenda = titulo->grab().toImage();
    int claros = 0;
    for (int y = 0; y < legenda.height(); ++y)
        for (int x = 0; x < legenda.width(); ++x)
            claros += qGray(legenda.pixel(x, y)) > 200;
    EXPECT_GT(claros, 20) << "the title's letters are light";
}

TEST_F(InterfaceTest, FirstPasswordStepSaysThatANewPasswordIsBeingSet)
{
    ScopedDialogHook hook;
    TFSenha senha(menu.get());
    senha.show();
    const QLabel* aviso = user::control<QLabel>(&senha, QStringLiteral("LblNovaSenha"));
    EXPECT_FALSE(aviso->isVisible());
    senha.Edt_Grupo->setText(QStringLiteral("1"));
    senha.Ed_Usuario->setText(QStringLiteral("ADMIN"));
    senha.Ed_Senha->setText(QStringLiteral("NOVA1"));
    senha.Ok();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(senha.P_Confirma->isVisible());
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("nova senha"))) << aviso->text().toStdString();
}

TEST_F(InterfaceTest, LongErrorIsElidedWithItsWholeTextAsTipAndKeepsTheWindowWidth)
{
    ScopedDialogHook hook;
    menu->showNormal();
    menu->resize(1024, 700);
    user::processEvents();
    const int width = menu->width();

    const QString longo = QStringLiteral("falha muito longa do servidor de banco de dados ").repeated(12);
    menu->Exception(nullptr, longo);
    user::processEvents();

    EXPECT_EQ(menu->width(), width);
    EXPECT_LE(menu->minimumSizeHint().width(), width);
    EXPECT_TRUE(menu->LblMensagem->text().contains(longo));
    EXPECT_EQ(menu->LblMensagem->toolTip(), menu->LblMensagem->text());
    EXPECT_TRUE(menu->LblMensagem->shownText().endsWith(QStringLiteral("…")))
        << menu->LblMensagem->shownText().toStdString();
    EXPECT_EQ(hook.messages(), QStringList{longo});
}

TEST_F(InterfaceTest, SearchDialogStopsSayingItIsProcessingAfterADatabaseError)
{
    ScopedDialogHook hook;
    ConfigPesquisaSimples config;
    config.tabela = QStringLiteral("dbo.tabela_que_nao_existe");
    config.campos = QStringLiteral("CODIGO");
    config.rotulos = QStringList{QStringLiteral("Código")};
    config.lembranca = LembrancaFiltros::Nenhuma;
    TFPesqSimples pesquisa(nullptr, config);
    pesquisa.setAttribute(Qt::WA_DeleteOnClose, false);
    pesquisa.show();
    user::processEvents();
    EXPECT_EQ(hook.messages().size(), 1) << "the error is reported";
    EXPECT_FALSE(pesquisa.lblMessage->isVisible());

    hook.clear();
    user::click(pesquisa.Localizar());
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_FALSE(pesquisa.lblMessage->isVisible());
}

// Every visible item of a menu level has an Alt letter of its own among its siblings (unless
// every letter of its caption is taken already, or the caption writes an "&" of its own), and
// the rights read the same key from it as from its caption as defined; then the same for the
// levels below.
void checkAccelerators(const QList<QAction*>& actions, QStringList& problems)
{
    QHash<int, QString> taken;
    QList<QAction*> without;
    for (QAction* action : actions) {
        const ItemMenu* item = ItemDaAcao(action);
        if (!item || !action->isVisible() || action->isSeparator())
            continue;
        if (ChaveMenu(action->text()) != ChaveMenu(LegendaDoItem(*item)))
            problems << QStringLiteral("rights key changed: ") + action->text();
        if (LegendaDoItem(*item).contains(QStringLiteral("&&")))
            continue;  // an "&" of the text itself: the caption stays as the rights name it
        const int key = QKeySequence::mnemonic(action->text())[0].toCombined() & ~int(Qt::AltModifier);
        if (key == 0)
            without << action;
        else if (taken.contains(key))
            problems << QStringLiteral("%1 and %2 share a letter").arg(taken.value(key), action->text());
        else
            taken.insert(key, action->text());
        if (action->menu())
            checkAccelerators(action->menu()->actions(), problems);
    }
    for (QAction* action : without) {
        for (const QChar c : action->text()) {
            if (c.unicode() < 128 && c.isLetterOrNumber() && !taken.contains(c.toUpper().unicode())) {
                problems << QStringLiteral("no accelerator though %1 is free: %2").arg(c).arg(action->text());
                break;
            }
        }
    }
}

TEST_F(InterfaceTest, MainMenuItemsOpenWithTheirOwnAltLetter)
{
    QMenuBar barra;
    MontaMenuPrincipal(barra);
    QStringList problems;
    checkAccelerators(barra.actions(), problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    // In the Tabela menu, the letter E opens Estado, the item that took it.
    auto* tabela = barra.findChild<QMenu*>(QStringLiteral("Tabela1Menu"));
    ASSERT_NE(tabela, nullptr);
    QAction* estado = barra.findChild<QAction*>(QStringLiteral("Estado1"));
    ASSERT_NE(estado, nullptr);
    EXPECT_EQ(estado->text(), QStringLiteral("&Estado"));
    QSignalSpy triggered(estado, &QAction::triggered);
    tabela->popup(QPoint(0, 0));
    user::processEvents();
    user::pressKey(tabela, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    EXPECT_EQ(triggered.count(), 1);
    tabela->close();
}

}  // namespace
