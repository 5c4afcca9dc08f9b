/*
 * Mirrors a source folder tree to a server folder and keeps the same tree registered in the
 * database. ListaArquivosISO yields the entry list that TemPastaProfunda, CopiaArquivosISO and
 * Registra take, so disk and registry can follow one snapshot. The copy does not call
 * RecusaDestino or TemPastaProfunda itself; the caller has to ask them first, because the copy
 * deletes from the destination what the list lacks. EnviaArquivo handles a single file without a
 * listing: it records the file, then copies it.
 */
#include "archive/UBibliotecaIso.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <stdexcept>

#include "platform/db/Connection.h"

namespace {

QString TextoIso(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Blank text stays empty instead of reaching QDir, where an empty path means the current
// directory. Otherwise the result is absolute and without "..": " /srv/a/../iso/ " becomes
// "/srv/iso". DentroDe compares plain text and needs this form.
QString Limpo(const QString& pasta)
{
    return pasta.trimmed().isEmpty() ? QString() : QDir::cleanPath(QDir(pasta.trimmed()).absolutePath());
}

// `filho` is `pai` itself or lies below it.
bool DentroDe(const QString& filho, const QString& pai)
{
    // The slash keeps sibling names apart: "/srv/iso2" starts with "/srv/iso" but not with
    // "/srv/iso/". A root already ends in one.
    return filho == pai || filho.startsWith(pai.endsWith(u'/') ? pai : pai + u'/');
}

QString ParaRegistro(const QString& relativo)
{
    return QString(relativo).replace(u'/', u'\\');
}

QString ParaDisco(const QString& caminho)
{
    return QString(caminho).replace(u'\\', u'/');
}

// Appends a folder before its contents and hands its path down as the prefix, so "Manuais" at
// level 2 leads to "Manuais\a.doc" at level 3.
void ListaPasta(const QString& pasta, const QString& relativo, int nivel, QList<EntradaIso>& entradas,
                const std::function<void(const QString&)>& log)
{
    const QFileInfoList itens =
        QDir(pasta).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& item : itens) {
        const QString caminho = relativo.isEmpty() ? item.fileName() : relativo + u'\\' + item.fileName();
        const QString linha = QStringLiteral("[") + QString::number(nivel) + QStringLiteral("] ") + caminho;
        // Tested before the append, so a .tmp file gets no entry and a copy of it on the server
        // counts as a leftover. A folder named that way is still listed.
        if (!item.isDir() && item.suffix().toUpper() == QLatin1String("TMP")) {
            log(linha + TextoIso(" ** Arquivo temporário! Ignorando arquivo... **"));
            continue;
        }
        log(linha);
        entradas.append({nivel, caminho, item.isDir()});
        // A linked folder is listed but not entered, as a link to a parent folder could recurse
        // without end.
        if (item.isDir() && !item.isSymLink())
            ListaPasta(item.filePath(), caminho, nivel + 1, entradas, log);
    }
}

}  // namespace

// Only a reference to the connection is kept, so the connection must outlive this object.
TBibliotecaIso::TBibliotecaIso(korv::db::Connection& conexao, const QString& norma)
    : m_conexao(conexao), m_norma(norma)
{
}

void TBibliotecaIso::log(const QString& texto)
{
    if (RegistraLog)
        RegistraLog(texto);
}

QList<EntradaIso> TBibliotecaIso::ListaArquivosISO(const QString& origem)
{
    QList<EntradaIso> entradas;
    ListaPasta(origem, {}, 2, entradas, [this](const QString& t) { log(t); });
    // The key is text, level then path, such as "3,Manuais\a.doc"; "2,Manuais" therefore sorts
    // before the files in it.
    std::sort(entradas.begin(), entradas.end(), [](const EntradaIso& a, const EntradaIso& b) {
        return QString::number(a.nivel) + u',' + a.caminho < QString::number(b.nivel) + u',' + b.caminho;
    });
    return entradas;
}

