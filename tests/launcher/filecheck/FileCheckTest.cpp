// The installed-file check against installations made by the writer: what is left in the list,
// with which state, and the result code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileCheck.h"
#include "LauncherData.h"
#include "ScopedTempDir.h"
#include "win32/Files.h"
#include "writers/FileCheckListWriter.h"

namespace {

using QuorTools::ExpectedFile;
using QuorTools::ListLineEnd;

// One entry still in g_FileCheckList after a check, in a form that can be compared and printed.
struct Left {
    std::string name;
    std::int32_t size;
    int state;
    bool operator==(const Left&) const = default;
};

// Copies name, size and state of each remaining entry, in the list's order.
std::vector<Left> LeftEntries()
{
    std::vector<Left> left;
    for (const auto& entry : g_FileCheckList)
        left.push_back(Left{entry->szFileName, entry->nSize, entry->byState});
    return left;
}

// gtest uses this to print Left values in failure messages.
void PrintTo(const Left& left, std::ostream* out)
{
    *out << "{" << left.name << ", " << left.size << ", " << left.state << "}";
}

struct Installed {
    const char* path; // under the installation, '/' separated
    std::size_t size;
};

// The patterns and the expected name-size pairs become the two list files; result is 1 when
// nothing is left and 0 when something is.
struct Case {
    const char* name;
    std::vector<Installed> files;
    std::vector<std::string> patterns;
    std::vector<ExpectedFile> expected;
    int result;
    std::vector<Left> left;
    ListLineEnd lineEnd = ListLineEnd::Lf;
};

const std::string kLong(300, 'w');

TEST(CheckInstalledFiles, ComparesTheMeasuredFilesWithTheLists)
{
    // Matching ignores letter case and keeps only the low 32 bits of the size (4294967296 + 5
    // compares as 5); the file name alone links a measured file to its list entry.
    const std::vector<Case> cases = {
        {"everything correct",
         {{"a.dat", 10}, {"sub/b.dat", 20}},
         {"\\*.dat", "\\sub\\*.*"},
         {{"a.dat", 10}, {"b.dat", 20}},
         1,
         {}},
        {"a wrong size", {{"a.dat", 11}}, {"\\*.*"}, {{"a.dat", 10}}, 0, {{"a.dat", 10, FILECHECK_BAD_SIZE}}},
        {"a missing file",
         {{"a.dat", 10}},
         {"\\*.*"},
         {{"a.dat", 10}, {"gone.dat", 5}},
         0,
         {{"gone.dat", 5, FILECHECK_MISSING}}},
        {"another letter case passes", {{"Data/Map.QPK", 7}}, {"\\DATA\\*.qpk"}, {{"map.qpk", 7}}, 1, {}},
        {"measured twice by two patterns: the second match changes nothing",
         {{"a.dat", 10}, {"b.dat", 3}},
         {"\\a.dat", "\\*.dat"},
         {{"a.dat", 10}, {"b.dat", 4}},
         0,
         {{"b.dat", 4, FILECHECK_BAD_SIZE}}},
        {"a name listed twice needs two matching files",
         {{"x/same.bin", 5}},
         {"\\x\\*.*"},
         {{"same.bin", 5}, {"same.bin", 5}},
         0,
         {{"same.bin", 5, FILECHECK_MISSING}}},
        {"two matching files in two folders clear both entries",
         {{"x/same.bin", 5}, {"y/same.bin", 5}},
         {"\\x\\*.*", "\\y\\*.*"},
         {{"same.bin", 5}, {"same.bin", 5}},
         1,
         {}},
        {"a file not listed is ignored", {{"a.dat", 10}, {"extra.txt", 99}}, {"\\*.*"}, {{"a.dat", 10}}, 1, {}},
        {"a pattern matching nothing leaves its files missing",
         {{"a.dat", 10}},
         {"\\nowhere\\*.*"},
         {{"a.dat", 10}},
         0,
         {{"a.dat", 10, FILECHECK_MISSING}}},
        {"question mark and CR LF lines",
         {{"f1.dat", 1}, {"f22.dat", 2}},
         {"\\f?.dat"},
         {{"f1.dat", 1}, {"f22.dat", 2}},
         0,
         {{"f22.dat", 2, FILECHECK_MISSING}},
         ListLineEnd::CrLf},
        {"a size above 2 GB compares on its low 32 bits",
         {{"big.dat", 5}},
         {"\\*.*"},
         {{"big.dat", 4294967296LL + 5}},
         1,
         {}},
        {"a word of 300 characters is cut at 255, its rest never the next field",
         {{"b.dat", 3}},
         {"\\*.*"},
         {{kLong, 5}, {"b.dat", 3}},
         0,
         {{std::string(255, 'w'), 5, FILECHECK_MISSING}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes into a fresh temporary installation.
        ScopedTempDir install;
        for (const Installed& file : c.files)
            install.Write(file.path, std::string(file.size, 'x'));
        ASSERT_TRUE(QuorTools::WriteFileCheckLists(install.Str(), c.patterns, c.expected, c.lineEnd));
        // The path cache is cleared before g_strInstallDir points at the new folder.
        ClearPathCache();
        g_strInstallDir = install.Str();
        EXPECT_EQ(CheckInstalledFiles(), c.result);
        EXPECT_EQ(LeftEntries(), c.left);
        // A second check in one run gives the same answer.
        EXPECT_EQ(CheckInstalledFiles(), c.result);
        EXPECT_EQ(LeftEntries(), c.left);
    }
}

TEST(CheckInstalledFiles, DamagedListsAreReadWithinTheirBounds)
{
    const struct {
        const char* name;
        const char* data1;
        const char* data2;
        int result;
        std::vector<Left> left;
    } cases[] = {
        {"counts larger than the entries stop at the end",
         "9\n\\*.*\n",
         "7\na.dat\n10\nb.dat\n",
         0,
         {{"b.dat", 0, FILECHECK_MISSING}}},
        {"a count that is not a number reads as 0", "x\n\\*.*\n", "many\nb.dat 3\n", 1, {}},
        {"no patterns: everything listed is missing", "0\n", "1\na.dat 10\n", 0, {{"a.dat", 10, FILECHECK_MISSING}}},
        {"blank separated on one line", "1 \\*.*", "2 a.dat 10 c.dat 4", 0, {{"c.dat", 4, FILECHECK_MISSING}}},
        {"a size that is not a number is read as the next name",
         "1 \\*.*",
         "2 a.dat ten 10",
         0,
         {{"a.dat", 0, FILECHECK_BAD_SIZE}, {"ten", 10, FILECHECK_MISSING}}},
        {"empty files", "", "", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir install;
        install.Write("a.dat", std::string(10, 'x'));
        install.Write("data1.dat", c.data1);
        install.Write("data2.dat", c.data2);
        ClearPathCache();
        g_strInstallDir = install.Str();
        EXPECT_EQ(CheckInstalledFiles(), c.result);
        EXPECT_EQ(LeftEntries(), c.left);
    }
}

TEST(CheckInstalledFiles, MissingListsGiveNine)
{
    // Each iteration leaves at least one list out: only data1, only data2, or neither; every one
    // must give the no-lists result.
    for (const char* present : {"data1.dat", "data2.dat", ""}) {
        SCOPED_TRACE(present);
        ScopedTempDir install;
        if (*present != '\0')
            install.Write(present, "0\n");
        ClearPathCache();
        g_strInstallDir = install.Str();
        EXPECT_EQ(CheckInstalledFiles(), FILECHECK_RESULT_NO_LISTS);
    }
}

TEST(CheckInstalledFiles, ListsWrittenFromAFolderPassUntilAFileChanges)
{
    ScopedTempDir install;
    install.Write("QuorClient", std::string(100, 'c'));
    install.Write("data/one.qpk", std::string(33, 'o'));
    install.Write("data/sound/two.wav", std::string(17, 't'));
    // The writer records every file currently in the folder, so the first check passes.
    ASSERT_TRUE(QuorTools::WriteFileCheckListsFromFolder(install.Str(), ListLineEnd::CrLf));
    ClearPathCache();
    g_strInstallDir = install.Str();
    EXPECT_EQ(CheckInstalledFiles(), FILECHECK_RESULT_OK);
    // The recorded 17 bytes become 18, which yields bad size, and one.qpk is removed, which yields
    // missing.
    install.Write("data/sound/two.wav", std::string(18, 't'));
    std::filesystem::remove(install.Path() / "data" / "one.qpk");
    // The cache is cleared again so the second check measures the changed files.
    ClearPathCache();
    EXPECT_EQ(CheckInstalledFiles(), FILECHECK_RESULT_BAD);
    EXPECT_EQ(LeftEntries(),
              (std::vector<Left>{{"one.qpk", 33, FILECHECK_MISSING}, {"two.wav", 17, FILECHECK_BAD_SIZE}}));
}

} // namespace
