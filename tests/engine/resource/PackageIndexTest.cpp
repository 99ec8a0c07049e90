// Reading package indexes: first record wins across and within packages, the 10,000-slot
// table, failures of whole packages, and starting again.
#include <fstream>

#include "PakTestSupport.h"
#include "QuorGameEngine/QuorPakIndex.h"
#include "TextureReadback.h"

namespace {

using namespace PakTest;
using namespace QuorGameEngine::QuorPak;

std::uint32_t FirstTexel(IDirect3DTexture9* texture)
{
    TextureLevel level;
    EXPECT_TRUE(ReadTextureLevel(texture, 0, level));
    return level.bytes.empty() ? 0 : TexelsOf(level).front();
}

// Many records naming one small image; ids from `first` upward.
std::vector<QpkEntry> ManyRecords(std::uint32_t first, std::uint32_t count)
{
    std::vector<QpkEntry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        entries[i].id = first + i;
        entries[i].type = QuorTools::kQpkTexture;
    }
    entries.front().data = SolidBmp(2, 0xFF00FF00);
    return entries;
}

using PackageIndex = PackageTest;

TEST_F(PackageIndex, FirstPackageThatHoldsAnIdWins)
{
    std::vector<std::string> paths;
    paths.push_back(Package("one.qpk", {Texture(100, SolidBmp(4, 0xFFFF0000)), Texture(7, SolidBmp(4, 0xFF0000FF)),
                                        Texture(7, SolidBmp(4, 0xFF00FF00))}));
    for (int i = 2; i <= 4; ++i) {
        paths.push_back(Package("p" + std::to_string(i) + ".QPK", {Texture(200 + i, SolidBmp(2, 0xFFFFFFFF))}));
    }
    paths.push_back(Package("five.qpk", {Texture(100, SolidBmp(4, 0xFF0000FF))}));
    ASSERT_EQ(Initialize(paths), 1);
    EXPECT_EQ(FirstTexel(GetTexture(100, 1)), 0xFFFF0000u);
    // Within one package, too, the first record wins.
    EXPECT_EQ(FirstTexel(GetTexture(7, 1)), 0xFF0000FFu);
    EXPECT_NE(GetTexture(204, 1), nullptr);
    EXPECT_EQ(GetTexture(999, 1), nullptr);
}

TEST_F(PackageIndex, TenThousandDistinctRecordsFitAndDuplicatesTakeNoSlot)
{
    // 9,999 distinct ids, then 600 records repeating them, then the 10,000th distinct id.
    std::vector<QpkEntry> entries = ManyRecords(1, 9999);
    for (std::uint32_t i = 0; i < 600; ++i) {
        QpkEntry again;
        again.id = 1 + i;
        entries.push_back(again);
    }
    const std::string big = Package("big.qpk", entries);
    const std::string last = Package("last.qpk", {Texture(50000, SolidBmp(2, 0xFF123456))});
    ASSERT_EQ(Initialize({big, last}), 1);
    EXPECT_NE(GetTexture(1, 0), nullptr);
    EXPECT_NE(GetTexture(50000, 0), nullptr);
}

TEST_F(PackageIndex, TheRecordAfterTheTenThousandthFailsTheCall)
{
    const std::string full = Package("full.qpk", ManyRecords(1, 10000));
    const std::string extra = Package("extra.qpk", {Texture(60000, SolidBmp(2, 0xFF123456))});
    EXPECT_EQ(Initialize({full, extra}), 0);
    // The packages read before the failing one stay usable.
    EXPECT_NE(GetTexture(1, 0), nullptr);
    EXPECT_EQ(GetTexture(60000, 0), nullptr);
    // The table is checked before every record, a duplicate included.
    QpkEntry duplicate;
    duplicate.id = 1;
    const std::string again = Package("again.qpk", {duplicate});
    EXPECT_EQ(Initialize({full, again}), 0);
}

TEST_F(PackageIndex, RecordsPastTheCapInTheFailingPackageStayReadable)
{
    // The failing package's first records entered the index; they must not name a closed file.
    std::vector<QpkEntry> first = ManyRecords(1, 9999);
    const std::string a = Package("a.qpk", first);
    const std::string b = Package("b.qpk", {Texture(70000, SolidBmp(2, 0xFFABCDEF)), Texture(70001, SolidBmp(2, 0))});
    EXPECT_EQ(Initialize({a, b}), 0);
    EXPECT_EQ(FirstTexel(GetTexture(70000, 1)), 0xFFABCDEFu);
    EXPECT_EQ(GetTexture(70001, 1), nullptr);
}

TEST_F(PackageIndex, EmptyPackageIsAccepted)
{
    const std::string empty = Package("empty.qpk", {});
    const std::string one = Package("one.qpk", {Texture(5, SolidBmp(2, 0xFF000000))});
    ASSERT_EQ(Initialize({empty, one}), 1);
    EXPECT_NE(GetTexture(5, 0), nullptr);
}

