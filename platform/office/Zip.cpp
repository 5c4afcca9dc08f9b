/*
 * Reads and writes zip archives through libzip, on disk and in memory, and reports failures as
 * Portuguese texts. Unpacking into a folder goes in stages: open read-only, list the entries while
 * judging names, modes and declared sizes, then write them one by one, so a refusal by the listing
 * leaves the disk untouched. The check without unpacking shares the first two stages. Packing only
 * queues sources on the handle; libzip reads them and writes the archive inside zip_close, so
 * progress and cancelling work through callbacks there. A smart pointer discards the handle on
 * every early return and must be released after a successful close.
 */
#include "platform/office/Zip.h"
#include "platform/office/TextoBiblioteca.h"

#include <zip.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <memory>

namespace korv::office {

namespace {

// Discards instead of closing: zip_close would write pending changes, while zip_discard drops
// them, so leaving a function early never writes a half-built archive.
struct FechaZip {
    void operator()(zip_t* arquivo) const { zip_discard(arquivo); }
};
using ZipAberto = std::unique_ptr<zip_t, FechaZip>;

// For zip_open, which reports a bare code because there is no handle yet to ask.
QString textoErroZip(int codigo)
{
    return TextoErroZip(codigo);
}

QString textoErroZip(zip_error_t* erro)
{
    // The system code means an errno only when the error is of type ZIP_ET_SYS; for other types it
    // is passed as 0 so that it is not read as one.
    const bool doSistema = zip_error_system_type(erro) == ZIP_ET_SYS;
    return TextoErroZip(zip_error_code_zip(erro), doSistema ? zip_error_code_system(erro) : 0);
}

// The result keeps ok at its default of false, so a text is enough to mark a failure.
ResultadoZip falhaZip(const QString& texto)
{
    ResultadoZip resultado;
    resultado.erro = texto;
    return resultado;
}

// Hands the open handle to the caller through `aberto`, which stays empty when the open fails; the
// returned result then carries the text.
ResultadoZip abreParaLer(const QString& arquivoZip, ZipAberto& aberto)
{
    int codigo = 0;
    aberto.reset(zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY, &codigo));
    if (!aberto)
        return falhaZip(QStringLiteral("Não foi possível abrir o arquivo compactado \"%1\": %2")
                            .arg(arquivoZip, textoErroZip(codigo)));
    ResultadoZip ok;
    ok.ok = true;
    return ok;
}

// Octal masks for a Unix file mode. With 0100644 the type bits give 0100000, a plain file, and the
// execute bits give 0; 0100755 leaves 0111 in the execute bits.
constexpr quint32 kTipoArquivo = 0170000;
constexpr quint32 kArquivoComum = 0100000;
constexpr quint32 kPasta = 0040000;
constexpr quint32 kExecutavel = 0111;

// An entry that passed the name and mode checks. The index leads back to it in the archive, since
// `nome` has lost its folders; both sizes are the declared ones.
struct Entrada {
    zip_uint64_t indice = 0;
    QString nome;  // the name written in the folder
    zip_uint64_t tamanho = 0;
    zip_uint64_t compactado = 0;
};

// Below 1048576 the exact byte count is shown; from there on, megabytes with one decimal and a
// decimal comma: 1572864 gives "1,5 MB".
QString tamanhoLegivel(quint64 bytes)
{
    if (bytes < (1u << 20))
        return QStringLiteral("%1 bytes").arg(bytes);
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1)
               .replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral(" MB");
}

