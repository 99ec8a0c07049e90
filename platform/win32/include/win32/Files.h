// Files and paths. Paths are Windows paths ("interface\quor.fmr"): '\' becomes '/' and each
// component is matched without regard to case against the real directory, with listings
// cached. A path may start with an absolute Linux folder followed by Windows components.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "win32/Types.h"

// The Linux path a Windows path names now: existing components resolved by case-insensitive
// match, a missing component (and everything after it) kept as written.
std::string ResolvePath(std::string_view windowsPath);
// Forgets cached directory listings (after files were created or removed outside this layer).
void ClearPathCache();

// fopen over a resolved path; creating a file refreshes the listing of its folder.
std::FILE* OpenFile(const char* windowsPath, const char* mode);
bool FileExists(const char* windowsPath);

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};

// Patterns with '*' and '?' in the last component, matched without regard to case.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

DWORD GetFileAttributesA(const char* path);
BOOL CreateDirectoryA(const char* path, void* security);
BOOL RemoveDirectoryA(const char* path);
BOOL DeleteFileA(const char* path);
BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists);
BOOL MoveFileA(const char* from, const char* to);
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// With MOVEFILE_REPLACE_EXISTING an existing file is replaced in one rename (atomic within a
// file system: the target is the old or the new file at every moment); without it, as MoveFileA.
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
BOOL SetCurrentDirectoryA(const char* path);
// Returns the length written (without terminator), or the size needed when the buffer is short.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
// The temporary folder with a trailing '/'.
DWORD GetTempPathA(DWORD size, char* buffer);
// Path of the running program.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
