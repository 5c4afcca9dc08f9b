#pragma once

// "Cadastro de Comissões Acordadas em Lote": one agreement (value, operation, type,
// justification) for a list of NDs; "&Gerar Acordos" has the database make each ND's agreement.
// It lives in a tab of the agreed commission screen, without Sair.

#include <QLineEdit>
#include <QPushButton>

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

class TFCadComissaoAcordadaLote : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadComissaoAcordadaLote(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void TipoComissaoClick();
    void PesquisaNDClick();
    void AdicionaNDClick();
    void RemoveNDClick();
    void GerarAcordosClick();
    // Its controls and buttons by its own state again (the host screen's actions switch every
    // control below it).
    void RestauraEstado();

    QLineEdit *EdtGrupo, *EdtNotaDespacho;
    QPushButton *SB_PesqND, *BtnAdicionaND, *BtnRemoveND, *BtnGerarAcordos, *SB_PesqTipo;
    korv::db::Dataset* QryNds;
    korv::ui::DBGrid* GrdNds;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    int idLote() const;
    void abreLote(int id);
    void gravaEVoltaAEditar();
};
