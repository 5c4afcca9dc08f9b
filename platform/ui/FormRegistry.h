#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace korv::ui {

// Screens by class name. A layer that must open a screen of a layer above it (the main menu,
// the document opener) asks for it by name instead of including it; each subsystem registers its
// screens at start-up. Names ignore letter case.
class FormRegistry {
public:
    using Factory = std::function<QWidget*()>;

    // Registers (or replaces) the factory of a screen class.
    static void add(const QString& className, Factory factory);
    template <class Screen>
    static void add(const QString& className)
    {
        add(className, [] { return new Screen; });
    }
    // Registers a screen under the name of its class.
    template <class Screen>
    static void add()
    {
        add<Screen>(QString::fromLatin1(Screen::staticMetaObject.className()));
    }
    static bool contains(const QString& className);
    // A new, unshown instance owned by the caller; nullptr when the name is not registered.
    static QWidget* create(const QString& className);
    static QStringList classNames();

    // What users call a screen (its caption or menu text), known also for screens not built
    // yet, so that messages never show class names.
    static void setTitle(const QString& className, const QString& title);
    static QString title(const QString& className);
    // "A tela X não está disponível nesta versão." (or "Esta tela ..." when no title is known).
    static QString unavailableMessage(const QString& className);
};

}  // namespace korv::ui
