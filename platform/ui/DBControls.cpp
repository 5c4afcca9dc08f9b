/*
 * Ties Qt input widgets to a dataset field through the m_link they carry. Constructors give the
 * link the callbacks the control needs: showValue paints the field, setEditable follows its
 * read-only state and typedText hands back what was typed. Edits travel the other way: typing
 * marks the link modified and is committed on leaving, while choices and accepted dates are
 * written at once, and the field is shown again if the write is refused. Painting must not pass
 * for typing, so controls listen to user-only signals or raise m_loading while filling themselves.
 * Constructors call refresh() last, once the callbacks exist.
 */
#include "platform/ui/DBControls.h"

#include <QApplication>
#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QGridLayout>
#include <QKeyEvent>

#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"

namespace korv::ui {

using korv::db::Field;
using korv::db::FieldType;

namespace {

// The text a field shows in an edit: its display text, but dates without a midnight time.
QString editText(const Field* field)
{
    if (!field || field->isNull())
        return {};
    if (field->dataType() == FieldType::Date)
        return formatDate(field->asDate());
    return shownText(field->dataset(), field->dataset().currentRow(), field->index());
}

bool fieldIsBoolean(const Field* field)
{
    return field && field->dataType() == FieldType::Boolean;
}

}  // namespace

// ---- DataAware ----------------------------------------------------------------------------

void DataAware::setReadOnlyField(bool readOnly)
{
    m_link.setReadOnly(readOnly);
    // The widget is reached by a cast across the class hierarchy, since DataAware is a base mixed
    // into the controls; an object that is no widget only has its link changed.
    if (auto* control = dynamic_cast<QWidget*>(this))
        setReadOnlyLook(control, readOnly);
}

// ---- DBEdit -------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    m_link.showValue = [this](Field* f) { showField(f); };
    m_link.setEditable = [this](bool editable) { setReadOnly(!editable); };
    m_link.typedText = [this] { return text(); };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::typed);
    connect(this, &QLineEdit::editingFinished, this, [this] { m_link.commit(); });
    m_link.refresh();
}

// The limit is set before the text, because QLineEdit cuts new text to the limit in force and the
// previous one may be shorter. A text field of size 40 takes 40 characters; other types, or a size
// of 0, get 32767. The cursor goes to the start so that a long value shows its beginning.
void DBEdit::showField(Field* f)
{
    setMaxLength(f && isTextType(f->dataType()) && f->size() > 0 ? f->size() : 32767);
    if (f && f->dataType() == FieldType::DateTime)
        fitsDateTime();
    setText(editText(f));
    setCursorPosition(0);
}

// A date and time shows all its digits, whatever width the screen gave the field.
void DBEdit::fitsDateTime()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00"));
    const int width = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text + 8, 0), this).width();
    // The field only ever grows here. The maximum is raised first so that a fixed width does not
    // hold it back: a field fixed at 90 that needs 140 ends with both limits at 140.
    if (minimumWidth() < width) {
        setMaximumWidth(std::max(maximumWidth(), width));
        setMinimumWidth(width);
    }
}

void DBEdit::typed(const QString& text)
{
    // setText does not emit textEdited, so this does not call itself, but it moves the cursor to
    // the end. Typing "c" between "A" and "B" leaves the cursor at 2; the rewrite to "ACB" would
    // put it at 3, so the position is restored.
    if (m_upperCase && text != text.toUpper()) {
        const int position = cursorPosition();
        setText(text.toUpper());
        setCursorPosition(position);
    }
    m_link.markModified();
}

// ---- DBMaskEdit ---------------------------------------------------------------------------

DBMaskEdit::DBMaskEdit(QWidget* parent) : DBMaskEdit(QString(), parent) {}

DBMaskEdit::DBMaskEdit(const QString& editMask, QWidget* parent) : MaskEdit(editMask, parent)
{
    m_link.showValue = [this](Field* f) { showField(f); };
    m_link.setEditable = [this](bool editable) { setReadOnly(!editable); };
    // The link receives value(), the counterpart of the setValue() used for showing, and not the
    // raw text with its mask.
    m_link.typedText = [this] { return value(); };
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.markModified(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { m_link.commit(); });
    m_link.refresh();
}

