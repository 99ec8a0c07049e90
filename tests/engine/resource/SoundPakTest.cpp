// Sound packages: reading the indexes, first-wins ids, loading on request, damaged entries
// retried without leaking, and the message boxes of failed packages.
#include <fstream>
#include <string>

#include "ScopedTempDir.h"
#include "SoundTestSupport.h"
#include "win32/MessageBox.h"
#include "writers/SoundPakWriter.h"

namespace {

using namespace QuorGameEngine;
using namespace SoundTest;
using QuorTools::SoundPakEntry;

// "Sound Pak파일이 없습니다." and "Sound Pak파일 읽기 에러" in code page 949.
const std::string kMissingText = "Sound Pak\xC6\xC4\xC0\xCF\xC0\xCC \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
const std::string kReadErrorText = "Sound Pak\xC6\xC4\xC0\xCF \xC0\xD0\xB1\xE2 \xBF\xA1\xB7\xAF";

// One captured message box: its text, caption and style flags. The tests check the error-icon bit
// of the flags.
struct Box {
    std::string text;
    std::string caption;
    UINT type;
};

// Builds a well-formed record. The damage tests then overwrite claimedOffset and claimedSize on
// the returned entry to write a damaged index.
SoundPakEntry Entry(std::uint32_t id, std::uint32_t playTime, std::vector<std::uint8_t> data)
{
    SoundPakEntry entry;
    entry.id = id;
    entry.playTime = playTime;
    entry.reserved = 0xCAFE;
    entry.data = std::move(data);
    return entry;
}

// The return value and both outputs of one GetSoundBufferInstance call, kept together so one test
// can inspect all three.
struct Lookup {
    int result;
    FSOUND_SAMPLE* sample;
    int playTime;
};

// Outputs start as sentinels so untouched outputs show.
FSOUND_SAMPLE* const kSentinel = reinterpret_cast<FSOUND_SAMPLE*>(static_cast<std::uintptr_t>(0x5A5A));

// Both outputs are preset to kSentinel and -12345 before the call, so a test can tell a written
// output from an untouched one. result is always replaced by the return value.
Lookup Find(int id)
{
    Lookup l{-1, kSentinel, -12345};
    l.result = QuorSoundPak::GetSoundBufferInstance(id, &l.sample, &l.playTime);
    return l;
}

// Starts the engine's sound through EngineSoundTest, records every message box instead of showing
// it, and writes packages into a temporary directory owned by the fixture.
class SoundPakTest : public EngineSoundTest {
protected:
    void SetUp() override
    {
        EngineSoundTest::SetUp();
        // The hook answers IDOK at once, so no dialog blocks a test, and each box is appended in
        // order for later counting.
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT type) {
            boxes.push_back({text, caption, type});
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The empty function removes the hook before the base teardown runs, so the lambda holding
        // this fixture's pointer is not called after the fixture ends.
        SetMessageBoxHook({});
        EngineSoundTest::TearDown();
    }
    std::string Write(const char* name, const std::vector<SoundPakEntry>& entries)
    {
        const std::string path = (dir.Path() / name).string();
        // EXPECT rather than ASSERT: a failed write is reported, the path is still returned, and
        // Open then fails visibly.
        EXPECT_TRUE(QuorTools::WriteSoundPak(path, entries));
        return path;
    }
    // Writes the bytes verbatim. The broken-index cases need layouts the package writer would
    // never produce.
    std::string WriteRaw(const char* name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = (dir.Path() / name).string();
        EXPECT_TRUE(QuorTools::WriteBytes(path, bytes));
        return path;
    }
    int Open(std::vector<std::string> paths)
    {
        // The pointers point into the strings of the by-value paths, which stay alive until
        // InitializeSoundPak returns.
        std::vector<const char*> names;
        for (const std::string& p : paths) {
            names.push_back(p.c_str());
        }
        return QuorSoundPak::InitializeSoundPak(names.data(), static_cast<int>(names.size()));
    }

