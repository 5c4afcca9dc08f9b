#pragma once

#include <QHash>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include "platform/ui/DataSource.h"

namespace korv::ui {

// Buttons that move through and edit the records of a data source: the full set or, for
// screens that only browse, previous and next.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }

    void setVisibleButtons(const QList<Button>& buttons);
    void setPreviousNextOnly() { setVisibleButtons({Prior, Next}); }
    QToolButton* button(Button which) const { return m_buttons.value(which); }
    // Delete asks "Excluir o registro?" first (on by default).
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    void press(Button which);

private:
    void updateButtons();

    QPointer<DataSource> m_source;
    QHash<Button, QToolButton*> m_buttons;
    bool m_confirmDelete = true;
};

}  // namespace korv::ui
