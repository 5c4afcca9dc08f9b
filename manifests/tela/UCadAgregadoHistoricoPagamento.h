#pragma once

// "Histórico de Remuneração de Veículos": the payments made to one driver, with the manifests and
// the other lines of each, and the reversal of a payment (the right "Autoriza Estorno").

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFCadAgregadoHistoricoPagamento : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadAgregadoHistoricoPagamento(QWidget* parent = nullptr);

    void SB_PesqGrupoClienteClick();
    void EstornarClick();
    void ImprimirClick();

    QLineEdit* EdtCPF = nullptr;
    QLineEdit* EdtMotorista = nullptr;
    QPushButton* SB_PesqGrupoCliente = nullptr;
    QPushButton* BtnEstornar = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QTabWidget* PageItens = nullptr;
    korv::db::Dataset* QryPagto = nullptr;
    korv::db::Dataset* QryItens = nullptr;
    korv::db::Dataset* QryOutros = nullptr;
    korv::ui::DBGrid* GrdPagto = nullptr;
    korv::ui::DBGrid* GrdItens = nullptr;
    korv::ui::DBGrid* GrdOutros = nullptr;

private:
    void montaTela();
    void AbrePagamentos();
    void AbreItens();

    korv::ui::DataSource* m_dsPagto = nullptr;
};
