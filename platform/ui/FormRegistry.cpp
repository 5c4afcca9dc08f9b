/*
 * Keeps two tables keyed by lower-cased class name: one of factories that build screens, one of
 * the titles users see. They are filled independently, so a title may exist for a screen that
 * create() cannot build, and unavailableMessage uses it to word its refusal.
 */
#include "platform/ui/FormRegistry.h"

#include <QHash>

namespace korv::ui {

namespace {

struct Entry {
    QString className;
    FormRegistry::Factory factory;
};

QHash<QString, Entry>& registry()
{
    static QHash<QString, Entry> entries;
    return entries;
}

QHash<QString, QString>& titles()
{
    static QHash<QString, QString> entries;
    return entries;
}

}  // namespace

void FormRegistry::add(const QString& className, Factory factory)
{
    registry().insert(className.toLower(), Entry{className, std::move(factory)});
}

bool FormRegistry::contains(const QString& className)
{
    return registry().contains(className.toLower());
}

QWidget* FormRegistry::create(const QString& className)
{
    const auto found = registry().constFind(className.toLower());
    if (found == registry().constEnd())
        return nullptr;
    QWidget* screen = found->factory();
    // A name the screen gave itself is kept; otherwise it gets the spelling used at registration,
    // not the caller's.
    if (screen && screen->objectName().isEmpty())
        screen->setObjectName(found->className);
    return screen;
}

QStringList FormRegistry::classNames()
{
    QStringList names;
    for (const Entry& entry : registry())
        names << entry.className;
    // QHash has no fixed order, so sorting keeps the list from varying between runs.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void FormRegistry::setTitle(const QString& className, const QString& title)
{
    titles().insert(className.toLower(), title);
}

QString FormRegistry::title(const QString& className)
{
    return titles().value(className.toLower());
}

QString FormRegistry::unavailableMessage(const QString& className)
{
    const QString known = title(className);
    return known.isEmpty() ? QStringLiteral("Esta tela não está disponível nesta versão.")
                           : QStringLiteral("A tela \"%1\" não está disponível nesta versão.").arg(known);
}

}  // namespace korv::ui
