#pragma once

// Standard zip archives: packing a list of files and unpacking an archive into one folder.
// Unpacking checks every entry before it writes anything and refuses the whole archive when an
// entry could write outside the folder or plant something runnable there.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace korv::office {

// Where the work is: the current file, its own percentage and that of the whole archive.
// Called from the thread that does the work.
using ProgressoZip = std::function<void(const QString& arquivo, int porcentoArquivo, int porcentoTotal)>;

// What unpacking may write. An archive past these limits is refused whole, before anything is
// written, as a decompression bomb: sizes are the uncompressed ones; the ratio of uncompressed to
// compressed size is looked at for each entry larger than `minimoParaRazao` and for the whole
// archive against its file size (entries that share compressed data give themselves away
// there). Declared sizes are also held while writing: an entry that inflates beyond its declared
// size stops the unpacking.
struct LimitesZip {
    quint64 totalMaximo = 4ull << 30;    // 4 GiB
    quint64 entradaMaxima = 2ull << 30;  // 2 GiB
    quint64 razaoMaxima = 200;
    quint64 minimoParaRazao = 1ull << 20;  // 1 MiB
};

struct ResultadoZip {
    bool ok = false;
    bool cancelado = false;
    int arquivos = 0;  // files written (unpacking) or packed
    QString erro;      // why it failed, in Portuguese
};

// Packs the files into the archive (created anew, replacing an existing one), each under its
// own name without folders. Files already compressed (by extension) are stored as they are.
// An empty list writes nothing. `cancelar`, when given, is read while the archive is written.
ResultadoZip CompactaLista(const QString& arquivoZip, const QStringList& arquivos,
                           const ProgressoZip& progresso = {}, const std::atomic_bool* cancelar = nullptr);

// Unpacks every file of the archive into the folder (created when missing), each under its own
// name: folders stored in the archive are not recreated, existing files are replaced, and the
// files are written readable and writable by the user only as plain data. The archive is
// refused whole, with nothing written, when an entry has an absolute name, climbs out with
// "..", is a link or a device, or is marked executable, or when the archive is past the size
// limits. `senha` opens encrypted entries.
// A cancel stops before the next file; the file being written is dropped.
ResultadoZip DescompactaPasta(const QString& arquivoZip, const QString& pasta, const QString& senha = {},
                              const ProgressoZip& progresso = {}, const std::atomic_bool* cancelar = nullptr,
                              const LimitesZip& limites = {});

// The names the archive's entries are written under, in its order, or the refusal.
ResultadoZip ConfereEntradas(const QString& arquivoZip, QStringList* nomes, const LimitesZip& limites = {});

// An archive built in memory from (name, bytes) entries, each stored under its name as given;
// empty, with `erro` saying why, when it cannot be built. No file is written.
QByteArray CompactaMemoria(const QList<QPair<QString, QByteArray>>& entradas, QString* erro = nullptr);
// The entries of an archive held in memory, in its order; an archive that cannot be read, or
// whose entries would inflate past the limits, gives none and `erro` says why.
QList<QPair<QString, QByteArray>> DescompactaMemoria(const QByteArray& arquivo, QString* erro = nullptr,
                                                    const LimitesZip& limites = {});

// True for extensions of files already compressed, which are stored without compression.
bool ExtensaoCompactada(const QString& arquivo);

}  // namespace korv::office