TEST_F(PackageIndex, AFailingPackageStopsTheCallAndKeepsTheOnesBefore)
{
    const std::string good = Package("good.qpk", {Texture(1, SolidBmp(2, 0xFF000000))});
    QuorTools::QpkOptions version2;
    version2.version = 2;
    QuorTools::QpkOptions overCount;
    overCount.claimedCount = 1000; // 16,000 bytes of index in a file far smaller
    QuorTools::QpkOptions hugeCount;
    hugeCount.claimedCount = 0xFFFFFFFFu;
    const std::string failures[] = {
        (m_dir.Path() / "missing.qpk").string(),
        Package("v2.qpk", {Texture(2, SolidBmp(2, 0xFF000000))}, version2),
        Package("over.qpk", {Texture(2, SolidBmp(2, 0xFF000000))}, overCount),
        Package("huge.qpk", {}, hugeCount),
        m_dir.Write("short.qpk", std::string("\x01\x00\x00\x00\x01\x00", 6)).string(),
        m_dir.Write("tiny.qpk", std::string("\x01\x00", 2)).string(),
    };
    const std::string after = Package("after.qpk", {Texture(3, SolidBmp(2, 0xFF000000))});
    for (const std::string& failing : failures) {
        EXPECT_EQ(Initialize({good, failing, after}), 0) << failing;
        EXPECT_NE(GetTexture(1, 0), nullptr) << failing;
        EXPECT_EQ(GetTexture(2, 0), nullptr) << failing;
        EXPECT_EQ(GetTexture(3, 0), nullptr) << failing;
        EXPECT_EQ(UninitializeQuorPak(), 1);
    }
}

TEST_F(PackageIndex, UninitialiseForgetsEveryIdAndAStartAgainBeginsEmpty)
{
    const std::string one = Package("one.qpk", {Texture(1, SolidBmp(2, 0xFFFF0000))});
    const std::string two = Package("two.qpk", {Texture(1, SolidBmp(2, 0xFF00FF00)), Texture(2, SolidBmp(2, 0))});
    ASSERT_EQ(Initialize({one}), 1);
    ASSERT_NE(GetTexture(1, 1), nullptr);
    EXPECT_EQ(UninitializeQuorPak(), 1);
    EXPECT_EQ(GetTexture(1, 1), nullptr);
    EXPECT_EQ(ReleaseRes(1), 0);
    ASSERT_EQ(Initialize({two}), 1);
    EXPECT_EQ(FirstTexel(GetTexture(1, 1)), 0xFF00FF00u);
    // Initialising again while indexed starts from an empty index too.
    ASSERT_EQ(Initialize({one}), 1);
    EXPECT_EQ(FirstTexel(GetTexture(1, 1)), 0xFFFF0000u);
    EXPECT_EQ(GetTexture(2, 1), nullptr);
}

TEST(PakIndexReader, ReadsRecordsAndChecksTheCountAgainstTheFile)
{
    std::vector<QpkEntry> entries = {Texture(11, {1, 2, 3}), Texture(12, {4}, QuorTools::kQpkSound)};
    entries[1].claimedOffset = 0xFFFFFFF0u; // outside the file: kept, fails only on load
    const auto bytes = QuorTools::BuildQpk(entries);
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<sPakRecord> records;
    std::uint64_t size = 0;
    EXPECT_EQ(ReadPakIndex(file, records, size), PakIndexResult::Ok);
    std::fclose(file);
    EXPECT_EQ(size, bytes.size());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dwId, 11u);
    EXPECT_EQ(records[0].dwType, 1u);
    EXPECT_EQ(records[0].dwSize, 3u);
    EXPECT_EQ(records[0].dwOffset, 8u + 2 * 16);
    EXPECT_EQ(records[1].dwOffset, 0xFFFFFFF0u);

    // One byte short of the index.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 8 + 2 * 16 - 1);
    file = fmemopen(cut.data(), cut.size(), "rb");
    EXPECT_EQ(ReadPakIndex(file, records, size), PakIndexResult::ReadError);
    EXPECT_TRUE(records.empty());
    std::fclose(file);

    // A folder opened in place of the package has no size to trust.
    file = std::fopen(".", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadPakIndex(file, records, size), PakIndexResult::ReadError);
    EXPECT_TRUE(records.empty());
    std::fclose(file);
}

// One vector serves every package of a start-up: what it held from the package before must
// not show through, whether the next index is longer, shorter or empty.
TEST(PakIndexReader, AVectorHoldingAnEarlierIndexGetsExactlyTheNextOne)
{
    const std::vector<std::vector<std::uint32_t>> packages = {{21, 22, 23}, {31}, {}, {41, 42}, {51, 52, 53, 54}};
    std::vector<sPakRecord> records;
    for (const auto& ids : packages) {
        std::vector<QpkEntry> entries;
        for (const std::uint32_t id : ids) {
            entries.push_back(Texture(id, {static_cast<std::uint8_t>(id)}));
        }
        const auto bytes = QuorTools::BuildQpk(entries);
        std::FILE* file = fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
        ASSERT_NE(file, nullptr);
        std::uint64_t size = 0;
        EXPECT_EQ(ReadPakIndex(file, records, size), PakIndexResult::Ok);
        std::fclose(file);
        std::vector<std::uint32_t> read;
        for (const sPakRecord& record : records) {
            EXPECT_EQ(record.dwSize, 1u);
            read.push_back(record.dwId);
        }
        EXPECT_EQ(read, ids);
    }
}

} // namespace
