#pragma once

// Client deadline rules from city to city (table PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE, key
// ID_SEQ): for a client, a modal and a content (optionally a service and a pick-up time), the days
// and hour from an origin city to a destination city; with the weekday exceptions of its
// recipients ("Exceção Destino") and senders ("Exceção Origem"). Embedded in the deadline hub.
//
// Objects: the declared fields (DbEdt_<campo>), SB_PesqCnpjCpf, SB_PesqCidadeOrig,
// SB_PesqCidadeDest, Sb_PesqModal, Sb_Pesq_TP, btnServico, SBExcluir, Importar, pgExcecoes with the
// lists ExcDestino and ExcOrigem and their "Importar Exceção" buttons ImportarExcDestino and
// ImportarExcOrigem.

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
    void ImportarClick();
    // "Importar Exceção" of the recipients' (destino) or senders' exception list.
    void ImportarExcecaoClick(bool destino);

    QAbstractButton* SB_PesqCnpjCpf;
    QAbstractButton* SB_PesqCidadeOrig;
    QAbstractButton* SB_PesqCidadeDest;
    QAbstractButton* Sb_PesqModal;
    QAbstractButton* Sb_Pesq_TP;
    QAbstractButton* btnServico;
    QPushButton* SBExcluir;
    QPushButton* Importar;
    QPushButton* ImportarExcDestino;
    QPushButton* ImportarExcOrigem;
    QTabWidget* pgExcecoes;
    TListaDetalhe* ExcDestino;
    TListaDetalhe* ExcOrigem;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void atualizaExcluir();
    QPushButton* botaoImportarExcecao(TListaDetalhe* lista, const QString& nome, bool destino);
    void escolheCidade(const QString& lado);
};
