/*
 * Prints the sender labels of one company group straight to the printer, in a chosen number of
 * copies. The spin box only feeds the copies field, so the text of that field is the value that
 * counts. ImprimirClick parses it with Copias and reads the group, then either warns and stops or
 * runs the report and resets the form for the next group.
 */
#include "billing/relatorios/URelEtiqueta_Korvelta.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "forms/UFuncoesTela.h"

TFRelEtiqueta_Korvelta::TFRelEtiqueta_Korvelta(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelEtiqueta_Korvelta"), QStringLiteral("Etiquetas Korvelta"))
{
    Edt_Empresa = criaGrupo(QStringLiteral("Edt_Empresa"), QStringLiteral("Edt_Nome"), QStringLiteral("Empresa"), &Edt_Nome);
    SEdt_Copia = new QLineEdit(QStringLiteral("1"), this);
    SEdt_Copia->setObjectName(QStringLiteral("SEdt_Copia"));
    SoDigitos(SEdt_Copia);
    SEdt_Copia->setMaxLength(5);
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 65535);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The link runs one way: typing 7 in the field leaves the spin box where it was, and its next
    // step overwrites the 7.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int valor) { SEdt_Copia->setText(QString::number(valor)); });
    auto* linha = new QHBoxLayout;
    linha->addWidget(SEdt_Copia);
    linha->addWidget(UpDown1);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Copia"), QStringLiteral("Cópias"), true), m_linha++, 0);
    m_grade->addLayout(linha, m_linha++, 0);
    criaBotoes();
}

std::optional<int> TFRelEtiqueta_Korvelta::Copias(const QString& texto)
{
    bool ok = false;
    // toInt gives 0 for text that is no number or overflows an int, so the range test below
    // refuses those too. The field takes five digits, so 70000 can be typed and is refused here.
    const int copias = texto.trimmed().isEmpty() ? 0 : texto.trimmed().toInt(&ok);
    if (copias < 1 || copias > 65535)
        return std::nullopt;
    return copias;
}

void TFRelEtiqueta_Korvelta::ImprimirClick()
{
    const std::optional<int> copias = Copias(SEdt_Copia->text());
    const std::optional<int> grupo = NumeroDigitado(Edt_Empresa);
    if (!grupo || !copias) {
        avisoObrigatorio(Edt_Empresa);
        return;
    }
    ExecutaRelatorio({.relatorio = QStringLiteral("Etiqueta_Korvelta"),
                      .parametros = {{QStringLiteral("codigo"), *grupo}},
                      .saida = SaidaRelatorio::Impressora,
                      .copias = *copias});
    Edt_Empresa->clear();
    Edt_Nome->clear();
    // Needed besides setValue(1): a spin box already at 1 emits no valueChanged, so a typed number
    // would stay in the field.
    SEdt_Copia->setText(QStringLiteral("1"));
    UpDown1->setValue(1);
    Edt_Empresa->setFocus();
}
