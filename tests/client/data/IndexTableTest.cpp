/*
 * Tests the index table reader and the animation-type buckets built from it. Tables come from
 * IndexFileWriter or from hand-built byte buffers. Their layout is three little-endian 32-bit
 * counts (rows, integer columns, string columns), then each row's integers, then each of its
 * strings as a 16-bit length followed by its bytes. Lookups key on the first integer column: Find
 * returns the first match, FindNth the n-th match in file order, and the two-key Find matches the
 * first two columns. The closing fixture writes every file listed in g_IndexFiles and drives the
 * whole load, build and release sequence.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScopedTempDir.h"
#include "data/IndexTable.h"
#include "win32/Files.h"
#include "win32/Random.h"
#include "writers/IndexFileWriter.h"

namespace {

// Builds a shared three-row file in which key 7 appears twice, so Find(7) and FindNth(1, 7) return
// different rows, and one row has an empty second string.
std::vector<std::uint8_t> ThreeRowTable()
{
    IndexFileWriter writer(3, 2);
    writer
        .AddRow({{7, 1, -5}, {"seven", "\xC3\xB5\xB8\xB6"}}) // "천마"
        .AddRow({{3, 0, 300}, {"three", ""}})
        .AddRow({{7, 2, 70}, {"seven again", "x"}});
    return writer.Bytes();
}

// Writes value little-endian over four existing bytes starting at offset, so offset + 4 must not
// exceed bytes.size(). For example, -1 becomes FF FF FF FF and 300 becomes 2C 01 00 00.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
{
    auto const raw = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(raw >> (8 * i));
    }
}

TEST(IndexTable, RoundTripThroughTheWriter)
{
    ScopedTempDir dir;
    // Restores the working folder at scope end, because the next line moves into the temporary
    // folder so that the relative table path resolves there.
    CurrentDirectoryGuard cwd;
    ASSERT_EQ(chdir(dir.Str().c_str()), 0);
    ClearPathCache();
    IndexFileWriter writer(3, 2);
    writer.AddRow({{7, 1, -5}, {"seven", "\xC3\xB5\xB8\xB6"}}).AddRow({{3, 0, 300}, {"three", ""}});
    // The file is saved under mixed-case names and loaded below by a lower-case,
    // backslash-separated path, so the lookup must match folder and file regardless of case and
    // separator.
    ASSERT_TRUE(writer.Save((dir.Path() / "Index" / "MugongDesc.IDX").string()));

    CIndexTable table;
    ASSERT_EQ(table.Load("index\\mugongdesc.idx"), 1);
    EXPECT_EQ(table.GetRecordCount(), 2u);
    EXPECT_EQ(table.GetIntColumnCount(), 3);
    EXPECT_EQ(table.GetStringColumnCount(), 2);
    const sIndexRecord* row = table.Find(3);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::vector<int>(row->vecInt.begin(), row->vecInt.end()), (std::vector<int>{3, 0, 300}));
    EXPECT_EQ(row->GetString(0), "three");
    EXPECT_EQ(row->GetString(1), "");
    row = table.Find(7);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetInt(2), -5);
    EXPECT_EQ(row->GetString(1), "\xC3\xB5\xB8\xB6");
    // Columns the row does not have.
    EXPECT_EQ(row->GetString(2), "");
    EXPECT_EQ(row->GetString(-1), "");
    // An out-of-range integer column reads as -1, whereas an out-of-range string column reads as
    // empty.
    EXPECT_EQ(row->GetInt(3), -1);
    EXPECT_EQ(table.Find(4), nullptr);

    // A failed load also empties the table that held two rows.
    EXPECT_EQ(table.Load("index\\absent.idx"), 0);
    EXPECT_EQ(table.GetRecordCount(), 0u);
}

TEST(IndexTable, FirstMatchWinsAndLaterRowsAreReachable)
{
    IndexFileWriter writer(3, 1);
    writer.AddRow({{5, 1, 10}, {"a"}})
        .AddRow({{2, 1, 20}, {"b"}})
        .AddRow({{5, 2, 30}, {"c"}})
        .AddRow({{5, 1, 40}, {"d"}})
        .AddRow({{-1, 7, 50}, {"e"}});
    auto const bytes = writer.Bytes();
    CIndexTable table;
    ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);

    struct NthCase {
        int n;
        int key;
        char const* text; // null: no row
    };
    // Key 5 is in rows a, c and d, so n = 0, 1 and 2 give them in file order and n = 3 runs past
    // them. A negative n or an absent key gives null.
    NthCase const nth[] = {{0, 5, "a"},     {1, 5, "c"},  {2, 5, "d"},      {3, 5, nullptr}, {0, 2, "b"},
                           {1, 2, nullptr}, {0, -1, "e"}, {-1, 5, nullptr}, {0, 6, nullptr}};
    for (auto const& c : nth) {
        const sIndexRecord* row = table.FindNth(c.n, c.key);
        if (c.text == nullptr) {
            EXPECT_EQ(row, nullptr) << c.n << "," << c.key;
        } else {
            ASSERT_NE(row, nullptr) << c.n << "," << c.key;
            EXPECT_EQ(row->GetString(0), c.text);
        }
    }
    // Find(5) agrees with FindNth(0, 5).
    EXPECT_EQ(table.Find(5)->GetString(0), "a");

    struct PairCase {
        int key1;
        int key2;
        char const* text;
    };
    // Pairs match the first two integer columns. {5, 1} fits both a and d, and the earlier row
    // wins. {1, 5} has the keys swapped and matches nothing.
    PairCase const pairs[] = {{5, 1, "a"}, {5, 2, "c"}, {2, 1, "b"}, {-1, 7, "e"}, {5, 3, nullptr}, {1, 5, nullptr}};
    for (auto const& c : pairs) {
        const sIndexRecord* row = table.Find(c.key1, c.key2);
        if (c.text == nullptr) {
            EXPECT_EQ(row, nullptr) << c.key1 << "," << c.key2;
        } else {
            ASSERT_NE(row, nullptr) << c.key1 << "," << c.key2;
            EXPECT_EQ(row->GetString(0), c.text);
        }
    }
}

TEST(IndexTable, LookupsAgreeWithALinearScanOnALargeTable)
{
    IndexFileWriter writer(2, 0);
    // Keys repeat in a scattered order so the index has to keep file order within a key.
    for (int row = 0; row < 3000; ++row) {
        // 37 and 101 share no factor, so each run of 101 consecutive rows hits every key 0..100
        // exactly once: row 0 gets key 0, row 1 gets 37, and row 3 gets 111 % 101 = 10. Column 1
        // records the row number so the returned row can be identified.
        writer.AddRow({{(row * 37) % 101, row}, {}});
    }
    auto const bytes = writer.Bytes();
    CIndexTable table;
    ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    // Keys -1 and 101 are never written, so they check that absent keys give null.
    for (int key = -1; key <= 101; ++key) {
        int seen = 0;
        for (int row = 0; row < 3000; ++row) {
            if ((row * 37) % 101 != key) {
                continue;
            }
            const sIndexRecord* found = table.FindNth(seen, key);
            ASSERT_NE(found, nullptr);
            ASSERT_EQ(found->vecInt[1], row);
            if (seen == 0) {
                ASSERT_EQ(table.Find(key), found);
                // Column 1 is unique per row, so the two-key lookup must land on exactly this
                // first row.
                ASSERT_EQ(table.Find(key, row), found);
            }
            ++seen;
        }
        // Asking for one past the last occurrence gives null.
        EXPECT_EQ(table.FindNth(seen, key), nullptr);
    }
}

TEST(IndexTable, EmptyTablesLoadAndFindNothing)
{
    // Zero and negative row counts are both accepted as empty tables when the buffer holds only
    // the 12-byte header.
    for (std::int32_t count : {0, -1, -100000}) {
        std::vector<std::uint8_t> bytes(12, 0);
        PutInt32(bytes, 0, count);
        PutInt32(bytes, 4, 2);
        PutInt32(bytes, 8, 1);
        CIndexTable table;
        ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1) << count;
        EXPECT_EQ(table.GetRecordCount(), 0u);
        EXPECT_EQ(table.Find(0), nullptr);
        EXPECT_EQ(table.Find(0, 0), nullptr);
        EXPECT_EQ(table.FindNth(0, 0), nullptr);
    }
}

TEST(IndexTable, TablesWithoutIntegerColumnsLoadButHaveNoKeys)
{
    IndexFileWriter writer(0, 1);
    writer.AddRow({{}, {"only text"}}).AddRow({{}, {"more"}});
    auto const bytes = writer.Bytes();
    CIndexTable table;
    ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    ASSERT_EQ(table.GetRecordCount(), 2u);
    EXPECT_EQ(table.GetRecord(1)->GetString(0), "more");
    // With no integer columns, every integer read falls outside the row and gives -1.
    EXPECT_EQ(table.GetRecord(1)->GetInt(0), -1);
    // GetRecord takes a zero-based index, so 2 is one past the last of the two rows.
    EXPECT_EQ(table.GetRecord(2), nullptr);
    // Without integer columns there is no key column, so both lookups find nothing.
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Find(0, 0), nullptr);
}

TEST(IndexTable, StringLengthsBeyondTheTextAndTextsWithoutTheirNul)
{
    IndexFileWriter writer(1, 2);
    // The padding makes each length field cover bytes beyond the text, so the reader has to stop
    // at the text's NUL rather than at the length.
    writer.SetStringPadding(5).AddRow({{1}, {"first", "second"}}).AddRow({{2}, {"third", ""}});
    auto const padded = writer.Bytes();
    CIndexTable table;
    ASSERT_EQ(table.LoadFromMemory(padded.data(), padded.size()), 1);
    EXPECT_EQ(table.Find(1)->GetString(0), "first");
    EXPECT_EQ(table.Find(1)->GetString(1), "second");
    EXPECT_EQ(table.Find(2)->GetString(0), "third");

    // One string "abc" whose length field is 3: no NUL inside it, cut at the length.
    std::vector<std::uint8_t> bytes(12, 0);
    PutInt32(bytes, 0, 1);
    PutInt32(bytes, 4, 1);
    PutInt32(bytes, 8, 1);
    // The row holds key 9 as four bytes, length 3 as two bytes, and then the three letters with no
    // terminator. The file ends right after them.
    for (int b : {9, 0, 0, 0, 3, 0, int('a'), int('b'), int('c')}) {
        bytes.push_back(static_cast<std::uint8_t>(b));
    }
    ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(table.Find(9)->GetString(0), "abc");
}

TEST(IndexTable, ATextEndsAtItsFirstNulWhereverItLiesInItsField)
{
    // Fields of several lengths with their first NUL at each place (or none), the bytes after
    // each field holding zeros (the next row's key); the last field ends the file.
    struct Field {
        std::size_t length;
        int nul; // -1: none inside the field
    };
    std::vector<Field> fields;
    // Field lengths lie around 16 and 64, and NUL positions around the same points; a position is
    // kept only when it lies inside its field. This gives 86 fields in all, so two key bytes are
    // plenty.
    for (std::size_t length : {3u, 15u, 16u, 17u, 40u, 63u, 64u, 65u, 200u}) {
        for (int nul : {-1, 0, 1, 14, 15, 16, 17, 31, 32, 39, 47, 48, 62, 63, 64, 130}) {
            if (nul < static_cast<int>(length)) {
                fields.push_back({length, nul});
            }
        }
    }
    std::vector<std::uint8_t> bytes(12, 0);
    PutInt32(bytes, 0, static_cast<std::int32_t>(fields.size()));
    PutInt32(bytes, 4, 1);
    PutInt32(bytes, 8, 1);
    for (std::size_t row = 0; row < fields.size(); ++row) {
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8), 0, 0});
        // Lengths are at most 200, so the high byte of the 16-bit length field is zero.
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(fields[row].length), 0});
        for (std::size_t i = 0; i < fields[row].length; ++i) {
            bool const isNul = static_cast<int>(i) == fields[row].nul;
            // Letters cycle a..z by position, so the expected text can be rebuilt from its length
            // alone.
            bytes.push_back(isNul ? 0 : static_cast<std::uint8_t>('a' + i % 26));
        }
    }
    CIndexTable table;
    ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    for (std::size_t row = 0; row < fields.size(); ++row) {
        std::size_t const expected =
            fields[row].nul < 0 ? fields[row].length : static_cast<std::size_t>(fields[row].nul);
        std::string text;
        for (std::size_t i = 0; i < expected; ++i) {
            text.push_back(static_cast<char>('a' + i % 26));
        }
        ASSERT_NE(table.Find(static_cast<int>(row)), nullptr);
        EXPECT_EQ(table.Find(static_cast<int>(row))->GetString(0), text)
            << "length " << fields[row].length << ", NUL at " << fields[row].nul;
    }
}

TEST(IndexTable, TruncatedFilesAreRejected)
{
    auto const bytes = ThreeRowTable();
    CIndexTable table;
    // Every proper prefix of a valid file, from empty to one byte short, must fail.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // A buffer of exactly this size, so any read beyond it is caught by the sanitizer.
        std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(table.LoadFromMemory(prefix.data(), prefix.size()), 0) << size;
        // The same table is reused, so each failed load must also leave it empty.
        EXPECT_EQ(table.GetRecordCount(), 0u);
        EXPECT_EQ(table.Find(7), nullptr);
    }
    EXPECT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
}

TEST(IndexTable, CountsAndLengthsRunningPastTheDataAreRejected)
{
    auto const valid = ThreeRowTable();
    struct Damage {
        char const* name;
        std::size_t offset;
        std::int32_t value;
    };
    // Offsets 0, 4 and 8 hold the row, integer-column and string-column counts, and each case
    // alters one of them in an otherwise valid three-row file. With one row too many, the reader
    // runs out of bytes on the fourth row.
    Damage const damages[] = {
        {"huge row count", 0, 0x7FFFFFFF},
        {"one row too many", 0, 4},
        {"huge integer column count", 4, 0x7FFFFFFF},
        {"negative integer column count", 4, -1},
        {"huge string column count", 8, 0x40000000},
        {"negative string column count", 8, -3},
        {"rows without columns", 4, 0},
    };
    for (auto const& d : damages) {
        auto bytes = valid;
        PutInt32(bytes, d.offset, d.value);
        // Zero integer columns alone would still leave a string column, so the string count is
        // cleared as well to give rows with no columns at all.
        if (std::string(d.name) == "rows without columns") {
            PutInt32(bytes, 8, 0);
        }
        CIndexTable table;
        EXPECT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 0) << d.name;
        EXPECT_EQ(table.GetRecordCount(), 0u) << d.name;
    }

    // The last string's length field says more than the file holds.
    auto bytes = valid;
    std::size_t const lastLength = bytes.size() - 2 - 2; // "x" + NUL behind its u16 length
    // Confirms the offset: the length of "x" with its NUL is 2.
    ASSERT_EQ(bytes[lastLength], 2);
    // 0xFFFF asks for 65535 bytes where only two remain.
    bytes[lastLength] = 0xFF;
    bytes[lastLength + 1] = 0xFF;
    CIndexTable table;
    EXPECT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 0);
}

TEST(IndexTable, FilesLargerThanTheOldFixedBufferLoad)
{
    IndexFileWriter writer(2, 1);
    std::string const text(100, 't');
    for (int row = 0; row < 6000; ++row) {
        writer.AddRow({{row, row * 2}, {text + std::to_string(row)}});
    }
    ScopedTempDir dir;
    std::string const path = (dir.Path() / "big.idx").string();
    ASSERT_TRUE(writer.Save(path));
    // 6000 rows of more than 100 text bytes each push the file past 512000 bytes.
    ASSERT_GT(std::filesystem::file_size(path), 512000u);
    CIndexTable table;
    ASSERT_EQ(table.Load(path.c_str()), 1);
    EXPECT_EQ(table.GetRecordCount(), 6000u);
    EXPECT_EQ(table.Find(5999)->GetString(0), text + "5999");
    // Column 1 holds twice the key: 5999 * 2 = 11998.
    EXPECT_EQ(table.Find(5999)->vecInt[1], 11998);
}

TEST(IndexTable, LoadReplacesAndClearEmpties)
{
    auto const bytes = ThreeRowTable();
    CIndexTable table;
    ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    // A second load replaces rather than appends. The count stays 3 and key 7 still has only two
    // rows, so FindNth(2, 7) is null.
    ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(table.GetRecordCount(), 3u);
    EXPECT_EQ(table.FindNth(2, 7), nullptr);
    EXPECT_EQ(table.Clear(), 1);
    EXPECT_EQ(table.GetRecordCount(), 0u);
    EXPECT_EQ(table.Find(7), nullptr);
}

TEST(AniTypeTable, BucketsFromRowsAndTheirLookups)
{
    IndexFileWriter writer(2, 0);
    for (auto const& row :
         std::vector<std::vector<std::int32_t>>{{0, 100}, {3, 300}, {0, 101}, {16, 999}, {-1, 5}, {0, 102}}) {
        writer.AddRow({row, {}});
    }
    auto const bytes = writer.Bytes();
    CIndexTable source;
    ASSERT_EQ(source.LoadFromMemory(bytes.data(), bytes.size()), 1);
    CAniTypeTable table;
    EXPECT_EQ(table.Build(&source), 1);

    struct Case {
        int bucket;
        int index;
        int expected;
    };
    // An index past the bucket's end, an index below -1, an empty bucket and an out-of-range
    // bucket all give -1.
    Case const cases[] = {{0, 0, 100}, {0, 1, 101}, {0, 2, 102}, {0, 3, -1},  {0, -2, -1}, {3, 0, 300},
                          {1, 0, -1},  {1, -1, -1}, {15, 0, -1}, {16, 0, -1}, {-1, 0, -1}};
    for (auto const& c : cases) {
        EXPECT_EQ(table.GetAniType(c.bucket, c.index), c.expected) << c.bucket << "," << c.index;
    }

    // Index -1 draws with the platform generator, modulo the bucket's size.
    int draw = 0;
    // The random source is swapped for one that returns draw, which makes the pick predictable.
    // With three entries in bucket 0, a draw of 32767 gives 32767 % 3 = 1, and so 101.
    SetRandomSource([&draw] { return draw; });
    for (int value : {0, 1, 2, 3, 32767}) {
        draw = value;
        EXPECT_EQ(table.GetAniType(0, -1), 100 + value % 3) << value;
    }
    // An empty function resets the random source.
    SetRandomSource({});

    // After Clear, both the fixed and the random pick give -1.
    EXPECT_EQ(table.Clear(), 1);
    EXPECT_EQ(table.GetAniType(0, 0), -1);
    EXPECT_EQ(table.GetAniType(0, -1), -1);
}

TEST(AniTypeTable, TablesByObjectKind)
{
    EXPECT_EQ(GetAniTypeTable(1), &g_AniTypeMainChar);
    EXPECT_EQ(GetAniTypeTable(3), &g_AniTypeNpc);
    EXPECT_EQ(GetAniTypeTable(5), &g_AniTypeFuncNpc);
    // Only kinds 1, 3 and 5 have tables; the kinds between and around them give null.
    for (BYTE kind : {0, 2, 4, 6, 255}) {
        EXPECT_EQ(GetAniTypeTable(kind), nullptr) << int(kind);
    }
}

class IndexTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test runs inside its own temporary folder, so the relative index paths land there.
        ASSERT_EQ(chdir(dir.Str().c_str()), 0);
        ClearPathCache();
        // Every table gets rows keyed by its place in the load order; the file names are
        // written in upper case, as an installation copied from elsewhere may have them.
        for (int i = 0; i < INDEX_FILE_COUNT; ++i) {
            IndexFileWriter writer(2, 1);
            // The first row keys on i and names the table. The second row keys on i % 16, which
            // repeats key i for i below 16, so Find(i) relies on first-match order. Its value 1000
            // + i lets the animation buckets be traced.
            writer.AddRow({{i, i % 16}, {"table " + std::to_string(i)}});
            writer.AddRow({{i % 16, 1000 + i}, {"second"}});
            std::string name = g_IndexFiles[i].path;
            // Replaces the first six characters of the listed path with "INDEX/" and upper-cases
            // the whole name, so loading depends on case-insensitive matching.
            name = "INDEX/" + name.substr(6);
            for (auto& c : name) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            ASSERT_TRUE(writer.Save((dir.Path() / name).string()));
        }
    }
    void TearDown() override
    {
        // Releasing the tables and clearing the animation globals keeps one test's rows out of the
        // next test.
        ReleaseIndexTables();
        g_AniTypeMainChar.Clear();
        g_AniTypeNpc.Clear();
        g_AniTypeFuncNpc.Clear();
    }

    CurrentDirectoryGuard cwd;
    ScopedTempDir dir;
};

TEST_F(IndexTablesTest, LoadsAllInOrderAndBuildsTheAnimationTables)
{
    ASSERT_EQ(LoadIndexTables(), 1);
    for (int i = 0; i < INDEX_FILE_COUNT; ++i) {
        ASSERT_NE(g_IndexFiles[i].table->Find(i), nullptr) << g_IndexFiles[i].path;
        EXPECT_EQ(g_IndexFiles[i].table->Find(i)->GetString(0), "table " + std::to_string(i));
    }
    EXPECT_EQ(g_IndexFiles[0].table, &g_idxMapFileName);
    EXPECT_EQ(g_IndexFiles[23].table, &g_idxAniTypeMainChar);
    EXPECT_EQ(g_IndexFiles[28].table, &g_idxRebirthMugongDesc);

    EXPECT_EQ(BuildAniTypeTables(), 1);
    // Table 24 (entry 23) holds {23, 7}, whose bucket is out of range, and {7, 1023}.
    EXPECT_EQ(g_AniTypeMainChar.GetAniType(7, 0), 1023);
    // Entries 24 and 25 follow the same pattern: {8, 1024} and {9, 1025}.
    EXPECT_EQ(g_AniTypeNpc.GetAniType(8, 0), 1024);
    EXPECT_EQ(g_AniTypeFuncNpc.GetAniType(9, 0), 1025);

    EXPECT_EQ(ReleaseIndexTables(), 1);
    for (auto const& entry : g_IndexFiles) {
        EXPECT_EQ(entry.table->GetRecordCount(), 0u) << entry.path;
    }
}

TEST_F(IndexTablesTest, StopsAtTheFirstMissingFile)
{
    // Removing one file midway shows that loading stops there: earlier tables are filled, while
    // the missing one and all later ones stay empty.
    std::filesystem::remove(dir.Path() / "INDEX" / "QUEST.IDX");
    ClearPathCache();
    EXPECT_EQ(LoadIndexTables(), 0);
    EXPECT_NE(g_idxOutMugongYa.Find(14), nullptr); // table 15, before the missing one
    EXPECT_EQ(g_idxQuest.GetRecordCount(), 0u);
    EXPECT_EQ(g_idxItemType.GetRecordCount(), 0u); // never reached
}

TEST_F(IndexTablesTest, AFolderInPlaceOfATableIsRefusedLikeAMissingFile)
{
    // A folder opens as a stream on Linux and claims an enormous size.
    std::filesystem::remove(dir.Path() / "INDEX" / "QUEST.IDX");
    std::filesystem::create_directories(dir.Path() / "INDEX" / "QUEST.IDX");
    ClearPathCache();
    // A folder with the table's name must fail both the single load and the full sequence.
    EXPECT_EQ(g_idxQuest.Load("index\\quest.idx"), 0);
    EXPECT_EQ(g_idxQuest.GetRecordCount(), 0u);
    EXPECT_EQ(LoadIndexTables(), 0);
    EXPECT_NE(g_idxOutMugongYa.Find(14), nullptr);
    EXPECT_EQ(g_idxItemType.GetRecordCount(), 0u);
}

} // namespace
