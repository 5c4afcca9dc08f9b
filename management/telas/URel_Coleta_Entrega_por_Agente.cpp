/*
 * Adds an airport code field and its lookup to the billing report screen it derives from, and on
 * printing runs the report with that code followed by the base's period parameters.
 */
#include "management/telas/URel_Coleta_Entrega_por_Agente.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFRel_Coleta_Entrega_por_Agente::TFRel_Coleta_Entrega_por_Agente(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRel_Coleta_Entrega_por_Agente"),
                                QStringLiteral("Relatório - Coleta / Entrega por Agente"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Edt_SiglaAerea = new QLineEdit(this);
    Edt_SiglaAerea->setObjectName(QStringLiteral("Edt_SiglaAerea"));
    Edt_SiglaAerea->setReadOnly(true);
    BitBtn2 = CriaBotaoPesquisa(this, QStringLiteral("BitBtn2"), QStringLiteral("Pesquisa de Sigla Aérea"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_SiglaAerea);
    linha->addWidget(BitBtn2);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_SiglaAerea"), QStringLiteral("Sigla Aérea")), m_linha, 0);
    m_grade->addLayout(linha, m_linha + 1, 0);
    // The label took row m_linha and the field the next one, so the counter moves on by two before
    // the period and the buttons are created.
    m_linha += 2;
    criaPeriodo();
    criaBotoes();
    AoClicar(BitBtn2, this, [this] { BitBtn2Click(); });
}

void TFRel_Coleta_Entrega_por_Agente::BitBtn2Click()
{
    Edt_SiglaAerea->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed());
}

void TFRel_Coleta_Entrega_por_Agente::ImprimirClick()
{
    // The list type is written out because a bare braced list cannot be the left operand of +. A
    // blank code is passed on as empty text.
    const QList<QPair<QString, QVariant>> parametros =
        QList<QPair<QString, QVariant>>{{QStringLiteral("sigla"), Edt_SiglaAerea->text().trimmed()}} + Periodo();
    ExecutaRelatorio({.relatorio = QStringLiteral("Coleta_Entrega_por_Agente"), .parametros = parametros});
}
