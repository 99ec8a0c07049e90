/*
 * Measures an installation folder and writes two list files into it. WriteFileCheckListsFromFolder
 * walks the tree and drops the top-level list files and the `leftOut` names. It sorts the
 * remaining paths, then builds one backslash pattern per folder, in the order each folder is first
 * met, plus a name and size entry for every file. It hands both lists to WriteFileCheckLists,
 * which turns each list into a count line followed by its entries and writes data1.dat, then
 * data2.dat.
 */
#include "FileCheckListWriter.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "WriteFile.h"

namespace QuorTools {

namespace {

std::string Lower(std::string name)
{
    // Lowercases ASCII only: A to Z move by 32 and every other byte, including non-ASCII letters,
    // is kept, so those must match exactly.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return name;
}

bool IsLeftOut(const std::string& name, const std::vector<std::string>& leftOut)
{
    const std::string lower = Lower(name);
    // The two list files are excluded whatever `leftOut` holds, so measuring never lists a
    // data1.dat or data2.dat left in the folder by an earlier write.
    if (lower == "data1.dat" || lower == "data2.dat")
        return true;
    for (const std::string& other : leftOut) {
        if (Lower(other) == lower)
            return true;
    }
    return false;
}

} // namespace

bool WriteFileCheckLists(const std::string& installDir, const std::vector<std::string>& patterns,
                         const std::vector<ExpectedFile>& expected, ListLineEnd lineEnd)
{
    const std::string eol = lineEnd == ListLineEnd::CrLf ? "\r\n" : "\n";
    std::string first = std::to_string(patterns.size()) + eol;
    for (const std::string& pattern : patterns)
        first += pattern + eol;
    std::string second = std::to_string(expected.size()) + eol;
    for (const ExpectedFile& file : expected)
        second += file.name + eol + std::to_string(file.size) + eol;
    const std::filesystem::path folder(installDir);
    // The && stops after a failed data1.dat, so data2.dat is then not written and the result is
    // false.
    return WriteFileBytes((folder / "data1.dat").string(), first.data(), first.size()) &&
           WriteFileBytes((folder / "data2.dat").string(), second.data(), second.size());
}

bool WriteFileCheckListsFromFolder(const std::string& installDir, ListLineEnd lineEnd,
                                   const std::vector<std::string>& leftOut)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    // An error from the constructor or from any increment ends the walk, and the whole call then
    // returns false without writing.
    for (fs::recursive_directory_iterator it(installDir, error), end; !error && it != end; it.increment(error)) {
        // The `leftOut` test applies only to files directly in `installDir`, so a data1.dat inside
        // a subfolder is still listed.
        if (it->is_regular_file() &&
            !(it->path().parent_path() == fs::path(installDir) && IsLeftOut(it->path().filename().string(), leftOut)))
            files.push_back(it->path());
    }
    if (error)
        return false;
    // Sorting groups each folder's files together and fixes the order of the entries in data2.dat.
    std::sort(files.begin(), files.end());
    std::set<std::string> folders;
    std::vector<std::string> patterns;
    std::vector<ExpectedFile> expected;
    for (const fs::path& file : files) {
        std::string folder = fs::relative(file.parent_path(), installDir).generic_string();
        // For installDir/maps/x/a.bin the folder is "maps/x", which gives "\maps/x\*.*" and, after
        // the replace, "\maps\x\*.*"; top-level files give "\*.*".
        std::string pattern = folder == "." ? "\\*.*" : "\\" + folder + "\\*.*";
        std::replace(pattern.begin(), pattern.end(), '/', '\\');
        // The set drops repeated folders while the vector keeps the order in which each folder is
        // first met.
        if (folders.insert(pattern).second)
            patterns.push_back(pattern);
        expected.push_back(ExpectedFile{file.filename().string(), static_cast<std::int64_t>(fs::file_size(file))});
    }
    return WriteFileCheckLists(installDir, patterns, expected, lineEnd);
}

} // namespace QuorTools
