/*
 * Prints what happened to the receivables on one day, as a single report or as the whole set. The
 * rows of kModelosDiario drive everything: the constructor fills CbModelo from them in order, so
 * an index in the list is also an index in the table. Relatorios turns the chosen index into
 * report files, MontaRelatorio loads one and gives it the date, and ImprimirClick joins the two
 * and picks window or printer.
 */
#include "billing/tela/URelDiario_Crb.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

namespace {

// The kinds as the list offers them, with their report files.
const QList<QPair<QString, QString>> kModelosDiario = {
    {QStringLiteral("Inclusão"), QStringLiteral("Diario_Crb_Inclusao")},
    {QStringLiteral("Alteração"), QStringLiteral("Diario_Crb_Alteracao")},
    {QStringLiteral("Baixa / Inadimplência"), QStringLiteral("Diario_Crb_Baixado")},
    {QStringLiteral("Cancelamento"), QStringLiteral("Diario_Crb_Cancelado")},
};

}  // namespace

TFRelDiario_Crb::TFRelDiario_Crb(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelDiario_Crb"));
    setWindowTitle(QStringLiteral("Diário Contas a Receber"));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    EdtData = new korv::ui::DBDateEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    EdtData->setDate(QDate::currentDate());
    CbModelo = new QComboBox(this);
    CbModelo->setObjectName(QStringLiteral("CbModelo"));
    for (const auto& [legenda, arquivo] : kModelosDiario)
        CbModelo->addItem(legenda);
    CbModelo->addItem(QStringLiteral("Todos"));
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Data"), QStringLiteral("Data"), true), 0, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Modelo"), QStringLiteral("Selecione o Modelo")), 0, 1);
    grade->addWidget(EdtData, 1, 0);
    grade->addWidget(CbModelo, 1, 1);
    layout->addLayout(grade);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

QStringList TFRelDiario_Crb::Relatorios() const
{
    // Index 2 returns only Diario_Crb_Baixado. Index 4, or -1 when nothing is chosen, falls
    // through to the full list.
    if (CbModelo->currentIndex() >= 0 && CbModelo->currentIndex() < kModelosDiario.size())
        return {kModelosDiario[CbModelo->currentIndex()].second};
    QStringList todos;
    for (const auto& [legenda, arquivo] : kModelosDiario)
        todos << arquivo;
    return todos;
}

korv::report::Relatorio TFRelDiario_Crb::MontaRelatorio(const QString& arquivo, const QString& data)
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(arquivo));
    relatorio.defineParametro(QStringLiteral("dia"), data);
    // The same dd/MM/yyyy text goes in twice, as the parameter dia and as the formula Data1, so
    // the two cannot differ.
    DefineFormulasCrystal(relatorio, {QStringLiteral("Data1=") + data});
    return relatorio;
}

void TFRelDiario_Crb::ImprimirClick()
{
    if (EdtData->isNull()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_OK | MB_ICONWARNING);
        EdtData->setFocus();
        return;
    }
    ExecutaAcao(this, [this] {
        korv::ui::BusyCursor ampulheta;
        const QStringList relatorios = Relatorios();
        const QString data = EdtData->date().toString(QStringLiteral("dd/MM/yyyy"));
        for (const QString& arquivo : relatorios) {
            // A report file that cannot be had skips only its kind.
            if (!BaixaRelatorio(arquivo))
                continue;
            korv::report::Relatorio relatorio = MontaRelatorio(arquivo, data);
            ExecutaCrystal(relatorio, relatorios.size() == 1 ? SaidaRelatorio::Janela : SaidaRelatorio::Impressora);
        }
    });
    EdtData->setDate(QDate::currentDate());
    EdtData->setFocus();
}
