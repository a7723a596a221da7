/* fake_xbase.h: the control functions of the scripted Xbase driver (morvab.so, morvab.dll).
 *
 * The scripted driver exports the fifteen XDB functions of xbase/xdb.h under
 * their undecorated names (stdcall on Windows). It touches no file. Each call is recorded as
 * one line of text and returns the next result scripted for its function (0 when none is).
 * A negative result is a failure: the call then writes nothing. Otherwise the call writes
 * what the test scripted:
 *   XDBOpenForWriteAndRead       the four handles (default 1, 2, 3, 4);
 *   XDBFetchDataFileInfo         the field count and a descriptor array laid out like
 *                                XbaseFieldDef, handed out until XDBFreeSavedDataInfo;
 *   XDBNRecurringRecordsToRead   the record count;
 *   XDBReadRecordByRecnoOrKey    record *recordNumber (from 1) into the record area, cut to
 *                                the area size; past the last record it writes 0 to the flag;
 *   XDBFetchPersistentMemoField  reference > 0: a terminated copy of the memo's text;
 *                                reference <= 0: a copy of its bytes, and their count as
 *                                decimal text in the message buffer. An unscripted reference
 *                                gives empty data. The data is handed out until
 *                                XDBFreePersistentMemoField;
 *   XDBGetMsgFromResource        (not scriptable) the text set for the code, returning 1; 0
 *                                and no text for a code without one.
 * Freeing a pointer that the driver did not hand out (or freed already) returns
 * FAKE_XDB_UNKNOWN_POINTER and frees nothing. The other functions only record themselves.
 *
 * The recorded lines, with v = a value read through an address argument at the call,
 * t = a quoted text or null, p = "ptr" or "null" for an address not read:
 *   XDBInitXbase(start)
 *   XDBTermXbase()
 *   XDBGetMsgFromResource(code)
 *   XDBCreateTableNIndex(t path, count, {NAME T width decimals, ...}, reserved, tagCount,
 *                        {NAME fixed keyCount {NAME T width decimals}, ...}, memoFlag)
 *   XDBOpenForWriteAndRead(t data, t memo, t index, t tag, v data, v memo, v index, v tag,
 *                          mode)
 *   XDBCloseDataFile(v data, v index, v memo, v tag)
 *   XDBDropTable(v data)
 *   XDBPutFieldData(data, memo, VALUE, field, reserved), VALUE by kind:
 *                   N 1.5 | C "text" | M "text" | B 0102ff "3" (hex bytes, length text)
 *   XDBInsertRecordAndTag(data, reserved, p, reserved2, tag)
 *   XDBFetchDataFileInfo(v data, v count, p, p)
 *   XDBFreeSavedDataInfo(count, ours|unknown|null)
 *   XDBNRecurringRecordsToRead(data, p)
 *   XDBReadRecordByRecnoOrKey(v data, v tag, p key1, p key2, p key3, v reserved, p area,
 *                             p entries, areaSize, v recordNumber, v flag)
 *   XDBFetchPersistentMemoField(memo, reference, p)
 *   XDBFreePersistentMemoField(ours|unknown|null, binary)
 * Numbers are decimal (doubles in their shortest exact form), type letters are characters,
 * texts are quoted with bytes outside 32..126 written as \xNN. Lines and texts stay valid
 * until FakeXdbReset. */
#ifndef QUEX_TESTS_FAKES_FAKE_XBASE_H
#define QUEX_TESTS_FAKES_FAKE_XBASE_H

#include <stdint.h>

#include "fake_export.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FAKE_XDB_UNKNOWN_POINTER (-9001)

/* Forgets every script and record and frees whatever the driver still has handed out. */
FAKE_EXPORT void FakeXdbReset(void);

/* Scripts the results of a function (named like "XDBPutFieldData"): ScriptResult appends to
 * its queue, FailCall makes its n-th call from now (n from 1) give result while the calls
 * before it give 0 unless scripted. Both return 0, or -1 for a name that cannot be scripted
 * (XDBGetMsgFromResource, unknown names). */
FAKE_EXPORT int FakeXdbScriptResult(const char *function, int32_t result);
FAKE_EXPORT int FakeXdbFailCall(const char *function, int n, int32_t result);

/* The handles that XDBOpenForWriteAndRead writes. */
FAKE_EXPORT void FakeXdbSetHandles(int32_t data, int32_t memo, int32_t index, int32_t tag);

/* Appends a field to the descriptors of XDBFetchDataFileInfo (type: its letter). */
FAKE_EXPORT void FakeXdbAddField(const char *name, int type, int32_t width, int32_t decimals);

/* The count that XDBNRecurringRecordsToRead writes. */
FAKE_EXPORT void FakeXdbSetRecordCount(int32_t count);

/* Appends a record (its bytes) for XDBReadRecordByRecnoOrKey: the first is record 1. */
FAKE_EXPORT void FakeXdbAddRecord(const void *bytes, int32_t length);

/* The data of memo reference for XDBFetchPersistentMemoField. */
FAKE_EXPORT void FakeXdbSetMemo(int32_t reference, const void *bytes, int32_t length);

/* The text that XDBGetMsgFromResource gives for code. */
FAKE_EXPORT void FakeXdbSetMessage(int32_t code, const char *text);

/* The number of recorded calls of function, or of all functions when it is null. */
FAKE_EXPORT int FakeXdbCallCount(const char *function);

/* The line of the index-th recorded call (from 0) of function (null: of any), or null. */
FAKE_EXPORT const char *FakeXdbCall(const char *function, int index);

/* The number of descriptor arrays and memo data the driver has handed out and not yet had
 * back. */
FAKE_EXPORT int FakeXdbOutstanding(void);

#ifdef __cplusplus
}
#endif

#endif /* QUEX_TESTS_FAKES_FAKE_XBASE_H */
