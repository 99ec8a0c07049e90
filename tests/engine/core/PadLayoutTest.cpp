// The action flags each pad layout makes of (axes, buttons, hat).
#include "PadFixture.h"

namespace {

// One frame fed after an empty one, and every action flag expected from it.
struct LayoutCase {
    const char* what;
    PadFrame frame;
    Actions expected;
};

class PadLayoutTest : public PadTest {
protected:
    // A pad at rest with the cursor at (512, 384) and a layout with no memory yet.
    void Start(DWORD layout)
    {
        // Clears the flags left by the previous case. Setup_Pad runs after Rest, so the idle
        // frames happen before the layout is chosen.
        QI::ResetInput();
        Rest(512, 384);
        QI::Setup_Pad(static_cast<int>(layout));
    }

    // Each case restarts from rest. The empty frame before the case frame makes its presses fresh,
    // since actions fire only on a press's first frame.
    void Check(int layout, const LayoutCase& c)
    {
        Start(static_cast<DWORD>(layout));
        Frame({});
        Frame(c.frame);
        EXPECT_EQ(Actions::Now(), c.expected) << "layout " << layout << ": " << c.what;
    }
};

// Axis thresholds are strict: -801 pans but -800 does not, and 801 zooms out but 800 does not.
TEST_F(PadLayoutTest, Layout0)
{
    const LayoutCase cases[] = {
        {"button 2 attacks", {.buttons = Button(2)}, {.attack = 1}},
        {"button 1 uses the skill", {.buttons = Button(1)}, {.mugong = 1}},
        {"button 0 opens the menu", {.buttons = Button(0)}, {.menu = 1}},
        {"button 5 drinks health", {.buttons = Button(5)}, {.hp = 1}},
        {"button 4 drinks mana", {.buttons = Button(4)}, {.mp = 1}},
        {"button 10 locks", {.buttons = Button(10)}, {.lock = 1}},
        {"button 3 selects the next", {.buttons = Button(3)}, {.selRight = 1}},
        {"Z below -800 pans left", {.z = -801}, {.panLeft = 1}},
        {"Z at -800 does not", {.z = -800}, {}},
        {"Z above 800 pans right", {.z = 801}, {.panRight = 1}},
        {"Z rotation below -800 zooms in", {.rz = -801}, {.zoomIn = 1}},
        {"Z rotation above 800 zooms out", {.rz = 801}, {.zoomOut = 1}},
        {"Z rotation at 800 does not", {.rz = 800}, {}},
        {"X rotation is not used", {.rx = 1000}, {}},
        {"hat left selects nothing", {.pov = 27000}, {}},
        {"button 6 is not used", {.buttons = Button(6)}, {}},
        {"attack and lock together", {.buttons = Button(2) | Button(10)}, {.attack = 1, .lock = 1}},
    };
    for (const LayoutCase& c : cases)
        Check(0, c);
}

// Layout 1 moves the potions to the Z and Z-rotation axes past 500, the camera onto the X and Y
// rotations past ±800, and target selection onto the hat.
TEST_F(PadLayoutTest, Layout1)
{
    const LayoutCase cases[] = {
        {"button 0 attacks", {.buttons = Button(0)}, {.attack = 1}},
        {"button 1 uses the skill", {.buttons = Button(1)}, {.mugong = 1}},
        {"button 3 opens the menu", {.buttons = Button(3)}, {.menu = 1}},
        {"Z rotation past 500 drinks health", {.rz = 501}, {.hp = 1}},
        {"Z past 500 drinks mana", {.z = 501}, {.mp = 1}},
        {"Z at 500 does not", {.z = 500}, {}},
        {"Z far past 800 only drinks", {.z = 1000}, {.mp = 1}},
        {"button 6 locks", {.buttons = Button(6)}, {.lock = 1}},
        {"X rotation below -800 pans left", {.rx = -801}, {.panLeft = 1}},
        {"X rotation above 800 pans right", {.rx = 801}, {.panRight = 1}},
        {"Y rotation below -800 zooms in", {.ry = -801}, {.zoomIn = 1}},
        {"Y rotation above 800 zooms out", {.ry = 801}, {.zoomOut = 1}},
        {"Y rotation at -800 does not", {.ry = -800}, {}},
        {"hat left selects the previous", {.pov = 27000}, {.selLeft = 1}},
        {"hat right selects the next", {.pov = 9000}, {.selRight = 1}},
        {"hat up-left is neither", {.pov = 31500}, {}},
        {"hat down-right is neither", {.pov = 13500}, {}},
        {"button 2 is not used", {.buttons = Button(2)}, {}},
        {"button 10 is not used", {.buttons = Button(10)}, {}},
    };
    for (const LayoutCase& c : cases)
        Check(1, c);
}

// In layout 2 the left stick pans and zooms, but only while button 2 holds camera mode and only at
// its full ±1000. At 999 it does nothing.
TEST_F(PadLayoutTest, Layout2)
{
    const LayoutCase cases[] = {
        {"button 0 attacks", {.buttons = Button(0)}, {.attack = 1}},
        {"button 1 uses the skill", {.buttons = Button(1)}, {.mugong = 1}},
        {"button 3 opens the menu", {.buttons = Button(3)}, {.menu = 1}},
        {"button 2 holds the camera mode", {.buttons = Button(2)}, {.camera = 1}},
        {"button 5 drinks health", {.buttons = Button(5)}, {.hp = 1}},
        {"button 4 drinks mana", {.buttons = Button(4)}, {.mp = 1}},
        {"no lock on button 10", {.buttons = Button(10)}, {}},
        {"no lock on button 6", {.buttons = Button(6)}, {}},
        {"camera, stick full left pans", {.x = -1000, .buttons = Button(2)}, {.camera = 1, .panLeft = 1}},
        {"camera, stick full right pans", {.x = 1000, .buttons = Button(2)}, {.camera = 1, .panRight = 1}},
        {"camera, stick full up zooms in", {.y = -1000, .buttons = Button(2)}, {.camera = 1, .zoomIn = 1}},
        {"camera, stick full down zooms out", {.y = 1000, .buttons = Button(2)}, {.camera = 1, .zoomOut = 1}},
        {"camera, stick short of the end", {.x = -999, .y = 999, .buttons = Button(2)}, {.camera = 1}},
        {"stick without camera pans nothing", {.x = 1000, .y = 1000}, {}},
        {"Z is not used", {.z = -1000, .rz = 1000}, {}},
        {"hat is not used", {.pov = 27000}, {}},
    };
    for (const LayoutCase& c : cases)
        Check(2, c);
}

// Layouts outside 0..2 set no action flags, but the per-button and hat flags and the cursor still
// work.
TEST_F(PadLayoutTest, OtherLayoutsGiveNoActionsButButtonsAndCursor)
{
    Start(255);
    Frame({});
    Frame({.x = 1000, .z = -1000, .buttons = Button(0) | Button(2) | Button(3) | Button(10), .pov = 27000});
    EXPECT_EQ(Actions::Now(), Actions{});
    EXPECT_EQ((Edge{QI::g_Button2_On, QI::g_Button2_Down, QI::g_Button2_Up}), (Edge{1, 1, 0}));
    EXPECT_EQ(QI::g_Pov_L_Down, 1);
    // The full stick moved the cursor 28 pixels right.
    EXPECT_EQ(QI::g_ptMouse.x, 512 + 28);

    // Switching to layout 3 without a reset keeps the cursor, so a second full step lands at 512 +
    // 56.
    QI::Setup_Pad(3);
    Frame({.x = 1000, .buttons = Button(3)});
    EXPECT_EQ(Actions::Now(), Actions{});
    EXPECT_EQ(QI::g_ptMouse.x, 512 + 56);
}

// Lock stays set for as long as the button is held, unlike the one-frame presses. lockUp is raised
// only on the release frame, then cleared.
TEST_F(PadLayoutTest, LockIsReleasedOnTheFrameTheButtonGoesUp)
{
    const struct {
        int layout;
        int button;
    } locks[] = {{0, 10}, {1, 6}};
    for (const auto& l : locks) {
        Start(static_cast<DWORD>(l.layout));
        Frame({.buttons = Button(l.button)});
        EXPECT_EQ(Actions::Now(), (Actions{.lock = 1})) << l.layout;
        Frame({.buttons = Button(l.button)});
        EXPECT_EQ(Actions::Now(), (Actions{.lock = 1})) << l.layout;
        Frame({});
        EXPECT_EQ(Actions::Now(), (Actions{.lockUp = 1})) << l.layout;
        Frame({});
        EXPECT_EQ(Actions::Now(), Actions{}) << l.layout;
    }
}

// Holding the attack button sets the flag once; later held frames clear it.
TEST_F(PadLayoutTest, PressesActOnlyOnTheirFirstFrame)
{
    Start(0);
    Frame({.buttons = Button(2)});
    EXPECT_EQ(QI::g_Attack_Button_On, 1);
    Frame({.buttons = Button(2)});
    EXPECT_EQ(QI::g_Attack_Button_On, 0);
    Frame({});
    EXPECT_EQ(QI::g_Attack_Button_On, 0);
}

// ---- layout 2's select mode ---------------------------------------------------------

struct SelectStep {
    const char* what;
    PadFrame frame;
    int selLeftDown;
    int selLeftOn;
    int selRightDown;
    int selRightOn;
    int cursorMoves; // pixels the cursor moved right in this frame
};

// Menu (button 3) switches on a mode in which the stick at full ±1000 selects targets instead of
// moving the cursor. Down marks the first frame and On every held frame.
TEST_F(PadLayoutTest, Layout2SelectModeTurnsTheStickIntoTargetSelection)
{
    Start(2);
    const SelectStep steps[] = {
        {"menu switches select mode on", {.buttons = Button(3)}, 0, 0, 0, 0, 0},
        {"stick right selects the next", {.x = 1000}, 0, 0, 1, 1, 0},
        {"held right only holds", {.x = 1000}, 0, 0, 0, 1, 0},
        {"centre", {}, 0, 0, 0, 0, 0},
        {"stick left selects the previous", {.x = -1000}, 1, 1, 0, 0, 0},
        {"held left only holds", {.x = -1000}, 0, 1, 0, 0, 0},
        {"short of the end is nothing", {.x = 999}, 0, 0, 0, 0, 0},
        {"right again", {.x = 1000}, 0, 0, 1, 1, 0},
        {"attack ends select mode", {.x = 1000, .buttons = Button(0)}, 0, 0, 0, 1, 0},
        {"the stick moves the cursor again", {.x = 1000}, 0, 0, 0, 1, 28},
    };
    // The test tracks the previous x to get the movement of each single frame.
    int x = QI::g_ptMouse.x;
    for (const SelectStep& s : steps) {
        Frame(s.frame);
        EXPECT_EQ(QI::g_Sel_Left_Down, s.selLeftDown) << s.what;
        EXPECT_EQ(QI::g_Sel_Left_On, s.selLeftOn) << s.what;
        EXPECT_EQ(QI::g_Sel_Right_Down, s.selRightDown) << s.what;
        EXPECT_EQ(QI::g_Sel_Right_On, s.selRightOn) << s.what;
        EXPECT_EQ(QI::g_ptMouse.x - x, s.cursorMoves) << s.what;
        x = QI::g_ptMouse.x;
    }
}

TEST_F(PadLayoutTest, Layout2MenuTogglesSelectModeOff)
{
    Start(2);
    Frame({.buttons = Button(3)}); // on
    // The empty frame makes the second menu press a new press, so it toggles the mode off.
    Frame({});
    Frame({.buttons = Button(3)}); // off
    Frame({.x = 1000});
    EXPECT_EQ(QI::g_Sel_Right_Down, 0);
    EXPECT_EQ(QI::g_ptMouse.x, 512 + 28);
}

TEST_F(PadLayoutTest, Layout2CameraModeHoldsTheCursorFromTheNextFrame)
{
    Start(2);
    // The camera flag of the previous frame decides, so the first frame still moves.
    Frame({.x = 1000, .buttons = Button(2)});
    EXPECT_EQ(QI::g_ptMouse.x, 512 + 28);
    // Panning fires in the very frame the camera button goes down, even though the cursor also
    // moved.
    EXPECT_EQ(QI::g_Pan_Right_Down, 1);
    Frame({.x = 1000, .buttons = Button(2)});
    EXPECT_EQ(QI::g_ptMouse.x, 512 + 28);
    EXPECT_EQ(QI::g_Pan_Right_Down, 1);
    // Released: this frame still sees the camera flag of the last one.
    Frame({.x = 1000});
    EXPECT_EQ(QI::g_ptMouse.x, 512 + 28);
    // The camera flag drops at once on release, but the cursor stays held for this one frame.
    EXPECT_EQ(QI::g_PadCamera_Button_On, 0);
    Frame({.x = 1000});
    EXPECT_EQ(QI::g_ptMouse.x, 512 + 56);
}

// ---- Clear_Pad ------------------------------------------------------------------------

TEST(ClearPad, ClearsEveryActionFlagButCameraAndTheSelectLevels)
{
    // Flags that Clear_Pad zeroes.
    int* const cleared[] = {&QI::g_HP_Button_On,     &QI::g_MP_Button_On,   &QI::g_Lock_Button_On,
                            &QI::g_Lock_Button_Up,   &QI::g_Menu_Button_On, &QI::g_Mugong_Button_On,
                            &QI::g_Attack_Button_On, &QI::g_Zoomin_Down,    &QI::g_Zoomout_Down,
                            &QI::g_Pan_Left_Down,    &QI::g_Pan_Right_Down, &QI::g_Sel_Left_Down,
                            &QI::g_Sel_Right_Down};
    // Flags that Clear_Pad leaves as they are: the camera mode and the held select levels.
    int* const kept[] = {&QI::g_PadCamera_Button_On, &QI::g_Sel_Left_On, &QI::g_Sel_Right_On};
    // Raw button, axis, hat and mouse flags, which Clear_Pad does not touch.
    int* const untouched[] = {&QI::g_Button0_On, &QI::g_Button3_Down, &QI::g_ButtonZ1_On,
                              &QI::g_Pov_L_Down, &QI::g_bLButtonOn,   &QI::g_bMouseMove};
    for (int* flag : cleared)
        *flag = 1;
    for (int* flag : kept)
        *flag = 1;
    for (int* flag : untouched)
        *flag = 1;
    QI::Clear_Pad();
    for (int* flag : cleared)
        EXPECT_EQ(*flag, 0);
    for (int* flag : kept)
        EXPECT_EQ(*flag, 1);
    for (int* flag : untouched)
        EXPECT_EQ(*flag, 1);
    // These flags are shared globals and this plain test has no fixture teardown, so it resets
    // them for later tests.
    QI::ResetInput();
}

} // namespace
