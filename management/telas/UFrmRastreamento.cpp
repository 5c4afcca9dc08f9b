/*
 * Asks for a company and runs the tracking report for it: the button builds a request from the
 * list position, adds it to the requests kept and hands it to the report runner.
 */
#include "management/telas/UFrmRastreamento.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

#include "forms/UFuncoesTela.h"

TFrmRastreamento::TFrmRastreamento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRastreamento"));
    setWindowTitle(QStringLiteral("Rastreamento"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QFormLayout(this);
    Empresa = new QComboBox(this);
    Empresa->setObjectName(QStringLiteral("Empresa"));
    Empresa->addItems({QStringLiteral("São Paulo"), QStringLiteral("BH"), QStringLiteral("Rio")});
    Empresa->setCurrentIndex(0);
    layout->addRow(QStringLiteral("Empresa"), Empresa);
    Button1 = new QPushButton(QStringLiteral("Visualizar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addRow(Button1);
    AoClicar(Button1, this, [this] { Button1Click(); });
}

PedidoRelatorio TFrmRastreamento::Pedido() const
{
    // The position plus one goes to the report as text: "BH" is index 1 and gives "2", so
    // reordering the items changes the company reported.
    return {.relatorio = QStringLiteral("Rol_para_Rastreamento"),
            .parametros = {{QStringLiteral("empresa"), QString::number(Empresa->currentIndex() + 1)}}};
}

void TFrmRastreamento::Button1Click()
{
    const PedidoRelatorio pedido = Pedido();
    Pedidos << pedido;
    ExecutaPedidoRelatorio(pedido);
}
