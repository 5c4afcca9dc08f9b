#pragma once

// The tariff sheets that are imported on the server: "Importar" of a tariff screen offers the
// sheet's template, or hands the chosen sheet to the import queue. A copy of the sheet gets
// a time-stamped name in the shared import folder ([CAMINHOS] IMPORTATARIFARIO) and one row of
// dbo.importacao_job names it, with the session's user and reason; the user's file is left as it
// is. A processor outside the program imports it and mails the result.

#include <QDateTime>
#include <QString>

class QWidget;

enum class ConfigImportacaoTarifa {
    TarifaAWB = 1,          // the airlines' AWB tariffs
    ServicosDiversos = 2,   // the airlines' miscellaneous services
    TarifaRodoviaria = 3,   // the carriers' road tariffs
};

// The name the queue gets for a chosen file: its folder, its name without extension, the month,
// day, hour, minute, second and milliseconds (13 digits) and ".xls".
QString NomeArquivoFila(const QString& arquivo, const QDateTime& quando);

// The whole hand-over of one screen's "Importar". Errors are told; the user's file is never
// renamed, and a copy that could not be queued is removed.
void ImportaTarifaFila(QWidget* tela, ConfigImportacaoTarifa config);
