#pragma once

// The request lines of the commission movement's sheets, as the report service takes them (the
// catalogued report in place of a command line), and the filter text of the payment sheet's
// options screen. Widget-free: the screens post the lines and open what comes back.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// Catalogued sheets of the commission movement (database/seed/342_planilhas_comissao.sql).
inline constexpr int kRelatorioComissaoStatus = 2181;
inline constexpr int kRelatorioComissaoLancamentos = 2182;
inline constexpr int kRelatorioComissaoPagamento = 2183;
inline constexpr int kRelatorioComissaoHistorico = 2184;
inline constexpr int kRelatorioComissaoAlteracoes = 2185;

// The twelve situations the payment sheet can filter by: the text searched in the entry's
// situation and what it means.
struct SituacaoPlanilhaComissao {
    const char* texto;
    const char* legenda;
};
extern const std::array<SituacaoPlanilhaComissao, 12> SituacoesPlanilhaComissao;

// The choices of the payment sheet's options screen.
struct OpcoesPlanilhaComissao {
    QString cnpj;             // the paying client's tax id; empty: any client
    bool todosCnpjs = true;   // compare the tax-id root (first 8 digits) only
    QString ano;              // "Somente o Ano"; empty: by period
    bool todosPeriodos = false;
    QDate inicio, fim;
    bool pendentes = false, banidas = false, duplicidades = false, pagas = false;
    std::array<bool, 12> situacoes{};
    bool algumaEscolha() const;
};

// A text as a quoted SQL string: single quotes, inner quotes doubled.
QString TextoSqlComissao(const QString& texto);
// The filter text: the client, the period or year, the status group and the situation group,
// each piece followed by a line break (CR LF).
QString FiltroPlanilhaComissao(const OpcoesPlanilhaComissao& opcoes);

// The options screen's request: agent and filter, under the session.
QStringList LinhasPlanilhaPagamentoComissao(const QString& agente, const QString& filtro, const QString& sessao);
// The status sheets ("P", "L", "D", "T") or, with `outrosLancamentos`, the other entries'.
QStringList LinhasRelatorioStatusComissao(const QString& inicio, const QString& fim, const QString& agente,
                                          const QString& status, bool outrosLancamentos, const QString& titulo,
                                          const QString& sessao);
// The changes of value and service in the agent's commissioned notes.
QStringList LinhasPlanilhaAlteracoesComissao(const QString& inicio, const QString& fim, const QString& agente,
                                             const QString& sessao);
// The payment sheet of one payment document: by its period, or by its payment date.
QStringList LinhasPlanilhaPagamentoAgente(const QString& inicio, const QString& fim, const QString& agente, bool porDataPagamento,
                                          const QString& dataPagamento, const QString& sessao);
// The agent's payment history.
QStringList LinhasHistoricoPagamentoComissao(const QString& agente, const QString& sessao);
