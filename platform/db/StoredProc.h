#pragma once

#include <QString>

#include "platform/db/Dataset.h"

namespace korv::db {

struct ProcedureInfo;

// A PostgreSQL function called the way the old stored-procedure component was: by name, with
// its parameter list read from the catalogue (cached per connection). An argument `name` is the
// parameter "@NAME"; OUT and INOUT arguments are output and input-output parameters; a scalar
// function's result is "@RETURN_VALUE". A set-returning function opens as a dataset (open());
// execute() runs any other and fills the output parameters.
//
// Text inputs are cut to their declared size. PostgreSQL keeps no length for function
// arguments, so declared sizes come from the table dbo.procedure_param_size (proc_name,
// param_name, size), when the database has it; size can also be set by hand on the parameter.
class StoredProc : public Dataset {
    Q_OBJECT
public:
    explicit StoredProc(QObject* parent = nullptr);
    StoredProc(Connection* connection, const QString& procedureName, QObject* parent = nullptr);
    ~StoredProc() override;

    // "STORED_X", "dbo.STORED_X", "[dbo].[STORED_X];1" all name dbo.stored_x.
    void setProcedureName(const QString& name);
    const QString& procedureName() const { return m_procedureName; }
    // The schema-qualified, lower-case function name.
    QString functionName() const;

    // Reads the parameter list (from the per-connection cache when there); values are kept for
    // parameters of the same name.
    void refreshParameters();
    // The parameter list, read from the catalogue on first use; parameters() is the same.
    Params& params() override;
    Params& parameters() { return params(); }
    Param* findParam(const QString& name) { return parameters().find(name); }
    bool returnsSet();

    // execute() (of Dataset) runs the function; afterwards output and input-output parameters
    // and "@RETURN_VALUE" hold the results.

    // The statement that describes, one row each, the functions named without schema (lower
    // case, as the callers' names give them) in the text array bound to `$namesParameter`. The
    // rows of its answer handed to keepDescriptions() spare those functions' first calls on the
    // session their reading of the catalogue: a warm-up sends it without waiting.
    static QString describingStatement(Connection& connection, int namesParameter);
    static void keepDescriptions(Connection& connection, pg_result* result);

    // Copies procedure name and parameter values from an equal component (e.g. one on another
    // connection, for a background thread).
    void copyFrom(StoredProc& other);

protected:
    void buildCommand(Command& command) override;
    void afterExecute(const ResultPtr& result) override;

private:
    void ensureParameters();
    // What the catalogue says about the function, read once per session of the connection.
    const ProcedureInfo& info();
    QString m_procedureName;
    std::shared_ptr<ProcedureInfo> m_info;
    quint64 m_infoSession = 0;
    bool m_returnsSet = false;
    bool m_parametersRead = false;
    // Where the parameter list was when the last call's command was built.
    const Param* m_commandListStart = nullptr;
    int m_commandListSize = -1;
};

}  // namespace korv::db
