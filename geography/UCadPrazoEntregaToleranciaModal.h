#pragma once

// Tolerance per modal (table PRAZO_ENTREGA_MODAL_TOLERANCIA, key ID_SEQ): how late a pick-up and
// a delivery may be ("hh:mm") and still count as on time when deadlines are measured. Embedded in
// the deadline hub with its own Sair.
//
// Objects: the declared fields, Sb_PesqModal.

#include "forms/UCadModel.h"

class TFCadPrazoEntregaToleranciaModal : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrazoEntregaToleranciaModal(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;
    void Sb_PesqModalClick();

    QAbstractButton* Sb_PesqModal;
};
