#pragma once

#include <QString>

namespace korv::app {

// The program's name, as shown in titles and message boxes.
inline const QString kProductName = QStringLiteral("Korvelta");
// The application title set once the login has run.
inline const QString kApplicationTitle = QStringLiteral("KORVelta");

}  // namespace korv::app
