/*
 * Captures the back buffer to a numbered JPEG in .\screenshot. SaveScreenShot renders a date stamp
 * into the current frame, asks NextScreenShotNumber for one above the highest existing number, and
 * writes the surface with D3DX. ScreenShotNumberOf parses file names without regard to case, so
 * other JPEGs in the folder are ignored.
 */
#include "interface/ScreenShot.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/Text2D.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Tex.h"
#include "win32/Files.h"

namespace {

constexpr char kFolder[] = ".\\screenshot";
constexpr char kPrefix[] = "screenshot";
constexpr char kExtension[] = ".jpg";
constexpr int kStampX = 300;
constexpr int kStampY = 35;
constexpr unsigned long kStampColor = 0xFFFFFF00;
constexpr unsigned char kStampOutline = 15;

// Deleter for unique_ptr, so the back buffer is released on every return path.
struct SurfaceRelease {
    void operator()(IDirect3DSurface9* surface) const { surface->Release(); }
};

// expected must be lowercase, since only text is folded; the caller makes sure text has at least
// length characters.
bool EqualsIgnoringCase(const char* text, const char* expected, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != expected[i])
            return false;
    }
    return true;
}

// The n of "screenshot<n>.jpg", or -1 for any other name and for an n whose successor would
// not fit an int.
int ScreenShotNumberOf(const char* name)
{
    const std::size_t length = std::strlen(name);
    const std::size_t prefix = sizeof kPrefix - 1;
    const std::size_t extension = sizeof kExtension - 1;
    // The strict bound refuses "screenshot.jpg", which has no digits.
    if (length <= prefix + extension || !EqualsIgnoringCase(name, kPrefix, prefix) ||
        !EqualsIgnoringCase(name + length - extension, kExtension, extension))
        return -1;
    long long number = 0;
    for (std::size_t i = prefix; i < length - extension; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        number = number * 10 + (name[i] - '0');
        // Stops at INT_MAX - 1 so the caller's number + 1 cannot overflow. Example:
        // "Screenshot007.JPG" gives 7.
        if (number > INT_MAX - 1)
            return -1;
    }
    return static_cast<int>(number);
}

} // namespace

std::string FormatScreenShotStamp(const SYSTEMTIME& time)
{
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "ScreenShot Date : %4d/%02d/%02d Time : %02d/%02d/%02d", time.wYear, time.wMonth,
                  time.wDay, time.wHour, time.wMinute, time.wSecond);
    return stamp;
}

int NextScreenShotNumber(const char* folder)
{
    const std::string pattern = std::string(folder) + "\\*.jpg";
    WIN32_FIND_DATAA found{};
    // A missing folder or one with no JPEG gives 0.
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int next = 0;
    do {
        const int number = ScreenShotNumberOf(found.cFileName);
        if (number >= 0 && number + 1 > next)
            next = number + 1;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return next;
}

int SaveScreenShot()
{
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    IDirect3DSurface9* backBuffer = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) ||
        backBuffer == nullptr)
        return 0;
    const std::unique_ptr<IDirect3DSurface9, SurfaceRelease> surface(backBuffer);

    // The stamp goes into the frame before it is read, so the screen shows it too.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    QuorGameEngine::CText2D stamp;
    stamp.SetText(kStampX, kStampY, FormatScreenShotStamp(now).c_str(), QuorGameEngine::GetFont("Tahoma", 14),
                  kStampColor, kStampOutline, 0);
    stamp.Render(0.0f, 0.0f);

    CreateDirectoryA(kFolder, nullptr); // an existing folder is fine
    char path[64];
    // %03d pads to three digits but prints larger numbers in full: a next number of 12 gives
    // screenshot012.jpg, 1234 gives screenshot1234.jpg.
    std::snprintf(path, sizeof path, "%s\\screenshot%03d.jpg", kFolder, NextScreenShotNumber(kFolder));
    const HRESULT saved = D3DXSaveSurfaceToFileA(path, D3DXIFF_JPG, surface.get(), nullptr, nullptr);
    // The stamp's resources are kept until the save has finished.
    stamp.Release();
    return SUCCEEDED(saved) ? 1 : 0;
}
