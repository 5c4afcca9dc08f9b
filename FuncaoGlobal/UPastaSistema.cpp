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

// The first entry that a pattern finds, or an empty text. Name filters of QDir ignore letter
// case, as the file system the folder came from did.
QString firstMatch(const QDir& folder)
{
    for (const QString& pattern : PadroesLimpezaPastaSistema()) {
        const QStringList found = folder.entryList(
            {pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (!found.isEmpty())
            return found.first();
    }
    return {};
}

}  // namespace

int ApagaArquivosPastaSistema(const QString& folder)
{
    const QDir dir(folder);
    int deleted = 0;
    for (QString name = firstMatch(dir); !name.isEmpty(); name = firstMatch(dir)) {
        // Deleting as a file: a folder that matches a pattern cannot be, and ends the purge.
        if (!QFile::remove(dir.filePath(name)))
            break;
        ++deleted;
    }
    return deleted;
}

void LimpaPastaSistema()
{
    ApagaArquivosPastaSistema(PastaSistema());
}
