#pragma once

// Cities (table CIDADE, key CODIGO given by the server): state and country, the airport code
// that serves the city and an auxiliary one with their road distances, the covering agent,
// locality, redispatch, ISS rate, postal-code range and IBGE code, and the road distances from
// other competent airport codes (CIDADE_COMPETENCIA_KM). Every save queues the "Auditoria"
// mail. The screen of menu Tabela > Cidade > Cidade; as a picker it leaves the shown city's
// code, name and state in RetornoPesquisa1 to 3.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/UCadModel.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

class TFCadCidade : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCidade(QWidget* parent = nullptr);
    ~TFCadCidade() override;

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

    korv::ui::DBEdit* DbEdt_Codigo;
    korv::ui::DBEdit* DbEdt_Descricao;
    korv::ui::DBEdit* DbEdt_UF;
    korv::ui::DBEdit* DbEdt_Pais;
    korv::ui::DBEdit* DbEdt_Agente;
    korv::ui::DBEdit* DbEdt_SiglaAerea;
    korv::ui::DBEdit* DbEdt_SiglaAereaAux;
    korv::ui::DBEdit* DbEdt_KmBase;
    korv::ui::DBCheckBox* DbChk_Comissao;
    korv::ui::DBCheckBox* DbChk_Inativo;
    korv::ui::DBCheckBox* DbChk_TrechoFluvial;
    QRadioButton* RB_Capital;
    QRadioButton* RB_Interior;
    QRadioButton* RB_RedespachoSim;
    QRadioButton* RB_RedespachoNao;
    korv::ui::DBLookupCombo* DBLC_Iss;
    QAbstractButton* SB_LimpaIss;

    korv::ui::DBGrid* DBGridKm;
    QLineEdit* Edt_SigKm;
    QAbstractButton* SB_SigKm;
    QLineEdit* Edt_Km;
    QCheckBox* Chk_TrechoFluvialKm;
    QPushButton* Bit_IncluiKm;
    QPushButton* Bit_ExcluiKm;

    korv::db::Dataset* QryIss;
    korv::db::Dataset* QryKm;
    korv::db::StoredProc* StoredKm;

private:
    void montaTela();
    QWidget* montaDados();
    QWidget* montaKm();
    // A key edit with its existence check on leaving, its lookup and optionally its register.
    korv::ui::DBEdit* campoChave(QWidget* pai, const QString& nome, const QString& campo,
                                 const QString& checagem, const QString& mensagem, const QString& pesquisa,
                                 const QString& cadastro, QWidget* linha);
    void mostraRadios();
    void mostraComissao();
    void gravaRadios();
    bool recusaKmBase();
    void confereCorreios();
    void enviaAuditoria();
    void abreKm();
    QVariant codigoAtual() const;
};
