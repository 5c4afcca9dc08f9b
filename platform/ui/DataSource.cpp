/*
 * Carries changes between a dataset and the controls that show its fields. DataSource relays the
 * dataset's signals, and its state() and canModify() decide whether a control may edit. FieldLink
 * listens to the source: a notice ends in refresh(), which shows the field again, while typed text
 * goes the other way through markModified(), then commit() and assignText(). The flag m_writing
 * keeps a control's own write from reloading it, and m_modified marks text not yet stored. Before
 * a post the source asks its links to commit, and a refused text stops that post.
 */
#include "platform/ui/DataSource.h"

#include <exception>

#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"

namespace korv::ui {

using korv::db::DatasetState;
using korv::db::Field;

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(korv::db::Dataset* dataset, QObject* parent) : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(korv::db::Dataset* dataset)
{
    // The slots are lambdas, so they can be removed one by one only through their stored handles.
    // Leaving them would let the previous dataset go on driving this source.
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        using korv::db::Dataset;
        m_connections << connect(dataset, &Dataset::stateChanged, this, [this] { emitState(); })
                      << connect(dataset, &Dataset::dataChanged, this, [this](Field* f) { emitData(f); })
                      << connect(dataset, &Dataset::scrolled, this, [this] { emitData(nullptr); })
                      << connect(dataset, &Dataset::dataSetChanged, this,
                                 [this] {
                                     // Listeners hear of the new set of rows before they are told
                                     // that the current record changed.
                                     emit rowsChanged();
                                     emitData(nullptr);
                                 })
                      << connect(dataset, &Dataset::recordUpdating, this, [this] { emit updatingRecord(); })
                      << connect(dataset, &QObject::destroyed, this, [this] {
                             // The QPointer is already null when destroyed() is emitted, so
                             // state() gives Inactive here and the controls go empty. The handles
                             // died with the dataset.
                             m_connections.clear();
                             emitState();
                         });
    }
    emitState();
}

void DataSource::setAutoEdit(bool on)
{
    // The dataset itself has not changed, so only the signal goes out, without onStateChange. It
    // makes the links work out again whether their controls are editable.
    m_autoEdit = on;
    emit stateChanged();
}

void DataSource::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emitState();
}

DatasetState DataSource::state() const
{
    // A disabled source reports Inactive whatever its dataset does. Any other result except
    // Inactive implies a non-null dataset, which lets callers use the pointer unchecked after
    // isActive().
    return m_dataset && m_enabled ? m_dataset->state() : DatasetState::Inactive;
}

bool DataSource::isActive() const
{
    return state() != DatasetState::Inactive;
}

bool DataSource::canModify() const
{
    switch (state()) {
        case DatasetState::Inactive:
            return false;
        case DatasetState::Insert:
        case DatasetState::Edit:
            return true;
        case DatasetState::Browse:
            // An empty dataset has no record to put into edit, so autoEdit alone is not enough.
            return m_autoEdit && !m_dataset->isReadOnly() && !m_dataset->isEmpty();
    }
    return false;
}

bool DataSource::beginModify()
{
    if (!canModify())
        return false;
    // In Insert or Edit the record is already open for changes, and calling edit() again is left
    // out.
    if (state() == DatasetState::Browse)
        m_dataset->edit();
    return true;
}

void DataSource::emitState()
{
    // The signals go first, so directly connected controls are up to date when the screen's
    // handler runs. The null field makes links reload the whole record; onDataChange is not called
    // on this path.
    emit stateChanged();
    emit dataChanged(nullptr);
    if (onStateChange)
        onStateChange(*this);
}

void DataSource::emitData(Field* field)
{
    emit dataChanged(field);
    if (onDataChange)
        onDataChange(*this, field);
}

QString shownText(const korv::db::Dataset& dataset, int row, int fieldIndex)
{
    // A null date and time skips this branch and takes the dataset's own display text, as the
    // other field types do.
    if (dataset.field(fieldIndex).dataType() == korv::db::FieldType::DateTime &&
        !dataset.isNullAt(row, fieldIndex))
        return shownDateTime(dataset.valueAt(row, fieldIndex).toDateTime(), true);
    return dataset.displayTextAt(row, fieldIndex);
}

QString shownDateTime(const QDateTime& value, bool seconds)
{
    // 10:30 shows with its time, 00:00 as the date alone, and then `seconds` has no effect.
    return value.time() == QTime(0, 0) ? formatDate(value.date()) : formatDateTime(value, seconds);
}

void assignText(Field& field, const QString& text)
{
    using korv::db::FieldType;
    const QString trimmed = text.trimmed();
    const FieldType type = field.dataType();
    // In a text field blanks are content: "  " is stored as typed. In a number or date field the
    // same input sets null.
    if (!isTextType(type) && trimmed.isEmpty()) {
        field.clear();
        return;
    }
    if (type == FieldType::Date || type == FieldType::DateTime) {
        const QDateTime value = parseDateTime(trimmed);
        // Throwing before setValue() leaves the field with its previous value.
        if (!value.isValid())
            throw korv::db::DbError(korv::db::DbError::Kind::Usage,
                                    QStringLiteral("'%1' não é uma data válida").arg(trimmed));
        // A Date field drops a typed time: "01/02/2025 10:30" stores the date only.
        field.setValue(type == FieldType::Date ? korv::db::Variant(value.date()) : korv::db::Variant(value));
        return;
    }
    field.setAsString(isTextType(type) ? text : trimmed);
}