void DBMaskEdit::showField(Field* f)
{
    setValue(editText(f));
}

// ---- DBMemo and DBRichEdit ----------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // textChanged also fires for setPlainText, so m_loading is what tells typed() that the change
    // came from the field.
    m_link.showValue = [this](Field* f) {
        m_loading = true;
        setPlainText(f ? f->asString() : QString());
        m_loading = false;
    };
    m_link.setEditable = [this](bool editable) { setReadOnly(!editable); };
    m_link.typedText = [this] { return toPlainText(); };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::typed);
    m_link.refresh();
}

void DBMemo::typed()
{
    if (m_loading)
        return;
    QString text = toPlainText();
    // A limit of 0 means none. The excess is cut from the end wherever the typing was: with a
    // limit of 5, "X" put before "abcde" leaves "Xabcd". Setting the text again sends the cursor
    // to the start, hence the move to the end, and m_loading keeps the inner change from
    // re-entering.
    if (m_maxLength > 0 && text.size() > m_maxLength) {
        text.truncate(m_maxLength);
        m_loading = true;
        setPlainText(text);
        moveCursor(QTextCursor::End);
        m_loading = false;
    }
    m_link.markModified();
}

// QPlainTextEdit has no editingFinished signal, so losing the focus is the moment to commit.
void DBMemo::focusOutEvent(QFocusEvent* event)
{
    m_link.commit();
    QPlainTextEdit::focusOutEvent(event);
}

DBRichEdit::DBRichEdit(QWidget* parent) : QTextEdit(parent)
{
    m_link.showValue = [this](Field* f) {
        m_loading = true;
        const QString text = f ? f->asString() : QString();
        // The field may hold either HTML or plain text, and the content decides how it is shown.
        // Typed text goes back through toHtml(), so a plain value becomes HTML once it is edited
        // and committed.
        Qt::mightBeRichText(text) ? setHtml(text) : setPlainText(text);
        m_loading = false;
    };
    m_link.setEditable = [this](bool editable) { setReadOnly(!editable); };
    m_link.typedText = [this] { return toHtml(); };
    connect(this, &QTextEdit::textChanged, this, &DBRichEdit::typed);
    m_link.refresh();
}

void DBRichEdit::typed()
{
    if (!m_loading)
        m_link.markModified();
}

void DBRichEdit::focusOutEvent(QFocusEvent* event)
{
    m_link.commit();
    QTextEdit::focusOutEvent(event);
}

// ---- DBCheckBox ---------------------------------------------------------------------------

DBCheckBox::DBCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    m_link.showValue = [this](Field* f) { showField(f); };
    // clicked comes from the user and not from setChecked, so showing a record does not write to
    // it. There is no setEditable callback here: a read-only field is handled by the refused write
    // in toggledByUser().
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::toggledByUser);
    m_link.refresh();
}

void DBCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    // The same stored text may mean another state under the new values, so the field is read
    // again.
    m_link.refresh();
}

// Null, or a text other than the checked value, shows as unchecked. Spaces and case do not count:
// " s" matches a checked value of "S". Signals are blocked so that listeners to toggled do not
// take a change of record for a click.
void DBCheckBox::showField(Field* f)
{
    const QSignalBlocker blocker(this);
    if (!f || f->isNull())
        setChecked(false);
    else if (fieldIsBoolean(f))
        setChecked(f->asBoolean());
    else
        setChecked(f->asString().trimmed().compare(m_checked, Qt::CaseInsensitive) == 0);
}

void DBCheckBox::toggledByUser(bool on)
{
    const bool written =
        fieldIsBoolean(field()) ? m_link.write(on) : m_link.writeText(on ? m_checked : m_unchecked);
    if (!written)
        showField(field());  // read-only: the click does not count
}

