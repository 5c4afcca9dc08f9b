#pragma once

// The conversion of a requisition into the waybill the airline issued, without widgets: the
// search of the requisition, its service (shown and chosen as on the waybill), and the
// conversion by the database. The screen TfrmAwbRequisicao shows one; messages and the service
// choice go through the hooks of the requisition's TAWB.

#include <QString>
#include <memory>

#include "airwaybills/modelo/UAWB.h"

class TConversaoRequisicaoAWB {
public:
    static const QString SemServico;  // "SERVIÇO NÃO INFORMADO"

    TConversaoRequisicaoAWB(korv::db::Connection* conexao, SessaoAWB sessao);

    TAWB& Requisicao() { return *m_requisicao; }
    TelaAWB& Tela() { return m_requisicao->Tela; }

    // Opens the requisition of the airline; false (and the warning told) when a key is missing
    // or no such record exists.
    bool Pesquisa(const QString& requisicao, const QString& transportadora);
    bool Aberta() const { return m_requisicao->Aberto(); }
    void Fecha();

    // The requisition's service as the label shows it.
    QString MostraServicoRequisicao() const;
    // The service choice of the waybill for the requisition on screen; the choice stays in the
    // requisition's record and goes with the conversion.
    void SelecionaServicoRequisicao();

    // Converts the requisition into waybill `awb`. The result line (lblmsg) is kept in
    // Resultado; true when the database converted it. A converted requisition is no longer
    // stored, so its record closes and AWBGerado holds the waybill it became.
    bool ConverteRequisicaoAWB(const QString& requisicao, const QString& transportadora, const QString& awb);
    QString Resultado;
    QString AWBGerado;

private:
    void mensagem(const QString& texto, int icone);
    bool existe(const QString& awb, const QString& transportadora);

    korv::db::Connection* m_conexao;
    std::unique_ptr<TAWB> m_requisicao;
};
