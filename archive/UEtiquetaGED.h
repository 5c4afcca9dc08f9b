#pragma once

// The GED delivery labels of dispatch notes: the database composes each label in the language
// of the label printer; the program sends the lines, each followed by CR LF and nothing else, to
// the label port of the workstation (a queue, a device or a file; a ".txt" file is new per print).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "archive/UMaloteProtocolo.h"

namespace korv::db {
class Connection;
}

// The order choices, by the index the database takes.
extern const QStringList kOrdensEtiquetaGED;

enum class ResultadoEtiquetaGED { Impresso, SemConfiguracao, SemEtiquetas, FalhaPorta };

// The label lines of the notes, in print order.
QStringList LinhasEtiquetasGED(korv::db::Connection& conexao, const QString& impressora, int ordem,
                               const QVector<TNotaEtiquetaGED>& notas);
// The notes a load manifest left in the session table etiquetaentregaonline (none without it).
QVector<TNotaEtiquetaGED> NotasDaSessaoEtiquetaGED(korv::db::Connection& conexao);
// The stream sent to the printer: every line as it came, followed by CR LF.
QByteArray FluxoEtiquetasGED(const QStringList& linhas);
// Prints the labels to the port with the printer kind of the settings; records in the pouches
// when the notes were labelled. `destino` receives where the stream went.
ResultadoEtiquetaGED ImprimeEtiquetasGED(korv::db::Connection& conexao, const QVector<TNotaEtiquetaGED>& notas, int ordem,
                                         const QString& porta, const QString& impressora,
                                         const QDateTime& agora = QDateTime::currentDateTime(),
                                         QString* destino = nullptr);
