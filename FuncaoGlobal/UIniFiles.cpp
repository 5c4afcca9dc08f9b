/*
 * Reads and changes settings kept as lines of text grouped in sections. ArquivoIni takes the lines
 * from a cache shared by the whole process and checked against the file's stamp, finds the section
 * and then the key inside its range. A change edits a copy of the list and hands it to salva,
 * which replaces the file and drops the cached entry. The free functions build on this with two
 * files, one for settings and control values and one for grid columns. LeIni turns exceptions into
 * an empty text, while the writing functions let them reach the caller.
 */
#include "FuncaoGlobal/UIniFiles.h"

#include <QFileInfo>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>
#include <mutex>
#include <sys/stat.h>
#include <stdexcept>

#include "FuncaoGlobal/UGlobais.h"
#include "platform/ui/DBGrid.h"

namespace {

bool ehSecao(const QString& linha, const QString& secao)
{
    // Spaces around the line and inside the brackets are ignored, so "[ Mail ]" matches "mail".
    const QString texto = linha.trimmed();
    return texto.startsWith(QLatin1Char('[')) && texto.endsWith(QLatin1Char(']')) &&
           texto.mid(1, texto.size() - 2).trimmed().compare(secao.trimmed(), Qt::CaseInsensitive) == 0;
}

// Looser than ehSecao: a line that opens with a bracket but never closes it still ends the section
// before it, though no search finds it as a section.
bool ehInicioDeSecao(const QString& linha)
{
    return linha.trimmed().startsWith(QLatin1Char('['));
}

// The key of a "key=value" line (empty for other lines).
QString chaveDaLinha(const QString& linha)
{
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    return igual < 0 ? QString() : linha.left(igual).trimmed();
}

QString valorDaLinha(const QString& linha)
{
    // Expects a line holding "=". Only the first one separates, so "a=b=c" has the value "b=c".
    QString valor = linha.mid(linha.indexOf(QLatin1Char('=')) + 1).trimmed();
    // Trimming came first, so spaces inside the quotes survive: k=" a " gives " a ". The size test
    // keeps a lone quote from counting as both ends of a pair.
    if (valor.size() >= 2 && (valor.front() == QLatin1Char('"') || valor.front() == QLatin1Char('\'')) &&
        valor.back() == valor.front())
        valor = valor.mid(1, valor.size() - 2);
    return valor;
}

// The lines of one section: [first, end) after its header; first == -1 when it is absent.
struct Intervalo {
    int cabecalho = -1;
    // Exclusive end: the next header's index, or the number of lines for the last section. It
    // equals cabecalho + 1 when the section is empty.
    int fim = -1;
};

Intervalo localizaSecao(const QStringList& linhas, const QString& secao)
{
    Intervalo intervalo;
    for (int i = 0; i < linhas.size(); ++i) {
        if (ehSecao(linhas[i], secao)) {
            intervalo.cabecalho = i;
            break;
        }
    }
    if (intervalo.cabecalho < 0)
        return intervalo;
    intervalo.fim = int(linhas.size());
    for (int i = intervalo.cabecalho + 1; i < linhas.size(); ++i) {
        if (ehInicioDeSecao(linhas[i])) {
            intervalo.fim = i;
            break;
        }
    }
    return intervalo;
}

// Needs an interval whose section was found: with cabecalho at -1 there is nothing to search.
// Callers test that first because they treat the two cases differently.
int localizaChave(const QStringList& linhas, const Intervalo& intervalo, const QString& chave)
{
    for (int i = intervalo.cabecalho + 1; i < intervalo.fim; ++i) {
        if (chaveDaLinha(linhas[i]).compare(chave.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString textoDoControle(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    // Other widgets answer through their "text" property; one without it gives an empty text.
    return control->property("text").toString();
}

// The lines of the files read lately, with the file's stamp when they were read: settings are
// read many times in one calculation, and opening and splitting the same file each time shows in
// a profile. A file whose size, modification time, inode or change time differ is read again.
struct CarimboArquivo {
    // The defaults match no real file, since a size is never negative. carimboDe fills the fields
    // by position, so their order here must stay the same as there.
    qint64 tamanho = -1;
    qint64 modificado = 0;
    qint64 alterado = 0;
    quint64 inode = 0;
    bool operator==(const CarimboArquivo&) const = default;
};

struct LinhasLidas {
    CarimboArquivo carimbo;
    QStringList linhas;
};

// Guards linhasLidas, which every ArquivoIni shares, so two objects with the same path use one
// entry.
std::mutex guardaLinhasLidas;
QHash<QString, LinhasLidas> linhasLidas;

std::optional<CarimboArquivo> carimboDe(const QString& caminho)
{
    struct stat dados {};
    // Folders and devices count as absent, as does a path that cannot be examined.
    if (::stat(QFile::encodeName(caminho).constData(), &dados) != 0 || !S_ISREG(dados.st_mode))
        return std::nullopt;
    // Times are in nanoseconds so that two writes close together can be told apart. The change
    // time moves even when a program sets the modification time back, and a replaced file normally
    // has another inode.
    return CarimboArquivo{qint64(dados.st_size), qint64(dados.st_mtim.tv_sec) * 1000000000 + dados.st_mtim.tv_nsec,
                          qint64(dados.st_ctim.tv_sec) * 1000000000 + dados.st_ctim.tv_nsec, quint64(dados.st_ino)};
}

QStringList linhasDoTexto(const QByteArray& bytes)
{
    QString texto = QString::fromUtf8(bytes);
    // Windows line ends are reduced here, so a file that had them is written back with plain "\n".
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList result = texto.split(QLatin1Char('\n'));
    // A final line break leaves an empty last piece: "a\nb\n" splits into "a", "b" and "". Without
    // dropping it, each save would add a blank line at the end.
    if (!result.isEmpty() && result.back().isEmpty())
        result.removeLast();
    return result;
}

}  // namespace

QStringList ArquivoIni::linhas() const
{
    // The stamp is taken before the content is read. If the file changes in between, the entry
    // carries the older stamp and the next call reads again; the other order could keep old lines
    // under a new stamp.
    const std::optional<CarimboArquivo> carimbo = carimboDe(m_caminho);
    // An absent file gives no lines, which lets grava create it from nothing.
    if (!carimbo)
        return {};
    {
        const std::lock_guard<std::mutex> trava(guardaLinhasLidas);
        const auto lidas = linhasLidas.constFind(m_caminho);
        if (lidas != linhasLidas.constEnd() && lidas->carimbo == *carimbo)
            return lidas->linhas;
    }
    // The disk is read outside the lock, so a slow file does not hold up other threads. Two
    // threads may read the same file at once, and the later insert stays.
    QFile file(m_caminho);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const std::lock_guard<std::mutex> trava(guardaLinhasLidas);
    return linhasLidas.insert(m_caminho, {*carimbo, linhasDoTexto(bytes)})->linhas;
}

void ArquivoIni::salva(const QStringList& linhas) const
{
    QDir().mkpath(QFileInfo(m_caminho).absolutePath());
    // The text goes to a temporary file that takes the real name only on commit. If a write fails,
    // commit is skipped and the previous file remains.
    QSaveFile file(m_caminho);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        for (const QString& linha : linhas)
            ok = ok && file.write((linha + QLatin1Char('\n')).toUtf8()) >= 0;
        ok = ok && file.commit();
    }
    {
        // The entry is dropped on failure too, and before the throw, so the next read goes to the
        // disk.
        const std::lock_guard<std::mutex> trava(guardaLinhasLidas);
        linhasLidas.remove(m_caminho);
    }
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(m_caminho).toStdString());
}

std::optional<QString> ArquivoIni::le(const QString& secao, const QString& chave) const
{
    const QStringList texto = linhas();
    const Intervalo intervalo = localizaSecao(texto, secao);
    if (intervalo.cabecalho < 0)
        return std::nullopt;
    const int linha = localizaChave(texto, intervalo, chave);
    if (linha < 0)
        return std::nullopt;
    return valorDaLinha(texto[linha]);
}

QString ArquivoIni::le(const QString& secao, const QString& chave, const QString& padrao) const
{
    // The default stands in for a missing file, section or key. A key present with nothing after
    // "=" answers an empty text.
    return le(secao, chave).value_or(padrao);
}

void ArquivoIni::grava(const QString& secao, const QString& chave, const QString& valor)
{
    QStringList texto = linhas();
    // The value is written as given, but reading trims it and drops paired quotes: " a " comes
    // back as "a" unless the caller puts quotes around it.
    const QString linhaNova = chave.trimmed() + QLatin1Char('=') + valor;
    const Intervalo intervalo = localizaSecao(texto, secao);
    if (intervalo.cabecalho < 0) {
        texto << QLatin1Char('[') + secao.trimmed() + QLatin1Char(']') << linhaNova;
    } else if (const int linha = localizaChave(texto, intervalo, chave); linha >= 0) {
        // The whole line is replaced, so the key takes the spelling of this call.
        texto[linha] = linhaNova;
    } else {
        // After the section's last non-blank line.
        int depois = intervalo.fim;
        // Stepping back over blank lines keeps the gap before the next header. For "[A]", "x=1",
        // "", "[B]" the end is 3 and the new key goes in at 2, right below "x=1".
        while (depois > intervalo.cabecalho + 1 && texto[depois - 1].trimmed().isEmpty())
            --depois;
        texto.insert(depois, linhaNova);
    }
    salva(texto);
}

void ArquivoIni::apagaChave(const QString& secao, const QString& chave)
{
    QStringList texto = linhas();
    const Intervalo intervalo = localizaSecao(texto, secao);
    if (intervalo.cabecalho < 0)
        return;
    const int linha = localizaChave(texto, intervalo, chave);
    if (linha < 0)
        return;
    // Only the first match goes. If the key is repeated in the section, the next one becomes the
    // value that is read.
    texto.removeAt(linha);
    salva(texto);
}

void ArquivoIni::apagaSecao(const QString& secao)
{
    QStringList texto = linhas();
    const Intervalo intervalo = localizaSecao(texto, secao);
    if (intervalo.cabecalho < 0)
        return;
    texto.remove(intervalo.cabecalho, intervalo.fim - intervalo.cabecalho);
    salva(texto);
}

QString PastaConfiguracao()
{
    const QString pasta = qEnvironmentVariable("KORVELTA_PASTA_CONFIG");
    if (!pasta.isEmpty())
        return pasta;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("korvelta"));
}

QString ArquivoIniEstacao()
{
    return QDir(PastaConfiguracao()).filePath(QStringLiteral("Korvelta.ini"));
}

QString ArquivoIniGrades()
{
    return QDir(PastaConfiguracao()).filePath(QStringLiteral("Korvelta_grids.ini"));
}

QString LeSenhaProtegida(const QString& secao, const QString& chave, const char* variavelAmbiente)
{
    const QString doAmbiente = qEnvironmentVariable(variavelAmbiente);
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    const QFileInfo ini(ArquivoIniEstacao());
    const auto outros = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Either read bit is enough to refuse the key: mode 0640 answers empty, 0600 reads it.
    if (ini.exists() && !(ini.permissions() & outros))
        return LeIni(secao, chave);
    return {};
}

QString LeIni(const QString& secao, const QString& chave, const QString& padrao)
{
    // These fixed answers come before the file, so a saved value or the caller's default has no
    // effect on them.
    if (secao == QLatin1String("Mail") && chave == QLatin1String("Outlook"))
        return QStringLiteral("false");
    if (ModoVSpace && secao == QLatin1String("IMPRESSO")) {
        if (chave == QLatin1String("ND"))
            return QStringLiteral("LOCAL DE ENTREGA");
        if (chave == QLatin1String("NDNOVA"))
            return {};
    }
    try {
        return ArquivoIni(ArquivoIniEstacao()).le(secao, chave, padrao);
    } catch (...) {
        // Reached only by an exception, and padrao is not used here, unlike for an absent key.
        return {};
    }
}

void GravaIni(const QString& secao, const QString& chave, const QString& valor)
{
    ArquivoIni(ArquivoIniEstacao()).grava(secao, chave, valor);
}

void ApagaChaveIni(const QString& secao, const QString& chave)
{
    ArquivoIni(ArquivoIniEstacao()).apagaChave(secao, chave);
}

QString LeIniEdit(const QWidget* form, const QWidget* edit)
{
    // Object names are the storage keys, so renaming a form or control loses its saved value.
    return LeIni(form->objectName(), edit->objectName());
}

QString LeIniCombo(const QWidget* form, const QWidget* combo)
{
    return LeIni(form->objectName(), combo->objectName());
}

void GravaIniControle(const QWidget* form, const QWidget* control)
{
    GravaIni(form->objectName(), control->objectName(), textoDoControle(control));
}

void GravaFiltrosPesquisa(const QString& secao, const std::array<QString, 10>& edits,
                          const std::array<QString, 6>& filtros)
{
    static const std::array<const char*, 6> nomesFiltros = {"Filtro01", "Filtro11", "Filtro02",
                                                            "Filtro22", "Filtro03", "Filtro33"};
    // Numbers are padded to two figures, "Edit01" to "Edit10". Each call rewrites the file, so a
    // failure midway leaves the earlier filters saved.
    for (std::size_t i = 0; i < edits.size(); ++i)
        GravaIni(secao, QStringLiteral("Edit%1").arg(i + 1, 2, 10, QLatin1Char('0')), edits[i]);
    for (std::size_t i = 0; i < filtros.size(); ++i)
        GravaIni(secao, QLatin1String(nomesFiltros[i]), filtros[i]);
}

void GravaColunasGrade(const korv::ui::DBGrid& grid)
{
    ArquivoIni arquivo(ArquivoIniGrades());
    const QString secao = grid.layoutSection();
    const std::vector<korv::ui::GridColumnLayout> colunas = grid.columnLayouts();
    // The index joins the two views of the grid, so columnLayouts must follow the order of
    // grid.column. The keys use the title instead, so a saved layout survives a change of column
    // order.
    for (int i = 0; i < int(colunas.size()); ++i) {
        const korv::ui::GridColumnLayout& coluna = colunas[std::size_t(i)];
        // A hidden column shows no width; its own width is kept for when it is shown again.
        const int largura = coluna.visible ? coluna.width : grid.column(i).width;
        arquivo.grava(secao, coluna.title, coluna.visible ? QStringLiteral("1") : QStringLiteral("0"));
        arquivo.grava(secao, coluna.title + QLatin1String("Width"), QString::number(largura));
        arquivo.grava(secao, coluna.title + QLatin1String("FieldName"), coluna.fieldName);
    }
}

void CarregaColunasGrade(korv::ui::DBGrid& grid)
{
    const ArquivoIni arquivo(ArquivoIniGrades());
    const QString secao = grid.layoutSection();
    std::vector<korv::ui::GridColumnLayout> colunas = grid.columnLayouts();
    for (korv::ui::GridColumnLayout& coluna : colunas) {
        // Numbers that do not read as numbers keep the current value.
        bool ok = false;
        const int visivel = arquivo.le(secao, coluna.title, QString()).toInt(&ok);
        // A missing or unreadable flag shows the column, as does any number other than 0.
        coluna.visible = ok ? visivel != 0 : true;
        // Without a saved width the column keeps its own (or the one its field gives it).
        const int largura = arquivo.le(secao, coluna.title + QLatin1String("Width"), QString()).toInt(&ok);
        coluna.width = ok ? largura : 0;
        coluna.fieldName = arquivo.le(secao, coluna.title + QLatin1String("FieldName"), coluna.fieldName);
    }
    // Applied in one go, once every column has its values.
    grid.applyColumnLayouts(colunas);
}
