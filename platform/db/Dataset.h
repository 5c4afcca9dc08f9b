#pragma once

// Dataset: rows of a query with the record semantics the screens rely on.
//
// Signals for data-aware controls (none fire between disableControls() and the matching
// enableControls(), which then emits dataSetChanged() once):
//   stateChanged(state)  the state changed (inactive, browse, insert, edit).
//   dataChanged(field)   a value of the current record changed: `field` when one field was set,
//                        nullptr when the whole record changed (post, cancel, refresh of the row).
//   scrolled()           another record became current (navigation, locate, bookmark, recNo).
//   dataSetChanged()     the rows changed as a whole: open, close, refresh, filter, sort,
//                        insert/append/delete of a row, cancel of an inserted row, cancelBatch.
//   recordUpdating()     updateRecord() was called (post calls it first): controls holding a
//                        value typed but not yet written write it now; one that cannot calls
//                        refuseRecordUpdate(), and the post stops silently.
//
// Before-event handlers refuse an action by throwing korv::db::Abort (silent) or any other
// exception (reported); the action is then not done.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Value.h"

namespace korv::db {

enum class DatasetState { Inactive, Browse, Insert, Edit };

// Where posted changes go.
enum class UpdateMode {
    Cached,  // batch-optimistic: inserts, edits and deletes stay in memory until cancelBatch()
             // or a reopen; the owner saves them through record procedures
    Direct,  // post and delete write INSERT, UPDATE or DELETE to the update table by its key
};

enum class RecordStatus { Unchanged, Modified, Inserted, Deleted };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text values match as prefixes
};

