// Objects behind HANDLE values (processes, threads, named locks), closed by CloseHandle.
// Handles are table keys, never addresses, so a stale handle is refused instead of followed.
#pragma once

#include <memory>

#include "win32/Types.h"

namespace win32_detail {

class KernelObject {
public:
    KernelObject() = default;
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
};

HANDLE RegisterObject(std::unique_ptr<KernelObject> object);
// The object a handle names, or null. Callers own no reference: use it on the thread that
// holds the handle, before closing it.
KernelObject* FindObject(HANDLE handle);
bool CloseObject(HANDLE handle);

} // namespace win32_detail
