#include "documents/UChecagensImpressaoND.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"

namespace {

bool ClienteExige(korv::db::Connection& conexao, const char* funcao, const DadosChecagemND& nd)
{
    // The function's name comes from this file, never from input.
    return conexao
        .queryValue(QStringLiteral("select coalesce(dbo.%1(:cnpj, (select c.id_conteudo from dbo.conteudo c "
                                   "where upper(c.ds_conteudo) = upper(:conteudo) limit 1)), false)")
                        .arg(QLatin1String(funcao)),
                    {nd.cnpjPagador.trimmed(), nd.conteudo.trimmed()})
        .toBool();
}

}  // namespace

QString ConsisteNFsImpressao(korv::db::Connection& conexao, const DadosChecagemND& nd, const QList<NFChecagem>& nfs, int* linha)
{
    if (nfs.isEmpty())
        return ClienteExige(conexao, "clienteexigenf", nd) ? QStringLiteral("Favor informar os dados de Nota(s) Fiscal(is)!") : QString();
    // Every row in one request: a note of many NFs costs what a note of one does.
    QJsonArray linhas;
    for (const NFChecagem& nf : nfs)
        linhas.append(QJsonObject{{QStringLiteral("numero"), nf.numero},
                                  {QStringLiteral("valor"), nf.valor.toSqlText()}});
    korv::db::Dataset resposta(&conexao, QStringLiteral("select linha, ret_msg from dbo.consiste_nfs_impressao(:grp, :nd, "
                                                        "cast(:nfs as jsonb), :pagador, :remetente, :destinatario, :preemissao)"));
    resposta.setParamValues({nd.grupo, nd.numero, QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Compact)),
                             nd.cnpjPagador, nd.cnpjRemetente, nd.cnpjDestinatario, nd.preemissao});
    resposta.open();
    const QString recusa = resposta.fieldByName(QStringLiteral("ret_msg")).asString().trimmed();
    if (!recusa.isEmpty() && linha)
        *linha = resposta.fieldByName(QStringLiteral("linha")).asInteger();
    return recusa;
}

QString ConsisteCubagemExigida(korv::db::Connection& conexao, const DadosChecagemND& nd, int linhasCubagem)
{
    const QDateTime corte(QDate(2012, 12, 2), QTime(0, 0));
    if (linhasCubagem > 0 || !nd.emissao.isValid() || nd.emissao <= corte)
        return {};
    return ClienteExige(conexao, "clienteexigecubagem", nd) ? QStringLiteral("Favor informar os dados de cubagem!") : QString();
}

bool ConsisteDoctosExigidos(korv::db::Connection& conexao, const DadosChecagemND& nd, int grupoLogado, const QString& usuarioLogado)
{
    // In the order the exemptions are tested: the exempt group; a payer root that demands nothing;
    // a sender root of its own that demands nothing; a user of function 1 or 3; a content that
    // does not demand documents; the documents are present.
    return conexao
        .queryValue(
            QStringLiteral(
                "select dbo.grupo_impressao_configurado('ISENTO_DOCTOS', :grp) "
                "or not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf like left(:pagador, 8) || '%' "
                "               and c.tp_exige_docto_diversos) "
                "or (not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf like left(:remetente, 8) || '%' "
                "                and c.tp_exige_docto_diversos) and left(:remetente2, 8) <> left(:pagador2, 8)) "
                "or exists (select 1 from dbo.modulousua m where m.cod_grupoempresa = :grplogado "
                "           and upper(m.usuario) = upper(:usuario) and m.id_funcao in (1, 3)) "
                "or not coalesce((select cc.exige_docto_diversos from dbo.cliente_conteudo cc "
                "                 join dbo.conteudo ct on ct.id_conteudo = cc.id_conteudo "
                "                 where cc.cod_cnpj_cpf = :pagador3 and upper(ct.ds_conteudo) = upper(:conteudo)), "
                "                (select bool_or(cc.exige_docto_diversos) from dbo.cliente_conteudo cc "
                "                 join dbo.conteudo ct on ct.id_conteudo = cc.id_conteudo "
                "                 where cc.cod_cnpj_cpf like left(:pagador4, 8) || '%' "
                "                 and upper(ct.ds_conteudo) = upper(:conteudo2)), true) "
                "or exists (select 1 from dbo.getdoctodiversosbynumdoc(0, '', :sigla, :nd) d "
                "           where coalesce(btrim(d.num_docto_div), '') <> '')"),
            {nd.grupo, nd.cnpjPagador.trimmed(), nd.cnpjRemetente.trimmed(), nd.cnpjRemetente.trimmed(), nd.cnpjPagador.trimmed(),
             grupoLogado, usuarioLogado.trimmed(), nd.cnpjPagador.trimmed(), nd.conteudo.trimmed(), nd.cnpjPagador.trimmed(),
             nd.conteudo.trimmed(), nd.siglaGrupo.trimmed(), nd.numero})
        .toBool();
}

void ConsisteServicoND(korv::db::Connection& conexao, const DadosChecagemND& nd)
{
    if (!nd.temServico)
        conexao.execute(QStringLiteral("select dbo.stored_nota_despacho_consiste_servico(:grupo, :nd)"), {nd.grupo, nd.numero});
}

void CalculaServicoExternoND(korv::db::Connection& conexao, const DadosChecagemND& nd)
{
    if (nd.temServico)
        conexao.execute(QStringLiteral("select dbo.servico_calcula_nd_impressao(:grupo, :nd)"), {nd.grupo, nd.numero});
}
