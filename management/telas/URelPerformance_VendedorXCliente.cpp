/*
 * Prints the seller by client report for a period, counted by ND or by invoice, for one seller or
 * for all. The seller cannot be typed: code and name are read-only and the search button fills
 * them together. A click on print builds the request from the widgets, runs it, and only then
 * resets the dates and the seller. The ND or Fatura choice survives that reset.
 */
#include "management/telas/URelPerformance_VendedorXCliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFRelPerformance_VendedorXCliente::TFRelPerformance_VendedorXCliente(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelPerformance_VendedorXCliente"),
                                QStringLiteral("Performance Vendedor X Cliente"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    criaPeriodo();
    DataInicio->setDate(QDate::currentDate());
    Edt_Codigo = new QLineEdit(this);
    Edt_Codigo->setObjectName(QStringLiteral("Edt_Codigo"));
    Edt_Codigo->setReadOnly(true);
    Edt_Nome = new QLineEdit(this);
    Edt_Nome->setObjectName(QStringLiteral("Edt_Nome"));
    Edt_Nome->setReadOnly(true);
    SB_PesqGrupoCliente = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoCliente"), QStringLiteral("Pesquisa de Vendedor"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_Codigo);
    linha->addWidget(SB_PesqGrupoCliente);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Vendedor"), QStringLiteral("Vendedor")), m_linha, 0);
    m_grade->addLayout(linha, m_linha + 1, 0);
    m_grade->addWidget(Edt_Nome, m_linha + 1, 1);
    m_linha += 2;
    RD_Opcao = new QGroupBox(QStringLiteral("Performance por:"), this);
    RD_Opcao->setObjectName(QStringLiteral("RD_Opcao"));
    auto* opcoes = new QHBoxLayout(RD_Opcao);
    // Sharing RD_Opcao as parent makes the two radio buttons exclusive. Fatura starts checked, so
    // testing RbND alone is enough to know the choice.
    RbND = new QRadioButton(QStringLiteral("ND"), RD_Opcao);
    RbND->setObjectName(QStringLiteral("RbND"));
    RbFatura = new QRadioButton(QStringLiteral("Fatura"), RD_Opcao);
    RbFatura->setObjectName(QStringLiteral("RbFatura"));
    RbFatura->setChecked(true);
    opcoes->addWidget(RbND);
    opcoes->addWidget(RbFatura);
    m_grade->addWidget(RD_Opcao, m_linha++, 0, 1, 2);
    criaBotoes();
    AoClicar(SB_PesqGrupoCliente, this, [this] { SB_PesqGrupoClienteClick(); });
}

void TFRelPerformance_VendedorXCliente::SB_PesqGrupoClienteClick()
{
    // RetornoPesquisa2 is read after the search has run, and only if a code came back. An empty
    // result blanks both fields, so no name is left beside a missing code.
    Edt_Codigo->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesVendedor")).trimmed());
    Edt_Nome->setText(Edt_Codigo->text().isEmpty() ? QString() : RetornoPesquisa2.trimmed());
}

// The parameters go by position, so their order has to stay. With Fatura checked and seller 17
// they are "1", the two dates and 17; with no seller the last one is 0.
PedidoRelatorio TFRelPerformance_VendedorXCliente::Pedido() const
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QString inicio = DataInicio->date().toString(formato);
    const QString fim = DataFim->date().toString(formato);
    // Read once, so that the opcao parameter and the Cabecalho text cannot disagree.
    const bool porNd = RbND->isChecked();
    return {.relatorio = QStringLiteral("Rel_Cliente_X_Vendedor"),
            .parametros = {{QStringLiteral("opcao"), porNd ? QStringLiteral("0") : QStringLiteral("1")},
                           {QStringLiteral("data1"), inicio},
                           {QStringLiteral("data2"), fim},
                           {QStringLiteral("vendedor"), Edt_Codigo->text().isEmpty() ? 0 : Edt_Codigo->text().toInt()}},
            .formulas = {porNd ? QStringLiteral("Cabecalho=Por Emissão de ND") : QStringLiteral("Cabecalho=Por Emissão de Fatura"),
                         QStringLiteral("Periodo=Período de ") + inicio + QStringLiteral(" à ") + fim}};
}

void TFRelPerformance_VendedorXCliente::ImprimirClick()
{
    // The request is built from the fields, so it has to run before they are reset below.
    ExecutaRelatorio(Pedido());
    DataInicio->setDate(QDate::currentDate());
    DataFim->setDate(QDate::currentDate());
    Edt_Codigo->clear();
    Edt_Nome->clear();
    DataInicio->setFocus();
}
