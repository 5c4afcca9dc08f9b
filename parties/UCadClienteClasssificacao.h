#pragma once

// "Cadastro de Classificação de Clientes": a client classification with its paying CNPJs and,
// per payer, the extra fee by weight range. Payers and fees are only added and deleted. The
// client screen opens it as its classification picker: Sair leaves the classification shown in
// RetornoPesquisa4.

#include "forms/UCadModel.h"

class QTabWidget;
class TListaDetalhe;

class TFCadClienteClassificacao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadClienteClassificacao(QWidget* parent = nullptr);

    // Presets the classification to show and opens it without the search dialog.
    void CarregaClassificacao(int id);

    void PesquisarClick() override;
    void SairClick() override;

    QTabWidget* PageControl = nullptr;
    TListaDetalhe* Pagadores = nullptr;
    TListaDetalhe* Taxas = nullptr;

private:
    void montaTela();
    int m_classificacaoInicial = 0;
};
