#include "FuncaoGlobal/UPastaSistema.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString PastaSistema()
{
    QString folder = qEnvironmentVariable("KORVELTA_PASTA_SISTEMA");
    if (folder.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        folder = QDir(data.isEmpty() ? QDir::homePath() : data)
                     .filePath(QStringLiteral("korvelta/SistemaKorvelta"));
    }
    QDir().mkpath(folder);
    return folder;
}

QString CaminhoPastaSistema(const QString& name)
{
    return QDir(PastaSistema()).filePath(name);
}

const QStringList& PadroesLimpezaPastaSistema()
{
    static const QStringList patterns = {
        QStringLiteral("*.MB"),  QStringLiteral("*.DB"),  QStringLiteral("*.jpg"), QStringLiteral("*.pdf"),
        QStringLiteral("*.tmp"), QStringLiteral("*.rpt"), QStringLiteral("*.err"), QStringLiteral("*.htm"),
        QStringLiteral("*.zip"), QStringLiteral("*.eml"), QStringLiteral("*.doc"), QStringLiteral("*.xls"),
    };
    return patterns;
}

namespace {

// Whether a name matches a pattern of the purge ("*" and a suffix), ignoring letter case as the
// file system the folder came from did.
bool casaPadrao(const QString& nome, const QString& padrao)
{
    return nome.endsWith(QStringView(padrao).mid(1), Qt::CaseInsensitive);
}

// The first entry that a pattern finds among the names left (in name order), or an empty text.
QString firstMatch(const QStringList& nomes)
{
    for (const QString& pattern : PadroesLimpezaPastaSistema())
        for (const QString& nome : nomes)
            if (casaPadrao(nome, pattern))
                return nome;
    return {};
}

}  // namespace

// The folder is listed once: each deletion takes the name out of the list, which is what a new
// listing would find while nobody else writes into the folder.
int ApagaArquivosPastaSistema(const QString& folder)
{
    const QDir dir(folder);
    QStringList nomes =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    int deleted = 0;
    for (QString name = firstMatch(nomes); !name.isEmpty(); name = firstMatch(nomes)) {
        // Deleting as a file: a folder that matches a pattern cannot be, and ends the purge.
        if (!QFile::remove(dir.filePath(name)))
            break;
        nomes.removeOne(name);
        ++deleted;
    }
    return deleted;
}

void LimpaPastaSistema()
{
    ApagaArquivosPastaSistema(PastaSistema());
}
