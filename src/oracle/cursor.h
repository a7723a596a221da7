// cursor.h: the library's object for one statement on one Oracle cursor.
//
// A Cursor works on its own copy of the cursor area the host opened: every call to the Oracle
// client goes through that copy, so the host's area keeps the return code and row counts the
// host left there. It keeps the text of the last statement parsed so that the same text is
// never parsed twice, owns one ColumnBuffer per result column, and steps through the fetched
// rows one at a time, fetching the next batch (150 rows, or 1 with long columns) when the
// current one is used up.
//
// Several Cursors may copy one host cursor (one query handle each), and the client keeps one
// parsed statement and one set of defines per cursor: whichever Cursor parsed last. A Cursor
// whose statement was parsed over by another one parses its own again before it describes,
// executes or defines, and refuses a fetch (1002) rather than read the other statement's rows
// or let the client write into buffers it no longer defines.
//
// Ownership: the login area pointer comes from the host's cursor record and is only used for
// message texts; the host's login area must outlive the Cursor. Everything else the Cursor
// holds it owns and releases in its destructor.
//
// Results: every operation returns an OracleCode, the Oracle return code it leaves in the
// cursor area (0 for success), including the library's own 1001 (not connected) and 1019
// (column buffers cannot be built); CountSelectItems and DescribeColumn leave the client's code.
// The readers of the current row's values return the value or nothing.
#ifndef QUEX_ORACLE_CURSOR_H
#define QUEX_ORACLE_CURSOR_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "oracle/column_buffer.h"
#include "ociw32/oci7.h"
#include "quex/quex.h"

namespace quex {

// An Oracle return code: 0 for success.
using OracleCode = std::uint16_t;

// The values of a Cursor's current row, as ReadText and ReadDouble give them, with the
// cursor's checks of its row made once when the view is taken (Cursor::CurrentRow) rather
// than at every value. Valid until the cursor's next NextRow, Execute, Parse, Reexecute or
// buffer release; a view taken while no row is current holds no value.
class RowValues {
public:
    RowValues() = default;

    // As Cursor::ReadText and Cursor::ReadDouble.
    const char* Text(std::uint16_t position) const;
    std::optional<double> Double(std::uint16_t position) const;
    // Where Double's value lies in the column's array (8 bytes, not aligned), or null when
    // Double gives none; valid as long as the view.
    const void* DoubleBytes(std::uint16_t position) const;

private:
    friend class Cursor;
    RowValues(const ColumnBuffer* buffers, std::uint16_t count, std::size_t row)
        : buffers_(buffers), count_(count), row_(row) {}
    // The buffer of position when its value in the row is whole, else null.
    const ColumnBuffer* Whole(std::uint16_t position) const;

    const ColumnBuffer* buffers_ = nullptr;
    std::uint16_t count_ = 0;  // positions 1 to count_ have buffers holding the row
    std::size_t row_ = 0;
};

class Cursor {
public:
    static constexpr std::uint16_t kArrayRows = 150;

    Cursor() = default;
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Copies the host's cursor area, login area pointer and connected flag.
    void Attach(const HostCursorRecord& host);
    // Parses the stored statement again when another Cursor on the same host cursor parsed
    // since, so that describes answer for this statement. 0, or the client's code.
    OracleCode ParseAgain();

