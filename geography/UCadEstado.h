#pragma once

// States (table ESTADO, key SIGLA) with, per origin state, the ICMS rates towards every
// destination state (ESTADO_ICMS) and the change logs of both: the screen of menu
// Tabela > Estado. As a picker it leaves the shown state in RetornoPesquisa1 and 2.

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include "forms/UCadModel.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

class TFCadEstado : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadEstado(QWidget* parent = nullptr);

    // State tool bar.
    void IncluirClick() override;
    void AlterarClick() override;
    void ExcluirClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    void SairClick() override;
    void Bit_ModalCTeClick();

    // ICMS tool bar.
    void IncluirIcmsClick();
    void AlterarIcmsClick();
    void ExcluirIcmsClick();
    void GravarIcmsClick();
    void CancelarIcmsClick();
    void DbEdt_DestinoExit();
    void SB_DestinoClick();

    // Buttons and controls of both tool bars by the rights and the datasets' states.
    void BotoesIcms();
    void AtualizaTela();

    QTabWidget* PageControl;
    QWidget* TabEstado;
    QWidget* TabIcms;
    QWidget* TabAlteracoes;
    QLabel* Lbl_Sigla;
    korv::ui::DBEdit* DbEdt_Sigla;
    korv::ui::DBEdit* DbEdt_Descricao;
    korv::ui::DBRadioGroup* RG_SubstTributaria;
    korv::ui::DBEdit* DbEdt_ModalCTe;
    QPushButton* Bit_ModalCTe;

    QToolBar* ToolBarIcms;
    QPushButton* IncluirIcms;
    QPushButton* AlterarIcms;
    QPushButton* ExcluirIcms;
    QPushButton* GravarIcms;
    QPushButton* CancelarIcms;
    korv::ui::DBGrid* DBGridIcms;
    QWidget* PainelIcms;
    QLabel* Lbl_Destino;
    korv::ui::DBEdit* DbEdt_Destino;
    QAbstractButton* SB_Destino;

    korv::ui::DBGrid* DBGridHistEstado;
    korv::ui::DBGrid* DBGridHistIcms;

    korv::db::Dataset* QryIcms;
    korv::ui::DataSource* dsIcms;
    korv::db::StoredProc* StoredIcms;
    korv::db::StoredProc* QryHistEstado;
    korv::db::StoredProc* QryHistIcms;
    QString AcaoIcms;

private:
    void montaTela();
    QWidget* montaAbaEstado();
    QWidget* montaAbaIcms();
    QWidget* montaAbaAlteracoes();
    void abreIcms(const QString& sigla);
    void fechaIcms();
    void abreHistEstado();
    void abreHistIcms();
    QString siglaEstado() const;
};