// Why the archive is refused as a decompression bomb, or an empty text.
QString motivoRecusaTamanho(const std::vector<Entrada>& entradas, quint64 tamanhoArquivo,
                            const LimitesZip& limites)
{
    // Cannot wrap with the default limits: each entry is checked before it is added and the sum
    // right after, so it never passes 4 GiB plus one entry of 2 GiB.
    quint64 total = 0;
    for (const Entrada& entrada : entradas) {
        if (entrada.tamanho > limites.entradaMaxima)
            return QStringLiteral(
                       "Arquivo compactado recusado: \"%1\" descompactado teria %2, acima do limite de %3.")
                .arg(entrada.nome, tamanhoLegivel(entrada.tamanho), tamanhoLegivel(limites.entradaMaxima));
        // Integer division, so the ratio must reach 201 to pass a limit of 200: 2097152 bytes from
        // 10240 give 204 and are refused, from 10500 they give 199 and pass. The max avoids
        // dividing by zero when the compressed size is declared as 0. Small entries are exempt
        // because short repetitive files compress very well.
        if (entrada.tamanho > limites.minimoParaRazao &&
            entrada.tamanho / std::max<quint64>(entrada.compactado, 1) > limites.razaoMaxima)
            return QStringLiteral(
                       "Arquivo compactado recusado: \"%1\" cresce mais de %2 vezes ao descompactar.")
                .arg(entrada.nome)
                .arg(limites.razaoMaxima);
        total += entrada.tamanho;
        if (total > limites.totalMaximo)
            return QStringLiteral(
                       "Arquivo compactado recusado: descompactado teria mais de %1 no total, o limite.")
                .arg(tamanhoLegivel(limites.totalMaximo));
    }
    // The same ratio against the size of the archive file itself, which also counts compressed
    // data that several entries point to only once.
    if (total > limites.minimoParaRazao && total / std::max<quint64>(tamanhoArquivo, 1) > limites.razaoMaxima)
        return QStringLiteral("Arquivo compactado recusado: cresce mais de %1 vezes ao descompactar.")
            .arg(limites.razaoMaxima);
    return {};
}

