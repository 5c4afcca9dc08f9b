#pragma once

// The embedded screens of the AWB's "Sacos / Lacres" tab put their list under the declared
// fields, across the whole panel.

#include <QGridLayout>
#include <QLayout>
#include <QWidget>

inline void poeAbaixoDosCampos(QWidget* painel, QLayout* extra)
{
    if (auto* grade = qobject_cast<QGridLayout*>(painel->layout()))
        grade->addLayout(extra, grade->rowCount(), 0, 1, -1);
    else if (painel->layout())
        painel->layout()->addItem(extra);
    else
        painel->setLayout(extra);
}
