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

Cursor::~Cursor() {
    ReleaseColumnBuffers();
    loginArea_ = nullptr;
    DropPendingSpecs();
    ReleaseStatementText();
}

void Cursor::Attach(const HostCursorRecord& host) {
    std::memcpy(area_.bytes, host.cursorArea, sizeof area_.bytes);
    loginArea_ = static_cast<OciLoginArea*>(host.loginArea);
    connected_ = host.connected;
}

std::uint16_t Cursor::ReturnCode() const {
    std::uint16_t code;
    std::memcpy(&code, area_.bytes + OCI7_RETURN_CODE_OFFSET, sizeof code);
    return code;
}

void Cursor::SetReturnCode(std::uint16_t code) {
    std::memcpy(area_.bytes + OCI7_RETURN_CODE_OFFSET, &code, sizeof code);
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

int Cursor::ClientParse(const char* text, int deferred, std::uint32_t language) {
    clientDefines_ = 0;
    staleDefines_ = false;
    blockedCode_ = 0;
    return oparse(&area_, text, -1, deferred, language);
}

std::uint16_t Cursor::Parse(const char* text, int deferred, std::uint32_t language) {
    if (!connected_) {
        SetReturnCode(OCI7_NOT_CONNECTED);
        return OCI7_NOT_CONNECTED;
    }
    bool same = parsed_ && statementText_ != nullptr && text != nullptr &&
                std::strcmp(statementText_, text) == 0;
    if (same && !staleDefines_) {
        SetReturnCode(0);
    } else {
        // The same text is parsed again only when the client still holds defines into
        // released arrays: its parse makes it forget them.
        if (!same) ReleaseStatementText();
        if (ClientParse(text, deferred, language) != 0) {
            parsed_ = 0;
            ReleaseStatementText();
        } else {
            if (!same && text != nullptr) statementText_ = CopyText(text);
            parsed_ = 1;  // also when no copy could be kept
        }
    }
    if (!parsed_) return ReturnCode();
    if (!BuildColumnBuffers()) {
        SetReturnCode(oci::kCannotBuildBuffers);
        blockedCode_ = oci::kCannotBuildBuffers;
        return oci::kCannotBuildBuffers;
    }
    DefineAllColumns();
    return ReturnCode();
}

bool Cursor::BuildColumnBuffers() {
    std::uint16_t count = pendingCount_;
    if (count == 0) return true;
    ReleaseColumnBuffers();
    buffers_ = NewArray<ColumnBuffer>(count);
    if (buffers_ == nullptr) {
        columnCount_ = 0;
        return false;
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
            return false;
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
            return false;
        }
    }
    return true;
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
            blockedCode_ = ReturnCode();
            return;
        }
    }
    // Every position the client knew now names a live array again.
    if (bufferCount_ >= clientDefines_) staleDefines_ = false;
    blockedCode_ = staleDefines_ ? oci::kCannotBuildBuffers : 0;
}

std::uint16_t Cursor::Execute() {
    currentRow_ = -1;
    rowsInBatch_ = 0;
    rowsFetched_ = 0;
    endOfData_ = 0;
    fetchError_ = 0;
    if (blockedCode_ != 0) {
        SetReturnCode(blockedCode_);
        return blockedCode_;
    }
    oexfet(&area_, FetchRows(), 0, 0);
    if (ReturnCode() == OCI7_NO_DATA_FOUND) {
        endOfData_ = 1;
        SetReturnCode(0);
    }
    rowsInBatch_ = rowsFetched_ = RowsProcessed();
    return ReturnCode();
}

QuexStatus Cursor::CountSelectItems(std::uint16_t* count) {
    *count = 0;
    if (!connected_) return QUEX_STATUS_CANNOT_COUNT;
    for (;;) {
        char name[36];
        std::int32_t nameLength = 35;
        std::int32_t maxSize = 0;
        std::int16_t oracleType = 0, precision = 0, scale = 0;
        if (odescr(&area_, *count + 1, &maxSize, &oracleType, name, &nameLength, nullptr,
                   &precision, &scale, nullptr) != 0) {
            return ReturnCode() == OCI7_VARIABLE_NOT_IN_LIST ? QUEX_OK : QUEX_STATUS_CANNOT_COUNT;
        }
        ++*count;
    }
}

int Cursor::DescribeColumn(std::uint16_t position, ColumnDescription* description) {
    description->nameLength = 35;
    int result = odescr(&area_, position, &description->maxSize, &description->oracleType,
                        description->name, &description->nameLength, nullptr,
                        &description->precision, &description->scale, nullptr);
    return result == 0 ? 1 : 0;
}

std::uint16_t Cursor::AddColumnSpec(std::uint16_t position, std::uint16_t size,
                                    std::uint16_t valueType, std::uint16_t oracleType) {
    if (!connected_) {
        SetReturnCode(OCI7_NOT_CONNECTED);
        return OCI7_NOT_CONNECTED;
    }
    ColumnSpec spec{position, size, valueType, oracleType};
    // A second spec for a position replaces the first, so that one buffer is built for it.
    for (PendingSpec* node = pendingSpecs_; node != nullptr; node = node->next) {
        if (node->spec.position == position) {
            node->spec = spec;
            return 0;
        }
    }
    PendingSpec* node = pendingCount_ < UINT16_MAX ? NewObject<PendingSpec>() : nullptr;
    if (node == nullptr) {
        SetReturnCode(oci::kCannotBuildBuffers);
        return oci::kCannotBuildBuffers;
    }
    node->spec = spec;
    node->next = pendingSpecs_;
    pendingSpecs_ = node;
    ++pendingCount_;
    return 0;
}

