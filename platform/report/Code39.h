#pragma once

// Code 39 bar codes drawn by the report engine: each character is five bars and four spaces, three
// of them wide (three modules) and the others narrow (one module), with a narrow space between
// characters. A text is drawn as given: the start and stop asterisks are the caller's.

#include <QString>
#include <vector>

namespace korv::report {

// The modules of the text from left to right, true for a bar; characters outside Code 39
// (0-9, A-Z, "-", ".", blank, "$", "/", "+", "%", "*") are left out. Lower-case letters are drawn
// as upper case.
std::vector<bool> ModulosCode39(const QString& texto);

}  // namespace korv::report
