// The parts of the kit that need no database: the dialog host, screen life and key preview,
// masks, the locale and the button pictures.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Progress.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UserActions.h"

namespace {

using namespace korv::ui;

class TFPesqTeste : public DialogForm {
    Q_OBJECT
public:
    TFPesqTeste()
    {
        setObjectName(QStringLiteral("FPesqTeste"));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edt1"));
    }
    QString started;

protected:
    void startMessage(const StartMessageEvent& message) override
    {
        started += QString::number(message.message()) + QLatin1Char(';');
    }
};

// A screen that previews keys and filters them like the program's key filter: accents off,
// capitals, only a small set of characters.
class TFTeclas : public Form {
public:
    TFTeclas()
    {
        setObjectName(QStringLiteral("FTeclas"));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edt_Nome"));
        layout->addWidget(edit);
        setKeyPreview(true);
        setKeyFilter([](QChar& key) {
            const QString plain = QString(key).normalized(QString::NormalizationForm_D).left(1);
            const QChar c = plain.at(0).toUpper();
            key = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('\b') ? c : QChar();
        });
    }
    QLineEdit* edit;
    int f5Presses = 0;

protected:
    bool previewKeyDown(QKeyEvent& event) override
    {
        if (event.key() != Qt::Key_F5)
            return false;
        ++f5Presses;
        return true;
    }
};

TEST(DialogHost, HookAnswersMessagesByTextAndRecordsThemInOrder)
{
    ScopedDialogHook hook;
    hook.answerMessageContaining(QStringLiteral("exclusão"), QMessageBox::Yes);
    MessageSpec info{QStringLiteral("Korvelta"), QStringLiteral("Registro gravado"),
                     QMessageBox::Information};
    MessageSpec question{QStringLiteral("Korvelta"), QStringLiteral("Confirma exclusão?"),
                         QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No};

    EXPECT_EQ(DialogHost::message(nullptr, info), QMessageBox::Ok);  // unscripted: its only button
    EXPECT_EQ(DialogHost::message(nullptr, question), QMessageBox::Yes);
    EXPECT_EQ(DialogHost::message(nullptr, question), QMessageBox::No);  // answer used up: default

    EXPECT_EQ(hook.messages(), QStringList({info.text, question.text, question.text}));
    ASSERT_EQ(hook.unanswered().size(), 2u);
    EXPECT_EQ(hook.unanswered()[1].text, question.text);
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

TEST(DialogHost, ModalDialogIsAnsweredByClassAfterItsStartMessages)
{
    ScopedDialogHook hook;
    QString typed;
    hook.answerDialog(QStringLiteral("TFPesqTeste"), [&typed](QWidget& dialog) {
        user::typeText(&dialog, QStringLiteral("Edt1"), QStringLiteral("SP"));
        typed = user::control<QLineEdit>(&dialog, QStringLiteral("Edt1"))->text();
        return int(QDialog::Accepted);
    });
    TFPesqTeste dialog;
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    postStartMessage(&dialog, WM_INICIA_FORM2);

    EXPECT_EQ(dialog.execModal(), QDialog::Accepted);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(typed, QStringLiteral("SP"));
    EXPECT_EQ(dialog.started, QStringLiteral("2026;"));  // delivered before the answer
    ASSERT_EQ(hook.shown().size(), 1u);
    EXPECT_EQ(hook.shown()[0].className, QStringLiteral("TFPesqTeste"));
    EXPECT_TRUE(hook.shown()[0].answered);

    // An unexpected dialog is rejected and reported.
    TFPesqTeste other;
    other.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(DialogHost::exec(other), QDialog::Rejected);
    EXPECT_EQ(hook.unanswered().size(), 1u);
}

TEST(DialogHost, FileNamesAndProgressCancelComeFromTheHook)
{
    ScopedDialogHook hook;
    hook.answerNextFileName(QStringLiteral("/tmp/notfis.txt")).cancelProgressAt(3);
    EXPECT_EQ(DialogHost::openFileName(nullptr, QStringLiteral("Importar")),
              QStringLiteral("/tmp/notfis.txt"));
    EXPECT_TRUE(DialogHost::openFileName(nullptr, QStringLiteral("Importar")).isEmpty());

    Progress progress(nullptr, QStringLiteral("Importando..."), 10);
    int done = 0;
    for (int i = 1; i <= 10 && !progress.wasCanceled(); ++i) {
        progress.setValue(i);
        done = i;
    }
    EXPECT_EQ(done, 3);
}

TEST(Screen, HiddenScreenRunsPostedStartMessageAndIsFreedWhenClosed)
{
    QPointer<TFPesqTeste> screen = new TFPesqTeste;
    postStartMessage(screen, WM_INICIA_FORM, 7, 9);
    EXPECT_TRUE(screen->started.isEmpty()) << "a posted message waits for the current handler";
    user::processEvents();
    EXPECT_EQ(screen->started, QStringLiteral("2025;"));
    EXPECT_FALSE(screen->isVisible());

    screen->close();
    user::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

TEST(Screen, KeyPreviewFiltersEveryTypedCharacter)
{
    TFTeclas screen;
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    user::typeText(screen.edit, QString::fromUtf8("são*pa\"ulo!ç"));
    EXPECT_EQ(screen.edit->text(), QStringLiteral("SAOPAULOC"));

    // Function keys reach the screen first; Enter is dropped before any control sees it.
    int returns = 0;
    QObject::connect(screen.edit, &QLineEdit::returnPressed, [&returns] { ++returns; });
    user::pressKey(screen.edit, Qt::Key_F5);
    user::pressKey(screen.edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(screen.f5Presses, 1);
    EXPECT_EQ(returns, 0);

    // Backspace passes the filter; a screen without preview is not filtered.
    user::pressKey(screen.edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(screen.edit->text(), QStringLiteral("SAOPAULO"));
    screen.setKeyPreview(false);
    user::typeText(screen.edit, QStringLiteral("*"));
    EXPECT_EQ(screen.edit->text(), QStringLiteral("SAOPAULO*"));
}

TEST(Screen, TopMostCanBeSwitchedOffForTheWholeRun)
{
    QWidget a, b;
    makeTopMost(&a);
    setTopMostAllowed(false);
    makeTopMost(&b);
    setTopMostAllowed(true);
    EXPECT_TRUE(a.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(b.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

struct MaskCase {
    const char* mask;
    const char* typed;
    const char* value;
    bool complete;
};

TEST(MaskEdit, TypedTextGivesTheValueTheMaskKeeps)
{
    const MaskCase cases[] = {
        {"!99/99/0000;1;_", "07032025", "07/03/2025", true},
        {"!99/99/0000;1;_", "0703", "07/03/", false},
        {"!99/99/0000;1;_", "", "", true},
        {"!99/99/0000;1;_", "ab07", "07/  /", false},  // letters never enter a digit position
        {"!90:00;1;_", "0830", "08:30", true},
        {"00000-000;0;_", "01310100", "01310100", true},
        {"00000-000;1;_", "01310100", "01310-100", true},
        {">LL;1;_", "sp", "SP", true},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " typed " + c.typed);
        MaskEdit edit(QString::fromLatin1(c.mask));
        user::typeText(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.value(), QString::fromLatin1(c.value));
        EXPECT_EQ(edit.isComplete(), c.complete);
    }
}

TEST(MaskEdit, ValueSetWithoutLiteralsShowsThem)
{
    MaskEdit cep(QStringLiteral("00000-000;0;_"));
    cep.setValue(QStringLiteral("01310100"));
    EXPECT_EQ(cep.displayText(), QStringLiteral("01310-100"));
    EXPECT_EQ(cep.value(), QStringLiteral("01310100"));
}

TEST(Look, BrazilianLocaleFormatsMoneyNumbersAndDates)
{
    applyBrazilianLocale();
    EXPECT_EQ(QLocale().toString(1234567.891, 'f', 2), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(formatMoney(korv::db::Currency::fromRaw(-12345678)), QStringLiteral("-1.234,57"));
    EXPECT_EQ(formatMoney(korv::db::Currency(0)), QStringLiteral("0,00"));
    EXPECT_EQ(formatNumber(0.5, 3), QStringLiteral("0,500"));
    EXPECT_EQ(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(formatDate(QDate(2025, 3, 7)), QStringLiteral("07/03/2025"));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2025, 3, 7), QTime(8, 5))), QStringLiteral("07/03/2025 08:05"));
    EXPECT_EQ(parseDate(QStringLiteral("7/3/2025")), QDate(2025, 3, 7));
    EXPECT_FALSE(parseDate(QStringLiteral("31/02/2025")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("2025-03-07")).isValid());
    EXPECT_EQ(parseDateTime(QStringLiteral("07/03/2025 08:30")), QDateTime(QDate(2025, 3, 7), QTime(8, 30)));
}

TEST(Look, EveryToolBarNameHasAPicture)
{
    for (const char* name :
         {"NOVO",    "CADASTRO", "ALTERA",   "GRAVA",   "CANCELA",  "PESQUISA", "IMPRIME",   "HOTSYNC",
          "EXTORNA", "BUSCA",    "SAIDA",    "IMPORTA", "DISCO",    "EXECUTA",  "ARQUIVO",   "FIRST",
          "LIMPAR",  "LAST",     "CONFIRMA", "SENHA",   "ADICIONA", "LOGO",     "FUNDOSENHA"}) {
        const QIcon icon = buttonIcon(QString::fromLatin1(name));
        EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << name;
    }
    EXPECT_TRUE(buttonIcon(QStringLiteral("novo")).pixmap(16, 16).toImage().pixelColor(12, 14).alpha() > 0);
    EXPECT_TRUE(buttonIcon(QStringLiteral("NAOEXISTE")).isNull());
}

TEST(Look, LockedLookIsReadOnlyAndOutOfTheTabOrder)
{
    QLineEdit edit;
    setLockedLook(&edit, true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(edit.palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    setLockedLook(&edit, false);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(Qt::black));
}

}  // namespace

#include "UiKitTest.moc"

namespace {

class RegisteredScreen : public QWidget {};

TEST(FormRegistryTest, CreatesRegisteredScreensByNameIgnoringCase)
{
    korv::ui::FormRegistry::add<RegisteredScreen>(QStringLiteral("TFCadExemplo"));
    EXPECT_TRUE(korv::ui::FormRegistry::contains(QStringLiteral("tfcadexemplo")));
    std::unique_ptr<QWidget> screen(korv::ui::FormRegistry::create(QStringLiteral("TFCADEXEMPLO")));
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(dynamic_cast<RegisteredScreen*>(screen.get()), nullptr);
    EXPECT_EQ(screen->objectName(), QStringLiteral("TFCadExemplo"));
    EXPECT_EQ(korv::ui::FormRegistry::create(QStringLiteral("TFCadNaoExiste")), nullptr);
}

}  // namespace
