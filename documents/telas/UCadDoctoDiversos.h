#pragma once

// "Cadastro de Documentos Diversos": the types of the miscellaneous documents that travel with a
// shipment, keyed by their sigla, with the user and the sector that answer for them.

#include "forms/UCadModel.h"

class QComboBox;

class TFCadDoctoDiversos : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadDoctoDiversos(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;

    void CarregaUsuarios();
    void CarregaSetores();
    // Both lists show the user and the sector of the type on the screen; emptied without one.
    void QryColeta_DiversosAfterOpen();
    void QryColeta_DiversosAfterClose();
    void DsColeta_DiversosStateChange();

    QComboBox* CB_Usuario;
    QComboBox* CB_Setor;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
};