    ScopedTempDir dir;
    std::vector<Box> boxes;
};

TEST_F(SoundPakTest, FirstPackageAndFirstRecordWin)
{
    const std::string first =
        Write("sound.qps", {Entry(7, 100, ToneWave(22050, 0.5)), Entry(8, 110, ToneWave(441, 0.5)),
                            Entry(7, 120, ToneWave(441, 0.5))});
    const std::string second =
        Write("sound2.qps", {Entry(7, 200, ToneWave(22050, 0.05)), Entry(9, 210, ToneWave(441, 0.5))});
    // Open returns 1 only when every listed package was read.
    ASSERT_EQ(Open({first, second}), 1);
    EXPECT_TRUE(boxes.empty());

    const Lookup seven = Find(7);
    EXPECT_EQ(seven.result, 1);
    // Id 7 occurs twice in the first package and once in the second. The play time 100 shows the
    // first record of the first package is the one indexed.
    EXPECT_EQ(seven.playTime, 100);
    ASSERT_NE(seven.sample, nullptr);
    EXPECT_EQ(Find(8).playTime, 110);
    EXPECT_EQ(Find(9).playTime, 210);
    // The second lookup returns the same pointer, so a loaded sample is kept rather than loaded
    // again.
    EXPECT_EQ(Find(7).sample, seven.sample) << "loaded once, then kept";

    // The loaded sound is the first package's loud tone, not the second's quiet one.
    QuorFX::Add_FX(Vector3(0, 0, 0), seven.sample, 0);
    ASSERT_EQ(QuorFX::Play_FX(0, 255, 0), 1);
    // A sine of amplitude A over N frames has energy A²N/2. For 0.5 over 8800 frames that is 0.25
    // × 8800 / 2 = 1100 = 0.125 × 8800, a ratio of 1. The second package's 0.05 tone would give
    // about 0.01.
    EXPECT_NEAR(RenderEnergy(8800, 0) / (0.125 * 8800), 1.0, 0.01);
}

TEST_F(SoundPakTest, UnlistedIdLeavesTheOutputsAlone)
{
    ASSERT_EQ(Open({Write("sound.qps", {Entry(7, 100, ToneWave(441, 0.5))})}), 1);
    const Lookup missing = Find(70);
    EXPECT_EQ(missing.result, 0);
    // An unlisted id returns 0 and writes neither output.
    EXPECT_EQ(missing.sample, kSentinel);
    EXPECT_EQ(missing.playTime, -12345);
    // For a listed id, null output pointers are accepted.
    EXPECT_EQ(QuorSoundPak::GetSoundBufferInstance(7, nullptr, nullptr), 1);
}

TEST_F(SoundPakTest, UninitializeForgetsEveryId)
{
    ASSERT_EQ(Open({Write("sound.qps", {Entry(7, 100, ToneWave(441, 0.5))})}), 1);
    ASSERT_NE(Find(7).sample, nullptr);
    EXPECT_EQ(QuorSoundPak::UninitializeSoundPak(), 1);
    EXPECT_EQ(Find(7).result, 0);
    ASSERT_EQ(Open({Write("again.qps", {Entry(7, 300, ToneWave(441, 0.5))})}), 1);
    // Play time 300 comes from the new package, so no entry of the first one survives
    // UninitializeSoundPak.
    EXPECT_EQ(Find(7).playTime, 300);
}

TEST_F(SoundPakTest, EmptyPackageIsAccepted)
{
    // A count of zero with no records is a valid package and raises no box.
    ASSERT_EQ(Open({Write("empty.qps", {})}), 1);
    EXPECT_TRUE(boxes.empty());
}

// dataBytes sets the length of filler bytes stored as the sound. claimedOffset and claimedSize,
// when set, replace the offset and size written into the index.
struct DamageCase {
    const char* name;
    std::size_t dataBytes;
    std::optional<std::uint32_t> claimedOffset;
    std::optional<std::uint32_t> claimedSize;
};

// The damaged sound is the last in its package, so a size past its data is past the file.
const DamageCase kDamage[] = {
    {"not_a_wave", 4096, std::nullopt, std::nullopt},  {"size_past_end", 4096, std::nullopt, 4096 + 100},
    {"offset_past_end", 4096, 1u << 20, std::nullopt}, {"offset_near_4g", 4096, 0xFFFFFFF0u, std::nullopt},
    {"over_3mb", 4096, std::nullopt, 3145729u},        {"empty", 4096, std::nullopt, 0u},
};

class DamagedSoundTest : public SoundPakTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSoundTest, GivesNullWithThePlayTimeAndTheRestStillLoads)
{
    const DamageCase& c = GetParam();
    // The good record with id 4 comes first, so the damaged one is last in the file.
    SoundPakEntry damaged = Entry(5, 77, std::vector<std::uint8_t>(c.dataBytes, 0x41));
    damaged.claimedOffset = c.claimedOffset;
    damaged.claimedSize = c.claimedSize;
    ASSERT_EQ(Open({Write("sound.qps", {Entry(4, 66, ToneWave(441, 0.5)), damaged})}), 1);
    // Three requests in a row: each retry must give the same answer, a null sample with the play
    // time still reported and a return value of 1.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Lookup l = Find(5);
        EXPECT_EQ(l.result, 1) << c.name;
        EXPECT_EQ(l.sample, nullptr) << c.name;
        EXPECT_EQ(l.playTime, 77) << c.name;
    }
    EXPECT_NE(Find(4).sample, nullptr) << c.name;
    // A record that fails to load stays silent; only package-level failures raise boxes.
    EXPECT_TRUE(boxes.empty()) << "load errors are not shown";
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedSoundTest, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(SoundPakTest, FailedLoadIsTriedAgainOnTheNextRequest)
{
    // A wave of exactly 4,096 bytes: 44 of header and 2,026 samples.
    const std::vector<std::uint8_t> wave = ToneWave(2026, 0.5);
    ASSERT_EQ(wave.size(), 4096u);
    // The package starts with filler instead of a wave, so the first request fails.
    const std::string path = Write("sound.qps", {Entry(5, 77, std::vector<std::uint8_t>(4096, 0x41))});
    ASSERT_EQ(Open({path}), 1);
    EXPECT_EQ(Find(5).sample, nullptr);
    {
        // Mend the data in place while the package stays open.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // Skips the 4-byte count and the one 20-byte index record, so the write lands on the
        // record's data.
        file.seekp(4 + 20);
        file.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    }
    // The next request reads the file again, so an earlier failure is not remembered.
    EXPECT_NE(Find(5).sample, nullptr);
}

