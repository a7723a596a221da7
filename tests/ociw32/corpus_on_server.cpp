// The query corpus on a PostgreSQL server: the SQLite file's tables are copied into a schema of
// the test's own (server_schema.h) and the client logs on to it.
//
// kListed holds the cases that fail on the server today, each with its code and the reason:
// ORA-03001 where the client refuses a form it does not yet write for the server. The forms
// are translated for the server step by step, and a case that gives its result is taken off
// the list.
#include <sqlite3.h>

#include <cstdio>
#include <map>

#include "corpus_back_end.h"
#include "support/server_schema.h"

namespace ociw32_test {
namespace {

const std::map<std::string_view, CorpusOutcome> kListed = {
    // An owner names a schema of the server, and the test's tables are in a schema of their
    // own: SCOTT.DEPT is unknown there, and so the type of the column that LOC || '!' is
    // stored into.
    {"an owner before the table", {3001, "refused: the value LOC || '!' into an unknown column"}},
    // The server stores no query's rows by Oracle's conversions yet; the LONG in the query is
    // then not reached.
    {"INSERT INTO MEMOS (ID, TAG) SELECT ID + 10, UPPER(NOTE) FROM MEMOS",
     {3001, "refused: INSERT ... SELECT on the server"}},
};

class ServerCorpus : public CorpusBackEnd {
public:
    std::string Open(const std::string& path, std::string* why, bool* fatal) override {
        if (!quex_test::ServerGiven(why, fatal)) return "";
        *fatal = true;
        schema_ = std::make_unique<quex_test::ServerSchema>();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            *why = "cannot read " + path;
            sqlite3_close(db);
            return "";
        }
        bool copied = schema_->error().empty() && schema_->CopyTables(db);
        sqlite3_close(db);
        if (!copied) {
            *why = "cannot copy the tables to the server: " + schema_->error();
            return "";
        }
        return schema_->ConnectString();
    }

    const CorpusOutcome* Listed(std::string_view what) const override {
        auto found = kListed.find(what);
        return found != kListed.end() ? &found->second : nullptr;
    }

private:
    std::unique_ptr<quex_test::ServerSchema> schema_;
};

}  // namespace

std::unique_ptr<CorpusBackEnd> MakeCorpusBackEnd() { return std::make_unique<ServerCorpus>(); }

}  // namespace ociw32_test
