#pragma once

// The period of the fleet report screens, typed in a mask "dd/mm/yyyy à dd/mm/yyyy" whose value
// holds the 16 digits of both dates. Backspace in the edit clears the whole period.

#include <QDate>
#include <QString>

namespace korv::ui {
class MaskEdit;
}
class QWidget;

struct PeriodoMascara {
    QDate inicio;  // null when no period was typed
    QDate fim;
    bool informado() const { return inicio.isValid() || fim.isValid(); }
    // The dates as dd/mm/yyyy (empty without a period).
    QString inicioTexto() const;
    QString fimTexto() const;
};

// The edit of a period, with the Backspace rule.
korv::ui::MaskEdit* CriaEditPeriodo(QWidget* pai, const QString& nome);
// The two dates of the digits typed; an empty or partial date is null.
PeriodoMascara LePeriodo(const korv::ui::MaskEdit& edit);
