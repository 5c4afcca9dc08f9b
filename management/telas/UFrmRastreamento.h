#pragma once

// "Rastreamento": the open manifests of one company to be tracked (report
// Rol_para_Rastreamento), the company given to the report by its position in the list.

#include <QDialog>
#include <QList>

#include "FuncaoGlobal/URelatorio.h"

class QComboBox;
class QPushButton;

class TFrmRastreamento : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRastreamento(QWidget* parent = nullptr);
    void Button1Click();
    PedidoRelatorio Pedido() const;

    QComboBox* Empresa;
    QPushButton* Button1;
    QList<PedidoRelatorio> Pedidos;
};
