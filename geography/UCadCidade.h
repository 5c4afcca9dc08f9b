#pragma once

// Cities (table CIDADE, key CODIGO given by the server): state and country, the airport code
// that serves the city and an auxiliary one with their road distances, the covering agent,
// locality, redispatch, ISS rate, postal-code range and IBGE code, and the road distances from
// other competent airport codes (CIDADE_COMPETENCIA_KM). Every save queues the "Auditoria"
// mail. The screen of menu Tabela > Cidade > Cidade; as a picker it leaves the shown city's
// code, name and state in RetornoPesquisa1 to 3.

#include "forms/UCadModel.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace korv::ui {
class DBCheckBox;
class DBGrid;
class DBLookupCombo;
}  // namespace korv::ui

class TFCadCidade : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCidade(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void ExcluirClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    void SairClick() override;

    void SB_LimpaIssClick();
    void Bit_IncluiKmClick();
    void Bit_ExcluiKmClick();
    void SB_SigKmClick();
    void DbChk_ComissaoClick();

    korv::db::Dataset* QryIss;
    korv::db::Dataset* QryKm;
    korv::db::StoredProc* StoredKm;

private:
    void montaTela();
    QWidget* montaDados();
    QWidget* montaSiglaAerea(QWidget* pai, const QString& titulo, const QString& sufixo, const QString& rotulo,
                             bool obrigatorio, const QString& campoKm, const QString& rotuloKm,
                             const QString& campoFluvial, const QString& rotuloFluvial);
    QWidget* montaLocalizacao(QWidget* pai, const QString& titulo, const QString& nome, QRadioButton*& primeiro,
                              const QString& nomePrimeiro, const QString& legendaPrimeiro,
                              QRadioButton*& segundo, const QString& nomeSegundo, const QString& legendaSegundo);
    QWidget* montaIss(QWidget* pai);
    QWidget* montaKm();
    void mostraRadios();
    void mostraComissao();
    void gravaRadios();
    bool recusaKmBase();
    void confereCorreios();
    void enviaAuditoria();
    void abreKm();
    QVariant codigoAtual() const;

    korv::ui::DBCheckBox* DbChk_Comissao;
    QRadioButton* RB_Capital;
    QRadioButton* RB_Interior;
    QRadioButton* RB_RedespachoSim;
    QRadioButton* RB_RedespachoNao;
    korv::ui::DBLookupCombo* DBLC_Iss;
    korv::ui::DBGrid* DBGridKm;
    QLineEdit* Edt_SigKm;
    QLineEdit* Edt_Km;
    QCheckBox* Chk_TrechoFluvialKm;
};
