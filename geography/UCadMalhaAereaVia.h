#pragma once

// "Cadastro de Malha Aérea - VIA": a via of the air network with its SEFAZ time windows, the
// airport codes linked to it and the operators responsible for its closing. Codes and operators
// are saved at once through their own procedures, while the via is being included or changed,
// and only once the via exists.

#include "forms/UCadModel.h"

class QLineEdit;
class QTabWidget;
class TResponsaveisFechamento;

namespace korv::ui {
class DBGrid;
}

class TFCadMalhaAereaVia : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMalhaAereaVia(QWidget* parent = nullptr);

    void PesquisarClick() override;
    void SB_SiglaAereaClick();
    void Btn_IncluirSiglaClick();
    void Btn_ExcluirSiglaClick();

    QTabWidget* PageControl;
    QLineEdit* Edt_SiglaAerea;
    QAbstractButton* SB_SiglaAerea;
    QPushButton* Btn_IncluirSigla;
    QPushButton* Btn_ExcluirSigla;
    korv::db::Dataset* Qry_Siglas;
    korv::ui::DBGrid* Grid_Siglas;
    QWidget* Pnl_Siglas;
    TResponsaveisFechamento* Responsaveis;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaAbaSiglas();
    void leDetalhes();
    void atualizaDetalhes();
    bool viaGravada() const;
    QString via() const;
    bool m_emEdicao = false;
};
