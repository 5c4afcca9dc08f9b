#pragma once

// The links of a pick-up to dispatch-note numbers that are not registered as notes: what the
// link screen looks up while the clerk types, the links of one confirmation stored together and
// the change of one link.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace korv::db {
class Connection;
}

struct VinculoColetaND {
    int grupoColeta = 0, coleta = 0, grupoND = 0, nd = 0;
    QString observacao;
};

// Whether a pick-up has this number under any company group.
bool ColetaExisteEmAlgumGrupo(korv::db::Connection& conexao, int coleta);
// When the pick-up was realised; nullopt when it does not exist, a null date when not realised.
std::optional<QDateTime> RealizacaoColeta(korv::db::Connection& conexao, int grupo, int coleta);
// The first link of the pick-up, if it has any.
std::optional<VinculoColetaND> PrimeiroVinculoColeta(korv::db::Connection& conexao, int grupo, int coleta);
bool VinculoColetaNDExiste(korv::db::Connection& conexao, const VinculoColetaND& vinculo);
// Whether a note has this number under any company group (such a number is not linked here).
bool NDCadastradaEmAlgumGrupo(korv::db::Connection& conexao, int nd);

// The text shown for a refused save: a link that exists already, or the database's own refusal.
QString RecusaVinculoColetaND(const std::exception& erro);

// Stores one link per ND, in order, all or none; empty on success, otherwise the refusal (and
// nothing was stored).
QString GravaVinculosColetaND(korv::db::Connection& conexao, int grupoColeta, int coleta, int grupoND,
                              const QList<int>& nds, const QString& usuario, const QString& observacao);
// Changes the link of the old key to the new values; empty on success, otherwise the refusal.
QString AlteraVinculoColetaND(korv::db::Connection& conexao, const VinculoColetaND& antigo,
                              const VinculoColetaND& novo, const QString& usuario);
