// The screenshot's date stamp, its number from the folder's files, and a device whose back
// buffer cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "interface/ScreenShot.h"

namespace {

// Date and time fields are zero-filled to two digits, while the year is right-aligned in four
// places with a space: year 999 gives " 999", not "0999".
TEST(ScreenShot, StampShowsTheLocalDateAndTime)
{
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 1;
    time.wDay = 5;
    time.wHour = 7;
    time.wMinute = 8;
    time.wSecond = 9;
    EXPECT_EQ(FormatScreenShotStamp(time), "ScreenShot Date : 2026/01/05 Time : 07/08/09");
    time.wYear = 999;
    time.wMonth = 12;
    time.wDay = 31;
    time.wHour = 23;
    time.wMinute = 59;
    time.wSecond = 58;
    EXPECT_EQ(FormatScreenShotStamp(time), "ScreenShot Date :  999/12/31 Time : 23/59/58");

    // The remaining checks read the real local clock and only bound its fields; they do not pass
    // it through the formatter.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
    EXPECT_GE(now.wDay, 1);
    EXPECT_LE(now.wHour, 23);
}

// The next number is one past the highest valid name, matched without regard to letter case:
// "screenshot7.jpg" and "screenshot0010.jpg" read as 7 and 10 and give 11. Names without digits,
// with letters among the digits, with another prefix or extension, or with a value beyond int are
// ignored. 2147483647 has no successor in int, so only "screenshot001.jpg" counts and the answer
// is 2.
TEST(ScreenShot, TheNumberFollowsTheHighestScreenshotInTheFolder)
{
    struct Case {
        const char* name;
        std::vector<std::string> files; // null: no folder at all
        bool folder;
        int next;
    };
    const Case cases[] = {
        {"no folder", {}, false, 0},
        {"empty folder", {}, true, 0},
        {"a gap and another letter case", {"screenshot000.jpg", "Screenshot002.JPG"}, true, 3},
        {"names that do not count",
         {"screenshot.jpg", "screenshotab.jpg", "other005.jpg", "screenshot12a.jpg", "screenshot004.png",
          "screenshot99999999999.jpg"},
         true,
         0},
        {"more or fewer digits", {"screenshot7.jpg", "screenshot0010.jpg"}, true, 11},
        {"the last number that has a successor", {"screenshot2147483646.jpg"}, true, 2147483647},
        {"a number without a successor", {"screenshot2147483647.jpg", "screenshot001.jpg"}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh temporary directory per case keeps one case's files out of the next case's
        // count.
        ScopedTempDir dir;
        const std::filesystem::path folder = dir.Path() / "shots";
        if (c.folder)
            std::filesystem::create_directories(folder);
        for (const std::string& file : c.files)
            dir.Write("shots/" + file, "jpeg");
        EXPECT_EQ(NextScreenShotNumber(folder.string().c_str()), c.next);
    }
}

TEST(ScreenShot, ABackBufferThatCannotBeReadSavesNothingAndKeepsNothing)
{
    ScopedTempDir dir;
    CurrentDirectoryGuard restore;
    // SaveScreenShot's screenshot folder is made relative to the working directory, so moving into
    // the temporary directory lets the test inspect that folder.
    std::filesystem::current_path(dir.Path());
    ASSERT_EQ(QuorGameEngine::InitializeFontSystem(), 1);
    RecordingDevice device;
    QuorGameEngine::g_pDirect3DDevice = &device;
    QuorGameEngine::g_Device.SetD3DDevice(&device);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // AddRef returns the new count, so one less is the count before the save; the later comparison
    // shows SaveScreenShot gave back every reference it took.
    const ULONG references = backBuffer->AddRef() - 1;
    backBuffer->Release();

    // The back buffer of this device cannot be read, so the save returns 0 after drawing the
    // stamp, and leaves the folder made but empty.
    EXPECT_EQ(SaveScreenShot(), 0);
    EXPECT_GT(device.Count(D3DCall::DrawPrimitive), 0u) << "the stamp was drawn into the frame";
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "screenshot"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "screenshot")) << "no file, not even a partial one";
    EXPECT_EQ(backBuffer->AddRef() - 1, references) << "the surface was released";
    // One Release undoes the AddRef above, the other the reference GetBackBuffer handed out.
    backBuffer->Release();
    backBuffer->Release();

    // Without a device there is nothing to read.
    QuorGameEngine::g_Device.SetD3DDevice(nullptr);
    QuorGameEngine::g_pDirect3DDevice = nullptr;
    EXPECT_EQ(SaveScreenShot(), 0);
    QuorGameEngine::UninitializeFontSystem();
}

} // namespace
