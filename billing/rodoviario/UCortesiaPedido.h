#pragma once

// "Cortesia Pedido": makes one road-operation order a courtesy order with its reason. The
// workbench presets it with an order (its key locked) and reads the reason typed back from the
// fourth lookup register.

#include "platform/ui/Screen.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TFaturamentoRodoviario;

class TFCortesiaPedido : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFCortesiaPedido(QWidget* owner, TFaturamentoRodoviario* modelo);

    // Selects the group and prefix, writes the order number and the reason; the key may change
    // only when `chaveLivre`.
    void CarregaPedidoCortesia(int grupo, const QString& prefixo, bool chaveLivre, const QString& motivo, int pedido);
    // "Transformar em Cortesia"; false when refused (blank reason or a database error).
    bool Bit1Click();
    // The last notice the database answered.
    const QString& UltimaResposta() const { return m_resposta; }

    QGroupBox* gbPedido;
    QComboBox* cbBase;
    QComboBox* cbPrefixo;
    QLineEdit* edtPedido;
    QLineEdit* Edt_Obs;
    QLineEdit* Edt_Data;
    QPushButton* Bit1;
    QPushButton* BtnCancelaCortesia;
    QPushButton* Sair;

private:
    void cbBaseChange();

    TFaturamentoRodoviario* m_modelo;
    QString m_resposta;
};
