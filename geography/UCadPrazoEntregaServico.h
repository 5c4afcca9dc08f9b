#pragma once

// Deadlines of one service (table PRAZO_ENTREGA_SERVICO, key SIG_ORIGEM, LOC_ORIGEM, SIG_DESTINO,
// LOC_DESTINO, ID_SERVICO): the days from one airport code to another for that service, each end
// as capital or interior. Embedded in the deadline hub.
//
// Objects: the declared fields in the group boxes GB_ORIGEM, GB_DESTINO, GB_PRAZOS and
// GB_SERVICO, btnServico, SBExcluirTudo.

#include "forms/UCadModel.h"

class TFCadPrazoEntregaServico : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrazoEntregaServico(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void btnServicoClick();
    void SBExcluirTudoClick();

    QAbstractButton* btnServico;
    QPushButton* SBExcluirTudo;

private:
    void mostra(const QStringList& chave);
    // The service's name beside its code: none for an empty code or "0".
    void mostraServico();
};
