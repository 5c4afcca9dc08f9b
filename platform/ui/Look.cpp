/*
 * Gives the program its Brazilian texts and its field colours: Qt's translations and locale, dates
 * and numbers as text, button icons, and the locked and read-only looks. The translations load
 * when the application object is built; applyBrazilianLocale makes sure of them and adds the
 * default locale. Each look leaves a dynamic property on the control, which its query function
 * reads back.
 */
#include "platform/ui/Look.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTranslator>

// Resources of a static library are registered by hand, from the global namespace.
static void initialiseButtonIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace korv::ui {

namespace {

const char* const kLockedProperty = "korvLocked";
const char* const kReadOnlyProperty = "korvReadOnly";

// " Salvar " gives :/korvelta/icons/salvar.svg. The first call also registers the icon resources,
// so code that reads them has to pass through here first.
QString iconPath(const QString& name)
{
    static const bool initialised = [] {
        initialiseButtonIcons();
        return true;
    }();
    Q_UNUSED(initialised);
    return QStringLiteral(":/korvelta/icons/%1.svg").arg(name.trimmed().toLower());
}

}  // namespace

QLocale brazilianLocale()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// Returns false before the application object exists or when loading fails, and keeps nothing, so
// a later call can try again. Once a translator is installed, further calls return true at once.
bool loadQtTranslations()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    if (!QCoreApplication::instance())
        return false;
    auto* candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(brazilianLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(candidate)) {
        delete candidate;
        return false;
    }
    translator = candidate;
    return true;
}

void applyBrazilianLocale()
{
    loadQtTranslations();
    // The default reaches widgets made from now on; those that already exist are updated one by
    // one below.
    QLocale::setDefault(brazilianLocale());
    if (qApp) {
        for (QWidget* widget : QApplication::allWidgets())
            widget->setLocale(brazilianLocale());
    }
}

QString formatMoney(korv::db::Currency value, int decimals)
{
    return value.toText(decimals);
}

QString formatNumber(double value, int decimals)
{
    // 1234.5 with two decimals becomes 1.234,50.
    return brazilianLocale().toString(value, 'f', decimals);
}

QString formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatDateTime(const QDateTime& value, bool seconds)
{
    if (!value.isValid())
        return {};
    return value.toString(seconds ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                  : QStringLiteral("dd/MM/yyyy HH:mm"));
}

QDate parseDate(const QString& text)
{
    const QDateTime value = parseDateTime(text);
    // 05/03/2024 14:30 is refused instead of losing its time, while 05/03/2024 00:00 passes as a
    // plain date.
    return value.isValid() && value.time() == QTime(0, 0) ? value.date() : QDate();
}

// Stricter than parseDate about the year, which is required and has two or four digits. 5/3/49
// gives 5 March 2049, 5/3/50 gives 1950, and 05032024 needs no slashes. A day that does not exist,
// such as 31/02/2024, comes back as an invalid QDate.
QDate parseTypedDate(const QString& text)
{
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QRegularExpressionMatch match = separated.match(text.trimmed());
    if (!match.hasMatch())
        match = digits.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    int year = match.captured(3).toInt();
    if (match.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    return QDate(year, match.captured(2).toInt(), match.captured(1).toInt());
}

QDateTime parseDateTime(const QString& text)
{
    // Day and month of one or two digits; a year of four digits, of one or two (the years 00 to
    // 49 are 2000 to 2049, 50 to 99 are 1950 to 1999) or none (this year); an optional time.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})(?:/(\\d{4}|\\d{1,2}))?(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch match = form.match(text.simplified());
    if (!match.hasMatch())
        return {};
    const QString yearText = match.captured(3);
    int year = yearText.isEmpty() ? QDate::currentDate().year() : yearText.toInt();
    // The count of digits decides, not the value: 24 becomes 2024, but 0024 stays the year 24.
    if (!yearText.isEmpty() && yearText.size() <= 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    // Missing seconds are captured as empty text, which toInt() turns into 0. An hour such as
    // 25:00 makes an invalid time, and the whole text is refused.
    const QTime time =
        match.captured(4).isEmpty()
            ? QTime(0, 0)
            : QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QIcon buttonIcon(const QString& name)
{
    const QString path = iconPath(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

bool hasButtonIcon(const QString& name)
{
    return QFile::exists(iconPath(name));
}

QStringList buttonIconNames()
{
    // Called just to register the resources, which the listing below needs if no icon was asked
    // for before.
    iconPath(QString());
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(":/korvelta/icons")).entryList({QStringLiteral("*.svg")}))
        names << file.chopped(4).toUpper();
    return names;
}

// Colours come from the application's palette, not the control's present one, so unlocking does
// not depend on what locking replaced. ClickFocus takes a locked control out of the Tab order but
// still lets a click reach it.
void setLockedLook(QWidget* control, bool locked)
{
    QPalette palette = control->palette();
    const QPalette standard = QApplication::palette(control);
    if (locked) {
        palette.setColor(QPalette::Base, standard.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Text, standard.color(QPalette::Active, QPalette::Base));
    } else {
        palette.setColor(QPalette::Base, standard.color(QPalette::Active, QPalette::Base));
        palette.setColor(QPalette::Text, Qt::black);
    }
    control->setPalette(palette);
    control->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    control->setProperty(kLockedProperty, locked);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(locked);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setReadOnly(locked);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setReadOnly(locked);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->setReadOnly(locked);
    else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A locked combo box takes nothing typed: only the list remains.
        combo->setEditable(!locked);
    }
}

bool hasLockedLook(const QWidget* control)
{
    return control->property(kLockedProperty).toBool();
}

// Changes colours and focus, not whether the control accepts typing; makeReadOnly adds that for
// line edits.
void setReadOnlyLook(QWidget* control, bool readOnly)
{
    // A control without the property reads as false, so asking for the normal look on one not
    // marked leaves its palette and focus policy alone.
    if (hasReadOnlyLook(control) == readOnly)
        return;
    QPalette palette = control->palette();
    const QPalette standard = QApplication::palette(control);
    // Shown in the window's colour with the normal text, also while the screen is browsing (its
    // controls disabled): pale text on a pale field cannot be read.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base,
                         standard.color(group, readOnly ? QPalette::Window : QPalette::Base));
        palette.setColor(group, QPalette::Text,
                         standard.color(readOnly ? QPalette::Active : group, QPalette::Text));
    }
    control->setPalette(palette);
    control->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    control->setProperty(kReadOnlyProperty, readOnly);
}

void makeReadOnly(QLineEdit* edit)
{
    edit->setReadOnly(true);
    setReadOnlyLook(edit, true);
}

bool hasReadOnlyLook(const QWidget* control)
{
    return control->property(kReadOnlyProperty).toBool();
}

BusyCursor::BusyCursor()
{
    // Qt stacks override cursors, so BusyCursor objects may nest; the destructor pops one even
    // when an exception ends the scope.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

}  // namespace korv::ui

// Every program that shows our screens speaks Portuguese in Qt's own texts as well, from the
// moment its application object exists.
static void loadQtTranslationsAtStart()
{
    if (!korv::ui::loadQtTranslations())
        qWarning(
            "Qt's Portuguese translations (qtbase_pt_BR) were not found: standard buttons stay in English");
}
// Qt calls the function while the application object is constructed, so the instance test in
// loadQtTranslations passes.
Q_COREAPP_STARTUP_FUNCTION(loadQtTranslationsAtStart)
