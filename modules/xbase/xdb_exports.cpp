// xdb_exports.cpp: the fifteen functions of the driver module, as the library calls them.
//
// Each function checks and unpacks its arguments and hands the work to the table registry,
// a table or the list of memory lent to the caller. No exception leaves a function: running
// out of memory and any other unexpected failure become failure codes with their texts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "failure.h"
#include "handed_out.h"
#include "xbase/xdb.h"
#include "table_registry.h"

#if defined(_WIN32)
#define XDB_EXPORT extern "C"
#else
#define XDB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace x = quex::xbase;

namespace {

template <class Body>
std::int32_t Guard(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return x::Fail(x::kOutOfMemory, "Xbase driver: out of memory");
    } catch (...) {
        return x::Fail(x::kInternal, "Xbase driver: unexpected failure");
    }
}

x::TableRegistry& Tables() { return x::TableRegistry::Instance(); }

std::int32_t NotOpen(const char* what, std::int32_t handle) {
    return x::FailFormat(x::kNotOpen, nullptr, "%s handle %ld names no open table", what,
                         static_cast<long>(handle));
}

}  // namespace

XDB_EXPORT std::int32_t XDB_CALL XDBInitXbase(std::intptr_t startArgument) {
    (void)startArgument;  // nothing to start: tables are opened one by one
    return Guard([]() -> std::int32_t {
        x::TableRegistry::Instance();
        x::HandedOut::Instance();
        return x::kOk;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBTermXbase(char* message) {
    (void)message;
    return Guard([]() -> std::int32_t { return Tables().CloseAll(); });
}

XDB_EXPORT std::int32_t XDB_CALL XDBGetMsgFromResource(std::int32_t code, char* message) {
    return x::MessageFor(code, message);
}

XDB_EXPORT std::int32_t XDB_CALL XDBCreateTableNIndex(const char* dataPath, std::int32_t fieldCount,
                                                      XbaseFieldDef** fields, std::int32_t reserved,
                                                      std::int32_t tagCount, XbaseTagDef** tags,
                                                      std::int16_t memoFlag) {
    (void)reserved;
    return Guard([&]() -> std::int32_t {
        if (!dataPath || !*dataPath) return x::Fail(x::kBadArgument, "no data file path given");
        x::FileIdentity identity;
        if (x::FileExists(dataPath) && x::Table::Identify(dataPath, &identity) == x::kOk &&
            Tables().IsOpen(identity)) {
            return x::Fail(x::kBadArgument,
                           "the table is open and in use; close it before creating it anew",
                           dataPath);
        }
        return x::Table::Create(dataPath, fieldCount, fields, tagCount, tags, memoFlag != 0);
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBOpenForWriteAndRead(const char* dataPath, const char* memoPath,
                                                        const char* indexPath, const char* tagName,
                                                        std::int32_t* data, std::int32_t* memo,
                                                        std::int32_t* index, std::int32_t* tag,
                                                        std::int32_t mode, char* message) {
    (void)message;
    return Guard([&]() -> std::int32_t {
        if (!dataPath || !*dataPath || !data || !memo || !index || !tag) {
            return x::Fail(x::kBadArgument,
                           "opening a table needs a data file path and four handle slots");
        }
        if (mode != 0 && mode != 1) {
            return x::FailFormat(x::kBadArgument, dataPath,
                                 "open mode %ld is neither 0 (read) nor 1 (read and write)",
                                 static_cast<long>(mode));
        }
        const bool writable = mode == 1;
        x::FileIdentity identity;
        std::int32_t rc = x::Table::Identify(dataPath, &identity);
        if (rc != x::kOk) return rc;
        x::Handles handles;
        if (!Tables().Join(identity, writable, &handles)) {
            auto table = std::make_unique<x::Table>();
            rc = table->Open(dataPath, memoPath, indexPath, tagName, writable);
            if (rc != x::kOk) return rc;
            rc = Tables().Add(std::move(table), identity, &handles);
            if (rc != x::kOk) return rc;
        }
        *data = handles.data;
        *memo = handles.memo;
        *index = handles.index;
        *tag = handles.tag;
        return x::kOk;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBCloseDataFile(std::int32_t* data, std::int32_t* index,
                                                  std::int32_t* memo, std::int32_t* tag,
                                                  char* message) {
    (void)message;
    return Guard([&]() -> std::int32_t {
        if (!data) return x::Fail(x::kBadArgument, "closing a table needs its data file handle");
        std::int32_t rc = Tables().Close(*data);
        if (rc != x::kOk) return rc;
        for (std::int32_t* h : {data, index, memo, tag}) {
            if (h) *h = XDB_CLOSED_HANDLE;
        }
        return x::kOk;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBDropTable(std::int32_t* data, char* message) {
    (void)message;
    return Guard([&]() -> std::int32_t {
        if (!data) return x::Fail(x::kBadArgument, "dropping a table needs its data file handle");
        std::int32_t rc = Tables().Drop(*data);
        if (rc == x::kOk || rc == x::kCannotRemove) *data = XDB_CLOSED_HANDLE;
        return rc;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBPutFieldData(std::int32_t data, std::int32_t memo,
                                                 const void* value, std::int32_t kind,
                                                 std::uint16_t fieldIndex, std::int32_t reserved,
                                                 char* message) {
    (void)memo;  // the table's own memo file takes its memos
    (void)reserved;
    return Guard([&]() -> std::int32_t {
        x::Table* table = Tables().Find(data, x::HandleKind::kData);
        if (!table) return NotOpen("data file", data);
        return table->Put(fieldIndex, kind, value, message);
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBInsertRecordAndTag(std::int32_t data, std::int32_t reserved,
                                                       std::int32_t* recordOut,
                                                       std::int16_t reserved2, std::int32_t tag,
                                                       char* message) {
    (void)reserved;
    (void)reserved2;
    (void)message;
    return Guard([&]() -> std::int32_t {
        x::Table* table = Tables().Find(data, x::HandleKind::kData);
        if (!table) return NotOpen("data file", data);
        if (tag != XDB_CLOSED_HANDLE && !x::TableRegistry::IsTagOf(tag, data, *table)) {
            return x::FailFormat(x::kBadArgument, table->path().c_str(),
                                 "tag handle %ld does not belong to the table",
                                 static_cast<long>(tag));
        }
        std::uint32_t record = 0;
        std::int32_t rc = table->Insert(&record);
        if (recordOut && record != 0) *recordOut = static_cast<std::int32_t>(record);
        return rc;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBFetchDataFileInfo(std::int32_t* data, std::int32_t* fieldCount,
                                                      std::int32_t* reserved,
                                                      XbaseFieldDef*** descriptors, char* message) {
    (void)message;
    return Guard([&]() -> std::int32_t {
        if (!data || !fieldCount || !descriptors) {
            return x::Fail(x::kBadArgument,
                           "field information needs a handle, a count and a descriptor slot");
        }
        x::Table* table = Tables().Find(*data, x::HandleKind::kData);
        if (!table) return NotOpen("data file", *data);
        const auto& fields = table->fields();
        XbaseFieldDef** out = x::HandedOut::Instance().NewDescriptors(fields.size());
        if (!out)
            return x::Fail(x::kOutOfMemory, "out of memory describing fields",
                           table->path().c_str());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const x::Field& f = fields[i];
            out[i]->name = new (std::nothrow) char[f.name.size() + 1];
            if (!out[i]->name) {
                x::HandedOut::Instance().FreeDescriptors(out);
                return x::Fail(x::kOutOfMemory, "out of memory describing fields",
                               table->path().c_str());
            }
            std::memcpy(out[i]->name, f.name.c_str(), f.name.size() + 1);
            out[i]->type = static_cast<unsigned char>(f.type);
            out[i]->width = f.width;
            out[i]->decimals = f.decimals;
        }
        std::uint32_t live = 0;
        if (reserved && table->LiveCount(&live) == x::kOk) {
            *reserved = static_cast<std::int32_t>(live);
        }
        *fieldCount = static_cast<std::int32_t>(fields.size());
        *descriptors = out;
        return x::kOk;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBFreeSavedDataInfo(std::int32_t fieldCount,
                                                      XbaseFieldDef** descriptors, char* message) {
    (void)fieldCount;  // the driver knows how many it handed out
    (void)message;
    return Guard([&]() -> std::int32_t {
        if (!descriptors) return x::kOk;
        if (!x::HandedOut::Instance().FreeDescriptors(descriptors)) {
            return x::Fail(
                x::kBadArgument,
                "field descriptors were not handed out by the driver, or were released before");
        }
        return x::kOk;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBNRecurringRecordsToRead(std::int32_t data, std::int32_t* count,
                                                            char* message) {
    (void)message;
    return Guard([&]() -> std::int32_t {
        if (!count) return x::Fail(x::kBadArgument, "counting records needs a count slot");
        x::Table* table = Tables().Find(data, x::HandleKind::kData);
        if (!table) return NotOpen("data file", data);
        std::uint32_t live = 0;
        std::int32_t rc = table->LiveCount(&live);
        if (rc != x::kOk) return rc;
        *count = static_cast<std::int32_t>(live);
        return x::kOk;
    });
}

XDB_EXPORT std::int32_t XDB_CALL
XDBReadRecordByRecnoOrKey(std::int32_t* data, std::int32_t* tag, void* key1, void* key2, void* key3,
                          std::int16_t* reserved, void* recordArea, FieldMapEntry** entries,
                          std::int32_t areaSize, std::int32_t* recordNumber, std::int16_t* flag) {
    (void)tag;  // records are read by number, which needs no index
    (void)reserved;
    return Guard([&]() -> std::int32_t {
        if (!data || !recordNumber) {
            return x::Fail(x::kBadArgument, "reading a record needs a handle and a record number");
        }
        if (key1 || key2 || key3) {
            return x::Fail(x::kBadArgument,
                           "reading by key is not supported: give a record number");
        }
        x::Table* table = Tables().Find(*data, x::HandleKind::kData);
        if (!table) return NotOpen("data file", *data);
        if (*recordNumber < 1) {
            return x::FailFormat(x::kBadRecordNumber, table->path().c_str(),
                                 "record number %ld is not valid: records count from 1",
                                 static_cast<long>(*recordNumber));
        }
        const auto record = static_cast<std::uint32_t>(*recordNumber);
        std::uint32_t live = 0;
        std::int32_t rc = table->LiveCount(&live);
        if (rc != x::kOk) return rc;
        bool found = record <= live;
        if (recordArea && entries && areaSize > 0) {
            rc = table->ReadInto(record, static_cast<std::uint8_t*>(recordArea), areaSize, entries,
                                 &found);
        }
        if (rc == x::kOk && flag) *flag = found ? 1 : 0;
        return rc;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBFetchPersistentMemoField(std::int32_t memo,
                                                             std::int32_t reference, void** data,
                                                             char* message) {
    return Guard([&]() -> std::int32_t {
        if (!data) return x::Fail(x::kBadArgument, "fetching a memo needs a data slot");
        if (reference == 0) {
            *data = nullptr;
            if (message) std::memcpy(message, "0", 2);
            return x::kOk;
        }
        if (reference == INT32_MIN) {
            return x::Fail(x::kBadMemoReference, "memo reference is out of range");
        }
        x::Table* table = Tables().Find(memo, x::HandleKind::kMemo);
        if (!table) {
            if (memo == XDB_CLOSED_HANDLE) {
                return x::Fail(x::kNoMemoFile, "memo fetched from a table without a memo file");
            }
            return NotOpen("memo file", memo);
        }
        x::MemoData content;
        const auto block = static_cast<std::uint32_t>(reference < 0 ? -reference : reference);
        std::int32_t rc = table->ReadMemo(block, &content);
        if (rc != x::kOk) return rc;
        x::HandedOut::Instance().KeepMemo(content.bytes.get());
        *data = content.bytes.release();
        if (reference < 0 && message) {
            std::snprintf(message, 24, "%llu", static_cast<unsigned long long>(content.size));
        }
        return x::kOk;
    });
}

XDB_EXPORT std::int32_t XDB_CALL XDBFreePersistentMemoField(void** data, char* message,
                                                            std::int32_t binary) {
    (void)message;
    (void)binary;  // text and bytes are released alike
    return Guard([&]() -> std::int32_t {
        if (!data) return x::Fail(x::kBadArgument, "releasing a memo needs its data slot");
        if (!*data) return x::kOk;
        if (!x::HandedOut::Instance().FreeMemo(*data)) {
            return x::Fail(x::kBadArgument,
                           "memo data was not handed out by the driver, or was released before");
        }
        *data = nullptr;
        return x::kOk;
    });
}

// The functions have exactly the types that the library calls them through.
XDB_CHECK_FUNCTION_TYPES()
