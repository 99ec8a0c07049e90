// The shell on the screen: the client started on a written installation, a test scene in the
// scene table, frames run by ProcessFrame with the window's messages sent to its window
// procedure, and the clock set by the test. What the X server shows as the pointer follows the
// cursor kind and its animation; screenshots hold the frame upright with its date stamp, and a
// fade half way.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "data/ClientApp.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/Music.h"
#include "interface/ScreenQuad.h"
#include "interface/ScreenShot.h"
#include "scenes/Scene.h"
#include "shell/ClientGlobals.h"
#include "shell/ClientStartup.h"
#include "shell/FrameLoop.h"
#include "win32/Clock.h"
#include "win32/InputScript.h"
#include "win32/Window.h"
#include "world/WorldGlobals.h"
#include "writers/ClientInstallWriter.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

using namespace std::chrono_literals;

std::atomic<DWORD> g_now{100000};

// Draws what a case needs, then the fade, as every scene does.
class TestScene : public CScene {
public:
    int Update() override
    {
        UpdateFade();
        return updateResult;
    }
    int Render() override
    {
        if (redCorner) {
            IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
            device->SetRenderState(D3DRS_FOGENABLE, FALSE);
            device->SetRenderState(D3DRS_LIGHTING, FALSE);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            quad.Draw(nullptr);
        }
        RenderFade();
        return 1;
    }

    int updateResult = 1;
    bool redCorner = false;
    // Red over the top-left 256 x 128 pixels.
    ScreenQuad quad;
};

// One decoded JPEG file, three bytes a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Picture Decode(const std::filesystem::path& path)
{
    Picture picture;
    int channels = 0;
    stbi_uc* data = stbi_load(path.string().c_str(), &picture.width, &picture.height, &channels, 3);
    if (data != nullptr) {
        picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 3);
        stbi_image_free(data);
    }
    return picture;
}

class ShellScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY") == nullptr)
            return;
        s_dir = std::make_unique<ScopedTempDir>();
        s_restore = std::make_unique<CurrentDirectoryGuard>();
        ClientInstallDesc layout;
        layout.installDir = (s_dir->Path() / "install").string();
        layout.settingsPath = (s_dir->Path() / "registry.ini").string();
        std::filesystem::create_directories(layout.installDir);
        ASSERT_TRUE(WriteClientInstallation(layout));
        setenv("QUOR_REGISTRY", layout.settingsPath.c_str(), 1);
        setenv("QUOR_HEADLESS", "1", 1);
        setenv("QUOR_LOCK_DIR", s_dir->Str().c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        SetClockSource([] { return g_now.load(); });
        ASSERT_EQ(InitApp(nullptr), 1);
        s_started = true;

        s_scene = std::make_unique<TestScene>();
        const float corners[4][2] = {{-0.5f, 127.5f}, {-0.5f, -0.5f}, {255.5f, 127.5f}, {255.5f, -0.5f}};
        sScreenVertex vertices[4];
        for (int i = 0; i < 4; ++i)
            vertices[i] = sScreenVertex{corners[i][0], corners[i][1], 0.0f, 1.0f, 0xFFFF0000u, 0.0f, 0.0f};
        ASSERT_TRUE(s_scene->quad.Create(vertices));
        s_replaced = g_vecScene[SCENE_LOGIN];
        g_vecScene[SCENE_LOGIN] = s_scene.get();
        g_nCurScene = SCENE_LOGIN;
        // InitGame leaves the screen covered in black: uncover it at once.
        StartFade(0, 0, nullptr, 0, 0);
        Frames(2);
    }

    static void TearDownTestSuite()
    {
        if (s_started) {
            g_vecScene[SCENE_LOGIN] = s_replaced;
            s_scene->quad.Release();
            ShutdownGame();
            ReleaseMusic();
            QuorGameEngine::UninitializeQuorGameEngine();
            DestroyWindow(g_ClientApp.hWnd);
            g_ClientApp.hWnd = nullptr;
            UnregisterClassA("QuorClient", nullptr);
        }
        s_scene.reset();
        SetClockSource({});
        s_restore.reset();
        s_dir.reset();
    }

    void SetUp() override
    {
        if (!s_started)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        s_scene->updateResult = 1;
        s_scene->redCorner = false;
    }

    // Sends the waiting messages to the window procedure (polling the queue also steps the
    // cursor's animation).
    static void Pump()
    {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Pump();
            ProcessFrame();
        }
    }

    static std::filesystem::path InstallDir() { return s_dir->Path() / "install"; }

    static inline std::unique_ptr<ScopedTempDir> s_dir;
    static inline std::unique_ptr<CurrentDirectoryGuard> s_restore;
    static inline std::unique_ptr<TestScene> s_scene;
    static inline CScene* s_replaced = nullptr;
    static inline bool s_started = false;
};

