#pragma once

// Client-general deadline rules (table PRAZO_ENTREGA_CLIENTE_GERAL, key ID_SEQ): for a client, a
// modal and a content (optionally a service and a pick-up time), the days and hour by which a
// shipment from the competent airport code of the origin to a city is delivered; with the
// weekday exceptions of its recipients ("Exceção Destino") and senders ("Exceção Origem").
// Embedded in the deadline hub.
//
// Objects: the declared fields (DbEdt_<campo>), SB_PesqCnpjCpf, Sb_PesqModal, Sb_Pesq_TP,
// btnServico, SB_PesqCidadeDest, SBExcluirTudo, Importar, pgExcecoes with the lists ExcDestino and
// ExcOrigem.

#include "forms/UCadModel.h"

class QTabWidget;
class TListaDetalhe;

class TFCadPrazoEntregaClienteGeral : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrazoEntregaClienteGeral(QWidget* parent = nullptr);

    void PesquisarClick() override;

    void SB_PesqCnpjCpfClick();
    void Sb_PesqModalClick();
    void Sb_Pesq_TPClick();
    void btnServicoClick();
    void SB_PesqCidadeDestClick();
    void SBExcluirTudoClick();
    void ImportarClick();

    QAbstractButton* SB_PesqCnpjCpf;
    QAbstractButton* Sb_PesqModal;
    QAbstractButton* Sb_Pesq_TP;
    QAbstractButton* btnServico;
    QAbstractButton* SB_PesqCidadeDest;
    QPushButton* SBExcluirTudo;
    QPushButton* Importar;
    QTabWidget* pgExcecoes;
    TListaDetalhe* ExcDestino;
    TListaDetalhe* ExcOrigem;

private:
    void montaTela();
};
