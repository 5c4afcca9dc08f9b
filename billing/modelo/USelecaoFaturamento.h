#pragma once

// The billing desk's selection of delivered, not yet invoiced dispatch notes, without widgets: the
// summary per payer for a period and filters, the analytic rows of one payer (kept in the
// session table auxndnaofaturada, marked in memory), and the generation of the marked NDs into
// invoices, one per cost centre, each written whole or not at all. The screen
// TFRelNd_Nao_FaturadaCliente shows one; other screens drive it hidden.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

struct FiltroSelecao {
    QDate inicio;
    QDate fim;
    QString cnpj;
    std::optional<int> grupo;
    QString faturista;
    QString modal;  // "AEREO", "RODOVIARIO", ...: its first letter is sent
    QString grupoCliente;
    QString recalculadas = QStringLiteral("Todas");  // "Sim", "Não", "Todas"
    QString preEmitidas = QStringLiteral("Todas");
    QString origem;
    QString destino;
    bool incluirPreFatura = false;
};

// What the clerk completes before "Gerar Fatura".
struct DadosGeracao {
    QString letra = QStringLiteral("C");
    QString cnpjFaturamento;
    int grupo = 0;
    QString banco;
    QDate vencimento;  // invalid: the client's term
};

// One billing CNPJ of the marked NDs and what they add up to.
struct TotalCnpj {
    QString cnpj;
    korv::db::Currency total;
};

struct TelaSelecao {
    // A message; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
};

class TSelecaoFaturamento : public QObject {
    Q_OBJECT
public:
    TSelecaoFaturamento(korv::db::Connection* conexao, bool podeConsultarTodos, QObject* parent = nullptr);

    korv::db::Dataset* QryResumo;   // one row per payer
    korv::db::Dataset* MemDetalhe;  // the analytic rows of the payer (marks kept in memory)
    TelaSelecao Tela;

    QString PagadorAtual;  // CNPJ_PAGADOR of the current summary row
    bool ListaImportada = false;
    QString TotalResumo;
    QString UltimaMensagem;

    // "&Consulta": false (with its message) when the period is missing or the query is not allowed.
    bool Consulta(const FiltroSelecao& filtro);
    // The analytic rows of the current payer (or of one ND of it).
    void CarregaDetalhe(const FiltroSelecao& filtro, std::optional<std::pair<int, int>> nd = std::nullopt);
    void MarcaTodas(bool marcada);
    int Marcadas() const;
    QString TotalMarcado() const;
    // The billing CNPJs offered for the payer: every client of the payer's client group, or every
    // establishment of its CNPJ root.
    QStringList CnpjsFaturamento() const;
    // The marked NDs' totals per payer CNPJ (its first 14 characters), each CNPJ once, in the
    // order the list first shows it, whatever its total.
    QList<TotalCnpj> TotaisPorCnpj() const;
    // Takes every ND of the CNPJ off the selection.
    void DesmarcaCnpj(const QString& cnpj);
    // Takes these NDs (company group, number) off the selection.
    void DesmarcaNds(const QList<std::pair<int, int>>& nds);
    // The banks the payer's client is billed through ("BB - BANCO DO BRASIL"), by its CNPJ root.
    QStringList BancosDoPagador() const;
    // The payer's client bills one invoice per cost centre.
    bool AgrupaPorCentroCusto() const;
    // Generates the marked NDs: one invoice, or one per cost centre when the payer's client bills
    // so. A refused invoice is named and, when
    // the clerk answers Yes to "Continuar processo?", the next one is generated. Returns the
    // numbers generated, in order.
    QList<int> Gerar(const DadosGeracao& dados);

    static QString FormataTotal(const korv::db::Currency& total);

private:
    void mensagem(const QString& texto);
    QVariantList parametros(const FiltroSelecao& filtro, int tipo) const;

    korv::db::Connection* m_conexao;
    bool m_podeConsultarTodos;
};
