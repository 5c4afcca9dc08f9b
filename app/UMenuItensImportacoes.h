#pragma once

// The two imports the main menu runs itself: the customer's fixed-width pre-invoice (into the
// work table Epson) and the static tariff sheet (into the tariff staging tables).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

// A pre-invoice refused, with the text the user sees.
class ErroPreFatura : public std::runtime_error {
public:
    explicit ErroPreFatura(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    const QString& texto() const { return m_texto; }

private:
    QString m_texto;
};

// One record of the pre-invoice; amounts as decimal texts with a point ("1234.56"), whole
// numbers as digits; empty when the field is blank. (Short texts: no allocation per field.)
struct RegistroPreFaturaEpson {
    std::string fiscal;
    std::string valorNF, adValor, taxaEntrega, redespacho, outros, frete;
    std::string pesoTotal, volTotal;
    std::string totFrete;
};

struct PreFaturaEpson {
    QString titulo;  // the second line of the file
    std::vector<RegistroPreFaturaEpson> registros;
};

// The second line of the file (its title) once the header is checked; throws ErroPreFatura with
// "Arquivo inválido!" for a wrong header.
QString TituloPreFaturaEpson(const QByteArray& conteudo);
// Reads the whole file (Windows-1252 text): the header checked, every record line converted.
// Throws ErroPreFatura with "Arquivo inválido!" for a wrong header, with the 7-digit message for
// an invoice number of another length, and for an amount that is not a number. The lines read
// so far are counted in `linhasLidas` when given (another thread may watch it).
PreFaturaEpson LePreFaturaEpson(const QByteArray& conteudo, std::atomic_int* linhasLidas = nullptr);
// The records as dbo.stored_iae_epson takes them: one line per record, fields separated by tabs.
QByteArray RegistrosPreFaturaTexto(const std::vector<RegistroPreFaturaEpson>& registros);

// The menu's pre-invoice import: asks for the file, reads it whole, then replaces the work table
// in one call and opens the pre-invoice report. Answers whether the table was replaced.
bool ImportaPreFaturaEpson(QWidget* dono);
// The menu's static tariff import (fixed or free weight bands, as the user answers).
void ImportaTarifaEstatica(QWidget* dono);