// The X server's pointer image: size, hot spot and 0xAARRGGBB pixels.
struct PointerImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<DWORD> argb;
};

class XDisplay {
public:
    XDisplay() : m_display(XOpenDisplay(nullptr)) {}
    ~XDisplay()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Open() const { return m_display != nullptr; }

    // Moves the pointer to (x, y) of the screen and back a pixel, so the window sees motion.
    void Wiggle(int x, int y)
    {
        Window const root = DefaultRootWindow(m_display);
        XWarpPointer(m_display, None, root, 0, 0, 0, 0, x + 1, y + 1);
        XWarpPointer(m_display, None, root, 0, 0, 0, 0, x, y);
        XSync(m_display, False);
    }

    PointerImage Pointer() const
    {
        PointerImage image;
        XFixesCursorImage* cursor = XFixesGetCursorImage(m_display);
        if (cursor == nullptr)
            return image;
        image.width = cursor->width;
        image.height = cursor->height;
        image.hotX = cursor->xhot;
        image.hotY = cursor->yhot;
        for (int i = 0; i < image.width * image.height; ++i)
            image.argb.push_back(static_cast<DWORD>(cursor->pixels[i] & 0xFFFFFFFFu));
        XFree(cursor);
        return image;
    }

private:
    Display* m_display;
};

PointerImage Expected(const InstalledCursor& cursor, int frame)
{
    const QuorTools::TestImage image = InstalledCursorFrame(cursor, frame);
    return PointerImage{static_cast<int>(image.width), static_cast<int>(image.height), cursor.hotX, cursor.hotY,
                        std::vector<DWORD>(image.pixels.begin(), image.pixels.end())};
}

bool Same(const PointerImage& a, const PointerImage& b)
{
    return a.width == b.width && a.height == b.height && a.hotX == b.hotX && a.hotY == b.hotY && a.argb == b.argb;
}

TEST_F(ShellScreen, ThePointerShowsTheCursorKindAndItsAnimation)
{
    XDisplay x;
    ASSERT_TRUE(x.Open());
    ASSERT_EQ(LoadCursors(), 1);
    const InstalledCursor& general = kInstalledCursors[CURSOR_GENERAL];
    const InstalledCursor& repair = kInstalledCursors[CURSOR_REPAIR];

    // Polls the queue and runs frames until the pointer shows the image.
    const auto waitFor = [&](const PointerImage& expected) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            Frames(1);
            if (Same(x.Pointer(), expected))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };

    // The intro hid the pointer; a mouse message in the window brings the current kind back.
    x.Wiggle(500, 400);
    EXPECT_TRUE(waitFor(Expected(general, 0))) << "general cursor, first frame";

    SetCursorKind(CURSOR_REPAIR);
    x.Wiggle(520, 420);
    EXPECT_TRUE(waitFor(Expected(repair, 0))) << "repair cursor, first frame";
    // One step's duration later the queue shows the next frame.
    g_now += kInstalledCursorRates[0] * 1000 / 60;
    EXPECT_TRUE(waitFor(Expected(repair, 1))) << "repair cursor, second frame";

    SetCursor(nullptr);
    const auto end = std::chrono::steady_clock::now() + 5s;
    bool hidden = false;
    while (!hidden && std::chrono::steady_clock::now() < end) {
        Pump();
        const PointerImage image = x.Pointer();
        hidden = !image.argb.empty();
        for (DWORD pixel : image.argb)
            hidden = hidden && (pixel >> 24) == 0;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(hidden) << "no visible pixel once the cursor is taken away";
    SetCursorKind(CURSOR_GENERAL);
    ReleaseCursors();
}

