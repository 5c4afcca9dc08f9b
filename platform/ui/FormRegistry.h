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
    static bool contains(const QString& className);
    // A new, unshown instance owned by the caller; nullptr when the name is not registered.
    static QWidget* create(const QString& className);
    static QStringList classNames();
};

}  // namespace korv::ui
