// libpq_module.h: the PostgreSQL client library as the server back end reaches it.
//
// The back end calls libpq only through the table of functions here. On POSIX the client does
// not link libpq: the table is filled from libpq.so.5, loaded by the dynamic loader's standard
// search at the first logon to a server, so that a process that only opens SQLite files never
// maps libpq nor the libraries it brings (TLS, Kerberos, LDAP). On Windows libpq is linked into
// the client and the table points at those functions.
//
// The process's library is loaded once, by whichever thread asks first, and kept (with its
// failure, when it could not be loaded) until the process ends: sessions and their results
// hold pointers into it, and nothing unloads it under them.
#ifndef OCIW32_PG_LIBPQ_MODULE_H
#define OCIW32_PG_LIBPQ_MODULE_H

#include <libpq-fe.h>

#include <memory>
#include <string>

// Every libpq function the back end calls: X(name) for each.
#define OCIW32_LIBPQ_FUNCTIONS(X) \
    X(PQclear)                    \
    X(PQcmdTuples)                \
    X(PQconnectdb)                \
    X(PQdescribePrepared)         \
    X(PQerrorMessage)             \
    X(PQexec)                     \
    X(PQexecParams)               \
    X(PQfinish)                   \
    X(PQfmod)                     \
    X(PQfname)                    \
    X(PQftable)                   \
    X(PQftablecol)                \
    X(PQftype)                    \
    X(PQgetisnull)                \
    X(PQgetlength)                \
    X(PQgetvalue)                 \
    X(PQnfields)                  \
    X(PQntuples)                  \
    X(PQprepare)                  \
    X(PQresStatus)                \
    X(PQresultErrorField)         \
    X(PQresultErrorMessage)       \
    X(PQresultStatus)             \
    X(PQsetNoticeProcessor)       \
    X(PQstatus)                   \
    X(PQtransactionStatus)

namespace ociw32 {

// The functions under their libpq names, each typed from libpq's own declaration, so that a
// call through the table is checked as a direct call would be.
struct LibpqFunctions {
#define OCIW32_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
    OCIW32_LIBPQ_FUNCTIONS(OCIW32_LIBPQ_MEMBER)
#undef OCIW32_LIBPQ_MEMBER
};

// The soname the POSIX client loads: libpq's, stable since PostgreSQL 8.
inline constexpr char kLibpqSoname[] = "libpq.so.5";

// One loaded libpq and its table, or the reason there is none. Owns the loader's handle and
// releases it when destroyed (the process's own is never destroyed).
class LibpqModule {
public:
#ifdef _WIN32
    // The libpq linked into the client.
    static std::unique_ptr<const LibpqModule> Linked();
#else
    // Loads `soname` through the dynamic loader's standard search and resolves every function
    // of the table. When the library cannot be loaded or lacks a function, the result holds
    // no functions and failure() names the library and gives the loader's words; the handle
    // is released at once.
    static std::unique_ptr<const LibpqModule> Load(const char* soname);
#endif
    ~LibpqModule();
    LibpqModule(const LibpqModule&) = delete;
    LibpqModule& operator=(const LibpqModule&) = delete;

    bool loaded() const { return failure_.empty(); }
    // Why the library is not at hand; empty when it is.
    const std::string& failure() const { return failure_; }
    // Only when loaded().
    const LibpqFunctions& functions() const { return functions_; }

private:
    LibpqModule() = default;

    void* handle_ = nullptr;  // the dynamic loader's handle; null for the linked library
    LibpqFunctions functions_;
    std::string failure_;
};

// The process's libpq: at the first call (from any thread) libpq.so.5, or the linked library on
// Windows, unless a test installed another before; loaded or not, it is kept. Null only when
// memory ran out before it was made.
const LibpqModule* ProcessLibpq();

// For tests of a process without a usable libpq: makes `module` the process's, when nothing has
// asked for the process's library yet. False (and `module` is dropped) once something has.
bool InstallProcessLibpq(std::unique_ptr<const LibpqModule> module);

// The table of the process's library, for code that works on a server connection: such a
// connection exists only when the library was loaded.
inline const LibpqFunctions& Libpq() { return ProcessLibpq()->functions(); }

}  // namespace ociw32

#endif  // OCIW32_PG_LIBPQ_MODULE_H
