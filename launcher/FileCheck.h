// The installed-file check Game Start runs: data1.dat names the files to measure (patterns under
// the installation folder), data2.dat their expected names and sizes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr std::uint8_t FILECHECK_MISSING = 0;
inline constexpr std::uint8_t FILECHECK_BAD_SIZE = 10;

// Results of CheckInstalledFiles.
inline constexpr int FILECHECK_RESULT_BAD = 0;
inline constexpr int FILECHECK_RESULT_OK = 1;
inline constexpr int FILECHECK_RESULT_NO_LISTS = 9;

struct sFileCheckEntry {
    char szFileName[256] = {};
    std::int32_t nSize = 0;
    std::uint8_t byState = FILECHECK_MISSING;
};

// After a check: exactly the entries that failed, in data2.dat's order.
extern std::vector<std::unique_ptr<sFileCheckEntry>> g_FileCheckList;

// 1 when every expected file is present with its size, 0 when entries are left in the list,
// 9 when data1.dat or data2.dat cannot be opened. Reads both lists from g_strInstallDir.
int CheckInstalledFiles();
