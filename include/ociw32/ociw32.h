/*
 * ociw32.h: the Oracle Call Interface 7 client over an embedded SQLite database, as a host
 * uses it (OCIW32.dll on Windows, libociw32.so on POSIX). The call-interface operations, area
 * fields and codes are in oci7.h, which this header includes; it adds the host side.
 *
 * A host logs on into a 64-byte login area with a connect string, which is the path of a SQLite
 * database file (created when missing) or ":memory:" for a private in-memory database. It opens
 * cursors into 64-byte cursor areas of its own, runs every statement through the call-interface
 * operations of oci7.h (queries, DML, DDL, ALTER SESSION, COMMIT and ROLLBACK alike: parse,
 * then execute), closes the cursors and logs off.
 *
 * The areas:
 *   - a cursor area keeps the return code of the last operation (unsigned 16-bit at offset
 *     OCI7_RETURN_CODE_OFFSET, 0 = success) and the rows processed by the statement (32-bit at
 *     OCI7_ROWS_PROCESSED_OFFSET); the login area keeps its return code at the same offset;
 *   - the other bytes identify the client's state. A byte copy of an area drives the same state
 *     as the original: parse on one copy and fetch on another and the rows continue.
 *   - once a cursor is closed (or its login logged off), every copy of its area answers 1001.
 *
 * Statements are Oracle 7 SQL; the client rewrites them for SQLite (outer joins written with
 * "(+)", TO_DATE, TO_CHAR, NVL, DECODE, SYSDATE, DUAL, ODBC {ts '...'} escapes, ...). DATE
 * values are stored as 'YYYY-MM-DD HH:MM:SS' text and fetched in the session's date format
 * (DD-MON-YY until ALTER SESSION SET NLS_DATE_FORMAT changes it). RAW and LONG RAW values are
 * SQLite BLOBs. Transactions follow Oracle: DML opens one, COMMIT or ROLLBACK ends it, DDL and
 * logging off commit it.
 *
 * Failures are Oracle codes: the result of each function and the return code of the area.
 * oerhms gives the text "ORA-" + five digits + ": " + words; OciErrorDetail gives SQLite's own
 * words for the last failure of a login.
 *
 * Tests can make a query fail at a chosen row: the SQL function OCIW32_RAISE(condition, code)
 * gives 0 while condition is false or null and fails the statement with Oracle code `code` at
 * the first row where it is true; the rows before it are delivered.
 *
 * One thread at a time may call into a login and its cursors.
 */
#ifndef OCIW32_OCIW32_H
#define OCIW32_OCIW32_H

#include "oci7.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Host side ----------------------------------------------------------------------------- */

/* Opens the database named by connectString (terminated) into loginArea. 0 on success;
 * 12154 when the database cannot be opened, 1009 for a null argument. */
int OCI7_CALL OciLogOn(void *loginArea, const char *connectString);

/* Commits the open transaction, closes every cursor of the login and the database. 0, or 1012
 * when loginArea is not logged on. */
int OCI7_CALL OciLogOff(void *loginArea);

/* Opens a cursor of the login into cursorArea. 0, or 1012 when loginArea is not logged on. */
int OCI7_CALL OciOpenCursor(void *cursorArea, void *loginArea);

/* Closes the cursor: its statement and rows are released and every copy of the area answers
 * 1001 afterwards. 0, or 1001 when the area holds no open cursor. */
int OCI7_CALL OciCloseCursor(void *cursorArea);

/* SQLite's text for the last failure on the login or its cursors, terminated and cut to
 * bufferSize; the empty text when there was none. Returns the length written. */
int OCI7_CALL OciErrorDetail(void *loginArea, char *buffer, int bufferSize);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* OCIW32_OCIW32_H */
