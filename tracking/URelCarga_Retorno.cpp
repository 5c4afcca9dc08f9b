/*
 * Asks for a customer and a period, writes the report for them to a new PDF and opens it.
 * ImprimirClick refuses incomplete input, then has MontaRelatorio load the definition and set its
 * parameters, prepares the report on the shared connection of FDMDataBase, saves it and answers
 * the path. The steps depend on each other: the report is prepared before it is written, and the
 * file is written before the viewer is called.
 */
#include "tracking/URelCarga_Retorno.h"

#include <QDateTime>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/Look.h"

namespace {
const QString kRelCargaRetorno = QStringLiteral("Carga_Retorno");
}

TFRelCarga_Retorno::TFRelCarga_Retorno(QWidget* parent) : korv::ui::Form(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FRelCarga_Retorno"));
    setWindowTitle(QStringLiteral("Conferência Carga com Retorno"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    Cliente = new TFiltroClienteRelatorio(this, grade, 0, CamposClienteRelatorio{});
    EdtPeriodo = new korv::ui::DBDateEdit(this);
    EdtPeriodo->setObjectName(QStringLiteral("EdtPeriodo"));
    // The period starts out as the 30 days up to today: on the 31st of a month it begins on the
    // 1st.
    EdtPeriodo->setDate(QDate::currentDate().addDays(-30));
    EdtAte = new korv::ui::DBDateEdit(this);
    EdtAte->setObjectName(QStringLiteral("EdtAte"));
    EdtAte->setDate(QDate::currentDate());
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Periodo"), QStringLiteral("Período"), true), 2, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Ate"), QStringLiteral("Até"), true), 2, 2);
    grade->addWidget(EdtPeriodo, 3, 0);
    grade->addWidget(EdtAte, 3, 2);
    layout->addLayout(grade);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

korv::report::Relatorio TFRelCarga_Retorno::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRelCargaRetorno));
    // Each date is formatted once and used both as a parameter and as a formula (DATA1, DATA2), so
    // the two cannot differ.
    const QString inicio = EdtPeriodo->date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString fim = EdtAte->date().toString(QStringLiteral("dd/MM/yyyy"));
    relatorio.defineParametro(QStringLiteral("raiz"), Cliente->Raiz());
    relatorio.defineParametro(QStringLiteral("dtInicio"), inicio);
    relatorio.defineParametro(QStringLiteral("dtFinal"), fim);
    DefineFormulasCrystal(relatorio, {QStringLiteral("CLIENTE=") + Cliente->NomeCliente(), QStringLiteral("DATA1=") + inicio,
                                      QStringLiteral("DATA2=") + fim});
    return relatorio;
}

QString TFRelCarga_Retorno::ImprimirClick()
{
    // Both dates are required, since MontaRelatorio has no fallback for an empty one.
    if (Cliente->Cnpj().isEmpty() || EdtPeriodo->isNull() || EdtAte->isNull()) {
        Cliente->RecusaIncompleto();
        return {};
    }
    QString arquivo;
    // The path is captured by reference and read after the call, so this relies on ExecutaAcao
    // running the action before it returns.
    ExecutaAcao(this, [this, &arquivo] {
        korv::ui::BusyCursor ampulheta;
        korv::report::Relatorio relatorio = MontaRelatorio();
        relatorio.prepara(*FDMDataBase->ADODatabase);
        // The time down to the millisecond (17 digits) goes into the name, so a later print gets
        // its own file instead of replacing an earlier one.
        const QString destino = CaminhoPastaSistema(
            kRelCargaRetorno + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".pdf"));
        korv::report::GravaPdf(relatorio, destino);
        // Set only once the PDF is written: an exception before this point leaves the path empty,
        // while one from the viewer leaves it filled.
        arquivo = destino;
        VisualizaDocumento(arquivo);
    });
    return arquivo;
}
