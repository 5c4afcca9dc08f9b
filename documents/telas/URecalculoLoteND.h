#pragma once

// The print and recalculation of the NDs of a batch selection: each ND goes through the ND
// model (loaded, changed, calculated, saved) without a window; a plain "Recalcular" with a fixed
// service is one server call over the batch. Problems of single NDs do not stop the batch: they
// come back as lines of the error list. Widget-free: the batch screen shows the progress and
// prints through the hooks it gives.

#include "documents/ULoteND.h"

#include <functional>
#include <optional>

class TNotaDespacho;

inline constexpr int kMaximoNDsLote = 15000;

struct OpcoesRecalculoLote {
    QString acao;
    bool recalcula = false;
    bool imprime = false;
    bool soDiferentes = false;
    // The fixed service and tariff of the "Serviço e Tarifário" box.
    QString servico, tipoTarifa, sigTarifa, modTarifa, sigGeneralidade, modGeneralidade;
    bool forcaPreEmissao = false;
    bool forcaPesquisaServico = false;
    std::optional<int> ultimoDocumento;  // NDs up to this number are skipped
    QString vigencia;
};

// The switches of an ND action of the batch screen; none for the spreadsheets.
std::optional<OpcoesRecalculoLote> OpcoesDaAcaoLote(const QString& acao);

struct AcompanhamentoLote {
    // After each ND is counted: position (1-based), total, "group-number".
    std::function<void(int atual, int total, const QString& documento)> passo;
    // Prints the loaded ND (the production screen wires the ND print).
    std::function<void(TNotaDespacho&)> imprime;
};

struct ResultadoLote {
    int total = 0;
    int impressas = 0;
    int recalculadas = 0;
    QStringList erros;  // "Problemas : ..." lines
};

// The limit message when the selection holds more NDs than a run may take; empty otherwise.
QString MensagemLimiteLote(int total);

// Runs the action over the NDs of the selection's key query. Throws RecusaLote (the limit).
ResultadoLote RecalculaLoteND(LoteChavesND& lote, const SelecaoLote& selecao, const OpcoesRecalculoLote& opcoes,
                              const AcompanhamentoLote& acompanha);

// Copies the fixed service and tariff into the ND being changed.
void AplicaServicoTarifaLote(TNotaDespacho& nota, const OpcoesRecalculoLote& opcoes);
