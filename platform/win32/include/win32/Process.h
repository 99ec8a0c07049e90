// Command line, process start and the single-instance lock.
#pragma once

#include "win32/Types.h"

// The program's arguments after its name, joined by single blanks; with no arguments the
// program's own path in double quotes (a start by hand, as Windows reports it).
const char* GetCommandLineA();
// Called once from main() before anything asks for the command line.
void Win32_SetCommandLine(int argc, char** argv);

struct STARTUPINFOA {
    DWORD cb;
    DWORD reserved[16];
};

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// The application path is a Windows path ("%s\QuorClient.exe " as the launcher forms it):
// a trailing blank is trimmed, the path is resolved through the file layer and a final
// ".exe" that names no file is dropped; a bare name (no "/" or "\") is looked up on the PATH.
// The command line reaches the program as one argument. The child gets descriptors 0, 1 and 2
// only. A child whose handle is closed while it runs is reaped once it ends.
BOOL CreateProcessA(const char* application, char* commandLine, void* processAttributes, void* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, void* environment, const char* currentDirectory,
                    STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInfo);

// Waits for a started process (tests); returns its exit code (128 + the signal when it was
// killed), or -1 when it did not end in time or the handle names no process.
int Win32_WaitProcess(HANDLE process, DWORD timeoutMs);

// Named single-instance lock (a lock file with flock in $QUOR_LOCK_DIR, else $XDG_RUNTIME_DIR, else
// /tmp; released when the process ends, crash
// included). When another process holds the name, GetLastError() is ERROR_ALREADY_EXISTS.
HANDLE CreateSemaphoreA(void* security, LONG initialCount, LONG maximumCount, const char* name);
HANDLE CreateMutexA(void* security, BOOL initialOwner, const char* name);

// Ends the program; static objects are destroyed as after a return from main().
[[noreturn]] void ExitProcess(UINT exitCode);
