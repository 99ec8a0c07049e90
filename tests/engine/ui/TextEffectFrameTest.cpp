// One frame of floating texts and a row of energy gauges on the GL device under a virtual X
// screen, probed pixel by pixel and saved as a PNG for a person to look at.
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/D3D9.h"
#include "d3d9/SdlDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace QuorGameEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kClear = 0xFF304050;
constexpr DWORD kGaugeBack = 0xFF000000;
constexpr DWORD kCharge = 0xFFFFCC99;
constexpr DWORD kMana = 0xFF0000FF;
constexpr int kGaugeWidth = 80;
constexpr int kGaugeHeight = 5;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct DeviceRelease {
    void operator()(IDirect3DDevice9* device) const { device->Release(); }
};
struct SurfaceRelease {
    void operator()(IDirect3DSurface9* surface) const { surface->Release(); }
};

class TextEffectFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_.reset(SDL_CreateWindow("floating texts", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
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
        ReleaseEnergyGauge();
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        device_.reset();
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The back buffer as 0xRRGGBB, rows from the top.
    std::vector<std::uint32_t> ReadFrame()
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth * kHeight));
        IDirect3DSurface9* raw = nullptr;
        EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
        std::unique_ptr<IDirect3DSurface9, SurfaceRelease> surface(raw);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y * kWidth)],
                        static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch, kWidth * 4);
        surface->UnlockRect();
        for (std::uint32_t& p : pixels)
            p &= 0xFFFFFF;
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

    static std::uint32_t At(const std::vector<std::uint32_t>& frame, int x, int y)
    {
        return frame[static_cast<std::size_t>(y * kWidth + x)];
    }
    // Pixels of exactly that colour inside the box (inclusive edges).
    static int CountIn(const std::vector<std::uint32_t>& frame, const sRect& box, std::uint32_t colour)
    {
        int n = 0;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                n += At(frame, x, y) == (colour & 0xFFFFFF);
        return n;
    }

    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<IDirect3DDevice9, DeviceRelease> device_;
};

TEST_F(TextEffectFrameTest, RisingTextsAndGaugesInProportion)
{
    sFont* font = GetFont("Arial", 20);
    ASSERT_NE(font, nullptr);
    struct Text {
        sRect made;
        const char* text;
        DWORD colour;
        unsigned char kind;
        int topAfter; // after 500 ms
    };
    const Text texts[] = {
        {{60, 300, 200, 324}, "-125", 0xFFFF4040, 0, 260},
        {{260, 700, 400, 724}, "Level Up", 0xFFFFFF40, 1, 660},
        {{460, 200, 600, 224}, "Miss", 0xFF40FF40, 2, 200},
    };
    CTextEffect effect;
    effect.SetFont(font);
    for (const Text& t : texts)
        effect.CreateTextEffect(t.made, t.text, t.colour, 0, nullptr, t.kind);
    effect.Update(250);
    effect.Update(250);

    struct Gauge {
        int x, value, max;
        DWORD colour;
        int fillRight; // first column past the fill
    };
    constexpr int kGaugeBottom = 500;
    const Gauge gauges[] = {
        {100, 3, 5, kCharge, 147},
        {200, 500, 1000, kMana, 239},
        {300, 1000, 1000, kMana, 379},
        {400, 0, 1000, kMana, 401},
    };
    InitEnergyGauge();

    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    effect.Render();
    for (const Gauge& g : gauges)
        RenderEnergyGauge(g.x, kGaugeBottom, kGaugeWidth, g.value, g.max, g.colour, kGaugeBack, kGaugeHeight);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    const auto frame = ReadFrame();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    SavePng(frame, std::filesystem::path(QUOR_BINARY_DIR) / "artifacts" / "text_effect_frame.png");

    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        const int height = t.made.bottom - t.made.top;
        const sRect now{t.made.left, t.topAfter, t.made.right, t.topAfter + height};
        EXPECT_GT(CountIn(frame, now, t.colour), 20) << "the text is drawn at its current top";
        if (t.topAfter + height < t.made.top) {
            const sRect before{t.made.left, t.made.top, t.made.right, t.made.bottom};
            EXPECT_EQ(CountIn(frame, before, t.colour), 0) << "nothing is left where it was made";
        }
    }

    const std::uint32_t back = kGaugeBack & 0xFFFFFF;
    const int y = kGaugeBottom;
    for (const Gauge& g : gauges) {
        SCOPED_TRACE(g.x);
        // Direct3D pixel centres: the background covers rows y - 5 to y - 1, columns x to
        // x + 79; the fill rows y - 4 to y - 2 from column x + 1 up to its right edge.
        for (int row = y - 5; row <= y - 1; ++row) {
            for (int col = g.x; col < g.x + kGaugeWidth; ++col) {
                const bool inFill = row >= y - 4 && row <= y - 2 && col >= g.x + 1 && col < g.fillRight;
                ASSERT_EQ(At(frame, col, row), inFill ? (g.colour & 0xFFFFFF) : back) << col << "," << row;
            }
        }
        for (int col = g.x; col < g.x + kGaugeWidth; ++col) {
            EXPECT_EQ(At(frame, col, y - 6), kClear & 0xFFFFFF) << col;
            EXPECT_EQ(At(frame, col, y), kClear & 0xFFFFFF) << col;
        }
        EXPECT_EQ(At(frame, g.x - 1, y - 3), kClear & 0xFFFFFF);
        EXPECT_EQ(At(frame, g.x + kGaugeWidth, y - 3), kClear & 0xFFFFFF);
    }
}

} // namespace
