// cursor.h: the library's object for one statement on one Oracle cursor.
//
// A Cursor works on its own copy of the cursor area the host opened: every call to the Oracle
// client goes through that copy, so the host's area keeps the return code and row counts the
// host left there. It keeps the text of the last statement parsed so that the same text is
// never parsed twice, owns one ColumnBuffer per result column, and steps through the fetched
// rows one at a time, fetching the next batch (150 rows, or 1 with long columns) when the
// current one is used up.
//
// Ownership: the login area pointer comes from the host's cursor record and is only used for
// message texts; the host's login area must outlive the Cursor. Everything else the Cursor
// holds it owns and releases in its destructor.
//
// Codes are the Oracle return codes (unsigned 16-bit) left in the cursor area, including the
// library's own 1001 (not connected) and 1019 (column buffers cannot be built).
#ifndef QUEX_ORACLE_CURSOR_H
#define QUEX_ORACLE_CURSOR_H

#include <cstddef>
#include <cstdint>

#include "oracle/column_buffer.h"
#include "ociw32/oci7.h"
#include "quex/quex.h"

namespace quex {

class Cursor {
public:
    static constexpr std::uint16_t kArrayRows = 150;

    Cursor() = default;
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Copies the host's cursor area, login area pointer and connected flag.
    void Attach(const HostCursorRecord& host);

    // Parses text (or reuses the stored identical text without calling the client), then
    // builds the column buffers from the pending specs and defines every column. An identical
    // text is parsed again only when the client still holds defines into released buffers.
    std::uint16_t Parse(const char* text, int deferred, std::uint32_t language);
    // Executes and fetches the first batch; the first row is reached by the next NextRow.
    // While the buffers are not all defined (their build or a define failed) it returns that
    // code (1019, or the define's) without calling the client, which would otherwise write
    // rows without their columns or into released arrays; the next successful Parse or
    // Reexecute lifts this.
    std::uint16_t Execute();
    // Counts the select items by describing positions until the client reports 1007.
    // QUEX_OK, or QUEX_STATUS_CANNOT_COUNT.
    QuexStatus CountSelectItems(std::uint16_t* count);
    // 1 when described, 0 when not; no connected check.
    int DescribeColumn(std::uint16_t position, ColumnDescription* description);
    // Queues a spec for the next buffer build (last in, first out); a second spec for a
    // position replaces the first. 0, 1001 or 1019.
    std::uint16_t AddColumnSpec(std::uint16_t position, std::uint16_t size,
                                std::uint16_t valueType, std::uint16_t oracleType);
    // On: 150 rows a fetch; off: 1. Arrays take the new count at the next build; until then
    // execute and fetch ask for no more rows than the arrays hold.
    void SetArrayFetch(bool on);
    // Parses the stored text again (building and defining the buffers) and executes. 1019
    // without calling the client when no text is stored (its copy could not be allocated).
    std::uint16_t Reexecute();
    // 0 when the next row is current, 1403 when no row is left, else the client's code. When
    // a fetch fails at a row, the rows the client delivered before it come first and its code
    // after them; a fetch that failed without rows is tried again by the next call. While the
    // buffers are not all defined, the code that Execute would give.
    std::uint16_t NextRow();

    // The current row's value of the column at position (from 1), or null when the position is
    // out of range, no row is current, the column is not fetched as text (value type 11) or
    // the row's column return code is not 0 (null, truncated, in error). The text is inside
    // the column's data array and stays valid until the next fetch.
    const char* ReadText(std::uint16_t position) const;
    // True and *value set when the current row has a value (as for ReadText, for a column
    // fetched as floating point, value type 6).
    bool ReadDouble(std::uint16_t position, double* value) const;
    // The current row's whole long value as one locked global memory block of length + 1
    // bytes (the last one 0); *memory null and *length 0 for a null or empty value. 0 for a
    // position out of range, else 1. The caller unlocks and frees the block.
    int ReadLongColumn(std::uint16_t position, void** memory, std::uint32_t* length);

    // The client's text for the last return code (1001 when not connected). Always 1.
    int GetErrorText(char* buffer, int size);

    std::uint16_t GetColumnCount() const { return columnCount_; }
    void SetColumnCount(std::uint16_t count) { columnCount_ = count; }
    OciLoginArea* GetLoginArea() const { return loginArea_; }
    bool IsConnected() const { return connected_ != 0; }
    // The cursor area's return code.
    std::uint16_t ReturnCode() const;
    std::uint16_t RowsPerFetch() const { return rowsPerFetch_; }
    // Specs queued and not yet taken by a buffer build.
    std::uint16_t PendingSpecCount() const { return pendingCount_; }
    // Bytes of row data the column buffers hold (rows per fetch x the row widths).
    std::size_t RowDataBytes() const;

    void ReleaseStatementText();
    void ReleaseColumnBuffers();

private:
    // A queued spec; the list is kept newest first.
    struct PendingSpec {
        ColumnSpec spec;
        PendingSpec* next;
    };

    void SetReturnCode(std::uint16_t code);
    std::uint32_t RowsProcessed() const;
    // Rows asked of the client by execute and fetch: rows per fetch, but never more than the
    // defined buffers hold.
    std::uint32_t FetchRows() const;
    // Calls the client's parse; it forgets every define it held.
    int ClientParse(const char* text, int deferred, std::uint32_t language);
    bool BuildColumnBuffers();
    void DefineAllColumns();
    void DropPendingSpecs();
    // The buffer of position whose current row has a value, or null.
    const ColumnBuffer* CurrentValue(std::uint16_t position) const;
    bool HasCurrentRow() const;

    OciCursorArea area_{};
    OciLoginArea* loginArea_ = nullptr;
    PendingSpec* pendingSpecs_ = nullptr;  // owned nodes, newest first
    std::uint16_t pendingCount_ = 0;
    std::uint16_t columnCount_ = 0;
    ColumnBuffer* buffers_ = nullptr;     // bufferCount_ elements, new[]
    std::uint16_t bufferCount_ = 0;
    std::uint16_t bufferRows_ = 0;        // the rows per fetch the buffers were built for
    std::uint16_t rowsPerFetch_ = kArrayRows;
    std::uint32_t rowsFetched_ = 0;
    std::uint32_t rowsInBatch_ = 0;
    std::int16_t currentRow_ = -1;
    std::uint16_t endOfData_ = 1;
    std::uint16_t fetchError_ = 0;        // a fetch's failure, held back until its rows are used
    char* statementText_ = nullptr;       // new[]; set only while parsed_ is
    std::uint16_t connected_ = 0;
    std::uint16_t parsed_ = 0;
    // The client keeps the addresses given by define until its next parse. clientDefines_ is
    // the highest position defined since then; staleDefines_ is set while some of those
    // addresses name arrays already released. blockedCode_ is not 0 while the columns are not
    // all defined on live arrays (a build or a define failed, or stale defines): execute and
    // fetch then return it without calling the client.
    std::uint16_t clientDefines_ = 0;
    bool staleDefines_ = false;
    std::uint16_t blockedCode_ = 0;
};

}  // namespace quex

#endif  // QUEX_ORACLE_CURSOR_H
