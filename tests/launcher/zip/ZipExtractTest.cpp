// The launcher's zip API over archives from the zip writer: describing, finding, extracting to
// files, descriptors and memory, folder creation, times, and the calls' refusals.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ScopedTempDir.h"
#include "ZipExtract.h"
#include "writers/WriteFile.h"
#include "writers/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

// Seconds since 1970 of a DOS time read as UTC (the tests run with TZ=UTC).
std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // The zero-initialised tm leaves every unset field, tm_isdst included, at zero; timegm reads
    // the fields as UTC.
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&fields));
}

std::int64_t SecondsOf(const FILETIME& time)
{
    // FILETIME counts 100-nanosecond ticks since 1601: dividing by 10,000,000 gives seconds, and
    // subtracting 11,644,473,600, the seconds from 1601 to 1970, moves the origin to 1970;
    // sub-second ticks are dropped.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10000000) - 11644473600;
}

std::string ReadText(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, so a missing output compares as "".
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// A file descriptor over bytes in memory (a regular file to fstat).
int MemoryFile(const std::vector<std::uint8_t>& bytes)
{
    const int fd = memfd_create("zip", MFD_CLOEXEC);
    // On a short write the descriptor is closed and -1 returned; when memfd_create itself fails,
    // its negative result passes through lseek and is returned as it is.
    if (fd >= 0 && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        close(fd);
        return -1;
    }
    // Rewinds so a reader of the descriptor starts at the first byte of the archive.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

class ZipExtract : public ::testing::Test {
protected:
    // With TZ=UTC the DOS times, which carry no zone, convert to the seconds UtcSeconds computes;
    // base_ becomes the working directory, so relative extraction targets land in it, and the path
    // cache is cleared after each change of directory, here and in TearDown.
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        base_ = dir_.Path() / "base";
        fs::create_directories(base_);
        ASSERT_EQ(::chdir(base_.c_str()), 0);
        ClearPathCache();
    }
    void TearDown() override
    {
        // Leaves the temporary folder before ScopedTempDir removes it.
        ASSERT_EQ(::chdir("/"), 0);
        ClearPathCache();
    }

    // Writes the archive beside the base folder and opens it by name.
    HZIP Open(const std::vector<ZipEntryDesc>& entries)
    {
        const std::string path = (dir_.Path() / "archive.zip").string();
        if (!WriteZip(path, entries))
            return nullptr;
        // Returns null when writing fails; with ZIP_SOURCE_FILE the first argument is a path and
        // the length argument is 0.
        return OpenZipArchive(path.c_str(), 0, ZIP_SOURCE_FILE);
    }

    ScopedTempDir dir_;
    fs::path base_;
};

// Builds an entry from text, deflated unless deflate is false.
ZipEntryDesc Entry(const std::string& name, const std::string& text, bool deflate = true)
{
    ZipEntryDesc entry;
    entry.name = name;
    entry.data = BytesOf(text);
    entry.deflate = deflate;
    return entry;
}

TEST_F(ZipExtract, DescribesTheArchiveAndItsEntries)
{
    HZIP zip = Open({Entry("one.txt", "first"), Entry("two.txt", "second", false), Entry("three.txt", "third")});
    ASSERT_NE(zip, nullptr);
    sZipEntry entry;
    // Index -1 describes the archive itself: nIndex holds the number of entries and the name is
    // empty.
    ASSERT_EQ(GetZipEntry(zip, -1, &entry), ZIP_RESULT_OK);
    EXPECT_EQ(entry.nIndex, 3);
    EXPECT_STREQ(entry.szName, "");
    // Forward, backward (back to the first, then forward) and out of range.
    const struct {
        int index;
        const char* name;
        int size;
    } cases[] = {{2, "three.txt", 5}, {0, "one.txt", 5}, {1, "two.txt", 6}};
    for (const auto& c : cases) {
        ASSERT_EQ(GetZipEntry(zip, c.index, &entry), ZIP_RESULT_OK) << c.index;
        EXPECT_EQ(entry.nIndex, c.index);
        EXPECT_STREQ(entry.szName, c.name);
        EXPECT_EQ(entry.nUncompressedSize, c.size);
        // None of the three entries carries the directory attribute.
        EXPECT_EQ(entry.dwAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
    // 3 is one past the last entry and -2 lies below the archive index -1; both are refused, and
    // the result is also stored in g_nZipLastResult.
    EXPECT_EQ(GetZipEntry(zip, 3, &entry), ZIP_RESULT_ARGS);
    EXPECT_EQ(GetZipEntry(zip, -2, &entry), ZIP_RESULT_ARGS);
    EXPECT_EQ(g_nZipLastResult, ZIP_RESULT_ARGS);
    EXPECT_EQ(CloseZipArchive(zip), ZIP_RESULT_OK);
}

TEST_F(ZipExtract, TheSameIndexAgainIsAnsweredFromTheStoredDescription)
{
    ZipEntryDesc timed = Entry("timed.txt", "x");
    timed.utModification = 1000000000;
    const std::vector<std::uint8_t> bytes = MakeZip({timed});
    const int fd = MemoryFile(bytes);
    ASSERT_GE(fd, 0);
    // Opening through the descriptor lets the test change bytes beneath the open archive with
    // pwrite.
    HZIP zip = OpenZipArchive(ZipHandle(fd), 0, ZIP_SOURCE_HANDLE);
    ASSERT_NE(zip, nullptr);
    sZipEntry first;
    ASSERT_EQ(GetZipEntry(zip, 0, &first), ZIP_RESULT_OK);
    EXPECT_EQ(SecondsOf(first.ftModification), 1000000000);
    // Spoil the "UT" time in the local header: a described entry is not read again.
    const std::size_t timeOffset = 30 + timed.name.size() + 5;
    const std::uint8_t zeros[4] = {};
    ASSERT_EQ(pwrite(fd, zeros, sizeof zeros, static_cast<off_t>(timeOffset)), 4);
    sZipEntry again;
    ASSERT_EQ(GetZipEntry(zip, 0, &again), ZIP_RESULT_OK);
    // Still 1000000000: the second call for index 0 answers from the description stored by the
    // first, not from the zeroed bytes.
    EXPECT_EQ(SecondsOf(again.ftModification), 1000000000);
    CloseZipArchive(zip);
    close(fd);
}

TEST_F(ZipExtract, FindsByNameWithAndWithoutCase)
{
    HZIP zip = Open({Entry("readme", "r"), Entry("Data.IDX", "upper"), Entry("data.idx", "lower")});
    ASSERT_NE(zip, nullptr);
    const struct {
        const char* name;
        bool ignoreCase;
        int index; // -1: not found
    } cases[] = {
        {"Data.IDX", false, 1}, {"data.idx", false, 2}, {"DATA.IDX", false, -1},
        {"DATA.IDX", true, 1},  {"README", true, 0},    {"missing", true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with 99 so a miss must itself write -1 into both the index and entry.nIndex.
        int index = 99;
        sZipEntry entry;
        const int result = FindZipEntry(zip, c.name, c.ignoreCase, &index, &entry);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(entry.nIndex, c.index);
        EXPECT_EQ(result, c.index < 0 ? ZIP_RESULT_NOT_FOUND : ZIP_RESULT_OK);
        EXPECT_EQ(g_nZipLastResult, result);
    }
    // After a find the walk goes on from where minizip stands.
    sZipEntry entry;
    // The last find missed, yet index 2 is still reached from the position that search left.
    ASSERT_EQ(GetZipEntry(zip, 2, &entry), ZIP_RESULT_OK);
    EXPECT_STREQ(entry.szName, "data.idx");
    CloseZipArchive(zip);
}

TEST_F(ZipExtract, ExtractsToFileTargetsAndMakesOnlyContainedFolders)
{
    ZipEntryDesc folder;
    folder.name = "dir1/dir2/";
    folder.directory = true;
    HZIP zip = Open({Entry("file.txt", "contents"), folder});
    ASSERT_NE(zip, nullptr);
    // An absolute target in a folder that does not exist beside base: extraction creates no folder
    // for it and fails with ZIP_RESULT_NO_FILE.
    const std::string missingFolder = (dir_.Path() / "nowhere" / "file.txt").string();
    const struct {
        const char* name;
        std::string target;
        int index;
        int result;
        const char* madeFolder; // below the base folder, or null
        const char* unmadeFolder;
    } cases[] = {
        {"absolute, folder missing", missingFolder, 0, ZIP_RESULT_NO_FILE, nullptr, "../nowhere"},
        {"relative, two levels", "lvl1\\lvl2\\out.txt", 0, ZIP_RESULT_OK, "lvl1/lvl2", nullptr},
        {"relative, dot-dot inside", "up1\\..\\up2\\out.txt", 0, ZIP_RESULT_NO_FILE, nullptr, "up1"},
        {"relative, dot-dot last", "fin1/../out.txt", 0, ZIP_RESULT_NO_FILE, nullptr, "fin1"},
        {"directory entry", "ignored.txt", 1, ZIP_RESULT_OK, "dir1/dir2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractZipEntry(zip, c.index, c.target.c_str(), 0, ZIP_SOURCE_FILE), c.result);
        if (c.madeFolder != nullptr) {
            EXPECT_TRUE(fs::is_directory(base_ / c.madeFolder));
        }
        if (c.unmadeFolder != nullptr) {
            EXPECT_FALSE(fs::exists(base_ / c.unmadeFolder));
        }
    }
    EXPECT_EQ(ReadText(base_ / "lvl1" / "lvl2" / "out.txt"), "contents");
    // The directory entry wrote nothing at its target.
    EXPECT_FALSE(fs::exists(base_ / "ignored.txt"));
    // The extracted file gets mode 0644: read and write for the owner, read for everyone else.
    EXPECT_EQ(fs::status(base_ / "lvl1" / "lvl2" / "out.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    CloseZipArchive(zip);
}

TEST_F(ZipExtract, CreateFolderPathGoesByComponents)
{
    const struct {
        const char* path;
        int result;
    } cases[] = {
        {"a\\b", 1}, {"a/b/c", 1}, {"x\\..", 0},    {"..\\x", 0}, {"\\x", 0},
        {"/x", 0},   {"C:x", 0},   {"x\\C:\\y", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateFolderPath(base_.c_str(), c.path), c.result) << c.path;
    EXPECT_TRUE(fs::is_directory(base_ / "a" / "b" / "c"));
    // Refused paths create nothing, not even a first component such as the "x" of "x\\..", either
    // under base or beside it.
    EXPECT_FALSE(fs::exists(base_ / "x"));
    EXPECT_FALSE(fs::exists(dir_.Path() / "x"));
}

TEST_F(ZipExtract, TimesComeFromTheDosFieldsUnlessAUtBlockGivesThem)
{
    ZipEntryDesc dos = Entry("dos.txt", "d");
    dos.year = 2019;
    dos.month = 6;
    dos.day = 30;
    dos.hour = 12;
    dos.minute = 34;
    dos.second = 56;
    ZipEntryDesc ut = dos;
    ut.name = "ut.txt";
    ut.utModification = 1234567890;
    ut.utAccess = 1234000000;
    ZipEntryDesc crafted = dos;
    crafted.name = "crafted.txt";
    // The crafted entry keeps the DOS fields of the first but carries the extra block built by
    // OverrunningExtraBlock(200); its expected times are the DOS ones.
    crafted.rawLocalExtra = OverrunningExtraBlock(200);
    HZIP zip = Open({dos, ut, crafted});
    ASSERT_NE(zip, nullptr);
    // Under TZ=UTC the DOS fields convert to this count; entries without a UT block report it as
    // the access time too.
    const std::int64_t dosSeconds = UtcSeconds(2019, 6, 30, 12, 34, 56);
    const struct {
        int index;
        std::int64_t modification;
        std::int64_t access;
    } cases[] = {{0, dosSeconds, dosSeconds}, {1, 1234567890, 1234000000}, {2, dosSeconds, dosSeconds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        sZipEntry entry;
        ASSERT_EQ(GetZipEntry(zip, c.index, &entry), ZIP_RESULT_OK);
        EXPECT_EQ(SecondsOf(entry.ftModification), c.modification);
        EXPECT_EQ(SecondsOf(entry.ftAccess), c.access);
        const std::string target = "time" + std::to_string(c.index) + ".txt";
        ASSERT_EQ(ExtractZipEntry(zip, c.index, target.c_str(), 0, ZIP_SOURCE_FILE), ZIP_RESULT_OK);
        struct stat info {};
        // The extracted file must carry the same modification and access seconds the description
        // reported.
        ASSERT_EQ(stat((base_ / target).c_str(), &info), 0);
        EXPECT_EQ(info.st_mtim.tv_sec, c.modification);
        EXPECT_EQ(info.st_atim.tv_sec, c.access);
    }
    CloseZipArchive(zip);
}

TEST_F(ZipExtract, MemoryTargetsFillBlockByBlock)
{
    std::string text;
    // Just over 40000 bytes against a 16384-byte block: two full blocks and a remainder, so three
    // calls, the first two answered ZIP_RESULT_MORE.
    for (int i = 0; text.size() < 40000; ++i)
        text += "line " + std::to_string(i) + "\n";
    // The small "first" entry puts big.txt at index 1, so index 1 is extracted.
    HZIP zip = Open({Entry("first", "x"), Entry("big.txt", text)});
    ASSERT_NE(zip, nullptr);
    std::string collected;
    std::vector<char> block(16384);
    int result = ZIP_RESULT_MORE;
    int calls = 0;
    // The ten-call cap ends the loop even if ZIP_RESULT_MORE never stops.
    while (result == ZIP_RESULT_MORE && calls < 10) {
        // Zeroed before every call, and only the bytes still missing from the text are appended,
        // so the unfilled tail of the last block is never collected.
        std::fill(block.begin(), block.end(), '\0');
        result = ExtractZipEntry(zip, 1, block.data(), static_cast<int>(block.size()), ZIP_SOURCE_MEMORY);
        const std::size_t filled = std::min(block.size(), text.size() - collected.size());
        collected.append(block.data(), filled);
        ++calls;
    }
    EXPECT_EQ(result, ZIP_RESULT_OK);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(collected, text);
    CloseZipArchive(zip);
}

TEST_F(ZipExtract, ExtractingAnEntryWithAWrongCrcFails)
{
    ZipEntryDesc bad = Entry("bad.txt", "the stored checksum is wrong");
    bad.wrongCrc = true;
    HZIP zip = Open({bad});
    ASSERT_NE(zip, nullptr);
    // A CRC mismatch fails differently by target: ZIP_RESULT_WRITE for a file and
    // ZIP_RESULT_FAILED for memory.
    EXPECT_EQ(ExtractZipEntry(zip, 0, "bad.txt", 0, ZIP_SOURCE_FILE), ZIP_RESULT_WRITE);
    std::vector<char> block(64);
    EXPECT_EQ(ExtractZipEntry(zip, 0, block.data(), static_cast<int>(block.size()), ZIP_SOURCE_MEMORY),
              ZIP_RESULT_FAILED);
    CloseZipArchive(zip);
}

TEST_F(ZipExtract, RefusedHandlesAndSources)
{
    // Null and foreign handles.
    sZipEntry entry;
    int index = 0;
    EXPECT_EQ(GetZipEntry(nullptr, 0, &entry), ZIP_RESULT_ARGS);
    EXPECT_EQ(g_nZipLastResult, ZIP_RESULT_ARGS);
    EXPECT_EQ(FindZipEntry(nullptr, "x", true, &index, &entry), ZIP_RESULT_ARGS);
    EXPECT_EQ(ExtractZipEntry(nullptr, 0, "x", 0, ZIP_SOURCE_FILE), ZIP_RESULT_ARGS);
    EXPECT_EQ(CloseZipArchive(nullptr), ZIP_RESULT_ARGS);
    // A handle built with 2 in its first field and no archive: GetZipEntry and CloseZipArchive
    // refuse it with ZIP_RESULT_MODE instead of ZIP_RESULT_ARGS.
    sZipHandle other{2, nullptr};
    EXPECT_EQ(GetZipEntry(&other, 0, &entry), ZIP_RESULT_MODE);
    EXPECT_EQ(CloseZipArchive(&other), ZIP_RESULT_MODE);
    EXPECT_EQ(g_nZipLastResult, ZIP_RESULT_MODE);

    // A pipe is no disk file.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The read end of a pipe is no disk file, so opening from it fails with ZIP_RESULT_NOT_DISK.
    EXPECT_EQ(OpenZipArchive(ZipHandle(ends[0]), 0, ZIP_SOURCE_HANDLE), nullptr);
    EXPECT_EQ(g_nZipLastResult, ZIP_RESULT_NOT_DISK);
    close(ends[0]);
    close(ends[1]);

    // Not zips, a missing file, an unknown kind.
    const std::string text = "this is not a zip archive at all";
    ASSERT_TRUE(WriteFileBytes((dir_.Path() / "text.zip").string(), text.data(), text.size()));
    EXPECT_EQ(OpenZipArchive((dir_.Path() / "text.zip").c_str(), 0, ZIP_SOURCE_FILE), nullptr);
    // For input that is not a zip only a failure is required; its exact code is left open.
    EXPECT_NE(g_nZipLastResult, ZIP_RESULT_OK);
    EXPECT_EQ(OpenZipArchive(text.data(), static_cast<int>(text.size()), ZIP_SOURCE_MEMORY), nullptr);
    EXPECT_NE(g_nZipLastResult, ZIP_RESULT_OK);
    EXPECT_EQ(OpenZipArchive((dir_.Path() / "missing.zip").c_str(), 0, ZIP_SOURCE_FILE), nullptr);
    EXPECT_EQ(g_nZipLastResult, ZIP_RESULT_NO_FILE);
    // A source kind of 7 matches none of the ZIP_SOURCE values and is refused as a bad argument.
    EXPECT_EQ(OpenZipArchive("x", 0, 7), nullptr);
    EXPECT_EQ(g_nZipLastResult, ZIP_RESULT_ARGS);
}

TEST_F(ZipExtract, AMemorySourceOpensButCannotDescribeEntries)
{
    const std::vector<std::uint8_t> bytes = MakeZip({Entry("a.txt", "alpha")});
    HZIP zip = OpenZipArchive(bytes.data(), static_cast<int>(bytes.size()), ZIP_SOURCE_MEMORY);
    ASSERT_NE(zip, nullptr);
    sZipEntry entry;
    ASSERT_EQ(GetZipEntry(zip, -1, &entry), ZIP_RESULT_OK);
    // The archive count still works from memory: one entry.
    EXPECT_EQ(entry.nIndex, 1);
    // kept: only a disk file's local header is read
    EXPECT_EQ(GetZipEntry(zip, 0, &entry), ZIP_RESULT_READ);
    char block[16] = {};
    // Extraction to memory still works; the five bytes of "alpha" land in a zeroed 16-byte block,
    // so the block reads as a terminated string.
    EXPECT_EQ(ExtractZipEntry(zip, 0, block, sizeof block, ZIP_SOURCE_MEMORY), ZIP_RESULT_OK);
    EXPECT_STREQ(block, "alpha");
    CloseZipArchive(zip);
}

TEST_F(ZipExtract, LongNamesAreCutAt259Bytes)
{
    const std::string name(300, 'n');
    HZIP zip = Open({Entry(name, "long")});
    ASSERT_NE(zip, nullptr);
    sZipEntry entry;
    ASSERT_EQ(GetZipEntry(zip, 0, &entry), ZIP_RESULT_OK);
    // szName keeps the first 259 bytes of the 300-byte name.
    EXPECT_EQ(std::string(entry.szName), name.substr(0, 259));
    CloseZipArchive(zip);
}

} // namespace
