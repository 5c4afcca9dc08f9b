// The client library of PostgreSQL, loaded when the first connection opens rather than when the
// program starts. libpq brings some twenty libraries with it (TLS, Kerberos, LDAP ...), and
// loading and binding them was a large part of the start-up, while the program opens its first
// connection on a thread of its own (FuncaoGlobal/UDMDatabase.cpp), which loads them.
//
// The program is therefore not linked against libpq: each libpq function it calls is defined
// here, with the signature of libpq-fe.h, and calls the library's own, found in the library
// loaded on the first call. A libpq function used without its line here fails the link.
#include <dlfcn.h>
#include <libpq-fe.h>

#include <QtGlobal>

namespace {

// Stable since PostgreSQL 8.1: a change of the client's interface would change its name.
constexpr const char* kBibliotecaPq = "libpq.so.5";

// libpq and the libraries it brings find their own symbols before the program's: binding them
// then takes a fraction of the time. The address sanitizer refuses that flag.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kModoCarga = RTLD_NOW | RTLD_LOCAL;
#else
constexpr int kModoCarga = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

void* bibliotecaPq()
{
    static void* const biblioteca = [] {
        void* aberta = dlopen(kBibliotecaPq, kModoCarga);
        if (!aberta)
            qFatal("não foi possível carregar a biblioteca do PostgreSQL: %s", dlerror());
        return aberta;
    }();
    return biblioteca;
}

void* funcaoPq(const char* nome)
{
    void* funcao = dlsym(bibliotecaPq(), nome);
    if (!funcao)
        qFatal("a biblioteca do PostgreSQL não tem %s: %s", nome, dlerror());
    return funcao;
}

}  // namespace

// The library's function `nome`, looked up once, called with the arguments that follow.
#define KORV_CHAMA_PQ(nome, ...)                                                                  \
    static const auto propria = reinterpret_cast<decltype(&::nome)>(funcaoPq(#nome));             \
    return propria(__VA_ARGS__)

extern "C" {

PGconn* PQconnectdb(const char* conninfo) { KORV_CHAMA_PQ(PQconnectdb, conninfo); }
void PQfinish(PGconn* conn) { KORV_CHAMA_PQ(PQfinish, conn); }
ConnStatusType PQstatus(const PGconn* conn) { KORV_CHAMA_PQ(PQstatus, conn); }
PGTransactionStatusType PQtransactionStatus(const PGconn* conn) { KORV_CHAMA_PQ(PQtransactionStatus, conn); }
int PQserverVersion(const PGconn* conn) { KORV_CHAMA_PQ(PQserverVersion, conn); }
char* PQerrorMessage(const PGconn* conn) { KORV_CHAMA_PQ(PQerrorMessage, conn); }
int PQbackendPID(const PGconn* conn) { KORV_CHAMA_PQ(PQbackendPID, conn); }
PQnoticeReceiver PQsetNoticeReceiver(PGconn* conn, PQnoticeReceiver proc, void* arg)
{
    KORV_CHAMA_PQ(PQsetNoticeReceiver, conn, proc, arg);
}

PGresult* PQexec(PGconn* conn, const char* query) { KORV_CHAMA_PQ(PQexec, conn, query); }
PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    KORV_CHAMA_PQ(PQprepare, conn, stmtName, query, nParams, paramTypes);
}
PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat)
{
    KORV_CHAMA_PQ(PQexecPrepared, conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}
int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    KORV_CHAMA_PQ(PQsendPrepare, conn, stmtName, query, nParams, paramTypes);
}
int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat)
{
    KORV_CHAMA_PQ(PQsendQueryPrepared, conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}
PGresult* PQgetResult(PGconn* conn) { KORV_CHAMA_PQ(PQgetResult, conn); }
int PQsendQuery(PGconn* conn, const char* query) { KORV_CHAMA_PQ(PQsendQuery, conn, query); }
int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat)
{
    KORV_CHAMA_PQ(PQsendQueryParams, conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                  resultFormat);
}
int PQsocket(const PGconn* conn) { KORV_CHAMA_PQ(PQsocket, conn); }
int PQconsumeInput(PGconn* conn) { KORV_CHAMA_PQ(PQconsumeInput, conn); }
int PQisBusy(PGconn* conn) { KORV_CHAMA_PQ(PQisBusy, conn); }
PGresult* PQdescribePrepared(PGconn* conn, const char* stmt) { KORV_CHAMA_PQ(PQdescribePrepared, conn, stmt); }
int PQsendDescribePrepared(PGconn* conn, const char* stmt) { KORV_CHAMA_PQ(PQsendDescribePrepared, conn, stmt); }
int PQenterPipelineMode(PGconn* conn) { KORV_CHAMA_PQ(PQenterPipelineMode, conn); }
int PQexitPipelineMode(PGconn* conn) { KORV_CHAMA_PQ(PQexitPipelineMode, conn); }
int PQpipelineSync(PGconn* conn) { KORV_CHAMA_PQ(PQpipelineSync, conn); }
int PQputCopyData(PGconn* conn, const char* buffer, int nbytes) { KORV_CHAMA_PQ(PQputCopyData, conn, buffer, nbytes); }
int PQputCopyEnd(PGconn* conn, const char* errormsg) { KORV_CHAMA_PQ(PQputCopyEnd, conn, errormsg); }
int PQgetCopyData(PGconn* conn, char** buffer, int async) { KORV_CHAMA_PQ(PQgetCopyData, conn, buffer, async); }