// Why the entry may not be written, or an empty text when it may.
QString motivoRecusa(zip_t* arquivo, zip_uint64_t indice, const QString& nomeGuardado)
{
    // Backslashes count as separators too, so "..\x" is judged like "../x".
    const QString nome = QString(nomeGuardado).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive prefix such as "C:" is refused even without a slash after it.
    const bool unidade = nome.size() >= 2 && nome.at(1) == QLatin1Char(':') && nome.at(0).isLetter();
    // Only a whole path part equal to ".." counts: "a/../b" is refused, "a..b" is not.
    if (nome.startsWith(QLatin1Char('/')) || unidade ||
        nome.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("sai da pasta de destino");
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    // The mode is looked at only when the entry says it was made on Unix; for other systems the
    // attribute bits have another meaning.
    if (zip_file_get_external_attributes(arquivo, indice, 0, &sistema, &atributos) == 0 &&
        sistema == ZIP_OPSYS_UNIX) {
        // The Unix mode sits in the upper 16 bits of the external attributes.
        const quint32 modo = atributos >> 16;
        const quint32 tipo = modo & kTipoArquivo;
        // A type of 0 means that the archiver stored no type and passes as a plain file. A
        // symbolic link with mode 0120777 gives 0120000 and is refused.
        if (tipo != 0 && tipo != kArquivoComum && tipo != kPasta)
            return QStringLiteral("é um atalho ou arquivo especial");
        // Folders are exempt because their execute bits mean permission to enter.
        if (tipo != kPasta && (modo & kExecutavel))
            return QStringLiteral("é um programa executável");
    }
    return {};
}

// Judges every entry before the caller writes any. Names and modes are checked one by one during
// the walk, the sizes together at the end, since the total needs the full list. On refusal
// `entradas` may be partly filled and is not to be used.
ResultadoZip listaEntradas(zip_t* arquivo, std::vector<Entrada>& entradas, quint64 tamanhoArquivo,
                           const LimitesZip& limites)
{
    const zip_int64_t total = zip_get_num_entries(arquivo, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        const auto indice = zip_uint64_t(i);
        const QString nome = QString::fromUtf8(zip_get_name(arquivo, indice, ZIP_FL_ENC_GUESS));
        // Runs on the full stored name and before folder entries are skipped, so a folder called
        // "../x/" also refuses the archive.
        const QString motivo = motivoRecusa(arquivo, indice, nome);
        if (!motivo.isEmpty())
            return falhaZip(QStringLiteral("Arquivo compactado recusado: \"%1\" %2.").arg(nome, motivo));
        // Keeps what follows the last slash or backslash: "docs/a.txt" becomes "a.txt", while
        // "docs/" leaves an empty name and is skipped as a folder.
        const QString base = nome.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
        if (base.isEmpty() || base == QLatin1String("."))
            continue;  // a folder entry: folders are not recreated
        zip_stat_t info;
        zip_stat_init(&info);
        zip_stat_index(arquivo, indice, 0, &info);
        // The limits and the check during writing both rest on the declared sizes, so an entry
        // without them cannot be judged. zip_stat_init clears the valid bits first.
        if (!(info.valid & ZIP_STAT_SIZE) || !(info.valid & ZIP_STAT_COMP_SIZE))
            return falhaZip(
                QStringLiteral("Arquivo compactado recusado: \"%1\" não declara o seu tamanho.").arg(nome));
        entradas.push_back({indice, base, info.size, info.comp_size});
    }
    const QString excesso = motivoRecusaTamanho(entradas, tamanhoArquivo, limites);
    if (!excesso.isEmpty())
        return falhaZip(excesso);
    ResultadoZip ok;
    ok.ok = true;
    return ok;
}

// A null flag means that the work cannot be cancelled.
bool cancelado(const std::atomic_bool* cancelar)
{
    return cancelar && cancelar->load();
}

// Writes one entry; returns an empty text, or why it failed.
QString extraiEntrada(zip_t* arquivo, const Entrada& entrada, const QDir& pasta,
                      const std::function<void(zip_uint64_t lidos)>& avanco, const std::atomic_bool* cancelar,
                      bool& interrompido)
{
    // Closes the entry on every return below.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> dados(zip_fopen_index(arquivo, entrada.indice, 0),
                                                            zip_fclose);
    if (!dados) {
        const int codigo = zip_error_code_zip(zip_get_error(arquivo));
        // A missing password and a wrong one give the same text, since the clerk's remedy is the
        // same.
        if (codigo == ZIP_ER_WRONGPASSWD || codigo == ZIP_ER_NOPASSWD)
            return QStringLiteral("Senha incorreta para descompactar \"%1\".").arg(entrada.nome);
        return QStringLiteral("Não foi possível ler \"%1\" do arquivo compactado: %2")
            .arg(entrada.nome, textoErroZip(codigo));
    }
    const QString destino = pasta.filePath(entrada.nome);
    // A link left in the folder under this name must not lead the write elsewhere.
    if (QFileInfo(destino).isSymLink())
        QFile::remove(destino);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so any return
    // before that leaves an existing file of this name as it was.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        return QStringLiteral("Não foi possível gravar \"%1\": %2").arg(destino, saida.errorString());
    char bloco[64 * 1024];
    zip_uint64_t lidos = 0;
    while (true) {
        // Checked before each block of up to 64 KiB, so a cancel also takes effect in the middle
        // of a large file. The empty text returned here is not success: the caller must look at
        // `interrompido` as well.
        if (cancelado(cancelar)) {
            interrompido = true;
            saida.cancelWriting();
            return {};
        }
        const zip_int64_t n = zip_fread(dados.get(), bloco, sizeof bloco);
        if (n < 0)
            return QStringLiteral("Não foi possível ler \"%1\" do arquivo compactado: %2")
                .arg(entrada.nome, textoErroZip(zip_file_get_error(dados.get())));
        if (n == 0)
            break;
        if (saida.write(bloco, n) != n)
            return QStringLiteral("Não foi possível gravar \"%1\": %2").arg(destino, saida.errorString());
        lidos += zip_uint64_t(n);
        // Holds the entry to the size that was judged in the listing. The excess block has gone
        // only to the temporary file, which is dropped.
        if (lidos > entrada.tamanho) {
            saida.cancelWriting();
            return QStringLiteral("Arquivo compactado recusado: \"%1\" descompacta mais do que declara.")
                .arg(entrada.nome);
        }
        avanco(lidos);
    }
    if (!saida.commit())
        return QStringLiteral("Não foi possível gravar \"%1\": %2").arg(destino, saida.errorString());
    // Sets read and write for the owner and read for the others, with no execute bit for anyone.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
    return {};
}

// An empty whole counts as finished, which avoids dividing by zero for empty files; 150 of 200
// gives 75.
int porcento(zip_uint64_t parte, zip_uint64_t todo)
{
    return todo == 0 ? 100 : int(parte * 100 / todo);
}

}  // namespace

// Looks only at the last suffix, in any letter case, and never at the content: "a.tar.gz" is found
// as "GZ".
bool ExtensaoCompactada(const QString& arquivo)
{
    static const QSet<QString> extensoes = {
        QStringLiteral("ACE"), QStringLiteral("ARC"), QStringLiteral("ARJ"), QStringLiteral("BH"),
        QStringLiteral("CAB"), QStringLiteral("ENC"), QStringLiteral("GZ"),  QStringLiteral("HA"),
        QStringLiteral("JAR"), QStringLiteral("LHA"), QStringLiteral("LZH"), QStringLiteral("PAK"),
        QStringLiteral("PK3"), QStringLiteral("PK_"), QStringLiteral("RAR"), QStringLiteral("TAR"),
        QStringLiteral("TGZ"), QStringLiteral("UUE"), QStringLiteral("UU"),  QStringLiteral("WAR"),
        QStringLiteral("XXE"), QStringLiteral("Z"),   QStringLiteral("ZIP"), QStringLiteral("ZOO"),
    };
    return extensoes.contains(QFileInfo(arquivo).suffix().toUpper());
}

