/*
 * Splits a volume file into parts, asks the database which are missing, and runs those in file
 * order on the caller's connection. All the done queries are answered before any part runs, so a
 * database already filled costs just those queries.
 */
#include "bench/common/VolumeBench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/db/Connection.h"

namespace {

struct ParteVolume {
    QString nome;
    QString feito;
    QString sql;
};

QString textoRecurso(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(qPrintable(caminho + QStringLiteral(" is missing from the program's resources")));
    return QString::fromUtf8(arquivo.readAll());
}

std::vector<ParteVolume> partesVolume(const QString& arquivoSql)
{
    static const QRegularExpression inicioParte(QStringLiteral("^-- @part (.*)$"));
    static const QRegularExpression linhaFeito(QStringLiteral("^-- @done (.*)$"));
    std::vector<ParteVolume> partes;
    for (const QString& linha : textoRecurso(arquivoSql).split(QLatin1Char('\n'))) {
        // Lines before the first part marker are dropped. Only the first done line of a part
        // becomes its query; a later one stays in the SQL, where it is a plain comment.
        if (const auto parte = inicioParte.match(linha); parte.hasMatch())
            partes.push_back({parte.captured(1).trimmed(), {}, {}});
        else if (partes.empty())
            continue;  // the file's header comment
        else if (const auto feito = linhaFeito.match(linha); feito.hasMatch() && partes.back().feito.isEmpty())
            partes.back().feito = feito.captured(1);
        else
            partes.back().sql += linha + QLatin1Char('\n');
    }
    return partes;
}

}  // namespace

void PreencheVolumes(korv::db::Connection& conexao, const QString& arquivoSql)
{
    conexao.setStatementTimeout(0);
    const auto partes = partesVolume(arquivoSql);
    // Holds pointers into partes, which must not change until the last loop ends.
    std::vector<const ParteVolume*> faltam;
    for (const auto& parte : partes)
        if (!parte.feito.isEmpty() && !conexao.queryValue(parte.feito).toBool())
            faltam.push_back(&parte);
    if (faltam.empty())
        return;
    std::fprintf(stderr, "filling the database %s up to real volumes (a few minutes, once)...\n",
                 qgetenv("PGDATABASE").constData());
    // A failing part is rolled back and ends the fill, while parts committed earlier stay, so the
    // next run resumes at the one that failed.
    const auto executa = [&conexao](const ParteVolume& parte) {
        QElapsedTimer relogio;
        relogio.start();
        conexao.begin();
        try {
            conexao.executeScript(parte.sql);
            conexao.commit();
        } catch (...) {
            conexao.rollback();
            throw;
        }
        return relogio.elapsed() / 1000.0;
    };
    // Registers the resource explicitly, since one linked from a static library may not register
    // itself; it must come before the read below.
    Q_INIT_RESOURCE(volume_comum);
    executa({QStringLiteral("shared helpers"), {}, textoRecurso(QStringLiteral(":/bench/common/volume_comum.sql"))});
    // Functions in pg_temp last only as long as the session, so these parts run again on every
    // fill.
    for (const auto& parte : partes)
        if (parte.feito.isEmpty())
            executa(parte);
    for (const ParteVolume* parte : faltam) {
        std::fprintf(stderr, "  %s...", qPrintable(parte->nome));
        std::fflush(stderr);
        std::fprintf(stderr, " %.0f s\n", executa(*parte));
    }
    std::fprintf(stderr, "  analyze...");
    std::fflush(stderr);
    QElapsedTimer relogio;
    relogio.start();
    // Without fresh statistics the planner could choose plans for the row counts from before the
    // load.
    conexao.executeScript(QStringLiteral("analyze"));
    std::fprintf(stderr, " %.0f s\n", relogio.elapsed() / 1000.0);
}
