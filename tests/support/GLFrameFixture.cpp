/*
 * Implements the frame-test helpers: colour probes reported at the caller's location, a pixel grid
 * of 0xRRGGBB words, back-buffer read-back into that grid, PNG output, popup windows, and two ways
 * of making a device. ReadBackBuffer depends on the lockable X8R8G8B8 back buffer that
 * FramePresentParameters asks for, and both SdlFrameDevice and WindowFrameDevice build their
 * devices from those parameters. A failed ASSERT inside Open returns from Open at once, so each
 * Close checks every member on its own and undoes only the steps that were reached, releasing the
 * device before the window or subsystem it was made on.
 */
#include "GLFrameFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "d3d9/SdlDevice.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace quortest {

void ExpectColourNear(const Rgb& actual, const ExpectedRgb& expected, double tolerance, const std::string& what,
                      const char* file, int line)
{
    // The trace carries the file and line that the header's default arguments take at the call, so
    // a failure points at the test rather than at this helper.
    const ::testing::ScopedTrace caller(file, line, what);
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what << ": red";
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what << ": green";
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what << ": blue";
}

FrameImage::FrameImage(int width, int height)
    : m_width(width),
      m_height(height),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u)
{}

std::uint32_t FrameImage::At(long x, long y) const
{
    // Out of range records a non-fatal failure and reads black, so a test keeps running and can
    // report further probes.
    if (!Contains(x, y)) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the " << m_width << " x " << m_height << " frame";
        return 0;
    }
    // Row-major: in a 4-wide frame, (1, 2) is index 2 * 4 + 1 = 9; the casts to size_t come before
    // the multiply, so large frames do not overflow int.
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

Rgb FrameImage::Pixel(long x, long y) const
{
    const std::uint32_t p = At(x, y);
    // Red sits in bits 16 to 23: 0x00FF8040 gives red 255, green 128, blue 64.
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

Rgb FrameImage::PixelNear(float x, float y) const
{
    // std::lround rounds halves away from zero, so (10.5, 3.4) reads pixel (11, 3).
    return Pixel(std::lround(x), std::lround(y));
}

bool FrameImage::SavePng(const std::filesystem::path& path) const
{
    // stb takes packed three-byte rows, so each word is split red first and the row stride passed
    // below is width * 3.
    std::vector<unsigned char> rgb(m_pixels.size() * 3);
    for (std::size_t i = 0; i < m_pixels.size(); ++i) {
        rgb[i * 3 + 0] = static_cast<unsigned char>(m_pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(m_pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(m_pixels[i]);
    }
    std::error_code ignored;
    // A folder that cannot be made is not reported here; the write below then fails and SavePng
    // returns false.
    std::filesystem::create_directories(path.parent_path(), ignored);
    return stbi_write_png(path.c_str(), m_width, m_height, 3, rgb.data(), m_width * 3) != 0;
}

FrameImage ReadBackBuffer(IDirect3DDevice9* device)
{
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* raw = nullptr;
    EXPECT_NE(device, nullptr);
    if (device == nullptr) {
        // An empty 0 x 0 frame; any later probe on it is an out-of-range failure.
        return {};
    }
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
    // Owning the surface releases GetBackBuffer's reference on every return below.
    const ComPtr<IDirect3DSurface9> surface(raw);
    if (!surface || FAILED(surface->GetDesc(&desc))) {
        ADD_FAILURE() << "no back buffer";
        return {};
    }
    FrameImage frame(static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // A failed lock leaves the frame at its full size with every pixel zero, after the failure
    // above.
    if (locked.pBits == nullptr) {
        return frame;
    }
    // Blue, green, red, unused in memory: the low 24 bits of a little-endian word.
    for (UINT y = 0; y < desc.Height; ++y) {
        // Rows can be padded, so each row starts at y * Pitch rather than y * Width * 4.
        const auto* row =
            static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        std::uint32_t* out = &frame.Pixels()[static_cast<std::size_t>(y) * desc.Width];
        std::memcpy(out, row, static_cast<std::size_t>(desc.Width) * 4);
        for (UINT x = 0; x < desc.Width; ++x) {
            // The top byte is unused in X8R8G8B8 and may hold anything; clearing it makes a pixel
            // compare as 0xRRGGBB.
            out[x] &= 0xFFFFFFu;
        }
    }
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    return frame;
}

std::filesystem::path BuildFolderFile(const std::string& name)
{
    return std::filesystem::path(QUOR_BINARY_DIR) / name;
}

std::filesystem::path ArtifactFile(const std::string& name)
{
    return std::filesystem::path(QUOR_BINARY_DIR) / "artifacts" / name;
}

namespace {

LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

HWND CreatePopupWindow(const char* className, int width, int height, WNDPROC procedure)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure != nullptr ? procedure : PlainWindowProc;
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    // The class name is also the title; the window sits at (0, 0) with no parent or menu.
    return CreateWindowExA(0, className, className, WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

WindowPtr OpenPopupWindow(const char* className, int width, int height, WNDPROC procedure)
{
    return WindowPtr(CreatePopupWindow(className, width, height, procedure));
}

D3DPRESENT_PARAMETERS FramePresentParameters(int width, int height)
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = static_cast<UINT>(width);
    p.BackBufferHeight = static_cast<UINT>(height);
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.Windowed = TRUE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

void SdlFrameDevice::Open(const char* title, int width, int height, int windowWidth, int windowHeight)
{
    // GTEST_SKIP returns from Open, leaving the device null so IsOpen() is false.
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Set straight after the subsystem starts so Close still quits it if a later assertion returns
    // early.
    m_videoStarted = true;
    // A window size of zero or less falls back to the back buffer's size.
    m_window = SDL_CreateWindow(title, 0, 0, windowWidth > 0 ? windowWidth : width,
                                windowHeight > 0 ? windowHeight : height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    D3DPRESENT_PARAMETERS parameters = FramePresentParameters(width, height);
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT; // swaps on the display's interval
    ASSERT_EQ(D3D9_CreateDeviceOnSdlWindow(m_window, &parameters, &m_device), D3D_OK);
}

void SdlFrameDevice::Close()
{
    // The device goes first, before the window it draws on and the video subsystem under both.
    if (m_device != nullptr) {
        m_device->Release();
        m_device = nullptr;
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
}

void WindowFrameDevice::Open(const char* className, int width, int height)
{
    m_window = OpenPopupWindow(className, width, height);
    ASSERT_TRUE(m_window);
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_d3d, nullptr);
    D3DPRESENT_PARAMETERS p = FramePresentParameters(width, height);
    // Same back-buffer description as the SDL path, but keeps the immediate presentation interval.
    ASSERT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.get(),
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_device),
              D3D_OK);
}

void WindowFrameDevice::Close()
{
    // Released in reverse order of making: device, then the Direct3D object it came from, then the
    // window.
    if (m_device != nullptr) {
        m_device->Release();
        m_device = nullptr;
    }
    if (m_d3d != nullptr) {
        m_d3d->Release();
        m_d3d = nullptr;
    }
    m_window.reset();
}

} // namespace quortest
