// The parts of the kit that need no database: the dialog host, screen life and key preview,
// masks, the locale and the button pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Progress.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TrabalhadorFundo.h"
#include "platform/ui/UserActions.h"

namespace {

using namespace korv::ui;

// A dialog that logs the start messages it receives. Q_OBJECT gives it its own name in Qt's
// meta-object system, where it would otherwise appear under its base class; since the class sits
// in a .cpp file, the .moc include further down is needed too.
class TFPesqTeste : public DialogForm {
    Q_OBJECT
public:
    TFPesqTeste()
    {
        setObjectName(QStringLiteral("FPesqTeste"));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edt1"));
    }
    // Message numbers in order of arrival, each closed by a semicolon: 2025 followed by 2026 would
    // read "2025;2026;". An empty string means that nothing has been delivered yet.
    QString started;

protected:
    // Keeps just the number; the two extra values a message can carry are not logged.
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
        // Decomposition splits an accented letter into base letter and mark, and left(1) keeps the
        // base: "ç" becomes "c" plus a cedilla, then "C". A null QChar tells the screen to drop
        // the key, which is what happens to "*" and also to "\r". Backspace arrives as a character
        // as well, so it has to be let through by name.
        setKeyFilter([](QChar& key) {
            const QString plain = QString(key).normalized(QString::NormalizationForm_D).left(1);
            const QChar c = plain.at(0).toUpper();
            key = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('\b') ? c : QChar();
        });
    }
    QLineEdit* edit;
    int f5Presses = 0;
    // Stays at zero while a message box owned by the screen is answering keys, which a later test
    // relies on.
    int returnsPreviewed = 0;

protected:
    // Returning true consumes the key, and here just F5 does so. Return and Enter are counted but
    // not consumed, so they still go on to the key filter.
    bool previewKeyDown(QKeyEvent& event) override
    {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
            ++returnsPreviewed;
        if (event.key() != Qt::Key_F5)
            return false;
        ++f5Presses;
        return true;
    }
};

// Each scripted answer serves one message whose text contains the given fragment. A message with
// no answer left falls back to its default button, or to its single button, and is listed as
// unanswered.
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
    // The first entry is the information box and the second is the repeated question; the question
    // answered with Yes is not listed.
    ASSERT_EQ(hook.unanswered().size(), 2u);
    EXPECT_EQ(hook.unanswered()[1].text, question.text);
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// The start message is posted before the dialog runs, and the scripted answer is called only after
// it has been delivered, so an answer can count on a dialog that has finished starting.
TEST(DialogHost, ModalDialogIsAnsweredByClassAfterItsStartMessages)
{
    ScopedDialogHook hook;
    QString typed;
    // The handler works on the dialog as a user would, and the value it returns becomes the
    // dialog's result.
    hook.answerDialog(QStringLiteral("TFPesqTeste"), [&typed](QWidget& dialog) {
        user::typeText(&dialog, QStringLiteral("Edt1"), QStringLiteral("SP"));
        typed = user::control<QLineEdit>(&dialog, QStringLiteral("Edt1"))->text();
        return int(QDialog::Accepted);
    });
    TFPesqTeste dialog;
    // The dialog lives on the stack, so deletion on close must be off; otherwise closing it would
    // delete an object that was never allocated with new. The other stack screens in these tests
    // need the same line.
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
    // The count is one because the first dialog was answered and so never entered this list.
    EXPECT_EQ(hook.unanswered().size(), 1u);
}

TEST(DialogHost, FileNamesAndProgressCancelComeFromTheHook)
{
    ScopedDialogHook hook;
    // The file name is good for one request, so the second openFileName below gets an empty
    // string, the same as a cancelled choice.
    hook.answerNextFileName(QStringLiteral("/tmp/notfis.txt")).cancelProgressAt(3);
    EXPECT_EQ(DialogHost::openFileName(nullptr, QStringLiteral("Importar")),
              QStringLiteral("/tmp/notfis.txt"));
    EXPECT_TRUE(DialogHost::openFileName(nullptr, QStringLiteral("Importar")).isEmpty());

    Progress progress(nullptr, QStringLiteral("Importando..."), 10);
    int done = 0;
    // With the cancel set at 3, setValue(3) still completes and done becomes 3; the loop condition
    // then sees the cancel before i = 4 is worked.
    for (int i = 1; i <= 10 && !progress.wasCanceled(); ++i) {
        progress.setValue(i);
        done = i;
    }
    EXPECT_EQ(done, 3);
}

