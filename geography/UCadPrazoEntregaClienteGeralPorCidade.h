#pragma once

// Client deadline rules from city to city (table PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE, key
// ID_SEQ): for a client, a modal and a content (optionally a service and a pick-up time), the days
// and hour from an origin city to a destination city; with the weekday exceptions of its
// recipients ("Exceção Destino") and senders ("Exceção Origem"). Embedded in the deadline hub.
//
// Objects: the declared fields (DbEdt_<campo>), SB_PesqCnpjCpf, SB_PesqCidadeOrig,
// SB_PesqCidadeDest, Sb_PesqModal, Sb_Pesq_TP, btnServico, SBExcluir, pgExcecoes with the lists
// ExcDestino and ExcOrigem.

#include "forms/UCadModel.h"

class QTabWidget;
class TListaDetalhe;

class TFCadPrazoEntregaClienteGeralPorCidade : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrazoEntregaClienteGeralPorCidade(QWidget* parent = nullptr);

    void PesquisarClick() override;

    void SB_PesqCnpjCpfClick();
    void SB_PesqCidadeOrigClick();
    void SB_PesqCidadeDestClick();
    void Sb_PesqModalClick();
    void Sb_Pesq_TPClick();
    void btnServicoClick();
    void SBExcluirClick();

    QAbstractButton* SB_PesqCnpjCpf;
    QAbstractButton* SB_PesqCidadeOrig;
    QAbstractButton* SB_PesqCidadeDest;
    QAbstractButton* Sb_PesqModal;
    QAbstractButton* Sb_Pesq_TP;
    QAbstractButton* btnServico;
    QPushButton* SBExcluir;
    QTabWidget* pgExcecoes;
    TListaDetalhe* ExcDestino;
    TListaDetalhe* ExcOrigem;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void atualizaExcluir();
    void escolheCidade(const QString& lado);
};
