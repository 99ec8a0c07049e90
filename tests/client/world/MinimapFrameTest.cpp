// The map window's local view on the GL device: the picture, larger than the window's region, is
// cut at the region's edges; the own marker white at the centre, a monster's red dot at its
// offset and the compass in the corner. The frame is saved for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "EngineFrame.h"
#include "MinimapWorld.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "UIManagerHarness.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/BigMapWindow.h"
#include "world/MapManager.h"
#include "world/Minimap.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using quortest::Rgb;

// Renders the local minimap view into a real frame and checks sampled pixels against the colours
// expected there. The harness starts the interface from the minimap layout. A package of four
// solid textures is written to a temporary folder and loaded. Map one is entered and a monster is
// placed east of the own position. CreateMinimapBuffers, the choice of view and UpdateMinimap all
// run before RenderMinimap, which draws between BeginScene and EndScene over a target cleared to
// the background colour. The read-back frame is saved as a PNG, and then each probe compares one
// pixel.
constexpr Rgb kBackground{20, 20, 40};
constexpr Rgb kPicture{40, 120, 60};
constexpr Rgb kCompass{200, 180, 40};
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Packs an Rgb as opaque ARGB: alpha 0xFF, then the red, green and blue bytes. For example,
// kPicture (40, 120, 60) becomes 0xFF28783C.
std::uint32_t Argb(const Rgb& c)
{
    return 0xFF000000u | static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
}

// A package texture entry holding a 16 x 16 image of one colour, encoded as a BMP at 24 bits per
// pixel; the last two fields are left empty.
QuorTools::QpkEntry Solid(std::uint32_t id, std::uint32_t argb)
{
    return {id, QuorTools::kQpkTexture, QuorTools::EncodeBmp(QuorTools::SolidImage(16, 16, argb), 24), {}, {}};
}

TEST(MinimapFrame, TheLocalViewIsCutAtTheRegionWithTheMarkersInPlace)
{
    quortest::UIManagerHarness harness;
    std::string error;
    QuorGameEngine::CUIManager* ui = harness.StartInterface(minimapworld::kLayout, error);
    ASSERT_NE(ui, nullptr) << error;
    quortest::EngineSdlFrame frame;
    frame.Open("MinimapFrame", 512, 320);
    // With no window the test returns without recording a failure.
    if (!frame.IsOpen())
        return;
    ScopedTempDir dir;
    const std::string pak = dir.Str() + "/map.qpk";
    ASSERT_TRUE(QuorTools::WriteQpk(pak, {Solid(50000426, Argb(kPicture)), Solid(50001243, Argb(kPicture)),
                                          Solid(50000235, kWhite), Solid(50000501, Argb(kCompass))}));
    const char* paks[] = {pak.c_str()};
    // Exactly one package must load, or the solid textures written above are not available to the
    // minimap.
    ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(paks, 1), 1);

    minimapworld::EnterMapOne();
    // 8 cells east: 16 texture units, 40 pixels.
    minimapworld::AddCharacter(5, OBJ_MONSTER, 72.0f, -128.0f);
    RECT region{};
    // Every probe position below is placed relative to this region of the big map window.
    ui->GetRegionData(WND_BIG_MAP, 0, region);
    {
        CreateMinimapBuffers();
        g_Minimap.nView = MINIMAP_LOCAL;
        UpdateMinimap();
        IDirect3DDevice9* device = frame.Device();
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                      D3DCOLOR_XRGB(kBackground.r, kBackground.g, kBackground.b), 1.0f, 0);
        RenderMinimap();
        device->EndScene();
        const quortest::FrameImage image = frame.ReadBack();
        EXPECT_TRUE(image.SavePng(quortest::BuildFolderFile("minimap_local.png")));

        // The centre is found by integer halving, as in the other minimap tests. The monster probe
        // sits 40 pixels right of it, following the trace above AddCharacter: 16 texture units at
        // 2.5 pixels each.
        const int cx = (region.left + region.right) / 2;
        const int cy = (region.top + region.bottom) / 2;
        struct Probe {
            long x, y;
            Rgb expected;
            const char* what;
        };
        // The probes 3 pixels inside and outside the region's edges show the oversized picture is
        // cut at those edges. The compass probe at (left + 32, top + 32) is the centre of the
        // compass quad.
        const Probe probes[] = {
            {region.right - 3, region.bottom - 3, kPicture, "inside the region's corner"},
            {region.right + 3, region.bottom - 3, kBackground, "right of the region"},
            {region.right - 3, region.bottom + 3, kBackground, "below the region"},
            {region.left - 3, cy, kBackground, "left of the region"},
            {cx, cy, Rgb{255, 255, 255}, "own marker"},
            {cx + 40, cy, Rgb{255, 0, 0}, "monster"},
            {cx + 20, cy, kPicture, "between the two"},
            {region.left + 32, region.top + 32, kCompass, "compass"},
        };
        // Each pixel must lie within 10.0 of its expected colour, and the probe's label is carried
        // into any failure message.
        for (const Probe& p : probes)
            quortest::ExpectColourNear(image.Pixel(p.x, p.y), p.expected, 10.0, p.what);
    }
    // This cleanup runs only when every ASSERT above has passed, because a fatal failure returns
    // from the test body first.
    minimapworld::LeaveMap();
    QuorGameEngine::QuorPak::UninitializeQuorPak();
}

} // namespace
