#pragma once

// Pieces the surcharge exception screens share: the airport-code and city groups with their
// lookups, the via as saved, and the search restricted to the hub's tariff.

#include <QString>
#include <QStringList>
#include <vector>

#include "forms/UFuncoesTela.h"
#include "tariffs/UContextoServicos.h"

class QGroupBox;
class QLineEdit;
class TFCadTarifaGeneralidadeBase;
namespace korv::db {
class Dataset;
}

// A group "<titulo>" with the code field (read-only), its name (when `nome` is given) and the
// airport-code lookup; a cancelled lookup empties code and name.
QGroupBox* criaGrupoSigla(TFCadTarifaGeneralidadeBase* tela, const QString& titulo, const QString& campo,
                          const QString& sufixo, QLineEdit** nome);
// A group "<titulo>" with the city code field (read-only), its name and the city lookup.
QGroupBox* criaGrupoCidade(TFCadTarifaGeneralidadeBase* tela, const QString& titulo, const QString& campo,
                           const QString& sufixo, QLineEdit** nome);
void MostraNomeSigla(korv::db::Dataset& query, const QString& campo, QLineEdit* nome);
void MostraNomeCidade(korv::db::Dataset& query, const QString& campo, QLineEdit* nome);
// The via of the row as the procedure keeps it ("000" when none).
QString ViaGravada(const korv::db::Dataset& query);
// A search of the exceptions of one tariff: the tariff's kind, group and model restrict it.
PesquisaConfiguravel PesquisaExcecao(const QString& titulo, const QString& visao, const QString& campos,
                                     const QStringList& rotulos, const QString& ordem, const QStringList& retornos);
std::vector<QString> RestricaoTarifa(const ContextoTarifa& ctx);
