/*
 * Shows a small form for one customer, one origin and one day, and prints a report from them. A
 * click on Imprimir checks the fields, calls BaixaRelatorio, lets MontaRelatorio fill the
 * definition from the widgets and hands the result to ExecutaCrystal for display. MontaRelatorio
 * does not check the fields itself, so a caller must have them filled first.
 */
#include "tracking/URelEntrega_Cliente.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

namespace {
const QString kRelEntregaCliente = QStringLiteral("Entrega_Cliente");
}

TFRelEntrega_Cliente::TFRelEntrega_Cliente(QWidget* parent) : korv::ui::Form(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FRelEntrega_Cliente"));
    setWindowTitle(QStringLiteral("Entrega por Cliente"));
    // Qt deletes the form once it closes, so it must live on the heap and no pointer to it may be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    Cliente = new TFiltroClienteRelatorio(this, grade, 0, CamposClienteRelatorio{.origem = OrigemRelatorio::Obrigatoria});
    EdtData = new korv::ui::DBDateEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    EdtData->setDate(QDate::currentDate());
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Data"), QStringLiteral("Data"), true), 4, 0);
    grade->addWidget(EdtData, 5, 0);
    layout->addLayout(grade);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

korv::report::Relatorio TFRelEntrega_Cliente::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRelEntregaCliente));
    relatorio.defineParametro(QStringLiteral("raiz"), Cliente->Raiz());
    relatorio.defineParametro(QStringLiteral("origem"), Cliente->Origem());
    // The day travels as text with the day first: 5 March 2024 becomes "05/03/2024".
    relatorio.defineParametro(QStringLiteral("dia"), EdtData->date().toString(QStringLiteral("dd/MM/yyyy")));
    DefineFormulasCrystal(relatorio, {QStringLiteral("CLIENTE=") + Cliente->NomeCliente(), QStringLiteral("ORIGEM=") + Cliente->Origem()});
    return relatorio;
}

void TFRelEntrega_Cliente::ImprimirClick()
{
    if (Cliente->Cnpj().isEmpty() || Cliente->Origem().isEmpty() || EdtData->isNull()) {
        Cliente->RecusaIncompleto();
        return;
    }
    ExecutaAcao(this, [this] {
        korv::ui::BusyCursor ampulheta;
        // This comes before MontaRelatorio, which loads the definition by the same name; a false
        // result ends the click with nothing printed.
        if (!BaixaRelatorio(kRelEntregaCliente))
            return;
        korv::report::Relatorio relatorio = MontaRelatorio();
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}
