// Surfaces saved as image files and read back with stb_image: JPEG colours close to the
// surface's, lossless formats exact, Windows paths, rectangles, and failures that leave no file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "d3d9/SdlDevice.h"
#include "d3dx9/D3DX9Tex.h"
#include "win32/Files.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// Deleter that calls Release, so the smart pointers give back device-owned textures and surfaces
// instead of deleting them.
struct Releaser {
    void operator()(IDirect3DUnknown* object) const { object->Release(); }
};
using TexturePtr = std::unique_ptr<IDirect3DTexture9, Releaser>;
using SurfacePtr = std::unique_ptr<IDirect3DSurface9, Releaser>;

// Decoded image bytes, row-major with channels bytes per texel, in R, G, B (and A) order as
// stb_image returns them.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> bytes;

    const std::uint8_t* At(int x, int y) const
    {
        // The texel's offset is (y x width + x) x channels; callers keep x and y inside width and
        // height.
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
};

// The file as stb_image reads it, with the given channel count; empty when unreadable.
Picture Load(const std::filesystem::path& path, int channels)
{
    Picture picture;
    int stored = 0;
    // The last argument asks stb_image to convert to that many channels whatever the file stores.
    // stored receives the file's own count, which is not used here.
    stbi_uc* data = stbi_load(path.string().c_str(), &picture.width, &picture.height, &stored, channels);
    if (data != nullptr) {
        // channels and bytes are set only on success, so an unreadable file yields channels 0 and
        // empty bytes.
        picture.channels = channels;
        // The buffer from stb_image is copied out and then freed with stbi_image_free.
        picture.bytes.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * channels);
        stbi_image_free(data);
    }
    return picture;
}

class SurfaceSave : public testing::Test {
protected:
    // A texture level whose texels are colour(x, y), packed in its format.
    template<typename Colour> SurfacePtr MakeSurface(UINT width, UINT height, D3DFORMAT format, Colour colour)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device.CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        // m_texture keeps the texture held by the fixture; each call replaces the texture held
        // before.
        m_texture.reset(texture);
        // Only the two 32-bit formats take 4 bytes; the others used here are 16-bit, and memcpy
        // stores the low 2 bytes of the colour.
        const UINT unit = (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) ? 4 : 2;
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y) {
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(locked.Pitch) * y;
            for (UINT x = 0; x < width; ++x) {
                const std::uint32_t value = colour(x, y);
                std::memcpy(row + x * unit, &value, unit);
            }
        }
        // The level is unlocked before the surface is handed out, so the save calls can lock it
        // themselves.
        texture->UnlockRect(0);
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
        return SurfacePtr(surface);
    }

    // 64x64 X8R8G8B8 in four 32x32 quarters: red, green above; blue, white below.
    SurfacePtr Quarters()
    {
        // The quarter edges lie at 32 in both directions; the tests sample well inside each
        // quarter.
        return MakeSurface(64, 64, D3DFMT_X8R8G8B8, [](UINT x, UINT y) -> std::uint32_t {
            if (y < 32) {
                return x < 32 ? 0xFFFF0000 : 0xFF00FF00;
            }
            return x < 32 ? 0xFF0000FF : 0xFFFFFFFF;
        });
    }

    // rgb is 0xRRGGBB. Bytes 0, 1 and 2 of the texel are compared with red, green and blue, each
    // within tolerance, so the picture needs at least 3 channels.
    static void ExpectColourNear(const Picture& picture, int x, int y, std::uint32_t rgb, int tolerance)
    {
        const std::uint8_t* p = picture.At(x, y);
        EXPECT_NEAR(p[0], static_cast<int>((rgb >> 16) & 0xFF), tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(p[1], static_cast<int>((rgb >> 8) & 0xFF), tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(p[2], static_cast<int>(rgb & 0xFF), tolerance) << "blue at " << x << "," << y;
    }

    RecordingDevice device;
    ScopedTempDir dir;

private:
    std::unique_ptr<IDirect3DTexture9, Releaser> m_texture;
};

TEST_F(SurfaceSave, ScreenshotJpegUnderARelativeWindowsPath)
{
    const SurfacePtr surface = Quarters();
    // The folder is created first; the save does not create the folder itself.
    std::filesystem::create_directories(dir.Path() / "screenshot");
    ClearPathCache();
    const CurrentDirectoryGuard back;
    // The current directory is now the temp folder, so the relative path below resolves into it.
    std::filesystem::current_path(dir.Path());

    // The path uses backslashes and a leading ".\", as a Windows program passes it; the file must
    // appear at the matching native path.
    ASSERT_EQ(D3DXSaveSurfaceToFileA(".\\screenshot\\screenshot007.jpg", D3DXIFF_JPG, surface.get(), nullptr, nullptr),
              D3D_OK);
    const std::filesystem::path file = dir.Path() / "screenshot" / "screenshot007.jpg";
    const Picture picture = Load(file, 3);
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 64);
    // The top row of the file is the top row of the surface; colours within JPEG loss.
    ExpectColourNear(picture, 12, 12, 0xFF0000, 24);
    ExpectColourNear(picture, 52, 12, 0x00FF00, 24);
    ExpectColourNear(picture, 12, 52, 0x0000FF, 24);
    ExpectColourNear(picture, 52, 52, 0xFFFFFF, 24);
    // It is a JPEG file: starts with the SOI marker.
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char marker[2] = {};
    EXPECT_EQ(std::fread(marker, 1, 2, f), 2u);
    std::fclose(f);
    EXPECT_EQ(marker[0], 0xFF);
    EXPECT_EQ(marker[1], 0xD8);
}

