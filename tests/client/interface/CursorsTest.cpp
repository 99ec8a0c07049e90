// The ten cursors from the installation, the current kind, and the repair modes the kind ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ScopedTempDir.h"
#include "interface/Cursors.h"
#include "interface/LocalPlayer.h"
#include "shell/GameInput.h"
#include "win32/Window.h"
#include "writers/ClientInstallWriter.h"
#include "writers/WriteFile.h"

namespace {

// The cursor SetCursor last made current (SetCursor answers with the previous one).
HCURSOR CurrentCursor()
{
    HCURSOR current = SetCursor(nullptr);
    SetCursor(current);
    return current;
}

// Every installed cursor file is written into a temporary directory, which becomes the current
// directory. LoadCursors then reads them from there.
class CursorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const InstalledCursor& cursor : kInstalledCursors) {
            const std::vector<std::uint8_t> bytes = EncodeInstalledCursor(cursor);
            ASSERT_TRUE(WriteFileBytes((dir.Path() / cursor.file).string(), bytes.data(), bytes.size()));
        }
        std::filesystem::current_path(dir.Path());
        g_nCursorKind = CURSOR_GENERAL;
    }
    void TearDown() override
    {
        ReleaseCursors();
        g_nCursorKind = CURSOR_GENERAL;
        g_LocalPlayer.bRepairMode = 0;
        g_LocalPlayer.bRepairNoCost = 0;
        g_pfnUpdateMoneyTextHook = nullptr;
    }

    ScopedTempDir dir;
    // Members are destroyed in reverse order, so this guard restores the directory before the
    // temporary one is removed.
    CurrentDirectoryGuard restore;
};

TEST_F(CursorsTest, LoadsTheTenFilesInKindOrder)
{
    ASSERT_EQ(LoadCursors(), 1);
    for (int kind = 0; kind < CURSOR_KIND_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        const InstalledCursor& written = kInstalledCursors[kind];
        Win32_CursorInfo info;
        ASSERT_TRUE(Win32_DescribeCursor(g_hCursor[kind], &info));
        // Animated cursors have two frames and static ones one. Only the first frame's hotspot and
        // pixels are compared with what was written.
        ASSERT_EQ(info.frames.size(), written.animated ? 2u : 1u);
        EXPECT_EQ(info.frames[0].hotX, written.hotX);
        EXPECT_EQ(info.frames[0].hotY, written.hotY);
        const QuorTools::TestImage image = InstalledCursorFrame(written, 0);
        EXPECT_EQ(info.frames[0].argb, std::vector<DWORD>(image.pixels.begin(), image.pixels.end()));
    }
    // After the release every handle is nullptr, so the next load starts from nothing.
    EXPECT_EQ(ReleaseCursors(), 1);
    for (HCURSOR cursor : g_hCursor)
        EXPECT_EQ(cursor, nullptr);
}

TEST_F(CursorsTest, AMissingFileStopsTheLoadThere)
{
    // Removing the menu cursor makes the load return 0. Kinds before CURSOR_MENU are loaded, while
    // that kind and every later one stay nullptr.
    std::filesystem::remove(dir.Path() / "cursor" / "menu.ani");
    EXPECT_EQ(LoadCursors(), 0);
    for (int kind = 0; kind < CURSOR_MENU; ++kind)
        EXPECT_NE(g_hCursor[kind], nullptr) << kind;
    for (int kind = CURSOR_MENU; kind < CURSOR_KIND_COUNT; ++kind)
        EXPECT_EQ(g_hCursor[kind], nullptr) << kind;
}

struct MoneyTextCall {
    int kind;
    BYTE repairMode;
};
// The hook records the cursor kind and repair mode at the moment of each money-text call. This
// lets the test check the order of steps.
std::vector<MoneyTextCall> g_moneyTextCalls;

TEST_F(CursorsTest, SetCursorKindRefreshesTheMoneyAroundTheRepairCursorAndEndsTheRepairModes)
{
    ASSERT_EQ(LoadCursors(), 1);
    // The pick-up cursor is not loaded in this test.
    DestroyCursor(g_hCursor[CURSOR_PICKUP]);
    g_hCursor[CURSOR_PICKUP] = nullptr;
    g_pfnUpdateMoneyTextHook = [] { g_moneyTextCalls.push_back({g_nCursorKind, g_LocalPlayer.bRepairMode}); };

    struct Case {
        int from;
        int to;
        bool moneyText;
        bool modesEnded;
        bool cursorShown;
    };
    const Case cases[] = {
        {CURSOR_GENERAL, CURSOR_REPAIR, true, false, true},  {CURSOR_REPAIR, CURSOR_REPAIR, true, false, true},
        {CURSOR_REPAIR, CURSOR_GENERAL, true, true, true},   {CURSOR_REPAIR, CURSOR_PICKUP, true, true, false},
        {CURSOR_GENERAL, CURSOR_MENU, false, true, true},    {CURSOR_NOT_REPAIR, CURSOR_ATTACK_OVER, false, true, true},
        {CURSOR_MENU, CURSOR_NOT_REPAIR, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        g_nCursorKind = c.from;
        g_LocalPlayer.bRepairMode = 1;
        g_LocalPlayer.bRepairNoCost = 1;
        g_moneyTextCalls.clear();
        // Hiding the cursor first means any cursor seen afterwards was set by SetCursorKind.
        SetCursor(nullptr);

        EXPECT_EQ(SetCursorKind(c.to), 1);
        EXPECT_EQ(g_nCursorKind, c.to);
        ASSERT_EQ(g_moneyTextCalls.size(), c.moneyText ? 1u : 0u);
        if (c.moneyText) {
            // The money text comes first: the kind and the modes are still the old ones.
            EXPECT_EQ(g_moneyTextCalls[0].kind, c.from);
            EXPECT_EQ(g_moneyTextCalls[0].repairMode, 1);
        }
        EXPECT_EQ(g_LocalPlayer.bRepairMode, c.modesEnded ? 0 : 1);
        EXPECT_EQ(g_LocalPlayer.bRepairNoCost, c.modesEnded ? 0 : 1);
        EXPECT_EQ(CurrentCursor(), c.cursorShown ? g_hCursor[c.to] : nullptr);
    }
}

TEST_F(CursorsTest, TheWindowsCursorRequestShowsTheCurrentKind)
{
    ASSERT_EQ(LoadCursors(), 1);
    g_nCursorKind = CURSOR_DOOR;
    SetCursor(nullptr);
    // WM_SETCURSOR is answered with 0 and shows the cursor of the current kind.
    EXPECT_EQ(ProcessGameInput(WM_SETCURSOR, 0, 0), 0);
    EXPECT_EQ(CurrentCursor(), g_hCursor[CURSOR_DOOR]);

    // Nothing loaded for the kind: the cursor stays as it was.
    DestroyCursor(g_hCursor[CURSOR_TURN_LEFT]);
    g_hCursor[CURSOR_TURN_LEFT] = nullptr;
    g_nCursorKind = CURSOR_TURN_LEFT;
    // ApplyCursor still returns 1 when the kind has no handle, but leaves the door cursor in
    // place.
    EXPECT_EQ(ApplyCursor(), 1);
    EXPECT_EQ(CurrentCursor(), g_hCursor[CURSOR_DOOR]);
    // Other messages leave it alone.
    g_nCursorKind = CURSOR_GENERAL;
    // A mouse move does not apply the kind, so the general cursor is not shown.
    ProcessGameInput(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(CurrentCursor(), g_hCursor[CURSOR_DOOR]);
}

} // namespace
