/*
 * Shows a dataset as an editable table: DatasetModel turns columns, fields and records into cells,
 * GridDelegate makes the in-place editors, and DBGrid ties the table's current cell to the
 * dataset's current record. Text typed in a cell goes from the delegate to DatasetModel::setData,
 * which moves the dataset to that record, puts it in edit and assigns the field. In the other
 * direction the DataSource's signals reset or repaint the model, and DBGrid lays out its columns
 * and follows the cursor after each reset. Cursor moves run both ways between grid and dataset, so
 * m_following stops one from setting off the other. Column settings live in the model, and a grid
 * given none derives them from the visible fields.
 */
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

#include "platform/ui/DialogHost.h"
#include "platform/ui/MaskEdit.h"

namespace korv::ui {

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::Field;
using korv::db::FieldType;

namespace {

// One set of hooks shared by the grids of the program; setLayoutHooks replaces it as a whole, and
// an empty hook means that its action is not offered.
DBGrid::LayoutHooks s_layoutHooks;

// A mark shows as a check box unless its column words it.
bool isCheckBox(const Field& field, const GridColumn& column)
{
    // It takes two words to word a mark: a column with a single one still counts as a check box.
    // The model's data, flags and setData rely on this same test, so what is drawn and what can be
    // edited agree.
    return field.dataType() == FieldType::Boolean && column.markTexts.size() < 2;
}

// A worded mark takes its words back (letter case ignored); blank clears it.
void assignMark(Field& field, const QString& text, const QStringList& words)
{
    // With the words "Sim" and "Nao", " sim " stores true, "NAO" stores false and spaces alone
    // store null. Other text throws, and DatasetModel::setData turns the exception into
    // lastError().
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        field.clear();
    else if (typed.compare(words.at(0), Qt::CaseInsensitive) == 0)
        field.setAsBoolean(true);
    else if (typed.compare(words.at(1), Qt::CaseInsensitive) == 0)
        field.setAsBoolean(false);
    else
        throw korv::db::DbError(korv::db::DbError::Kind::Usage,
                                QStringLiteral("Informe %1 ou %2.").arg(words.at(0), words.at(1)));
}

// In-place editors: a list for columns with a pick list, a masked edit for masked columns.
class GridDelegate : public QStyledItemDelegate {
public:
    // The grid is also the QObject parent, so the delegate is deleted with it and m_grid stays
    // valid for as long as the delegate is in use.
    GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const GridColumn column = m_grid->column(index.column());
        // A pick list wins over a mask when a column has both.
        if (!column.pickList.isEmpty()) {
            auto* combo = new QComboBox(parent);
            // Editable, so the list only suggests: setModelData reads the combo's text, and a
            // value outside the list can be typed.
            combo->setEditable(true);
            combo->addItems(column.pickList);
            // The list shows its entries whole, however narrow the column.
            combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 2 * combo->view()->frameWidth() + 24);
            return combo;
        }
        if (!column.editMask.isEmpty())
            return new MaskEdit(column.editMask, parent);
        // Plain cells get Qt's own editor. For text fields it is limited to the field's size,
        // where a size of 0 means that no limit is set here.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const Dataset* dataset = m_grid->dataset();
            const int field = m_grid->datasetModel()->fieldIndex(index.column());
            if (dataset && field >= 0 && isTextType(dataset->field(field).dataType()) &&
                dataset->field(field).size() > 0)
                line->setMaxLength(dataset->field(field).size());
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Sets the text instead of choosing an item, so a stored value missing from the pick
            // list still shows.
            combo->setEditText(text);
            // What the user types replaces the value, as in the other cells.
            if (combo->lineEdit())
                combo->lineEdit()->selectAll();
        }
        else if (auto* mask = qobject_cast<MaskEdit*>(editor))
            mask->setValue(text);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Editors of a kind not handled here go back to the base class, which reads them through
        // its own property mechanism and skips the takesText and untouched-cell checks below.
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* mask = qobject_cast<MaskEdit*>(editor))
            text = mask->value();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            text = line->text();
        else
            return QStyledItemDelegate::setModelData(editor, model, index);
        // A column with takesText receives the text itself and the model writes nothing. This
        // comes before the untouched-cell test, so the handler is called even when the text did
        // not change.
        if (const GridColumn column = m_grid->column(index.column()); column.takesText) {
            column.takesText(index.row(), text);
            return;
        }
        // An untouched cell leaves the record as it is.
        if (text == index.data(Qt::EditRole).toString())
            return;
        // The result is not looked at here: a refused write leaves its reason in the model's
        // lastError(), which DBGrid::closeEditor shows.
        model->setData(index, text, Qt::EditRole);
    }