ExecStatusType PQresultStatus(const PGresult* res) { KORV_CHAMA_PQ(PQresultStatus, res); }
char* PQresultErrorMessage(const PGresult* res) { KORV_CHAMA_PQ(PQresultErrorMessage, res); }
char* PQresultErrorField(const PGresult* res, int fieldcode) { KORV_CHAMA_PQ(PQresultErrorField, res, fieldcode); }
int PQntuples(const PGresult* res) { KORV_CHAMA_PQ(PQntuples, res); }
int PQnfields(const PGresult* res) { KORV_CHAMA_PQ(PQnfields, res); }
char* PQfname(const PGresult* res, int field_num) { KORV_CHAMA_PQ(PQfname, res, field_num); }
int PQfnumber(const PGresult* res, const char* field_name) { KORV_CHAMA_PQ(PQfnumber, res, field_name); }
Oid PQftable(const PGresult* res, int field_num) { KORV_CHAMA_PQ(PQftable, res, field_num); }
int PQftablecol(const PGresult* res, int field_num) { KORV_CHAMA_PQ(PQftablecol, res, field_num); }
Oid PQftype(const PGresult* res, int field_num) { KORV_CHAMA_PQ(PQftype, res, field_num); }
int PQfmod(const PGresult* res, int field_num) { KORV_CHAMA_PQ(PQfmod, res, field_num); }
char* PQcmdTuples(PGresult* res) { KORV_CHAMA_PQ(PQcmdTuples, res); }
char* PQcmdStatus(PGresult* res) { KORV_CHAMA_PQ(PQcmdStatus, res); }
char* PQgetvalue(const PGresult* res, int tup_num, int field_num) { KORV_CHAMA_PQ(PQgetvalue, res, tup_num, field_num); }
int PQgetlength(const PGresult* res, int tup_num, int field_num) { KORV_CHAMA_PQ(PQgetlength, res, tup_num, field_num); }
int PQgetisnull(const PGresult* res, int tup_num, int field_num) { KORV_CHAMA_PQ(PQgetisnull, res, tup_num, field_num); }
int PQnparams(const PGresult* res) { KORV_CHAMA_PQ(PQnparams, res); }
Oid PQparamtype(const PGresult* res, int param_num) { KORV_CHAMA_PQ(PQparamtype, res, param_num); }
void PQclear(PGresult* res) { KORV_CHAMA_PQ(PQclear, res); }
void PQfreemem(void* ptr) { KORV_CHAMA_PQ(PQfreemem, ptr); }

}  // extern "C"
