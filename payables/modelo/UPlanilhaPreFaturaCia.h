#pragma once

// The carriers' pre-invoice, without widgets: for every CT-e a carrier sent in a period the AWB it
// refers to is recalculated with our tariffs on a hidden waybill and the calculated freight stored
// with the CT-e; the period's sheet (report 658) is then asked of the report service. The screen
// TFPlanilhaPreFaturaCIA shows its progress and sends the request.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "airwaybills/modelo/UAWB.h"
#include "platform/db/Connection.h"

constexpr int kRelatorioPreFaturaCia = 658;

struct TelaPreFaturaCia {
    // The message label and the progress bar (position, maximum); without hooks nothing.
    std::function<void(const QString& texto)> mensagem;
    std::function<void(int posicao, int maximo)> progresso;
    // The airline service choice of a waybill stored without one.
    std::function<std::optional<ServicoAWB>(korv::db::Dataset& servicos, const QString& atual)> escolheServico;
    // The hidden waybill's messages.
    std::function<void(const QString& texto, int icone)> aviso;
};

// A period typed as "dd/mm/yyyy" in both dates, the start not after the end: empty when it is
// good, otherwise the refusal naming the field.
QString ConferePeriodoPreFatura(const QString& inicio, const QString& fim);

// The request of the period's sheet, stored for the web session.
QStringList LinhasPlanilhaPreFatura(const QString& transportadora, const QString& inicio, const QString& fim,
                                    const QString& sessao);

class TPlanilhaPreFaturaCia {
public:
    TPlanilhaPreFaturaCia(korv::db::Connection* conexao, QString usuario);
    ~TPlanilhaPreFaturaCia();

    // The carrier's name; empty for an empty or unknown code.
    QString NomeTransportadora(const QString& sigla) const;
    // Recalculates every CT-e of the carrier in the period (`sessao` the run's web session);
    // answers how many were recalculated.
    int Calcula(const QString& transportadora, const QString& inicio, const QString& fim, const QString& sessao);

    TelaPreFaturaCia Tela;

private:
    void recalculaAwbCTe(const QString& transportadora, const QString& awb, int idCTe, int posicao, int maximo);

    korv::db::Connection* m_conexao;
    QString m_usuario;
    std::unique_ptr<TAWB> m_awbOculto;
};
