#pragma once

#include <QString>
#include <functional>

#include "platform/db/Value.h"

namespace korv::db {

class Dataset;

// One column of a dataset, read and written on the dataset's current record (or, in insert and
// edit state, on its edit buffer). Fields belong to their dataset and live while it is open.
class Field {
public:
    Field(Dataset* dataset, int index, const QString& name, FieldType type, unsigned typeOid, int size,
          int precision, int scale);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset& dataset() const { return *m_dataset; }
    int index() const { return m_index; }
    const QString& name() const { return m_name; }
    FieldType dataType() const { return m_type; }
    unsigned typeOid() const { return m_typeOid; }
    // Declared length of a text column (0 when unlimited); digits of a numeric column.
    int size() const { return m_size; }
    int precision() const { return m_precision; }
    int scale() const { return m_scale; }
    // The table column this field comes from (0 for computed columns).
    unsigned sourceTableOid() const { return m_tableOid; }
    int sourceColumn() const { return m_tableColumn; }

    // Display properties for data-aware controls and grids.
    const QString& displayLabel() const { return m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    int displayWidth() const { return m_displayWidth; }  // in characters
    void setDisplayWidth(int characters) { m_displayWidth = characters; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    // Decimals shown by displayText() for Currency and Float fields (-1: as stored).
    int displayDecimals() const { return m_displayDecimals; }
    void setDisplayDecimals(int decimals) { m_displayDecimals = decimals; }

    // Reading the current record.
    bool isNull() const;
    Variant value() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    Currency asCurrency() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    // pt-BR text for controls: "1.234,56", "31/12/2024", "31/12/2024 08:30:00".
    QString displayText() const;
    // The value the record had when it was read (before edits of the pending batch).
    Variant oldValue() const;

    // Writing: only in insert or edit state (or with the dataset's auto-edit on, which enters
    // edit state). The value is converted to the field's type; on-validate may refuse it by
    // throwing, on-change runs after it is stored.
    void setValue(const Variant& value);
    void setAsString(const QString& text);
    void setAsInteger(qint64 value) { setValue(Variant(value)); }
    void setAsFloat(double value) { setValue(Variant(value)); }
    void setAsCurrency(Currency value) { setValue(Variant::fromValue(value)); }
    void setAsDateTime(const QDateTime& value) { setValue(Variant(value)); }
    void setAsBoolean(bool value) { setValue(Variant(value)); }
    void setAsBytes(const QByteArray& value) { setValue(Variant(value)); }
    void clear() { setValue(Variant()); }

    // Field events, one handler each.
    std::function<void(Field& field, const Variant& newValue)> onValidate;
    std::function<void(Field& field)> onChange;

    // Set by the dataset when it (re)opens.
    void describe(int index, FieldType type, unsigned typeOid, int size, int precision, int scale);
    void setSource(unsigned tableOid, int tableColumn);

private:
    void checkPrecision(const Variant& value) const;

    Dataset* m_dataset;
    int m_index;
    QString m_name;
    FieldType m_type;
    unsigned m_typeOid;
    int m_size;
    int m_precision;
    int m_scale;
    unsigned m_tableOid = 0;
    int m_tableColumn = 0;
    QString m_displayLabel;
    int m_displayWidth;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    int m_displayDecimals = -1;
};

}  // namespace korv::db
