/*
 * Builds the SQL condition text and the request lines for the commission reports. The user's
 * options become a series of conditions on the alias mc, meant to follow an existing where clause,
 * and that text travels inside the request of the payment sheet. The other functions only lay out
 * parameters as name=value lines, each with its report id and the session. Nothing here touches
 * the database or keeps state.
 */
#include "payables/modelo/URelatoriosComissao.h"

// The first text is searched for inside mc.SITUACAO. The position pairs each entry with the same
// index of OpcoesPlanilhaComissao::situacoes, so a change of order here must be made there as
// well.
const std::array<SituacaoPlanilhaComissao, 12> SituacoesPlanilhaComissao = {{
    {"[COL/ENT]  JÁ FOI PAGA AO AGENTE", "Pagamento de Coleta / Entrega Efetuado"},
    {"COM [", "Comissão Divergente"},
    {"COLETA JÁ FOI PAGA AO AGENTE", "Pagamento de Coleta Efetuado"},
    {"FALTA COMPROVANTE DE ENTREGA", "Faltando Comprovante de Entrega"},
    {"ND NÃO EXISTE", "Nota de Despacho não Encontrada"},
    {"FALTA DATA DE ENTREGA", "Faltando Data de Entrega"},
    {"NÃO FATURADA", "Nota de Despacho não Faturada"},
    {"LIBERADO MANUALMENTE", "Pagamento Liberado Manualmente"},
    {"LIBERADO", "Pagamento Liberado"},
    {"ND FOI CANCELADA", "Nota de Despacho Cancelada"},
    {"PESO [", "Peso Divergente"},
    {"REDSP [", "Redespacho Divergente"},
}};

namespace {

const QString kFimLinha = QStringLiteral("\r\n");

QString idRelatorio(int id)
{
    return QStringLiteral("idrelatorio=%1").arg(id);
}

}  // namespace

// True when at least one status or situation is marked. CNPJ, year and period do not count as a
// choice.
bool OpcoesPlanilhaComissao::algumaEscolha() const
{
    if (pendentes || banidas || duplicidades || pagas)
        return true;
    for (bool s : situacoes)
        if (s)
            return true;
    return false;
}

// Makes an SQL text literal, doubling the quotes inside: D'Avila becomes 'D''Avila'.
QString TextoSqlComissao(const QString& texto)
{
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Joins the conditions in a fixed order: payer, period, statuses, situations. An option left out
// adds nothing, so the result can be empty.
QString FiltroPlanilhaComissao(const OpcoesPlanilhaComissao& o)
{
    QString filtro;
    // Each piece ends its own line, which also keeps it apart from the next piece.
    const auto peca = [&filtro](const QString& texto) { filtro += texto + kFimLinha; };
    const QString cnpj = o.cnpj.trimmed();
    if (!cnpj.isEmpty()) {
        // With all CNPJs of the payer wanted, only the first eight characters are compared:
        // 12345678000199 is searched as 12345678, which covers every branch of the company.
        if (o.todosCnpjs)
            peca(QStringLiteral(" and left(dbo.getpagador(mc.cod_grupoempresa,mc.num_nd,'C'),8)=") + TextoSqlComissao(cnpj.left(8)));
        else
            peca(QStringLiteral(" and dbo.getpagador(mc.cod_grupoempresa,mc.num_nd,'C')=") + TextoSqlComissao(cnpj));
    }
    if (!o.ano.trimmed().isEmpty())
        peca(QStringLiteral("AND RIGHT(LEFT(mc.PERIODO_INICIAL,11),4) = '") + o.ano.trimmed() + QLatin1Char('\''));
    else if (!o.todosPeriodos)
        peca(QStringLiteral("AND mc.PERIODO_INICIAL='") + o.inicio.toString(QStringLiteral("dd/MM/yyyy")) +
             QStringLiteral("' AND mc.PERIODO_FINAL='") + o.fim.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\''));
    // Writes a list of alternatives in one pair of parentheses, so that its "or" cannot escape
    // into the other conditions. Banned and paid together give And(mc.STATUS='X' or
    // mc.STATUS='B'), spread over lines; an empty list writes nothing, not even the parentheses.
    const auto grupo = [&peca](const std::vector<QString>& condicoes) {
        for (size_t i = 0; i < condicoes.size(); ++i)
            peca((i == 0 ? QStringLiteral("And(") : QStringLiteral(" or ")) + condicoes[i]);
        if (!condicoes.empty())
            peca(QStringLiteral(")"));
    };
    std::vector<QString> status;
    const std::pair<bool, QString> estados[] = {{o.banidas, QStringLiteral("mc.STATUS='X'")},
                                                {o.duplicidades, QStringLiteral("mc.STATUS='D'")},
                                                {o.pendentes, QStringLiteral("mc.STATUS='P'")},
                                                {o.pagas, QStringLiteral("mc.STATUS='B'")}};
    for (const auto& [marcado, condicao] : estados)
        if (marcado)
            status.push_back(condicao);
    // Statuses and situations are closed as two groups: an entry must match one of the marked
    // statuses and also one of the marked situations, where both kinds are marked.
    grupo(status);
    std::vector<QString> situacoes;
    for (size_t i = 0; i < SituacoesPlanilhaComissao.size(); ++i)
        if (o.situacoes[i])
            situacoes.push_back(QStringLiteral("mc.SITUACAO LIKE '%") + QString::fromUtf8(SituacoesPlanilhaComissao[i].texto) +
                                QStringLiteral("%'"));
    grupo(situacoes);
    return filtro;
}

