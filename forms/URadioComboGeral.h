#pragma once

// The list picker with a radio group: the caller enlarges the window, sets up the radio group
// `rg` (caption, items, columns, click handler), shows the picker and reads the group's choice
// itself; the list's choice comes back in the registers as in the plain picker.

#include <QGroupBox>
#include <QStringList>

#include "forms/UComboGeral.h"

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A captioned group of radio buttons in columns, not bound to any field.
class TRadioGroupGeral : public QGroupBox {
public:
    explicit TRadioGroupGeral(QWidget* parent = nullptr);
    // Replaces the buttons; they fill the columns row by row. None is chosen.
    void setItems(const QStringList& itens, int colunas = 1);
    int itemIndex() const;  // -1: none chosen
    void setItemIndex(int indice);  // -1 (or any index without a button): none chosen
    QRadioButton* button(int indice) const;
    // Its idClicked signal is the click handler's hook.
    QButtonGroup* grupo() const { return m_grupo; }

private:
    QButtonGroup* m_grupo;
    QGridLayout* m_layout;
};

class TFRadioComboGeral : public TFComboGeral {
    Q_OBJECT
public:
    TFRadioComboGeral(QWidget* owner, korv::db::Dataset* dataset, const QString& caption,
                      const QString& prompt, const QString& campoChave, bool obrigatorio, bool itemNaoVazio,
                      bool ordenado, const QString& informacao);

    TRadioGroupGeral* rg;
};
