// cursor.cpp: one statement on the library's copy of a host cursor area.
//
// The cursor area's return code doubles as the cursor's last return code: the client writes
// its codes there, and the library stores its own 1001 and 1019 there too, so that the message
// text always follows the step that failed last.
#include "oracle/cursor.h"

#include <algorithm>
#include <cstring>

#include "frame/allocation.h"

namespace quex {
namespace {

constexpr int kDeferredParse = 1;
constexpr std::uint32_t kOracle7Language = 2;
constexpr OracleCode kFetchOutOfSequence = 1002;
constexpr int kDefaultScale = -1;
constexpr int kNoFormatLength = -1;
constexpr int kNoFormatType = -1;

// One piece of a long value, gathered before the whole value's block can be sized.
struct LongPiece {
    LongPiece() {}  // the bytes are written before they are read
    LongPiece* next = nullptr;
    std::uint32_t length = 0;
    unsigned char bytes[oci::kLongPieceSize];
};

// The pieces of one long value, released with the list.
class LongPieces {
public:
    LongPieces() = default;
    ~LongPieces() {
        while (first_ != nullptr) {
            LongPiece* next = first_->next;
            delete first_;
            first_ = next;
        }
    }
    LongPieces(const LongPieces&) = delete;
    LongPieces& operator=(const LongPieces&) = delete;

    // Appends a new empty piece and returns it, or null when it cannot be allocated.
    LongPiece* Append() {
        LongPiece* piece = NewObject<LongPiece>();
        if (piece == nullptr) return nullptr;
        (last_ != nullptr ? last_->next : first_) = piece;
        last_ = piece;
        return piece;
    }

