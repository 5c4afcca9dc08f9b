/*
 * Builds a row of tool buttons that move through and edit the dataset behind a DataSource. A click
 * goes to press(), which calls the matching dataset operation and shows a database error as a
 * message. The source's stateChanged and dataChanged signals lead back to updateButtons(), which
 * works out from the dataset's state and position which buttons are enabled. Both directions meet
 * in one hash keyed by the button enum; the constructor fills it, so the buttons exist before a
 * source is set.
 */
#include "platform/ui/DBNavigator.h"

#include <QApplication>
#include <QHBoxLayout>

#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"

namespace korv::ui {

using korv::db::DatasetState;

namespace {

struct ButtonLook {
    DBNavigator::Button button;
    const char* icon;
    const char* hint;
};

// The table order is the order on screen. Each enum value needs an entry: updateButtons() looks up
// all of them in the hash, and a missing key would give a null pointer that it then dereferences.
const ButtonLook kButtons[] = {
    {DBNavigator::First, "FIRST", "Primeiro"},    {DBNavigator::Prior, "ANTERIOR", "Anterior"},
    {DBNavigator::Next, "PROXIMO", "Próximo"},    {DBNavigator::Last, "LAST", "Último"},
    {DBNavigator::Insert, "ADICIONA", "Incluir"}, {DBNavigator::Delete, "REMOVE", "Excluir"},
    {DBNavigator::Edit, "ALTERA", "Alterar"},     {DBNavigator::Post, "CONFIRMA", "Gravar"},
    {DBNavigator::Cancel, "CANCELA", "Cancelar"}, {DBNavigator::Refresh, "ATUALIZA", "Atualizar"},
};

}  // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonLook& look : kButtons) {
        auto* button = new QToolButton(this);
        button->setIcon(buttonIcon(QLatin1String(look.icon)));
        button->setToolTip(QString::fromUtf8(look.hint));
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        layout->addWidget(button);
        m_buttons.insert(look.button, button);
        const Button which = look.button;
        connect(button, &QToolButton::clicked, this, [this, which] { press(which); });
    }
    updateButtons();
}

void DBNavigator::setDataSource(DataSource* source)
{
    // The old source is cut off first, so it no longer drives the buttons, and setting the same
    // source again does not connect it twice.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
        connect(source, &DataSource::dataChanged, this, &DBNavigator::updateButtons);
    }
    // With a null source the state counts as Inactive, which disables all the buttons.
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<Button>& buttons)
{
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        it.value()->setVisible(buttons.contains(it.key()));
}

void DBNavigator::press(Button which)
{
    // An active source has a dataset, because state() gives Inactive without one. On a closed or
    // disabled source the press does nothing.
    korv::db::Dataset* ds = m_source && m_source->isActive() ? m_source->dataset() : nullptr;
    if (!ds)
        return;
    try {
        switch (which) {
            case First:
                ds->first();
                break;
            case Prior:
                ds->prior();
                break;
            case Next:
                ds->next();
                break;
            case Last:
                ds->last();
                break;
            case Insert:
                ds->insert();
                break;
            case Edit:
                ds->edit();
                break;
            case Post:
                ds->post();
                break;
            case Cancel:
                ds->cancel();
                break;
            case Refresh:
                ds->refresh();
                break;
            case Delete: {
                MessageSpec spec{QApplication::applicationDisplayName(),
                                 QStringLiteral("Excluir o registro?"), QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
                // With confirmation off no dialog opens. With it on, any answer but Yes keeps the
                // record, and No is the default button.
                if (!m_confirmDelete || DialogHost::message(this, spec) == QMessageBox::Yes)
                    ds->deleteRecord();
                break;
            }
        }
    } catch (const korv::db::Abort&) {
    } catch (const korv::db::DbError& e) {
        DialogHost::message(this,
                            {QApplication::applicationDisplayName(), e.userMessage(), QMessageBox::Warning});
    }
    // Also reached after a caught error, so the buttons match the state the operation left behind.
    updateButtons();
}

void DBNavigator::updateButtons()
{
    const DatasetState state = m_source ? m_source->state() : DatasetState::Inactive;
    const korv::db::Dataset* ds = state == DatasetState::Inactive ? nullptr : m_source->dataset();
    const bool browsing = state == DatasetState::Browse;
    const bool editing = state == DatasetState::Insert || state == DatasetState::Edit;
    const bool canWrite = ds && !ds->isReadOnly();
    const bool hasRows = ds && !ds->isEmpty();
    // Positions count from 1. With 3 records, recNo 1 disables First and Prior and recNo 3
    // disables Next and Last; with no records both flags are true.
    const bool atFirst = !hasRows || ds->recNo() <= 1;
    const bool atLast = !hasRows || ds->recNo() >= ds->recordCount();
    m_buttons[First]->setEnabled(browsing && !atFirst);
    m_buttons[Prior]->setEnabled(browsing && !atFirst);
    m_buttons[Next]->setEnabled(browsing && !atLast);
    m_buttons[Last]->setEnabled(browsing && !atLast);
    m_buttons[Insert]->setEnabled(canWrite && browsing);
    m_buttons[Delete]->setEnabled(canWrite && browsing && hasRows);
    m_buttons[Edit]->setEnabled(canWrite && browsing && hasRows);
    // Post and Cancel mirror the rest: in Insert or Edit only these two are enabled, so the user
    // ends the change before moving on with the other buttons.
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(browsing);
}

}  // namespace korv::ui
