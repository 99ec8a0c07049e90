// The launcher's small zip API over minizip: open an archive from a file name, an open file
// or memory, describe entries, find one by name, extract one to a file, an open file or memory.
// Every call also stores its result in g_nZipLastResult.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "win32/Files.h"

inline constexpr int ZIP_SOURCE_HANDLE = 1; // an open file descriptor (ZipHandle)
inline constexpr int ZIP_SOURCE_FILE = 2; // a file name (a Windows path through the file layer)
inline constexpr int ZIP_SOURCE_MEMORY = 3;

inline constexpr int ZIP_RESULT_OK = 0;
inline constexpr int ZIP_RESULT_NO_DUP = 0x100;
inline constexpr int ZIP_RESULT_NO_FILE = 0x200;
inline constexpr int ZIP_RESULT_WRITE = 0x400;
inline constexpr int ZIP_RESULT_NOT_FOUND = 0x500;
inline constexpr int ZIP_RESULT_MORE = 0x600;
inline constexpr int ZIP_RESULT_CORRUPT = 0x700;
inline constexpr int ZIP_RESULT_READ = 0x800;
inline constexpr int ZIP_RESULT_ARGS = 0x10000;
inline constexpr int ZIP_RESULT_MODE = 0x80000;
inline constexpr int ZIP_RESULT_OPEN = 0x1000000;
inline constexpr int ZIP_RESULT_NOT_DISK = 0x2000000;
inline constexpr int ZIP_RESULT_FAILED = 0x5000000;

inline constexpr int kZipModeUnzip = 1;
inline constexpr int kZipNameSize = 260;

extern int g_nZipLastResult;

// An open file descriptor as a source or target of kind ZIP_SOURCE_HANDLE.
inline const void* ZipHandle(int descriptor)
{
    return reinterpret_cast<const void*>(static_cast<std::intptr_t>(descriptor));
}

struct sZipEntry {
    std::int32_t nIndex = -1;
    char szName[kZipNameSize] = {}; // as stored in the archive, cut at 259 bytes
    DWORD dwAttributes = 0;
    FILETIME ftAccess{};
    FILETIME ftCreation{};
    FILETIME ftModification{};
    std::int32_t nCompressedSize = 0;
    std::int32_t nUncompressedSize = 0;
};

// What minizip reads through.
struct sZipSource {
    std::uint8_t bHandle = 0;
    std::uint8_t bCanSeek = 0; // a disk file
    int hFile = -1; // our duplicate of the descriptor
    int bError = 0;
    std::int32_t nStart = 0; // the descriptor's position at open; seeks are relative to it
    const std::uint8_t* pMemory = nullptr;
    std::int32_t nLength = 0;
    std::int32_t nPosition = 0;
};

// null with *error set when the source cannot be opened.
sZipSource* ZipSourceOpen(const void* source, int length, int kind, int* error);
// Whole items of `size` bytes read.
std::size_t ZipSourceRead(void* buffer, std::size_t size, std::size_t count, sZipSource* source);
void ZipSourceClose(sZipSource* source);

class CZipReader {
public:
    CZipReader() = default;
    ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    int Open(const void* source, int length, int kind);
    // Index -1 describes the archive: nIndex holds the number of entries, the rest is empty.
    int GetEntry(int index, sZipEntry* entry);
    int FindEntry(const char* name, bool ignoreCase, int* index, sZipEntry* entry);
    int Extract(int index, const void* target, int length, int kind);
    int Close();

private:
    int MoveTo(int index);
    int Describe(int index, sZipEntry& entry);
    void CloseOpenEntry();
    int ExtractToFile(const sZipEntry& entry, const void* target, int kind);
    int ExtractToMemory(int index, void* target, int length);

    void* m_hArchive = nullptr; // minizip's unzFile
    int m_nOpenEntry = -1; // entry opened for reading into memory
    sZipEntry m_LastEntry{};
    int m_nLastEntry = -1;
    char m_szBaseFolder[MAX_PATH + 1] = {};
    // Not in the record the callers see: the byte source, the entry minizip stands on, the count.
    sZipSource* m_pSource = nullptr;
    int m_nCurrentEntry = -1;
    int m_nEntryCount = 0;
};

struct sZipHandle {
    std::int32_t nMode = kZipModeUnzip;
    CZipReader* pReader = nullptr;
};
using HZIP = sZipHandle*;

HZIP OpenZipArchive(const void* source, int length, int kind);
int GetZipEntry(HZIP handle, int index, sZipEntry* entry);
int FindZipEntry(HZIP handle, const char* name, bool ignoreCase, int* index, sZipEntry* entry);
int ExtractZipEntry(HZIP handle, int index, const void* target, int length, int kind);
int CloseZipArchive(HZIP handle);

// Creates every level of `relativePath` (folders separated by "\" or "/") below `baseFolder`,
// from the top down; levels that exist are kept. Refuses (0) a path that is not relative: a
// leading separator, a drive, an empty path, or any ".." component.
int CreateFolderPath(const char* baseFolder, const char* relativePath);
bool IsContainedRelativePath(std::string_view path);
FILETIME UnixTimeToFileTime(std::int64_t seconds);
