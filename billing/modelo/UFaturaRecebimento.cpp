// The receipt protocol of an invoice and its split into one invoice per ND.
#include "billing/modelo/UFatura.h"
#include "platform/db/DbError.h"

// A guarded client's invoice that the customer has received changes only with a supervisor's
// consent.
bool TFatura::recebidaLiberada()
{
    // A null DATA_RECEBIDA settles the answer before any query, so an invoice not yet received
    // needs neither the client lookup nor a supervisor.
    if (Qry_Fatura->fieldByName(QStringLiteral("DATA_RECEBIDA")).isNull())
        return true;
    if (!m_conexao->queryValue(QStringLiteral("select dbo.fatura_recebimento_protegido(:c)"), {Texto("COD_CNPJ_CPF")}).toBool())
        return true;
    // The hook is tested before the call because calling an empty std::function throws; left
    // empty, it counts as a refusal.
    return Tela.autorizaRecebida && Tela.autorizaRecebida();
}

QString TFatura::DataRecebimento()
{
    if (!Aberta())
        return {};
    const QDateTime recebida = Qry_Fatura->fieldByName(QStringLiteral("DATA_RECEBIDA")).asDateTime();
    if (recebida.isValid())
        return recebida.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // With no receipt date the manifest is the second source, and without NR_ROL there is no
    // manifest to look in.
    if (Qry_Fatura->fieldByName(QStringLiteral("NR_ROL")).isNull())
        return {};
    const ChaveFatura chave = Chave();
    // The latest delivery wins when several rows match. PostgreSQL puts nulls first in a
    // descending sort, so without "nulls last" a row still undelivered would hide a real date.
    const QDateTime entregue =
        m_conexao
            ->queryValue(QStringLiteral("select i.dt_realizada from dbo.romaneioitem i where i.cod_grp_emp_origem = :grpRol "
                                        "and i.numero_seq = :rol and i.cod_grupoempresa_doc = :g and i.num_doc = :n "
                                        "order by i.dt_realizada desc nulls last limit 1"),
                         {Qry_Fatura->fieldByName(QStringLiteral("GRPEMP_ROL")).asInteger(),
                          Qry_Fatura->fieldByName(QStringLiteral("NR_ROL")).asInteger(), chave.grupo, QString::number(chave.numero)})
            .toDateTime();
    return entregue.isValid() ? entregue.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

bool TFatura::LimparRecebimento()
{
    // Any status other than "P" returns false silently, before the question is asked.
    if (!Aberta() || Texto("STATUS_PCBI") != QLatin1String("P"))
        return false;
    if (!pergunta(QStringLiteral("- Confirma exclusão das informações do recebimento? -")))
        return false;
    const ChaveFatura chave = Chave();
    QString resposta;
    try {
        // The procedure can refuse in two ways: a DbError, or a text in retmsg. Only a blank
        // retmsg means the receipt was cleared.
        resposta = m_conexao
                       ->queryValue(QStringLiteral("select retmsg from dbo.stored_atualiza_data_entrega_fatura(:n, :g, null, "
                                                   "null, null, null, true)"),
                                    {chave.numero, chave.grupo})
                       .toString()
                       .trimmed();
    } catch (const korv::db::DbError& erro) {
        mensagem(QStringLiteral("Não foi possivel limpar os dados do protocolo. Erro: \r") + erro.userMessage(), FaturaErro);
        return false;
    }
    if (!resposta.isEmpty()) {
        mensagem(resposta, FaturaInformacao);
        return false;
    }
    // Reloading by the key replaces the header buffer, which still holds the receipt as it was
    // before the procedure ran.
    Abre(chave);
    return true;
}

std::optional<int> TFatura::GerarFaturasPorNd()
{
    if (!Aberta() || !pergunta(QStringLiteral("Gerar faturas por ND?")))
        return std::nullopt;
    const ChaveFatura chave = Chave();
    // Group goes first here, while the procedure in LimparRecebimento takes the number first;
    // swapped integers would still bind and point at another invoice.
    korv::db::Dataset resposta(m_conexao, QStringLiteral("select ret_msg, id_faturacc from dbo.stored_gerar_fatura_por_nd(:g, :n)"));
    try {
        resposta.setParamValues({chave.grupo, chave.numero});
        resposta.open();
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.userMessage(), FaturaErro);
        return std::nullopt;
    }
    // Column 0 carries the refusal and column 1 the batch, so the batch is read only once the text
    // proves blank.
    const QString falha = resposta.field(0).asString().trimmed();
    if (!falha.isEmpty()) {
        mensagem(falha, FaturaErro);
        return std::nullopt;
    }
    const int lote = resposta.field(1).asInteger();
    // The same invoice is loaded again to show what the split left of it; the caller gets the
    // batch number and decides where to go next.
    Abre(chave);
    return lote;
}
