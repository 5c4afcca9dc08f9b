#pragma once

// The period dialog: "Data inicial:" and "Data final:" as masked dates (dd/mm/yyyy) and the
// button BitBtn2, which in the base only checks that both are dates ("Digite uma data válida").
// Period screens derive from it, add edits of the same kind and give the button their action by
// overriding BitBtn2Click.

#include <QDate>
#include <QString>

#include "platform/ui/Screen.h"

class QGridLayout;
class QPushButton;

namespace korv::ui {
class MaskEdit;
}

class TFperiodo : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFperiodo(QWidget* parent = nullptr);

    // The date of a text typed as dd/mm/yyyy; an invalid date when it is none.
    static QDate ConverteData(const QString& texto);

    korv::ui::MaskEdit* mskeditDt_ini;
    korv::ui::MaskEdit* mskeditDt_fim;
    QPushButton* BitBtn2;

    // Checks both dates; the dialog stays open either way.
    virtual void BitBtn2Click();

protected:
    // A date edit of the same kind below the others, with its caption (for descendants).
    korv::ui::MaskEdit* CriaEditData(const QString& nome, const QString& rotulo);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaTela();

    QGridLayout* m_layout = nullptr;
    int m_linhas = 0;
};
