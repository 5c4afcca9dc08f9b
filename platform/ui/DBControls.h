#pragma once

// Data-aware controls: each shows one field of the current record of a data source, locks
// itself when the record cannot be changed, and writes what the user types back to the field
// (text controls when they are left or the record is posted; choices at once).

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "platform/ui/DataSource.h"
#include "platform/ui/MaskEdit.h"

class QButtonGroup;
class QRadioButton;
class QGridLayout;

namespace korv::ui {

// The binding part every data-aware control has.
class DataAware {
public:
    virtual ~DataAware() = default;
    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    const QString& dataField() const { return m_link.fieldName(); }
    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    korv::db::Field* field() const { return m_link.field(); }
    // The control's own read-only switch, on top of the state of the dataset. A control switched
    // read-only looks so (Look.h's read-only look), whatever the state of the dataset.
    void setReadOnlyField(bool readOnly);
    bool isReadOnlyField() const { return m_link.isReadOnly(); }
    FieldLink& link() { return m_link; }

protected:
    FieldLink m_link;
};

// Edit of a text, number or date field. The field's size limits the length.
class DBEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    // Typed letters become capitals.
    void setUpperCase(bool on) { m_upperCase = on; }
    bool upperCase() const { return m_upperCase; }

private:
    void showField(korv::db::Field* field);
    void fitsDateTime();
    void typed(const QString& text);
    bool m_upperCase = false;
};

// Masked edit of a field: dates ("!99/99/0000;1;_"), times ("!90:00;1;_"), postal codes.
// A date field takes the typed "dd/mm/yyyy" once the mask is complete.
class DBMaskEdit : public MaskEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBMaskEdit(QWidget* parent = nullptr);
    DBMaskEdit(const QString& editMask, QWidget* parent = nullptr);

private:
    void showField(korv::db::Field* field);
};

// Multi-line text.
class DBMemo : public QPlainTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void setMaxLength(int length) { m_maxLength = length; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typed();
    int m_maxLength = 0;
    bool m_loading = false;
};

// Formatted text; the field holds the document as HTML.
class DBRichEdit : public QTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typed();
    bool m_loading = false;
};

// Check box of a boolean field or of a text field with a value pair ("S"/"N", "True"/"False").
class DBCheckBox : public QCheckBox, public DataAware {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& caption = {}, QWidget* parent = nullptr);
    void setValues(const QString& checked, const QString& unchecked);
    const QString& valueChecked() const { return m_checked; }
    const QString& valueUnchecked() const { return m_unchecked; }

private:
    void showField(korv::db::Field* field);
    void toggledByUser(bool on);
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
};

// Radio buttons: item i stores value i (the caption itself when no values are given).
class DBRadioGroup : public QGroupBox, public DataAware {
    Q_OBJECT
public:
    explicit DBRadioGroup(const QString& title = {}, QWidget* parent = nullptr);
    void setItems(const QStringList& captions, const QStringList& values = {});
    // Lays the items out in this many columns, filled row by row (one column unless set): a
    // short list side by side takes the height of one line.
    void setColumns(int columns);
    int itemIndex() const;
    QString value() const;
    QRadioButton* button(int index) const;

signals:
    // The user clicked item `index` (after its value was written to the field), also when it
    // was already the chosen one; it survives a new set of items.
    void itemClicked(int index);

private:
    void showField(korv::db::Field* field);
    void clickedByUser(int index);
    void placeItems();
    QStringList m_values;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    int m_columns = 1;
};

// Combo box storing its text: fixed items or the values of a column of another dataset.
class DBComboBox : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    // Fills the items from a column (distinct values in row order; a null value gives one blank).
    void fillFromDataset(korv::db::Dataset& dataset, const QString& column);
    // Only the listed items may be chosen (nothing typed).
    void setListOnly(bool on);

private:
    void connectLineEdit();
    void showField(korv::db::Field* field);
    void chosen();
    bool m_listOnly = false;
    bool m_loading = false;
};

// Combo box that shows a column of a list dataset and stores its key in the field.
class DBLookupCombo : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    void setLookup(korv::db::Dataset* list, const QString& keyField, const QString& listField);
    // Reads the list again (after the list dataset was reopened).
    void reload();
    korv::db::Variant keyValue() const;

private:
    void showField(korv::db::Field* field);
    void chosen(int index);
    QPointer<korv::db::Dataset> m_list;
    QString m_keyField;
    QString m_listField;
    bool m_loading = false;
};

// A date typed as clerks write it (d/m/yy, d/m/yyyy, dd/mm/yyyy or ddmmyyyy, over any
// selection, pasted too) or picked from the calendar of its button; shown as dd/mm/yyyy. A full
// date with no selection is typed over from the cursor, its slashes stepped over, as in a masked
// edit. An empty field is a null date; anything else is refused with a message when the field is
// left.
class DBDateEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    // The date shown; null when the field is empty.
    QDate date() const;
    void setDate(const QDate& date);
    bool isNull() const { return !date().isValid(); }
    // Opens the calendar under the field (its button does the same).
    void showCalendar();

signals:
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField(korv::db::Field* field);
    // What was typed becomes the date, or is refused; false when refused.
    bool acceptTyped();
    void write(const QDate& date);
    QAction* m_calendarAction = nullptr;
    QDate m_date;
};

}  // namespace korv::ui
