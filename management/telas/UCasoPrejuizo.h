#pragma once

// A loss case of a dispatch note, without widgets: the case row, its history of occurrence
// records, the records' justification authors, what is still pending, and the record being
// added or changed. The screen binds its controls to these datasets and calls the steps below.

#include <QDateTime>
#include <QString>

#include "platform/db/Dataset.h"

namespace korv::db {
class Connection;
}

class TCasoPrejuizo {
public:
    enum class Estado { Fechado, Navegando, Incluindo, Alterando };

    explicit TCasoPrejuizo(korv::db::Connection& conexao);

    // Reads the case, its history, its justification authors and its pending text (one round
    // trip), then the latest record.
    void abre(int grupo, int nd);
    void fecha();
    // A new case of the ND (not saved yet) with its first record, pending, being added.
    void inclui(int grupo, int nd, const QString& usuario);
    // Puts the case in edit; the current record too, unless it is resolved: then false and the
    // record stays as it is.
    bool altera(const QString& usuario);
    // A new record of the case being added or changed.
    void incluiRegistro(const QString& usuario);
    // Saves the case and the record being added or changed, together, and reads the case again.
    void grava();
    void cancela();
    // The occurrence type of the record being added or changed, and with it the type's sector
    // (the sector a type belongs to answers for its occurrences); an empty type clears the type
    // only.
    void defineTipo(const QString& tipo, const QString& setor);
    // Shows that record of the history as the current one.
    void mostraRegistro(int seq);

    Estado estadoCaso() const { return m_estadoCaso; }
    Estado estadoRegistro() const { return m_estadoRegistro; }
    int grupo() const { return m_grupo; }
    int nd() const { return m_nd; }
    bool resolvido() const;

    korv::db::Dataset Caso;
    korv::db::Dataset Historico;
    korv::db::Dataset Justificativas;
    korv::db::Dataset Registro;
    QString Pendente;
    QString UsuarioUltimaJustificativa;
    QDateTime DataUltimaJustificativa;

private:
    void abreRegistro(const QVariant& seq);
    void gravaRegistro();

    korv::db::Connection& m_conexao;
    korv::db::Dataset m_pendente;
    Estado m_estadoCaso = Estado::Fechado;
    Estado m_estadoRegistro = Estado::Fechado;
    int m_grupo = 0;
    int m_nd = 0;
};