struct RetryCase {
    const char* name;
    std::size_t dataBytes;
    std::optional<std::uint32_t> claimedSize;
};

// Each failed request reads up to 3 MB; none of it may stay behind.
const RetryCase kRetries[] = {
    {"unreadable_wave", 1 << 20, std::nullopt},
    {"short_read_of_3mb", 4096, 3145728u},
};

class RetryMemoryTest : public SoundPakTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryMemoryTest, RetriesDoNotGrowMemory)
{
    const RetryCase& c = GetParam();
    SoundPakEntry damaged = Entry(5, 77, std::vector<std::uint8_t>(c.dataBytes, 0x41));
    damaged.claimedSize = c.claimedSize;
    ASSERT_EQ(Open({Write("sound.qps", {damaged})}), 1);
    FSOUND_SAMPLE* sample = nullptr;
    int playTime = 0;
    // One request before measuring keeps any one-time allocation out of the measured difference.
    QuorSoundPak::GetSoundBufferInstance(5, &sample, &playTime);
    const std::size_t before = AllocatedBytes();
    for (int i = 0; i < 20; ++i) {
        QuorSoundPak::GetSoundBufferInstance(5, &sample, &playTime);
    }
    const std::size_t after = AllocatedBytes();
    EXPECT_EQ(sample, nullptr);
    // 20 leaked reads of 1 MB would already be 20 MB, far past the 256 KiB allowed.
    EXPECT_LT(after, before + (256u << 10)) << c.name << ": " << (after - before) << " bytes more";
}