// Looks at folders alone: a folder at level 7 passes, one at level 8 does not, and a file's own
// level is not tested.
bool TBibliotecaIso::TemPastaProfunda(const QList<EntradaIso>& entradas)
{
    return std::any_of(entradas.begin(), entradas.end(),
                       [](const EntradaIso& e) { return e.pasta && e.nivel > kNivelMaximoIso; });
}

QString TBibliotecaIso::RecusaDestino(const QString& origem, const QString& destino)
{
    const QString alvo = Limpo(destino);
    const QString fonte = Limpo(origem);
    if (alvo.isEmpty())
        return TextoIso("Informe o diretório de destino!");
    if (fonte.isEmpty() || !QFileInfo(fonte).isDir())
        return TextoIso("O diretório de origem não existe!");
    if (QDir(alvo).isRoot() || alvo == Limpo(QDir::homePath()))
        return TextoIso("O diretório de destino não pode ser a raiz nem a pasta pessoal!");
    // Nesting is refused both ways. With the source inside the destination, the sweep in
    // CopiaArquivosISO would find the source itself unlisted and delete it.
    if (DentroDe(alvo, fonte) || DentroDe(fonte, alvo))
        return TextoIso("O diretório de destino não pode ser o de origem, estar dentro dele nem contê-lo!");
    return {};
}

// Equal size and modification time count as unchanged; contents are not compared. This relies on
// the copy being given the source's time below, without which the next run would copy the file
// again.
TBibliotecaIso::Copia TBibliotecaIso::copia(const QString& fonte, const QString& alvo)
{
    const QFileInfo origem(fonte);
    const QFileInfo atual(alvo);
    if (atual.exists() && atual.size() == origem.size() && atual.lastModified() == origem.lastModified())
        return Copia::Igual;
    // The new copy is written beside the old one and takes its place only when complete.
    const QString parcial = alvo + QStringLiteral(".korvcopia");
    // QFile::copy does not overwrite, so a partial file left by an interrupted run has to go
    // first.
    QFile::remove(parcial);
    QFile arquivo(fonte);
    bool ok = arquivo.copy(parcial);
    QString erro = arquivo.errorString();
    if (ok) {
        QFile novo(parcial);
        ok = novo.open(QIODevice::ReadWrite) &&
             novo.setFileTime(origem.lastModified(), QFileDevice::FileModificationTime);
        novo.close();
        // QFile::rename refuses an existing target, so the old file is removed just before, with
        // write permission added in case it is read-only.
        if (ok && atual.exists()) {
            QFile::setPermissions(alvo, QFile::permissions(alvo) | QFileDevice::WriteOwner);
            ok = QFile::remove(alvo);
        }
        ok = ok && QFile::rename(parcial, alvo);
        if (!ok) {
            erro = novo.errorString();
            QFile::remove(parcial);
        }
    }
    if (ok)
        return Copia::Copiado;
    log(TextoIso("Erro ao copiar arquivo \"") + fonte + TextoIso("\".\n") + erro);
    return Copia::Falhou;
}