// Two answers queued under the same name are used in the order they were added: the first call
// gets 1500, the second is rejected and gives an empty optional. That keeps a cancelled box
// distinct from one confirmed with empty text.
TEST(DialogHost, InputBoxGivesTheTypedTextOrNothingWhenCancelled)
{
    ScopedDialogHook hook;
    // The box is scripted under the name "InputBox" although the object is a QInputDialog, which
    // is what makes the static_cast valid.
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& box) {
            auto& input = static_cast<QInputDialog&>(box);
            EXPECT_EQ(input.textValue(), QStringLiteral("12"));
            input.setTextValue(QStringLiteral("1500"));
            return int(QDialog::Accepted);
        })
        .answerDialog(QStringLiteral("InputBox"), int(QDialog::Rejected));
    EXPECT_EQ(DialogHost::inputText(nullptr, QStringLiteral("Km"), QStringLiteral("Km final:"),
                                    QStringLiteral("12")),
              std::optional<QString>(QStringLiteral("1500")));
    EXPECT_FALSE(DialogHost::inputText(nullptr, QStringLiteral("Km"), QStringLiteral("Km final:")));
    EXPECT_TRUE(hook.unanswered().empty());
}

TEST(Screen, HiddenScreenRunsPostedStartMessageAndIsFreedWhenClosed)
{
    // The QPointer turns null when the screen is destroyed, so the last check can look at it
    // without touching freed memory.
    QPointer<TFPesqTeste> screen = new TFPesqTeste;
    postStartMessage(screen, WM_INICIA_FORM, 7, 9);
    EXPECT_TRUE(screen->started.isEmpty()) << "a posted message waits for the current handler";
    user::processEvents();
    EXPECT_EQ(screen->started, QStringLiteral("2025;"));
    EXPECT_FALSE(screen->isVisible());

    screen->close();
    user::processEvents();
    // processEvents alone does not carry out a deferred delete requested outside a running event
    // loop, so it is sent explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

TEST(Screen, KeyPreviewFiltersEveryTypedCharacter)
{
    TFTeclas screen;
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    // Traced through the filter: ã gives A and ç gives C, while the asterisk, the quote and the
    // exclamation mark are dropped, leaving SAOPAULOC.
    user::typeText(screen.edit, QString::fromUtf8("são*pa\"ulo!ç"));
    EXPECT_EQ(screen.edit->text(), QStringLiteral("SAOPAULOC"));

    // Function keys reach the screen first; Enter is dropped before any control sees it.
    int returns = 0;
    QObject::connect(screen.edit, &QLineEdit::returnPressed, [&returns] { ++returns; });
    user::pressKey(screen.edit, Qt::Key_F5);
    // The "\r" is neither a letter, a digit, a space nor a backspace, so the filter nulls it and
    // the edit never emits returnPressed.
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

// Ctrl chords and Delete arrive with control characters as their text, which the filter function
// would turn into null. They have to get past it, or editing would stop working on a filtered
// screen. The steps build on each other: each starts from the selection, text and clipboard left
// by the one before.
TEST(Screen, EditingChordsAndDeleteReachAFilteredControl)
{
    TFTeclas screen;
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    QLineEdit* edit = screen.edit;
    user::typeText(edit, QStringLiteral("abc"), false);
    // Starts from an empty clipboard, so the text checked after Ctrl+C can only have come from
    // that copy.
    QGuiApplication::clipboard()->clear();
    auto chord = [edit](int key, char code) {
        user::pressKey(edit, key, Qt::ControlModifier, QString(QChar(code)));
    };

    chord(Qt::Key_A, '\x01');
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ABC")) << "Ctrl+A selects all";
    chord(Qt::Key_C, '\x03');
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ABC")) << "Ctrl+C copies";
    user::pressKey(edit, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(edit->text(), QString()) << "Delete removes the selection";
    chord(Qt::Key_V, '\x16');
    EXPECT_EQ(edit->text(), QStringLiteral("ABC")) << "Ctrl+V pastes";
    chord(Qt::Key_Z, '\x1a');
    EXPECT_EQ(edit->text(), QString()) << "Ctrl+Z undoes the paste";
    // The undo left the edit empty but not the clipboard, so pasting again brings back ABC for the
    // cut to work on.
    chord(Qt::Key_V, '\x16');
    edit->selectAll();
    chord(Qt::Key_X, '\x18');
    EXPECT_EQ(edit->text(), QString()) << "Ctrl+X cuts";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ABC"));

    // Typed characters are still filtered.
    user::typeText(edit, QStringLiteral("a*b"), false);
    EXPECT_EQ(edit->text(), QStringLiteral("AB"));
}

// Shows a real message box owned by the screen (no hook), answers it with one key when it is up
// and gives back the button that closed it; a box the key did not close is closed by force and
// reported as NoButton.
QMessageBox::StandardButton answerWithKey(QWidget* owner, QMessageBox::StandardButtons buttons, int key,
                                          Qt::KeyboardModifiers modifiers, const QString& text)
{
    // With a hook installed the box would be answered by script and never shown, so the hook is
    // taken out for this call and put back afterwards.
    DialogHook* previous = DialogHost::hook();
    DialogHost::installHook(nullptr);
    bool closedByKey = false;
    // The timer must be set before the message call, which blocks until the box closes; the
    // handler then runs inside the box's own event loop. Capturing by reference works because this
    // frame is still waiting there.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The key goes to the focused button, as a real key press would, and to the box itself if
        // nothing has the focus.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        user::pressKey(target, key, modifiers, text);
        // The key is handled synchronously, so an accepted key has already hidden the box. The
        // object can still be read, since the blocked call cannot return before this handler does.
        closedByKey = !box->isVisible();
        if (!closedByKey)
            box->done(QMessageBox::NoButton);
    });
    MessageSpec spec;
    spec.text = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");
    spec.buttons = buttons;
    spec.icon = QMessageBox::Warning;
    const QMessageBox::StandardButton answer = DialogHost::message(owner, spec);
    DialogHost::installHook(previous);
    // The flag decides, not the returned button, so a forced close cannot pass for an answer given
    // by the key.
    return closedByKey ? answer : QMessageBox::NoButton;
}

TEST(Screen, MessageBoxesOfAScreenWithKeyPreviewAnswerEnterAndEscapeThemselves)
{
    TFTeclas screen;
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.show();
    // No default button is named in these cases. Escape picks the single button of a box, and No
    // where the choice is Yes or No; Return picks Yes there.
    const struct {
        const char* name;
        QMessageBox::StandardButtons buttons;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"Return on OK", QMessageBox::Ok, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
         QMessageBox::Ok},
        {"keypad Enter on OK", QMessageBox::Ok, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"),
         QMessageBox::Ok},
        {"Escape on OK", QMessageBox::Ok, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"),
         QMessageBox::Ok},
        {"Return on Yes/No", QMessageBox::Yes | QMessageBox::No, Qt::Key_Return, Qt::NoModifier,
         QStringLiteral("\r"), QMessageBox::Yes},
        {"Escape on Yes/No", QMessageBox::Yes | QMessageBox::No, Qt::Key_Escape, Qt::NoModifier,
         QStringLiteral("\x1b"), QMessageBox::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answerWithKey(&screen, c.buttons, c.key, c.modifiers, c.text), c.answer);
    }
    EXPECT_EQ(screen.returnsPreviewed, 0) << "the screen's key preview never sees its boxes' keys";
}

