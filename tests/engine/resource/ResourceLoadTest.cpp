// Loading resources on request: size modes, the wrong kind, release and reload, the inclusive
// size limit, damaged entries retried without leaking, and sounds the library refuses.
#include <filesystem>
#include <fstream>

#include "PakTestSupport.h"
#include "QuorGameEngine/QuorPakIndex.h"
#include "TextureReadback.h"

namespace {

using namespace PakTest;
using namespace QuorGameEngine::QuorPak;

using ResourceLoad = PackageTest;

// The last texture the device was asked for: width, height, levels, usage, format, pool.
std::array<DWORD, 6> LastCreate(const RecordingDevice& device)
{
    const RecordedCall* call = device.Last(D3DCall::CreateTexture);
    return call != nullptr ? call->args : std::array<DWORD, 6>{};
}

TEST_F(ResourceLoad, SizeModeZeroScalesWithQualityAndFiltersLinearly)
{
    // A 64x64 board of one-texel black and white squares: halved with the linear filter every
    // texel is the mean of two white and two black, 127.5, rounded to 128.
    const auto board = QuorTools::EncodeBmp(QuorTools::Checkerboard(64, 64, 1, 0xFFFFFFFF, 0xFF000000), 24);
    ASSERT_EQ(Initialize({Package("a.qpk", {Texture(1, board)})}), 1);
    QuorGameEngine::g_EngineInfo.wTextureQuality = 3;
    IDirect3DTexture9* scaled = GetTexture(1, 0);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(LastCreate(m_device), (std::array<DWORD, 6>{32, 32, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED}));
    TextureLevel level;
    ASSERT_TRUE(ReadTextureLevel(scaled, 0, level));
    for (std::uint32_t texel : TexelsOf(level)) {
        ASSERT_EQ(texel, 0xFF808080u);
    }
    // The first request's mode holds until the resource is released.
    EXPECT_EQ(GetTexture(1, 1), scaled);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), 1u);
    EXPECT_EQ(ReleaseRes(1), 1);
    IDirect3DTexture9* full = GetTexture(1, 1);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(LastCreate(m_device), (std::array<DWORD, 6>{64, 64, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT}));
    ASSERT_TRUE(ReadTextureLevel(full, 0, level));
    const auto texels = TexelsOf(level);
    EXPECT_EQ(texels[0], 0xFFFFFFFFu);
    EXPECT_EQ(texels[1], 0xFF000000u);
}

TEST_F(ResourceLoad, SizeModeZeroCapsEachSideAt256)
{
    const auto wide = QuorTools::EncodePng(QuorTools::SolidImage(512, 8, 0xFF0000FF), QuorTools::PngLayout::Rgb);
    ASSERT_EQ(Initialize({Package("a.qpk", {Texture(1, wide, QuorTools::kQpkTextureToo)})}), 1);
    ASSERT_NE(GetTexture(1, 0), nullptr);
    EXPECT_EQ(LastCreate(m_device), (std::array<DWORD, 6>{256, 8, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED}));
}

TEST_F(ResourceLoad, TheWrongKindLoadsTheResourceAndGivesNull)
{
    ASSERT_EQ(Initialize({Package("a.qpk", {Texture(1, SolidBmp(32, 0xFF000000)), Sound(2)})}), 1);
    // A sound record asked for as a texture loads its sample.
    EXPECT_EQ(GetTexture(2, 1), nullptr);
    FSOUND_SAMPLE* sample = GetSound(2, 0);
    EXPECT_NE(sample, nullptr);
    EXPECT_EQ(GetSound(2, 0), sample);
    // A texture record asked for as a sound loads the texture, in size mode 0.
    QuorGameEngine::g_EngineInfo.wTextureQuality = 3;
    EXPECT_EQ(GetSound(1, 0), nullptr);
    EXPECT_EQ(LastCreate(m_device)[0], 16u);
    EXPECT_EQ(LastCreate(m_device)[5], static_cast<DWORD>(D3DPOOL_MANAGED));
    EXPECT_NE(GetTexture(1, 1), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), 1u);
}

TEST_F(ResourceLoad, ReleaseAnswersAndReloads)
{
    ASSERT_EQ(Initialize({Package("a.qpk", {Texture(1, SolidBmp(4, 0xFF000000)), Sound(2)})}), 1);
    EXPECT_EQ(ReleaseRes(1), 1); // known, not loaded
    EXPECT_EQ(ReleaseRes(3), 0); // not listed
    ASSERT_NE(GetTexture(1, 0), nullptr);
    ASSERT_NE(GetSound(2, 0), nullptr);
    EXPECT_EQ(ReleaseRes(1), 1);
    EXPECT_EQ(ReleaseRes(1), 1);
    EXPECT_NE(GetTexture(1, 0), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), 2u);
    EXPECT_EQ(ReleaseAllResource(), 1);
    EXPECT_EQ(ReleaseRes(2), 1);
    EXPECT_NE(GetTexture(1, 0), nullptr);
    EXPECT_NE(GetSound(2, 0), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), 3u);
}