    // Parses text (or reuses the stored identical text without calling the client), then
    // builds the column buffers from the pending specs and defines every column. An identical
    // text is parsed again only when the client still holds defines into released buffers, or
    // when another Cursor parsed on the same host cursor since.
    OracleCode Parse(const char* text, int deferred, std::uint32_t language);
    // Executes and fetches the first batch; the first row is reached by the next NextRow.
    // While the buffers are not all defined (their build or a define failed) it returns that
    // code (1019, or the define's) without calling the client, which would otherwise write
    // rows without their columns or into released arrays; the next successful Parse or
    // Reexecute lifts this.
    OracleCode Execute();
    // Counts the select items by describing positions until the client reports 1007. 0 when
    // counted; 1001 when not connected; else the code with which a describe failed.
    OracleCode CountSelectItems(std::uint16_t* count);
    // 0 when described, else the client's code; no connected check.
    OracleCode DescribeColumn(std::uint16_t position, ColumnDescription* description);
    // Queues a spec for the next buffer build (last in, first out); a second spec for a
    // position replaces the first. 0, 1001 or 1019.
    OracleCode AddColumnSpec(std::uint16_t position, std::uint16_t size, std::uint16_t valueType,
                             std::uint16_t oracleType);
    // On: 150 rows a fetch; off: 1. Arrays take the new count at the next build; until then
    // execute and fetch ask for no more rows than the arrays hold.
    void SetArrayFetch(bool on);
    // Parses the stored text again (building and defining the buffers) and executes. 1019
    // without calling the client when no text is stored (its copy could not be allocated).
    OracleCode Reexecute();
    // 0 when the next row is current, 1403 when no row is left, else the client's code. When
    // a fetch fails at a row, the rows the client delivered before it come first and its code
    // after them; a fetch that failed without rows is tried again by the next call. While the
    // buffers are not all defined, the code that Execute would give.
    OracleCode NextRow();

    // The current row's values, for reading many of them.
    RowValues CurrentRow() const;
    // The current row's value of the column at position (from 1), or null when the position is
    // out of range, no row is current, the column is not fetched as text (QUEX_VALUE_TEXT) or
    // the row's column return code is not 0 (null, truncated, in error). The text is inside
    // the column's data array and stays valid until the next fetch.
    const char* ReadText(std::uint16_t position) const;
    // The current row's value when it has one (as for ReadText, for a column fetched as
    // floating point, QUEX_VALUE_DOUBLE).
    std::optional<double> ReadDouble(std::uint16_t position) const;
    // The current row's whole long value as one locked global memory block of length + 1
    // bytes (the last one 0); *memory null and *length 0 for a null or empty value. 0; 1007
    // for a position that is no long column; 1019 when the value cannot be read for want of
    // memory (*memory null). The caller unlocks and frees the block.
    OracleCode ReadLongColumn(std::uint16_t position, void** memory, std::uint32_t* length);

    // The client's text for the last return code (1001 when not connected).
    void GetErrorText(char* buffer, int size);

    std::uint16_t GetColumnCount() const { return columnCount_; }
    void SetColumnCount(std::uint16_t count) { columnCount_ = count; }
    OciLoginArea* GetLoginArea() const { return loginArea_; }
    bool IsConnected() const { return connected_ != 0; }
    // The cursor area's return code.
    OracleCode ReturnCode() const;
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

    // Whether the client may hold rows beyond those fetched.
    enum class Rows : std::uint8_t {
        kEnded,  // nothing executed yet, or the client said no rows are left
        kMore,   // executed, and the client may fetch more
    };
    // Whether execute and fetch may call the client. The client keeps the addresses given by
    // define until its next parse.
    enum class Columns : std::uint8_t {
        kReady,    // every column defined on a live array
        kBlocked,  // a build or a define failed: execute and fetch give blockedCode_ instead
        kStale,    // as kBlocked, because the client holds addresses of released arrays; an
                   // identical text is then parsed again, so that the client forgets them
    };

    // Sets the return code the cursor area reports and returns it.
    OracleCode Report(OracleCode code);
    std::uint32_t RowsProcessed() const;
    // Rows asked of the client by execute and fetch: rows per fetch, but never more than the
    // defined buffers hold.
    std::uint32_t FetchRows() const;
    // The outcome of a client call that returned result: 0, or the code it left in the area.
    OracleCode Outcome(int result) const;
    // Calls the client's parse; it forgets every define it held.
    OracleCode ClientParse(const char* text, int deferred, std::uint32_t language);
    // 0, or 1019 when a buffer cannot be built.
    OracleCode BuildColumnBuffers();
    void DefineAllColumns();
    // Execute and fetch give code without calling the client until the columns are ready.
    void Block(OracleCode code);
    void DropPendingSpecs();
    bool HasCurrentRow() const;

