// A guild mark drawn on the GL device over a known background: its colour-keyed texels let the
// background through, the others show the mark's colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFrame.h"
#include "ScopedTempDir.h"
#include "data/ClientApp.h"
#include "win32/Files.h"
#include "world/GuildMarks.h"

namespace {

using quortest::Rgb;

// The mark is 16 by 16; the probes below expect it drawn unscaled from (100, 100), so columns 100
// to 107 are keyed and 108 to 115 are coloured.
constexpr int kSide = 16;
constexpr Rgb kBackground{0, 64, 160};
constexpr Rgb kTop{220, 40, 30};
constexpr Rgb kBottom{40, 200, 60};

// Left half the colour key; the right half red in the upper rows, green in the lower ones (rows
// stored bottom first).
std::vector<BYTE> MarkPixels()
{
    std::vector<BYTE> pixels;
    for (int stored = 0; stored < kSide; ++stored) {
        // Stored row 0 is the picture's bottom row: with kSide 16 it becomes row 15, which is in
        // the lower half, so it gets kBottom.
        const int row = kSide - 1 - stored;
        for (int column = 0; column < kSide; ++column) {
            const Rgb c = column < kSide / 2 ? Rgb{255, 0, 255} : row < kSide / 2 ? kTop : kBottom;
            // Each pixel goes in as blue, green, red, giving 16 x 16 x 3 = 768 bytes.
            pixels.insert(pixels.end(), {static_cast<BYTE>(c.b), static_cast<BYTE>(c.g), static_cast<BYTE>(c.r)});
        }
    }
    return pixels;
}

TEST(GuildMarkFrame, TheColourKeyLetsTheBackgroundThrough)
{
    quortest::EngineSdlFrame frame;
    frame.Open("GuildMarkFrame", 256, 256);
    // Without a device the test ends here and passes.
    if (!frame.IsOpen())
        return;
    ScopedTempDir dir;
    CurrentDirectoryGuard cwd;
    std::filesystem::current_path(dir.Path());
    ClearPathCache();
    g_ClientApp.byWorldId = 1;
    {
        // The cache lives in this block, so it is destroyed before the world id and the path cache
        // are reset.
        CGuildMarkCache cache;
        ASSERT_EQ(cache.CreateBuffer(), D3D_OK);
        const std::vector<BYTE> pixels = MarkPixels();
        ASSERT_TRUE(cache.SaveMark(7, pixels.data(), pixels.size()));

        IDirect3DDevice9* device = frame.Device();
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // The target is cleared to the background first, so keyed texels show it.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(kBackground.r, kBackground.g, kBackground.b), 1.0f, 0);
        // The mark was only saved, so this draw loads its file and draws it in the same call.
        cache.DrawMark(7, 100, 100);
        device->EndScene();
        const quortest::FrameImage image = frame.ReadBack();
        EXPECT_TRUE(image.SavePng(quortest::BuildFolderFile("guild_mark.png")));

        struct Probe {
            int x, y;
            Rgb expected;
            const char* what;
        };
        const Probe probes[] = {
            {102, 103, kBackground, "keyed, upper left"},
            {104, 111, kBackground, "keyed, lower left"},
            {110, 103, kTop, "upper right"},
            {111, 111, kBottom, "lower right"},
            {98, 98, kBackground, "outside the quad"},
        };
        for (const Probe& p : probes)
            quortest::ExpectColourNear(image.Pixel(p.x, p.y), p.expected, 8.0, p.what);
    }
    g_ClientApp.byWorldId = 0;
    ClearPathCache();
}

} // namespace
