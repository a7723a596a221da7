// table_registry.cpp: handles of open tables.
#include "table_registry.h"

#include "failure.h"

namespace quex::xbase {
namespace {

constexpr std::size_t kMaxTables = 4096;  // slots fit 12 bits
constexpr std::uint32_t kGenerationMask = 0xFFFF;

std::int32_t MakeHandle(HandleKind kind, std::uint32_t generation, std::size_t slot) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(kind) << 28) |
                                     ((generation & kGenerationMask) << 12) |
                                     static_cast<std::uint32_t>(slot));
}

}  // namespace

TableRegistry TableRegistry::instance_;

// When the module is unloaded with tables still open, they are closed, so that their
// headers and indexes are true on disk.
TableRegistry::~TableRegistry() { CloseAll(); }

TableRegistry::Slot* TableRegistry::SlotOf(std::int32_t handle, HandleKind kind) {
    if (handle < 0) return nullptr;
    const auto h = static_cast<std::uint32_t>(handle);
    const std::size_t slot = h & 0xFFF;
    if ((h >> 28) != static_cast<std::uint32_t>(kind) || slot >= slots_.size()) return nullptr;
    Slot& s = slots_[slot];
    if (!s.table || ((h >> 12) & kGenerationMask) != (s.generation & kGenerationMask)) {
        return nullptr;
    }
    return &s;
}

Table* TableRegistry::FindSlot(std::int32_t handle, HandleKind kind) {
    Slot* s = SlotOf(handle, kind);
    if (!s) return nullptr;
    if (kind == HandleKind::kData) {
        lastData_ = handle;
        lastTable_ = s->table.get();
    }
    if (kind == HandleKind::kMemo && !s->table->HasMemo()) return nullptr;
    if ((kind == HandleKind::kIndex || kind == HandleKind::kTag) && !s->table->HasIndex()) {
        return nullptr;
    }
    return s->table.get();
}

Handles TableRegistry::HandlesOf(std::size_t slot) const {
    const Slot& s = slots_[slot];
    Handles h;
    h.data = MakeHandle(HandleKind::kData, s.generation, slot);
    if (s.table->HasMemo()) h.memo = MakeHandle(HandleKind::kMemo, s.generation, slot);
    if (s.table->HasIndex()) {
        h.index = MakeHandle(HandleKind::kIndex, s.generation, slot);
        h.tag = MakeHandle(HandleKind::kTag, s.generation, slot);
    }
    return h;
}

bool TableRegistry::IsOpen(const FileIdentity& identity) const {
    for (const Slot& s : slots_) {
        if (s.table && s.identity == identity) return true;
    }
    return false;
}

bool TableRegistry::Join(const FileIdentity& identity, bool writable, Handles* handles) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.table && s.identity == identity && (s.table->writable() || !writable)) {
            ++s.openings;
            *handles = HandlesOf(i);
            return true;
        }
    }
    return false;
}

std::int32_t TableRegistry::Add(std::unique_ptr<Table> table, const FileIdentity& identity,
                                Handles* handles) {
    std::size_t slot = 0;
    while (slot < slots_.size() && slots_[slot].table) ++slot;
    if (slot == kMaxTables) {
        table->Close();
        return Fail(kTooManyTables, "too many tables are open", table->path().c_str());
    }
    if (slot == slots_.size()) slots_.emplace_back();
    Slot& s = slots_[slot];
    s.table = std::move(table);
    s.identity = identity;
    s.openings = 1;
    ++s.generation;
    *handles = HandlesOf(slot);
    return kOk;
}

std::int32_t TableRegistry::Close(std::int32_t data) {
    Slot* s = SlotOf(data, HandleKind::kData);
    if (!s) return kOk;
    if (s->openings > 1) {
        --s->openings;
        return kOk;
    }
    std::int32_t rc = s->table->Close();
    if (rc == kOk) {
        ForgetLast();
        s->table.reset();
    }
    return rc;
}

std::int32_t TableRegistry::Drop(std::int32_t data) {
    Slot* s = SlotOf(data, HandleKind::kData);
    if (!s) return kOk;
    std::int32_t rc = s->table->Drop();
    // A drop that closed the table but could not remove a file still ends the table.
    if (rc == kOk || rc == kCannotRemove) {
        ForgetLast();
        s->table.reset();
    }
    return rc;
}

std::int32_t TableRegistry::CloseAll() {
    std::int32_t first = kOk;
    for (Slot& s : slots_) {
        if (!s.table) continue;
        std::int32_t rc = s.table->Close();
        if (rc == kOk) {
            ForgetLast();
            s.table.reset();
        } else if (first == kOk) {
            first = rc;
        }
    }
    return first;
}

}  // namespace quex::xbase