// Makes the same checks as DescompactaPasta without writing, so a caller can learn the names or
// the refusal beforehand. `nomes` may be null and is left untouched when the archive is refused.
ResultadoZip ConfereEntradas(const QString& arquivoZip, QStringList* nomes, const LimitesZip& limites)
{
    ZipAberto aberto;
    ResultadoZip resultado = abreParaLer(arquivoZip, aberto);
    if (!resultado.ok)
        return resultado;
    std::vector<Entrada> entradas;
    resultado = listaEntradas(aberto.get(), entradas, quint64(QFileInfo(arquivoZip).size()), limites);
    if (resultado.ok && nomes) {
        nomes->clear();
        for (const Entrada& entrada : entradas)
            nomes->append(entrada.nome);
    }
    resultado.arquivos = int(entradas.size());
    return resultado;
}

ResultadoZip DescompactaPasta(const QString& arquivoZip, const QString& pasta, const QString& senha,
                              const ProgressoZip& progresso, const std::atomic_bool* cancelar,
                              const LimitesZip& limites)
{
    ZipAberto aberto;
    ResultadoZip resultado = abreParaLer(arquivoZip, aberto);
    if (!resultado.ok)
        return resultado;
    std::vector<Entrada> entradas;
    resultado = listaEntradas(aberto.get(), entradas, quint64(QFileInfo(arquivoZip).size()), limites);
    if (!resultado.ok)
        return resultado;
    // A password of blanks only counts as none; any other is used as typed, surrounding spaces
    // included.
    if (!senha.trimmed().isEmpty())
        zip_set_default_password(aberto.get(), senha.toUtf8().constData());
    // Comes after the listing so that a refused archive does not even create the folder.
    if (!QDir().mkpath(pasta))
        return falhaZip(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));

    const QDir destino(pasta);
    zip_uint64_t totalBytes = 0;
    for (const Entrada& entrada : entradas)
        totalBytes += entrada.tamanho;
    // Bytes of the entries already finished. With entries of 100 and 300 bytes and 150 read of the
    // second, the progress is 50 for the file and (100 + 150) * 100 / 400 = 62 in total.
    zip_uint64_t feitos = 0;
    // Counts finished files only, so after a cancel or a failure it tells how many were written;
    // those stay in the folder.
    resultado.arquivos = 0;
    for (const Entrada& entrada : entradas) {
        // A cancel is not an error: `ok` stays true and `cancelado` tells the caller that the work
        // is incomplete.
        if (cancelado(cancelar)) {
            resultado.cancelado = true;
            break;
        }
        const auto avanco = [&](zip_uint64_t lidos) {
            if (progresso)
                progresso(entrada.nome, porcento(lidos, entrada.tamanho),
                          porcento(feitos + lidos, totalBytes));
        };
        // Announces the file before its first block; for an empty file, which has no blocks, this
        // is the only call.
        avanco(0);
        bool interrompido = false;
        const QString erro = extraiEntrada(aberto.get(), entrada, destino, avanco, cancelar, interrompido);
        if (!erro.isEmpty()) {
            resultado.ok = false;
            resultado.erro = erro;
            return resultado;
        }
        if (interrompido) {
            resultado.cancelado = true;
            break;
        }
        feitos += entrada.tamanho;
        ++resultado.arquivos;
    }
    return resultado;
}

namespace {

// What the C callbacks need, passed through libzip as a plain pointer. It borrows the caller's
// objects and must live until zip_close returns.
struct EstadoCompactacao {
    const ProgressoZip* progresso = nullptr;
    const std::atomic_bool* cancelar = nullptr;
    QString arquivo;
};

// libzip gives a fraction from 0 to 1 for the archive as a whole, so both percentages carry the
// same value and the name shown is that of the archive.
void avancoCompactacao(zip_t*, double parte, void* estado)
{
    const auto* e = static_cast<EstadoCompactacao*>(estado);
    if (*e->progresso)
        (*e->progresso)(e->arquivo, int(parte * 100), int(parte * 100));
}

// A nonzero return makes zip_close stop with ZIP_ER_CANCELLED.
int cancelaCompactacao(zip_t*, void* estado)
{
    return cancelado(static_cast<EstadoCompactacao*>(estado)->cancelar) ? 1 : 0;
}

}  // namespace

