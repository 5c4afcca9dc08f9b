/*
 * Collects the filters once and sends them one of two ways: to the report, or to a database
 * function whose rows go into a workbook. Parametros serves both, so its order is part of the
 * contract with the SQL in geraPlanilha. ImprimirClick checks that the client is filled in before
 * choosing the way by the "Excel" box.
 */
#include "management/telas/URelOperacional_Cliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

namespace {

// The buttons come back through the two references, with the first one checked, so a choice is
// always made from the start. Radio buttons exclude each other within one parent, and having the
// group box as parent keeps the two pairs on the screen independent.
QGroupBox* grupoOpcoes(QWidget* pai, const QString& nome, const QString& titulo, QRadioButton*& primeira,
                       const QString& texto1, QRadioButton*& segunda, const QString& texto2)
{
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(nome);
    auto* linha = new QHBoxLayout(grupo);
    primeira = new QRadioButton(texto1, grupo);
    segunda = new QRadioButton(texto2, grupo);
    primeira->setChecked(true);
    linha->addWidget(primeira);
    linha->addWidget(segunda);
    return grupo;
}

}  // namespace

TFRelOperacional_Cliente::TFRelOperacional_Cliente(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelOperacional_Cliente"), QStringLiteral("Operacional por Cliente"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    criaCliente(QStringLiteral("[ CNPJ - CPF ]"), true);
    criaPeriodo();
    RG_Filiais = grupoOpcoes(this, QStringLiteral("RG_Filiais"), QStringLiteral("Filiais"), RbTodasFiliais,
                             QStringLiteral("Todas as Filiais"), RbSomenteCgc, QStringLiteral("Somente este CGC"));
    RbTodasFiliais->setObjectName(QStringLiteral("RbTodasFiliais"));
    RbSomenteCgc->setObjectName(QStringLiteral("RbSomenteCgc"));
    RG_Pagador = grupoOpcoes(this, QStringLiteral("RG_Pagador"), QStringLiteral("Somente Pagador"), RbPagadorNao,
                             QStringLiteral("Não"), RbPagadorSim, QStringLiteral("Sim"));
    RbPagadorNao->setObjectName(QStringLiteral("RbPagadorNao"));
    RbPagadorSim->setObjectName(QStringLiteral("RbPagadorSim"));
    // Both groups share a grid row, and so do the two check boxes below; m_linha moves on after
    // each pair so that the buttons land on a free row.
    m_grade->addWidget(RG_Filiais, m_linha, 0);
    m_grade->addWidget(RG_Pagador, m_linha, 1);
    ++m_linha;
    CkEmergencias = new QCheckBox(QStringLiteral("Apenas Emergências"), this);
    CkEmergencias->setObjectName(QStringLiteral("CkEmergencias"));
    CkExcel = new QCheckBox(QStringLiteral("Excel"), this);
    CkExcel->setObjectName(QStringLiteral("CkExcel"));
    m_grade->addWidget(CkEmergencias, m_linha, 0);
    m_grade->addWidget(CkExcel, m_linha, 1);
    ++m_linha;
    criaBotoes();
}

QList<QPair<QString, QVariant>> TFRelOperacional_Cliente::Parametros() const
{
    // Keep this order: geraPlanilha drops the names and binds the values by position to :cnpj,
    // :todas_filiais, :somente_pagador and :emergencias. The entries of Periodo have to follow, as
    // they fill :data1 and :data2.
    QList<QPair<QString, QVariant>> parametros{{QStringLiteral("cnpj"), Edt_Cnpj_Cpf->text().trimmed()},
                                               {QStringLiteral("todas_filiais"), RbTodasFiliais->isChecked()},
                                               {QStringLiteral("somente_pagador"), RbPagadorSim->isChecked()},
                                               {QStringLiteral("emergencias"), CkEmergencias->isChecked()}};
    return parametros + Periodo();
}

QStringList TFRelOperacional_Cliente::Formulas() const
{
    return QStringList{QStringLiteral("CNPJ_CPF_CLIENTE=") + Edt_Cnpj_Cpf->text().trimmed(), QStringLiteral("NOME_CLIENTE=REMETENTE")}
           + FormulasPeriodo();
}

void TFRelOperacional_Cliente::ImprimirClick()
{
    if (!confereObrigatorios({Edt_Cnpj_Cpf}))
        return;
    if (CkExcel->isChecked()) {
        geraPlanilha();
        return;
    }
    ExecutaRelatorio({.relatorio = QStringLiteral("Operacional_Cliente"), .parametros = Parametros(), .formulas = Formulas()});
}

// The same rows as the report, one sheet, titled with the client and the period.
void TFRelOperacional_Cliente::geraPlanilha()
{
    korv::ui::BusyCursor ampulheta;
    korv::db::Dataset linhas(FDMDataBase->ADODatabase,
                             QStringLiteral("select * from dbo.selecao_operacional_cliente(:cnpj, :todas_filiais, "
                                            ":somente_pagador, :emergencias, :data1, :data2)"));
    QVariantList valores;
    // The name goes unused here; only the position ties a value to its parameter, so a filter
    // added to Parametros needs its place in the SQL above as well.
    for (const auto& [nome, valor] : Parametros())
        valores << valor;
    linhas.setParamValues(valores);
    linhas.open();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QString titulo = QStringLiteral("Operacional por Cliente %1 - %2 - Período de %3 a %4")
                               .arg(Edt_Cnpj_Cpf->text().trimmed(), Ed_NomeCliente->text().trimmed(),
                                    DataInicio->date().toString(formato), DataFim->date().toString(formato));
    // The file name is fixed, so a later run aims at the same path.
    const QString destino = CaminhoPastaSistema(QStringLiteral("Operacional_Cliente.xlsx"));
    // A failed export leaves before UltimaPlanilha is touched, so it still holds the path of the
    // last workbook that was written, and nothing is opened.
    if (!ExportaConsultaExcel(linhas, QString(), destino, false, 3, 0, QString(), 1, titulo))
        return;
    UltimaPlanilha = destino;
    AbrePlanilhaNoPrograma(destino);
}
