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
    {"date arithmetic on an inline view's column",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"an aggregate of an inline view in ||",
     {3001,
      "refused: a DATE written as text in the session's date format is not translated for a "
      "PostgreSQL server by this client yet"}},
    {"AVG of SUM",
     {3001,
      "refused: the function ROUND is not translated for a PostgreSQL server by this client yet"}},
    {"count, sum and average per department",
     {3001,
      "refused: the function ROUND is not translated for a PostgreSQL server by this client yet"}},
    {"AVG over NVL counts every row",
     {3001,
      "refused: the function ROUND is not translated for a PostgreSQL server by this client yet"}},
    {"MIN and MAX of text and dates",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"grouping by an expression",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"NVL of a text",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"NVL with a date default",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"GREATEST and LEAST of numbers",
     {3001,
      "refused: the function GREATEST is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"DATE + days",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"days + DATE",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"DATE - days",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"DATE + a fraction of a day",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"DATE + a third of a day rounds to the second",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"years of service",
     {3001,
      "refused: the function TRUNC is not translated for a PostgreSQL server by this client yet"}},
    {"TO_CHAR of DATE + 1",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"ADD_MONTHS and a text date",
     {3001,
      "refused: the function ADD_MONTHS is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"a date escape plus days",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"TRUNC of a DATE compared",
     {3001,
      "refused: the function TRUNC is not translated for a PostgreSQL server by this client yet"}},
    {"|| with a DATE uses the session format",
     {3001,
      "refused: a DATE written as text in the session's date format is not translated for a "
      "PostgreSQL server by this client yet"}},
    {"CONCAT",
     {3001,
      "refused: the function CONCAT is not translated for a PostgreSQL server by this client yet"}},
    {"UPPER, LOWER and LENGTH",
     {3001,
      "refused: the function UPPER is not translated for a PostgreSQL server by this client yet"}},
    {"SUBSTR and INSTR",
     {3001,
      "refused: the function SUBSTR is not translated for a PostgreSQL server by this client yet"}},
    {"SUBSTR of a DATE reads its text",
     {3001,
      "refused: a DATE written as text in the session's date format is not translated for a "
      "PostgreSQL server by this client yet"}},
    {"LENGTH of a DATE",
     {3001,
      "refused: a DATE written as text in the session's date format is not translated for a "
      "PostgreSQL server by this client yet"}},
    {"a heading for a report line",
     {3001,
      "refused: the function RPAD is not translated for a PostgreSQL server by this client yet"}},
    {"TO_CHAR of a number with a mask",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"TO_NUMBER of a text in arithmetic",
     {3001,
      "refused: the function TO_NUMBER is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"a CHAR value is stored blank-padded",
     {3001,
      "refused: the function LENGTH is not translated for a PostgreSQL server by this client yet"}},
    {"LIKE on a DATE reads its text",
     {3001,
      "refused: a DATE written as text in the session's date format is not translated for a "
      "PostgreSQL server by this client yet"}},
    {"MOD and ROUND",
     {3001,
      "refused: the function MOD is not translated for a PostgreSQL server by this client yet"}},
    {"a text stored into a DATE column is read in the session format",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"INSERT converts each value to its column's type",
     {3001,
      "refused: the function TO_CHAR is not translated for a PostgreSQL server by this client "
      "yet"}},
    {"UPDATE with arithmetic, NVL and a date condition", {3001, "refused: the value  SAL / 2"}},
    {"|| in the values", {3001, "refused: the value  'NEW ' || 'DEPT'"}},
    {"a CHAR column set is padded to its length",
     {3001,
      "refused: the function LENGTH is not translated for a PostgreSQL server by this client yet"}},
    {"an owner before the table", {3001, "refused: the value  LOC || '!' "}},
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
