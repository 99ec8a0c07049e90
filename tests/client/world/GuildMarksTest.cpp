// The guild mark cache in a folder of its own on the recording device: a mark asked once, saved
// as its bitmap file, loaded and drawn; a damaged file, a short mark and a replaced mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "net/Opcodes.h"
#include "win32/Files.h"
#include "world/GuildMarks.h"
#include "writers/ImageWriter.h"

namespace {

using requests_test::Bytes;

// Each test runs in a temporary current folder with world 1, the recording device installed as the
// engine's device, the quad buffer made and the captured messages emptied, so Requests counts only
// what the test sends.
class GuildMarksTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        std::filesystem::current_path(dir.Path());
        ClearPathCache();
        g_ClientApp.byWorldId = 1;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        ASSERT_EQ(cache.CreateBuffer(), D3D_OK);
        messages().clear();
    }
    void TearDown() override
    {
        // The cache is cleared while the recording device is still installed; the globals are then
        // reset in the reverse of SetUp's order.
        cache.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
        g_ClientApp.byWorldId = 0;
        ClearPathCache();
        RequestTest::TearDown();
    }

    static Bytes Pixels(BYTE blue, BYTE green, BYTE red, std::size_t count = 768)
    {
        Bytes pixels;
        // Whole blue, green, red triplets fill the size, and resize pads what is left with zeros:
        // count 700 gives 233 triplets, 699 bytes, plus one zero byte. The default 768 is a full
        // 16 x 16 mark.
        for (std::size_t i = 0; i + 3 <= count; i += 3)
            pixels.insert(pixels.end(), {blue, green, red});
        pixels.resize(count);
        return pixels;
    }
    static Bytes FileBytes(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Counts only guild mark requests among the captured messages.
    std::size_t Requests() const
    {
        std::size_t count = 0;
        for (const auto& message : messages())
            count += message.opcode == CS_GUILD_MARK_GET ? 1 : 0;
        return count;
    }
    // Returns nullptr when the cache holds no entry, so a guild never drawn differs from one drawn
    // without a texture.
    sGuildMark* Mark(int guildId)
    {
        auto found = cache.mapMarks.find(guildId);
        return found != cache.mapMarks.end() ? found->second.get() : nullptr;
    }

    // Members are destroyed in reverse order: the cache goes before the device, and cwd restores
    // the old folder before dir is removed.
    ScopedTempDir dir;
    CurrentDirectoryGuard cwd;
    RecordingDevice device;
    CGuildMarkCache cache;
};

TEST_F(GuildMarksTest, AMarkIsAskedOnceSavedAsItsBitmapThenLoadedAndDrawn)
{
    cache.DrawMark(42, 100, 100);
    // The first draw of an unknown mark makes its entry and sends one request; the second sees
    // bRequested and sends none.
    cache.DrawMark(42, 100, 100);
    ASSERT_EQ(Requests(), 1u);
    // The body is the guild id, 42 = 0x2A, as four little-endian bytes.
    EXPECT_EQ(requests_test::HexText(messages().front().body), "2A 00 00 00");
    ASSERT_NE(Mark(42), nullptr);
    EXPECT_EQ(Mark(42)->bRequested, 1);
    EXPECT_EQ(GuildMarkPath(1, 42), "mark\\n1\\42.bmp");

    Bytes const pixels = Pixels(0x10, 0x20, 0x30);
    EXPECT_TRUE(cache.SaveMark(42, pixels.data(), pixels.size()));
    EXPECT_EQ(Mark(42)->bRequested, 0);
    EXPECT_EQ(Mark(42)->pTexture, nullptr) << "loaded by the next draw";
    // The header as a 24-bit 16 x 16 bitmap of 822 bytes, written out by hand.
    Bytes expected = {'B', 'M', 0x36, 0x03, 0,  0, 0,    0,    0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                      16,  0,   0,    0,    16, 0, 0,    0,    1, 0, 24, 0, 0, 0, 0,  0, 0, 3,
                      0,   0,   0xC4, 0x0E, 0,  0, 0xC4, 0x0E, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
    ASSERT_EQ(expected.size(), 54u);
    // The file is the header followed by the received pixels, unchanged.
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(FileBytes("mark/n1/42.bmp"), expected);

    // Forgetting the earlier calls leaves the counts below to this part alone.
    device.ClearCalls();
    // This draw loads the saved file and draws it at once, giving one DrawPrimitive.
    cache.DrawMark(42, 100, 100);
    ASSERT_NE(Mark(42)->pTexture, nullptr);
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 1u);
    cache.DrawMark(42, 100, 100);
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 2u);
    EXPECT_EQ(Requests(), 1u);

    // A new mark replaces the drawn one: the next draw loads the file again.
    Bytes const second = Pixels(0x40, 0x50, 0x60);
    EXPECT_TRUE(cache.SaveMark(42, second.data(), second.size()));
    EXPECT_EQ(Mark(42)->pTexture, nullptr);
    cache.DrawMark(42, 100, 100);
    EXPECT_NE(Mark(42)->pTexture, nullptr);
    EXPECT_EQ(Requests(), 1u);

    // Clear empties the entries and gives up the quad buffer; TearDown calls it again on the
    // emptied cache.
    cache.Clear();
    EXPECT_TRUE(cache.mapMarks.empty());
    EXPECT_EQ(cache.pQuadBuffer, nullptr);
}

