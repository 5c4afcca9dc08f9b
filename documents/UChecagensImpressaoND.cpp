/*
 * Asks database functions whether a dispatch note may be printed, and runs the service procedures
 * that belong before printing. The rules live in SQL; the code here shapes the parameters and
 * turns the answers into a refusal text, where empty means no objection, or into a bool. The
 * methods share no state: each works from the DadosChecagemND it is handed, so that struct must be
 * filled before the calls.
 */
#include "documents/UChecagensImpressaoND.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"

namespace {

// The requirement name, such as "NF", is passed as a parameter, so one query serves different
// requirements. The CNPJ and the content are trimmed so that padding blanks do not take part in
// the lookup.
bool ClienteExige(korv::db::Connection& conexao, const char* exigencia, const DadosChecagemND& nd)
{
    return conexao
        .queryValue(QStringLiteral("select dbo.cliente_exige_impressao(:exigencia, :cnpj, :conteudo)"),
                    {QLatin1String(exigencia), nd.cnpjPagador.trimmed(), nd.conteudo.trimmed()})
        .toBool();
}

}  // namespace

// Row order is kept, since the check reports a refused row by its index. The value travels as the
// currency's SQL text, not as a floating-point number, and an empty list gives "[]".
QString NFsJson(const QList<NFChecagem>& nfs)
{
    QJsonArray linhas;
    for (const NFChecagem& nf : nfs)
        linhas.append(QJsonObject{{QStringLiteral("numero"), nf.numero}, {QStringLiteral("valor"), nf.valor.toSqlText()}});
    return QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Compact));
}

QString ConsisteNFsImpressao(korv::db::Connection& conexao, const DadosChecagemND& nd, const QList<NFChecagem>& nfs, int* linha)
{
    // Without rows there is nothing to check one by one, so only the client's requirement decides
    // and `linha` stays untouched.
    if (nfs.isEmpty())
        return ClienteExige(conexao, "NF", nd) ? QStringLiteral("Favor informar os dados de Nota(s) Fiscal(is)!") : QString();
    // Every row in one request: a note of many NFs costs what a note of one does.
    korv::db::Dataset resposta(&conexao, QStringLiteral("select linha, ret_msg from dbo.consiste_nfs_impressao(:grp, :nd, "
                                                        "cast(:nfs as jsonb), :pagador, :remetente, :destinatario, :preemissao)"));
    resposta.setParamValues({nd.grupo, nd.numero, NFsJson(nfs),
                             nd.cnpjPagador, nd.cnpjRemetente, nd.cnpjDestinatario, nd.preemissao});
    resposta.open();
    const QString recusa = resposta.fieldByName(QStringLiteral("ret_msg")).asString().trimmed();
    // `linha` is written only on a refusal, and only if the caller passed a pointer; a caller that
    // reads it afterwards must test the returned text first or give it a starting value.
    if (!recusa.isEmpty() && linha)
        *linha = resposta.fieldByName(QStringLiteral("linha")).asInteger();
    return recusa;
}

QString ConsisteCubagemExigida(korv::db::Connection& conexao, const DadosChecagemND& nd, int linhasCubagem)
{
    // An invalid issue date goes as a null parameter, which leaves the treatment of an undated
    // note to the database function.
    return conexao
        .queryValue(QStringLiteral("select dbo.consiste_cubagem_impressao(:linhas, :emissao, :cnpj, :conteudo)"),
                    {linhasCubagem, nd.emissao.isValid() ? QVariant(nd.emissao) : QVariant(), nd.cnpjPagador.trimmed(),
                     nd.conteudo.trimmed()})
        .toString();
}

bool ConsisteDoctosExigidos(korv::db::Connection& conexao, const DadosChecagemND& nd, int grupoLogado, const QString& usuarioLogado)
{
    return conexao
        .queryValue(QStringLiteral("select dbo.consiste_doctos_impressao(:grp, :nd, :sigla, :pagador, :remetente, :conteudo, "
                                   ":logado, :usuario)"),
                    {nd.grupo, nd.numero, nd.siglaGrupo.trimmed(), nd.cnpjPagador.trimmed(), nd.cnpjRemetente.trimmed(),
                     nd.conteudo.trimmed(), grupoLogado, usuarioLogado.trimmed()})
        .toBool();
}

void ConsisteServicoND(korv::db::Connection& conexao, const DadosChecagemND& nd)
{
    // The flag comes from the caller's struct and is not read again here. If the procedure changes
    // the service data in the database, CalculaServicoExternoND called with the same struct still
    // sees temServico as false and does nothing.
    if (!nd.temServico)
        conexao.execute(QStringLiteral("select dbo.stored_nota_despacho_consiste_servico(:grupo, :nd)"), {nd.grupo, nd.numero});
}

void CalculaServicoExternoND(korv::db::Connection& conexao, const DadosChecagemND& nd)
{
    if (nd.temServico)
        conexao.execute(QStringLiteral("select dbo.servico_calcula_nd_impressao(:grupo, :nd)"), {nd.grupo, nd.numero});
}