TEST(Screen, TopMostCanBeSwitchedOffForTheWholeRun)
{
    QWidget a, b;
    makeTopMost(&a);
    setTopMostAllowed(false);
    // The switch is read when makeTopMost is called: b, handled while it is off, stays an ordinary
    // window, while a keeps the flag it already had.
    makeTopMost(&b);
    // The switch is shared by the whole process, so it must be turned on again for the tests that
    // follow.
    setTopMostAllowed(true);
    EXPECT_TRUE(a.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(b.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A screen whose contents grow while it is worked (a long text in a label) stays on its
// screen: what no longer fits scrolls instead of widening the window past the edge.
TEST(Screen, AScreenWhoseContentsGrowStaysOnItsScreen)
{
    Form tela;
    auto* layout = new QVBoxLayout(&tela);
    auto* rotulo = new QLabel(QStringLiteral("curto"), &tela);
    layout->addWidget(rotulo);
    tela.show();
    user::processEvents();
    const QRect area = tela.screen()->availableGeometry();
    // A label does not wrap by default, so 400 wide letters ask for one very long line, far wider
    // than a common screen.
    rotulo->setText(QString(400, QLatin1Char('W')));
    user::processEvents();
    // The frame is measured rather than the client area, so the window borders must fit on the
    // screen too.
    EXPECT_LE(tela.frameGeometry().width(), area.width());
    EXPECT_TRUE(area.contains(tela.frameGeometry())) << tela.frameGeometry().x() << "," << tela.frameGeometry().width();
    EXPECT_TRUE(rotulo->isVisible()) << "the label is still there, in a scrolled panel";
}

// While the work runs, the waiting loop runs handlers; one that lets an error out ends the call
// with that error only once the work is over (the work still uses the call's frame).
TEST(BackgroundWorker, AnErrorOutOfTheWaitingLoopWaitsForTheWorkFirst)
{
    // Written by the worker thread and read by this one, hence atomic. The work reaches it by
    // reference, so leaving the call early would let the worker write into a dead frame.
    std::atomic_bool acabou{false};
    // Fires at once in the waiting loop, long before the 200 ms of work are over. Finding the flag
    // set after the throw therefore proves that the call waited.
    QTimer::singleShot(0, [] { throw std::runtime_error("tratador"); });
    EXPECT_THROW(korv::ui::runOnBackgroundWorker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        acabou = true;
    }),
                 std::runtime_error);
    EXPECT_TRUE(acabou);
    // An error must not leave the worker marked as busy; this empty job would fail or hang if it
    // did.
    korv::ui::runOnBackgroundWorker([] {});  // the worker is free for the next work
}

// One row of the mask table: what is typed, the value read back, and whether the edit then counts
// as complete.
struct MaskCase {
    const char* mask;
    const char* typed;
    const char* value;
    bool complete;
};

// A middle section of 1 keeps the literals in the value and 0 leaves them out: the same digits
// give 01310-100 or 01310100. Blank positions inside the value stay as spaces, but those at the
// end are cut, so "0703" gives "07/03/" and "ab07" gives "07/  /". An untouched edit counts as
// complete, while a half-typed date does not, because its four year digits are required.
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
        // A new edit for each row keeps text from one case out of the next.
        MaskEdit edit(QString::fromLatin1(c.mask));
        user::typeText(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.value(), QString::fromLatin1(c.value));
        EXPECT_EQ(edit.isComplete(), c.complete);
    }
}

