// QuorClient started as a player or the launcher would start it, on a fixture installation.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "ChildProcess.h"
#include "ScopedTempDir.h"
#include "shared/GameSite.h"
#include "writers/ClientInstallWriter.h"
#include "writers/ImageWriter.h"
#include "writers/WriteFile.h"

namespace {

using namespace std::chrono_literals;

const std::string kClient = std::string(QUOR_BINARY_DIR) + "/bin/QuorClient";
// What the launcher passes: account, two login fields and the rest.
const std::string kLauncherLine = "acc|a|b|rest";
constexpr auto kEndDeadline = 120s;

// A window listed a moment ago may be gone when it is read: the read fails and the caller sees
// nothing, where Xlib's own handler would end the test program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The virtual screen: its root is painted white for the test, so that a client window that
// shows nothing cannot pass for a black one; painted black again at the end.
class ScreenCapture {
public:
    ScreenCapture() : m_display(XOpenDisplay(nullptr)), m_previousHandler(XSetErrorHandler(IgnoreXError))
    {
        if (m_display != nullptr)
            PaintRoot(WhitePixel(m_display, DefaultScreen(m_display)));
    }
    ~ScreenCapture()
    {
        if (m_display != nullptr) {
            PaintRoot(BlackPixel(m_display, DefaultScreen(m_display)));
            XCloseDisplay(m_display);
        }
        XSetErrorHandler(m_previousHandler);
    }
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    bool Open() const { return m_display != nullptr; }

    // What the screen shows in the rectangle at (0, 0), as 0xFFRRGGBB.
    QuorTools::TestImage Grab(unsigned width, unsigned height) const
    {
        return GrabWindow(DefaultRootWindow(m_display), width, height);
    }

    // What the top-level window of that title shows; empty when there is none. Read from the
    // window itself: a GL window may have another depth than the root.
    QuorTools::TestImage GrabTopLevel(const char* title, unsigned width, unsigned height) const
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0)
            return {};
        Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) != 0 && name != nullptr) {
                if (std::string(name) == title)
                    found = children[i];
                XFree(name);
            }
        }
        if (children != nullptr)
            XFree(children);
        XWindowAttributes attributes{};
        if (found == 0 || XGetWindowAttributes(m_display, found, &attributes) == 0 ||
            attributes.map_state != IsViewable)
            return {};
        return GrabWindow(found, width, height);
    }

private:
    QuorTools::TestImage GrabWindow(Window window, unsigned width, unsigned height) const
    {
        QuorTools::TestImage image;
        XImage* grabbed = XGetImage(m_display, window, 0, 0, width, height, AllPlanes, ZPixmap);
        if (grabbed == nullptr)
            return image;
        image.width = width;
        image.height = height;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                image.pixels.push_back(0xFF000000u |
                                       (XGetPixel(grabbed, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFFu));
        XDestroyImage(grabbed);
        return image;
    }

    void PaintRoot(unsigned long pixel)
    {
        Window const root = DefaultRootWindow(m_display);
        XSetWindowBackground(m_display, root, pixel);
        XClearWindow(m_display, root);
        XSync(m_display, False);
    }

    Display* m_display;
    XErrorHandler m_previousHandler;
};

class ClientStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout.installDir = (dir.Path() / "install").string();
        layout.settingsPath = (dir.Path() / "registry.ini").string();
        layout.version = 1204;
        std::filesystem::create_directories(layout.installDir);
    }

    void Install() { ASSERT_TRUE(WriteClientInstallation(layout)); }

    // Starts the client; `script` lines are "<ms> <message> <wParam> <lParam>".
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& script, const std::string& name = "run")
    {
        const std::string scriptPath = (dir.Path() / (name + ".script")).string();
        std::ofstream out(scriptPath);
        for (const std::string& line : script)
            out << line << '\n';
        out.close();
        auto child = std::make_unique<ChildProcess>(
            kClient, arguments,
            // A lock folder of this test's own keeps other runs on the machine from holding the
            // instance lock.
            std::vector<std::string>{"QUOR_REGISTRY=" + layout.settingsPath, "QUOR_HEADLESS=1",
                                     "QUOR_LOCK_DIR=" + dir.Path().string(),
                                     // LeakSanitizer's tracer intermittently crashes on the thread-local
                                     // blocks of system libraries SDL unloads at exit; the client keeps
                                     // ASan and UBSan, the unit suites keep the leak check.
                                     "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1", "QUOR_INPUT_SCRIPT=" + scriptPath,
                                     "QUOR_FRAME_REPORT=" + ReportPath(name)},
            StderrPath(name));
        EXPECT_TRUE(child->Started());
        return child;
    }

    std::string StderrPath(const std::string& name) const { return (dir.Path() / (name + ".stderr")).string(); }
    std::string ReportPath(const std::string& name) const { return (dir.Path() / (name + ".report")).string(); }

    // The frame report as name -> numbers; empty when the client wrote none.
    std::map<std::string, std::vector<long>> Report(const std::string& name = "run") const
    {
        std::map<std::string, std::vector<long>> values;
        std::ifstream in(ReportPath(name));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string key;
            fields >> key;
            long value = 0;
            while (fields >> value)
                values[key].push_back(value);
        }
        return values;
    }

    ScopedTempDir dir;
    ClientInstallDesc layout;
};