private:
    DBGrid* m_grid;
};

}  // namespace

// ---- DatasetModel -------------------------------------------------------------------------

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataSource(DataSource* source)
{
    // The old source must be let go first, or its signals would go on resetting a model that now
    // shows another one.
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &DataSource::rowsChanged, this, &DatasetModel::reset)
                      << connect(source, &DataSource::stateChanged, this, &DatasetModel::stateChanged)
                      << connect(source, &DataSource::dataChanged, this, [this](Field* field) {
                             // A change to one field repaints the current record. A signal without
                             // a field is left to DBGrid, which then moves its current cell to the
                             // dataset's row.
                             if (field)
                                 rowChanged();
                         });
    }
    reset();
}

Dataset* DatasetModel::dataset() const
{
    // An inactive source counts as no dataset, so callers have one null test for "no source" and
    // "closed", and the table then has no rows.
    return m_source && m_source->isActive() ? m_source->dataset() : nullptr;
}

void DatasetModel::setColumns(std::vector<GridColumn> columns)
{
    m_columns = std::move(columns);
    reset();
}

std::vector<GridColumn> DatasetModel::effectiveColumns() const
{
    // Columns set by hand win, even while the dataset is closed. With none, the list is built
    // again from the dataset on each call, so a change made to the returned copy is lost unless it
    // is handed to setColumns.
    if (!m_columns.empty())
        return m_columns;
    std::vector<GridColumn> columns;
    if (const Dataset* ds = dataset()) {
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const Field& field = ds->field(i);
            if (!field.isVisible())
                continue;
            GridColumn column;
            column.fieldName = field.name();
            // A label equal to the field name says nothing new, so the title then comes from
            // columnCaption, as it does for an empty label.
            const bool named = !field.displayLabel().isEmpty() && field.displayLabel() != field.name();
            column.title = named ? field.displayLabel() : columnCaption(field.name());
            columns.push_back(column);
        }
    }
    return columns;
}

void DatasetModel::reset()
{
    // m_shown is the snapshot that columnCount, data and the headers use, so it may change only
    // between begin and end. The modelReset signal sent at the end makes DBGrid lay out its
    // columns and find its row again.
    beginResetModel();
    m_shown = effectiveColumns();
    m_shownRows = rowCount();
    endResetModel();
}

// A record that starts or ends an edit keeps the rows as they are: a reset would close the cell
// being edited and lose the grid's current cell. Only a row added or dropped, or a dataset opened
// or closed, changes the rows.
void DatasetModel::stateChanged()
{
    // With 10 rows shown, an inserted record makes 11 and resets the model; starting to edit one
    // of the 10 keeps the count and only repaints the cells.
    if (!dataset() || rowCount() != m_shownRows) {
        reset();
        return;
    }
    // With no rows there is no last cell to name, so nothing is sent.
    if (m_shownRows > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, columnCount() - 1));
}

