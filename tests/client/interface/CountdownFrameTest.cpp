// The charge countdown's markers on the main bar, drawn by the UI manager on the GL device
// under a virtual X screen half-way through the count: three of five shown. Saved as
// countdown_main_bar.png in artifacts/.
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "d3d9/SdlDevice.h"
#include "interface/Countdown.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "win32/Clock.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/UiLayoutWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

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
constexpr D3DCOLOR kClear = 0xFF4080C0;
constexpr std::uint32_t kMarkerColour = 0xFFFFCC99;
constexpr sPoint kBarAt{300, 700};

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct DeviceRelease {
    void operator()(IDirect3DDevice9* device) const { device->Release(); }
};

class CountdownFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window.reset(SDL_CreateWindow("countdown", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(D3D9_CreateDeviceOnSdlWindow(m_window.get(), &parameters, &device), D3D_OK);
        m_device.reset(device);
        g_pDirect3DDevice = device;
        g_Device.SetD3DDevice(device);
        g_Device.Clear();
        g_EngineInfo.wTextureQuality = 4;
        ASSERT_EQ(InitializeFontSystem(), 1);
        m_fonts = true;
    }
    void TearDown() override
    {
        SetClockSource({});
        g_ChargeCountdown = CCountdown{};
        g_LocalPlayer.byChargePoints = 0;
        g_pUIManager = nullptr;
        m_manager.reset();
        QuorPak::UninitializeQuorPak();
        if (m_fonts)
            UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        m_device.reset();
        m_window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::vector<std::uint32_t> ReadFrame()
    {
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        IDirect3DSurface9* raw = nullptr;
        EXPECT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
        if (raw == nullptr)
            return pixels;
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(raw->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y * kWidth)],
                        static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch, kWidth * 4);
        raw->UnlockRect();
        raw->Release();
        return pixels;
    }

    std::unique_ptr<SDL_Window, WindowDeleter> m_window;
    std::unique_ptr<IDirect3DDevice9, DeviceRelease> m_device;
    std::unique_ptr<CUIManager> m_manager;
    bool m_fonts = false;
    ScopedTempDir m_dir;
};

TEST_F(CountdownFrameTest, HalfWayThreeOfFiveMarkersShow)
{
    std::vector<QuorTools::QpkEntry> entries;
    entries.push_back(
        {7, QuorTools::kQpkTexture, QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, kMarkerColour), 24), {}, {}});
    const std::string pak = (m_dir.Path() / "ui.qpk").string();
    ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
    const char* names[] = {pak.c_str()};
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);

    // The main bar: an opaque black window with the five markers, 16 x 16, 30 pixels apart.
    std::string text = "template 6 1 0  0 0 16 16 1 1 7\nframe 39 400 40 255 0\n";
    for (int i = 0; i < 5; ++i)
        text += "control 1 " + std::to_string(20 + i * 30) + " 12 " + std::to_string(27 + i) + " 6\n";
    QuorTools::UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::ParseUiLayoutText(text, layout, error)) << error;
    const std::string frames = (m_dir.Path() / "quor.fmr").string();
    const std::string templates = (m_dir.Path() / "quor.cmr").string();
    ASSERT_TRUE(QuorTools::WriteUiLayout(layout, frames, templates));
    m_manager = std::make_unique<CUIManager>();
    ASSERT_TRUE(m_manager->FileLoad(frames.c_str(), templates.c_str()));
    m_manager->SetPosition(WND_MAIN_BAR, kBarAt.x, kBarAt.y);
    g_pUIManager = m_manager.get();

    DWORD now = 1000;
    SetClockSource([&now] { return now; });
    g_ChargeCountdown.Start(12000, 5);
    now += 30000;
    g_ChargeCountdown.Update();
    ASSERT_EQ(g_LocalPlayer.byChargePoints, 3);

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    m_manager->Draw();
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    const std::vector<std::uint32_t> frame = ReadFrame();
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    const std::filesystem::path png = std::filesystem::path(QUOR_BINARY_DIR) / "artifacts" / "countdown_main_bar.png";
    std::filesystem::create_directories(png.parent_path());
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth * kHeight * 3));
    for (std::size_t i = 0; i < frame.size(); ++i) {
        rgb[i * 3 + 0] = static_cast<std::uint8_t>(frame[i] >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(frame[i] >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(frame[i]);
    }
    ASSERT_NE(stbi_write_png(png.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3), 0);

    for (int i = 0; i < 5; ++i) {
        const int x = kBarAt.x + 20 + i * 30 + 8;
        const int y = kBarAt.y + 12 + 8;
        const std::uint32_t seen = frame[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFF;
        EXPECT_EQ(seen, i < 3 ? kMarkerColour & 0xFFFFFF : 0u) << "marker " << 27 + i;
    }
    // The bar itself where the move put it.
    EXPECT_EQ(frame[static_cast<std::size_t>((kBarAt.y + 2) * kWidth + kBarAt.x + 2)] & 0xFFFFFF, 0u);
    EXPECT_EQ(frame[static_cast<std::size_t>((kBarAt.y + 2) * kWidth + kBarAt.x - 2)] & 0xFFFFFF, kClear & 0xFFFFFFu);
}

} // namespace