TEST_F(ShellScreen, ScreenshotsHoldTheFrameWithItsStampAndTheFade)
{
    const std::filesystem::path folder = InstallDir() / "screenshot";
    std::filesystem::create_directories(folder);
    for (const char* name : {"screenshot000.jpg", "Screenshot002.JPG"})
        std::ofstream(folder / name) << "jpeg";
    const std::filesystem::path first = folder / "screenshot003.jpg";
    const std::filesystem::path faded = folder / "screenshot004.jpg";

    // A frame whose update asks for no render keeps the request.
    g_MapRenderInfo.dwFogColor = 0xFF3060A0u;
    s_scene->redCorner = true;
    s_scene->updateResult = 0;
    g_bScreenShot = 1;
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(g_bScreenShot, 1);
    s_scene->updateResult = 1;
    Frames(1);
    EXPECT_EQ(g_bScreenShot, 0);
    ASSERT_TRUE(std::filesystem::exists(first));

    // Upright, red in the corner, the clear colour elsewhere, the yellow stamp on its line. The
    // device has the default 16-bit colour: 5 and 6 bits, then JPEG.
    const Picture shot = Decode(first);
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    const auto near = [](const Picture& p, int x, int y, int r, int g, int b) {
        const std::uint8_t* c = p.At(x, y);
        EXPECT_NEAR(c[0], r, 24) << x << "," << y;
        EXPECT_NEAR(c[1], g, 24) << x << "," << y;
        EXPECT_NEAR(c[2], b, 24) << x << "," << y;
    };
    near(shot, 100, 60, 255, 0, 0);
    near(shot, 600, 500, 0x30, 0x60, 0xA0);
    near(shot, 100, 700, 0x30, 0x60, 0xA0);
    near(shot, 900, 100, 0x30, 0x60, 0xA0);
    int yellow = 0;
    for (int y = 35; y < 55; ++y)
        for (int x = 300; x < 700; ++x) {
            const std::uint8_t* c = shot.At(x, y);
            yellow += c[0] > 180 && c[1] > 180 && c[2] < 120 ? 1 : 0;
        }
    EXPECT_GT(yellow, 50) << "the date stamp at (300, 35)";

    // A black fade out half way over a white frame: mid-grey.
    s_scene->redCorner = false;
    g_MapRenderInfo.dwFogColor = 0xFFFFFFFFu;
    Frames(1);
    StartFade(0, 1, nullptr, 1000, 0);
    g_now += 500;
    g_bScreenShot = 1;
    Frames(1);
    ASSERT_TRUE(std::filesystem::exists(faded));
    const Picture grey = Decode(faded);
    ASSERT_EQ(grey.width, 1024);
    near(grey, 600, 500, 128, 128, 128);
    near(grey, 100, 700, 128, 128, 128);
    g_now += 600;
    Frames(2);
    StartFade(0, 0, nullptr, 0, 0);
    Frames(1);

    // Kept for a person to look at.
    const std::filesystem::path artefacts = std::filesystem::path(QUOR_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(artefacts);
    std::filesystem::copy_file(first, artefacts / "shell_screenshot.jpg",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(faded, artefacts / "shell_screenshot_fade.jpg",
                               std::filesystem::copy_options::overwrite_existing);

    // A file where the folder belongs: nothing can be written.
    const std::filesystem::path aside = InstallDir() / "screenshot-aside";
    std::filesystem::rename(folder, aside);
    std::ofstream(folder) << "not a folder";
    EXPECT_EQ(SaveScreenShot(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder));
    EXPECT_EQ(std::filesystem::file_size(folder), 12u);
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    EXPECT_FALSE(std::filesystem::exists(folder / "screenshot005.jpg"));
}

TEST_F(ShellScreen, EveryCaptureTheScriptAsksForIsSavedInItsOrder)
{
    const std::filesystem::path folder = s_dir->Path() / "captures";
    std::filesystem::create_directories(folder);
    setenv("QUOR_CAPTURE_DIR", folder.c_str(), 1);
    const std::filesystem::path script = s_dir->Path() / "captures.script";
    // Both fall due in the same poll, before one frame is presented.
    std::ofstream(script) << "0 capture first\n0 capture second\n";
    ASSERT_TRUE(Win32_LoadInputScript(script.c_str(), g_ClientApp.hWnd));
    g_MapRenderInfo.dwFogColor = 0xFF3060A0u;
    s_scene->redCorner = true;
    Frames(1);
    Win32_CloseInputScript();
    unsetenv("QUOR_CAPTURE_DIR");
    for (const char* name : {"first.png", "second.png"}) {
        SCOPED_TRACE(name);
        const Picture picture = Decode(folder / name);
        ASSERT_EQ(picture.width, 1024);
        ASSERT_EQ(picture.height, 768);
        EXPECT_GT(picture.At(100, 60)[0], 200) << "the red corner";
        EXPECT_LT(picture.At(100, 60)[2], 60);
    }
}

} // namespace