    // Copies every piece, in order, to out.
    void CopyTo(unsigned char* out) const {
        for (const LongPiece* piece = first_; piece != nullptr; piece = piece->next) {
            std::memcpy(out, piece->bytes, piece->length);
            out += piece->length;
        }
    }

private:
    LongPiece* first_ = nullptr;
    LongPiece* last_ = nullptr;
};

// A locked global memory block holding bytes followed by one 0 byte, or null.
void* GlobalCopyOf(const LongPieces& pieces, std::uint32_t length) {
    std::size_t size = static_cast<std::size_t>(length) + 1;
    if (!AllocationAllowed(size)) return nullptr;
    platform::GlobalHandle block = platform::GlobalBlockAlloc(
        platform::kGmemMoveable | platform::kGmemZeroInit | platform::kGmemDdeShare, size);
    if (block == nullptr) return nullptr;
    auto* memory = static_cast<unsigned char*>(platform::GlobalBlockLock(block));
    if (memory == nullptr) {
        platform::GlobalBlockFree(block);
        return nullptr;
    }
    pieces.CopyTo(memory);
    return memory;
}

}  // namespace

namespace {

// The attached Cursors of the process (the library runs on one thread).
Cursor* liveCursors = nullptr;

}  // namespace

Cursor::~Cursor() {
    if (hostCursor_ != nullptr) {
        if (previousLive_ != nullptr) previousLive_->nextLive_ = nextLive_;
        if (nextLive_ != nullptr) nextLive_->previousLive_ = previousLive_;
        if (liveCursors == this) liveCursors = nextLive_;
    }
    ReleaseColumnBuffers();
    loginArea_ = nullptr;
    DropPendingSpecs();
    ReleaseStatementText();
}

void Cursor::Attach(const HostCursorRecord& host) {
    std::memcpy(area_.bytes, host.cursorArea, sizeof area_.bytes);
    loginArea_ = static_cast<OciLoginArea*>(host.loginArea);
    connected_ = host.connected;
    if (hostCursor_ == nullptr) {
        nextLive_ = liveCursors;
        if (liveCursors != nullptr) liveCursors->previousLive_ = this;
        liveCursors = this;
    }
    hostCursor_ = &host;
}

void Cursor::ClaimClientCursor() {
    parsedOver_ = false;
    for (Cursor* other = liveCursors; other != nullptr; other = other->nextLive_) {
        if (other != this && other->hostCursor_ == hostCursor_) other->parsedOver_ = true;
    }
}

OracleCode Cursor::ParseAgain() {
    if (!parsedOver_) return 0;
    if (!connected_) return Report(OCI7_NOT_CONNECTED);
    if (statementText_ == nullptr) return Report(oci::kCannotBuildBuffers);
    return ClientParse(statementText_, kDeferredParse, kOracle7Language);
}

OracleCode Cursor::ReturnCode() const {
    OracleCode code;
    std::memcpy(&code, area_.bytes + OCI7_RETURN_CODE_OFFSET, sizeof code);
    return code;
}

OracleCode Cursor::Report(OracleCode code) {
    std::memcpy(area_.bytes + OCI7_RETURN_CODE_OFFSET, &code, sizeof code);
    return code;
}

OracleCode Cursor::Outcome(int result) const {
    if (result == 0) return 0;
    // A client that failed without leaving a code in the area still failed.
    OracleCode code = ReturnCode();
    return code != 0 ? code : static_cast<OracleCode>(UINT16_MAX);
}

void Cursor::Block(OracleCode code) {
    // Stale defines stay stale until a parse: only it makes the client forget them.
    if (columns_ != Columns::kStale) columns_ = Columns::kBlocked;
    blockedCode_ = code;
}

std::uint32_t Cursor::RowsProcessed() const {
    std::uint32_t rows;
    std::memcpy(&rows, area_.bytes + OCI7_ROWS_PROCESSED_OFFSET, sizeof rows);
    return rows;
}

std::uint32_t Cursor::FetchRows() const {
    // Rows per fetch may change after the buffers were built; the client must never be asked
    // for more rows than they hold.
    if (buffers_ != nullptr) return std::min(rowsPerFetch_, bufferRows_);
    return rowsPerFetch_;
}

OracleCode Cursor::ClientParse(const char* text, int deferred, std::uint32_t language) {
    clientDefines_ = 0;
    columns_ = Columns::kReady;
    blockedCode_ = 0;
    if (hostCursor_ != nullptr) ClaimClientCursor();
    return Outcome(oparse(&area_, text, -1, deferred, language));
}

OracleCode Cursor::Parse(const char* text, int deferred, std::uint32_t language) {
    if (!connected_) return Report(OCI7_NOT_CONNECTED);
    // The stored text is that of the last successful parse.
    bool same =
        statementText_ != nullptr && text != nullptr && std::strcmp(statementText_, text) == 0;
    if (same && columns_ != Columns::kStale && !parsedOver_) {
        Report(0);
    } else {
        // The same text is parsed again only when the client still holds defines into
        // released arrays: its parse makes it forget them.
        bool failed = ClientParse(text, deferred, language) != 0;
        if (!same) {
            // Copied before the old text goes: the caller's text may be the old one
            // (Reexecute parses the stored text again). A text whose copy cannot be kept
            // still counts as parsed.
            char* copy = !failed && text != nullptr ? CopyText(text) : nullptr;
            ReleaseStatementText();
            statementText_ = copy;
        }
        if (failed) {
            ReleaseStatementText();
            return ReturnCode();
        }
    }
    if (BuildColumnBuffers() != 0) {
        Block(oci::kCannotBuildBuffers);
        return Report(oci::kCannotBuildBuffers);
    }
    DefineAllColumns();
    return ReturnCode();
}

OracleCode Cursor::BuildColumnBuffers() {
    std::uint16_t count = pendingCount_;
    if (count == 0) return 0;
    ReleaseColumnBuffers();
    buffers_ = NewArray<ColumnBuffer>(count);
    if (buffers_ == nullptr) {
        columnCount_ = 0;
        return oci::kCannotBuildBuffers;
    }
    bufferCount_ = count;
    bufferRows_ = rowsPerFetch_;
    columnCount_ = count;
    while (pendingSpecs_ != nullptr) {
        PendingSpec* node = pendingSpecs_;
        ColumnSpec spec = node->spec;
        pendingSpecs_ = node->next;
        --pendingCount_;
        delete node;

        ColumnLayout layout;
        if (spec.position == 0 || spec.position > count ||
            !LayoutOf(spec.valueType, spec.size, spec.oracleType, &layout)) {
            ReleaseColumnBuffers();
            return oci::kCannotBuildBuffers;
        }
        ColumnBuffer& buffer = buffers_[spec.position - 1];
        buffer.position = spec.position;
        buffer.size = spec.size;
        buffer.valueType = spec.valueType;
        buffer.oracleType = spec.oracleType;
        if (buffer.returnCodes == nullptr) buffer.returnCodes = NewArray<std::int16_t>(bufferRows_);
        if (buffer.returnCodes != nullptr && buffer.indicators == nullptr)
            buffer.indicators = NewArray<std::int16_t>(bufferRows_);
        if (buffer.indicators != nullptr && buffer.data == nullptr)
            buffer.data = NewArray<unsigned char>(bufferRows_ * layout.rowWidth);
        if (buffer.data == nullptr) {
            ReleaseColumnBuffers();
            return oci::kCannotBuildBuffers;
        }
    }
    return 0;
}

void Cursor::DefineAllColumns() {
    for (std::uint16_t i = 0; i < bufferCount_; ++i) {
        ColumnBuffer& buffer = buffers_[i];
        ColumnLayout layout;
        LayoutOf(buffer.valueType, buffer.size, buffer.oracleType, &layout);  // checked at build
        clientDefines_ = std::max(clientDefines_, buffer.position);
        odefin(&area_, buffer.position, buffer.data, layout.defineLength, layout.externalType,
               kDefaultScale, buffer.indicators, nullptr, kNoFormatLength, kNoFormatType,
               layout.isLong ? &buffer.longLength : nullptr,
               reinterpret_cast<std::uint16_t*>(buffer.returnCodes));
        if (ReturnCode() != 0) {
            // Rows fetched now would lack the columns after this one.
            Block(ReturnCode());
            return;
        }
    }
    // Every position the client knew now names a live array again.
    if (columns_ == Columns::kStale && bufferCount_ < clientDefines_) {
        blockedCode_ = oci::kCannotBuildBuffers;
    } else {
        columns_ = Columns::kReady;
        blockedCode_ = 0;
    }
}

OracleCode Cursor::Execute() {
    currentRow_ = -1;
    rowsInBatch_ = 0;
    rowsFetched_ = 0;
    rows_ = Rows::kMore;
    fetchError_ = 0;
    if (columns_ != Columns::kReady) return Report(blockedCode_);
    oexfet(&area_, FetchRows(), 0, 0);
    OracleCode code = ReturnCode();
    if (code == OCI7_NO_DATA_FOUND) {
        rows_ = Rows::kEnded;
        Report(0);
    } else if (code != 0) {
        // As in NextRow: the rows delivered before the failing one come first, then the
        // failure itself. A fetch after it would only be refused as out of sequence.
        fetchError_ = code;
    }
    rowsInBatch_ = rowsFetched_ = RowsProcessed();
    return ReturnCode();
}

OracleCode Cursor::CountSelectItems(std::uint16_t* count) {
    *count = 0;
    if (!connected_) return OCI7_NOT_CONNECTED;
    for (;;) {
        char name[36];
        std::int32_t nameLength = 35;
        std::int32_t maxSize = 0;
        std::int16_t oracleType = 0, precision = 0, scale = 0;
        OracleCode code = Outcome(odescr(&area_, *count + 1, &maxSize, &oracleType, name,
                                         &nameLength, nullptr, &precision, &scale, nullptr));
        if (code != 0) return code == OCI7_VARIABLE_NOT_IN_LIST ? 0 : code;
        ++*count;
    }
}

OracleCode Cursor::DescribeColumn(std::uint16_t position, ColumnDescription* description) {
    description->nameLength = 35;
    return Outcome(odescr(&area_, position, &description->maxSize, &description->oracleType,
                          description->name, &description->nameLength, nullptr,
                          &description->precision, &description->scale, nullptr));
}

OracleCode Cursor::AddColumnSpec(std::uint16_t position, std::uint16_t size,
                                 std::uint16_t valueType, std::uint16_t oracleType) {
    if (!connected_) return Report(OCI7_NOT_CONNECTED);
    ColumnSpec spec{position, size, valueType, oracleType};
    // A second spec for a position replaces the first, so that one buffer is built for it.
    for (PendingSpec* node = pendingSpecs_; node != nullptr; node = node->next) {
        if (node->spec.position == position) {
            node->spec = spec;
            return 0;
        }
    }
    PendingSpec* node = pendingCount_ < UINT16_MAX ? NewObject<PendingSpec>() : nullptr;
    if (node == nullptr) return Report(oci::kCannotBuildBuffers);
    node->spec = spec;
    node->next = pendingSpecs_;
    pendingSpecs_ = node;
    ++pendingCount_;
    return 0;
}

void Cursor::SetArrayFetch(bool on) { rowsPerFetch_ = on ? kArrayRows : 1; }

OracleCode Cursor::Reexecute() {
    if (connected_ && statementText_ == nullptr) {
        // No text to parse again (its copy could not be kept): the buffers cannot be built.
        return Report(oci::kCannotBuildBuffers);
    }
    OracleCode code = Parse(statementText_, kDeferredParse, kOracle7Language);
    if (code != 0) return code;
    return Execute();
}

OracleCode Cursor::NextRow() {
    // The row index never runs past the batch, so that calls after the end cannot wrap it.
    if (currentRow_ < static_cast<std::int64_t>(rowsInBatch_)) ++currentRow_;
    if (currentRow_ < static_cast<std::int64_t>(rowsInBatch_)) return 0;
    if (fetchError_ != 0) {
        // The rows delivered before a failing row are used up: now the failure.
        OracleCode code = fetchError_;
        fetchError_ = 0;
        return Report(code);
    }
    if (columns_ != Columns::kReady) {
        // The statement's rows cannot reach the columns asked for: an error, not the end.
        return Report(blockedCode_);
    }
    if (rows_ == Rows::kEnded) return Report(OCI7_NO_DATA_FOUND);
    // The client's defines are another statement's now: its rows are not this one's.
    if (parsedOver_) return Report(kFetchOutOfSequence);
    ofen(&area_, static_cast<int>(FetchRows()));
    OracleCode code = ReturnCode();
    std::uint32_t processed = RowsProcessed();
    if (code != 0 && code != OCI7_NO_DATA_FOUND) {
        // A fetch that failed at a row still delivered the rows before it: they come first,
        // and the failure after them. Without such rows nothing changes, and the next step
        // fetches again.
        if (processed <= rowsFetched_) return code;
        fetchError_ = code;
    }
    currentRow_ = 0;
    rowsInBatch_ = processed > rowsFetched_ ? processed - rowsFetched_ : 0;
    rowsFetched_ = processed;
    if (code == OCI7_NO_DATA_FOUND) rows_ = Rows::kEnded;
    if (rowsInBatch_ == 0) return OCI7_NO_DATA_FOUND;
    return Report(0);
}

OracleCode Cursor::ReadLongColumn(std::uint16_t position, void** memory, std::uint32_t* length) {
    *memory = nullptr;
    *length = 0;
    if (static_cast<std::uint16_t>(position - 1) >= columnCount_) return OCI7_VARIABLE_NOT_IN_LIST;
    // A position counted but never given a buffer holds no value either.
    if (position > bufferCount_) return OCI7_VARIABLE_NOT_IN_LIST;
    ColumnBuffer& buffer = buffers_[position - 1];
    ColumnLayout layout;
    if (!LayoutOf(buffer.valueType, buffer.size, buffer.oracleType, &layout) || !layout.isLong)
        return OCI7_VARIABLE_NOT_IN_LIST;
    if (!HasCurrentRow()) return 0;
    OracleCode rowCode = static_cast<OracleCode>(buffer.returnCodes[currentRow_]);
    if (rowCode != 0 && rowCode != OCI7_TRUNCATED) return 0;
    if (buffer.longLength == 0) return 0;

    // A value that cannot be read whole is reported, never passed on as an empty one.
    LongPieces pieces;
    LongPiece* piece = pieces.Append();
    if (piece == nullptr) return oci::kCannotBuildBuffers;
    piece->length = std::min<std::uint32_t>(buffer.longLength, oci::kLongPieceSize);
    std::memcpy(piece->bytes,
                buffer.data + static_cast<std::size_t>(currentRow_) * layout.defineLength,
                piece->length);
    std::uint32_t total = piece->length;
    if (buffer.indicators[currentRow_] != 0) {
        // The value is longer than the first piece: read the rest 4000 bytes at a time, each
        // straight into a piece of its own, so that the row's first piece stays as fetched
        // and the value can be read again.
        if (parsedOver_) return Report(kFetchOutOfSequence);  // the client's row is another's
        std::int32_t offset = 0;
        for (;;) {
            offset += oci::kLongPieceSize;
            piece = pieces.Append();
            if (piece == nullptr) return oci::kCannotBuildBuffers;
            std::uint32_t returned = 0;
            if (oflng(&area_, position, piece->bytes, oci::kLongPieceSize, buffer.oracleType,
                      &returned, offset) != 0)
                break;  // the piece stays empty
            piece->length = std::min<std::uint32_t>(returned, oci::kLongPieceSize);
            total += piece->length;
            if (piece->length < static_cast<std::uint32_t>(oci::kLongPieceSize)) break;
        }
    }
    void* block = GlobalCopyOf(pieces, total);
    if (block == nullptr) return oci::kCannotBuildBuffers;
    *memory = block;
    *length = total;
    return 0;
}

void Cursor::GetErrorText(char* buffer, int size) {
    OracleCode code = connected_ ? ReturnCode() : OCI7_NOT_CONNECTED;
    oerhms(loginArea_, static_cast<std::int16_t>(code), buffer, size);
}

std::size_t Cursor::RowDataBytes() const {
    std::size_t bytes = 0;
    for (std::uint16_t i = 0; i < bufferCount_; ++i) {
        ColumnLayout layout;
        if (buffers_[i].data != nullptr &&
            LayoutOf(buffers_[i].valueType, buffers_[i].size, buffers_[i].oracleType, &layout))
            bytes += bufferRows_ * layout.rowWidth;
    }
    return bytes;
}

void Cursor::ReleaseStatementText() {
    delete[] statementText_;
    statementText_ = nullptr;
}

void Cursor::ReleaseColumnBuffers() {
    if (buffers_ != nullptr && clientDefines_ > 0) {
        // The client still holds the addresses of these arrays.
        columns_ = Columns::kStale;
        blockedCode_ = oci::kCannotBuildBuffers;
    }
    delete[] buffers_;
    buffers_ = nullptr;
    bufferCount_ = 0;
    bufferRows_ = 0;
    columnCount_ = 0;
    // The rows of the batch lived in those arrays.
    currentRow_ = -1;
    rowsInBatch_ = 0;
}

void Cursor::DropPendingSpecs() {
    while (pendingSpecs_ != nullptr) {
        PendingSpec* next = pendingSpecs_->next;
        delete pendingSpecs_;
        pendingSpecs_ = next;
    }
    pendingCount_ = 0;
}

}  // namespace quex
