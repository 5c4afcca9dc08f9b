/*
 * Builds the mail page by filling a downloaded HTML template in one pass over its tags, then hands
 * it to the mailer. EnviaControleDoctosFiscais fetches and opens the template,
 * PaginaControleDoctosFiscais answers the tags, and the table tag makes
 * TabelaControleDoctosFiscais query the database and turn each row into HTML cells. Nothing is
 * kept between calls.
 */
#include "FuncaoGlobal/UEnviaControleDoctosFiscais.h"

#include <QFile>
#include <QRegularExpression>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Field.h"

namespace {

// Inserts `texto` as it comes, because some labels already carry HTML entities; callers must
// escape database values first. The two-argument arg() replaces both places in one pass, so a "%1"
// inside the text stays as it is.
QString celula(const QString& atributos, const QString& texto)
{
    return QStringLiteral("<td%1><font face=\"Arial, Helvetica, sans-serif\" size=\"2\"><b>%2</b></font></td>")
        .arg(atributos, texto);
}

}  // namespace

QString TabelaControleDoctosFiscais(const QString& grupo, const QString& nd)
{
    // Values are bound by position, one for each marker, which is why group and ND appear twice.
    // "order by 5, 6" sorts by the constant (1 or 2) and then by id, so the air rows follow the
    // road rows.
    QueryPtr q = ExecutaSql(QStringLiteral("select 'CTR.: ' || cod_ctrc, usuario, data_hora, status, 1 as ordem, id "
                                           "from dbo.ctrc_seq where cod_grupoempresa = :g and numero_nd = :n "
                                           "union all "
                                           "select 'CTA.: ' || cod_house, usuario, data_hora, status, 2, id "
                                           "from dbo.house_seq where cod_grupoempresa = :g2 and numero_nd = :n2 "
                                           "order by 5, 6"),
                            {grupo.toInt(), nd.toInt(), grupo.toInt(), nd.toInt()});
    QString html = QStringLiteral("<table width=\"779\" border=\"0\">");
    int linha = 0;
    for (; !q->eof(); q->next()) {
        ++linha;
        // Odd rows stay plain and even ones are grey: row 1 gives 1 % 2 = 1, row 2 gives 0.
        html += linha % 2 ? QStringLiteral("<tr>") : QStringLiteral("<tr bgcolor=\"#CCCCCC\">");
        html += celula(QStringLiteral(" width=\"204\" height=\"23\""), q->field(0).asString().toHtmlEscaped());
        html += celula(QStringLiteral(" colspan=\"2\""),
                       QStringLiteral("Usu&aacute;rio: ") + q->field(1).asString().trimmed().toHtmlEscaped());
        html += celula(QStringLiteral(" width=\"143\" align=\"center\""),
                       QStringLiteral("STATUS: ") + q->field(3).asString().toHtmlEscaped());
        const QDateTime quando = q->field(2).asDateTime();
        html += celula(QStringLiteral(" width=\"228\" align=\"center\""),
                       QStringLiteral("Data / Hora : ") + quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        html += QStringLiteral("</tr>");
    }
    return html;
}

QString PaginaControleDoctosFiscais(const QString& modelo, const QString& grupo, const QString& nd, const QDateTime& agora)
{
    static const QRegularExpression marca(QStringLiteral("<#([A-Za-z_]+)>"));
    QString pagina;
    qsizetype inicio = 0;
    // Matches run over the template, never over the text being built, so a value that looks like a
    // tag is not expanded.
    for (auto it = marca.globalMatch(modelo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pagina += modelo.mid(inicio, m.capturedStart() - inicio);
        // Tag names are compared in lower case; a tag that none of the branches knows simply
        // disappears from the page.
        const QString tag = m.captured(1).toLower();
        if (tag == QLatin1String("grupo"))
            pagina += grupo.toHtmlEscaped();
        else if (tag == QLatin1String("notadespacho"))
            pagina += nd.toHtmlEscaped();
        else if (tag == QLatin1String("data_hora_sistema"))
            pagina += agora.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        else if (tag == QLatin1String("tabela"))
            pagina += TabelaControleDoctosFiscais(grupo, nd);
        // In "a<#grupo>b" the match spans positions 1 to 9: "a" is copied before it, and copying
        // resumes at "b".
        inicio = m.capturedEnd();
    }
    return pagina + modelo.mid(inicio);
}

void EnviaControleDoctosFiscais(const QString& grupo, const QString& nd)
{
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("ctrc.htm"));
    if (!BaixaArquivo(UrlRelatorios + QStringLiteral("ctrc.htm"), arquivo))
        return;
    QFile modelo(arquivo);
    // A template that cannot be opened ends the call before the query and the mail.
    if (!modelo.open(QIODevice::ReadOnly))
        return;
    const QString pagina = PaginaControleDoctosFiscais(QString::fromUtf8(modelo.readAll()), grupo, nd);
    EnviaEmailSimples(QStringLiteral("Controle de Alterações em Doctos Fiscais"),
                      LeIni(QStringLiteral("EMAIL"), QStringLiteral("CONTROLE_DOCTOS_PARA")),
                      LeIni(QStringLiteral("EMAIL"), QStringLiteral("CONTROLE_DOCTOS_CC")), false, pagina, QString());
}
