#pragma once

// Client deadlines by the weekday of the pick-up (table PRAZO_ENTREGA_DIA_SEMANA, one key ID_SEQ),
// optionally for one service and one segment of the route. Embedded in the deadline hub, it keeps
// its own Sair.
//
// The weekday combo and the segment ("Trecho") are not bound to the row: the screen shows them
// from the row it opens and writes them into the row when it saves, by the segment type chosen.
//
// Objects: the declared fields, cbDiaSemana, cbTipoTrecho, the group boxes gbTrecho1..gbTrecho3
// with their edits and pickers (edtSigOrigem1, edtUfDestino1, edtCidadeDestino1, sbSigOrigem1,
// sbCidadeDestino1; edtSigOrigem2, edtSigDestino2, sbSigOrigem2, sbSigDestino2, rbLocOrigem2 /
// rbLocDestino2 "Capital" and "Interior"; edtUfOrigem3, edtCidadeOrigem3, edtCidadeDestino3,
// edtUfDestino3, sbCidadeOrigem3, sbCidadeDestino3), SB_PesqCnpjCpf, btnServico, SBExcluirTudo,
// Importar.

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "forms/UCadModel.h"

class TFCadPrazoEntregaDiaSemana : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrazoEntregaDiaSemana(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void SB_PesqCnpjCpfClick();
    void btnServicoClick();
    void SBExcluirTudoClick();
    void ImportarClick();

    QComboBox* cbDiaSemana;
    QComboBox* cbTipoTrecho;
    QGroupBox* gbTrecho[3];
    QLineEdit* edtSigOrigem1;
    QLineEdit* edtUfDestino1;
    QLineEdit* edtCidadeDestino1;
    QLineEdit* edtSigOrigem2;
    QLineEdit* edtSigDestino2;
    QLineEdit* edtUfOrigem3;
    QLineEdit* edtCidadeOrigem3;
    QLineEdit* edtCidadeDestino3;
    QLineEdit* edtUfDestino3;
    QButtonGroup* rbLocOrigem2;
    QButtonGroup* rbLocDestino2;
    QAbstractButton* sbSigOrigem1;
    QAbstractButton* sbCidadeDestino1;
    QAbstractButton* sbSigOrigem2;
    QAbstractButton* sbSigDestino2;
    QAbstractButton* sbCidadeOrigem3;
    QAbstractButton* sbCidadeDestino3;
    QAbstractButton* SB_PesqCnpjCpf;
    QAbstractButton* btnServico;
    QPushButton* SBExcluirTudo;
    QPushButton* Importar;

    // The segment's cities as chosen (0 when none).
    int CidadeOrigemTrecho = 0;
    int CidadeDestinoTrecho = 0;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaTrecho();
    QGroupBox* caixaTrecho(int tipo, const QString& titulo);
    // Shows the opened row's weekday and segment (AbreTPTrecho); empties them with no row.
    void mostraRegra();
    void AbreTPTrecho();
    void mostraCaixaTrecho();
    // A city picker: the name and state into the edits and the code into `codigo` (0 and empty
    // edits when cancelled).
    void escolheCidade(QLineEdit* nome, QLineEdit* uf, int& codigo);
    void escolheSigla(QLineEdit* edit);
    void mostraCidade(int codigo, QLineEdit* nome, QLineEdit* uf);
    // Writes the weekday and the segment of the chosen type into the row before it is saved.
    void gravaDiaETrecho();
};