// Guild 42 of world 1 drawn; world 2 picked: its guild 42 is asked for and drawn from its own
// file, not from the first world's mark.
TEST_F(GuildMarksTest, AnotherWorldsGuildOfTheSameIdIsAskedForItsOwnMark)
{
    Bytes const first = Pixels(0x10, 0x20, 0x30);
    cache.DrawMark(42, 100, 100);
    ASSERT_TRUE(cache.SaveMark(42, first.data(), first.size()));
    cache.DrawMark(42, 100, 100);
    ASSERT_NE(Mark(42)->pTexture, nullptr);
    ASSERT_EQ(Requests(), 1u);

    // Changing the world keeps the entry for guild 42 but drops its texture and asks again, since
    // no n2 file exists yet; nothing is drawn until the mark arrives.
    g_ClientApp.byWorldId = 2;
    device.ClearCalls();
    cache.DrawMark(42, 100, 100);
    EXPECT_EQ(Requests(), 2u);
    ASSERT_NE(Mark(42), nullptr);
    EXPECT_EQ(Mark(42)->pTexture, nullptr);
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u);
    Bytes const second = Pixels(0x40, 0x50, 0x60);
    ASSERT_TRUE(cache.SaveMark(42, second.data(), second.size()));
    // Each world's file keeps its own pixels after the 54 header bytes.
    for (const auto& [path, pixels] : {std::pair{"mark/n1/42.bmp", first}, std::pair{"mark/n2/42.bmp", second}}) {
        Bytes const file = FileBytes(path);
        ASSERT_EQ(file.size(), 822u) << path;
        EXPECT_EQ(Bytes(file.begin() + 54, file.end()), pixels) << path;
    }
    cache.DrawMark(42, 100, 100);
    EXPECT_NE(Mark(42)->pTexture, nullptr);
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 1u);
}

TEST_F(GuildMarksTest, ADamagedFileIsTriedAgainWithoutAskingAndAShortMarkIsRefused)
{
    // An existing file, even an unreadable one, means no request: each draw tries to load it again
    // and fails.
    std::filesystem::create_directories("mark/n1");
    std::ofstream("mark/n1/9.bmp", std::ios::binary) << "not a bitmap";
    for (int frame = 0; frame < 2; ++frame) {
        cache.DrawMark(9, 0, 0);
        ASSERT_NE(Mark(9), nullptr);
        EXPECT_EQ(Mark(9)->pTexture, nullptr) << frame;
    }
    EXPECT_EQ(Requests(), 0u);

    cache.DrawMark(5, 0, 0);
    ASSERT_EQ(Requests(), 1u);
    Bytes const cut = Pixels(1, 2, 3, 700);
    // 700 bytes is short of the 768 a mark needs: nothing is written and the mark stays awaited,
    // so the next draw asks nothing.
    EXPECT_FALSE(cache.SaveMark(5, cut.data(), cut.size()));
    EXPECT_FALSE(std::filesystem::exists("mark/n1/5.bmp"));
    EXPECT_EQ(Mark(5)->bRequested, 1);
    cache.DrawMark(5, 0, 0);
    EXPECT_EQ(Requests(), 1u) << "still awaited";
}

// A mark file is loaded only as the 16 x 16 picture the client writes: a file of another size
// makes no texture, however small the file.
TEST_F(GuildMarksTest, OnlyASixteenBySixteenFileBecomesAMark)
{
    // 26 bytes of run-length TGA that claim 6,168 pixels a side.
    const Bytes claimsHuge = {0x01, 0x00, 0x0B, 0x03, 0x00, 0x34, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
                              0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x2E, 0x6D, 0x70};
    // Each case holds the bytes written as the mark file and whether a texture should result.
    const struct {
        const char* name;
        Bytes file;
        bool loaded;
    } cases[] = {
        {"run-length TGA claiming 6168 x 6168", claimsHuge, false},
        {"32 x 32 bitmap", QuorTools::EncodeBmp(QuorTools::SolidImage(32, 32, 0xFF102030), 24), false},
        {"16 x 8 bitmap", QuorTools::EncodeBmp(QuorTools::SolidImage(16, 8, 0xFF102030), 24), false},
        {"16 x 16 bitmap", QuorTools::EncodeBmp(QuorTools::SolidImage(16, 16, 0xFF102030), 24), true},
    };
    std::filesystem::create_directories("mark/n1");
    int guildId = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Guild ids run 21 to 24, one per case, so no case finds an entry or a texture left by
        // another.
        ++guildId;
        std::ofstream("mark/n1/" + std::to_string(guildId) + ".bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        ClearPathCache();
        cache.DrawMark(guildId, 0, 0);
        ASSERT_NE(Mark(guildId), nullptr);
        EXPECT_EQ(Mark(guildId)->pTexture != nullptr, c.loaded);
    }
    // Even refused files count as present, so no draw sends a request.
    EXPECT_EQ(Requests(), 0u) << "each file exists";
}

} // namespace