TEST_F(ClientStartupTest, AStartByHandIsRefusedWithTheWebSiteBox)
{
    Install();
    // No arguments: the command line is the quoted program path, as a desktop start gives it.
    auto client = Start({}, {});
    const auto code = client->Wait(kEndDeadline);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    const std::string errors = ReadWholeFile(StderrPath("run"));
    EXPECT_NE(
        errors.find(std::string("[Error] Please visit to the ") + GAME_WEB_SITE + " and login in for game start\n"),
        std::string::npos)
        << errors;
    // No window, no frames, and the launcher's server list stays where it was.
    EXPECT_TRUE(Report().empty());
    EXPECT_TRUE(std::filesystem::exists(layout.installDir + "/INFO.DAT"));
}

TEST_F(ClientStartupTest, StartedAsTheLauncherDoesItRunsFramesInItsWindowAndEndsOnClose)
{
    Install();
    // The close comes a second after the thirtieth frame, however long a loaded machine takes to
    // get there.
    auto client = Start({kLauncherLine}, {"wait frames 30 120000", "+1000 WM_CLOSE 0 0"});
    const auto code = client->Wait(kEndDeadline);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0) << ReadWholeFile(StderrPath("run"));

    const auto report = Report();
    ASSERT_FALSE(report.empty()) << "no frame report";
    ASSERT_EQ(report.at("focused_frames").size(), 1u);
    ASSERT_GT(report.at("focused_frames")[0], 0) << "the window never had the keyboard focus";
    EXPECT_GT(report.at("frames")[0], 10);
    // The frame timer published a rate: the first window closes on the first update.
    EXPECT_GE(report.at("highest_fps")[0], 1);
    EXPECT_EQ(report.at("client"), (std::vector<long>{1024, 768}));
    // Resident memory in kilobytes: at least the 180 characters pooled at start, at most the peak.
    ASSERT_EQ(report.count("resident_kb"), 1u);
    EXPECT_GT(report.at("resident_kb")[0], 13 * 1024);
    EXPECT_GE(report.at("peak_resident_kb")[0], report.at("resident_kb")[0]);

    // The server list was read from the installation folder and deleted; no box was shown.
    EXPECT_FALSE(std::filesystem::exists(layout.installDir + "/INFO.DAT"));
    const std::string errors = ReadWholeFile(StderrPath("run"));
    EXPECT_EQ(errors.find("] "), std::string::npos) << errors;
}

TEST_F(ClientStartupTest, TheFirstLogoUncoversOnABlackScreen)
{
    ScreenCapture screen;
    ASSERT_TRUE(screen.Open()) << "no X display";
    const QuorTools::TestImage before = screen.Grab(1024, 768);
    ASSERT_EQ(before.pixels.size(), 1024u * 768u);
    ASSERT_EQ(before.At(512, 384), 0xFFFFFFFFu) << "the root was not painted white";

    Install();
    // The close counts from the first frame: a loaded machine may take long to show one.
    auto client = Start({kLauncherLine}, {"wait frames 1 120000", "+6000 WM_CLOSE 0 0"});
    // The first logo fades in over 3000 ms from the first frame and starts to fade out at
    // 3000 ms: the screen is looked at once the fade has lit the white bar well, however long
    // the window and its first frame took to come.
    QuorTools::TestImage shot;
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (shot.pixels.empty() && client->Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        QuorTools::TestImage grab = screen.GrabTopLevel("QuorClient", 1024, 768);
        // The logo's screen: black round the quad (a window not yet drawn is white), its
        // white bar lit.
        if (!grab.pixels.empty() && grab.At(10, 10) == 0xFF000000u && (grab.At(162 + 44, 384) & 0xFF) > 0x60)
            shot = std::move(grab);
    }
    ASSERT_EQ(shot.pixels.size(), 1024u * 768u) << "the logo was never lit";
    const std::filesystem::path artefacts = std::filesystem::path(QUOR_BINARY_DIR) / "e2e-artefacts";
    std::filesystem::create_directories(artefacts);
    const std::vector<std::uint8_t> png = QuorTools::EncodePng(shot, QuorTools::PngLayout::Rgb);
    EXPECT_TRUE(WriteFileBytes((artefacts / "launcher-start.png").string(), png.data(), png.size()));

    // Outside the 700 x 300 quad at (161.5, 233.5)-(861.5, 533.5) everything stays black.
    std::size_t notBlackOutside = 0;
    for (std::uint32_t y = 0; y < 768; ++y) {
        for (std::uint32_t x = 0; x < 1024; ++x) {
            const bool inside = x >= 161 && x <= 862 && y >= 233 && y <= 534;
            if (!inside && shot.At(x, y) != 0xFF000000u)
                ++notBlackOutside;
        }
    }
    EXPECT_EQ(notBlackOutside, 0u);

    // Inside: the fixture's eight colour bars, each 87.5 pixels wide, dimmed alike by what is
    // left of the black cover: a channel the bar lacks stays dark, one it has is lit.
    const std::uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int bar = 0; bar < 8; ++bar) {
        SCOPED_TRACE(bar);
        const std::uint32_t x = 162 + static_cast<std::uint32_t>(bar * 875 / 10 + 44);
        const std::uint32_t pixel = shot.At(x, 384);
        for (int shift : {16, 8, 0}) {
            const std::uint32_t channel = (pixel >> shift) & 0xFF;
            if ((bars[bar] >> shift) & 0xFF)
                EXPECT_GT(channel, 0x30u) << std::hex << pixel;
            else
                EXPECT_LT(channel, 0x10u) << std::hex << pixel;
        }
    }

    const auto code = client->Wait(kEndDeadline);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(ClientStartupTest, WithoutTheLogoPackageTheBoxShowsAndTheGameGoesOn)
{
    layout.withLogoPackage = false;
    Install();
    auto client = Start({kLauncherLine}, {"wait frames 2 120000", "+0 WM_CLOSE 0 0"});
    const auto code = client->Wait(kEndDeadline);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    const std::string errors = ReadWholeFile(StderrPath("run"));
    EXPECT_NE(errors.find("[Error] Failed to load Logo QPK files\n"), std::string::npos) << errors;
    const auto report = Report();
    ASSERT_FALSE(report.empty());
    EXPECT_GT(report.at("frames")[0], 1);
}