// ---- DBRadioGroup -------------------------------------------------------------------------

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(6, 2, 6, 4);
    m_layout->setVerticalSpacing(2);
    // A group bound to no data source is a screen's own choice: it keeps what the clerk clicks.
    m_link.showValue = [this](Field* f) {
        if (m_link.dataSource())
            showField(f);
    };
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::clickedByUser);
    m_link.refresh();
}

void DBRadioGroup::setItems(const QStringList& captions, const QStringList& values)
{
    for (QAbstractButton* old : m_group->buttons())
        delete old;
    // Without separate values the captions themselves are stored. Each button's id is its position
    // in the list, which is what links it to m_values and to its grid cell.
    m_values = values.isEmpty() ? captions : values;
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions.at(i), this);
        m_group->addButton(radio, i);
    }
    placeItems();
    m_link.refresh();
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = std::max(columns, 1);
    placeItems();
}

// Fills the grid row by row: with 2 columns, item 3 goes to row 1, column 1. All buttons leave the
// layout first, because a new column count changes their cells.
void DBRadioGroup::placeItems()
{
    const QList<QAbstractButton*> radios = m_group->buttons();
    for (QAbstractButton* radio : radios)
        m_layout->removeWidget(radio);
    for (QAbstractButton* radio : radios) {
        const int index = m_group->id(radio);
        m_layout->addWidget(radio, index / m_columns, index % m_columns);
    }
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

QString DBRadioGroup::value() const
{
    const int index = itemIndex();
    // Nothing checked gives index -1, and that, like a caption without a matching value, yields an
    // empty string.
    return index >= 0 && index < m_values.size() ? m_values.at(index) : QString();
}

QRadioButton* DBRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

// An exclusive group does not let its checked button be unchecked, so exclusivity is lifted while
// the buttons are set. A null or unlisted value then leaves them all off. The field's text is
// trimmed, but case must match the value.
void DBRadioGroup::showField(Field* f)
{
    const int index = f && !f->isNull() ? int(m_values.indexOf(f->asString().trimmed())) : -1;
    m_group->setExclusive(false);
    for (QAbstractButton* radio : m_group->buttons())
        radio->setChecked(m_group->id(radio) == index);
    m_group->setExclusive(true);
}

void DBRadioGroup::clickedByUser(int index)
{
    // An unbound group skips the write and keeps the click. When bound, an index without a value
    // or a refused write puts back the field's choice. itemClicked follows in both cases, so a
    // listener that needs the resulting choice should read itemIndex(), not the index passed.
    if (m_link.dataSource() && (index < 0 || index >= m_values.size() || !m_link.writeText(m_values.at(index))))
        showField(field());
    emit itemClicked(index);
}

// ---- DBComboBox ---------------------------------------------------------------------------

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Text typed by the clerk stays out of the list of choices.
    setInsertPolicy(QComboBox::NoInsert);
    m_link.showValue = [this](Field* f) { showField(f); };
    m_link.setEditable = [this](bool editable) {
        if (lineEdit())
            lineEdit()->setReadOnly(!editable);
    };
    m_link.typedText = [this] { return currentText(); };
    connect(this, &QComboBox::activated, this, &DBComboBox::chosen);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // The text also changes when an item is picked or a record is shown; isModified() is true
        // only after typing in the line edit.
        if (!m_loading && lineEdit() && lineEdit()->isModified())
            m_link.markModified();
    });
    connectLineEdit();
    m_link.refresh();
}

// Making the combo list-only destroys its line edit, and making it editable again creates another,
// so the commit connection has to be made anew. In list-only mode there is no line edit to
// connect.
void DBComboBox::connectLineEdit()
{
    if (lineEdit())
        connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { m_link.commit(); });
}

void DBComboBox::setListOnly(bool on)
{
    m_listOnly = on;
    setEditable(!on);
    connectLineEdit();
    m_link.refresh();
}

