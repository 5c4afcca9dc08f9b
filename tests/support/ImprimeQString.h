#pragma once

// Lets gtest print a QString in its failure messages as the text it holds.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << texto.toStdString();
}
