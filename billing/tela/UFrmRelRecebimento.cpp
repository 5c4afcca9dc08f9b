/*
 * Asks for a period and a grouping, then shows the matching receipts report in a window. Printing
 * checks the dates, obtains the report file, and only then has MontaRelatorio load the definition
 * and fill it from the same controls. The grouping picks between two report names, and both
 * methods make that choice separately, so the names must stay equal in both.
 */
#include "billing/tela/UFrmRelRecebimento.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

TFrmRelRecebimento::TFrmRelRecebimento(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FrmRelRecebimento"));
    setWindowTitle(QStringLiteral("Relatório de Recebimento"));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    DataInicio = new korv::ui::DBDateEdit(this);
    DataInicio->setObjectName(QStringLiteral("DataInicio"));
    DataInicio->setDate(QDate::currentDate());
    DataFim = new korv::ui::DBDateEdit(this);
    DataFim->setObjectName(QStringLiteral("DataFim"));
    // The period opens as today through tomorrow: on 31/01 it proposes 31/01 to 01/02.
    DataFim->setDate(QDate::currentDate().addDays(1));
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataInicio"), QStringLiteral("Data Inicial"), true), 0, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataFim"), QStringLiteral("Data Final"), true), 0, 1);
    grade->addWidget(DataInicio, 1, 0);
    grade->addWidget(DataFim, 1, 1);
    auto* agrupar = new QGroupBox(QStringLiteral("Agrupar por:"), this);
    auto* opcoes = new QHBoxLayout(agrupar);
    RBtnCli = new QRadioButton(QStringLiteral("Cliente"), agrupar);
    RBtnCli->setObjectName(QStringLiteral("RBtnCli"));
    // Radio buttons under one parent exclude each other, so with this default one is on from the
    // start and testing RBtnCli alone settles the grouping.
    RBtnCli->setChecked(true);
    RBtnData = new QRadioButton(QStringLiteral("Data"), agrupar);
    RBtnData->setObjectName(QStringLiteral("RBtnData"));
    opcoes->addWidget(RBtnCli);
    opcoes->addWidget(RBtnData);
    grade->addWidget(agrupar, 2, 0, 1, 2);
    layout->addLayout(grade);
    // Imprimir and Sair get their buttons here, so the click can be connected only afterwards.
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

// Expects both dates filled, as ImprimirClick ensures; a null date would become empty text in the
// parameters and heading.
korv::report::Relatorio TFrmRelRecebimento::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(
        RBtnCli->isChecked() ? QStringLiteral("RELACAO_RECEBIMENTO") : QStringLiteral("RELACAO_RECEBIMENTOPORDATA")));
    // Capital MM is the month in Qt formats, while mm would give minutes; 5 March 2024 becomes
    // 05/03/2024.
    const QString inicio = DataInicio->date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString fim = DataFim->date().toString(QStringLiteral("dd/MM/yyyy"));
    // The period's whole days, from 00:00:00 of the first to 23:59:59 of the last.
    relatorio.defineParametro(QStringLiteral("dtInicio"), inicio);
    relatorio.defineParametro(QStringLiteral("dtFinal"), fim);
    DefineFormulasCrystal(relatorio, {QStringLiteral("CABECALHO= PERIODO DE ") + inicio + QStringLiteral(" até ") + fim + QLatin1Char(' ')});
    return relatorio;
}

void TFrmRelRecebimento::ImprimirClick()
{
    if (DataInicio->isNull() || DataFim->isNull()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_OK | MB_ICONWARNING);
        DataInicio->setFocus();
        return;
    }
    ExecutaAcao(this, [this] {
        korv::ui::BusyCursor ampulheta;
        // Must name the same report as MontaRelatorio, which loads its definition only once this
        // one has been obtained.
        const QString arquivo = RBtnCli->isChecked() ? QStringLiteral("RELACAO_RECEBIMENTO") : QStringLiteral("RELACAO_RECEBIMENTOPORDATA");
        if (!BaixaRelatorio(arquivo))
            return;
        korv::report::Relatorio relatorio = MontaRelatorio();
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}