TEST(MaskEdit, ValueSetWithoutLiteralsShowsThem)
{
    // The value goes in and comes out as bare digits; the hyphen exists only in the displayed
    // text.
    MaskEdit cep(QStringLiteral("00000-000;0;_"));
    cep.setValue(QStringLiteral("01310100"));
    EXPECT_EQ(cep.displayText(), QStringLiteral("01310-100"));
    EXPECT_EQ(cep.value(), QStringLiteral("01310100"));
}

TEST(Look, BrazilianLocaleFormatsMoneyNumbersAndDates)
{
    // Must run first: the bare QLocale() objects below pick up the default locale of the process.
    applyBrazilianLocale();
    EXPECT_EQ(QLocale().toString(1234567.891, 'f', 2), QStringLiteral("1.234.567,89"));
    // The raw value counts ten-thousandths: -12345678 is -1234.5678, which rounds to -1.234,57.
    EXPECT_EQ(formatMoney(korv::db::Currency::fromRaw(-12345678)), QStringLiteral("-1.234,57"));
    EXPECT_EQ(formatMoney(korv::db::Currency(0)), QStringLiteral("0,00"));
    EXPECT_EQ(formatNumber(0.5, 3), QStringLiteral("0,500"));
    EXPECT_EQ(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(formatDate(QDate(2025, 3, 7)), QStringLiteral("07/03/2025"));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2025, 3, 7), QTime(8, 5))), QStringLiteral("07/03/2025 08:05"));
    EXPECT_EQ(parseDate(QStringLiteral("7/3/2025")), QDate(2025, 3, 7));
    // Day and month are checked against the calendar, and the year-first form is refused rather
    // than reinterpreted.
    EXPECT_FALSE(parseDate(QStringLiteral("31/02/2025")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("2025-03-07")).isValid());
    EXPECT_EQ(parseDateTime(QStringLiteral("07/03/2025 08:30")), QDateTime(QDate(2025, 3, 7), QTime(8, 30)));
}

