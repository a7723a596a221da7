// Time to parse a report-style Oracle statement through the client over SQLite, and the
// translation alone. Three statements on the textbook schema in memory: a joined, grouped and
// ordered report with date and text conversions, a small lookup, and a hierarchical query
// (START WITH / CONNECT BY) as an organisation chart writes it.
//   - Parse*: a whole oparse: tokens, the typed expression tree, the SQLite text, the schema
//     look-ups and SQLite's own prepare.
//   - Translate*: the rewrite of the tokens into SQLite's text alone, as a parse runs it (the
//     schema's cached columns forgotten first, so the look-ups are in), and with them kept
//     (Warm: the tree and the writing only). SQLite's prepare of the result is not timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "ociw32/ociw32.h"
#include "ociw32/oci7.h"
#include "format/date_format.h"
#include "functions/sql_functions.h"
#include "sql/dialect_rewriter.h"
#include "sql/schema_lookup.h"
#include "sql/sql_tokens.h"
#include "sql/statement_kind.h"

namespace {

const char* const kSchema[] = {
    "CREATE TABLE DEPT (DEPTNO NUMBER(2) NOT NULL, DNAME VARCHAR2(14), LOC VARCHAR2(13))",
    "CREATE TABLE EMP (EMPNO NUMBER(4) NOT NULL, ENAME VARCHAR2(10), JOB VARCHAR2(9), "
    "MGR NUMBER(4), HIREDATE DATE, SAL NUMBER(7,2), COMM NUMBER(7,2), DEPTNO NUMBER(2))",
    "CREATE TABLE SALGRADE (GRADE NUMBER, LOSAL NUMBER, HISAL NUMBER)",
};

const char* const kReport =
    "SELECT D.DNAME || ' (' || D.LOC || ')', E.ENAME, 'Hired ' || E.HIREDATE, "
    "E.HIREDATE + 90, TRUNC((SYSDATE - E.HIREDATE) / 365), S.GRADE, "
    "DECODE(E.JOB, 'CLERK', 'C', 'MANAGER', 'M', 'O'), SAL + NVL(COMM, 0) "
    "FROM DEPT D, EMP E, SALGRADE S WHERE D.DEPTNO = E.DEPTNO (+) "
    "AND E.SAL BETWEEN S.LOSAL (+) AND S.HISAL (+) AND E.HIREDATE >= '01-JAN-81' "
    "AND E.ENAME LIKE '%A%' AND E.DEPTNO IN (SELECT DEPTNO FROM DEPT WHERE LOC <> 'BOSTON') "
    "ORDER BY D.DNAME, E.HIREDATE DESC";
const char* const kLookup = "SELECT ENAME, SAL FROM EMP WHERE EMPNO = 7839";
const char* const kTree =
    "SELECT LPAD(' ', 2 * (LEVEL - 1)) || ENAME ORG_CHART, LEVEL, JOB, HIREDATE + 30 "
    "FROM EMP WHERE JOB <> 'CLERK' START WITH MGR IS NULL "
    "CONNECT BY PRIOR EMPNO = MGR AND HIREDATE >= '01-JAN-80' ORDER BY LEVEL, ENAME";

void ParseStatement(benchmark::State& state, const char* statement) {
    OciLoginArea login{};
    OciCursorArea cursor{};
    if (OciLogOn(&login, ":memory:") != 0 || OciOpenCursor(&cursor, &login) != 0) {
        state.SkipWithError("log on failed");
        return;
    }
    for (const char* sql : kSchema) {
        if (oparse(&cursor, sql, -1, 0, 2) != 0) {
            state.SkipWithError("schema failed");
            return;
        }
    }
    for (auto _ : state) {
        if (oparse(&cursor, statement, -1, 0, 2) != 0) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    OciCloseCursor(&cursor);
    OciLogOff(&login);
}

// The database the translation reads its column types from, with the client's functions so
// that the translated text can be prepared.
class Database {
public:
    Database() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) return;
        functions_.sessionDateFormat = &format_;
        if (ociw32::RegisterOracleFunctions(db_, &functions_) != SQLITE_OK) return;
        for (const char* sql : kSchema) {
            if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return;
        }
        ready_ = true;
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* db() const { return db_; }
    bool ready() const { return ready_; }
    const ociw32::DateFormat& format() const { return format_; }

private:
    ociw32::DateFormat format_ = ociw32::DateFormat::SessionDefault();
    ociw32::FunctionContext functions_;
    sqlite3* db_ = nullptr;
    bool ready_ = false;
};

void TranslateStatement(benchmark::State& state, const char* statement, bool warm) {
    using namespace ociw32;
    Database database;
    if (!database.ready()) {
        state.SkipWithError("schema failed");
        return;
    }
    SchemaLookup schema(database.db());
    Nodes nodes;
    if (Tokenize(statement, &nodes) != ora::kSuccess) {
        state.SkipWithError("tokens failed");
        return;
    }
    StatementKind kind = ClassifyStatement(nodes);
    std::string sql;
    for (auto _ : state) {
        if (!warm) schema.Forget();
        Nodes work = nodes;
        if (RewriteDialect(&work, kind, &schema, database.format(), &sql) != ora::kSuccess) {
            state.SkipWithError("translation failed");
            break;
        }
        benchmark::DoNotOptimize(sql.data());
    }
    // The text must be SQLite's: prepared once, outside the timing.
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(database.db(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(database.db()));
    }
    sqlite3_finalize(prepared);
}

void ParseReport(benchmark::State& state) { ParseStatement(state, kReport); }
void ParseLookup(benchmark::State& state) { ParseStatement(state, kLookup); }
void ParseTree(benchmark::State& state) { ParseStatement(state, kTree); }
void TranslateReport(benchmark::State& state) { TranslateStatement(state, kReport, false); }
void TranslateTree(benchmark::State& state) { TranslateStatement(state, kTree, false); }
void TranslateReportWarm(benchmark::State& state) { TranslateStatement(state, kReport, true); }
void TranslateTreeWarm(benchmark::State& state) { TranslateStatement(state, kTree, true); }

BENCHMARK(ParseReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(TranslateReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(TranslateTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(TranslateReportWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(TranslateTreeWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
