/*
 * Builds a group of radio buttons whose ids are their positions in the item list, and a list
 * picker that carries such a group above its own content. Choice, lookup and clearing go through
 * the QButtonGroup, while the grid layout only places the buttons.
 */
#include "forms/URadioComboGeral.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroupGeral::TRadioGroupGeral(QWidget* parent)
    : QGroupBox(parent), m_grupo(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{}

void TRadioGroupGeral::setItems(const QStringList& itens, int colunas)
{
    // Deleting a button also takes it out of the group and the layout, so ids from 0 are free
    // again; buttons() returns a copy, which the deletions do not disturb.
    for (QAbstractButton* antigo : m_grupo->buttons())
        delete antigo;
    colunas = std::max(colunas, 1);
    for (int i = 0; i < itens.size(); ++i) {
        auto* radio = new QRadioButton(itens.at(i), this);
        m_grupo->addButton(radio, i);
        // With 2 columns, item 3 lands in row 1, column 1; the max above keeps the division from a
        // zero count.
        m_layout->addWidget(radio, i / colunas, i % colunas);
    }
}

int TRadioGroupGeral::itemIndex() const
{
    return m_grupo->checkedId();
}

void TRadioGroupGeral::setItemIndex(int indice)
{
    if (QRadioButton* radio = button(indice)) {
        radio->setChecked(true);
        return;
    }
    if (QAbstractButton* escolhido = m_grupo->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one step.
        m_grupo->setExclusive(false);
        escolhido->setChecked(false);
        m_grupo->setExclusive(true);
    }
}

QRadioButton* TRadioGroupGeral::button(int indice) const
{
    return qobject_cast<QRadioButton*>(m_grupo->button(indice));
}

TFRadioComboGeral::TFRadioComboGeral(QWidget* owner, korv::db::Dataset* dataset, const QString& caption,
                                     const QString& prompt, const QString& campoChave, bool obrigatorio,
                                     bool itemNaoVazio, bool ordenado, const QString& informacao)
    : TFComboGeral(owner, dataset, caption, prompt, campoChave, obrigatorio, itemNaoVazio, ordenado,
                   informacao)
{
    setObjectName(QStringLiteral("FRadioComboGeral"));
    rg = new TRadioGroupGeral(this);
    rg->setObjectName(QStringLiteral("rg"));
    layoutPrincipal()->insertWidget(0, rg);
    // The caller sizes the window for the items it gives the group.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}