TEST_F(ResourceLoad, ResourcesUpToExactlyFourMegabytesLoad)
{
    // A small image padded at the end: the decoder reads only what the header declares.
    std::vector<std::uint8_t> exact = SolidBmp(4, 0xFF00FF00);
    exact.resize(kMaxPakResourceBytes, 0);
    std::vector<std::uint8_t> over = exact;
    over.push_back(0);
    ASSERT_EQ(Initialize({Package("a.qpk", {Texture(1, exact), Texture(2, over)})}), 1);
    EXPECT_NE(GetTexture(1, 1), nullptr);
    EXPECT_EQ(GetTexture(2, 1), nullptr);
    EXPECT_EQ(GetTexture(2, 1), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), 1u);
}

TEST_F(ResourceLoad, DamagedEntriesFailEveryRequestWithoutLeaking)
{
    std::vector<QpkEntry> entries = {
        Texture(1, SolidBmp(4, 0xFF000000)),
        Texture(2, SolidBmp(4, 0xFF000000)),
        Texture(3, SolidBmp(4, 0xFF000000)),
        Texture(4, SolidBmp(4, 0xFF000000), 3),
        Texture(5, std::vector<std::uint8_t>(100, 0x77)),
        Texture(6, {}),
        Texture(1, SolidBmp(4, 0xFFFFFFFF)), // a later record for a damaged id is still ignored
    };
    entries[0].claimedOffset = 0xFFFFFF00u; // offset beyond the file
    entries[1].claimedSize = 0x00100000u; // data running past the end
    entries[2].claimedSize = 0x00400001u; // above the limit
    ASSERT_EQ(Initialize({Package("a.qpk", entries)}), 1);
    const auto requestAll = [] {
        for (int id = 1; id <= 6; ++id) {
            EXPECT_EQ(GetTexture(id, 0), nullptr) << id;
            EXPECT_EQ(GetSound(id, 0), nullptr) << id;
            EXPECT_EQ(ReleaseRes(id), 1) << id; // still known, not loaded
        }
    };
    requestAll();
    const std::size_t before = AllocatedBytes();
    for (int round = 0; round < 5; ++round) {
        requestAll();
    }
    // Sixty failed loads: a leak of even 16 bytes a load would show. The slack is for other
    // threads (the sound mixer, the GL driver) allocating meanwhile.
    EXPECT_LE(AllocatedBytes(), before + 256);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), 0u);
}

TEST_F(ResourceLoad, AFailedTextureIsRetriedOnTheNextRequest)
{
    QpkEntry entry = Texture(1, SolidBmp(4, 0xFF336699));
    const std::string path = Package("a.qpk", {entry});
    ASSERT_EQ(Initialize({path}), 1);
    m_device.SetFailing(D3DCall::CreateTexture, true);
    EXPECT_EQ(GetTexture(1, 1), nullptr);
    EXPECT_EQ(GetTexture(1, 1), nullptr);
    m_device.SetFailing(D3DCall::CreateTexture, false);
    EXPECT_NE(GetTexture(1, 1), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), 3u);
}

TEST_F(ResourceLoad, SizesAreCheckedAgainstThePackageAsIndexed)
{
    // The record names bytes beyond the end of the file: a read error on every request.
    QpkEntry entry = Texture(1, {});
    const std::vector<std::uint8_t> image = SolidBmp(4, 0xFF112233);
    entry.claimedSize = static_cast<std::uint32_t>(image.size());
    const std::string path = Package("a.qpk", {entry});
    ASSERT_EQ(Initialize({path}), 1);
    EXPECT_EQ(GetTexture(1, 1), nullptr);
    {
        std::ofstream append(path, std::ios::binary | std::ios::app);
        append.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    // The file's size was taken with its index; bytes appended later count from the next start.
    EXPECT_EQ(GetTexture(1, 1), nullptr);
    ASSERT_EQ(Initialize({path}), 1);
    EXPECT_NE(GetTexture(1, 1), nullptr);
}

TEST_F(ResourceLoad, ASoundTheLibraryRefusesCountsAsLoaded)
{
    QpkEntry bad = Sound(1);
    std::fill(bad.data.begin(), bad.data.end(), 0x11);
    const std::string path = Package("a.qpk", {bad, Sound(2)});
    ASSERT_EQ(Initialize({path}), 1);
    EXPECT_EQ(GetSound(1, 0), nullptr);
    EXPECT_NE(GetSound(2, 0), nullptr);
    // Mend the data in place: a loaded entry is not read again until it is released.
    {
        const std::vector<std::uint8_t> good = Tone();
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(8 + 2 * 16);
        file.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    }
    EXPECT_EQ(GetSound(1, 0), nullptr);
    EXPECT_EQ(ReleaseRes(1), 1);
    EXPECT_NE(GetSound(1, 0), nullptr);
}

TEST_F(ResourceLoad, WithoutADeviceTexturesFailAndSoundsStillLoad)
{
    QuorGameEngine::g_pDirect3DDevice = nullptr;
    ASSERT_EQ(Initialize({Package("a.qpk", {Texture(1, SolidBmp(4, 0xFF000000)), Sound(2)})}), 1);
    EXPECT_EQ(GetTexture(1, 0), nullptr);
    EXPECT_NE(GetSound(2, 0), nullptr);
}

} // namespace