void Cursor::SetArrayFetch(bool on) { rowsPerFetch_ = on ? kArrayRows : 1; }

std::uint16_t Cursor::Reexecute() {
    if (connected_ && statementText_ == nullptr) {
        // No text to parse again (its copy could not be kept): the buffers cannot be built.
        SetReturnCode(oci::kCannotBuildBuffers);
        return oci::kCannotBuildBuffers;
    }
    std::uint16_t code = Parse(statementText_, kDeferredParse, kOracle7Language);
    if (code != 0) return code;
    return Execute();
}

std::uint16_t Cursor::NextRow() {
    // The row index never runs past the batch, so that calls after the end cannot wrap it.
    if (currentRow_ < static_cast<std::int64_t>(rowsInBatch_)) ++currentRow_;
    if (currentRow_ < static_cast<std::int64_t>(rowsInBatch_)) return 0;
    if (fetchError_ != 0) {
        // The rows delivered before a failing row are used up: now the failure.
        std::uint16_t code = fetchError_;
        fetchError_ = 0;
        SetReturnCode(code);
        return code;
    }
    if (blockedCode_ != 0) {
        // The statement's rows cannot reach the columns asked for: an error, not the end.
        SetReturnCode(blockedCode_);
        return blockedCode_;
    }
    if (endOfData_) {
        SetReturnCode(OCI7_NO_DATA_FOUND);
        return OCI7_NO_DATA_FOUND;
    }
    ofen(&area_, static_cast<int>(FetchRows()));
    std::uint16_t code = ReturnCode();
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
    if (code == OCI7_NO_DATA_FOUND) endOfData_ = 1;
    if (rowsInBatch_ == 0) return OCI7_NO_DATA_FOUND;
    SetReturnCode(0);
    return 0;
}

bool Cursor::HasCurrentRow() const {
    // A client that reports more rows than were asked for cannot make a read leave the arrays.
    return currentRow_ >= 0 && currentRow_ < static_cast<std::int64_t>(rowsInBatch_) &&
           currentRow_ < bufferRows_;
}

const ColumnBuffer* Cursor::CurrentValue(std::uint16_t position) const {
    if (static_cast<std::uint16_t>(position - 1) >= std::min(columnCount_, bufferCount_))
        return nullptr;
    if (!HasCurrentRow()) return nullptr;
    const ColumnBuffer& buffer = buffers_[position - 1];
    return buffer.returnCodes[currentRow_] == 0 ? &buffer : nullptr;
}

const char* Cursor::ReadText(std::uint16_t position) const {
    const ColumnBuffer* buffer = CurrentValue(position);
    if (buffer == nullptr || buffer->valueType != QUEX_VALUE_TEXT) return nullptr;
    return reinterpret_cast<const char*>(buffer->data) +
           static_cast<std::size_t>(currentRow_) * buffer->size;
}

bool Cursor::ReadDouble(std::uint16_t position, double* value) const {
    const ColumnBuffer* buffer = CurrentValue(position);
    if (buffer == nullptr || buffer->valueType != QUEX_VALUE_DOUBLE) return false;
    std::memcpy(value, buffer->data + static_cast<std::size_t>(currentRow_) * 8, 8);
    return true;
}

int Cursor::ReadLongColumn(std::uint16_t position, void** memory, std::uint32_t* length) {
    *memory = nullptr;
    *length = 0;
    if (static_cast<std::uint16_t>(position - 1) >= columnCount_) return 0;
    if (position > bufferCount_) return 0;  // counted, but never given a buffer
    ColumnBuffer& buffer = buffers_[position - 1];
    ColumnLayout layout;
    if (!LayoutOf(buffer.valueType, buffer.size, buffer.oracleType, &layout) || !layout.isLong)
        return 0;
    if (!HasCurrentRow()) return 1;
    std::uint16_t rowCode = static_cast<std::uint16_t>(buffer.returnCodes[currentRow_]);
    if (rowCode != 0 && rowCode != OCI7_TRUNCATED) return 1;
    if (buffer.longLength == 0) return 1;

    LongPieces pieces;
    LongPiece* piece = pieces.Append();
    if (piece == nullptr) return 1;
    piece->length = std::min<std::uint32_t>(buffer.longLength, oci::kLongPieceSize);
    std::memcpy(piece->bytes,
                buffer.data + static_cast<std::size_t>(currentRow_) * layout.defineLength,
                piece->length);
    std::uint32_t total = piece->length;
    if (buffer.indicators[currentRow_] != 0) {
        // The value is longer than the first piece: read the rest 4000 bytes at a time, each
        // straight into a piece of its own, so that the row's first piece stays as fetched
        // and the value can be read again.
        std::int32_t offset = 0;
        for (;;) {
            offset += oci::kLongPieceSize;
            piece = pieces.Append();
            if (piece == nullptr) return 1;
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
    if (block == nullptr) return 1;
    *memory = block;
    *length = total;
    return 1;
}

int Cursor::GetErrorText(char* buffer, int size) {
    std::uint16_t code = connected_ ? ReturnCode() : OCI7_NOT_CONNECTED;
    oerhms(loginArea_, static_cast<std::int16_t>(code), buffer, size);
    return 1;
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
        staleDefines_ = true;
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
