// table_registry.h: the tables open in the driver and the handles that name them.
//
// A handle is a positive 32-bit number: its kind (data file, memo file, index, tag) in bits
// 28-30, the slot's generation in bits 12-27 and the slot of the table in bits 0-11. A
// handle of a table closed since, or of another kind than asked for, names no table; -1
// names none. Opening a table that is open already (the same data file, by any path) gives
// the same handles and counts the opening; the table is closed by its last close, or at
// once by a drop.
//
// The registry owns its tables; a Table pointer from Find stays valid until that table is
// closed or dropped.
#ifndef QUEX_XBASE_TABLE_REGISTRY_H
#define QUEX_XBASE_TABLE_REGISTRY_H

#include <cstdint>
#include <memory>
#include <vector>

#include "file.h"
#include "table.h"

namespace quex::xbase {

enum class HandleKind : std::int32_t { kData = 1, kMemo = 2, kIndex = 3, kTag = 4 };

struct Handles {
    std::int32_t data = -1;
    std::int32_t memo = -1;   // -1 for a table without a memo file
    std::int32_t index = -1;  // -1 for a table without an index
    std::int32_t tag = -1;
};

class TableRegistry {
public:
    static TableRegistry& Instance() { return instance_; }
    ~TableRegistry();

    // Every put and insert names its table by its data file handle: the last one found is
    // kept, so that a run of calls on one table skips the slot look-up.
    Table* Find(std::int32_t handle, HandleKind kind) {
        if (handle == lastData_ && kind == HandleKind::kData) return lastTable_;
        return FindSlot(handle, kind);
    }
    // True when tag is the tag handle of table, which the data file handle data names: the
    // same slot and generation as data, of the tag kind, and the table keeps its index. This
    // is what Find(tag, HandleKind::kTag) == table asks, without the look-up.
    static bool IsTagOf(std::int32_t tag, std::int32_t data, const Table& table) {
        constexpr std::uint32_t kSlotAndGeneration = 0x0FFFFFFF;
        const auto t = static_cast<std::uint32_t>(tag);
        return tag >= 0 && (t >> 28) == static_cast<std::uint32_t>(HandleKind::kTag) &&
               (t & kSlotAndGeneration) ==
                   (static_cast<std::uint32_t>(data) & kSlotAndGeneration) &&
               table.HasIndex();
    }
    bool IsOpen(const FileIdentity& identity) const;
    // The open table of this data file, counted as opened once more.
    bool Join(const FileIdentity& identity, bool writable, Handles* handles);
    // Takes an open table and gives its handles.
    std::int32_t Add(std::unique_ptr<Table> table, const FileIdentity& identity, Handles* handles);
    // Ends one opening of the table data names and closes it with the last one. A handle
    // that names no open table is no failure.
    std::int32_t Close(std::int32_t data);
    std::int32_t Drop(std::int32_t data);
    // Closes every table; the first failure is returned and those tables stay open.
    std::int32_t CloseAll();

private:
    struct Slot {
        std::unique_ptr<Table> table;
        FileIdentity identity;
        std::uint32_t generation = 0;
        int openings = 0;
    };
    Handles HandlesOf(std::size_t slot) const;
    Slot* SlotOf(std::int32_t handle, HandleKind kind);
    Table* FindSlot(std::int32_t handle, HandleKind kind);
    // Called before a table leaves its slot.
    void ForgetLast() {
        lastData_ = -1;
        lastTable_ = nullptr;
    }

    // One registry for the module, made before any call (it starts empty) and destroyed when
    // the module is unloaded.
    static TableRegistry instance_;

    std::vector<Slot> slots_;
    std::int32_t lastData_ = -1;  // a data file handle that names lastTable_; -1: none
    Table* lastTable_ = nullptr;
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_TABLE_REGISTRY_H
