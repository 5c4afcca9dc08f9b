#pragma once

// An invoice's classification in the client's invoicing cost-centre tree ("CC/OC"): a cost
// centre, one of its operations, a service of the operation, a locality of the service, an
// invoicing period and, when one is linked to that combination, a purchase order. The choice
// lists hold texts "description - id" (orders "number [ id ]"); the ids are read back from them.
// Widget-free: the invoice screen shows the lists and calls the changes when the clerk chooses.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/Currency.h"

namespace korv::db {
class Connection;
class Dataset;
}

// What the classification is read for: the invoice's keys and client, its stored centre and
// order, its issue date, and whether the header is being changed or inserted.
struct ContextoClassificacao {
    int grupo = 0;
    int numero = 0;
    QString cnpj;
    std::optional<int> idCcFat;
    std::optional<int> idOc;
    QDate emissao;
    bool editando = false;
};

// The ids chosen, as the save writes them (all 0 unless an operation and a service are chosen).
struct EscolhasClassificacao {
    int operacao = 0;
    int servico = 0;
    int localidade = 0;
    int periodo = 0;
    int ordem = 0;
};

// The value rule of a service at a locality: "S" fixed (the exact invoice value), "M" minimum.
struct RegraValorServico {
    QString tipo;
    korv::db::Currency valor;
};

class TClassificacaoFatura {
public:
    explicit TClassificacaoFatura(korv::db::Connection& conexao);

    QString DescricaoCentro;
    QString LoteCC;  // the last cost-centre batch holding the invoice
    QStringList Operacoes, Servicos, Localidades, Periodos, Ordens;
    QString Operacao, Servico, Localidade, Periodo, Ordem;  // the texts chosen
    bool OrdemHabilitada = false;

    // Reads the stored classification of the invoice (or of the centre just chosen) and builds
    // the lists, in one round trip; the value rule found is in Regra(). `junto`, a closed query
    // with its values set (the tab's pre-invoices), is opened in the same round trip.
    void Carrega(const ContextoClassificacao& contexto, korv::db::Dataset* junto = nullptr);
    // Closing the invoice: nothing listed, nothing chosen.
    void Limpa();
    void EscolheOperacao(const QString& texto);
    void EscolheServico(const QString& texto);
    // Lists the orders of the combination and reads the value rule of service and locality.
    void EscolheLocalidade(const QString& texto);
    const std::optional<RegraValorServico>& Regra() const { return m_regra; }

    EscolhasClassificacao Escolhas() const;
    // Writes the classification of a saved invoice: the previous one removed, the new one
    // written when it has a cost centre, and the save audited unless the invoice is cancelled.
    void Grava(int grupo, int numero, const QString& status, std::optional<int> idCcFat, const EscolhasClassificacao& escolhas);

    // The id after the first "-" of a list text (0 when none), and the order's between "[" and "]".
    static int IdDoItem(const QString& texto);
    static int IdDaOrdem(const QString& texto);

private:
    QStringList lista(const QString& sql, const QVariantList& valores);
    void leRegra();
    void listaOrdens(bool comBranco);

    korv::db::Connection& m_conexao;
    ContextoClassificacao m_contexto;
    std::optional<RegraValorServico> m_regra;
};
