#pragma once

// The payables desk's panel of carrier invoices, without widgets: seven read-only lists, each the
// rows of one stored procedure called with a new web session of the user, their filters, the
// sort by a clicked column, the responsibility change of an unused divergence (the row kept
// current), and the request lines of the panel's sheets. The screen TFPainelFaturaCIA shows it.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

enum class AbaPainelFaturaCia {
    Controladoria,
    Afretamento,
    Pendencias,
    Historico,
    DivergenciasLiberadas,
    DivergenciasNaoUtilizadas,
    HistoricoDetalhes,
};
constexpr int kAbasPainelFaturaCia = 7;

// The filters of the tabs, as the controls show them (captions and masked dates as typed).
struct FiltrosPainelFaturaCia {
    QString status;            // "Controladoria": "Todos", "Pendente" ...
    QString fatura;
    QString periodoIni;        // the period tabs
    QString periodoFim;
    QString transportadora;    // "Divergências Não Utilizadas"
    QString responsabilidade;  // "Todas", "Agente", "CIA", "Liberado"
};

// The catalogued sheets of the panel.
constexpr int kRelatorioPagopAfretamento = 2174;
constexpr int kRelatorioPagopControladoria = 2175;
constexpr int kRelatorioFaturaCiaItens = 2176;
QStringList LinhasPlanilhaPagopAfretamento(const QString& cia, const QString& sessao);
QStringList LinhasPlanilhaPagopControladoria(const QString& id, const QString& sessao);
QStringList LinhasRelatorioFaturaCiaItens(const QString& inicio, const QString& fim, const QString& transportadora,
                                          const QString& fatura, const QString& sessao);

class TPainelFaturaCia {
public:
    // `novaSessao` answers a new web session of the logged user (one per call of a procedure).
    TPainelFaturaCia(korv::db::Connection* conexao, std::function<QString()> novaSessao);

    korv::db::Dataset& Lista(AbaPainelFaturaCia aba) { return *m_listas[int(aba)]; }
    // Opens the tab's procedure with the filters given (the tabs without a filter take none).
    void Abre(AbaPainelFaturaCia aba, const FiltrosPainelFaturaCia& filtros);
    // The tab's procedure as a change of tab opens it: no filter, but "Controladoria" keeps the
    // status and invoice last searched.
    void AbreSemFiltro(AbaPainelFaturaCia aba);
    // A click on the title of the column showing `campo`: ascending, or descending when the list
    // is sorted ascending by it already. Answers the sort applied.
    QString Ordena(AbaPainelFaturaCia aba, const QString& campo);
    // Reassigns the current row of "Divergências Não Utilizadas" ("A", "C" or "L") and reopens
    // it with the filters, on the same row while it is still listed.
    void AtualizaResponsabilidade(const QString& letra, const FiltrosPainelFaturaCia& filtros);

private:
    korv::db::Connection* m_conexao;
    std::function<QString()> m_novaSessao;
    std::array<korv::db::Dataset*, kAbasPainelFaturaCia> m_listas{};
    std::array<QString, kAbasPainelFaturaCia> m_ordem;
    QString m_statusControladoria;
    QString m_faturaControladoria;
    std::vector<std::unique_ptr<korv::db::Dataset>> m_donos;
};
