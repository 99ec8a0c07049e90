// Frames drawn on the GL device for a test to look at: a hidden window with its device, the back
// buffer read back as RGB, pixel probes against an expected colour within a tolerance, and the
// frame saved as a PNG in the build folder for a person to look at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "d3d9/D3D9.h"
#include "win32/Window.h"

struct SDL_Window;

namespace quortest {

// Eight-bit channels of one pixel.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// An expected colour on the 0..255 scale; a worked-out value need not be whole.
struct ExpectedRgb {
    double r = 0, g = 0, b = 0;
    ExpectedRgb() = default;
    ExpectedRgb(double red, double green, double blue) : r(red), g(green), b(blue) {}
    ExpectedRgb(const Rgb& c) : r(c.r), g(c.g), b(c.b) {} // implicit: a whole colour is expected as it is
};

// Each channel of `actual` within `tolerance` of `expected`; a failure names `what`, the channel
// and the line of the call (taken by the builtins: clang 14 has no std::source_location with this
// standard library).
void ExpectColourNear(const Rgb& actual, const ExpectedRgb& expected, double tolerance, const std::string& what,
                      const char* file = __builtin_FILE(), int line = __builtin_LINE());

// A frame read back from a device: rows from the top, 0xRRGGBB a pixel.
class FrameImage {
public:
    FrameImage() = default;
    FrameImage(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Contains(long x, long y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // 0xRRGGBB; a pixel outside the frame is a test failure and reads black.
    std::uint32_t At(long x, long y) const;
    Rgb Pixel(long x, long y) const;
    // The pixel nearest a point given in fractions of a pixel.
    Rgb PixelNear(float x, float y) const;
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }
    std::vector<std::uint32_t>& Pixels() { return m_pixels; }

    // Writes the frame as an RGB PNG, making its folder first; false when it could not.
    bool SavePng(const std::filesystem::path& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

// The back buffer of `device` (X8R8G8B8, lockable); a failed step is a test failure and leaves the
// frame black.
FrameImage ReadBackBuffer(IDirect3DDevice9* device);

// Where a frame's PNG goes: the build folder, or its artifacts/ folder.
std::filesystem::path BuildFolderFile(const std::string& name);
std::filesystem::path ArtifactFile(const std::string& name);

struct ComReleaser {
    void operator()(IDirect3DUnknown* object) const
    {
        if (object != nullptr) {
            object->Release();
        }
    }
};
template<class T> using ComPtr = std::unique_ptr<T, ComReleaser>;

struct WindowCloser {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<std::remove_pointer_t<HWND>, WindowCloser>;

// A borderless platform window at (0, 0) of a class of its own, titled by the class name;
// `procedure` null means DefWindowProcA. Null when it could not be made.
HWND CreatePopupWindow(const char* className, int width, int height, WNDPROC procedure = nullptr);
// The same, destroyed with the pointer.
WindowPtr OpenPopupWindow(const char* className, int width, int height, WNDPROC procedure = nullptr);

// The back buffer description every frame test draws into.
D3DPRESENT_PARAMETERS FramePresentParameters(int width, int height);

// A hidden SDL window with an OpenGL context and the device on it. Open skips the test without an
// X display; a failed step is a fatal test failure. Check IsOpen() after Open. The window has the
// back buffer's size unless another is given (then the back buffer is copied into it).
class SdlFrameDevice {
public:
    SdlFrameDevice() = default;
    ~SdlFrameDevice() { Close(); }
    SdlFrameDevice(const SdlFrameDevice&) = delete;
    SdlFrameDevice& operator=(const SdlFrameDevice&) = delete;

    void Open(const char* title, int width, int height, int windowWidth = 0, int windowHeight = 0);
    void Close();
    bool IsOpen() const { return m_device != nullptr; }
    IDirect3DDevice9* Device() const { return m_device; }
    FrameImage ReadBack() const { return ReadBackBuffer(m_device); }

private:
    SDL_Window* m_window = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    bool m_videoStarted = false;
};

// A platform window with a device made through Direct3DCreate9, as a program makes its own.
class WindowFrameDevice {
public:
    WindowFrameDevice() = default;
    ~WindowFrameDevice() { Close(); }
    WindowFrameDevice(const WindowFrameDevice&) = delete;
    WindowFrameDevice& operator=(const WindowFrameDevice&) = delete;

    // A failed step is a fatal test failure.
    void Open(const char* className, int width, int height);
    void Close();
    IDirect3DDevice9* Device() const { return m_device; }
    HWND Window() const { return m_window.get(); }
    FrameImage ReadBack() const { return ReadBackBuffer(m_device); }

private:
    WindowPtr m_window;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

} // namespace quortest
