#pragma once

// "Cadastro de Centro de Custo de Faturamento - Serviços": the services of the invoicing
// operations, each kept to the clients listed in "Clientes" (a client is never removed, only
// inactivated with a closing date or reactivated, from the list's pop-up) and to the company
// groups of "Empresas"; "Localidades" lists the localities of the service for the client row
// last clicked, added with the locality lookup and removed as the row selected. As a picker, Sair leaves the service's code and description in
// RetornoPesquisa1 and 2.

#include "forms/UCadModel.h"

class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFCadCentroCustoServicoRodoviario;
class QToolButton;
class TListaDetalhe;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadCentroCustoServico : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCentroCustoServico(QWidget* parent = nullptr);

    TListaDetalhe* Clientes;
    TListaDetalhe* Empresas;
    QAction* Inativar;
    QAction* Ativar;

    korv::db::Dataset* QryLocalidades;
    korv::ui::DBGrid* GrdLocalidades;
    QLineEdit *EdtCodigoLocalidade, *EdtDescricaoLocalidade;
    QToolButton *SB_PesqLocalidade, *SB_CadLocalidade;
    QPushButton *BtnIncluiLocalidade, *BtnExcluiLocalidade;

    void InativarClick();
    void AtivarClick();
    void SB_PesqLocalidadeClick();
    void BtnIncluiLocalidadeClick();
    void BtnExcluiLocalidadeClick();

    QTabWidget* PgLocalidades;
    QWidget* TabRodoviario;
    // Made on the first visit of "Rodoviário" (null before).
    TFCadCentroCustoServicoRodoviario* Rodoviario = nullptr;
    void TabRodoviarioShow();

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void habilitaLocalidades();
    TListaDetalhe* montaClientes(QWidget* pai);
    void alteraCliente(bool inativo, const QString& encerramento);
    QWidget* montaLocalidades(QWidget* pai);
    // The localities of the client row selected (none without one).
    void abreLocalidades();
    void alteraLocalidade(const char* tipo);
    void mostraLocalidadeAtual();
};
