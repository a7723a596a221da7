// libpq_module.cpp: the process's libpq, loaded once at its first use.
#include "pg/libpq_module.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "registry_lock.h"

namespace ociw32 {
namespace {

RegistryLock loading;
// Set once, under `loading`, and never released: sessions and results of any thread may call
// through it until the process ends, static destructors included.
std::atomic<const LibpqModule*> process{nullptr};

std::unique_ptr<const LibpqModule> LoadProcessDefault() {
#ifdef _WIN32
    return LibpqModule::Linked();
#else
    return LibpqModule::Load(kLibpqSoname);
#endif
}

}  // namespace

const LibpqModule* ProcessLibpq() {
    if (const LibpqModule* module = process.load(std::memory_order_acquire)) return module;
    std::lock_guard<RegistryLock> hold(loading);
    if (const LibpqModule* module = process.load(std::memory_order_relaxed)) return module;
    // Null only when memory ran out; nothing is kept then, and a later logon tries again.
    const LibpqModule* module = LoadProcessDefault().release();
    process.store(module, std::memory_order_release);
    return module;
}

bool InstallProcessLibpq(std::unique_ptr<const LibpqModule> module) {
    if (!module) return false;
    std::lock_guard<RegistryLock> hold(loading);
    if (process.load(std::memory_order_relaxed) != nullptr) return false;
    process.store(module.release(), std::memory_order_release);
    return true;
}

}  // namespace ociw32
