/*
 * Asks for two dates and sends a report request built from them. Pedido turns the controls into a
 * PedidoRelatorio without changing anything, and EnviarClick passes that to
 * ExecutaPedidoRelatorio, so the request can be examined without running the report. No state is
 * kept between clicks beyond the dates on screen.
 */
#include "edi/telas/URelCentroCusto_Siemens.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"

TFRelCentroCusto_Siemens::TFRelCentroCusto_Siemens(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FRelCentroCusto_Siemens"));
    setWindowTitle(QStringLiteral("Centro de Custo Siemens"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    auto* principal = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    Data_Inicial = new QDateEdit(QDate::currentDate(), this);
    Data_Inicial->setObjectName(QStringLiteral("Data_Inicial"));
    Data_Final = new QDateEdit(QDate::currentDate(), this);
    Data_Final->setObjectName(QStringLiteral("Data_Final"));
    for (QDateEdit* data : {Data_Inicial, Data_Final}) {
        data->setCalendarPopup(true);
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    campos->addRow(QStringLiteral("Data Inicial"), Data_Inicial);
    campos->addRow(QStringLiteral("Data Final"), Data_Final);
    principal->addLayout(campos);
    auto* barra = new QHBoxLayout;
    Enviar = new QPushButton(QStringLiteral("&Enviar"), this);
    Enviar->setObjectName(QStringLiteral("Enviar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    for (QPushButton* botao : {Enviar, Sair}) {
        // Keeps Enter, pressed while a date is being edited, from sending the report.
        botao->setAutoDefault(false);
        barra->addWidget(botao);
    }
    barra->addStretch();
    principal->addLayout(barra);
    resize(320, 130);
    AoClicar(Enviar, this, [this] { EnviarClick(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::close);
}

// Each date travels twice as the same text, once as a parameter and once inside a formula. For 5
// March 2024 as the start, dtInicio is "05/03/2024" and the formula is "DATA_INICIAL=05/03/2024".
// Both come from one local variable so that they cannot disagree.
PedidoRelatorio TFRelCentroCusto_Siemens::Pedido() const
{
    // The format is fixed rather than taken from the system's locale, so the text is the same on
    // every machine.
    const QString inicio = Data_Inicial->date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString fim = Data_Final->date().toString(QStringLiteral("dd/MM/yyyy"));
    PedidoRelatorio pedido;
    pedido.relatorio = QStringLiteral("CentroCusto_Siemens");
    pedido.parametros = {{QStringLiteral("dtInicio"), inicio}, {QStringLiteral("dtFinal"), fim}};
    pedido.formulas = {QStringLiteral("DATA_INICIAL=") + inicio, QStringLiteral("DATA_FINAL=") + fim};
    return pedido;
}

void TFRelCentroCusto_Siemens::EnviarClick()
{
    ExecutaPedidoRelatorio(Pedido());
}
