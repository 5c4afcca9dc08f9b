#pragma once

// "Pesquisa de Tipo de Comissão", as the agreed commission, batch and co-freight screens open it.

#include <QString>
#include <optional>
#include <utility>

class QWidget;

// The chosen type's code and description; nothing when the lookup was cancelled.
std::optional<std::pair<QString, QString>> EscolheTipoComissao(QWidget* dono);
namespace korv::db {
class Dataset;
}
// The lookup for the record being edited: the chosen type's code in `campoId` and its description
// in DS_COMISSAOTIPO; a cancel leaves both empty.
void EscolheTipoComissaoNoRegistro(QWidget* dono, korv::db::Dataset& registro, const QString& campoId);