TEST_F(SurfaceSave, FolderNamesMatchWithoutRegardToCase)
{
    const SurfacePtr surface = Quarters();
    std::filesystem::create_directories(dir.Path() / "shots");
    ClearPathCache();
    // The folder on disk is named in lower case but the path asks for "SHOTS". The file must still
    // land in "shots", as the lower-case load below checks.
    const std::string path = dir.Str() + "\\SHOTS\\one.jpg";
    ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_JPG, surface.get(), nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Load(dir.Path() / "shots" / "one.jpg", 3).width, 64);
}

struct LosslessCase {
    const char* what;
    D3DXIMAGE_FILEFORMAT format;
    const char* name;
    int channels; // what the file keeps
};

TEST_F(SurfaceSave, LosslessFormatsKeepEveryTexel)
{
    // 4x2 A8R8G8B8 with distinct colours and alphas.
    const auto colour = [](UINT x, UINT y) -> std::uint32_t {
        // Each channel changes with x or y, so every texel is distinct. The largest values (x = 3,
        // y = 1) are alpha 0xFF, red 0xA0, green 0x91 and blue 0x90, all within one byte.
        return (static_cast<std::uint32_t>(0x40 * x + 0x20 * y + 0x1F) << 24) | ((0x10 + 0x30 * x) << 16) |
               ((0x80 + 0x11 * y) << 8) | (0xF0 - 0x20 * x);
    };
    const SurfacePtr surface = MakeSurface(4, 2, D3DFMT_A8R8G8B8, colour);
    const std::vector<LosslessCase> cases = {
        {"png keeps alpha", D3DXIFF_PNG, "a.png", 4},
        {"tga keeps alpha", D3DXIFF_TGA, "a.tga", 4},
        {"bmp keeps colour", D3DXIFF_BMP, "a.bmp", 3},
    };
    for (const LosslessCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir.Path() / c.name;
        ASSERT_EQ(D3DXSaveSurfaceToFileA(file.string().c_str(), c.format, surface.get(), nullptr, nullptr), D3D_OK);
        int stored = 0;
        int w = 0;
        int h = 0;
        // stbi_info reports the channel count the file itself stores. BMP keeps 3, so its alpha is
        // dropped, while PNG and TGA keep 4.
        ASSERT_NE(stbi_info(file.string().c_str(), &w, &h, &stored), 0);
        EXPECT_EQ(stored, c.channels);
        // The file is loaded as 4 channels either way; for a 3-channel file stb_image fills alpha
        // with 255, which the alpha check expects.
        const Picture picture = Load(file, 4);
        ASSERT_EQ(picture.width, 4);
        ASSERT_EQ(picture.height, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                const std::uint32_t expected = colour(static_cast<UINT>(x), static_cast<UINT>(y));
                const std::uint8_t* p = picture.At(x, y);
                EXPECT_EQ(p[0], (expected >> 16) & 0xFF);
                EXPECT_EQ(p[1], (expected >> 8) & 0xFF);
                EXPECT_EQ(p[2], expected & 0xFF);
                EXPECT_EQ(p[3], c.channels == 4 ? (expected >> 24) : 0xFFu);
            }
        }
    }
}

