/*
 * Keeps one dataset per tab, built once with its select and reopened with new parameters whenever
 * the tab is shown or searched. Each opening asks for a new session and forgets the sort of that
 * tab, so code that reopens a list and wants its order back must save and reapply it. The tab's
 * enum value is the index shared by the procedures, the lists and the sort texts. The request
 * lines of the sheets are plain functions that use none of this state.
 */
#include "payables/modelo/UPainelFaturaCia.h"

#include <memory>

namespace {

// The order must follow AbaPainelFaturaCia, whose value is the index, and the placeholders must
// stay in the order in which Abre passes the values. In the last procedure the session comes after
// the period.
const char* const kProcedimentos[kAbasPainelFaturaCia] = {
    "dbo.stored_painel_faturacia_controladoria(:session, :status, :fatura)",
    "dbo.stored_painel_faturacia_afretamento(:session)",
    "dbo.stored_painel_faturacia_pendencias(:session)",
    "dbo.stored_painel_faturacia_historico(:session, :periodo_ini, :periodo_fim)",
    "dbo.stored_painel_faturacia_divergencias_liberadas(:session, :periodo_ini, :periodo_fim)",
    "dbo.stored_painel_faturacia_divergencias_nao_utilizadas(:session, :periodo_ini, :periodo_fim, :sig_transportadora, "
    ":responsabilidade)",
    "dbo.stored_painel_faturacia_historico_detalhes(:periodo_ini, :periodo_fim, :sessao_proc)",
};

QString idRelatorio(int id)
{
    return QStringLiteral("idrelatorio=%1").arg(id);
}

}  // namespace

// The two date lines are sent empty: this sheet is chosen by carrier and session alone.
QStringList LinhasPlanilhaPagopAfretamento(const QString& cia, const QString& sessao)
{
    return {QStringLiteral("DT_Ini="), QStringLiteral("DT_Fim="), QStringLiteral("transportadora=") + cia,
            idRelatorio(kRelatorioPagopAfretamento), QStringLiteral("head=Planilha PAGOP - Afretamento"),
            QStringLiteral("session=") + sessao};
}

QStringList LinhasPlanilhaPagopControladoria(const QString& id, const QString& sessao)
{
    return {QStringLiteral("DT_Ini="), QStringLiteral("DT_Fim="), QStringLiteral("ID=") + id,
            idRelatorio(kRelatorioPagopControladoria), QStringLiteral("head=Planilha PAGOP - Afretamento"),
            QStringLiteral("session=") + sessao};
}

QStringList LinhasRelatorioFaturaCiaItens(const QString& inicio, const QString& fim, const QString& transportadora,
                                          const QString& fatura, const QString& sessao)
{
    return {QStringLiteral("@ini=") + inicio,        QStringLiteral("@fim=") + fim,
            QStringLiteral("@transp=") + transportadora, QStringLiteral("@fatura=") + fatura,
            QStringLiteral("head=Planilha Fatura CIA Itens"), idRelatorio(kRelatorioFaturaCiaItens),
            QStringLiteral("session=") + sessao};
}

// Prepares the datasets without opening any. m_donos owns them and m_listas holds plain pointers
// by tab; these stay valid while the vector grows, because only the owning pointers move, not the
// datasets.
TPainelFaturaCia::TPainelFaturaCia(korv::db::Connection* conexao, std::function<QString()> novaSessao)
    : m_conexao(conexao), m_novaSessao(std::move(novaSessao))
{
    for (int i = 0; i < kAbasPainelFaturaCia; ++i) {
        m_donos.push_back(std::make_unique<korv::db::Dataset>(
            m_conexao, QStringLiteral("select * from ") + QLatin1String(kProcedimentos[i])));
        m_listas[i] = m_donos.back().get();
        // The panel's procedures run as long as they need.
        m_listas[i]->setCommandTimeout(0);
    }
}

