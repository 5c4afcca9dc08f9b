#pragma once

// The airline's dispatch minute of a waybill: a spreadsheet template of the airline filled cell
// by cell with the waybill, its shipper, its consignee, the airline and the invoices (NF), and
// saved as a new workbook of the working folder. Five layouts: four airlines known by their
// template names and one general. A template named ...xls is kept on the web server beside its
// .xlsx twin, which is the one fetched and filled.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace korv::db {
class Connection;
}
namespace korv::office {
class ModeloXlsx;
}

enum class LayoutMinutaAWB { Geral, TAM, AZU, GOL, JEM };

// By the template name in upper case, first match: "MINUTATAM", "MINUTAAZU", "MINUTAGOL",
// "JEM", else the general layout.
LayoutMinutaAWB LayoutDaMinutaAWB(const QString& modelo);
// The workbook actually fetched and filled: the .xlsx twin of a name ending in ".xls".
QString ModeloXlsxDaMinutaAWB(const QString& modelo);
// The output name: the stamp "yymmddhhmmsszzz" inserted before the first full stop.
QString NomeSaidaMinutaAWB(const QString& modelo, const QDateTime& agora);

// What a minute prints: the minute row and the shipper's client row as texts by lower-case column
// name (empty maps when there is no row), the invoices in their order.
struct DadosMinutaAWB {
    QString transportadora;
    QHash<QString, QString> minuta;
    QHash<QString, QString> expedidor;
    QList<std::pair<QString, QString>> notas;  // number, value
    QDateTime agora;
};

// Three requests: the minute row, the shipper, the invoices.
DadosMinutaAWB LeDadosMinutaAWB(korv::db::Connection& conexao, const QString& transportadora, const QString& awb);

// Fills the first sheet of the template in the layout's cells, then its invoice list.
void PreencheMinutaAWB(korv::office::ModeloXlsx& pasta, LayoutMinutaAWB layout, const DadosMinutaAWB& dados);

// Where a minute is made and shown.
struct AmbienteMinutaAWB {
    QString pasta;  // the working folder
    // Fetches the template of that name from the reports folder "SisRel45/" of the web server into
    // `destino`; false with the reason in `erro`.
    std::function<bool(const QString& nome, const QString& destino, QString& erro)> baixaModelo;
    std::function<void(const QString& arquivo)> abre;      // shows the saved workbook
    std::function<void(const QString& texto)> mensagemErro;  // with the error icon
};

// Fetches the template afresh (the working copy is replaced only by a complete download), fills
// it for the waybill and saves it under the stamped name; opens it and answers its path. Any
// failure (a template that cannot be fetched, a name that is not a plain file name, a damaged
// template, a failing query) shows "Ocorreu o seguinte erro: " and the reason, and answers "".
QString PreencheMinutaExcel(korv::db::Connection& conexao, const AmbienteMinutaAWB& ambiente, const QString& modelo,
                            const QString& transportadora, const QString& awb);

// Whether a form or template name names a file of the working folder itself: letters, digits,
// blanks, "_", "-" and full stops, without "..".
bool NomeArquivoFormularioValido(const QString& nome);
