/*
 * Asks for a customer, an optional origin and a date range, and shows the matching report in a
 * window. Imprimir runs ImprimirClick, which checks the input, goes on only when BaixaRelatorio
 * answers true, has MontaRelatorio turn the fields into report parameters and passes the result to
 * ExecutaCrystal. MontaRelatorio checks nothing itself, so a direct caller must have the customer
 * and the start date filled first.
 */
#include "tracking/URelAcompanhamento_Entrega.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

namespace {
const QString kRelAcompanhamento = QStringLiteral("Acompanhamento_Entrega");
}

TFRelAcompanhamento_Entrega::TFRelAcompanhamento_Entrega(QWidget* parent) : korv::ui::Form(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FRelAcompanhamento_Entrega"));
    setWindowTitle(QStringLiteral("Acompanhamento de Entregas"));
    // Closing the window also destroys it, so it must live on the heap and no pointer to it may be
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    Cliente = new TFiltroClienteRelatorio(this, grade, 0, CamposClienteRelatorio{.origem = OrigemRelatorio::Opcional});
    EdtDataInicial = new korv::ui::DBDateEdit(this);
    EdtDataInicial->setObjectName(QStringLiteral("EdtDataInicial"));
    EdtDataInicial->setDate(QDate::currentDate());
    EdtDataFinal = new korv::ui::DBDateEdit(this);
    EdtDataFinal->setObjectName(QStringLiteral("EdtDataFinal"));
    EdtDataFinal->setDate(QDate::currentDate());
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataInicial"), QStringLiteral("Data Inicial"), true), 4, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataFinal"), QStringLiteral("Data Final")), 4, 2);
    grade->addWidget(EdtDataInicial, 5, 0);
    grade->addWidget(EdtDataFinal, 5, 2);
    layout->addLayout(grade);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

korv::report::Relatorio TFRelAcompanhamento_Entrega::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRelAcompanhamento));
    // An empty end date narrows the period to one day: a start on the 5th with no end gives the
    // 5th for both parameters.
    const QDate fim = EdtDataFinal->isNull() ? EdtDataInicial->date() : EdtDataFinal->date();
    relatorio.defineParametro(QStringLiteral("raiz"), Cliente->Raiz());
    relatorio.defineParametro(QStringLiteral("origem"), Cliente->Origem());
    relatorio.defineParametro(QStringLiteral("dtInicio"), EdtDataInicial->date().toString(QStringLiteral("dd/MM/yyyy")));
    relatorio.defineParametro(QStringLiteral("dtFinal"), fim.toString(QStringLiteral("dd/MM/yyyy")));
    DefineFormulasCrystal(relatorio, {QStringLiteral("CLIENTE=") + Cliente->NomeCliente(), QStringLiteral("ORIGEM=") + Cliente->Origem()});
    return relatorio;
}

void TFRelAcompanhamento_Entrega::ImprimirClick()
{
    // The end date is not required because MontaRelatorio falls back to the start date, which
    // therefore must be present.
    if (Cliente->Cnpj().isEmpty() || EdtDataInicial->isNull()) {
        Cliente->RecusaIncompleto();
        return;
    }
    ExecutaAcao(this, [this] {
        korv::ui::BusyCursor ampulheta;
        // Comes before MontaRelatorio, which loads the definition of the same name; on false the
        // action ends with nothing shown.
        if (!BaixaRelatorio(kRelAcompanhamento))
            return;
        korv::report::Relatorio relatorio = MontaRelatorio();
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}
