#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/db/Dataset.h"

namespace korv::ui {

// Connects data-aware controls to a dataset. It passes on the dataset's state and data changes
// (scrolling counts as a change of the whole record) and decides whether controls may edit:
// in insert and edit state always, in browse state only with autoEdit (then the first change
// typed into a control puts the dataset into edit).
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    DataSource(korv::db::Dataset* dataset, QObject* parent = nullptr);

    korv::db::Dataset* dataset() const { return m_dataset; }
    void setDataset(korv::db::Dataset* dataset);
    // Off by default: controls are read-only while the dataset browses.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on);
    // A disabled source shows its controls empty and read-only.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    korv::db::DatasetState state() const;
    bool isActive() const;
    // Whether controls of this source may change the current record now.
    bool canModify() const;
    // Prepares the current record for a change typed into a control (edit() in browse state
    // with autoEdit); returns false when no change is allowed.
    bool beginModify();

    // Screen handlers, one each (the screens' StateChange and DataChange events).
    std::function<void(DataSource&)> onStateChange;
    std::function<void(DataSource&, korv::db::Field*)> onDataChange;

signals:
    // The dataset's state changed, it was opened or closed, or the source was switched.
    void stateChanged();
    // A value changed (field) or the whole record changed (nullptr: scroll, post, cancel ...).
    void dataChanged(korv::db::Field* field);
    // Rows were added, removed, reordered or reloaded.
    void rowsChanged();
    // The dataset is about to post: controls write what was typed into them.
    void updatingRecord();

private:
    void emitState();
    void emitData(korv::db::Field* field);

    QPointer<korv::db::Dataset> m_dataset;
    bool m_autoEdit = false;
    bool m_enabled = true;
    QList<QMetaObject::Connection> m_connections;
};

// What a control shows of a field of a row: its display text, but a date and time at midnight
// (a value that holds a date alone) as the date without the time.
QString shownText(const korv::db::Dataset& dataset, int row, int fieldIndex);
// A date and time as shown: the date alone at midnight, else with the time (to the second or
// to the minute).
QString shownDateTime(const QDateTime& value, bool seconds);

// Stores a text typed by the user into a field: pt-BR dates ("dd/mm/yyyy", with an optional
// time) for date fields, blank for null in non-text fields, the field's own conversion otherwise.
// Throws korv::db::DbError when the text does not fit the field.
void assignText(korv::db::Field& field, const QString& text);

// The link of one control to one field of a data source. The control supplies how it shows a
// value and how it locks itself; the link calls them whenever the record or the state changes.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    void bind(DataSource* source, const QString& fieldName);

    // The bound field of the current record, or nullptr (no source, closed, unknown name).
    korv::db::Field* field() const;
    // The control's own read-only switch, on top of the source's rules.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool canModify() const;

    // Writes a value typed by the user. Returns false when the value was refused (read-only,
    // no record, or the field could not take it: `error` then says why).
    bool write(const korv::db::Variant& value, QString* error = nullptr);
    bool writeText(const QString& text, QString* error = nullptr);
    bool isWriting() const { return m_writing; }

    // Text controls keep what is typed and write it to the field when they are left or the
    // record is posted, so that the field's change and validation events see whole values. The
    // control reports each change with markModified() and supplies its text through typedText.
    std::function<QString()> typedText;
    // Enters edit state when the source allows it; false when the control may not change the
    // record (its text is then shown again from the field).
    bool markModified();
    bool isModified() const { return m_modified; }
    // Writes the typed text, if any. A refused text is reported (warning), the field's value is
    // shown again, and false returned.
    bool commit();

    std::function<void(korv::db::Field* field)> showValue;  // nullptr: show empty
    std::function<void(bool editable)> setEditable;

    // Shows the field's value and the editable state again.
    void refresh();

private:
    bool writeWith(const std::function<void(korv::db::Field&)>& assign, QString* error);
    void connectSource();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_writing = false;
    bool m_modified = false;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace korv::ui