TEST_F(SurfaceSave, SixteenBitSurfacesAreWidened)
{
    // R5G6B5: red, green, half blue (5-bit 16 -> 0x84), white.
    const std::vector<std::uint32_t> texels = {0xF800, 0x07E0, 0x0010, 0xFFFF};
    // Each texel's 16-bit value is stored in the low 2 bytes by MakeSurface.
    const SurfacePtr surface = MakeSurface(4, 1, D3DFMT_R5G6B5, [&](UINT x, UINT) { return texels[x]; });
    const std::filesystem::path file = dir.Path() / "wide.png";
    ASSERT_EQ(D3DXSaveSurfaceToFileA(file.string().c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), D3D_OK);
    const Picture picture = Load(file, 3);
    ASSERT_EQ(picture.width, 4);
    // The expected bytes are R, G, B per texel: full red, full green, blue widened from 5-bit 16
    // to 0x84, and white.
    const std::vector<std::uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 0x84, 255, 255, 255};
    EXPECT_EQ(picture.bytes, expected);
}

TEST_F(SurfaceSave, ARectangleSavesOnlyThatArea)
{
    const SurfacePtr surface = Quarters();
    // The area spans x 16 to 48 and y 8 to 24, which gives a 32x16 file. Surface x below 32 is
    // red, so picture columns 0 to 15 are red and 16 to 31 are green. Tolerance 0 works because
    // BMP does not lose colour.
    const RECT area{16, 8, 48, 24}; // across the red and green quarters
    const std::filesystem::path file = dir.Path() / "part.bmp";
    ASSERT_EQ(D3DXSaveSurfaceToFileA(file.string().c_str(), D3DXIFF_BMP, surface.get(), nullptr, &area), D3D_OK);
    const Picture picture = Load(file, 3);
    ASSERT_EQ(picture.width, 32);
    ASSERT_EQ(picture.height, 16);
    ExpectColourNear(picture, 0, 0, 0xFF0000, 0);
    ExpectColourNear(picture, 15, 15, 0xFF0000, 0);
    ExpectColourNear(picture, 16, 0, 0x00FF00, 0);
    ExpectColourNear(picture, 31, 15, 0x00FF00, 0);
}