int TBibliotecaIso::CopiaArquivosISO(const QString& origem, const QString& destino, const QList<EntradaIso>& entradas)
{
    log(TextoIso("Atualizando arquivos do servidor..."));
    int copiados = 0;
    QSet<QString> listados;
    for (int i = 0; i < entradas.size(); ++i) {
        const EntradaIso& e = entradas.at(i);
        const QString relativo = ParaDisco(e.caminho);
        // Noted before the source is checked or copied, so a file that vanished or failed to copy
        // keeps its server copy in the sweep below.
        listados.insert(relativo);
        if (Progresso)
            Progresso(i + 1, int(entradas.size()));
        const QString fonte = origem + u'/' + relativo;
        const QString alvo = destino + u'/' + relativo;
        const QFileInfo info(fonte);
        if (!info.exists())
            continue;  // gone since it was listed
        if (info.isDir()) {
            QDir().mkpath(alvo);
            continue;
        }
        QDir().mkpath(QFileInfo(alvo).absolutePath());
        if (copia(fonte, alvo) == Copia::Copiado)
            ++copiados;
    }
    log(TextoIso("Apagando arquivos antigos do servidor..."));
    // Deepest first, so that a folder is empty when its turn comes.
    QStringList sobras;
    // Leftovers are gathered before the first deletion, so the iterator does not walk a tree that
    // is changing. An empty entry list makes the whole content of the destination a leftover.
    QDirIterator it(destino, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = QDir(destino).relativeFilePath(caminho);
        if (!listados.contains(relativo))
            sobras << caminho;
    }
    // A path is always longer than that of its parent folder, so length is enough to order them.
    std::sort(sobras.begin(), sobras.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& caminho : sobras) {
        // A link with a lost target reports that it does not exist, hence the second test.
        const QFileInfo info(caminho);
        if (!info.exists() && !info.isSymLink())
            continue;  // inside a folder already removed
        QFile::setPermissions(caminho, QFile::permissions(caminho) | QFileDevice::WriteOwner);
        // A linked folder is removed as a link; its target is not emptied.
        const bool ok = info.isDir() && !info.isSymLink() ? QDir(caminho).removeRecursively() : QFile::remove(caminho);
        if (!ok)
            throw std::runtime_error(
                (TextoIso("Não foi possível apagar \"") + caminho + TextoIso("\" do servidor.")).toStdString());
    }
    return copiados;
}

// Paths travel as one text split by character 31, a control character, because a comma or
// semicolon can occur in file names.
int TBibliotecaIso::Registra(const QList<EntradaIso>& entradas)
{
    QStringList caminhos;
    for (const EntradaIso& e : entradas)
        caminhos << e.caminho;
    return m_conexao
        .queryValue(QStringLiteral("select dbo.sincroniza_iso_nivel(:n, string_to_array(:c, chr(31)))"),
                    {m_norma, caminhos.join(QChar(31))})
        .toInt();
}

QString TBibliotecaIso::EnviaArquivo(const QString& origem, const QString& destino, const QString& arquivo)
{
    const QString fonte = Limpo(origem);
    const QString escolhido = Limpo(arquivo);
    if (escolhido.isEmpty())
        return TextoIso("Informe o arquivo a ser adicionado!");
    if (!DentroDe(escolhido, fonte) || escolhido == fonte || !QFileInfo(escolhido).isFile())
        return TextoIso("O arquivo não está no diretório de origem!");
    const QString relativo = QDir(fonte).relativeFilePath(escolhido);
    log(TextoIso("Sincronizando banco de dados com arquivo..."));
    const QStringList partes = relativo.split(u'/');
    // Six parts are the most accepted: "a/b/c/d/e/f.doc" lands on level 7, one more folder is
    // refused before the database is touched.
    if (partes.size() > kNivelMaximoIso - 1)
        return TextoIso("Esse arquivo está abaixo de ") + QString::number(kNivelMaximoIso) +
               TextoIso(" niveis de diretórios e não pode ser gravado.\nOperação cancelada!");
    // "Manuais/a.doc" has two parts, so its level is 3, as in the listing; c2 and c3 receive the
    // parts and c4 to c7 stay empty.
    QVariantList valores{QStringLiteral("I"), 1 + int(partes.size()), m_norma};
    for (int i = 0; i < kNivelMaximoIso - 1; ++i)
        valores << (i < partes.size() ? partes.at(i) : QString());
    m_conexao.queryValue(QStringLiteral("select dbo.stored_iae_iso_nivel(:t, :n, :i, :c2, :c3, :c4, :c5, :c6, :c7)"),
                         valores);
    // The old server copy is replaced only once the new one is complete.
    log(TextoIso("Apagando arquivo antigo do servidor..."));
    log(TextoIso("Atualizando arquivo do servidor..."));
    const QString alvo = Limpo(destino) + u'/' + relativo;
    QDir().mkpath(QFileInfo(alvo).absolutePath());
    // An unchanged file counts as success. The database call has already run, so a failed copy
    // leaves the call's effect in place.
    if (copia(escolhido, alvo) == Copia::Falhou)
        return TextoIso("Erro ao copiar arquivo \"") + escolhido + TextoIso("\".");
    return {};
}
