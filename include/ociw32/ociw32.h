/*
 * ociw32.h: the Oracle Call Interface 7 client over an embedded SQLite database, as a host
 * uses it (OCIW32.dll on Windows, libociw32.so on POSIX).
 *
 * A host logs on into a 64-byte login area with a connect string, which is the path of a SQLite
 * database file (created when missing) or ":memory:" for a private in-memory database. It opens
 * cursors into 64-byte cursor areas of its own, runs every statement through the call-interface
 * operations declared below (queries, DML, DDL, ALTER SESSION, COMMIT and ROLLBACK alike: parse,
 * then execute), closes the cursors and logs off.
 *
 * The areas:
 *   - a cursor area keeps the return code of the last operation (unsigned 16-bit at offset
 *     OCIW32_RETURN_CODE_OFFSET, 0 = success) and the rows processed by the statement (32-bit at
 *     OCIW32_ROWS_PROCESSED_OFFSET); the login area keeps its return code at the same offset;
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

#include <stdint.h>

#if defined(_WIN32)
#define OCIW32_CALL __stdcall
#else
#define OCIW32_CALL
#endif

#define OCIW32_AREA_SIZE 64
#define OCIW32_ROWS_PROCESSED_OFFSET 4
#define OCIW32_RETURN_CODE_OFFSET 12

/* The host's login and cursor areas. Any 64 bytes the host owns will do (for instance the
 * cursorArea of the library's HostCursorRecord); these types are a convenience. */
typedef struct OciLoginArea {
    unsigned char bytes[OCIW32_AREA_SIZE];
} OciLoginArea;

typedef struct OciCursorArea {
    unsigned char bytes[OCIW32_AREA_SIZE];
} OciCursorArea;

#ifdef __cplusplus
namespace quex::oci {
struct CursorArea;
struct LoginArea;
}  // namespace quex::oci
#define OCIW32_CURSOR_ARG quex::oci::CursorArea
#define OCIW32_LOGIN_ARG quex::oci::LoginArea
extern "C" {
#else
#define OCIW32_CURSOR_ARG void
#define OCIW32_LOGIN_ARG void
#endif

/* ---- Host side ----------------------------------------------------------------------------- */

/* Opens the database named by connectString (terminated) into loginArea. 0 on success;
 * 12154 when the database cannot be opened, 1009 for a null argument. */
int OCIW32_CALL OciLogOn(void *loginArea, const char *connectString);

/* Commits the open transaction, closes every cursor of the login and the database. 0, or 1012
 * when loginArea is not logged on. */
int OCIW32_CALL OciLogOff(void *loginArea);

/* Opens a cursor of the login into cursorArea. 0, or 1012 when loginArea is not logged on. */
int OCIW32_CALL OciOpenCursor(void *cursorArea, void *loginArea);

/* Closes the cursor: its statement and rows are released and every copy of the area answers
 * 1001 afterwards. 0, or 1001 when the area holds no open cursor. */
int OCIW32_CALL OciCloseCursor(void *cursorArea);

/* SQLite's text for the last failure on the login or its cursors, terminated and cut to
 * bufferSize; the empty text when there was none. Returns the length written. */
int OCIW32_CALL OciErrorDetail(void *loginArea, char *buffer, int bufferSize);

/* ---- The seven call-interface operations ---------------------------------------------------
 * Argument lists of the Oracle 7 call interface. Each returns the return code that it also
 * stores in the cursor area (oerhms: the length of the text). */

/* Parses the statement (length -1: terminated). deferred 1 keeps the parse until the first
 * describe or execute; with deferred 0 errors show here and DDL runs here. */
int OCIW32_CALL oparse(OCIW32_CURSOR_ARG *cursor, const char *statement, int32_t length,
                       int deferred, uint32_t language);

/* Describes select item `position` (from 1): maximum size, Oracle internal type (1 VARCHAR2,
 * 2 NUMBER, 8 LONG, 11 ROWID, 12 DATE, 23 RAW, 24 LONG RAW, 96 CHAR, 106 MLSLABEL), the name
 * (not terminated; *nameLength is the room on entry and the length on return), display size,
 * precision, scale and whether nulls are allowed. Any out pointer may be null. 1007 past the
 * last item or for a statement that is not a query. */
int OCIW32_CALL odescr(OCIW32_CURSOR_ARG *cursor, int position, int32_t *maxSize,
                       int16_t *oracleType, char *name, int32_t *nameLength,
                       int32_t *displaySize, int16_t *precision, int16_t *scale,
                       int16_t *nullOk);

/* Defines the output of select item `position`: row r of a fetch lands at buffer +
 * r * bufferLength, with indicators[r] (-1 null, 0 whole, else the value's full length, -2 when
 * that exceeds 32767), returnedLength[r] (bytes stored) and returnCodes[r] (0, 1405 null, 1406
 * truncated); each array may be null. External types: 3 integer (1, 2, 4 or 8 bytes),
 * 4 floating point (4 or 8 bytes), 5 terminated string, 8 long (characters, not terminated),
 * 24 long raw (bytes). RAW values fetched as characters are hexadecimal text. */
int OCIW32_CALL odefin(OCIW32_CURSOR_ARG *cursor, int position, void *buffer, int bufferLength,
                       int externalType, int scale, int16_t *indicators, const char *format,
                       int formatLength, int formatType, uint16_t *returnedLength,
                       uint16_t *returnCodes);

/* Executes the statement and, for a query, fetches up to `rows` rows into the defined buffers.
 * 1403 when fewer rows were there. cancel non-zero closes the query after the fetch; exact
 * non-zero fails with 1422 when more rows follow. */
int OCIW32_CALL oexfet(OCIW32_CURSOR_ARG *cursor, uint32_t rows, int cancel, int exact);

/* Fetches up to `rows` more rows; 1403 when fewer were left, 1002 after the end or before an
 * execute. A failing row stops the fetch with its code; the rows before it are delivered. */
int OCIW32_CALL ofen(OCIW32_CURSOR_ARG *cursor, int rows);

/* Copies up to bufferLength bytes of column `position` of the last row fetched, from byte
 * `offset` of the value, into buffer; *returnedLength is the count (below bufferLength at the
 * end). dataType 23 or 24 reads the bytes, any other type the characters. */
int OCIW32_CALL oflng(OCIW32_CURSOR_ARG *cursor, int position, void *buffer,
                      int32_t bufferLength, int dataType, uint32_t *returnedLength,
                      int32_t offset);

/* The terminated text of returnCode, cut to bufferSize; returns its length. login may be null. */
int OCIW32_CALL oerhms(OCIW32_LOGIN_ARG *login, int16_t returnCode, char *buffer,
                       int bufferSize);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#undef OCIW32_CURSOR_ARG
#undef OCIW32_LOGIN_ARG

#endif /* OCIW32_OCIW32_H */
