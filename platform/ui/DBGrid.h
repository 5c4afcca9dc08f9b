#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

#include "platform/db/Caption.h"
#include "platform/ui/DataSource.h"

namespace korv::ui {

using korv::db::columnCaption;

// One column of a grid: the field it shows and how.
struct GridColumn {
    QString fieldName;
    QString title;
    int width = 0;  // pixels; 0: from the field's display width
    bool visible = true;
    bool readOnly = false;
    Qt::Alignment alignment = {};  // none: numbers right, everything else left
    QStringList pickList;          // offered choices while editing
    QColor titleColor;             // invalid: the normal colour
    QString editMask;              // mask of the in-place editor
    // A mark (a boolean field) shows as a check box; a screen that words it instead gives the
    // texts of a set and a cleared mark ({"S", "N"}), which typing in the cell also takes.
    QStringList markTexts;
    // How a date and time shows (a QDateTime format); empty: "dd/MM/yyyy HH:mm", or the date
    // alone when the time is midnight (a value that holds a date alone).
    QString dateTimeFormat;
    // The words a column shows for a field's text (a code shown by its name); unset: the text.
    std::function<QString(const QString& text)> shownAs;
    // When set, the text typed or picked in a cell goes here, with the cell's row (0-based),
    // instead of into the record (a choice that marks other rows than its own). An editor may
    // hand its text over more than once as it closes.
    std::function<void(int row, const QString& text)> takesText;
};

// The layout of one column as it is saved and restored: matched by its title.
struct GridColumnLayout {
    QString title;
    bool visible = true;
    int width = 0;
    QString fieldName;
};

// The rows of a dataset as an item model: one row per visible record, one column per grid
// column. Edits go to the dataset's current record (the model moves to the row first).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    korv::db::Dataset* dataset() const;

    // Without columns of its own the model shows every visible field of the dataset.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    std::vector<GridColumn>& columns() { return m_columns; }
    // The columns in use: the given ones, or the dataset's visible fields.
    std::vector<GridColumn> effectiveColumns() const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The dataset field of a column (-1 when none).
    int fieldIndex(int column) const;
    // What a cell shows: the field's display text, a date and time without seconds, a mark as
    // the column's words (empty when it shows as a check box).
    QString cellText(int row, int column) const;
    QString lastError() const { return m_lastError; }

    // How a whole row is drawn (0-based among the visible records): in bold, a text and a
    // background colour of its own; unset or invalid colours: the normal look.
    struct RowStyle {
        bool bold = false;
        QColor color;       // the text's
        QColor background;
    };
    std::function<RowStyle(int row)> rowStyle;

private:
    void rowChanged();
    void stateChanged();

    QPointer<DataSource> m_source;
    std::vector<GridColumn> m_columns;
    std::vector<GridColumn> m_shown;  // cache of effectiveColumns()
    int m_shownRows = 0;              // the rows the views were last told of
    bool m_readOnly = false;
    QString m_lastError;
    QList<QMetaObject::Connection> m_connections;
};

// Data grid over a data source: read-only lists or in-place editing, whole-row selection,
// current row following the dataset both ways, hooks for keys, double click, the popup menu
// and saved column layouts.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_model->dataSource(); }
    korv::db::Dataset* dataset() const { return m_model->dataset(); }
    DatasetModel* datasetModel() const { return m_model; }

    // Columns in display order.
    void setColumns(std::vector<GridColumn> columns);
    int columnCountShown() const { return m_model->columnCount(); }
    GridColumn column(int index) const;
    void setColumnVisible(int index, bool visible);
    void setColumnTitle(int index, const QString& title);
    void setColumnWidthPixels(int index, int width);
    // Moves a column to another display position.
    void moveColumn(int from, int to);
    // The column showing a field (names compared without case), -1 when none.
    int columnOfField(const QString& fieldName) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_model->isReadOnly(); }
    void setRowSelect(bool wholeRow);
    // The in-place editor opens as soon as a cell becomes current.
    void setAlwaysShowEditor(bool on) { m_alwaysShowEditor = on; }

    // Makes a row (0-based) current; the dataset moves with it.
    void selectRow(int row);
    int currentRowIndex() const;
    int currentColumnIndex() const;
    // Opens the in-place editor of a cell of the current row.
    QWidget* openEditor(int column);
    // Closes the open editor, writing its text to the record when `commit`.
    void closeEditor(bool commit);
    QWidget* activeEditor() const;

    // Hooks. onKeyDown returns true when it consumed the key; onKeyPress may change or drop (null
    // character) a typed character.
    std::function<bool(QKeyEvent&)> onKeyDown;
    std::function<void(QChar&)> onKeyPress;
    std::function<void()> onDblClick;
    // The popup menu of the right button.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return m_popupMenu; }

    // Saved layouts: the section name ("Form.Grid"), the current layout, and applying one
    // (columns matched by title; a missing title keeps its column as it is).
    QString layoutSection() const;
    std::vector<GridColumnLayout> columnLayouts() const;
    void applyColumnLayouts(const std::vector<GridColumnLayout>& layouts);

    // Application-wide layout hooks: `load` runs for each grid shown by screens that apply the
    // saved layouts, `request` when the user asks for the layout dialog (Ctrl with the right
    // button).
    struct LayoutHooks {
        std::function<void(DBGrid&)> load;
        std::function<void(DBGrid&)> request;
    };
    static void setLayoutHooks(LayoutHooks hooks);
    static const LayoutHooks& layoutHooks();
    // Runs the load hook on this grid (done by the form opener).
    void loadLayout();

signals:
    void doubleClicked();

protected:
    // The view's own closeEditor(editor, hint) stays reachable beside closeEditor(bool).
    using QTableView::closeEditor;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDataset();
    void applyColumnWidths();
    void applyColumnLayout();
    int defaultWidth(const GridColumn& column) const;

    DatasetModel* m_model;
    QPointer<QMenu> m_popupMenu;
    // The columns and the fields the current widths were computed for.
    QStringList m_widthColumns;
    QStringList m_widthFields;
    bool m_following = false;
    bool m_alwaysShowEditor = false;
};

}  // namespace korv::ui