void DatasetModel::rowChanged()
{
    const Dataset* ds = dataset();
    // The row is checked against the current count because the dataset may have no current record,
    // for which -1 stands here.
    const int row = ds ? ds->currentRow() : -1;
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    const Dataset* ds = dataset();
    // A table has no child rows, so a valid parent gives 0, as Qt expects of flat models.
    return parent.isValid() || !ds ? 0 : ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int DatasetModel::fieldIndex(int column) const
{
    // Looks the field up by name on each call, so a dataset reopened with its fields in another
    // order still fills the right columns. A column whose field is not found gives -1 and becomes
    // an empty cell that cannot be edited.
    const Dataset* ds = dataset();
    if (!ds || column < 0 || column >= int(m_shown.size()))
        return -1;
    const Field* field = ds->findField(m_shown[column].fieldName);
    return field ? field->index() : -1;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    const Dataset* ds = dataset();
    const int field = fieldIndex(index.column());
    // The view may ask for a row that the dataset has already dropped, before the reset reaches
    // it; such a cell is empty.
    if (!ds || field < 0 || index.row() >= ds->recordCount())
        return {};
    const GridColumn& column = m_shown[index.column()];
    const bool checkBox = isCheckBox(ds->field(field), column);
    switch (role) {
        case Qt::DisplayRole:
            return cellText(index.row(), index.column());
        case Qt::EditRole:
            // A mark shown as a check box is edited through the check, never typed.
            return checkBox ? QVariant() : QVariant(cellText(index.row(), index.column()));
        case Qt::CheckStateRole:
            if (!checkBox)
                return {};
            // A null mark shows as unchecked, the same as false.
            return int(!ds->isNullAt(index.row(), field) && ds->valueAt(index.row(), field).toBool() ? Qt::Checked
                                                                                                        : Qt::Unchecked);
        case Qt::TextAlignmentRole: {
            // An alignment set on the column wins; otherwise numbers go to the right and the rest
            // to the left.
            const Qt::Alignment own = column.alignment;
            if (own)
                return int(own | Qt::AlignVCenter);
            return int((isNumericType(ds->field(field).dataType()) ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        case Qt::FontRole:
            // rowStyle is called again for each cell and each of these roles, so a handler should
            // be quick.
            if (rowStyle && rowStyle(index.row()).bold) {
                // Only the bold attribute is set on this font; Qt's delegate takes family and size
                // from the view's font.
                QFont negrito;
                negrito.setBold(true);
                return negrito;
            }
            return {};
        case Qt::ForegroundRole:
        case Qt::BackgroundRole: {
            if (!rowStyle)
                return {};
            const RowStyle estilo = rowStyle(index.row());
            const QColor& cor = role == Qt::ForegroundRole ? estilo.color : estilo.background;
            // An invalid colour means none was chosen, and the empty answer lets the view use its
            // palette.
            return cor.isValid() ? QVariant(cor) : QVariant();
        }
        default:
            return {};
    }
}

QString DatasetModel::cellText(int row, int column) const
{
    const Dataset* ds = dataset();
    const int field = fieldIndex(column);
    // Nulls end here as empty text, so neither the words of a mark nor shownAs ever sees one.
    if (!ds || field < 0 || row < 0 || row >= ds->recordCount() || ds->isNullAt(row, field))
        return {};
    const GridColumn& shown = m_shown[column];
    switch (ds->field(field).dataType()) {
        case FieldType::Boolean:
            if (shown.markTexts.size() < 2)
                return {};
            // The first word stands for true and the second for false, the same order assignMark
            // reads them in.
            return ds->valueAt(row, field).toBool() ? shown.markTexts.at(0) : shown.markTexts.at(1);
        case FieldType::DateTime: {
            const QDateTime value = ds->valueAt(row, field).toDateTime();
            if (!shown.dateTimeFormat.isEmpty())
                return value.toString(shown.dateTimeFormat);
            return shownDateTime(value, false);
        }
        default:
            // shownAs receives the field's display text, not its raw value, and is not applied to
            // marks and date-times. The result serves the edit role too, so an editor opens with
            // the text the cell shows.
            return shown.shownAs ? shown.shownAs(ds->displayTextAt(row, field)) : ds->displayTextAt(row, field);
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Dataset* ds = dataset();
    const int field = fieldIndex(index.column());
    // A cell can be changed only if the grid, the column, the field and the source all allow it.
    // It is then either checkable or editable, never both, so a check box does not open a text
    // editor.
    if (ds && field >= 0 && !m_readOnly && !m_shown[index.column()].readOnly &&
        !ds->field(field).isReadOnly() && m_source->canModify())
        flags |= isCheckBox(ds->field(field), m_shown[index.column()]) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Dataset* ds = dataset();
    const int field = fieldIndex(index.column());
    // Cleared before anything can fail, so lastError() speaks of the latest write and stays empty
    // when that write gave no reason.
    m_lastError.clear();
    if (!ds || field < 0)
        return false;
    const bool check = role == Qt::CheckStateRole && (flags(index) & Qt::ItemIsUserCheckable);
    // The flags are asked again because setData can be called without the view having checked
    // them.
    if (!check && (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)))
        return false;
    try {
        // Rows count from 0 and record numbers from 1: a write to row 4 goes to record 5. The move
        // must come before beginModify, which works on the current record, or the edit would land
        // on another one.
        if (ds->currentRow() != index.row())
            ds->setRecNo(index.row() + 1);
        if (!m_source->beginModify())
            return false;
        Field& target = ds->field(field);
        if (check)
            target.setAsBoolean(value.toInt() == Qt::Checked);
        else if (target.dataType() == FieldType::Boolean && m_shown[index.column()].markTexts.size() >= 2)
            assignMark(target, value.toString(), m_shown[index.column()].markTexts);
        else
            assignText(target, value.toString());
    } catch (const korv::db::Abort&) {
        // An Abort stops the write without a message; the other exceptions leave their text in
        // m_lastError. None of those caught here reaches Qt's event handling.
        return false;
    } catch (const korv::db::DbError& e) {
        m_lastError = e.userMessage();
        return false;
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row header is left to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_shown.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = m_shown[section];
    if (role == Qt::DisplayRole)
        return column.title;
    if (role == Qt::ForegroundRole && column.titleColor.isValid())
        return column.titleColor;
    return {};
}

// ---- DBGrid -------------------------------------------------------------------------------

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    // The model is set before modelReset is connected below, so the view's own handling of a reset
    // runs first. It clears the current cell and rebuilds the sections, after which the layout and
    // the dataset's row are applied.
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The row numbers decide the width of the row header (it grows with the number of rows).
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        followDataset();
    });
}

void DBGrid::setDataSource(DataSource* source)
{
    // Must come before the model changes its source, as the old one is read from the model. Only
    // connections to this grid are cut; the model drops its own.
    if (m_model->dataSource())
        disconnect(m_model->dataSource(), nullptr, this, nullptr);
    m_model->setDataSource(source);
    if (source) {
        connect(source, &DataSource::dataChanged, this, [this](Field* field) {
            if (!field)
                followDataset();
        });
    }
}

void DBGrid::setColumns(std::vector<GridColumn> columns)
{
    m_model->setColumns(std::move(columns));
}

GridColumn DBGrid::column(int index) const
{
    // Returns a copy, and a default column for an index out of range, so callers need no check of
    // their own but cannot change the grid through it.
    const auto columns = m_model->effectiveColumns();
    return index >= 0 && index < int(columns.size()) ? columns[index] : GridColumn();
}

void DBGrid::setColumnVisible(int index, bool visible)
{
    // Columns derived from the fields are first fixed as the grid's own, or the setting would have
    // nowhere to stay and be lost at the next reset.
    if (m_model->columns().empty())
        m_model->setColumns(m_model->effectiveColumns());
    if (index >= 0 && index < int(m_model->columns().size())) {
        m_model->columns()[index].visible = visible;
        setColumnHidden(index, !visible);
    }
}

void DBGrid::setColumnTitle(int index, const QString& title)
{
    auto columns = m_model->effectiveColumns();
    if (index >= 0 && index < int(columns.size())) {
        // The change goes through setColumns and so resets the model. Titles are not part of what
        // applyColumnLayout compares, so widths the user dragged are kept.
        columns[index].title = title;
        setColumns(std::move(columns));
    }
}

void DBGrid::setColumnWidthPixels(int index, int width)
{
    if (m_model->columns().empty())
        m_model->setColumns(m_model->effectiveColumns());
    if (index >= 0 && index < int(m_model->columns().size())) {
        // Stored as well as applied, so that defaultWidth returns it when the widths are set
        // again.
        m_model->columns()[index].width = width;
        setColumnWidth(index, width);
    }
}

void DBGrid::moveColumn(int from, int to)
{
    auto columns = m_model->effectiveColumns();
    if (from < 0 || to < 0 || from >= int(columns.size()) || to >= int(columns.size()))
        return;
    GridColumn moved = columns[from];
    // `to` is the final position, counted after the removal: moving 0 to 2 in A B C D leaves B C
    // D, then gives B C A D. For the last position the insert falls at the end of the shortened
    // list, which is valid.
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + to, moved);
    setColumns(std::move(columns));
}

int DBGrid::columnOfField(const QString& fieldName) const
{
    const auto columns = m_model->effectiveColumns();
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
}

void DBGrid::setRowSelect(bool wholeRow)
{
    setSelectionBehavior(wholeRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

int DBGrid::defaultWidth(const GridColumn& column) const
{
    // A width set on the column is in pixels and used as it is. Otherwise a title of 3 characters
    // over a field 10 wide, with digits of 7 pixels, gives 7 * 10 + 12 = 82. A field counts for 40
    // characters at most, a longer title counts in full, and no column is planned for fewer than
    // 4.
    if (column.width > 0)
        return column.width;
    int characters = column.title.size();
    if (const Dataset* ds = dataset()) {
        if (const Field* field = ds->findField(column.fieldName))
            characters = std::max(characters, std::min(field->displayWidth(), 40));
    }
    // Digits are wider than the average character, and most grid values are numbers or dates.
    const int characterWidth =
        std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')));
    return characterWidth * std::max(characters, 4) + 12;
}

void DBGrid::applyColumnWidths()
{
    const auto columns = m_model->effectiveColumns();
    for (int i = 0; i < int(columns.size()); ++i) {
        setColumnWidth(i, defaultWidth(columns[i]));
        setColumnHidden(i, !columns[i].visible);
    }
}

void DBGrid::applyColumnLayout()
{
    // Widths follow the columns and the fields only when those change: reopening the same
    // query, editing or posting keeps the widths the user dragged.
    const auto columns = m_model->effectiveColumns();
    QStringList columnsShape;
    for (const GridColumn& column : columns)
        columnsShape << column.fieldName << QString::number(column.width);
    const Dataset* ds = dataset();
    const QStringList fieldsShape = ds ? ds->fieldNames() : QStringList();
    const bool columnsChanged = columnsShape != m_widthColumns;
    // While the dataset is closed there are no field names to compare. If the columns are
    // unchanged that counts as no change and m_widthFields is kept, so the same query opened again
    // matches it.
    if (columnsChanged || (ds && fieldsShape != m_widthFields)) {
        m_widthColumns = columnsShape;
        if (ds || columnsChanged)
            m_widthFields = fieldsShape;
        applyColumnWidths();
        return;
    }
    // Visibility is applied even when the widths are left alone, since it is not part of the
    // compared shapes.
    for (int i = 0; i < int(columns.size()); ++i)
        setColumnHidden(i, !columns[i].visible);
}

void DBGrid::followDataset()
{
    const Dataset* ds = dataset();
    if (m_following || !ds)
        return;
    const int row = ds->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Setting the current cell calls currentChanged, which would otherwise try to move the dataset
    // in turn.
    m_following = true;
    // Keeps the user's column; with no current cell the column is -1 and the first one is taken.
    const int col = std::max(currentIndex().column(), 0);
    setCurrentIndex(m_model->index(row, col));
    m_following = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Dataset* ds = dataset();
    // Moving sideways within the record, or a move that came from the dataset, stops here.
    if (m_following || !ds || !current.isValid() || current.row() == ds->currentRow())
        return;
    // The move makes the dataset report back through the source; the flag keeps followDataset from
    // moving the cell while this is still under way.
    m_following = true;
    try {
        ds->setRecNo(current.row() + 1);
    } catch (const korv::db::Abort&) {
    } catch (const korv::db::DbError& e) {
        showWarning(this, e.userMessage());
    }
    // Must be cleared before the test below, because followDataset returns at once while it is
    // set.
    m_following = false;
    // A refused move (a record that cannot be posted) puts the grid back on the dataset's row.
    if (ds->currentRow() != current.row())
        followDataset();
    else if (m_alwaysShowEditor && (m_model->flags(current) & Qt::ItemIsEditable))
        QTableView::edit(current);
}

void DBGrid::selectRow(int row)
{
    // Through currentChanged this also moves the dataset to the row; a row out of range is
    // ignored.
    if (row >= 0 && row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, std::max(currentIndex().column(), 0)));
}

int DBGrid::currentRowIndex() const
{
    return currentIndex().row();
}

int DBGrid::currentColumnIndex() const
{
    return currentIndex().column();
}

QWidget* DBGrid::openEditor(int column)
{
    // With no current row the first one is used. The result is null when no editor opened, as for
    // a cell that is not editable.
    const QModelIndex index = m_model->index(std::max(currentIndex().row(), 0), column);
    setCurrentIndex(index);
    QTableView::edit(index);
    return activeEditor();
}

QWidget* DBGrid::activeEditor() const
{
    // In-place editors live on the viewport, the open one last.
    const auto editors = viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (auto it = editors.rbegin(); it != editors.rend(); ++it) {
        // An editor being closed is hidden before Qt deletes it, so hidden ones are passed over.
        if (state() == QAbstractItemView::EditingState && !(*it)->isHidden())
            return *it;
    }
    return nullptr;
}

void DBGrid::closeEditor(bool commit)
{
    QWidget* editor = activeEditor();
    if (!editor)
        return;
    // The commit needs the editor still open: it takes the text through the delegate's
    // setModelData. Without commit the typed text is dropped.
    if (commit)
        commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    showWarning(this, m_model->lastError());
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    // onKeyDown sees each key first, and returning true ends its handling, so neither onKeyPress
    // nor the table gets it.
    if (onKeyDown && onKeyDown(*event))
        return;
    // Keys without text, such as the arrows, skip this handler. Setting the key to null swallows
    // it; otherwise the table receives the original event.
    if (onKeyPress && event->text().size() == 1) {
        QChar key = event->text().at(0);
        onKeyPress(key);
        if (key.isNull())
            return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    // Ctrl with the right button asks for the layout instead of reaching the table, so the current
    // cell does not move. Without a request hook it is an ordinary click.
    if (event->button() == Qt::RightButton && (event->modifiers() & Qt::ControlModifier) &&
        s_layoutHooks.request) {
        s_layoutHooks.request(*this);
        return;
    }
    QTableView::mousePressEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The table handles the double click first, which may open an editor, so the handler and then
    // the signal run with the clicked cell already current.
    QTableView::mouseDoubleClickEvent(event);
    if (onDblClick)
        onDblClick();
    emit doubleClicked();
}

void DBGrid::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
    setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Drops the connection of an earlier menu, or a second call would make the menu pop up twice.
    // It cuts every other receiver of this signal as well.
    disconnect(this, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (menu) {
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            // In a scrolling view the position is relative to the viewport, so it is mapped from
            // there and not from the grid.
            if (m_popupMenu)
                m_popupMenu->popup(viewport()->mapToGlobal(at));
        });
    }
}

QString DBGrid::layoutSection() const
{
    // A window named "FrmPedido" with a grid named "grdItens" gives "FrmPedido.grdItens", so both
    // need stable object names that do not repeat.
    return window()->objectName() + QLatin1Char('.') + objectName();
}

std::vector<GridColumnLayout> DBGrid::columnLayouts() const
{
    std::vector<GridColumnLayout> layouts;
    const auto columns = m_model->effectiveColumns();
    // Width and visibility are read from the view, so what the user dragged is included. Qt
    // reports a width of 0 for a hidden column.
    for (int i = 0; i < int(columns.size()); ++i)
        layouts.push_back({columns[i].title, !isColumnHidden(i), columnWidth(i), columns[i].fieldName});
    return layouts;
}

void DBGrid::applyColumnLayouts(const std::vector<GridColumnLayout>& layouts)
{
    auto columns = m_model->effectiveColumns();
    // Two columns may share a title (the origin's and the destination's "Cod"): each layout is
    // taken once, the n-th column of a title getting the n-th layout of it.
    std::vector<bool> usado(layouts.size(), false);
    // Columns keep their order and take what their layout says; a column without a layout stays as
    // it is. With titles Cod, Nome, Cod and two layouts "Cod" of widths 50 and 80, the first
    // column gets 50 and the third 80.
    for (GridColumn& column : columns) {
        for (size_t i = 0; i < layouts.size(); ++i) {
            const GridColumnLayout& layout = layouts[i];
            if (usado[i] || layout.title != column.title)
                continue;
            usado[i] = true;
            column.visible = layout.visible;
            // A width of 0, as a hidden column gives, leaves the column's own width in place.
            if (layout.width > 0)
                column.width = layout.width;
            // A layout may also point the column at another field; an empty name keeps the present
            // one.
            if (!layout.fieldName.isEmpty())
                column.fieldName = layout.fieldName;
            break;
        }
    }
    setColumns(std::move(columns));
}

void DBGrid::setLayoutHooks(LayoutHooks hooks)
{
    // Grids already laid out do not change; the new load hook is used from the next loadLayout on.
    s_layoutHooks = std::move(hooks);
}

const DBGrid::LayoutHooks& DBGrid::layoutHooks()
{
    return s_layoutHooks;
}

void DBGrid::loadLayout()
{
    // With no load hook the grid keeps the columns it has.
    if (s_layoutHooks.load)
        s_layoutHooks.load(*this);
}

}  // namespace korv::ui