// One- and two-digit years up to 49 fall in the 2000s and those from 50 in the 1900s, so 49 gives
// 2049 and 50 gives 1950. A missing year is the current one and a missing time is midnight.
// Three-digit years, hour 24 and a lone day are refused, as is 29/2/25, since 2025 is not a leap
// year. Spaces around and between the parts do no harm.
TEST(Look, ShortDatesAreCompletedAndImpossibleOnesRefused)
{
    const int thisYear = QDate::currentDate().year();
    const struct {
        const char* typed;
        QDateTime value;  // invalid: refused
    } cases[] = {
        {"1/1/25", QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {"31/12/49", QDateTime(QDate(2049, 12, 31), QTime(0, 0))},
        {"1/1/50", QDateTime(QDate(1950, 1, 1), QTime(0, 0))},
        {"7/3/5", QDateTime(QDate(2005, 3, 7), QTime(0, 0))},
        {"7/3", QDateTime(QDate(thisYear, 3, 7), QTime(0, 0))},
        {" 07/03/2025  8:30 ", QDateTime(QDate(2025, 3, 7), QTime(8, 30))},
        {"7/3/25 08:30:15", QDateTime(QDate(2025, 3, 7), QTime(8, 30, 15))},
        {"29/2/24", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"29/2/25", {}},
        {"1/13/25", {}},
        {"1/1/205", {}},
        {"1/1/25 24:00", {}},
        {"2025-03-07", {}},
        {"7", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A refused text gives an invalid QDateTime, which equals the empty one in the table.
        EXPECT_EQ(parseDateTime(QString::fromLatin1(c.typed)), c.value);
    }
    EXPECT_EQ(parseDate(QStringLiteral("1/1/25")), QDate(2025, 1, 1));
    EXPECT_FALSE(parseDate(QStringLiteral("1/1/25 08:30")).isValid()) << "a date alone has no time";
}

TEST(Look, QtOwnTextsAreInPortuguese)
{
    // Asserted rather than expected, because without the translations each text check below would
    // fail for the same reason.
    ASSERT_TRUE(loadQtTranslations()) << "Qt's pt-BR translations are installed by the set-up";
    QMessageBox box(QMessageBox::Question, QStringLiteral("ATENÇÃO"),
                    QStringLiteral("Tem certeza que deseja sair?"), QMessageBox::Yes | QMessageBox::No);
    // The ampersand marks the Alt key and may stand anywhere in the caption, so it is removed
    // before comparing.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));

    QLineEdit edit(QStringLiteral("texto"));
    // createStandardContextMenu hands the menu over to the caller, so it is owned here.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    // Menu texts can carry a shortcut after a tab: "&Copiar\tCtrl+C" is reduced to "Copiar".
    for (QAction* action : menu->actions())
        items << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(items.contains(QStringLiteral("Copiar"))) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Colar"))) << items.join(QLatin1Char('|')).toStdString();

    // The picture of a standard question, for the eye.
    box.show();
    user::processEvents();
    // Goes to the folder named by the environment variable, or to the current one if it is not
    // set. No check depends on the picture.
    box.grab().save(QDir(qEnvironmentVariable("KORVELTA_BINARY_DIR", QStringLiteral(".")))
                        .filePath(QStringLiteral("question-box.png")));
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
    // Looks up a lower-case name and tests that one pixel is not fully transparent, which a null
    // check on the pixmap would not reveal.
    EXPECT_TRUE(buttonIcon(QStringLiteral("novo")).pixmap(16, 16).toImage().pixelColor(12, 14).alpha() > 0);
    // An unknown name gives a null icon, not a substitute picture, so a misspelt name can be
    // detected.
    EXPECT_TRUE(buttonIcon(QStringLiteral("NAOEXISTE")).isNull());
}

TEST(Look, LockedLookIsReadOnlyAndOutOfTheTabOrder)
{
    QLineEdit edit;
    setLockedLook(&edit, true);
    EXPECT_TRUE(edit.isReadOnly());
    // ClickFocus makes Tab skip the edit while a mouse click can still enter it, for example to
    // select and copy text.
    EXPECT_EQ(edit.focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(edit.palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    setLockedLook(&edit, false);
    EXPECT_FALSE(edit.isReadOnly());
    // Unlocking sets the text colour to plain black.
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(Qt::black));
}

// Unlike the locked look, this one leaves isReadOnly alone, so a control that must refuse typing
// has to set that itself. Its background is the window colour, not the highlight colour.
TEST(Look, ReadOnlyLookIsGreyedOutOfTheTabOrderAndReversible)
{
    QLineEdit edit;
    setReadOnlyLook(&edit, true);
    EXPECT_TRUE(hasReadOnlyLook(&edit));
    EXPECT_EQ(edit.focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Window));
    EXPECT_FALSE(edit.isReadOnly()) << "only the look: taking typing is the control's own switch";
    setReadOnlyLook(&edit, false);
    EXPECT_FALSE(hasReadOnlyLook(&edit));
    // StrongFocus is what a QLineEdit starts with, so undoing the look brings it back into the tab
    // order.
    EXPECT_EQ(edit.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Base));
}

}  // namespace

#include "UiKitTest.moc"

namespace {

// Needs no Q_OBJECT, since the test recognises it by dynamic_cast; it can therefore stand after
// the .moc include.
class RegisteredScreen : public QWidget {};

TEST(FormRegistryTest, CreatesRegisteredScreensByNameIgnoringCase)
{
    // The class is registered under a name unlike its own, so lookups depend on the given text
    // alone. The registry is static, and the test does not remove the entry afterwards.
    korv::ui::FormRegistry::add<RegisteredScreen>(QStringLiteral("TFCadExemplo"));
    EXPECT_TRUE(korv::ui::FormRegistry::contains(QStringLiteral("tfcadexemplo")));
    // The caller takes ownership of the new screen.
    std::unique_ptr<QWidget> screen(korv::ui::FormRegistry::create(QStringLiteral("TFCADEXEMPLO")));
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(dynamic_cast<RegisteredScreen*>(screen.get()), nullptr);
    // The object name keeps the spelling used at registration, not the one used in the request.
    EXPECT_EQ(screen->objectName(), QStringLiteral("TFCadExemplo"));
    EXPECT_EQ(korv::ui::FormRegistry::create(QStringLiteral("TFCadNaoExiste")), nullptr);
}

}  // namespace
