// show_command.cpp: quex show, saved data read back through the library.
//
// The reading entries in a host's order: InitQuexLib, OpenSavedData, FetchSavedDataInfo,
// GetNRecordsInSavedData, ReadSavedData for each record with FetchSDPersistentMemoField for
// its memos (text copies given back with FreeSDPersistentMemoField, bitmap blocks with
// GlobalFree), FreeSavedDataInfo, DisconnectDataSource, TermQuexLib. Nothing is deleted.
//
// Texts are decoded from the code page that the table's language-driver byte names (or the
// one --encoding names; Windows ANSI, code page 1252, when the table names none) into UTF-8;
// dates read YYYY-MM-DD, logicals true, false or nothing.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "code_pages.h"
#include "commands.h"
#include "quex_library.h"
#include "saved_files.h"
#include "tool_failure.h"

#if !defined(_WIN32)
// The library exports the Windows global-memory functions on POSIX, so that hosts release the
// bitmap blocks they receive as they do on Windows.
extern "C" void* GlobalFree(void* handle);
#endif

namespace quex::tool {
namespace {

class OpenedSavedData {
public:
    explicit OpenedSavedData(const SavedDataDescriptor& descriptor) {
        MessageBuffer message;
        QuexStatus status = OpenSavedData(&descriptor, &handle_, message.get());
        if (status != QUEX_OK) {
            // No table was opened: a handle left in the slot has nothing to disconnect.
            handle_ = nullptr;
            FailEntry(EntryFailure("OpenSavedData", status, message));
        }
    }
    ~OpenedSavedData() { Disconnect(); }
    OpenedSavedData(const OpenedSavedData&) = delete;
    OpenedSavedData& operator=(const OpenedSavedData&) = delete;

    SavedDataHandle* get() const { return handle_; }

