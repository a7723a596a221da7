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

#include <cstdint>
#include <vector>

#include "oracle/column_buffer.h"
#include "oracle/oci_interface.h"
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
    // builds the column buffers from the pending specs and defines every column.
    std::uint16_t Parse(const char* text, int deferred, std::uint32_t language);
    // Executes and fetches the first batch; the first row is reached by the next NextRow.
    std::uint16_t Execute();
    // Counts the select items by describing positions until the client reports 1007.
    // QUEX_OK, or QUEX_STATUS_CANNOT_COUNT.
    QuexStatus CountSelectItems(std::uint16_t* count);
    // 1 when described, 0 when not; no connected check.
    int DescribeColumn(std::uint16_t position, ColumnDescription* description);
    // Queues a spec for the next buffer build (last in, first out). 0, 1001 or 1019.
    std::uint16_t AddColumnSpec(std::uint16_t position, std::uint16_t size,
                                std::uint16_t valueType, std::uint16_t oracleType);
    // On: 150 rows a fetch; off: 1. Arrays take the new count at the next build.
    void SetArrayFetch(bool on);
    // Parses the stored text again (building and defining the buffers) and executes.
    std::uint16_t Reexecute();
    // 0 when the next row is current, 1403 when no row is left, else the client's code.
    std::uint16_t NextRow();

    // The current row's value of the column at position (from 1), or null when the position is
    // out of range or the row's column return code is not 0. The text is inside the column's
    // data array and stays valid until the next fetch.
    const char* ReadText(std::uint16_t position) const;
    // True and *value set when the current row has a value (as for ReadText).
    bool ReadDouble(std::uint16_t position, double* value) const;
    // The current row's whole long value as one locked global memory block of length + 1
    // bytes (the last one 0); *memory null and *length 0 for a null or empty value. 0 for a
    // position out of range, else 1. The caller unlocks and frees the block.
    int ReadLongColumn(std::uint16_t position, void** memory, std::uint32_t* length);

    // The client's text for the last return code (1001 when not connected). Always 1.
    int GetErrorText(char* buffer, int size);

    std::uint16_t GetColumnCount() const { return columnCount_; }
    void SetColumnCount(std::uint16_t count) { columnCount_ = count; }
    oci::LoginArea* GetLoginArea() const { return loginArea_; }
    bool IsConnected() const { return connected_ != 0; }
    // The cursor area's return code.
    std::uint16_t ReturnCode() const;
    std::uint16_t RowsPerFetch() const { return rowsPerFetch_; }

    void ReleaseStatementText();
    void ReleaseColumnBuffers();

private:
    void SetReturnCode(std::uint16_t code);
    std::uint32_t RowsProcessed() const;
    bool BuildColumnBuffers();
    void DefineAllColumns();

    oci::CursorArea area_{};
    oci::LoginArea* loginArea_ = nullptr;
    std::vector<ColumnSpec> pendingSpecs_;
    std::uint16_t columnCount_ = 0;
    ColumnBuffer* buffers_ = nullptr;     // columnCount_ elements, new[]
    std::uint16_t rowsPerFetch_ = kArrayRows;
    std::uint32_t rowsFetched_ = 0;
    std::uint32_t rowsInBatch_ = 0;
    std::int16_t currentRow_ = -1;
    std::uint16_t endOfData_ = 1;
    char* statementText_ = nullptr;       // new[]
    std::uint16_t connected_ = 0;
    std::uint16_t parsed_ = 0;
};

}  // namespace quex

#endif  // QUEX_ORACLE_CURSOR_H
