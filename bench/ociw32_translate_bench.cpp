// Time to parse a report-style Oracle statement through the client over SQLite: tokens, the
// typed expression tree, the SQLite text and SQLite's own prepare, once per oparse. Two
// statements: a joined, grouped and ordered report with date and text conversions, and a
// small lookup, both on the textbook schema in memory.
#include <benchmark/benchmark.h>

#include "ociw32/ociw32.h"
#include "ociw32/oci7.h"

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

void ParseReport(benchmark::State& state) { ParseStatement(state, kReport); }
void ParseLookup(benchmark::State& state) { ParseStatement(state, kLookup); }

BENCHMARK(ParseReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
