/*
 * Reads and changes ranges of transport documents through two database functions. The range is
 * loaded by one call that answers a row count; the rows to change then go as one JSON batch, and
 * each answer finds its row again by position.
 */
#include "documents/UFaixaDocumentos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

std::optional<int> SelecionaFaixaDocumentos(korv::db::Connection& conexao, const FaixaDocumentos& faixa, QString& recusa)
{
    // The difference is taken in 64 bits because two extreme int values would overflow. Both ends
    // count: 1 to 100001 differs by 100000 and passes, 1 to 100002 is refused.
    if (qint64(faixa.fim) - qint64(faixa.inicio) > kMaiorFaixaDocumentos) {
        recusa = QStringLiteral("Faixa muito grande: informe no máximo 100.001 números.");
        return std::nullopt;
    }
    return conexao
        .queryValue(QStringLiteral("select dbo.seleciona_faixa_documentos(:aereo, :grp, :doc, :serie, :ini, :fim)"),
                    {faixa.aereo, faixa.grupo, faixa.grupoDoc, faixa.serie, faixa.inicio, faixa.fim})
        .toInt();
}

QList<ResultadoLinhaFaixa> AplicaLinhasFaixa(korv::db::Connection& conexao, bool aereo, const QList<LinhaFaixa>& linhas)
{
    // Sized before the call, so the answer lines up with `linhas`; a row the procedure does not
    // mention keeps both texts empty.
    QList<ResultadoLinhaFaixa> resultados(linhas.size());
    if (linhas.isEmpty())
        return resultados;
    QJsonArray lote;
    for (const LinhaFaixa& l : linhas)
        lote.append(QJsonObject{{QStringLiteral("empresa"), l.empresa}, {QStringLiteral("grupo_doc"), l.grupoDoc},
                                {QStringLiteral("numero"), l.numero}, {QStringLiteral("serie"), l.serie},
                                {QStringLiteral("nd"), l.nd}, {QStringLiteral("tipo"), l.tipo},
                                {QStringLiteral("data_hora"), l.dataHora}});
    korv::db::Dataset q(&conexao, QStringLiteral("select indice, retorno, erro from dbo.stored_iae_documentos_lote(:aereo, cast(:linhas as jsonb))"));
    q.setParamValues({aereo, QString::fromUtf8(QJsonDocument(lote).toJson(QJsonDocument::Compact))});
    q.open();
    for (; !q.eof(); q.next()) {
        // `indice` is used as a zero-based position in `linhas`; one outside the list is skipped,
        // as writing there would leave the list's bounds.
        const int i = q.field(0).asInteger();
        if (i < 0 || i >= resultados.size())
            continue;
        resultados[i].retorno = q.field(1).isNull() ? QString() : q.field(1).asString();
        resultados[i].erro = q.field(2).isNull() ? QString() : q.field(2).asString();
    }
    return resultados;
}

QString DataHoraFimDoDia(const QDate& dia)
{
    return dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59");
}
