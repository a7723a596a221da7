/* fake_oci.h: the control functions of the scripted Oracle client (libociw32.so, OCIW32.dll).
 *
 * The scripted client offers the seven Oracle Call Interface 7 operations of
 * ociw32/oci7.h (by name, and on Windows at their ordinals) and behaves like a client
 * connected to a server whose one statement yields the select list and rows a test scripts.
 * It keeps a single statement state for the whole process, whatever cursor area a call names;
 * every operation writes its return code (16-bit at offset 12) and the rows-processed count
 * (32-bit at offset 4) into the cursor area it is given.
 *
 * What each operation does:
 *   oparse  takes the text (the select list and rows stay as scripted) and forgets every
 *           define; odescr, odefin and oexfet without a parsed statement give 1003.
 *   odescr  describes select item 1..n; past the last item: 1007.
 *   odefin  keeps the buffer, length, external type (3, 4, 5, 8, 24, else 932) and the
 *           indicator, returned-length and column return-code locations of a position.
 *   oexfet  starts at the first row and delivers up to the requested rows; ofen the next ones.
 *           A batch shorter than asked ends with 1403. Per defined column and row: a null
 *           value gives indicator -1 and code 1405; a value longer than the buffer (type 5:
 *           length - 1) is cut, with indicator = its length and code 1406. Type 4 takes a
 *           scripted double (or the text read as a number), 5 a terminated text, 3 an integer
 *           of the define length (2, 4 or 8), 8 and 24 the first piece of a long value, whose
 *           length goes into the one returned-length location. ofen before oexfet: 1002.
 *   oflng   copies the long value of a position in the last delivered row from a byte offset
 *           (1002 when no row was delivered by the last execute or fetch).
 *   oerhms  writes the text scripted for a code, else "ORA-nnnnn: scripted client error",
 *           cut to the buffer size and terminated; returns the length written.
 * Each of the first six can be scripted to fail instead: the call then only records itself,
 * writes the scripted code as return code and returns it (a failed oparse leaves no statement
 * parsed, a failed oexfet no rows; a failed ofen changes neither the next row nor the count).
 *
 * Operation names below are the Oracle 7 names: "oparse", "odescr", "odefin", "oexfet",
 * "ofen", "oflng", "oerhms". Texts and records stay valid until FakeOciReset. */
#ifndef QUEX_TESTS_FAKES_FAKE_OCI_H
#define QUEX_TESTS_FAKES_FAKE_OCI_H

#include <stdint.h>

#include "fake_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One recorded call. Fields an operation does not take are 0 or null. */
typedef struct FakeOciCallRecord {
    const char *operation;     /* "oparse", ... */
    const void *cursor;        /* the cursor area passed */
    const char *statement;     /* oparse: the text as passed (length -1: up to the terminator) */
    int32_t statementLength;   /* oparse: the length argument */
    int32_t deferred;          /* oparse */
    int32_t language;          /* oparse */
    int32_t position;          /* odescr, odefin, oflng */
    int32_t rows;              /* oexfet, ofen: rows asked for */
    int32_t cancel;            /* oexfet */
    int32_t exact;             /* oexfet */
    int32_t bufferLength;      /* odefin: length per row; oflng: bytes asked for; oerhms: size */
    int32_t externalType;      /* odefin: external type; oflng: data type */
    int32_t scale;             /* odefin */
    int32_t offset;            /* oflng: byte offset into the value */
    const void *buffer;        /* odefin, oflng: the data buffer */
    const void *returnedLength;/* odefin, oflng: the returned-length location, or null */
    const void *login;         /* oerhms: the login area passed */
    int32_t messageCode;       /* oerhms: the return code asked about */
    int32_t result;            /* what the operation returned */
    uint16_t returnCode;       /* what it left as the cursor area's return code */
} FakeOciCallRecord;

/* Forgets the select list, rows, messages, scripted results, statement state and records. */
FAKE_EXPORT void FakeOciReset(void);

/* Appends a select item: its name, Oracle type (1 VARCHAR2, 2 NUMBER, 8 LONG, 12 DATE,
 * 23 RAW, 24 LONG RAW, 96 CHAR, ...), maximum size, precision and scale. */
FAKE_EXPORT void FakeOciAddColumn(const char *name, int oracleType, int32_t maxSize,
                                  int precision, int scale);

/* Starts a new result row. The value functions below append one value to the last row, in
 * select-list order (and start a row when there is none). Missing values are null. */
FAKE_EXPORT void FakeOciAddRow(void);
FAKE_EXPORT void FakeOciAddText(const char *text); /* the bytes of text, without terminator */
FAKE_EXPORT void FakeOciAddBytes(const void *data, int32_t length);
FAKE_EXPORT void FakeOciAddDouble(double value);
FAKE_EXPORT void FakeOciAddNull(void);

/* On (non-zero): a terminated-text define (type 5) receives a value of its length or longer
 * as its first length bytes, with no terminator, column code 0 and indicator 0, as a client
 * that broke the terminator promise would leave it. Off again after FakeOciReset. */
FAKE_EXPORT void FakeOciSetUnterminatedTexts(int on);

/* The text oerhms gives for code. */
FAKE_EXPORT void FakeOciSetMessage(int code, const char *text);

/* Appends code to the queue of operation; each call takes the front of its queue. 0 means
 * "behave normally", any other code makes the call fail with it. Returns 0, or -1 for an
 * operation that cannot be scripted (oerhms, unknown names). */
FAKE_EXPORT int FakeOciScriptResult(const char *operation, int code);

/* Makes the n-th call of operation from now (n from 1) fail with code; the calls before it
 * behave normally unless scripted. Returns 0, or -1 as above. */
FAKE_EXPORT int FakeOciFailCall(const char *operation, int n, int code);

/* The number of recorded calls of operation, or of all operations when it is null. */
FAKE_EXPORT int FakeOciCallCount(const char *operation);

/* Copies the index-th recorded call (from 0) of operation (null: of any operation) into
 * record. Returns 1, or 0 when there is no such call. */
FAKE_EXPORT int FakeOciGetCall(const char *operation, int index, FakeOciCallRecord *record);

#ifdef __cplusplus
}
#endif

#endif /* QUEX_TESTS_FAKES_FAKE_OCI_H */