// Opens a closed dataset and leaves it open. Repeated texts are kept once, in order of first
// appearance, and null becomes a single space: rows SP, null, RJ, SP give "SP", " ", "RJ". The
// final refresh is needed because filling an empty combo selects an item by itself.
void DBComboBox::fillFromDataset(korv::db::Dataset& dataset, const QString& column)
{
    m_loading = true;
    clear();
    if (!dataset.isActive())
        dataset.open();
    const Field& source = dataset.fieldByName(column);
    QStringList items;
    for (int row = 0; row < dataset.recordCount(); ++row) {
        const QString text = dataset.isNullAt(row, source.index())
                                 ? QStringLiteral(" ")
                                 : dataset.displayTextAt(row, source.index());
        if (!items.contains(text))
            items << text;
    }
    addItems(items);
    m_loading = false;
    m_link.refresh();
}

void DBComboBox::showField(Field* f)
{
    m_loading = true;
    const QString text = f ? f->asString() : QString();
    // The text must match an item exactly, including case. Otherwise the index is -1, which clears
    // the edit, so the text is set after it: an editable combo still shows an unlisted value,
    // while a list-only one shows no selection.
    const int index = findText(text);
    setCurrentIndex(index);
    if (isEditable())
        setEditText(text);
    m_loading = false;
}

void DBComboBox::chosen()
{
    if (!m_link.writeText(currentText()))
        showField(field());
}

// ---- DBLookupCombo ------------------------------------------------------------------------

DBLookupCombo::DBLookupCombo(QWidget* parent) : QComboBox(parent)
{
    m_link.showValue = [this](Field* f) { showField(f); };
    connect(this, &QComboBox::activated, this, &DBLookupCombo::chosen);
    m_link.refresh();
}

void DBLookupCombo::setLookup(korv::db::Dataset* list, const QString& keyField, const QString& listField)
{
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    reload();
}

// Copies the list's rows as they are now: the shown column becomes the caption and the key travels
// as item data. Later changes in the list appear only after another reload. A missing or closed
// list leaves the combo empty.
void DBLookupCombo::reload()
{
    m_loading = true;
    clear();
    if (m_list && m_list->isActive()) {
        const int key = m_list->fieldByName(m_keyField).index();
        const int shown = m_list->fieldByName(m_listField).index();
        for (int row = 0; row < m_list->recordCount(); ++row)
            addItem(m_list->displayTextAt(row, shown), m_list->valueAt(row, key));
    }
    m_loading = false;
    m_link.refresh();
}

korv::db::Variant DBLookupCombo::keyValue() const
{
    // Nothing selected gives an empty Variant, the same as a null key.
    return currentIndex() >= 0 ? itemData(currentIndex()) : korv::db::Variant();
}

void DBLookupCombo::showField(Field* f)
{
    m_loading = true;
    int index = -1;
    if (f && !f->isNull()) {
        const QString key = f->asString();
        for (int i = 0; i < count() && index < 0; ++i) {
            // Keys are compared as text, so the list and the field need not hold the same variant
            // type. The first match wins, and a key missing from the list leaves nothing selected.
            if (korv::db::valueToString(itemData(i)) == key)
                index = i;
        }
    }
    setCurrentIndex(index);
    m_loading = false;
}

void DBLookupCombo::chosen(int index)
{
    if (m_loading)
        return;
    if (index < 0 || !m_link.write(itemData(index)))
        showField(field());
}

// ---- DBDateEdit ---------------------------------------------------------------------------

