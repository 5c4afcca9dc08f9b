#pragma once

// Client deadline rules by airport code and locality (table
// PRAZO_ENTREGA_CLIENTE_GERAL_SIGLAAEREA_LOCALIZACAO, key ID_SEQ): for a client, a modal and a
// content (optionally a service and a pick-up time), the days and hour from an airport code taken
// as capital or interior to another. Embedded in the deadline hub.
//
// Objects: the declared fields (DbEdt_<campo>), the radio groups RG_LocalizacaoOrigem and
// RG_LocalizacaoDestino, SB_PesqCnpjCpf, Sb_PesqModal, Sb_Pesq_TP, btnServico, SBExcluirTudo,
// Importar.

#include "forms/UCadModel.h"

namespace korv::ui {
class DBRadioGroup;
}

class TFCadPrazoEntregaGeralSiglaAereaLocalizacao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrazoEntregaGeralSiglaAereaLocalizacao(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;

    void SB_PesqCnpjCpfClick();
    void Sb_PesqModalClick();
    void Sb_Pesq_TPClick();
    void btnServicoClick();
    void SBExcluirTudoClick();
    void ImportarClick();

    QAbstractButton* SB_PesqCnpjCpf;
    QAbstractButton* Sb_PesqModal;
    QAbstractButton* Sb_Pesq_TP;
    QAbstractButton* btnServico;
    korv::ui::DBRadioGroup* RG_LocalizacaoOrigem;
    korv::ui::DBRadioGroup* RG_LocalizacaoDestino;
    QPushButton* SBExcluirTudo;
    QPushButton* Importar;

private:
    korv::ui::DBRadioGroup* localizacao(const QString& nome, const QString& titulo, const QString& campo);
};