// A stable reference to a record, valid until the dataset is closed.
struct Bookmark {
    int id = -1;
    bool isValid() const { return id >= 0; }
    bool operator==(const Bookmark&) const = default;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject* parent = nullptr);
    Dataset(Connection* connection, const QString& sql, QObject* parent = nullptr);
    ~Dataset() override;

    // --- Connection, SQL and parameters -------------------------------------------------------
    Connection* connection() const { return m_connection; }
    void setConnection(Connection* connection);  // closes an open dataset
    const QString& sql() const { return m_sql; }
    void setSql(const QString& sql);  // closes an open dataset; markers are parsed again
    // Parameters, one per `:name` marker occurrence in text order.
    virtual Params& params();
    const Params& params() const;
    int paramCount() const { return params().count(); }
    Param& paramByName(const QString& name) { return params().byName(name); }
    // Values by position of occurrence: too few throw DbError (ParameterCount) before anything is
    // sent, extra ones are ignored.
    void setParamValues(const QVariantList& values) { params().assignByPosition(values); }
    // Seconds a statement of this dataset may run (0: the connection's default).
    int commandTimeout() const { return m_commandTimeoutSeconds; }
    void setCommandTimeout(int seconds) { m_commandTimeoutSeconds = seconds; }

    // --- Running ------------------------------------------------------------------------------
    // Describes the statement on the server: parameter types become known, nothing runs.
    void prepare();
    bool isPrepared() const;
    void open();
    // Opens without rows and without running the statement: its fields as the server describes
    // it (prepared once per session, so no request once it was). For a question whose answer is
    // known to be empty, such as the rows of a record that has no key yet.
    void openEmpty();
    // As openTogether below, for datasets gathered at run time (several parts of a screen each
    // adding the lists it shows).
    static void openTogether(std::span<Dataset* const> datasets);
    // Opens the datasets not yet open with one round trip for all of them (their statements go
    // to the server together), in order. The first failure is thrown: the datasets before it are
    // open, the ones after it stay closed. A dataset with its own command timeout, a script
    // without parameters or one of another session is opened by itself.
    static void openTogether(std::initializer_list<Dataset*> datasets);
    // Runs the commands of the datasets (as execute() does, none opened) with one round trip, in
    // order; outside a transaction they make one, so that a failure leaves nothing of the
    // others. The first failure is thrown.
    static void executeTogether(std::initializer_list<Dataset*> datasets);
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    // Runs a command (insert, update, call ...); returns the rows affected.
    qint64 execute();
    // Runs the query again with the current parameters, keeping the current record when its
    // key (the first field) is still there.
    void refresh();

    DatasetState state() const { return m_state; }

    // --- Fields -------------------------------------------------------------------------------
    int fieldCount() const;
    Field& field(int index) const;
    // By name, ignoring letter case; fieldByName throws DbError (FieldNotFound) naming the field.
    Field& fieldByName(const QString& name) const;
    Field* findField(const QString& name) const;
    // The same for a name given as Latin-1 text (a literal), found without building a QString:
    // the pricing reads fields by such names some thousand times a run.
    Field& fieldByName(QLatin1String name) const;
    Field* findField(QLatin1String name) const;
    QStringList fieldNames() const;

    // --- Navigation ---------------------------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // 1-based number of the current record among the visible ones (0 when there is none).
    int recNo() const;
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& bookmark);
    bool bookmarkValid(const Bookmark& bookmark) const;

    // Grid access without scrolling: row is 0-based among the visible records. In insert or
    // edit state the current row shows its edit buffer.
    Variant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    bool isNullAt(int row, int fieldIndex) const;
    // The 0-based row of the current record (-1 when none).
    int currentRow() const;

    // --- Editing ------------------------------------------------------------------------------
    void append();
    void insert();
    void edit();
    // Has the data-aware controls write what was typed into them (see recordUpdating()); throws
    // Abort when one of them refuses. post() does this first.
    void updateRecord();
    void refuseRecordUpdate() { m_recordUpdateRefused = true; }
    void post();
    void cancel();
    void deleteRecord();
    // Adds a row the database holds already, read by another query (`values` in this dataset's
    // field order), before the visible row `row` (after the last when past it), as a Direct post
    // of it would leave it: no pending change, null old values, gone at the next open and at
    // cancelBatch(). It becomes the current record. Saves reading a long list again for one row.
    void insertReadRow(int row, std::vector<Variant> values);
    // Setting a field in browse state enters edit state first (on by default).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    UpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    // Direct mode: the table written and its key fields. When not set, the table is the single
    // table the columns come from and the key its primary key.
    void setUpdateTable(const QString& table, const QStringList& keyFields = {});

    // Cached mode.
    RecordStatus recordStatus() const;
    bool hasPendingChanges() const;
    // Discards every pending insert, edit and delete of the batch (cancels the current edit).
    void cancelBatch();
    // Bookmarks of the records with pending changes (deleted ones included), in record order.
    std::vector<Bookmark> pendingRecords() const;

    // --- Controls -----------------------------------------------------------------------------
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- Filter, locate, sort, master-detail ----------------------------------------------------
    // Client-side filter: comparisons (= <> < > <= >=) of fields with quoted texts ('it''s'),
    // numbers or other fields, joined by AND, OR, NOT and parentheses; names ignore case.
    // A malformed expression throws DbError (Usage) when the filter is set.
    void setFilter(const QString& expression);
    const QString& filter() const { return m_filterText; }
    // A filter of typed values beside the expression (both must hold): the function reads a
    // row's fields by name and answers whether the row is shown. Typed texts compared this way
    // are never parsed as an expression. An empty function removes it.
    using RecordFilter = std::function<bool(const std::function<Variant(const QString& field)>& value)>;
    void setRecordFilter(RecordFilter filter);
    bool hasRecordFilter() const;
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }
    // Texts in filters compare without regard to letter case unless this is switched off.
    void setFilterCaseInsensitive(bool on);
    // Moves to the first visible record whose fields (names separated by ';') equal the values;
    // returns false and stays put when none does.
    bool locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& fieldName, const Variant& value, LocateOptions options = {})
    {
        return locate(fieldName, QVariantList{value}, options);
    }
    // Client-side sort: "NAME", "NAME DESC", "A ASC, B DESC"; empty for the server's order.
    void setSort(const QString& sort);
    const QString& sort() const { return m_sortText; }
    // Master-detail: whenever the master opens or moves, every parameter of this dataset named
    // like a master field takes that field's value and this dataset reopens; it closes with the
    // master.
    void setMaster(Dataset* master);
    Dataset* master() const { return m_master; }

    // --- Events (one handler each) --------------------------------------------------------------
    using Handler = std::function<void(Dataset&)>;
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, beforeEdit, afterEdit;
    Handler beforePost, afterPost, beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete, beforeScroll, afterScroll;
    Handler onNewRecord;

