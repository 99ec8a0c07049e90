// Threads and waiting for them.
#pragma once

#include <cstddef>

#include "win32/Types.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD STILL_ACTIVE = 259;

// The thread runs at once (creation flags are not supported); closing the handle leaves it
// running.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD creationFlags, DWORD* threadId);
// Waits for a thread to end. On a thread that owns windows, messages that other threads send
// to them run while it waits, so a worker that sends to the waiting thread cannot deadlock.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();
