#include "platform/ui/Look.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

// Resources of a static library are registered by hand, from the global namespace.
static void initialiseButtonIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace korv::ui {

namespace {

const char* const kLockedProperty = "korvLocked";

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

void applyBrazilianLocale()
{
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
    return value.isValid() && value.time() == QTime(0, 0) ? value.date() : QDate();
}

QDateTime parseDateTime(const QString& text)
{
    const QString trimmed = text.simplified();
    static const QStringList dateFormats{QStringLiteral("d/M/yyyy")};
    static const QStringList timeFormats{QString(), QStringLiteral(" H:mm"), QStringLiteral(" H:mm:ss")};
    for (const QString& timeFormat : timeFormats) {
        const QDateTime value = QDateTime::fromString(trimmed, dateFormats.first() + timeFormat);
        if (value.isValid())
            return value;
    }
    return {};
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
    iconPath(QString());
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(":/korvelta/icons")).entryList({QStringLiteral("*.svg")}))
        names << file.chopped(4).toUpper();
    return names;
}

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

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

}  // namespace korv::ui
