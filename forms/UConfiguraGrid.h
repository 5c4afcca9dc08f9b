#pragma once

// "Ocultar colunas": a check list of a grid's columns (checked = shown). Aplicar shows and
// hides the columns as checked and saves the grid's layout in Korvelta_grids.ini; Sair leaves
// the grid as it was. The main form opens it by class name on Ctrl + right button over a grid
// and hands it the grid in the property "Grade" (the columns are listed then).

#include <QPointer>

#include "platform/ui/Screen.h"

class QListWidget;
class QToolButton;

namespace korv::ui {
class DBGrid;
}

class TFConfiguraGrid : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFConfiguraGrid(QWidget* parent = nullptr);

    // The grid the dialog works on (also set through the property "Grade").
    void DefineGrade(korv::ui::DBGrid* grade);
    korv::ui::DBGrid* Grade() const { return m_grade; }

    // One item per column, in column order, checked when the column is shown.
    void ListaColunas();
    // Applies the checks to the columns and saves the layout; refuses when nothing is checked.
    void AplicaColunas();

    QListWidget* CheckListBox;
    QToolButton* Btn_Enviar;
    QToolButton* Sair;

protected:
    bool event(QEvent* event) override;

private:
    void montaTela();

    QPointer<korv::ui::DBGrid> m_grade;
};
