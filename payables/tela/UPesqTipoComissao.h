#pragma once

// "Pesquisa de Tipo de Comissão", as the agreed commission, batch and co-freight screens open it.

#include <QString>
#include <optional>
#include <utility>

class QWidget;

// The chosen type's code and description; nothing when the lookup was cancelled.
std::optional<std::pair<QString, QString>> EscolheTipoComissao(QWidget* dono);
// The description of a commission type (empty for a null or unknown one).
QString DescricaoTipoComissao(const QString& id);