    // Marks every other live Cursor on this host cursor as parsed over.
    void ClaimClientCursor();

    OciCursorArea area_{};
    const void* hostCursor_ = nullptr;  // compared, never followed
    bool parsedOver_ = false;           // another Cursor parsed on the host cursor since
    Cursor* previousLive_ = nullptr;    // every attached Cursor of the process, in a list
    Cursor* nextLive_ = nullptr;
    OciLoginArea* loginArea_ = nullptr;
    PendingSpec* pendingSpecs_ = nullptr;  // owned nodes, newest first
    std::uint16_t pendingCount_ = 0;
    std::uint16_t columnCount_ = 0;
    ColumnBuffer* buffers_ = nullptr;  // bufferCount_ elements, new[]
    std::uint16_t bufferCount_ = 0;
    std::uint16_t bufferRows_ = 0;  // the rows per fetch the buffers were built for
    std::uint16_t rowsPerFetch_ = kArrayRows;
    std::uint32_t rowsFetched_ = 0;
    std::uint32_t rowsInBatch_ = 0;
    std::int16_t currentRow_ = -1;
    Rows rows_ = Rows::kEnded;
    OracleCode fetchError_ = 0;      // a fetch's failure, held back until its rows are used
    char* statementText_ = nullptr;  // new[]; the text of the last successful parse
    std::uint16_t connected_ = 0;
    Columns columns_ = Columns::kReady;
    OracleCode blockedCode_ = 0;       // not 0 exactly while columns_ is not kReady
    std::uint16_t clientDefines_ = 0;  // the highest position defined since the last parse
};

// The readers of the current row are called once per column of every row transferred: they
// are defined here so that the row conversion reads the arrays without a call per value.

inline bool Cursor::HasCurrentRow() const {
    // A client that reports more rows than were asked for cannot make a read leave the arrays.
    return currentRow_ >= 0 && currentRow_ < static_cast<std::int64_t>(rowsInBatch_) &&
           currentRow_ < bufferRows_;
}

inline RowValues Cursor::CurrentRow() const {
    if (!HasCurrentRow()) return RowValues();
    return RowValues(buffers_, std::min(columnCount_, bufferCount_),
                     static_cast<std::size_t>(currentRow_));
}

inline const ColumnBuffer* RowValues::Whole(std::uint16_t position) const {
    if (static_cast<std::uint16_t>(position - 1) >= count_) return nullptr;
    const ColumnBuffer& buffer = buffers_[position - 1];
    return buffer.returnCodes[row_] == 0 ? &buffer : nullptr;
}

inline const char* RowValues::Text(std::uint16_t position) const {
    const ColumnBuffer* buffer = Whole(position);
    if (buffer == nullptr || buffer->valueType != QUEX_VALUE_TEXT) return nullptr;
    return reinterpret_cast<const char*>(buffer->data) + row_ * buffer->size;
}

inline const void* RowValues::DoubleBytes(std::uint16_t position) const {
    const ColumnBuffer* buffer = Whole(position);
    if (buffer == nullptr || buffer->valueType != QUEX_VALUE_DOUBLE) return nullptr;
    return buffer->data + row_ * sizeof(double);
}

inline std::optional<double> RowValues::Double(std::uint16_t position) const {
    const void* bytes = DoubleBytes(position);
    if (bytes == nullptr) return std::nullopt;
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline const char* Cursor::ReadText(std::uint16_t position) const {
    return CurrentRow().Text(position);
}

inline std::optional<double> Cursor::ReadDouble(std::uint16_t position) const {
    return CurrentRow().Double(position);
}

}  // namespace quex

#endif  // QUEX_ORACLE_CURSOR_H