// The dates go empty and the payment date switch off, because the period is already part of the
// filter. The filter carries its own line breaks, so this one entry spans several lines.
QStringList LinhasPlanilhaPagamentoComissao(const QString& agente, const QString& filtro, const QString& sessao)
{
    return {QStringLiteral("SIG_AGENTE=") + agente,
            QStringLiteral("DT_INI="),
            QStringLiteral("DT_FIM="),
            QStringLiteral("Por_Dt_Pgto=0"),
            QStringLiteral("Parametros=") + filtro,
            QStringLiteral("head=Sigla do Agente:  ") + agente,
            idRelatorio(kRelatorioComissaoPagamento),
            QStringLiteral("session=") + sessao};
}

// The same parameters serve two reports; outrosLancamentos only decides which id is asked for.
QStringList LinhasRelatorioStatusComissao(const QString& inicio, const QString& fim, const QString& agente,
                                          const QString& status, bool outrosLancamentos, const QString& titulo,
                                          const QString& sessao)
{
    return {QStringLiteral("DT_Ini=") + inicio,
            QStringLiteral("DT_Fim=") + fim,
            QStringLiteral("SIG_Agente=") + agente,
            QStringLiteral("status_analisar=") + status,
            idRelatorio(outrosLancamentos ? kRelatorioComissaoLancamentos : kRelatorioComissaoStatus),
            QStringLiteral("head=") + titulo,
            QStringLiteral("session=") + sessao};
}

QStringList LinhasPlanilhaAlteracoesComissao(const QString& inicio, const QString& fim, const QString& agente,
                                             const QString& sessao)
{
    return {QStringLiteral("DT_Ini=") + inicio,
            QStringLiteral("DT_Fim=") + fim,
            QStringLiteral("SIG_Agente=") + agente,
            idRelatorio(kRelatorioComissaoAlteracoes),
            QStringLiteral("head=Planilha de Alterações de Valor e Serviço em NDs Comissionadas - Período de ") + inicio +
                QStringLiteral(" a ") + fim,
            QStringLiteral("session=") + sessao};
}

// Uses the same report as LinhasPlanilhaPagamentoComissao, but selects by the dates given and
// sends no Parametros line. Por_Dt_Pgto tells the report whether the dates refer to the payment.
QStringList LinhasPlanilhaPagamentoAgente(const QString& inicio, const QString& fim, const QString& agente, bool porDataPagamento,
                                          const QString& dataPagamento, const QString& sessao)
{
    return {QStringLiteral("DT_INI=") + inicio,
            QStringLiteral("DT_FIM=") + fim,
            QStringLiteral("SIG_AGENTE=") + agente,
            porDataPagamento ? QStringLiteral("Por_Dt_Pgto=1") : QStringLiteral("Por_Dt_Pgto=0"),
            QStringLiteral("head=Sigla do Agente:  ") + agente + QString(46, QLatin1Char(' ')) + QStringLiteral("Data do Pagamento:  ") +
                dataPagamento,
            idRelatorio(kRelatorioComissaoPagamento),
            QStringLiteral("session=") + sessao};
}

QStringList LinhasHistoricoPagamentoComissao(const QString& agente, const QString& sessao)
{
    return {QStringLiteral("session=") + sessao, QStringLiteral("agente=") + agente, QStringLiteral("head="),
            idRelatorio(kRelatorioComissaoHistorico)};
}
