/*
 * oci7.h: the Oracle Call Interface 7 operations between a caller and a client module, and the
 * codes and area fields they exchange.
 *
 * The query library calls these seven operations on a cursor area that its host opened (on
 * Windows it imports them from OCIW32.dll by the ordinal given beside each, on POSIX it links
 * libociw32.so by name); any client module that implements them, ours over SQLite or a test
 * double, includes this header and nothing else of the library's. The host side of our own
 * client (logon, cursors) is in ociw32.h.
 *
 * The areas are 64 bytes the caller owns. A cursor area keeps the return code of the last
 * operation (unsigned 16-bit at OCI7_RETURN_CODE_OFFSET, 0 = success) and the rows processed by
 * the statement (32-bit at OCI7_ROWS_PROCESSED_OFFSET); every other byte belongs to the client.
 * Each operation returns the code it also stores in the area (oerhms: the length of its text).
 *
 * This header is C and C++ alike and needs nothing but <stdint.h>.
 */
#ifndef OCIW32_OCI7_H
#define OCIW32_OCI7_H

#include <stdint.h>

#if defined(_WIN32)
#define OCI7_CALL __stdcall
#else
#define OCI7_CALL
#endif

/* ---- Areas ---------------------------------------------------------------------------------- */

#define OCI7_AREA_SIZE 64
#define OCI7_ROWS_PROCESSED_OFFSET 4 /* 32-bit: rows fetched so far by the statement */
#define OCI7_RETURN_CODE_OFFSET 12   /* unsigned 16-bit: 0 = success */

/* Any 64 bytes the caller owns will do (for instance the cursorArea of the query library's
 * HostCursorRecord); these types name them. */
typedef struct OciCursorArea {
    unsigned char bytes[OCI7_AREA_SIZE];
} OciCursorArea;

typedef struct OciLoginArea {
    unsigned char bytes[OCI7_AREA_SIZE];
} OciLoginArea;

/* ---- Return codes callers rely on ----------------------------------------------------------- */

#define OCI7_NOT_CONNECTED 1001       /* the area holds no open cursor */
#define OCI7_VARIABLE_NOT_IN_LIST 1007 /* describe past the last select item */
#define OCI7_NO_DATA_FOUND 1403       /* a fetch ended before the rows asked for */
#define OCI7_NULL_FETCHED 1405        /* per row: the value is null */
#define OCI7_TRUNCATED 1406           /* per row: the value did not fit its buffer */

/* ---- Oracle internal types, as describe reports them ---------------------------------------- */

#define OCI7_TYPE_VARCHAR2 1
#define OCI7_TYPE_NUMBER 2
#define OCI7_TYPE_LONG 8
#define OCI7_TYPE_ROWID 11
#define OCI7_TYPE_DATE 12
#define OCI7_TYPE_RAW 23
#define OCI7_TYPE_LONG_RAW 24
#define OCI7_TYPE_CHAR 96
#define OCI7_TYPE_MLSLABEL 106

/* ---- External types of define and the long-piece fetch -------------------------------------- */

#define OCI7_EXT_INTEGER 3   /* 1, 2, 4 or 8 bytes */
#define OCI7_EXT_FLOAT 4     /* 4 or 8 bytes */
#define OCI7_EXT_STRING 5    /* terminated string */
#define OCI7_EXT_LONG 8      /* characters, not terminated */
#define OCI7_EXT_LONG_RAW 24 /* bytes */

/* ---- The seven operations ------------------------------------------------------------------- */

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinal 28. Parses the statement (length -1: terminated). deferred 1 keeps the parse until the
 * first describe or execute; with deferred 0 errors show here and DDL runs here. language 2 is
 * Oracle 7 behaviour. */
int OCI7_CALL oparse(OciCursorArea *cursor, const char *statement, int32_t length, int deferred,
                     uint32_t language);

/* Ordinal 11. Describes select item `position` (from 1): maximum size, internal type
 * (OCI7_TYPE_*), the name (not terminated; *nameLength is the room on entry and the length on
 * return), display size, precision, scale and whether nulls are allowed. Any out pointer may be
 * null. OCI7_VARIABLE_NOT_IN_LIST past the last item or for a statement that is not a query. */
int OCI7_CALL odescr(OciCursorArea *cursor, int position, int32_t *maxSize, int16_t *oracleType,
                     char *name, int32_t *nameLength, int32_t *displaySize, int16_t *precision,
                     int16_t *scale, int16_t *nullOk);

/* Ordinal 10. Defines the output of select item `position` with external type OCI7_EXT_*: row
 * r of a fetch lands at buffer + r * bufferLength, with indicators[r] (-1 null, 0 whole, else
 * the value's full length, -2 when that exceeds 32767), returnedLength[r] (bytes stored) and
 * returnCodes[r] (0, OCI7_NULL_FETCHED, OCI7_TRUNCATED); each array may be null. RAW values
 * fetched as characters are hexadecimal text. */
int OCI7_CALL odefin(OciCursorArea *cursor, int position, void *buffer, int bufferLength,
                     int externalType, int scale, int16_t *indicators, const char *format,
                     int formatLength, int formatType, uint16_t *returnedLength,
                     uint16_t *returnCodes);

/* Ordinal 16. Executes the statement and, for a query, fetches up to `rows` rows into the
 * defined buffers; OCI7_NO_DATA_FOUND when fewer rows were there. cancel non-zero closes the
 * query after the fetch; exact non-zero fails with 1422 when more rows follow. */
int OCI7_CALL oexfet(OciCursorArea *cursor, uint32_t rows, int cancel, int exact);

/* Ordinal 18. Fetches up to `rows` more rows; OCI7_NO_DATA_FOUND when fewer were left, 1002
 * after the end or before an execute. A failing row stops the fetch with its code; the rows
 * before it are delivered. */
int OCI7_CALL ofen(OciCursorArea *cursor, int rows);

/* Ordinal 20. Copies up to bufferLength bytes of column `position` of the last row fetched,
 * from byte `offset` of the value, into buffer; *returnedLength is the count (below
 * bufferLength at the end). dataType OCI7_TYPE_RAW or OCI7_TYPE_LONG_RAW reads the bytes, any
 * other type the characters. */
int OCI7_CALL oflng(OciCursorArea *cursor, int position, void *buffer, int32_t bufferLength,
                    int dataType, uint32_t *returnedLength, int32_t offset);

/* Ordinal 13. The terminated text of returnCode, cut to bufferSize; returns its length. login
 * may be null. */
int OCI7_CALL oerhms(OciLoginArea *login, int16_t returnCode, char *buffer, int bufferSize);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OCIW32_OCI7_H */
