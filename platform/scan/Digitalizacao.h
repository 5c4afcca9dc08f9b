#pragma once

// Scanning one page from a scanner through the system's scanner access library, loaded on first
// use. Every call runs on the caller's thread and blocks until the page is read.

#include <QImage>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korv::scan {

class ErroDigitalizacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the scanner access library could be loaded (tried once).
bool BibliotecaDisponivel();

// A scanner the library offers: its device name and a caption for the choice.
struct Fonte {
    QString nome;
    QString legenda;
};
// The scanners found now; empty when none or without the library.
QList<Fonte> Fontes();

// Reads the first page of the scanner `nome` (grey, black-and-white or colour) and stops it
// there. Throws ErroDigitalizacao with the library's reason on any failure.
QImage DigitalizaPrimeiraPagina(const QString& nome);

}  // namespace korv::scan
