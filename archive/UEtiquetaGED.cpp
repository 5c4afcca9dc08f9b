/*
 * Prints delivery labels for a list of notes and then records that they were labelled.
 * ImprimeEtiquetasGED drives the path: LinhasEtiquetasGED gets the composed lines from the
 * database, FluxoEtiquetasGED joins them into bytes, and EscrevePorta sends them to the port. The
 * notes travel to the database as parallel integer arrays in which one position stands for one
 * note. NotasDaSessaoEtiquetaGED is a separate source of such a list.
 */
#include "archive/UEtiquetaGED.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/UPortaImpressao.h"

// The position of a text is the number passed as `ordem`, so a text may be reworded but not moved.
const QStringList kOrdensEtiquetaGED = {QString::fromUtf8("Data de inclusão no malote"), QStringLiteral("Grupo empresa"),
                                        QString::fromUtf8("Data de inclusão no ROL")};

namespace {

// An integer array literal; a missing value is NULL.
QString ListaInteiros(const QVector<TNotaEtiquetaGED>& notas, const std::function<std::optional<int>(const TNotaEtiquetaGED&)>& valor)
{
    QStringList itens;
    for (const TNotaEtiquetaGED& nota : notas) {
        const std::optional<int> v = valor(nota);
        // A missing value still takes its place, as in "{12,NULL,7}"; skipping it would shift
        // later values onto the wrong notes.
        itens << (v ? QString::number(*v) : QStringLiteral("NULL"));
    }
    return QLatin1Char('{') + itens.join(QLatin1Char(',')) + QLatin1Char('}');
}

}  // namespace

QStringList LinhasEtiquetasGED(korv::db::Connection& conexao, const QString& impressora, int ordem,
                               const QVector<TNotaEtiquetaGED>& notas)
{
    if (notas.isEmpty())
        return {};
    korv::db::Dataset etiquetas(&conexao, QStringLiteral("select col001 from dbo.stored_imprime_etiquetas_entrega_online("
                                                         ":tp, :ordem, cast(:g as integer[]), cast(:n as integer[]), "
                                                         "cast(:gr as integer[]), cast(:r as integer[]))"));
    // Notes 100 of group 3 and 200 of group 5 give "{3,5}" and "{100,200}". The four arrays come
    // from the same list in the same order, so they have equal length.
    etiquetas.setParamValues({impressora, ordem, ListaInteiros(notas, [](const auto& n) { return std::optional<int>(n.grupo); }),
                              ListaInteiros(notas, [](const auto& n) { return std::optional<int>(n.numero); }),
                              ListaInteiros(notas, [](const auto& n) { return n.grupoRol; }),
                              ListaInteiros(notas, [](const auto& n) { return n.rol; })});
    QStringList linhas;
    for (etiquetas.open(); !etiquetas.eof(); etiquetas.next())
        linhas << etiquetas.field(0).asString();
    return linhas;
}

QVector<TNotaEtiquetaGED> NotasDaSessaoEtiquetaGED(korv::db::Connection& conexao)
{
    QVector<TNotaEtiquetaGED> notas;
    // A temporary table belongs to one database session, so this must run on the connection that
    // filled it. The test avoids selecting from a table that was not created.
    if (conexao.queryValue(QStringLiteral("select to_regclass('pg_temp.etiquetaentregaonline') is not null")).toBool()) {
        korv::db::Dataset linhas(&conexao, QStringLiteral("select cod_grupoempresa, numero_nd, cod_grp_emp_origem, numero_seq "
                                                          "from pg_temp.etiquetaentregaonline"));
        // Keeps a null apart from zero, so ListaInteiros can pass it on as NULL. It reads
        // whichever row the loop below stands on.
        const auto opcional = [&linhas](int coluna) {
            return linhas.field(coluna).isNull() ? std::optional<int>() : std::optional<int>(linhas.field(coluna).asInteger());
        };
        for (linhas.open(); !linhas.eof(); linhas.next())
            notas.push_back({linhas.field(0).asInteger(), linhas.field(1).asInteger(), opcional(2), opcional(3)});
    }
    return notas;
}

// The last line gets its CR LF too: "A" and "B" become "A\r\nB\r\n". Text is sent as UTF-8.
QByteArray FluxoEtiquetasGED(const QStringList& linhas)
{
    QByteArray fluxo;
    for (const QString& linha : linhas)
        fluxo += linha.toUtf8() + "\r\n";
    return fluxo;
}

ResultadoEtiquetaGED ImprimeEtiquetasGED(korv::db::Connection& conexao, const QVector<TNotaEtiquetaGED>& notas, int ordem,
                                         const QString& porta, const QString& impressora, const QDateTime& agora,
                                         QString* destino)
{
    if (porta.trimmed().isEmpty() || impressora.trimmed().isEmpty())
        return ResultadoEtiquetaGED::SemConfiguracao;
    const QStringList linhas = LinhasEtiquetasGED(conexao, impressora, ordem, notas);
    if (linhas.isEmpty())
        return ResultadoEtiquetaGED::SemEtiquetas;
    const ResultadoImpressao impressao = EscrevePorta(porta.trimmed(), FluxoEtiquetasGED(linhas), agora);
    // Filled even when the port failed, but left untouched by the two earlier returns.
    if (destino)
        *destino = impressao.destino;
    if (!impressao.ok)
        return ResultadoEtiquetaGED::FalhaPorta;
    // Runs after the port accepted the stream, so a failed print records nothing. The whole list
    // of notes is sent, whether or not each one produced a line.
    conexao.execute(QStringLiteral("select dbo.stored_registra_etiqueta_ged(cast(:g as integer[]), cast(:n as integer[]))"),
                    {ListaInteiros(notas, [](const auto& n) { return std::optional<int>(n.grupo); }),
                     ListaInteiros(notas, [](const auto& n) { return std::optional<int>(n.numero); })});
    return ResultadoEtiquetaGED::Impresso;
}