TEST_F(ClientStartupTest, LosingActivationEndsTheProgram)
{
    Install();
    // No close message: only the loss of activation can end it before the deadline.
    auto client = Start({kLauncherLine}, {"2000 WM_ACTIVATEAPP 0 0"});
    const auto code = client->Wait(kEndDeadline);
    ASSERT_TRUE(code.has_value()) << "the loss of activation did not end the program";
    EXPECT_EQ(*code, 0) << ReadWholeFile(StderrPath("run"));
    EXPECT_FALSE(Report().empty());
}

TEST_F(ClientStartupTest, ASecondInstanceIsRefusedAndTheFirstGoesOn)
{
    Install();
    ScreenCapture screen;
    ASSERT_TRUE(screen.Open()) << "no X display";
    // The first closes once the second has ended (the script is read as it grows).
    auto first = Start({kLauncherLine}, {"wait frames 1 120000"}, "first");
    // The first holds the instance lock once its window exists: wait for the window, however
    // long a loaded machine takes to show it.
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (first->Running() && std::chrono::steady_clock::now() < deadline &&
           screen.GrabTopLevel("QuorClient", 1024, 768).pixels.empty())
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(first->Running());
    ASSERT_FALSE(screen.GrabTopLevel("QuorClient", 1024, 768).pixels.empty()) << "the first never showed its window";

    auto second = Start({kLauncherLine}, {}, "second");
    const auto secondCode = second->Wait(kEndDeadline);
    ASSERT_TRUE(secondCode.has_value());
    EXPECT_EQ(*secondCode, 255); // -1
    const std::string errors = ReadWholeFile(StderrPath("second"));
    EXPECT_NE(errors.find("[QuorClient] QuorClient is running now\n"), std::string::npos) << errors;
    EXPECT_TRUE(Report("second").empty());

    EXPECT_TRUE(first->Running());
    std::ofstream((dir.Path() / "first.script").string(), std::ios::app) << "wait frames 11 120000\n+0 WM_CLOSE 0 0\n";
    const auto firstCode = first->Wait(kEndDeadline);
    ASSERT_TRUE(firstCode.has_value());
    EXPECT_EQ(*firstCode, 0) << ReadWholeFile(StderrPath("first"));
    EXPECT_GT(Report("first").at("frames")[0], 10);
}

TEST_F(ClientStartupTest, StartUpFailuresShowTheirBoxAndEndWithMinusOne)
{
    struct Case {
        const char* name;
        bool withSettings;
        bool withWordFilter;
        // The box as the headless log shows it; empty for none.
        std::string box;
    };
    const Case cases[] = {
        // "[] cdata.dat 파일을 찾을수 없습니다": an empty caption.
        {"no word filter", true, false,
         "[] cdata.dat \xED\x8C\x8C\xEC\x9D\xBC\xEC\x9D\x84 \xEC\xB0\xBE\xEC\x9D\x84\xEC\x88\x98 "
         "\xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4\n"},
        {"no settings", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(layout.installDir);
        layout.withWordFilter = c.withWordFilter;
        Install();
        if (!c.withSettings)
            std::filesystem::remove(layout.settingsPath);
        auto client = Start({kLauncherLine}, {"8000 WM_CLOSE 0 0"});
        const auto code = client->Wait(kEndDeadline);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 255);
        const std::string errors = ReadWholeFile(StderrPath("run"));
        if (c.box.empty())
            EXPECT_EQ(errors.find("] "), std::string::npos) << errors;
        else
            EXPECT_NE(errors.find(c.box), std::string::npos) << errors;
        EXPECT_TRUE(Report().empty());
    }
}

} // namespace
