#pragma once

// The notes of one pick-up as its notes lookup lists them, and which of them a CT-e batch takes.

#include <QList>
#include <QString>

namespace korv::db {
class Connection;
class Dataset;
}

// The SQL of the pick-up header for a group typed in part (or whole, without `contem`) and an
// optional pick-up number; a blank group lists nothing. Parameters :grupo, :coleta.
QString SqlCabecalhoColetaND(bool contem);
// The notes of the pick-up, each with the count of the NF documents of the pick-up's notes
// ("QTDE"; no row, no document). Parameters :grupo, :coleta, :grupo2, :coleta2 (the same two).
QString SqlNotasColetaND();
// Prices a pre-issued note before it is printed (others untouched).
void CalculaNDPreemitida(korv::db::Connection& conexao, int grupo, int nd, const QString& usuario, int grupoUsuario);

// A note enters the CT-e batch when all its volumes, at least one, were counted at the check-in
// and its group is not one of the excluded.
bool NDEntraNoLoteCTe(int grupo, qint64 conferidos, qint64 volumes, const QList<int>& gruposExcluidos);
