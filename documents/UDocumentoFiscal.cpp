#include "documents/UDocumentoFiscal.h"

#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

SeriesDocumento CarregaSeriesDocumento(korv::db::Connection& conexao, int grupoDoc, bool aereo)
{
    SeriesDocumento s;
    korv::db::Dataset q(&conexao, aereo ? QStringLiteral("select serie_doc_fiscal from dbo.house_seq where cod_grupoempresa_doc = :grp "
                                                         "group by serie_doc_fiscal order by serie_doc_fiscal")
                                        : QStringLiteral("select serie_doc_fiscal from dbo.ctrc_seq where cod_grupoempresa_doc = :grp "
                                                         "group by serie_doc_fiscal order by serie_doc_fiscal"));
    q.setParamValues({grupoDoc});
    q.open();
    for (; !q.eof(); q.next())
        s.series << q.field(0).asString();
    korv::db::Dataset g(&conexao, QStringLiteral("select coalesce(serie_cta, ''), btrim(coalesce(modelo_ctrc, '')) "
                                                 "from dbo.grupoempresa where codigo = :grp"));
    g.setParamValues({grupoDoc});
    g.open();
    if (!g.eof()) {
        s.selecionada = g.field(0).asString();
        s.modelo = g.field(1).asString();
    }
    if (!s.series.contains(s.selecionada))
        s.series << s.selecionada;
    return s;
}

int GrupoEmissorCTe(korv::db::Connection& conexao, const QString& sessao, int grupo, int nd, int grupoLogado)
{
    const QVariant emissor = conexao.queryValue(QStringLiteral("select grupo from dbo.stored_define_grupo_cte(:s, :g, :n)"),
                                                {sessao, grupo, nd});
    return emissor.isNull() ? grupoLogado : emissor.toInt();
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

QString FormataPrevia(const QString& valorSql)
{
    bool ok = false;
    const double valor = valorSql.toDouble(&ok);
    return QString::number(ok ? valor : 0.0, 'f', 2);
}

bool NumeroInteiro(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]{1,9}$"));
    return forma.match(texto).hasMatch();
}