ResultadoZip CompactaLista(const QString& arquivoZip, const QStringList& arquivos,
                           const ProgressoZip& progresso, const std::atomic_bool* cancelar)
{
    ResultadoZip resultado;
    if (arquivoZip.trimmed().isEmpty() || arquivos.isEmpty()) {
        resultado.ok = true;
        return resultado;
    }
    // All files are checked before the archive is opened, so one missing file stops the work at
    // the start.
    for (const QString& arquivo : arquivos) {
        if (!QFileInfo(arquivo).isFile())
            return falhaZip(QStringLiteral("Arquivo não encontrado: \"%1\".").arg(arquivo));
    }
    int codigo = 0;
    // ZIP_TRUNCATE ignores the content of an existing archive, but the file on disk is replaced
    // only when zip_close succeeds.
    ZipAberto aberto(zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!aberto)
        return falhaZip(QStringLiteral("Não foi possível criar o arquivo compactado \"%1\": %2")
                            .arg(arquivoZip, textoErroZip(codigo)));
    for (const QString& arquivo : arquivos) {
        // Start 0 and length -1 take the file to its end. It is read only during zip_close, so it
        // must still exist then.
        zip_source_t* fonte = zip_source_file(aberto.get(), QFile::encodeName(arquivo).constData(), 0, -1);
        const QByteArray nome = QFileInfo(arquivo).fileName().toUtf8();
        // ZIP_FL_OVERWRITE makes a later file of the same name take the place of the earlier entry
        // instead of failing.
        const zip_int64_t indice =
            fonte ? zip_file_add(aberto.get(), nome.constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                  : -1;
        // The archive owns the source only once zip_file_add succeeds; until then it has to be
        // freed here.
        if (indice < 0) {
            if (fonte)
                zip_source_free(fonte);
            return falhaZip(QStringLiteral("Não foi possível compactar \"%1\": %2")
                                .arg(arquivo, textoErroZip(zip_get_error(aberto.get()))));
        }
        if (ExtensaoCompactada(arquivo))
            zip_set_file_compression(aberto.get(), zip_uint64_t(indice), ZIP_CM_STORE, 0);
    }
    EstadoCompactacao estado{&progresso, cancelar, QFileInfo(arquivoZip).fileName()};
    // Registered just before zip_close, where the compression happens; 0.01 spaces the calls by
    // steps of one percent.
    zip_register_progress_callback_with_state(aberto.get(), 0.01, avancoCompactacao, nullptr, &estado);
    zip_register_cancel_callback_with_state(aberto.get(), cancelaCompactacao, nullptr, &estado);
    if (zip_close(aberto.get()) != 0) {
        const int erro = zip_error_code_zip(zip_get_error(aberto.get()));
        // A cancel is reported by the flag alone, with `ok` false and no error text.
        resultado.cancelado = erro == ZIP_ER_CANCELLED;
        resultado.erro = resultado.cancelado
                             ? QString()
                             : QStringLiteral("Não foi possível gravar o arquivo compactado \"%1\": %2")
                                   .arg(arquivoZip, textoErroZip(zip_get_error(aberto.get())));
        return resultado;  // the archive is discarded
    }
    // zip_close has already freed the handle; without the release it would be discarded a second
    // time.
    aberto.release();
    resultado.ok = true;
    resultado.arquivos = int(arquivos.size());
    return resultado;
}

// Builds the archive in a libzip buffer that grows as needed, then reads the bytes back from it.
// Every failure goes through `recusa`, which fills `erro` when given and returns an empty array.
QByteArray CompactaMemoria(const QList<QPair<QString, QByteArray>>& entradas, QString* erro)
{
    zip_error_t falha;
    zip_error_init(&falha);
    zip_source_t* destino = zip_source_buffer_create(nullptr, 0, 0, &falha);
    auto recusa = [&](const QString& texto) {
        if (erro)
            *erro = texto;
        return QByteArray();
    };
    if (!destino) {
        const QString texto = textoErroZip(&falha);
        zip_error_fini(&falha);
        return recusa(texto);
    }
    // The archive takes over one reference and drops it on zip_close; this second one, held by
    // `dono`, keeps the buffer alive to be read afterwards.
    zip_source_keep(destino);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> dono(destino, zip_source_free);
    ZipAberto aberto(zip_open_from_source(destino, ZIP_TRUNCATE, &falha));
    if (!aberto) {
        const QString texto = textoErroZip(&falha);
        zip_error_fini(&falha);
        return recusa(texto);
    }
    zip_error_fini(&falha);
    for (const auto& [nome, dados] : entradas) {
        // The last argument 0 leaves the bytes with the caller: they are borrowed, and `entradas`
        // must stay unchanged until zip_close has compressed them.
        zip_source_t* fonte = zip_source_buffer(aberto.get(), dados.constData(), zip_uint64_t(dados.size()), 0);
        const QByteArray nomeUtf8 = nome.toUtf8();
        if (!fonte || zip_file_add(aberto.get(), nomeUtf8.constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (fonte)
                zip_source_free(fonte);
            return recusa(textoErroZip(zip_get_error(aberto.get())));
        }
    }
    if (zip_close(aberto.get()) != 0)
        return recusa(textoErroZip(zip_get_error(aberto.get())));
    aberto.release();
    zip_stat_t estado;
    zip_stat_init(&estado);
    // Only after zip_close does the buffer hold the finished archive, so its size and content are
    // asked for here.
    if (zip_source_stat(destino, &estado) != 0 || zip_source_open(destino) != 0)
        return recusa(TextoErroZip(ZIP_ER_READ));
    QByteArray bytes(qsizetype(estado.size), Qt::Uninitialized);
    const zip_int64_t lidos = zip_source_read(destino, bytes.data(), estado.size);
    zip_source_close(destino);
    if (lidos != zip_int64_t(estado.size))
        return recusa(TextoErroZip(ZIP_ER_READ));
    return bytes;
}

// Works on the caller's bytes without copying the archive. Names come back as stored, folders
// included. Any failure returns an empty list, even when earlier entries had been read.
QList<QPair<QString, QByteArray>> DescompactaMemoria(const QByteArray& arquivo, QString* erro,
                                                    const LimitesZip& limites)
{
    QList<QPair<QString, QByteArray>> entradas;
    auto recusa = [&](const QString& texto) {
        if (erro)
            *erro = texto;
        return QList<QPair<QString, QByteArray>>();
    };
    zip_error_t falha;
    zip_error_init(&falha);
    zip_source_t* fonte = zip_source_buffer_create(arquivo.constData(), zip_uint64_t(arquivo.size()), 0, &falha);
    ZipAberto aberto(fonte ? zip_open_from_source(fonte, ZIP_RDONLY, &falha) : nullptr);
    if (!aberto) {
        const QString texto = textoErroZip(&falha);
        // The archive owns the source only when the open succeeds.
        if (fonte)
            zip_source_free(fonte);
        zip_error_fini(&falha);
        return recusa(texto);
    }
    zip_error_fini(&falha);
    quint64 total = 0;
    const zip_int64_t quantidade = zip_get_num_entries(aberto.get(), 0);
    for (zip_int64_t i = 0; i < quantidade; ++i) {
        zip_stat_t estado;
        if (zip_stat_index(aberto.get(), zip_uint64_t(i), 0, &estado) != 0)
            return recusa(textoErroZip(zip_get_error(aberto.get())));
        total += estado.size;
        // Checked before the entry's buffer is allocated, so a huge declared size does not reserve
        // the memory first.
        if (estado.size > limites.entradaMaxima || total > limites.totalMaximo)
            return recusa(QStringLiteral("O arquivo compactado excede o tamanho permitido."));
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entrada(zip_fopen_index(aberto.get(), zip_uint64_t(i), 0),
                                                                   zip_fclose);
        if (!entrada)
            return recusa(textoErroZip(zip_get_error(aberto.get())));
        QByteArray dados(qsizetype(estado.size), Qt::Uninitialized);
        // The buffer is uninitialized, so a short read must refuse the archive rather than hand
        // out bytes that were never filled.
        if (zip_fread(entrada.get(), dados.data(), estado.size) != zip_int64_t(estado.size))
            return recusa(TextoErroZip(ZIP_ER_READ));
        entradas.append({QString::fromUtf8(estado.name), dados});
    }
    return entradas;
}

}  // namespace korv::office