DBDateEdit::DBDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40;
    setMinimumWidth(width);
    m_calendarAction = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), TrailingPosition);
    m_calendarAction->setObjectName(QStringLiteral("Calendario"));
    m_calendarAction->setToolTip(QStringLiteral("Calendário"));
    connect(m_calendarAction, &QAction::triggered, this, &DBDateEdit::showCalendar);
    m_link.showValue = [this](Field* f) {
        if (m_link.dataSource())
            showField(f);
    };
    // A date bound to no data source is a screen's own filter: the clerk always types or picks it.
    m_link.setEditable = [this](bool editable) {
        // Without a data source the link may report the control as not editable; livre overrides
        // that for both the typing and the calendar button.
        const bool livre = !m_link.dataSource();
        setReadOnly(!editable && !livre);
        m_calendarAction->setEnabled(editable || livre);
    };
    // A record posted while the field still has the focus takes what was typed, in full form.
    m_link.typedText = [this] {
        const QDate typed = parseTypedDate(text());
        return typed.isValid() ? formatDate(typed) : text();
    };
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.markModified(); });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Text that already equals the shown date is left alone, so passing through the field
        // writes nothing to the record.
        if (!isReadOnly() && text() != formatDate(m_date))
            acceptTyped();
    });
    m_link.refresh();
}

QDate DBDateEdit::date() const
{
    return m_date;
}

// Changes only the control; write() is what also reaches the field. The text is set again even for
// an unchanged date, which puts a short typed form into full form, while dateChanged is emitted
// only for a real change.
void DBDateEdit::setDate(const QDate& date)
{
    const QDate shown = date.isValid() ? date : QDate();
    setText(formatDate(shown));
    if (shown == m_date)
        return;
    m_date = shown;
    emit dateChanged(m_date);
}

void DBDateEdit::showField(Field* f)
{
    // Sets m_date directly instead of through setDate(), so moving to another record does not emit
    // dateChanged.
    const QSignalBlocker quiet(this);
    m_date = f && !f->isNull() ? f->asDate() : QDate();
    setText(formatDate(m_date));
}

void DBDateEdit::keyPressEvent(QKeyEvent* event)
{
    // A full field would take no more characters: the typed one replaces the one at the cursor.
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed.front().isPrint();
    // Selecting one character makes the base class replace it. In "05/03/2024" with the cursor at
    // 2, typing 1 skips the slash, selects the "0" at 3 and gives "05/13/2024". At the end of the
    // text nothing is selected and the length limit refuses the key.
    if (printable && !isReadOnly() && !hasSelectedText() && text().size() >= maxLength()) {
        int position = cursorPosition();
        if (position < text().size() && text().at(position) == QLatin1Char('/') && typed.front().isDigit())
            ++position;
        if (position < text().size())
            setSelection(position, 1);
    }
    QLineEdit::keyPressEvent(event);
}

bool DBDateEdit::acceptTyped()
{
    const QString typed = text().trimmed();
    const QDate parsed = parseTypedDate(typed);
    // Empty text passes without a warning, as the way to clear the date. Text that is no date is
    // replaced by the last accepted date, selected for retyping, and nothing is written.
    if (!typed.isEmpty() && !parsed.isValid()) {
        showWarning(this, QStringLiteral("\"%1\" não é uma data válida: digite dd/mm/aaaa.").arg(typed));
        setText(formatDate(m_date));
        selectAll();
        return false;
    }
    write(parsed);
    return true;
}

// Common end of typing and of the calendar. An invalid date is written as an empty Variant, and
// when the link refuses the value the control returns to the field's date.
void DBDateEdit::write(const QDate& date)
{
    setDate(date);
    if (!m_link.dataSource())
        return;
    const korv::db::Variant value = date.isValid() ? korv::db::Variant(date) : korv::db::Variant();
    if (!m_link.write(value))
        showField(field());
}

void DBDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto* calendario = new QCalendarWidget(this);
    calendario->setWindowFlags(Qt::Popup);
    calendario->setObjectName(QStringLiteral("CalendarioPopup"));
    // Closing destroys the popup, so each opening builds a new one, starting on the current date
    // of the field or on today.
    calendario->setAttribute(Qt::WA_DeleteOnClose);
    calendario->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    connect(calendario, &QCalendarWidget::clicked, this, [this, calendario](const QDate& escolhida) {
        calendario->close();
        write(escolhida);
    });
    // The top left corner goes right under the field, in screen coordinates because a popup is a
    // window of its own.
    calendario->move(mapToGlobal(QPoint(0, height())));
    calendario->show();
}

}  // namespace korv::ui
