/*
 * Tests the layer that maps Windows-style paths onto a case-sensitive Linux tree. ResolvePath
 * turns backslashes into slashes and matches each component to the name on disk without regard to
 * case. OpenFile, FileExists and the Win32-style file, folder and find calls all resolve their
 * paths this way. Folder listings are cached, so several tests change files behind the layer and
 * check that the next lookup sees the folder as it is now. Each test starts with a cleared cache
 * inside a fresh temporary folder that is made current.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScopedTempDir.h"
#include "shared/FileCloser.h"
#include "win32/Files.h"

namespace {

// Reads the whole file as bytes; a file that can't be opened gives an empty string.
std::string ReadAll(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using FilePtr = QuorShared::UniqueFile;

class FilesTest : public ::testing::Test {
protected:
    // Clearing the cache first keeps listings from an earlier test's folder from answering here.
    // The chdir makes every relative path in the tests resolve inside the temporary folder.
    void SetUp() override
    {
        ClearPathCache();
        dir.Write("Interface/Quor.FMR", "layout");
        dir.Write("index/MugongDesc.IDX", "table");
        dir.Write("Data/Sub Folder/File.txt", "deep");
        ASSERT_EQ(chdir(dir.Str().c_str()), 0);
    }

    // Declared before dir, so it is constructed first and destroyed last, after the temporary
    // folder is gone.
    CurrentDirectoryGuard cwd;
    ScopedTempDir dir;
};

TEST_F(FilesTest, ResolvesEveryComponentWithoutRegardToCase)
{
    struct Case {
        char const* windows;
        char const* linux;
    };
    // A leading ".\\" comes out as "./", forward slashes also work as separators, and blanks
    // inside a name are kept.
    Case const cases[] = {
        {"interface\\quor.fmr", "Interface/Quor.FMR"},      {"INTERFACE\\QUOR.FMR", "Interface/Quor.FMR"},
        {"Index\\mugongdesc.idx", "index/MugongDesc.IDX"},  {"data\\sub folder\\FILE.TXT", "Data/Sub Folder/File.txt"},
        {".\\interface\\Quor.fmr", "./Interface/Quor.FMR"}, {"interface/quor.fmr", "Interface/Quor.FMR"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(ResolvePath(c.windows), c.linux) << c.windows;
    }
}

TEST_F(FilesTest, MissingComponentAndTheRestAreKeptAsWritten)
{
    // The first component that doesn't exist, and every component after it, keeps its written case
    // and is not looked up. "below" under a file is kept the same way.
    EXPECT_EQ(ResolvePath("interface\\Missing\\quor.fmr"), "Interface/Missing/quor.fmr");
    EXPECT_EQ(ResolvePath("nowhere\\INTERFACE"), "nowhere/INTERFACE");
    EXPECT_EQ(ResolvePath("interface\\quor.fmr\\below"), "Interface/Quor.FMR/below");
    EXPECT_FALSE(FileExists("interface\\Missing\\quor.fmr"));
    EXPECT_TRUE(FileExists("interface\\QUOR.fmr"));
}

TEST_F(FilesTest, AbsoluteLinuxFolderFollowedByWindowsComponents)
{
    // The absolute prefix already uses slashes and exact case; only the backslash components after
    // it are matched.
    std::string const windows = dir.Str() + "\\DATA\\sub folder\\file.TXT";
    EXPECT_EQ(ResolvePath(windows), (dir.Path() / "Data/Sub Folder/File.txt").string());
}

TEST_F(FilesTest, FilesCreatedBehindTheCacheAreFoundAfterTheFolderChanged)
{
    // This lookup lists Interface while new.txt is absent, so the name stays as written.
    EXPECT_EQ(ResolvePath("interface\\new.txt"), "Interface/new.txt");
    // Created outside the layer after the listing was cached.
    dir.Write("Interface/NEW.TXT", "x");
    // The same lookup must now see NEW.TXT rather than answer from the earlier listing.
    EXPECT_EQ(ResolvePath("interface\\new.txt"), "Interface/NEW.TXT");
}

TEST_F(FilesTest, NamesRenamedBehindTheCacheAreFoundUnderTheirNewCase)
{
    dir.Write("Music.ogg", "tune");
    EXPECT_EQ(ResolvePath("music.ogg"), "Music.ogg");
    // A patch renames the file outside the layer.
    std::filesystem::rename(dir.Path() / "Music.ogg", dir.Path() / "MUSIC.OGG");
    EXPECT_EQ(ResolvePath("music.ogg"), "MUSIC.OGG");
    // The old exact case still opens the file, since every component is matched without regard to
    // case.
    FilePtr in(OpenFile("Music.ogg", "rb"));
    EXPECT_NE(in, nullptr);
}

TEST_F(FilesTest, FilesCreatedInTheTickOfTheListingAreFound)
{
    struct stat before {};
    ASSERT_EQ(stat("Interface", &before), 0);
    EXPECT_EQ(ResolvePath("interface\\late.txt"), "Interface/late.txt");
    dir.Write("Interface/LATE.TXT", "x");
    // A file system with coarse timestamps leaves the folder's time as it was.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, "Interface", times, 0), 0);
    // The folder's times now equal those the first lookup saw, yet this lookup must find LATE.TXT
    // rather than answer from the cached listing.
    EXPECT_EQ(ResolvePath("interface\\late.txt"), "Interface/LATE.TXT");
}

TEST_F(FilesTest, OpenFileCreatesAndReadsThroughResolvedNames)
{
    {
        // Creating a file resolves the folder part, INTERFACE to Interface, and keeps the new last
        // component as written.
        FilePtr out(OpenFile("INTERFACE\\Written.dat", "wb"));
        ASSERT_NE(out, nullptr);
        std::fputs("abc", out.get());
    }
    EXPECT_EQ(ReadAll(dir.Path() / "Interface/Written.dat"), "abc");
    FilePtr in(OpenFile("interface\\WRITTEN.DAT", "rb"));
    ASSERT_NE(in, nullptr);
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, in.get()), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(OpenFile("interface\\absent.dat", "rb"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Paths resolved once are answered again without walking their folders; a change made behind
// the layer afterwards must still be seen by the next open.
TEST_F(FilesTest, OpensAfterChangesBehindTheLayerSeeTheFolderAsItIsNow)
{
    struct Step {
        char const* what;
        std::function<void()> change;
        char const* open;
        char const* content; // null: the open fails with ERROR_FILE_NOT_FOUND
    };
    auto const remove = [this](char const* name) { std::filesystem::remove(dir.Path() / name); };
    auto const rename = [this](char const* from, char const* to) {
        std::filesystem::rename(dir.Path() / from, dir.Path() / to);
    };
    // Steps run in order and build on each other: each change acts on what earlier steps left, so
    // "renamed" moves the file the step before it wrote. A null open means the absolute path
    // below. A null content means both the open and FileExists must fail.
    Step const steps[] = {
        {"first open", [] {}, "interface\\quor.fmr", "layout"},
        {"same path again", [] {}, "INTERFACE\\QUOR.FMR", "layout"},
        {"removed", [&] { remove("Interface/Quor.FMR"); }, "interface\\quor.fmr", nullptr},
        {"made again in another case", [this] { dir.Write("Interface/QUOR.fmr", "second"); }, "interface\\quor.fmr",
         "second"},
        {"renamed", [&] { rename("Interface/QUOR.fmr", "Interface/quor.FMR"); }, "Interface\\Quor.fmr", "second"},
        {"replaced under the same name",
         [&] {
             remove("Interface/quor.FMR");
             dir.Write("Interface/quor.FMR", "third");
         },
         "interface\\quor.fmr", "third"},
        {"missing before", [] {}, "index\\later.idx", nullptr},
        {"created after a failed open", [this] { dir.Write("index/LATER.idx", "late"); }, "index\\later.idx", "late"},
        {"folder renamed", [&] { rename("index", "INDEX"); }, "index\\later.idx", "late"},
        {"folder removed", [this] { std::filesystem::remove_all(dir.Path() / "INDEX"); }, "index\\later.idx", nullptr},
        {"absolute path", [] {}, nullptr, "deep"},
        {"absolute path removed", [&] { remove("Data/Sub Folder/File.txt"); }, nullptr, nullptr},
    };
    std::string const absolute = dir.Str() + "\\data\\SUB FOLDER\\file.txt";
    for (auto const& step : steps) {
        step.change();
        char const* const path = step.open != nullptr ? step.open : absolute.c_str();
        FilePtr file(OpenFile(path, "rb"));
        EXPECT_EQ(FileExists(path), step.content != nullptr) << step.what;
        if (step.content == nullptr) {
            EXPECT_EQ(file, nullptr) << step.what;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << step.what;
            continue;
        }
        ASSERT_NE(file, nullptr) << step.what;
        char buffer[16] = {};
        // At most 15 bytes are read, which leaves the last byte of the buffer as a terminator; the
        // comparison uses the count actually read.
        std::size_t const got = std::fread(buffer, 1, sizeof buffer - 1, file.get());
        EXPECT_EQ(std::string(buffer, got), step.content) << step.what;
    }
}

// The same relative path names different files in different current folders, however the
// folder was changed.
TEST_F(FilesTest, ARelativePathFollowsTheCurrentDirectory)
{
    dir.Write("A/Same.txt", "from a");
    dir.Write("B/SAME.TXT", "from b");
    struct Case {
        char const* folder;
        char const* content;
    };
    // Going back to A after B checks that the answer found for B isn't reused. "." is the
    // temporary folder itself, which holds no same.txt, so the open must fail there.
    Case const cases[] = {{"A", "from a"}, {"B", "from b"}, {"A", "from a"}, {".", nullptr}};
    for (auto const& c : cases) {
        ASSERT_EQ(chdir((dir.Path() / c.folder).c_str()), 0);
        FilePtr file(OpenFile("same.txt", "rb"));
        if (c.content == nullptr) {
            EXPECT_EQ(file, nullptr) << c.folder;
            continue;
        }
        ASSERT_NE(file, nullptr) << c.folder;
        char buffer[16] = {};
        std::size_t const got = std::fread(buffer, 1, sizeof buffer - 1, file.get());
        EXPECT_EQ(std::string(buffer, got), c.content) << c.folder;
    }
}

TEST_F(FilesTest, CurrentDirectoryChangesKeepResolutionCorrect)
{
    EXPECT_EQ(ResolvePath("quor.fmr"), "quor.fmr"); // not here
    // The folder argument is resolved too: INTERFACE reaches Interface, which then becomes the
    // base for relative lookups.
    ASSERT_TRUE(SetCurrentDirectoryA("INTERFACE"));
    EXPECT_EQ(ResolvePath("QUOR.FMR"), "Quor.FMR");
    // ".." is kept as written, and the components after it are matched starting from the new
    // folder.
    EXPECT_EQ(ResolvePath("..\\index\\mugongdesc.idx"), "../index/MugongDesc.IDX");

    char buffer[4096];
    DWORD const length = GetCurrentDirectoryA(sizeof buffer, buffer);
    // The reported folder is compared with the canonical path, so it must contain no symbolic
    // links and no "." or ".." parts.
    std::string const expected = std::filesystem::canonical(dir.Path() / "Interface").string();
    EXPECT_EQ(std::string(buffer, length), expected);
    // A short buffer reports the size needed, terminator included.
    char tiny[2];
    // For a folder of 30 characters, for example, this expects 31.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), expected.size() + 1);

    ASSERT_TRUE(SetCurrentDirectoryA(".."));
    EXPECT_EQ(ResolvePath("quor.fmr"), "quor.fmr");
    EXPECT_FALSE(SetCurrentDirectoryA("no such folder"));
}

TEST_F(FilesTest, CreateDeleteCopyMoveUpdateTheListings)
{
    ASSERT_TRUE(CreateDirectoryA("Saves", nullptr));
    // The new folder is known under any case right away: SAVES is refused as already existing just
    // after Saves was made.
    EXPECT_FALSE(CreateDirectoryA("SAVES", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileAttributesA("saves") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);

    // With TRUE the copy fails if the target exists. The target folder is found as Saves, and the
    // file keeps its written case, copy.fmr.
    ASSERT_TRUE(CopyFileA("interface\\quor.fmr", "saves\\copy.fmr", TRUE));
    EXPECT_EQ(ReadAll(dir.Path() / "Saves/copy.fmr"), "layout");
    EXPECT_FALSE(CopyFileA("interface\\quor.fmr", "SAVES\\COPY.FMR", TRUE));
    // With FALSE the existing copy.fmr is overwritten in place rather than a second COPY.FMR being
    // made, as the read of Saves/copy.fmr shows.
    EXPECT_TRUE(CopyFileA("index\\mugongdesc.idx", "SAVES\\COPY.FMR", FALSE));
    EXPECT_EQ(ReadAll(dir.Path() / "Saves/copy.fmr"), "table");

    EXPECT_FALSE(MoveFileA("saves\\copy.fmr", "interface\\quor.fmr")); // target exists
    ASSERT_TRUE(MoveFileA("saves\\copy.fmr", "saves\\Moved.fmr"));
    EXPECT_FALSE(FileExists("saves\\copy.fmr"));
    EXPECT_TRUE(FileExists("SAVES\\moved.FMR"));

    EXPECT_FALSE(RemoveDirectoryA("saves")); // not empty
    ASSERT_TRUE(DeleteFileA("saves\\MOVED.FMR"));
    EXPECT_FALSE(FileExists("saves\\moved.fmr"));
    EXPECT_FALSE(DeleteFileA("saves\\moved.fmr"));
    ASSERT_TRUE(RemoveDirectoryA("SAVES"));
    EXPECT_EQ(GetFileAttributesA("saves"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, MoveFileExReplacesAnExistingFileOfAnyCase)
{
    dir.Write("Data/new.part", "new");
    const std::filesystem::path target = dir.Path() / "Data/Sub Folder/File.txt";
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    // Without the flag it refuses like MoveFileA.
    EXPECT_FALSE(MoveFileExA("data\\new.part", "DATA\\SUB FOLDER\\FILE.TXT", 0));
    EXPECT_EQ(ReadAll(target), "deep");
    ASSERT_TRUE(MoveFileExA("data\\new.part", "DATA\\SUB FOLDER\\FILE.TXT", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_FALSE(FileExists("data\\new.part"));
    // Exactly one entry is left, so the move replaced File.txt under its existing name instead of
    // adding FILE.TXT beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "Data/Sub Folder"),
                            std::filesystem::directory_iterator()),
              1);
    // A folder is never replaced.
    dir.Write("other.part", "x");
    EXPECT_FALSE(MoveFileExA("other.part", "data", MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Data"));
}

TEST_F(FilesTest, FindEnumeratesMatchesWithoutRegardToCase)
{
    dir.Write("index/Other.idx", "");
    dir.Write("index/readme.txt", "");
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    // The folder and the mask are both matched without regard to case. The *.IDX mask keeps
    // readme.txt out, and the names come back with their case on disk.
    HANDLE const find = FindFirstFileA("INDEX\\*.IDX", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        names.emplace_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    EXPECT_EQ(names, (std::vector<std::string>{"MugongDesc.IDX", "Other.idx"}));

    // The ? matches exactly one character, and the find data carries the file's size, zero here.
    HANDLE const single = FindFirstFileA("index\\read?e.*", &data);
    ASSERT_NE(single, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "readme.txt");
    EXPECT_EQ(data.nFileSizeLow, 0u);
    EXPECT_TRUE(FindClose(single));

    EXPECT_EQ(FindFirstFileA("index\\*.none", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA("nowhere\\*", &data), INVALID_HANDLE_VALUE);
}

TEST(FilesPaths, TempPathEndsWithSlashAndModulePathIsThisProgram)
{
    char buffer[4096];
    DWORD const length = GetTempPathA(sizeof buffer, buffer);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(buffer[length - 1], '/');

    DWORD const moduleLength = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    ASSERT_GT(moduleLength, 0u);
    EXPECT_EQ(std::filesystem::path(std::string(buffer, moduleLength)).filename(), "test_platform_win32");
    char small[8];
    // With an 8-byte buffer the call returns 8 and stores 7 characters and a terminator, so the
    // cut-off name is still a C string.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(small[7], '\0');
}

} // namespace
