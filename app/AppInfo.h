#pragma once

#include <QString>

namespace korv::app {

// The program's name, as shown in titles and message boxes.
inline const QString kProductName = QStringLiteral("Korvelta");

}  // namespace korv::app
