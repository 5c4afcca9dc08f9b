#pragma once

// "Correção de Pedidos": the correction of an order the payment validation rejected. The
// reason's correcting function lists what can be corrected (a field and its value); the clerk
// types the new values and "Aplicar" passes each row back to the function.

#include "platform/ui/Screen.h"

class QLabel;
class QPushButton;
class TFaturamentoRodoviario;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DataSource;
class DBGrid;
}  // namespace korv::ui

class TFEditarPedidoVEV : public korv::ui::DialogForm {
    Q_OBJECT
public:
    // `comando`: the correcting function (empty: the reason cannot be corrected).
    TFEditarPedidoVEV(QWidget* owner, TFaturamentoRodoviario* modelo, int grupo, const QString& prefixo, int pedido,
                      const QString& cdPedido, const QString& comando);
    ~TFEditarPedidoVEV() override;

    QLabel* L_Pedido;
    korv::ui::DBGrid* DBGrid1;
    QPushButton* BtnOk;
    QPushButton* BtnCancelar;
    korv::db::Dataset* Correcoes;

    void BtnOkClick();

private:
    TFaturamentoRodoviario* m_modelo;
    korv::ui::DataSource* m_fonte;
    int m_grupo;
    QString m_prefixo;
    int m_pedido;
    QString m_comando;
};
