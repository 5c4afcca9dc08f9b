#pragma once

// "Cadastro de Grupo Cliente": the client groups (a three-letter sigla with a name) that key the
// client tariffs and surcharge sets, with their two member lists: the clients invoiced together
// ("Grupo para Faturamento") and the clients handled together in operations ("Grupo
// Operacional"). A member is added with the client lookup and removed as the row selected in its
// list, only while a saved group is shown. As a picker, Sair leaves the group's sigla and name
// in RetornoPesquisa1 and 2 (both blank without a group) and clears RetornoPesquisa3.

#include "forms/UCadModel.h"

class QTabWidget;
class TListaDetalhe;

class TFCadGrupoCliente : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadGrupoCliente(QWidget* parent = nullptr);

    void IncluirClick() override;
    void ExcluirClick() override;
    // Exports the member list of the tab shown ("Grupo Operacional": the operational members,
    // any other tab: the invoicing members).
    void Exportar1Click() override;

    QTabWidget* pgCtrl;
    TListaDetalhe* Faturamento;
    TListaDetalhe* Operacional;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaAbaCadastro();
    TListaDetalhe* montaMembros(const QString& sufixo, const QString& tabela, const QString& procedimento);
    void mostraNomeCliente(TListaDetalhe& lista);
};
