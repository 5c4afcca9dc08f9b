#pragma once

// The flight confirmation of a waybill, without widgets: the carrier and waybill checks of the
// key, the flight data read from the waybill and their save as the airline gave them. The screen
// TFCadConfirmaVoo shows one; messages go through its hook.

#include <QString>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// The airline's flight data as the screen's fields hold them (dates "dd/mm/yyyy hh:mm").
struct DadosVooAWB {
    QString volumes, voo, via, partida, chegada, observacao, viaDestino;
};

class TConfirmacaoVooAWB {
public:
    explicit TConfirmacaoVooAWB(korv::db::Connection* conexao);

    korv::db::Dataset Qry_Awb;
    // A message: its text and icon (16 error, 48 warning, 64 information).
    std::function<void(const QString& texto, int icone)> mensagem;

    // False, with "Transportadora não Existe.", when a typed carrier does not exist.
    bool ConfereTransportadora(const QString& transportadora);
    // False, with "AWB não Cadastrado.", when the waybill of the airline does not exist.
    bool ConfereAWB(const QString& awb, const QString& transportadora);
    // The waybill's flight data (all empty when it does not exist).
    DadosVooAWB Carrega(const QString& awb, const QString& transportadora);
    // Saves the flight data; false when a required field is blank or a value does not convert
    // (told, nothing saved) or the database refused them.
    bool Grava(const QString& awb, const QString& transportadora, const DadosVooAWB& dados);
    void Fecha() { Qry_Awb.close(); }

private:
    void avisa(const QString& texto, int icone);
    korv::db::Connection* m_conexao;
};
