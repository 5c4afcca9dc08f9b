/*
 * Holds the rules that fiscal document screens share: which series an issuing group offers,
 * whether a user may issue, whether a note already has its CT-e, and how figures and typed numbers
 * are converted. Both series loaders build their SQL with consultaSeries and read it with
 * leSeries; they differ only in how the issuing group is found. The `aereo` flag selects the air
 * or the road variant.
 */
#include "documents/UDocumentoFiscal.h"

#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace {

// The issuing group `doc` with the series its documents use and its own CTA series and road
// report model.
QString consultaSeries(bool aereo, const QString& doc)
{
    // `doc` is pasted in as SQL text, not bound as a value, so it must be a placeholder or an
    // expression written in the code; the values themselves go through setParamValues.
    return QStringLiteral("select g.codigo, coalesce((select string_agg(s.serie_doc_fiscal, '|') "
                          "from dbo.series_documento(g.codigo, %1) s), ''), "
                          "coalesce(g.serie_cta, ''), btrim(coalesce(g.modelo_ctrc, '')) from dbo.grupoempresa g where g.codigo = %2")
        .arg(aereo ? QStringLiteral("true") : QStringLiteral("false"), doc);
}

SeriesDocumento leSeries(korv::db::Dataset& q, int& grupoDoc)
{
    SeriesDocumento s;
    // With no row, grupoDoc keeps what the caller put in it, so callers set their fallback group
    // first.
    if (q.eof())
        return s;
    grupoDoc = q.field(0).asInteger();
    // A joined text such as "1|2" becomes two entries, and an empty one becomes none.
    s.series = q.field(1).asString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    s.selecionada = q.field(2).asString();
    s.modelo = q.field(3).asString();
    // The selected series must be among the choices even if the group's documents do not use it
    // yet, so it is appended when missing.
    if (!s.series.contains(s.selecionada))
        s.series << s.selecionada;
    return s;
}

}  // namespace

SeriesDocumento CarregaSeriesDocumento(korv::db::Connection& conexao, int grupoDoc, bool aereo)
{
    korv::db::Dataset q(&conexao, consultaSeries(aereo, QStringLiteral(":grp")));
    q.setParamValues({grupoDoc});
    q.open();
    int lido = grupoDoc;
    SeriesDocumento s = leSeries(q, lido);
    // This applies only when the group has no row, since leSeries otherwise leaves at least the
    // selected series; the list then holds one blank entry.
    if (q.eof() && s.series.isEmpty())
        s.series << QString();
    return s;
}

SeriesDocumento CarregaSeriesEmissor(korv::db::Connection& conexao, const QString& sessao, int grupo, int nd,
                                     int grupoLogado, bool aereo, int& grupoDoc)
{
    // The inner select yields null when no group is defined for the note, and coalesce then falls
    // back to the logged group.
    korv::db::Dataset q(&conexao, consultaSeries(aereo, QStringLiteral(
                                                            "coalesce((select e.grupo from dbo.stored_define_grupo_cte(:s, :g, :n) e), :logado)")));
    q.setParamValues({sessao, grupo, nd, grupoLogado});
    q.open();
    grupoDoc = grupoLogado;
    return leSeries(q, grupoDoc);
}

bool PermiteEmitirCTe(korv::db::Connection& conexao, int grupo, const QString& usuario, bool aereo)
{
    try {
        return conexao
            .queryValue(aereo ? QStringLiteral("select isemitir from dbo.stored_permissao_emitir_cte_aereo(:g, :u, false)")
                              : QStringLiteral("select isemitir from dbo.stored_permissao_emitir_cte_rodoviario(:g, :u, false)"),
                        {grupo, usuario.left(10)})
            .toBool();
    } catch (const std::exception&) {
        // A failed query counts as no permission, so an error cannot open the issue to the user.
        return false;
    }
}

bool CTeEmOrdem(korv::db::Connection& conexao, int grupo, int nd, bool aereo)
{
    return conexao
        .queryValue(aereo ? QStringLiteral("select exists (select 1 from dbo.iscteaereook(:g, :n))")
                          : QStringLiteral("select exists (select 1 from dbo.iscterodoviariook(:g, :n))"),
                    {grupo, nd})
        .toBool();
}

QString FormataPrevia(const korv::db::Field& valor)
{
    // "0,00": the decimal comma of the clerk's figures, no thousands separator.
    const korv::db::Currency quantia = valor.isNull() ? korv::db::Currency() : valor.asCurrency();
    // With the dots removed, 1.234,56 is shown as 1234,56; a null field is shown as zero.
    return quantia.toText(2).remove(QLatin1Char('.'));
}

bool NumeroInteiro(const QString& texto)
{
    // Nine digits at most keep the value within int: 999999999 fits, while a ten-digit text is
    // refused before toInt() could overflow. A leading minus is accepted.
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]{1,9}$"));
    return forma.match(texto).hasMatch();
}

double AliquotaInformada(bool editavel, const QString& digitada)
{
    if (!editavel)
        return -1;
    bool ok = false;
    // "12,5" is read as 12.5. A text with both separators, such as "1.234,5", turns into
    // "1.234.5", fails to parse and gives -1, as an empty text does.
    const double aliquota = QString(digitada).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? aliquota : -1;
}