// ---- FieldLink --------------------------------------------------------------------------

FieldLink::FieldLink(QObject* parent) : QObject(parent) {}

void FieldLink::setDataSource(DataSource* source)
{
    m_source = source;
    connectSource();
}

void FieldLink::setFieldName(const QString& name)
{
    m_fieldName = name;
    refresh();
}

void FieldLink::bind(DataSource* source, const QString& fieldName)
{
    // The name is set directly, not through setFieldName(), so the control refreshes once, with
    // both the new source and the new name in place.
    m_fieldName = fieldName;
    setDataSource(source);
}

void FieldLink::connectSource()
{
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    if (m_source) {
        m_connections << connect(m_source, &DataSource::stateChanged, this, [this] {
            refresh();
        }) << connect(m_source, &DataSource::dataChanged, this, [this](Field* changed) {
            // The control's own write is already on screen.
            if (m_writing)
                return;
            // Null stands for the whole record. A change to another field is skipped, which keeps
            // text still being typed here.
            if (!changed || changed == field())
                refresh();
        }) << connect(m_source, &DataSource::updatingRecord, this, [this] {
            // Without the refusal the record would be posted with the field's old value in place
            // of what was typed. A control with nothing typed commits as true and does not hold up
            // the post.
            if (!commit() && m_source && m_source->dataset())
                m_source->dataset()->refuseRecordUpdate();
        });
    }
    refresh();
}

Field* FieldLink::field() const
{
    if (!m_source || !m_source->isActive() || m_fieldName.isEmpty())
        return nullptr;
    // Looked up on each call, not cached, so the link follows a dataset that is switched, closed
    // or reopened.
    return m_source->dataset()->findField(m_fieldName);
}

void FieldLink::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    refresh();
}

bool FieldLink::canModify() const
{
    const Field* f = field();
    // A non-null field implies an active source, so m_source can be used here without its own
    // check.
    return f && !m_readOnly && !f->isReadOnly() && m_source->canModify();
}

bool FieldLink::write(const korv::db::Variant& value, QString* error)
{
    return writeWith([&value](Field& f) { f.setValue(value); }, error);
}

bool FieldLink::writeText(const QString& text, QString* error)
{
    return writeWith([&text](Field& f) { assignText(f, text); }, error);
}

bool FieldLink::markModified()
{
    if (!canModify()) {
        refresh();
        return false;
    }
    // In browse state beginModify() changes the dataset's state, and the notice comes back to
    // refresh(). The flag makes it skip showValue(), which would replace the first typed character
    // with the old value.
    m_writing = true;
    const bool editing = m_source->beginModify();
    m_writing = false;
    m_modified = editing;
    return editing;
}

bool FieldLink::commit()
{
    // Nothing typed counts as success, so leaving an untouched control never writes to the field.
    if (!m_modified || !typedText)
        return true;
    QString error;
    if (writeText(typedText(), &error)) {
        // A date typed short ("1/1/25") shows as the field keeps it.
        if (const Field* f = field(); f && (f->dataType() == korv::db::FieldType::Date ||
                                            f->dataType() == korv::db::FieldType::DateTime))
            refresh();
        return true;
    }
    // Cleared before the warning, so a commit() arriving while it is shown finds nothing to write
    // and does not report the same text twice.
    m_modified = false;
    showWarning(qobject_cast<QWidget*>(parent()), error);
    refresh();
    return false;
}

bool FieldLink::writeWith(const std::function<void(Field&)>& assign, QString* error)
{
    if (!canModify())
        return false;
    // While writing, the control keeps what the user typed: entering edit state and the
    // field's own change notice must not reload it.
    m_writing = true;
    bool written = false;
    try {
        if (m_source->beginModify()) {
            // The field is fetched after beginModify(), and m_modified is cleared only once the
            // assignment has returned. A refused value leaves it set for commit() to handle.
            assign(*field());
            written = true;
            m_modified = false;
        }
    } catch (const korv::db::Abort&) {
    } catch (const korv::db::DbError& e) {
        if (error)
            *error = e.userMessage();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    m_writing = false;
    // The write may have changed the dataset's state, so the lock is worked out again, after a
    // failure too.
    if (setEditable)
        setEditable(canModify());
    return written;
}

void FieldLink::refresh()
{
    Field* f = field();
    // Showing the field's value discards text that was typed but not committed, so the modified
    // mark goes with it. During a write both stay, and only the editable state below is updated.
    if (showValue && !m_writing) {
        showValue(f);
        m_modified = false;
    }
    if (setEditable)
        setEditable(canModify());
}

}  // namespace korv::ui
