// driver.h: the Xbase driver module as the tests reach it: loaded from the build's bin/
// folder and every function looked up by its exported name, as the library does.
//
// Table and FieldMapOf wrap the calls a saved-data transfer makes, so that a test reads as
// the steps it checks. Every helper fails the running test (ADD_FAILURE) on a negative
// result and reports the driver's message.
#ifndef QUEX_TESTS_XBASE_DRIVER_H
#define QUEX_TESTS_XBASE_DRIVER_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "quex/quex.h"
#include "xbase/xdb.h"
#include "support/test_files.h"

namespace quex::test {

struct Driver {
    platform::Module module = nullptr;
    XdbInitXbaseFn Init = nullptr;
    XdbTermXbaseFn Term = nullptr;
    XdbGetMsgFromResourceFn GetMsg = nullptr;
    XdbCreateTableNIndexFn CreateTable = nullptr;
    XdbOpenForWriteAndReadFn Open = nullptr;
    XdbCloseDataFileFn Close = nullptr;
    XdbDropTableFn Drop = nullptr;
    XdbPutFieldDataFn Put = nullptr;
    XdbInsertRecordAndTagFn Insert = nullptr;
    XdbFetchDataFileInfoFn FetchInfo = nullptr;
    XdbFreeSavedDataInfoFn FreeInfo = nullptr;
    XdbNRecurringRecordsToReadFn Count = nullptr;
    XdbReadRecordByRecnoOrKeyFn Read = nullptr;
    XdbFetchPersistentMemoFieldFn FetchMemo = nullptr;
    XdbFreePersistentMemoFieldFn FreeMemo = nullptr;

    // The module beside the test executable, loaded once for the whole test program.
    static Driver& Get() {
        static Driver driver = Load();
        return driver;
    }

    // The driver's text for a failure code.
    std::string Message(std::int32_t code) const {
        char text[QUEX_MESSAGE_BUFFER_SIZE + 16];
        std::memset(text, 0, sizeof text);
        GetMsg(code, text);
        return text;
    }

private:
    template <class Fn>
    static void Find(platform::Module module, const char* name, Fn* fn) {
        *fn = reinterpret_cast<Fn>(platform::FindModuleSymbol(module, name));
        if (!*fn) ADD_FAILURE() << "the driver exports no " << name;
    }

    static Driver Load() {
        Driver d;
        const std::string path = (ExecutableDirectory() / "morvab.dll").string();
        d.module = platform::LoadModuleFile(path.c_str());
        if (!d.module) {
            ADD_FAILURE() << "cannot load the driver module " << path;
            return d;
        }
        Find(d.module, "XDBInitXbase", &d.Init);
        Find(d.module, "XDBTermXbase", &d.Term);
        Find(d.module, "XDBGetMsgFromResource", &d.GetMsg);
        Find(d.module, "XDBCreateTableNIndex", &d.CreateTable);
        Find(d.module, "XDBOpenForWriteAndRead", &d.Open);
        Find(d.module, "XDBCloseDataFile", &d.Close);
        Find(d.module, "XDBDropTable", &d.Drop);
        Find(d.module, "XDBPutFieldData", &d.Put);
        Find(d.module, "XDBInsertRecordAndTag", &d.Insert);
        Find(d.module, "XDBFetchDataFileInfo", &d.FetchInfo);
        Find(d.module, "XDBFreeSavedDataInfo", &d.FreeInfo);
        Find(d.module, "XDBNRecurringRecordsToRead", &d.Count);
        Find(d.module, "XDBReadRecordByRecnoOrKey", &d.Read);
        Find(d.module, "XDBFetchPersistentMemoField", &d.FetchMemo);
        Find(d.module, "XDBFreePersistentMemoField", &d.FreeMemo);
        if (d.Init) d.Init(0);
        return d;
    }
};

// One field of a table to create.
struct FieldSpec {
    std::string name;
    char type;
    int width;
    int decimals = 0;
};

// The definitions XDBCreateTableNIndex takes, owned here: "RecordNum" N 8 first with the tag
// on it, as the library builds them.
class TableSpec {
public:
    explicit TableSpec(std::vector<FieldSpec> fields, bool tagged = true) : specs_(std::move(fields)) {
        specs_.insert(specs_.begin(), FieldSpec{"RecordNum", 'N', 8, 0});
        for (FieldSpec& s : specs_) {
            defs_.push_back(XbaseFieldDef{s.name.data(), s.type, s.width, s.decimals});
        }
        for (auto& d : defs_) pointers_.push_back(&d);
        keyDef_ = XbaseFieldDef{keyName_.data(), 'N', 8, 0};
        keyPointer_ = &keyDef_;
        tag_ = XbaseTagDef{tagName_.data(), 12, 1, &keyPointer_};
        tagPointer_ = &tag_;
        tagged_ = tagged;
    }
    bool HasMemoField() const {
        for (const FieldSpec& s : specs_) {
            if (s.type == 'M' || s.type == 'B') return true;
        }
        return false;
    }
    std::int32_t Create(const std::string& path) {
        return Driver::Get().CreateTable(path.c_str(), FieldCount(), Fields(), 0, TagCount(),
                                         Tags(), HasMemoField() ? 1 : 0);
    }
    // The arguments of XDBCreateTableNIndex, for tests that reach the driver's parts directly.
    std::int32_t FieldCount() const { return static_cast<std::int32_t>(defs_.size()); }
    XbaseFieldDef** Fields() { return pointers_.data(); }
    std::int32_t TagCount() const { return tagged_ ? 1 : 0; }
    XbaseTagDef** Tags() { return tagged_ ? &tagPointer_ : nullptr; }
    const std::vector<FieldSpec>& fields() const { return specs_; }

private:
    std::vector<FieldSpec> specs_;
    std::vector<XbaseFieldDef> defs_;
    std::vector<XbaseFieldDef*> pointers_;
    std::string keyName_ = "RecordNum";
    std::string tagName_ = "RecordNum";
    XbaseFieldDef keyDef_{};
    XbaseFieldDef* keyPointer_ = nullptr;
    XbaseTagDef tag_{};
    XbaseTagDef* tagPointer_ = nullptr;
    bool tagged_ = true;
};

// An open table and its four handles.
struct OpenTable {
    std::int32_t data = -1, memo = -1, index = -1, tag = -1;

