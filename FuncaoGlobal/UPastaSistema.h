#pragma once

#include <QString>
#include <QStringList>

// The working folder of the program: report files, templates, logos, downloaded packages and
// exported documents. A per-user data folder, overridden by the environment variable
// KORVELTA_PASTA_SISTEMA.
QString PastaSistema();
// A path inside the working folder.
QString CaminhoPastaSistema(const QString& name);

// The patterns the start-up purge removes ("*" and a suffix), in the order they are tried.
const QStringList& PadroesLimpezaPastaSistema();
// Deletes, one entry at a time, whatever the first pattern that finds something matches (an
// entry of any kind, folders included), starting again from the first pattern after each
// deletion; stops when no pattern finds anything or at the first deletion that fails. Sub-folders
// are not searched. Returns the number of entries deleted.
int ApagaArquivosPastaSistema(const QString& folder);
// The start-up purge of the working folder.
void LimpaPastaSistema();