TEST_F(SurfaceSave, FailuresAreReportedAndLeaveNoFile)
{
    const SurfacePtr surface = Quarters();
    // The "missing" subfolder does not exist, so no file can be created there.
    const std::string missingFolder = dir.Str() + "\\missing\\shot.jpg";
    const std::string good = (dir.Path() / "x.jpg").string();
    const RECT outside{0, 0, 65, 64};
    const RECT empty{10, 10, 10, 20};

    EXPECT_EQ(D3DXSaveSurfaceToFileA(missingFolder.c_str(), D3DXIFF_JPG, surface.get(), nullptr, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileA(dir.Str().c_str(), D3DXIFF_JPG, surface.get(), nullptr, nullptr),
              D3DERR_INVALIDCALL); // a folder, not a file
    EXPECT_EQ(D3DXSaveSurfaceToFileA(nullptr, D3DXIFF_JPG, surface.get(), nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileA(good.c_str(), D3DXIFF_JPG, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    // DDS is refused as a target format for this call.
    EXPECT_EQ(D3DXSaveSurfaceToFileA(good.c_str(), D3DXIFF_DDS, surface.get(), nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(
        D3DXSaveSurfaceToFileA(good.c_str(), static_cast<D3DXIMAGE_FILEFORMAT>(77), surface.get(), nullptr, nullptr),
        D3DERR_INVALIDCALL);
    // A right edge of 65 passes the 64-wide surface; the empty rectangle has left equal to right.
    EXPECT_EQ(D3DXSaveSurfaceToFileA(good.c_str(), D3DXIFF_JPG, surface.get(), nullptr, &outside), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileA(good.c_str(), D3DXIFF_JPG, surface.get(), nullptr, &empty), D3DERR_INVALIDCALL);

    IDirect3DTexture9* blocks = nullptr;
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &blocks, nullptr), D3D_OK);
    const TexturePtr blockTexture(blocks);
    IDirect3DSurface9* blockLevel = nullptr;
    ASSERT_EQ(blocks->GetSurfaceLevel(0, &blockLevel), D3D_OK);
    const SurfacePtr blockSurface(blockLevel);
    // The DXT1 surface is refused as a source for saving.
    EXPECT_EQ(D3DXSaveSurfaceToFileA(good.c_str(), D3DXIFF_JPG, blockSurface.get(), nullptr, nullptr),
              D3DERR_INVALIDCALL);

    // Nothing was written, and the surface can still be locked (no lock was left behind).
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    surface->UnlockRect();
}

TEST_F(SurfaceSave, ASecondSaveReplacesTheFile)
{
    const std::filesystem::path file = dir.Path() / "same.png";
    const SurfacePtr red = MakeSurface(2, 2, D3DFMT_X8R8G8B8, [](UINT, UINT) { return 0xFFFF0000u; });
    ASSERT_EQ(D3DXSaveSurfaceToFileA(file.string().c_str(), D3DXIFF_PNG, red.get(), nullptr, nullptr), D3D_OK);
    // The second surface has a different size and colour, so a partly overwritten file would show
    // up in width or bytes.
    const SurfacePtr blue = MakeSurface(3, 1, D3DFMT_X8R8G8B8, [](UINT, UINT) { return 0xFF0000FFu; });
    ASSERT_EQ(D3DXSaveSurfaceToFileA(file.string().c_str(), D3DXIFF_PNG, blue.get(), nullptr, nullptr), D3D_OK);
    const Picture picture = Load(file, 3);
    EXPECT_EQ(picture.width, 3);
    // The file is 3x1 and pure blue: R, G, B = 0, 0, 255 three times, and nothing of the 2x2 red
    // picture remains.
    EXPECT_EQ(picture.bytes, (std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255}));
}

// The screenshot path: the GL device's back buffer, read top row first, in the window's colour
// depth and in the 16-bit colour option of a full-screen device.
TEST(BackBufferSave, TheFileIsUprightAndHasTheFramesColours)
{
    // The GL device needs a real X display; without DISPLAY the test is skipped rather than
    // failed.
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The video subsystem is shut down on every exit from the test, including a failed ASSERT.
    struct VideoQuit {
        ~VideoQuit() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    } videoQuit;
    struct Case {
        const char* name;
        D3DFORMAT format;
        BOOL windowed;
        // JPEG's error, plus 5 and 6 bits' steps for the 16-bit frame.
        int tolerance;
    };
    // The 16-bit full-screen case allows 32 instead of 24: JPEG's error plus the coarser 5- and
    // 6-bit channel steps of R5G6B5.
    const Case cases[] = {
        {"X8R8G8B8 window", D3DFMT_X8R8G8B8, TRUE, 24},
        {"R5G6B5 full screen", D3DFMT_R5G6B5, FALSE, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own hidden OpenGL window, destroyed when the iteration ends.
        const std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window(
            SDL_CreateWindow("save", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN), &SDL_DestroyWindow);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = c.format;
        parameters.Windowed = c.windowed;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        IDirect3DDevice9* made = nullptr;
        ASSERT_EQ(D3D9_CreateDeviceOnSdlWindow(window.get(), &parameters, &made), D3D_OK);
        // device is declared after window, so it is released before its window is destroyed.
        const std::unique_ptr<IDirect3DDevice9, Releaser> device(made);

        // Blue frame with a red band over the top 40 rows and a green block at the bottom right.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
        const D3DRECT band{0, 0, kWidth, 40};
        ASSERT_EQ(device->Clear(1, &band, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
        const D3DRECT block{120, 90, kWidth, kHeight};
        ASSERT_EQ(device->Clear(1, &block, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);

        IDirect3DSurface9* raw = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
        const SurfacePtr backBuffer(raw);
        D3DSURFACE_DESC description{};
        ASSERT_EQ(backBuffer->GetDesc(&description), D3D_OK);
        // The back buffer reports the format that was asked for, including R5G6B5 for the
        // full-screen case.
        EXPECT_EQ(description.Format, c.format);
        // Each case writes into its own temp folder, which is removed at the end of the iteration.
        const ScopedTempDir dir;
        const std::filesystem::path file = dir.Path() / "frame.jpg";
        ASSERT_EQ(D3DXSaveSurfaceToFileA(file.string().c_str(), D3DXIFF_JPG, backBuffer.get(), nullptr, nullptr),
                  D3D_OK);

        const Picture picture = Load(file, 3);
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        const auto near = [&](int x, int y, int r, int g, int b) {
            const std::uint8_t* p = picture.At(x, y);
            EXPECT_NEAR(p[0], r, c.tolerance) << x << "," << y;
            EXPECT_NEAR(p[1], g, c.tolerance) << x << "," << y;
            EXPECT_NEAR(p[2], b, c.tolerance) << x << "," << y;
        };
        // Row 10 lies inside the red band. If the file were stored bottom row first, this point
        // would read row 109, which is blue, and the check would fail.
        near(80, 10, 255, 0, 0); // top band
        near(40, 80, 0, 0, 255); // middle
        // (140, 110) lies inside the green block; (20, 110) on the same row lies left of it and
        // must still be blue.
        near(140, 110, 0, 255, 0); // bottom right
        near(20, 110, 0, 0, 255); // bottom left
    }
}

} // namespace
