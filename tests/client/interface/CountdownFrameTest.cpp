// The charge countdown's markers on the main bar, drawn by the UI manager on the GL device
// under a virtual X screen half-way through the count: three of five shown. Saved as
// countdown_main_bar.png in artifacts/.
#include "EngineFrame.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "UiLayoutFiles.h"
#include "d3d9/D3D9.h"
#include "interface/Countdown.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "win32/Clock.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QuorGameEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The clear colour is compared at 106 with its alpha byte masked off, because the read-back pixels
// are checked by their low 24 bits only.
constexpr D3DCOLOR kClear = 0xFF4080C0;
constexpr std::uint32_t kMarkerColour = 0xFFFFCC99;
constexpr sPoint kBarAt{300, 700};

class CountdownFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_EngineInfo.wTextureQuality = 4;
        m_frame.Open("countdown", kWidth, kHeight);
    }
    // Order matters here. The clock and countdown globals go back to defaults first. g_pUIManager
    // is cleared before the manager is destroyed, so the global never points at a freed manager.
    // The pak is closed before the frame.
    void TearDown() override
    {
        SetClockSource({});
        g_ChargeCountdown = CCountdown{};
        g_LocalPlayer.byChargePoints = 0;
        g_pUIManager = nullptr;
        m_manager.reset();
        QuorPak::UninitializeQuorPak();
        m_frame.Close();
    }

    quortest::EngineSdlFrame m_frame;
    std::unique_ptr<CUIManager> m_manager;
    ScopedTempDir m_dir;
};

TEST_F(CountdownFrameTest, HalfWayThreeOfFiveMarkersShow)
{
    // The pak holds one texture, entry 7, an 8 x 8 solid image of the marker colour.
    std::vector<QuorTools::QpkEntry> entries;
    entries.push_back(
        {7, QuorTools::kQpkTexture, QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, kMarkerColour), 24), {}, {}});
    const std::string pak = (m_dir.Path() / "ui.qpk").string();
    ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
    const char* names[] = {pak.c_str()};
    // The test expects 1 for the single pak name it passes.
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);

    // The main bar: an opaque black window with the five markers, 16 x 16, 30 pixels apart.
    std::string text = "template 6 1 0  0 0 16 16 1 1 7\nframe 39 400 40 255 0\n";
    // Marker ids run from 27 to 31, with x = 20 + 30 * i. For example, i = 2 gives control 29 at x
    // 80 and y 12 inside the bar.
    for (int i = 0; i < 5; ++i)
        text += "control 1 " + std::to_string(20 + i * 30) + " 12 " + std::to_string(27 + i) + " 6\n";
    m_manager = quortest::LoadUiLayoutFiles(text, m_dir.Path());
    ASSERT_NE(m_manager, nullptr);
    m_manager->SetPosition(WND_MAIN_BAR, kBarAt.x, kBarAt.y);
    // The countdown's Update reaches the markers only through this global. Without it, only the
    // stored count changes.
    g_pUIManager = m_manager.get();

    DWORD now = 1000;
    SetClockSource([&now] { return now; });
    g_ChargeCountdown.Start(12000, 5);
    now += 30000;
    g_ChargeCountdown.Update();
    ASSERT_EQ(g_LocalPlayer.byChargePoints, 3);

    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    m_manager->Draw();
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    // The frame is read between EndScene and Present, while the drawn image is still in the back
    // buffer.
    const quortest::FrameImage frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame.SavePng(quortest::ArtifactFile("countdown_main_bar.png")));

    for (int i = 0; i < 5; ++i) {
        // Each sample is the centre of a 16 x 16 marker. For marker 27 (i = 0) that is x = 300 +
        // 20 + 0 + 8 = 328 and y = 700 + 12 + 8 = 720.
        const int x = kBarAt.x + 20 + i * 30 + 8;
        const int y = kBarAt.y + 12 + 8;
        const std::uint32_t seen = frame.At(x, y);
        // Markers 27 to 29 show the texture. Hidden ones let the opaque black bar show through,
        // which reads as 0.
        EXPECT_EQ(seen, i < 3 ? kMarkerColour & 0xFFFFFF : 0u) << "marker " << 27 + i;
    }
    // The bar itself where the move put it.
    EXPECT_EQ(frame.At(kBarAt.x + 2, kBarAt.y + 2), 0u);
    // Two pixels left of the bar lies outside it, so the clear colour shows there.
    EXPECT_EQ(frame.At(kBarAt.x - 2, kBarAt.y + 2), kClear & 0xFFFFFFu);
}

} // namespace
