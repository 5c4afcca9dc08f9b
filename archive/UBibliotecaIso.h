#pragma once

// The library of a quality standard ("ISO9000" or "ISO14000"): a folder tree kept in a local
// source folder, mirrored to a server folder and registered as the standard's tree in the
// database. No widget: the library screen wires the hooks.
#include <QList>
#include <QString>
#include <functional>

namespace korv::db {
class Connection;
}

// One folder or file found under the source folder: its level (2 = directly in it) and its path
// below the source folder, parts joined with "\".
struct EntradaIso {
    int nivel = 0;
    QString caminho;
    bool pasta = false;
};

// The deepest level the registry keeps.
inline constexpr int kNivelMaximoIso = 7;

class TBibliotecaIso {
public:
    TBibliotecaIso(korv::db::Connection& conexao, const QString& norma);

    // Each step of a run, as it happens.
    std::function<void(const QString&)> RegistraLog;
    // Position of the file being handled among the entries.
    std::function<void(int posicao, int total)> Progresso;

    // The entries under the source folder, sorted; ".tmp" files are logged and left out.
    QList<EntradaIso> ListaArquivosISO(const QString& origem);
    static bool TemPastaProfunda(const QList<EntradaIso>& entradas);
    // Why the server folder cannot take the mirror of the source folder; empty when it can.
    static QString RecusaDestino(const QString& origem, const QString& destino);
    // Copies new and changed files (a failed copy leaves the old one), then removes from the
    // server what no entry has. Answers the number of files copied.
    int CopiaArquivosISO(const QString& origem, const QString& destino, const QList<EntradaIso>& entradas);
    // Brings the registered tree in line with the entries in one call; answers the paths removed.
    int Registra(const QList<EntradaIso>& entradas);
    // Records one file of the source folder and copies it to the server (replacing its copy there,
    // if any). Answers why it was refused, or empty.
    QString EnviaArquivo(const QString& origem, const QString& destino, const QString& arquivo);

private:
    enum class Copia { Igual, Copiado, Falhou };
    void log(const QString& texto);
    Copia copia(const QString& fonte, const QString& alvo);

    korv::db::Connection& m_conexao;
    QString m_norma;
};
