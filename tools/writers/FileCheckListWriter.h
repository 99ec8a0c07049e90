// The installed-file check's two lists in an installation folder: data1.dat (a count, then the
// patterns under the folder to measure) and data2.dat (a count, then name and size pairs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QuorTools {

struct ExpectedFile {
    std::string name; // without folder
    std::int64_t size = 0; // written as a decimal number
};

enum class ListLineEnd { Lf, CrLf };

// Writes both lists into `installDir`, one field per line.
bool WriteFileCheckLists(const std::string& installDir, const std::vector<std::string>& patterns,
                         const std::vector<ExpectedFile>& expected, ListLineEnd lineEnd = ListLineEnd::Lf);

// Measures every file below `installDir` (the lists themselves and the top-level files named in
// `leftOut`, without regard to case, left out) and writes both lists: one pattern
// "\<folder>\*.*" per folder that holds files ("\*.*" for the top), every file with its size.
// Files in folders are listed in path order.
bool WriteFileCheckListsFromFolder(const std::string& installDir, ListLineEnd lineEnd = ListLineEnd::Lf,
                                   const std::vector<std::string>& leftOut = {});

} // namespace QuorTools
