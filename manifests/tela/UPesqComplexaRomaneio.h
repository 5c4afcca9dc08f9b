#pragma once

// "Pesquisa de Romaneio": manifests (search type "R") or occurrence records ("O") of a company
// group, by record number, by a document carried, or the newest ones, pending and/or liquidated.
// OK hands back the record's group in RetornoPesquisa1, its number in RetornoPesquisa2 and the
// document's group in RetornoPesquisa3; Cancela empties them.

#include <QCheckBox>
#include <QComboBox>

#include "forms/UPesqSimples.h"

// The kind of record the next manifest lookup searches ("R" manifests, "O" occurrence records).
extern QString TipoPesquisaRomaneio;

class TFPesqComplexaRomaneio : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqComplexaRomaneio(QWidget* parent = nullptr);

    void FormShow() override;
    void BtnLocClick();
    void btnConfirmaClick() override;
    void btnFecharClick() override;
    void SB_PesqCidadeClick();
    void SB_LimpaCidadeClick();

    QLineEdit* edtFiltro1;   // company group sigla
    QLineEdit* edtFiltro11;  // its name
    QComboBox* CbTpDoc;
    QCheckBox* chPendente;
    QCheckBox* ChLiquidado;

private:
    void mostraDocumentoAtual();
};
