#pragma once

// States (table ESTADO, key SIGLA) with, per origin state, the ICMS rates towards every
// destination state (ESTADO_ICMS) and the change logs of both: the screen of menu
// Tabela > Estado. As a picker it leaves the shown state in RetornoPesquisa1 and 2.

#include "forms/UCadModel.h"

class QTabWidget;
class TListaDetalhe;

class TFCadEstado : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadEstado(QWidget* parent = nullptr);

    void IncluirClick() override;
    void ExcluirClick() override;
    void Bit_ModalCTeClick();

    QTabWidget* PageControl;
    QPushButton* Bit_ModalCTe;
    TListaDetalhe* Icms;
    korv::db::StoredProc* QryHistEstado;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaAbaEstado();
    QWidget* montaAbaIcms();
    QWidget* montaAbaAlteracoes();
    // Tabs, the key field and the CT-e mode button by the states of the state and of its rates.
    void AtualizaTela();
    void abreHistEstado();
    void abreHistIcms();

    korv::db::StoredProc* QryHistIcms;
};