    void Disconnect() {
        if (!handle_) return;
        MessageBuffer message;
        DisconnectDataSource(handle_, message.get());
        handle_ = nullptr;
    }

private:
    SavedDataHandle* handle_ = nullptr;
};

constexpr std::size_t kLanguageDriverAt = 29;  // in a dBASE table's header
constexpr int kAnsiCodePage = 1252;

// The code page of the table's texts: --encoding's, else the header's, else Windows ANSI.
const CodePage& TextCodePage(const std::string& dataPath, const std::string& encoding) {
    if (!encoding.empty()) {
        const CodePage* page = CodePageNamed(encoding);
        if (!page)
            FailInput("--encoding " + encoding + " names no single-byte code page quex knows");
        return *page;
    }
    std::ifstream in(dataPath, std::ios::binary);
    char header[kLanguageDriverAt + 1] = {};
    const CodePage* page = nullptr;
    if (in.read(header, sizeof header)) {
        page = CodePageOfLanguageDriver(static_cast<std::uint8_t>(header[kLanguageDriverAt]));
    }
    return page ? *page : *CodePageNamed(std::to_string(kAnsiCodePage));
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A date as YYYY-MM-DD, a date and time as YYYY-MM-DD HH:MM:SS; nothing for none.
Cell DateCell(const std::string& text) {
    // Blank, or all zeros as some programs write a date they do not know.
    if (text.find_first_not_of(' ') == std::string::npos || text == "00000000") return Cell{};
    if (AllDigits(text) && text.size() == 8) {
        return Cell::Of(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2));
    }
    if (AllDigits(text) && text.size() == 14) {
        return Cell::Of(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2) +
                        " " + text.substr(8, 2) + ":" + text.substr(10, 2) + ":" +
                        text.substr(12, 2));
    }
    return Cell::Of(text);
}

// T, t, Y and y are true; F, f, N and n false; anything else ('?', blank) unknown.
Cell LogicalCell(const std::string& text) {
    if (text.size() != 1) return Cell{};
    switch (text[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return Cell::Logical(true);
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return Cell::Logical(false);
        default:
            return Cell{};
    }
}

// One memo field's content as a cell: a text memo in full, a bitmap by its size.
Cell MemoCell(SavedDataHandle* saved, int32_t reference, const CodePage& page) {
    if (reference == 0) return Cell{};
    void* data = nullptr;
    MessageBuffer message;
    QuexStatus status = FetchSDPersistentMemoField(saved, &reference, &data, message.get());
    if (status != QUEX_OK) FailEntry(EntryFailure("FetchSDPersistentMemoField", status, message));
    if (reference > 0) {
        Cell cell = data ? Cell::Of(ToUtf8(page, static_cast<const char*>(data))) : Cell{};
        FreeSDPersistentMemoField(nullptr, &data, nullptr);
        return cell;
    }
    // The memo's size in bytes is left in the message buffer as decimal text.
    uint64_t bytes = std::strtoull(message.get(), nullptr, 10);
    if (!data) return Cell{};  // no bitmap in the memo: the host receives nothing
    GlobalFree(data);
    return Cell::Binary(bytes);
}

}  // namespace

int ShowCommand(const ShowOptions& options) {
    SavedFiles files(options.dataPath);
    files.CheckForReading();
    const SavedDataDescriptor descriptor = files.Descriptor();
    const CodePage& page = TextCodePage(files.data(), options.encoding);

    QuexLibrary library;
    OpenedSavedData saved(descriptor);
    MessageBuffer message;

    FieldMap* map = nullptr;
    QuexStatus status = FetchSavedDataInfo(&descriptor, saved.get(), &map, message.get());
    if (status != QUEX_OK) FailEntry(EntryFailure("FetchSavedDataInfo", status, message));
    if (!map || !map->entries)
        FailEntry("FetchSavedDataInfo gave no field layout for " + files.data());

    std::vector<ShownField> fields;
    for (unsigned i = 0; i < map->count; ++i) {
        const FieldMapEntry* entry = map->entries[i];
        fields.push_back(ShownField{ToUtf8(page, entry && entry->name ? entry->name : ""),
                                    entry ? entry->valueType : int16_t{11}});
    }

    int32_t count = 0;
    message.Clear();
    status = GetNRecordsInSavedData(nullptr, saved.get(), &count, message.get());
    if (status != QUEX_OK) FailEntry(EntryFailure("GetNRecordsInSavedData", status, message));
    int64_t shown = options.limit >= 0 && options.limit < count ? options.limit : count;

    std::unique_ptr<RecordWriter> writer = MakeRecordWriter(options.format, std::cout);
    writer->Begin(fields);
    writer->SetTotal(static_cast<uint64_t>(count < 0 ? 0 : count));
    // One record area, laid out by the field map, for every record.
    std::vector<unsigned char> area(map->recordSize + 1u);
    for (int32_t number = 1; number <= shown; ++number) {
        std::fill(area.begin(), area.end(), 0);
        int16_t more = 0;
        message.Clear();
        status = ReadSavedData(nullptr, saved.get(), number, area.data(),
                               static_cast<int32_t>(map->recordSize), &more, message.get());
        if (status != QUEX_OK)
            FailEntry(EntryFailure("ReadSavedData", status, message) + " (record " +
                      std::to_string(number) + ")");
        if (!more) break;
        std::vector<Cell> cells;
        for (unsigned i = 0; i < map->count; ++i) {
            const FieldMapEntry* entry = map->entries[i];
            if (!entry || entry->offset < 0 || entry->slotSize <= 0 ||
                entry->offset + entry->slotSize > map->recordSize) {
                cells.push_back(Cell{});
                continue;
            }
            const unsigned char* slot = area.data() + entry->offset;
            const auto slotSize = static_cast<size_t>(entry->slotSize);
            switch (entry->valueType) {
                case QUEX_VALUE_INTEGER: {
                    int32_t value = 0;
                    if (slotSize < sizeof value) {
                        cells.push_back(Cell{});  // a slot that cannot hold the value
                        break;
                    }
                    std::memcpy(&value, slot, sizeof value);
                    cells.push_back(Cell::Of(static_cast<double>(value)));
                    break;
                }
                case QUEX_VALUE_DOUBLE: {
                    double value = 0;
                    if (slotSize < sizeof value) {
                        cells.push_back(Cell{});
                        break;
                    }
                    std::memcpy(&value, slot, sizeof value);
                    cells.push_back(Cell::Of(value));
                    break;
                }
                case QUEX_VALUE_MEMO:
                case QUEX_VALUE_BINARY: {
                    int32_t reference = 0;
                    if (slotSize < sizeof reference) {
                        cells.push_back(Cell{});
                        break;
                    }
                    std::memcpy(&reference, slot, sizeof reference);
                    cells.push_back(MemoCell(saved.get(), reference, page));
                    break;
                }
                default: {
                    // A text fills its slot at most; a full slot has no terminator.
                    const char* text = reinterpret_cast<const char*>(slot);
                    size_t length = 0;
                    while (length < static_cast<size_t>(entry->slotSize) && text[length]) ++length;
                    const std::string bytes(text, length);
                    if (entry->valueType == QUEX_VALUE_DATE ||
                        entry->valueType == QUEX_VALUE_DATETIME) {
                        cells.push_back(DateCell(bytes));
                    } else if (entry->valueType == QUEX_VALUE_LOGICAL) {
                        cells.push_back(LogicalCell(bytes));
                    } else {
                        cells.push_back(Cell::Of(ToUtf8(page, bytes)));
                    }
                }
            }
        }
        writer->Record(cells);
    }
    writer->End();

    message.Clear();
    FreeSavedDataInfo(saved.get(), &map, message.get());
    saved.Disconnect();
    library.Stop();
    return kExitOk;
}

}  // namespace quex::tool