signals:
    void stateChanged(korv::db::DatasetState state);
    void dataChanged(korv::db::Field* field);
    void scrolled();
    void dataSetChanged();
    void recordUpdating();

protected:
    // The statement to run and its parameter values; StoredProc builds its own call.
    struct Command {
        QByteArray sql;
        std::vector<const Param*> inputs;
    };
    // Fills `command` (its list emptied first; the dataset reuses one for every statement it runs).
    virtual void buildCommand(Command& command);
    virtual void afterExecute(const ResultPtr& result);
    void openResult(const ResultPtr& result);
    Connection& requireConnection() const;
    // The parameter list as it stands, its markers not read again (for a command of its own).
    Params& paramList();
    static void runHandler(const Handler& handler, Dataset& dataset);

private:
    friend class Field;
    struct Impl;
    std::unique_ptr<Impl> d;

    QPointer<Connection> m_connection;
    QString m_sql;
    DatasetState m_state = DatasetState::Inactive;
    UpdateMode m_updateMode = UpdateMode::Cached;
    bool m_eof = true;
    bool m_bof = true;
    bool m_autoEdit = true;
    bool m_readOnly = false;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = true;
    bool m_recordUpdateRefused = false;
    int m_commandTimeoutSeconds = 0;
    int m_disableCount = 0;
    QString m_filterText;
    QString m_sortText;
    QPointer<Dataset> m_master;

    // Used by Field.
    Variant currentValue(int fieldIndex) const;
    bool currentIsNull(int fieldIndex) const;
    QString currentString(int fieldIndex) const;
    qint64 currentInteger(int fieldIndex) const;
    Variant currentOldValue(int fieldIndex) const;
    // The server's text of a current value not changed in memory (false when it was changed,
    // or there is no current record; `text` is null for a null value).
    bool currentRawText(int fieldIndex, const char*& text, int& length) const;
    // `value` already of the field's type.
    void setCurrentValue(Field& field, const Variant& value);

    void setState(DatasetState state);
    void notifyData(Field* field);
    void notifyScroll();
    void notifyDataSet();
    void moveToRow(int row, bool fireEvents = true);
    void rebuildView();
    // Rebuilds the visible rows after the filter changed and moves to the first of them.
    void refilter();
    void checkActive() const;
    void checkBrowse() const;
    void masterChanged();
    void postDirect();
    void deleteDirect();
    ResultPtr runCommand();
    const PreparedStatement& bindCommand(Connection& connection);
    void finishOpen(const ResultPtr& result);
    // The commands of `datasets` (built and prepared) sent together; each result, checked in
    // order, is handed to `finish`.
    static void runTogether(Connection& connection, const std::vector<Dataset*>& datasets,
                            const std::function<void(Dataset&, const ResultPtr&)>& finish);
    int rowIdAt(int row) const;
    int currentRowId() const;
    const Variant* storedValue(int rowId, int fieldIndex) const;
    const Variant* committedValue(int rowId, int fieldIndex) const;
    Variant committedOrOriginal(int rowId, int fieldIndex) const;
    Variant rowValue(int rowId, int fieldIndex) const;
    Variant originalValue(int rowId, int fieldIndex) const;
    std::vector<Variant> rowValues(int rowId) const;
    void buildFields(const ResultPtr& result);
    void removeCurrentFromView();
    void discardEdit();
    void insertRecord(bool atEnd);
    void checkRequiredFields() const;
    void resolveUpdateTarget();
};

}  // namespace korv::db