    std::int32_t Open(const std::string& path, const char* memoPath = nullptr) {
        return Driver::Get().Open(path.c_str(), memoPath, nullptr, "RecordNum", &data, &memo,
                                  &index, &tag, 1, message);
    }
    std::int32_t Close() { return Driver::Get().Close(&data, &index, &memo, &tag, message); }

    std::int32_t PutNumber(int field, double v) {
        return Driver::Get().Put(data, memo, &v, 'N', static_cast<std::uint16_t>(field), 0,
                                 message);
    }
    std::int32_t PutText(int field, const std::string& text, char kind = 'C') {
        return Driver::Get().Put(data, memo, text.c_str(), kind,
                                 static_cast<std::uint16_t>(field), 0, message);
    }
    std::int32_t PutBytes(int field, const std::string& bytes) {
        std::string length = std::to_string(bytes.size());
        return Driver::Get().Put(data, memo, bytes.data(), 'B',
                                 static_cast<std::uint16_t>(field), 0, length.data());
    }
    std::int32_t Insert() {
        std::int32_t record = 0;
        return Driver::Get().Insert(data, 0, &record, 0, tag, message);
    }
    std::int32_t Count() {
        std::int32_t n = -1;
        std::int32_t rc = Driver::Get().Count(data, &n, message);
        return rc < 0 ? rc : n;
    }

    char message[QUEX_MESSAGE_BUFFER_SIZE] = {};
};

// Fails the test with the driver's message when rc is negative.
#define XDB_OK(rc)                                                                  \
    do {                                                                            \
        const std::int32_t xdb_rc_ = (rc);                                          \
        ASSERT_GE(xdb_rc_, 0) << #rc << ": " << ::quex::test::Driver::Get().Message(xdb_rc_); \
    } while (0)

// A field map laid out as the library rebuilds it from a table (value type and slot by the
// field's type letter), with its records' storage.
class FieldMapOf {
public:
    struct Slot {
        std::int16_t type;
        std::int16_t size;
    };
    explicit FieldMapOf(const std::vector<Slot>& slots) {
        std::int16_t offset = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            FieldMapEntry e{};
            e.name = nullptr;
            e.valueType = slots[i].type;
            e.columnPosition = static_cast<std::int16_t>(i);
            e.offset = offset;
            e.slotSize = slots[i].size;
            entries_.push_back(e);
            offset = static_cast<std::int16_t>(offset + slots[i].size);
        }
        for (auto& e : entries_) pointers_.push_back(&e);
        size_ = offset;
    }
    FieldMapEntry** entries() { return pointers_.data(); }
    std::int32_t size() const { return size_; }
    std::int16_t OffsetOf(std::size_t i) const { return entries_[i].offset; }

private:
    std::vector<FieldMapEntry> entries_;
    std::vector<FieldMapEntry*> pointers_;
    std::int32_t size_ = 0;
};

// Reads record into area; flag receives the driver's found flag.
inline std::int32_t ReadRecord(OpenTable& t, FieldMapOf& map, std::int32_t record,
                               std::vector<std::uint8_t>* area, std::int16_t* flag) {
    area->assign(static_cast<std::size_t>(map.size()), 0xEE);
    std::int16_t reserved = 0;
    *flag = 1;
    return Driver::Get().Read(&t.data, &t.tag, nullptr, nullptr, nullptr, &reserved,
                              area->data(), map.entries(), map.size(), &record, flag);
}

// The memo a reference names: text for a positive one, bytes for a negative one.
inline std::string FetchMemo(OpenTable& t, std::int32_t reference) {
    void* data = nullptr;
    char length[QUEX_MESSAGE_BUFFER_SIZE] = {};
    const std::int32_t rc = Driver::Get().FetchMemo(t.memo, reference, &data, length);
    if (rc < 0) {
        ADD_FAILURE() << "fetching memo " << reference << ": " << Driver::Get().Message(rc);
        return {};
    }
    std::string out;
    if (data) {
        out = reference > 0 ? std::string(static_cast<const char*>(data))
                            : std::string(static_cast<const char*>(data),
                                          static_cast<std::size_t>(std::stoull(length)));
    }
    void* slot = data;
    const std::int32_t freed = Driver::Get().FreeMemo(&slot, length, reference < 0 ? 1 : 0);
    if (freed < 0) ADD_FAILURE() << "freeing memo: " << Driver::Get().Message(freed);
    return out;
}

inline std::int32_t Int32At(const std::vector<std::uint8_t>& area, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, area.data() + offset, sizeof v);
    return v;
}

inline double DoubleAt(const std::vector<std::uint8_t>& area, std::size_t offset) {
    double v;
    std::memcpy(&v, area.data() + offset, sizeof v);
    return v;
}

inline std::string TextAt(const std::vector<std::uint8_t>& area, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(area.data() + offset));
}

}  // namespace quex::test

#endif  // QUEX_TESTS_XBASE_DRIVER_H
