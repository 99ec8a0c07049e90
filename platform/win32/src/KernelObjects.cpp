/*
 * Keeps one process-wide map from integer keys to owned KernelObject instances and hands the keys
 * out as HANDLE values. RegisterObject takes ownership and returns a new key. FindObject lends a
 * raw pointer, and CloseObject removes the entry. CloseHandle turns a missing key into
 * ERROR_INVALID_HANDLE. A single mutex guards both the map and the key counter.
 */
#include "KernelObjects.h"

#include <map>
#include <mutex>

namespace win32_detail {
namespace {

struct Table {
    std::mutex mutex;
    std::map<std::uintptr_t, std::unique_ptr<KernelObject>> objects;
    std::uintptr_t next = 0x1000;
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

HANDLE RegisterObject(std::unique_ptr<KernelObject> object)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // Keys rise by 4 from 0x1000, so the first handle is 0x1004. Keys are never reused while the
    // counter grows.
    t.next += 4;
    const std::uintptr_t key = t.next;
    t.objects.emplace(key, std::move(object));
    return reinterpret_cast<HANDLE>(key);
}

KernelObject* FindObject(HANDLE handle)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

bool CloseObject(HANDLE handle)
{
    std::unique_ptr<KernelObject> doomed;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == t.objects.end()) {
            return false;
        }
        // Moving the object out lets its destructor run after the lock is released. A destructor
        // that calls back into this table therefore cannot block on the same mutex.
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    return true; // destroyed outside the lock
}

} // namespace win32_detail

BOOL CloseHandle(HANDLE handle)
{
    if (!win32_detail::CloseObject(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