// Closes the list, binds the values its procedure expects and opens it again. Filters the tab does
// not use are ignored.
void TPainelFaturaCia::Abre(AbaPainelFaturaCia aba, const FiltrosPainelFaturaCia& filtros)
{
    korv::db::Dataset& lista = Lista(aba);
    lista.close();
    const QString sessao = m_novaSessao();
    switch (aba) {
    case AbaPainelFaturaCia::Controladoria:
        // Remembered before the opening, so that AbreSemFiltro can repeat this search when the
        // user comes back to the tab.
        m_statusControladoria = filtros.status;
        m_faturaControladoria = filtros.fatura;
        lista.setParamValues({sessao, filtros.status, filtros.fatura});
        break;
    case AbaPainelFaturaCia::Afretamento:
    case AbaPainelFaturaCia::Pendencias:
        lista.setParamValues({sessao});
        break;
    case AbaPainelFaturaCia::Historico:
    case AbaPainelFaturaCia::DivergenciasLiberadas:
        lista.setParamValues({sessao, filtros.periodoIni, filtros.periodoFim});
        break;
    case AbaPainelFaturaCia::DivergenciasNaoUtilizadas:
        lista.setParamValues({sessao, filtros.periodoIni, filtros.periodoFim, filtros.transportadora, filtros.responsabilidade});
        break;
    case AbaPainelFaturaCia::HistoricoDetalhes:
        lista.setParamValues({filtros.periodoIni, filtros.periodoFim, sessao});
        break;
    }
    lista.open();
    // The rows come in the procedure's own order again, so the next click on any column starts
    // ascending.
    m_ordem[int(aba)].clear();
}

void TPainelFaturaCia::AbreSemFiltro(AbaPainelFaturaCia aba)
{
    FiltrosPainelFaturaCia filtros;
    if (aba == AbaPainelFaturaCia::Controladoria) {
        filtros.status = m_statusControladoria;
        filtros.fatura = m_faturaControladoria;
    }
    Abre(aba, filtros);
}

// Answers an empty text and changes nothing when the list is closed or no field is given.
QString TPainelFaturaCia::Ordena(AbaPainelFaturaCia aba, const QString& campo)
{
    korv::db::Dataset& lista = Lista(aba);
    if (!lista.isActive() || campo.isEmpty())
        return {};
    const QString ascendente = campo + QStringLiteral(" ASC");
    QString& ordem = m_ordem[int(aba)];
    // Clicks on awb give "awb ASC", then "awb DESC", then "awb ASC" again; a click on another
    // column starts with its ASC.
    ordem = ordem == ascendente ? campo + QStringLiteral(" DESC") : ascendente;
    lista.setSort(ordem);
    return ordem;
}

// Stores the new responsibility of the current row, then rebuilds the list with the same sort and
// tries to return to that row. Does nothing when the list is closed or empty.
void TPainelFaturaCia::AtualizaResponsabilidade(const QString& letra, const FiltrosPainelFaturaCia& filtros)
{
    korv::db::Dataset& lista = Lista(AbaPainelFaturaCia::DivergenciasNaoUtilizadas);
    if (!lista.isActive() || lista.isEmpty())
        return;
    // Position and key are read now, because reopening the list loses the current row.
    const int posicao = lista.recNo();
    const QVariantList chave{lista.fieldByName(QStringLiteral("SIGLA")).asString(), lista.fieldByName(QStringLiteral("Fatura")).asString(),
                             lista.fieldByName(QStringLiteral("awb")).asString()};
    m_conexao->execute(QStringLiteral("select dbo.stored_painel_faturacia_divergencias_nao_utilizadas_atualiza_responsabilidade("
                                      ":session, :sig, :fatura, :awb, :resp)"),
                       {m_novaSessao(), chave[0], chave[1], chave[2], letra});
    // Copied, not referenced, since Abre clears the stored sort.
    const QString ordem = m_ordem[int(AbaPainelFaturaCia::DivergenciasNaoUtilizadas)];
    Abre(AbaPainelFaturaCia::DivergenciasNaoUtilizadas, filtros);
    if (!ordem.isEmpty()) {
        lista.setSort(ordem);
        m_ordem[int(AbaPainelFaturaCia::DivergenciasNaoUtilizadas)] = ordem;
    }
    if (lista.locate(QStringLiteral("SIGLA;Fatura;awb"), chave))
        return;
    // The row may have left the list, for instance when the responsibility filter no longer admits
    // it; the cursor then goes to the same position. If row 5 of 5 left, position 5 exceeds the 4
    // remaining and the cursor is not moved.
    if (posicao >= 1 && posicao <= lista.recordCount())
        lista.setRecNo(posicao);
}
