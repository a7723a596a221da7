// handle_registry.cpp: handle tables for logins and cursors.
#include "handle_registry.h"

#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "area_layout.h"
#include "registry_lock.h"

namespace ociw32 {
namespace {

// The objects of one kind, by handle; an area names its object by a tag and a handle.
template <typename T>
class HandleTable {
public:
    explicit HandleTable(std::uint32_t tag) : tag_(tag) {}

    OraCode Add(std::uint32_t handle, void* area, std::unique_ptr<T> object) {
        try {
            objects_.emplace(handle, std::move(object));
        } catch (const std::bad_alloc&) {
            return ora::kNoMemory;
        }
        area::Write32(area, area::kTag, tag_);
        area::Write32(area, area::kHandle, handle);
        return ora::kSuccess;
    }

    T* Find(const void* area) const {
        auto it = objects_.find(HandleOf(area));
        return it == objects_.end() ? nullptr : it->second.get();
    }

    // Removes the object of area from the table and clears the area's tag.
    std::unique_ptr<T> Take(void* area) {
        auto it = objects_.find(HandleOf(area));
        if (it == objects_.end()) return nullptr;
        std::unique_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        area::Write32(area, area::kTag, 0);
        area::Write32(area, area::kHandle, 0);
        return object;
    }

    // Removes every object for which pred holds.
    template <typename Predicate>
    std::vector<std::unique_ptr<T>> TakeIf(Predicate pred) {
        std::vector<std::unique_ptr<T>> taken;
        for (auto it = objects_.begin(); it != objects_.end();) {
            if (pred(*it->second)) {
                taken.push_back(std::move(it->second));
                it = objects_.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }

    void Clear() { objects_.clear(); }

private:
    std::uint32_t HandleOf(const void* area) const {
        if (area == nullptr || area::Read32(area, area::kTag) != tag_) return 0;
        return area::Read32(area, area::kHandle);
    }

    std::uint32_t tag_;
    std::map<std::uint32_t, std::unique_ptr<T>> objects_;
};

struct Registry {
    RegistryLock tablesLock;
    std::uint32_t nextHandle = 1;
    HandleTable<Session> logins{area::kLoginTag};
    HandleTable<ClientCursor> cursors{area::kCursorTag};

    // Cursors hold statements of their session's connection: they go first.
    ~Registry() { cursors.Clear(); }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

OraCode RegisterLogin(void* loginArea, std::unique_ptr<Session> session) {
    Registry& r = TheRegistry();
    std::lock_guard<RegistryLock> lock(r.tablesLock);
    return r.logins.Add(r.nextHandle++, loginArea, std::move(session));
}

Session* FindLogin(const void* loginArea) {
    Registry& r = TheRegistry();
    std::lock_guard<RegistryLock> lock(r.tablesLock);
    return r.logins.Find(loginArea);
}

bool CloseLogin(void* loginArea) {
    Registry& r = TheRegistry();
    std::unique_ptr<Session> session;
    std::vector<std::unique_ptr<ClientCursor>> cursors;
    {
        std::lock_guard<RegistryLock> lock(r.tablesLock);
        session = r.logins.Take(loginArea);
        if (!session) return false;
        Session* closing = session.get();
        cursors = r.cursors.TakeIf([&](const ClientCursor& c) { return c.session() == closing; });
    }
    cursors.clear();  // statements are finalized before their connection closes
    return true;
}

OraCode OpenCursor(void* cursorArea, const void* loginArea) {
    Session* session = FindLogin(loginArea);
    if (session == nullptr) return ora::kNotLoggedOn;
    std::unique_ptr<ClientCursor> cursor(new (std::nothrow) ClientCursor(session));
    if (!cursor) return ora::kNoMemory;
    Registry& r = TheRegistry();
    std::lock_guard<RegistryLock> lock(r.tablesLock);
    area::Write32(cursorArea, area::kRowsProcessed, 0);
    return r.cursors.Add(r.nextHandle++, cursorArea, std::move(cursor));
}

ClientCursor* FindCursor(const void* cursorArea) {
    Registry& r = TheRegistry();
    std::lock_guard<RegistryLock> lock(r.tablesLock);
    return r.cursors.Find(cursorArea);
}

bool CloseCursor(void* cursorArea) {
    Registry& r = TheRegistry();
    std::unique_ptr<ClientCursor> closing;
    {
        std::lock_guard<RegistryLock> lock(r.tablesLock);
        closing = r.cursors.Take(cursorArea);
    }
    return closing != nullptr;
}

}  // namespace ociw32
