#pragma once

// "Cadastro de Vôo Programado": scheduled flights are created, looked up and deleted, never
// changed.

#include <QAbstractButton>
#include <QLineEdit>

#include "forms/UCadModel.h"
#include "forms/UPesqComplexa.h"

// The lookup of the air network's vias "Pesquisa de vias": the chosen via, empty when cancelled.
QString PesquisaVia(QWidget* dono);

class TFCadVooProgramado : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadVooProgramado(QWidget* parent = nullptr);

    void IncluirClick() override;
    void CancelarClick() override;
    // The via buttons: the chosen via goes to the field (VIA_VOO_ORIGEM or VIA_VOO); a cancelled
    // lookup changes nothing.
    void SB_PesqViaOrigemClick(const QString& campo);

    // The carrier's lookup is the field's own button: a cancelled lookup empties the carrier.
    QAbstractButton* SB_PesqTransp;
    QAbstractButton *SB_PesqViaOrigem, *SB_PesqViaDestino;
};

// The flight lookup "Pesquisa de Vôos Programados": returns the flight's key and number.
class TFPesqComplexaVooProgramado : public TFPesqComplexa {
    Q_OBJECT
public:
    explicit TFPesqComplexaVooProgramado(QWidget* parent = nullptr);
};