INSTANTIATE_TEST_SUITE_P(Retries, RetryMemoryTest, ::testing::ValuesIn(kRetries),
                         [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

// Prefixes a little-endian 32-bit count. For example, 1000 becomes the bytes E8 03 00 00.
std::vector<std::uint8_t> CountedBytes(std::uint32_t count, const std::vector<std::uint8_t>& rest)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                    static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

TEST_F(SoundPakTest, MissingPackageShowsItsBoxAndKeepsTheOnesBefore)
{
    const std::string good = Write("sound.qps", {Entry(7, 100, ToneWave(441, 0.5))});
    // The second path was never written, so it is a missing package: Open returns 0 and one box is
    // raised.
    EXPECT_EQ(Open({good, (dir.Path() / "sound2.qps").string()}), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMissingText);
    EXPECT_EQ(boxes[0].caption, "Sound Package");
    EXPECT_NE(boxes[0].type & MB_ICONERROR, 0u);
    // The package read before the failure stays indexed.
    EXPECT_NE(Find(7).sample, nullptr);
}

TEST_F(SoundPakTest, NullNameIsAMissingPackage)
{
    const char* names[] = {nullptr};
    EXPECT_EQ(QuorSoundPak::InitializeSoundPak(names, 1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMissingText);
}

struct BrokenIndexCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

// Two whole records whose ids must not enter the index.
const std::vector<std::uint8_t> kTwoRecords = [] {
    std::vector<std::uint8_t> b =
        QuorTools::BuildSoundPak({Entry(8, 1, ToneWave(100, 0.5)), Entry(9, 2, ToneWave(100, 0.5))});
    return std::vector<std::uint8_t>(b.begin() + 4, b.end());
}();

// The cases cover an empty file, a count only two bytes long, counts beyond the two records
// present, and a count of one followed by only the first 10 bytes after it.
const BrokenIndexCase kBrokenIndexes[] = {
    {"empty_file", {}},
    {"short_count", {2, 0}},
    {"count_beyond_records", CountedBytes(1000, kTwoRecords)},
    {"count_of_4g", CountedBytes(0xFFFFFFFFu, kTwoRecords)},
    {"half_a_record", CountedBytes(1, std::vector<std::uint8_t>(kTwoRecords.begin(), kTwoRecords.begin() + 10))},
};

class BrokenIndexTest : public SoundPakTest, public ::testing::WithParamInterface<BrokenIndexCase> {};

TEST_P(BrokenIndexTest, ShowsTheReadErrorAndIndexesNothingOfThatPackage)
{
    const BrokenIndexCase& c = GetParam();
    const std::string good = Write("sound.qps", {Entry(7, 100, ToneWave(441, 0.5))});
    // An index that cannot be read whole gives 0 and the read-error box, not the missing-package
    // one.
    EXPECT_EQ(Open({good, WriteRaw("sound2.qps", c.bytes)}), 0) << c.name;
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, kReadErrorText) << c.name;
    EXPECT_EQ(boxes[0].caption, "Sound Package");
    EXPECT_EQ(Find(7).playTime, 100) << c.name;
    // Ids 8 and 9 from the partly read index must not be kept.
    EXPECT_EQ(Find(8).result, 0) << c.name;
    EXPECT_EQ(Find(9).result, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Indexes, BrokenIndexTest, ::testing::ValuesIn(kBrokenIndexes),
                         [](const ::testing::TestParamInfo<BrokenIndexCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SoundPakTest, WithoutTheSoundLibraryEverySoundIsNull)
{
    ASSERT_EQ(Open({Write("sound.qps", {Entry(7, 100, ToneWave(441, 0.5))})}), 1);
    // With the library shut down, a listed id still returns 1 and its play time, but the sample is
    // null.
    UnInit_FMOD_Sound();
    const Lookup l = Find(7);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(l.sample, nullptr);
    EXPECT_EQ(l.playTime, 100);
    ASSERT_EQ(Init_FMOD_Sound(), 1);
    // After Init_FMOD_Sound the same id loads.
    EXPECT_NE(Find(7).sample, nullptr) << "tried again once sound runs";
}

} // namespace
