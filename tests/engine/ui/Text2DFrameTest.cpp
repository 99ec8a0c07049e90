// One frame of screen text on the GL device under a virtual X screen, compared texel by
// texel with the glyph tiles and saved as a PNG for a person to look at.
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/Text2D.h"
#include "d3d9/D3D9.h"
#include "d3d9/SdlDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace QuorGameEngine;

constexpr int kWidth = 480;
constexpr int kHeight = 160;
constexpr D3DCOLOR kBackground = 0xFF203048;
constexpr unsigned long kTextColour = 0xFFFFE080;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct DeviceRelease {
    void operator()(IDirect3DDevice9* device) const { device->Release(); }
};
struct SurfaceRelease {
    void operator()(IDirect3DSurface9* surface) const { surface->Release(); }
};

class Text2DFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_.reset(SDL_CreateWindow("text", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
        ASSERT_NE(window_, nullptr) << SDL_GetError();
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
        ASSERT_EQ(D3D9_CreateDeviceOnSdlWindow(window_.get(), &parameters, &device), D3D_OK);
        device_.reset(device);
        g_pDirect3DDevice = device;
        g_Device.SetD3DDevice(device);
        g_Device.Clear();
        ASSERT_EQ(InitializeFontSystem(), 1);
    }
    void TearDown() override
    {
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        device_.reset();
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The back buffer as 0xAARRGGBB, rows from the top.
    std::vector<std::uint32_t> ReadFrame()
    {
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        IDirect3DSurface9* raw = nullptr;
        EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
        std::unique_ptr<IDirect3DSurface9, SurfaceRelease> surface(raw);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y * kWidth)],
                        static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch, kWidth * 4);
        surface->UnlockRect();
        return pixels;
    }

    static void SavePng(const std::vector<std::uint32_t>& frame, const std::filesystem::path& path)
    {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth * kHeight * 3));
        for (std::size_t i = 0; i < frame.size(); ++i) {
            rgb[i * 3 + 0] = static_cast<std::uint8_t>(frame[i] >> 16);
            rgb[i * 3 + 1] = static_cast<std::uint8_t>(frame[i] >> 8);
            rgb[i * 3 + 2] = static_cast<std::uint8_t>(frame[i]);
        }
        std::filesystem::create_directories(path.parent_path());
        ASSERT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3), 0);
    }

    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<IDirect3DDevice9, DeviceRelease> device_;
};

std::vector<std::uint16_t> ReadTile(const sText2DTile& tile)
{
    std::vector<std::uint16_t> texels(static_cast<std::size_t>(tile.textureWidth * tile.textureHeight));
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(tile.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < tile.textureHeight; ++y)
        std::memcpy(&texels[static_cast<std::size_t>(y * tile.textureWidth)],
                    static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    static_cast<std::size_t>(tile.textureWidth) * 2);
    tile.texture->UnlockRect(0);
    return texels;
}

// Every texel of a line's tiles lands on its own pixel: white glyph texels take the text
// colour, outline texels are black, empty texels leave the background.
void ExpectLineOnScreen(const CText2D_s& line, const std::vector<std::uint32_t>& frame, int* glyphPixels)
{
    const sRect& rect = line.GetLineRect();
    for (int q = 0; q < line.GetQuadCount(); ++q) {
        const sText2DTile& tile = line.GetTiles()[static_cast<std::size_t>(q)];
        const auto texels = ReadTile(tile);
        for (int y = 0; y < tile.usedHeight; ++y) {
            for (int x = 0; x < tile.usedWidth; ++x) {
                const int sx = rect.left + tile.x + x;
                const int sy = rect.top + tile.y + y;
                if (sx >= kWidth || sy >= kHeight)
                    continue;
                const std::uint16_t texel = texels[static_cast<std::size_t>(y * tile.textureWidth + x)];
                const std::uint32_t expected = texel == 0xFFFF   ? (kTextColour & 0xFFFFFF)
                                               : texel == 0x8000 ? 0x000000
                                                                 : (kBackground & 0xFFFFFF);
                const std::uint32_t got = frame[static_cast<std::size_t>(sy * kWidth + sx)] & 0xFFFFFF;
                ASSERT_EQ(got, expected) << "pixel " << sx << "," << sy << " texel " << std::hex << texel;
                *glyphPixels += texel == 0xFFFF;
            }
        }
    }
}

TEST_F(Text2DFrameTest, ConfirmationAndHangulShowOutlinedOnScreen)
{
    sFont* font = GetFont("Arial", 16);
    sFont* large = GetFont("Arial", 24);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(large, nullptr);
    CText2D confirmation;
    ASSERT_EQ(confirmation.SetText(16, 12, "Buy? |Item: Sword|Price: 1,000 Jeon", font, kTextColour, 0, 0), 1);
    ASSERT_EQ(confirmation.GetLineNum(), 3u);
    CText2D hangul;
    // "한글 글자 시험 - Quor" (Hangul letters test)
    ASSERT_EQ(
        hangul.SetText(16, 100, "\xC7\xD1\xB1\xDB \xB1\xDB\xC0\xDA \xBD\xC3\xC7\xE8 - Quor", large, kTextColour, 0, 0),
        1);

    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    confirmation.Render(0, 0);
    hangul.Render(0, 0);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    const auto frame = ReadFrame();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    SavePng(frame, std::filesystem::path(QUOR_BINARY_DIR) / "artifacts" / "text2d_frame.png");

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        int glyphPixels = 0;
        ExpectLineOnScreen(confirmation.GetLine(i), frame, &glyphPixels);
        EXPECT_GT(glyphPixels, 30);
    }
    int hangulPixels = 0;
    ExpectLineOnScreen(hangul.GetLine(0), frame, &hangulPixels);
    EXPECT_GT(hangulPixels, 200);
}

} // namespace
