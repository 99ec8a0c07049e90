// The manager over a writer-made layout on the recording device: showing and hiding, the
// mouse routing through the engine's input update, the notices, the pop-up menus, drawing and
// device loss. The cursor and buttons go through the window layer, as the player's would.
#include "QuorGameEngine/UIImage.h"
#include "QuorGameEngine/UIToolTip.h"
#include "UILayoutFixture.h"
#include "ui/UIBackground.h"
#include "ui/UIButton.h"
#include "ui/UIScrollBar.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace {

using namespace QuorUITest;
using QuorTools::UiLayout;

// Both kLow and kHigh are 200 by 100 and share the button 1 spot. Their buttons come from a 40 by
// 20 template, so each covers (10, 10) to (49, 29) with inclusive edges (10 + 40 - 1 = 49). A
// cursor at (20, 20) is therefore over both buttons at once.
constexpr int kLow = 10; // a window with a button at (10, 10) and an image at (100, 10)
constexpr int kHigh = 20; // the same button, and a click area at (100, 10)
// A 300 by 40 window whose control 1 is a scroll bar with a 20 by 20 thumb at (0, 0). A press at
// (5, 5) lands on the thumb, and y = 60 is already below the window.
constexpr int kScroll = 30;
// The two chat logs, kChatLarge and kChatSmall, are 100 by 100 windows holding one text control
// with id 1. The tests move them apart so that each can be hovered alone.
constexpr int kChatLarge = 50;
// Controls 1 and 2 are buttons at x 20 and 200, and control 3 is the text. With the background at
// (400, 300), Ok spans (420, 400) to (459, 419).
constexpr int kNotice = 55;
// Button 1 is at x 120, so at (400, 300) it starts at 520. Control 2 holds the text.
constexpr int kNoticeOk = 56;
// Holds the edit box, control 6, at (5, 5). SetFocus on it turns typing on.
constexpr int kChatInput = 63;
constexpr int kChatSmall = 80;
// kRing and kSub are not in the layout; only the pop-up builders create frames with these ids.
constexpr int kRing = 200;
constexpr int kSub = 201;

// Template ids.
constexpr int kButtonTemplate = 1;
constexpr int kTextTemplate = 2;
constexpr int kThumbTemplate = 3;
constexpr int kImageTemplate = 4;
constexpr int kClickTemplate = 5;
constexpr int kEditTemplate = 6;

// std::map iterates in key order, so the ids come back ascending. This lets the shown and front
// lists be compared with one sorted vector.
std::vector<int> Keys(const std::map<int, CUIFrameHandle*>& list)
{
    std::vector<int> keys;
    for (const auto& [id, handle] : list) {
        keys.push_back(id);
    }
    return keys;
}

// Gives a square of side 2 * half around (x, y). With half = 26, an item centred at (500, 360)
// spans (474, 334) to (526, 386).
sRect CentredOn(int x, int y, int half)
{
    return {x - half, y - half, x + half, y + half};
}

class UIManagerTest : public UILayoutFixture {
protected:
    // Steps may leave the left or right button held in the window layer. Releasing both here keeps
    // the next test from starting with a button down.
    void TearDown() override
    {
        Win32_SetKeyDown(VK_LBUTTON, false);
        Win32_SetKeyDown(VK_RBUTTON, false);
        UILayoutFixture::TearDown();
    }

    // Each test that routes input calls CloseAll right after this. That way only the frames it
    // shows take part.
    void LoadStandard()
    {
        UiLayout layout;
        // The button template carries three images, red, green and blue, and
        // GetData(UIGET_TEXTURE) answers the red one. The other templates have a single image, and
        // a texture of 0 where nothing is drawn.
        layout.templates = {{1,
                             kButtonTemplate,
                             0,
                             {{0, 0, 40, 20, 1.0f, 1.0f, kRedTexture},
                              {0, 0, 40, 20, 1.0f, 1.0f, kGreenTexture},
                              {0, 0, 40, 20, 1.0f, 1.0f, kBlueTexture}},
                             {}},
                            {6, kTextTemplate, 0, {{0, 0, 200, 20, 1.0f, 1.0f, 0}}, {}},
                            {5, kThumbTemplate, 0, {{0, 0, 20, 20, 1.0f, 1.0f, kBlueTexture}}, {}},
                            {6, kImageTemplate, 0, {{0, 0, 50, 50, 1.0f, 1.0f, kGreenTexture}}, {}},
                            {9, kClickTemplate, 0, {{0, 0, 50, 50, 1.0f, 1.0f, 0}}, {}},
                            {3, kEditTemplate, 0, {{0, 0, 200, 20, 1.0f, 1.0f, 0}}, {}}};
        // Each frame entry gives its id and its width and height, then controls as template, x, y
        // and control id. Control ids repeat across frames but are unique within one.
        layout.frames = {
            {kLow, 200, 100, 1, 0, {{kButtonTemplate, 10, 10, 1, 1}, {kImageTemplate, 100, 10, 2, 6}}, {}},
            {kHigh, 200, 100, 1, 0, {{kButtonTemplate, 10, 10, 1, 1}, {kClickTemplate, 100, 10, 2, 9}}, {}},
            {kScroll, 300, 40, 1, 0, {{kThumbTemplate, 0, 0, 1, 5}}, {}},
            {kChatLarge, 100, 100, 1, 0, {{kTextTemplate, 0, 0, 1, 6}}, {}},
            {kNotice,
             300,
             150,
             200,
             0,
             {{kButtonTemplate, 20, 100, 1, 1}, {kButtonTemplate, 200, 100, 2, 1}, {kTextTemplate, 10, 10, 3, 6}},
             {}},
            {kNoticeOk, 300, 150, 200, 0, {{kButtonTemplate, 120, 100, 1, 1}, {kTextTemplate, 10, 10, 2, 6}}, {}},
            {kChatInput, 300, 30, 1, 0, {{kEditTemplate, 5, 5, 6, 3}}, {}},
            {kChatSmall, 100, 100, 1, 0, {{kTextTemplate, 0, 0, 1, 6}}, {}},
        };
        // ASSERT_TRUE only returns from this helper, so callers continue after a failed load.
        ASSERT_TRUE(Load(layout));
    }

    // One update: the cursor and buttons through the window layer, the engine's input update,
    // then the manager's.
    void Step(sPoint at, bool left = false, bool right = false)
    {
        // The cursor and buttons are set before QuorInput::UpdateInput, so the engine samples the
        // new state. The manager's UpDate then reads what UpdateInput recorded. Swapping the last
        // two calls would route the previous update's mouse.
        SetCursorPos(at.x, at.y);
        Win32_SetKeyDown(VK_LBUTTON, left);
        Win32_SetKeyDown(VK_RBUTTON, right);
        QuorInput::UpdateInput();
        m_manager->UpDate();
    }
    // Hover, press, release: what the release posted.
    std::vector<UIPost> Click(sPoint at)
    {
        // Three updates are needed because a button posts on release, after it has seen a press.
        // The first update is the hover, which also makes the frame captured before the press.
        Step(at);
        Step(at, true);
        Step(at);
        return DrainPosts();
    }
    CUIButton* Button(int frame, int id) { return Control<CUIButton>(frame, id); }
    const sRect& BackgroundRect(int frame) { return Frame(frame)->GetBackground()->GetRect(); }
    std::string TextOf(int frame, int id)
    {
        CUIControl* control = Frame(frame)->FindControl(id);
        return control != nullptr ? control->GetText().GetLineText(0) : "<none>";
    }
    // The size the text takes in Arial of the given height.
    static sSize SizeIn(const char* text, int height)
    {
        // A throwaway CText2D lays the text out in Arial at the given height. Tests compare a
        // control's text size against this measure, not against fixed pixel numbers.
        CText2D reference;
        sRect rect{0, 0, 300, 40};
        reference.SetText(&rect, 0xF00F00, text, GetFont("Arial", height), 0xFFFFFFFF, 0);
        return reference.GetSize();
    }
    std::vector<const void*> DrawnBuffers()
    {
        std::vector<const void*> drawn;
        // Each DrawPrimitive is charged to the last buffer bound by SetStreamSource. A draw made
        // before any bind records nullptr.
        const void* bound = nullptr;
        for (const RecordedCall& call : m_device.Calls()) {
            if (call.call == D3DCall::SetStreamSource) {
                bound = call.object;
            } else if (call.call == D3DCall::DrawPrimitive) {
                drawn.push_back(bound);
            }
        }
        return drawn;
    }
    // The frames whose backgrounds SpecialDraw drew, in its order.
    std::vector<int> DrawnFrames(std::initializer_list<int> frames)
    {
        m_device.ClearCalls();
        m_manager->SpecialDraw();
        std::vector<int> order;
        // The order follows the draw calls. A frame whose background was drawn twice appears
        // twice, and frames outside the given list are ignored.
        for (const void* buffer : DrawnBuffers()) {
            for (int frame : frames) {
                if (buffer == Frame(frame)->GetBackground()->GetVertexBuffer()) {
                    order.push_back(frame);
                }
            }
        }
        return order;
    }
};

TEST_F(UIManagerTest, ShowForwardShowCloseAllAndControls)
{
    LoadStandard();
    // CloseAll only empties the two lists. The frame count is taken here to prove the frames
    // themselves survive.
    const std::size_t frames = m_manager->FrameCount();
    m_manager->CloseAll();
    EXPECT_TRUE(m_manager->ShownList().empty());
    EXPECT_TRUE(m_manager->FrontList().empty());
    EXPECT_EQ(m_manager->FrameCount(), frames);
    EXPECT_FALSE(m_manager->IsShow(kLow, -1));
    // kept: the backgrounds keep their flags.
    EXPECT_TRUE(Frame(kLow)->GetBackground()->IsVisible());

    // The second pass repeats the same Show and ForwardShow calls. Matching lists then show that a
    // repeated call adds no second entry.
    for (int i = 0; i < 2; ++i) {
        m_manager->Show(kLow, -1);
        m_manager->ForwardShow(kNotice);
        EXPECT_EQ(Keys(m_manager->ShownList()), std::vector<int>{kLow}) << i;
        EXPECT_EQ(Keys(m_manager->FrontList()), std::vector<int>{kNotice}) << i;
    }
    EXPECT_TRUE(m_manager->IsShow(kLow, -1));
    EXPECT_TRUE(m_manager->IsShow(kNotice, -1));

    // Hide makes the background invisible; Show brings it back.
    m_manager->Hide(kLow, -1);
    EXPECT_FALSE(Frame(kLow)->GetBackground()->IsVisible());
    EXPECT_FALSE(m_manager->IsShow(kLow, -1));
    m_manager->Show(kLow, -1);
    EXPECT_TRUE(Frame(kLow)->GetBackground()->IsVisible());

    // Single controls: their visible flag, answered only while the frame is on screen.
    m_manager->Hide(kLow, 1);
    EXPECT_FALSE(Button(kLow, 1)->IsVisible());
    EXPECT_FALSE(m_manager->IsShow(kLow, 1));
    EXPECT_TRUE(m_manager->IsShow(kLow, 2));
    m_manager->Show(kLow, 1);
    EXPECT_TRUE(m_manager->IsShow(kLow, 1));
    m_manager->Show(kHigh, 1);
    EXPECT_TRUE(Button(kHigh, 1)->IsVisible());
    EXPECT_FALSE(m_manager->IsShow(kHigh, 1));
}

TEST_F(UIManagerTest, HidingReturnsAPressedButtonAndTakesItsTooltipDown)
{
    // Each pass loads afresh and shows kLow through a different list. Hide is checked to clear it
    // from whichever list holds it.
    for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "front frame" : "shown frame");
        LoadStandard();
        m_manager->CloseAll();
        if (front) {
            m_manager->ForwardShow(kLow);
        } else {
            m_manager->Show(kLow, -1);
        }
        m_manager->SetToolTip(kLow, 1, 0, "Close", 0);
        // A hover first, then a press, so the button is pressed and its tooltip up before Hide.
        // Without the hover the tooltip flag would not be 1 yet.
        Step({20, 20});
        Step({20, 20}, true);
        ASSERT_EQ(Button(kLow, 1)->GetState(), UI_BUTTON_PRESSED);
        ASSERT_EQ(g_bUIToolTipShown, 1);
        m_manager->Hide(kLow, -1);
        EXPECT_EQ(Button(kLow, 1)->GetState(), UI_BUTTON_NORMAL);
        EXPECT_FALSE(Button(kLow, 1)->IsToolTipShown());
        EXPECT_EQ(g_bUIToolTipShown, 0);
        EXPECT_FALSE(m_manager->IsInShownList(kLow));
        EXPECT_FALSE(m_manager->IsInFrontList(kLow));
        EXPECT_FALSE(Frame(kLow)->GetBackground()->IsVisible());
        // Globals like g_bUIToolTipShown and g_nPressedFrame outlive the manager. They are reset
        // before the next pass loads again.
        ResetGlobals();
    }
}

TEST_F(UIManagerTest, MissingFramesAndControlsAnswerNothing)
{
    LoadStandard();
    // The tooltip and cursor are set on a real control so that, after the loop, they can be
    // checked as untouched.
    m_manager->SetToolTip(kLow, 1, 0, "Close", 0);
    SetCursorPos(20, 20);
    // There are three misses: a frame id not loaded with the whole frame asked for, the same
    // missing frame with a control, and a loaded frame with a control id it lacks.
    const std::pair<int, int> targets[] = {{999, -1}, {999, 1}, {kLow, 99}};
    for (const auto& [frame, control] : targets) {
        SCOPED_TRACE(testing::Message() << frame << "/" << control);
        // 7 is a marker here. Any write by a missed call would change it, and the check below
        // would fail.
        g_nPressedFrame = 7;
        EXPECT_FALSE(m_manager->IsShow(frame, control));
        EXPECT_FALSE(m_manager->IsMouseOn(frame, control));
        EXPECT_FALSE(m_manager->IsFocus(frame, control));
        EXPECT_EQ(m_manager->GetData(frame, control, UIGET_TEXTURE), 0);
        // The RECT and the char buffer start with known values. A miss must leave both as they
        // were, not zero them.
        RECT rect{1, 2, 3, 4};
        m_manager->GetRegionData(frame, control, rect);
        EXPECT_EQ(rect.left, 1);
        EXPECT_EQ(rect.bottom, 4);
        char buffer[8] = "keep";
        m_manager->GetString(frame, control, buffer, UIGET_TEXT);
        EXPECT_STREQ(buffer, "keep");
        // The string overload answers an empty std::string for a miss, while the buffer overload
        // writes nothing.
        EXPECT_EQ(m_manager->GetString(frame, control, UIGET_TEXT), "");
        m_manager->SetString(frame, control, "x", 0);
        m_manager->SetData(frame, control, UISET_MOVE_BY, 5, 5, 0);
        m_manager->Hide(frame, control);
        m_manager->SetFocus(frame, control);
        m_manager->SetReleaseFocus(frame, control);
        EXPECT_EQ(g_nPressedFrame, 7);
        EXPECT_EQ(m_manager->GetCapturedFrame(), 0);
    }
    // The existing window and control were left alone.
    EXPECT_EQ(Button(kLow, 1)->GetRect(), (sRect{10, 10, 49, 29}));
    EXPECT_EQ(Button(kLow, 1)->GetToolTipTitle(), "Close");
    EXPECT_TRUE(m_manager->IsShow(kLow, 1));
    // The answers exist for a real control.
    EXPECT_TRUE(m_manager->IsMouseOn(kLow, 1));
    EXPECT_EQ(m_manager->GetData(kLow, 1, UIGET_TEXTURE), kRedTexture);
    RECT rect{};
    m_manager->GetRegionData(kLow, 1, rect);
    EXPECT_EQ(rect.right, 49);

    // A notice without its frame.
    g_nPostMsg = 9;
    EXPECT_FALSE(m_manager->ShowNotice("text", 57, 3, 400, 300));
    EXPECT_FALSE(m_manager->IsNotice());
    EXPECT_EQ(g_nPostMsg, 9);
}

TEST_F(UIManagerTest, RoutingOrderCaptureAndThePressedFrame)
{
    // In each case kLow and kHigh are shown at the same place, so their buttons overlap. The case
    // picks which frame wins the cursor and what becomes captured.
    struct Case {
        const char* name;
        bool noticeInFront; // the notice window in front over both
        sPoint cursor;
        bool press;
        int litFrame; // whose button is over or pressed, 0 none
        int pressedFrame;
        int captured;
    } const cases[] = {
        {"the higher shown frame first", false, {20, 20}, false, kHigh, kHigh, kHigh},
        {"pressing it", false, {20, 20}, true, kHigh, kHigh, kHigh},
        {"the front list before the shown list", true, {20, 20}, false, 0, kNotice, kNotice},
        {"a background alone captures none", false, {180, 80}, false, 0, kHigh, -1},
        {"over no frame", false, {600, 600}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadStandard();
        m_manager->CloseAll();
        m_manager->Show(kLow, -1);
        m_manager->Show(kHigh, -1);
        if (c.noticeInFront) {
            // The notice is moved to (0, 0) so its background covers (20, 20). The expectations
            // then show that neither button lights while the front list holds it.
            m_manager->SetPosition(kNotice, 0, 0);
            m_manager->ForwardShow(kNotice);
        }
        Step(c.cursor);
        if (c.press) {
            Step(c.cursor, true);
        }
        const int lit = c.press ? UI_BUTTON_PRESSED : UI_BUTTON_OVER;
        // Only kHigh's button can ever light. kLow's stays normal in every case, even though the
        // cursor is over it too.
        EXPECT_EQ(Button(kHigh, 1)->GetState(), c.litFrame == kHigh ? lit : UI_BUTTON_NORMAL);
        EXPECT_EQ(Button(kLow, 1)->GetState(), UI_BUTTON_NORMAL);
        EXPECT_EQ(g_nPressedFrame, c.pressedFrame);
        EXPECT_EQ(m_manager->GetCapturedFrame(), c.captured);
        ResetGlobals();
    }
}

TEST_F(UIManagerTest, AClickThatFiredDoesNotStopTheLoop)
{
    LoadStandard();
    m_manager->CloseAll();
    m_manager->Show(kLow, -1);
    m_manager->Show(kHigh, -1);
    // The click area of the higher window fires; the lower window still gets the record,
    // and its image under the cursor captures.
    Step({120, 30}, true);
    EXPECT_EQ(DrainPosts(), (std::vector<UIPost>{{kHigh, 2}}));
    EXPECT_EQ(m_manager->GetCapturedFrame(), kLow);
}

TEST_F(UIManagerTest, AScrollBarDragGoesOnForOneUpdateAfterItsFrame)
{
    LoadStandard();
    m_manager->CloseAll();
    m_manager->Show(kScroll, -1);
    // The mode and value are set so the scroll bar posts the value 7 while it drags.
    m_manager->SetData(kScroll, 1, UISET_MODE, 0, 0, 0);
    m_manager->SetData(kScroll, 1, UISET_VALUE, 7, 0, 0);
    Step({5, 5}, true);
    EXPECT_EQ(DrainPosts(), (std::vector<UIPost>{{kScroll, 7}}));
    EXPECT_EQ(m_manager->GetCapturedFrame(), kScroll);
    // Off the frame: the captured update drags once more.
    Step({200, 60}, true);
    EXPECT_EQ(DrainPosts(), (std::vector<UIPost>{{kScroll, 7}}));
    EXPECT_EQ(m_manager->GetCapturedFrame(), 0);
    // After the capture is gone nothing posts, but the bar keeps its dragging flag because the
    // button is still down.
    Step({220, 70}, true);
    EXPECT_TRUE(DrainPosts().empty());
    EXPECT_TRUE(Control<CUIScrollBar>(kScroll, 1)->IsDragging());
}

TEST_F(UIManagerTest, TypingFreezesHoverAndAPressEndsItFirst)
{
    LoadStandard();
    m_manager->CloseAll();
    m_manager->Show(kLow, -1);
    m_manager->SetPosition(kChatInput, 300, 300);
    m_manager->Show(kChatInput, -1);
    // Focusing the edit box also makes its frame the captured one, as the next check shows.
    m_manager->SetFocus(kChatInput, 6);
    ASSERT_TRUE(m_manager->IsOnEditing());
    ASSERT_TRUE(m_manager->IsFocus(kChatInput, 6));
    EXPECT_EQ(m_manager->GetCapturedFrame(), kChatInput);
    // 44 is a marker no loaded frame uses. While typing, a hover must not overwrite it.
    g_nPressedFrame = 44;
    // Hovering lights nothing while the box has the focus, and the pressed frame stays.
    Step({20, 20});
    EXPECT_EQ(Button(kLow, 1)->GetState(), UI_BUTTON_NORMAL);
    EXPECT_EQ(g_nPressedFrame, 44);
    EXPECT_TRUE(m_manager->IsOnEditing());
    EXPECT_EQ(m_manager->GetCapturedFrame(), kChatInput);
    // A press ends the typing, then presses the button.
    Step({20, 20}, true);
    EXPECT_FALSE(m_manager->IsOnEditing());
    EXPECT_FALSE(m_manager->IsFocus(kChatInput, 6));
    EXPECT_EQ(Button(kLow, 1)->GetState(), UI_BUTTON_PRESSED);
    EXPECT_EQ(g_nPressedFrame, kLow);
    Step({20, 20});
    EXPECT_EQ(DrainPosts(), (std::vector<UIPost>{{kLow, 1}}));
    // A right press ends it as well.
    m_manager->SetFocus(kChatInput, 6);
    // (900, 700) is over no frame. The right press ends typing there without any frame taking it.
    Step({900, 700}, false, true);
    EXPECT_FALSE(m_manager->IsOnEditing());
    // SetReleaseFocus gives it up without a press.
    m_manager->SetFocus(kChatInput, 6);
    m_manager->SetReleaseFocus(kChatInput, 6);
    EXPECT_FALSE(m_manager->IsOnEditing());
}

TEST_F(UIManagerTest, GetStringIsBoundedByItsBuffer)
{
    LoadStandard();
    // The text is "ab", two bytes at or above 0x80, then "cd". The size cases show that those two
    // bytes are copied together or not at all.
    m_manager->SetString(kChatInput, 6,
                         "ab\xB0\xA1"
                         "cd",
                         GetFont("Arial", 15));
    struct Case {
        std::size_t size;
        const char* expected;
    } const cases[] = {
        {1, ""},
        {3, "ab"},
        {4, "ab"},
        {5, "ab\xB0\xA1"},
        {6, "ab\xB0\xA1"
            "c"},
        {64, "ab\xB0\xA1"
             "cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<char> buffer(c.size + 1, 'z');
        m_manager->GetString(kChatInput, 6, buffer.data(), c.size, UIGET_TEXT);
        EXPECT_STREQ(buffer.data(), c.expected);
        EXPECT_EQ(buffer[c.size], 'z') << "written past the buffer";
    }
    // This overload takes its bound from the array, so 4 bytes give "ab" just as the size-4 case
    // above.
    char array[4];
    m_manager->GetString(kChatInput, 6, array, UIGET_TEXT);
    EXPECT_STREQ(array, "ab");
    // The std::string overload has no bound and returns the whole text.
    EXPECT_EQ(m_manager->GetString(kChatInput, 6, UIGET_TEXT), "ab\xB0\xA1"
                                                               "cd");
}

TEST_F(UIManagerTest, MouseOnFrameLeavesOutTheChatLogs)
{
    LoadStandard();
    m_manager->CloseAll();
    m_manager->Show(kLow, -1);
    // The chat logs are moved clear of kLow and of each other: the large one to (500, 0) to (599,
    // 99), the small one to (500, 200) to (599, 299).
    m_manager->SetPosition(kChatLarge, 500, 0);
    m_manager->Show(kChatLarge, -1);
    m_manager->SetPosition(kChatSmall, 500, 200);
    m_manager->Show(kChatSmall, -1);
    struct Case {
        sPoint cursor;
        int pressedFrame;
        bool onFrame;
    } const cases[] = {
        {{550, 50}, kChatLarge, false},
        {{550, 250}, kChatSmall, false},
        {{150, 80}, kLow, true},
        {{900, 700}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        Step(c.cursor);
        EXPECT_EQ(g_nPressedFrame, c.pressedFrame);
        EXPECT_EQ(m_manager->IsMouseOnFrame(-1), c.onFrame);
        EXPECT_EQ(m_manager->IsMouseOnFrame(kLow), c.onFrame);
    }
}

TEST_F(UIManagerTest, NoticesFillTheirControls)
{
    struct Case {
        BYTE type;
        int frame;
        std::vector<std::pair<int, const char*>> texts;
    } const cases[] = {
        {55, kNotice, {{1, "Ok"}, {2, "Cancel"}, {3, "Buy?"}}},
        {56, kNoticeOk, {{1, "Ok"}, {2, "Buy?"}}},
        {60, kNotice, {{1, "Teach-Student"}, {2, "Lovers"}, {3, "Buy?"}}},
        {61, kNotice, {{1, "End Relationship"}, {2, "Cancel"}, {3, "Buy?"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        LoadStandard();
        m_manager->CloseAll();
        ASSERT_TRUE(m_manager->ShowNotice("Buy?", c.type, 4, 400, 300));
        for (const auto& [id, text] : c.texts) {
            EXPECT_EQ(TextOf(c.frame, id), text) << id;
            // Each label must take the size it would have in 15-pixel Arial, so the notice lays
            // its text out in that font.
            EXPECT_EQ(Frame(c.frame)->FindControl(id)->GetText().GetSize(), SizeIn(text, 15)) << id;
        }
        EXPECT_EQ(BackgroundRect(c.frame).left, 400);
        EXPECT_EQ(BackgroundRect(c.frame).top, 300);
        // The controls moved with it.
        EXPECT_EQ(Frame(c.frame)->FindControl(1)->GetRect().left, c.frame == kNotice ? 420 : 520);
        EXPECT_EQ(Keys(m_manager->FrontList()), std::vector<int>{c.frame});
        EXPECT_TRUE(m_manager->IsNotice());
        EXPECT_EQ(g_nPostMsg, 4);
        ResetGlobals();
    }
}

TEST_F(UIManagerTest, NoticeRefusedWhileItsFrameIsOnScreen)
{
    LoadStandard();
    m_manager->CloseAll();
    m_manager->SetString(kNotice, 3, "before", GetFont("Arial", 15));
    // Shown through the shown list and not as a notice. ShowNotice must then leave its text, post
    // value and position (left still 0) alone.
    m_manager->Show(kNotice, -1);
    g_nPostMsg = 9;
    EXPECT_FALSE(m_manager->ShowNotice("after", 55, 3, 400, 300));
    EXPECT_EQ(TextOf(kNotice, 3), "before");
    EXPECT_EQ(g_nPostMsg, 9);
    EXPECT_FALSE(m_manager->IsNotice());
    EXPECT_EQ(BackgroundRect(kNotice).left, 0);
}

TEST_F(UIManagerTest, AControlsTextIsAnsweredAsItsLaidOutLines)
{
    LoadStandard();
    // A newline makes two laid-out lines. GetString joins them back with the newline between.
    m_manager->SetString(kNotice, 3, "first\nsecond", GetFont("Arial", 15));
    EXPECT_EQ(m_manager->GetString(kNotice, 3, UIGET_TEXT), "first\nsecond");
    m_manager->SetString(kNotice, 3, "", GetFont("Arial", 15));
    EXPECT_EQ(m_manager->GetString(kNotice, 3, UIGET_TEXT), "");
}

TEST_F(UIManagerTest, RelationNoticesRefusedWhileTheConfirmationIsOpen)
{
    for (const BYTE type : {BYTE{60}, BYTE{61}}) {
        SCOPED_TRACE(static_cast<int>(type));
        LoadStandard();
        m_manager->CloseAll();
        // Type 55 fills kNotice with post value 1. The relation types 60 and 61 would fill the
        // same frame.
        ASSERT_TRUE(m_manager->ShowNotice("pending trade", 55, 1, 400, 300));
        // Both fill frame 55: the open confirmation keeps its text, buttons and kind.
        EXPECT_FALSE(m_manager->ShowNotice("relation", type, 33, 10, 20));
        EXPECT_EQ(TextOf(kNotice, 3), "pending trade");
        EXPECT_EQ(TextOf(kNotice, 1), "Ok");
        EXPECT_EQ(g_nPostMsg, 1);
        EXPECT_EQ(BackgroundRect(kNotice).left, 400);
        // Once it is hidden they are shown.
        m_manager->HideNotice(kNotice);
        EXPECT_TRUE(m_manager->ShowNotice("relation", type, 33, 10, 20));
        EXPECT_EQ(TextOf(kNotice, 3), "relation");
        EXPECT_EQ(g_nPostMsg, 33);
        EXPECT_TRUE(m_manager->IsInFrontList(kNotice));
        ResetGlobals();
    }
}

TEST_F(UIManagerTest, NoticeClickCarriesThePostValueOnceAndHideNoticeClears)
{
    LoadStandard();
    m_manager->CloseAll();
    ASSERT_TRUE(m_manager->ShowNotice("Buy?", 55, 3, 400, 300));
    // (425, 405) is inside Ok, which spans (420, 400) to (459, 419) once the notice sits at (400,
    // 300).
    const sPoint ok{425, 405};
    // The first click posts 0x30001 and sets g_nPostMsg to 0. A second click on the same open
    // notice posts only 1.
    EXPECT_EQ(Click(ok), (std::vector<UIPost>{{kNotice, 0x30001}}));
    EXPECT_EQ(g_nPostMsg, 0);
    EXPECT_EQ(Click(ok), (std::vector<UIPost>{{kNotice, 1}}));
    // Only HideNotice takes the flag down, with the post value.
    EXPECT_TRUE(m_manager->IsNotice());
    // A post value set just before HideNotice is cleared by it as well.
    m_manager->SetPostMsg(5);
    m_manager->HideNotice(kNotice);
    EXPECT_FALSE(m_manager->IsNotice());
    EXPECT_EQ(g_nPostMsg, 0);
    EXPECT_FALSE(m_manager->IsShow(kNotice, -1));
    // After HideNotice the frame is off screen, so a click at the Ok spot posts nothing.
    EXPECT_TRUE(Click(ok).empty());
}

TEST_F(UIManagerTest, ANoticeIsDrawnAndClickedAboveTheOtherFrontFrames)
{
    struct Case {
        BYTE type;
        int frame;
        sPoint ok; // the middle of its Ok at (400, 300)
        bool typing; // a front frame's edit box under the Ok has the focus
    } const cases[] = {
        {55, kNotice, {440, 410}, false},
        {56, kNoticeOk, {540, 410}, false},
        {56, kNoticeOk, {540, 410}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << (c.typing ? " typing" : ""));
        LoadStandard();
        m_manager->CloseAll();
        // Two front frames of higher ids, the higher one right over the Ok.
        m_manager->SetPosition(kChatSmall, c.ok.x - 50, c.ok.y - 50);
        m_manager->ForwardShow(kChatSmall);
        m_manager->ForwardShow(kChatInput);
        if (c.typing) {
            // In the typing case the edit box, at (5, 5) in its frame, is moved over the Ok, and
            // it holds the focus when the notice opens.
            m_manager->SetPosition(kChatInput, c.ok.x - 50, c.ok.y - 10);
            m_manager->SetFocus(kChatInput, 6);
        }
        ASSERT_TRUE(m_manager->ShowNotice("Trade?", c.type, 3, 400, 300));
        // While it is a notice, its frame is drawn after the other front frames, which are in
        // ascending id order. The notice is therefore on top of both.
        EXPECT_EQ(DrawnFrames({kChatInput, kChatSmall, c.frame}), (std::vector<int>{kChatInput, kChatSmall, c.frame}));
        // The click at the Ok reaches the notice despite the higher front frames under the cursor,
        // and in the typing case it also ends the typing.
        EXPECT_EQ(Click(c.ok), (std::vector<UIPost>{{static_cast<WPARAM>(c.frame), 0x30001}}));
        EXPECT_FALSE(m_manager->IsOnEditing());

        // Once hidden it is an ordinary front frame again.
        m_manager->HideNotice(static_cast<BYTE>(c.frame));
        m_manager->ForwardShow(c.frame);
        // Shown again with ForwardShow after HideNotice, the frame falls back to id order, and 55
        // or 56 comes before 63 and 80.
        EXPECT_EQ(DrawnFrames({kChatInput, kChatSmall, c.frame}), (std::vector<int>{c.frame, kChatInput, kChatSmall}));
    }
}

TEST_F(UIManagerTest, RingMenuItemsAroundTheCentre)
{
    struct Case {
        int n;
        std::vector<sPoint> centres; // from (x, y)
    } const cases[] = {
        {0, {}},
        {1, {{0, -40}}},
        {3, {{0, -40}, {34, 19}, {-34, 20}}},
    };
    const sUIPopItem items[] = {{1, kRedTexture, "Trade"}, {0, kBlueTexture, "Party"}, {1, kRedTexture, "Whisper"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        LoadStandard();
        const std::size_t frames = m_manager->FrameCount();
        // n = 0 still builds the ring frame, with no controls. The background is always 120 by 120
        // about (500, 400), whatever the count.
        m_manager->MakePopMenuItems(500, 400, kRing, c.n, items);
        ASSERT_TRUE(m_manager->IsPopMenu());
        EXPECT_EQ(m_manager->FrameCount(), frames + 1);
        EXPECT_TRUE(m_manager->IsInFrontList(kRing));
        EXPECT_EQ(BackgroundRect(kRing), (sRect{440, 340, 560, 460}));
        EXPECT_EQ(Frame(kRing)->GetBackground()->GetAlpha(), 1);
        ASSERT_EQ(Frame(kRing)->GetControlCount(), c.n);
        for (int i = 0; i < c.n; ++i) {
            CUIControl* item = Frame(kRing)->FindControl(i);
            ASSERT_NE(item, nullptr);
            const sPoint& centre = c.centres[static_cast<std::size_t>(i)];
            EXPECT_EQ(item->GetRect(), CentredOn(500 + centre.x, 400 + centre.y, 26)) << i;
            EXPECT_EQ(item->GetAlpha(), 255);
            EXPECT_EQ(item->GetToolTipTitle(), items[i].pText);
            // Items with nIsButton set become buttons: their texture is kRedTexture + 1 and they
            // ignore their first two presses. The others become images carrying the given texture.
            if (items[i].nIsButton != 0) {
                ASSERT_EQ(item->GetKind(), UI_KIND_BUTTON);
                EXPECT_EQ(item->GetTextureId(), kRedTexture + 1);
                EXPECT_EQ(static_cast<CUIButton*>(item)->GetIgnoreCount(), 2);
            } else {
                EXPECT_EQ(item->GetKind(), UI_KIND_IMAGE);
                EXPECT_EQ(item->GetTextureId(), kBlueTexture);
            }
        }
        ResetGlobals();
    }
}

TEST_F(UIManagerTest, RingMenuAgainWithItsIdAndItsIgnoredPresses)
{
    LoadStandard();
    m_manager->CloseAll();
    const std::size_t frames = m_manager->FrameCount();
    // The second MakePopMenu with the same id replaces the first ring. The count grows by one, not
    // two, and only the one new item remains.
    m_manager->MakePopMenu(300, 300, kRing, 3, 1, kRedTexture, "a", 1, kRedTexture, "b", 1, kRedTexture, "c");
    m_manager->MakePopMenu(500, 400, kRing, 1, 1, kRedTexture, "Trade");
    EXPECT_EQ(m_manager->FrameCount(), frames + 1);
    ASSERT_EQ(Frame(kRing)->GetControlCount(), 1);
    EXPECT_EQ(Frame(kRing)->FindControl(0)->GetRect(), CentredOn(500, 360, 26));
    EXPECT_EQ(Frame(kRing)->FindControl(0)->GetToolTipTitle(), "Trade");
    ASSERT_NE(Frame(kRing)->FindControl(0)->GetTexture(), nullptr);
    // The button ignores two presses made over it. kept: a hovered frame is captured, so the
    // press update offers it the record twice (captured, then in the front list) and one
    // press uses up both.
    const sPoint item{500, 360};
    EXPECT_TRUE(Click(item).empty());
    EXPECT_EQ(Button(kRing, 0)->GetIgnoreCount(), 0);
    EXPECT_EQ(Click(item), (std::vector<UIPost>{{kRing, 0}}));
    // Pressed where no update saw the cursor before, a press counts once.
    m_manager->MakePopMenu(500, 400, kRing, 1, 1, kRedTexture, "Trade");
    Step({900, 700});
    Step(item, true);
    Step({900, 700});
    // Only one ignored press is used up here, so the press posts nothing and one ignore remains.
    EXPECT_EQ(Button(kRing, 0)->GetIgnoreCount(), 1);
    EXPECT_TRUE(DrainPosts().empty());
}

TEST_F(UIManagerTest, SubMenuAndComboList)
{
    struct Case {
        const char* name;
        bool combo;
        int side;
        sRect background;
        int itemHeight;
        int itemWidth;
    } const cases[] = {
        {"sub-menu to the right", false, 1, {305, 200, 395, 344}, 36, 90},
        {"sub-menu to the left", false, 0, {220, 200, 310, 344}, 36, 90},
        {"combo list", true, 0, {200, 200, 300, 344}, 28, 100},
    };
    const sUIPopItem items[] = {{1, kRedTexture, "Trade"}, {0, kBlueTexture, "Party"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadStandard();
        if (c.combo) {
            // The combo list's background spans x 200 to 300 with items 100 wide and 28 high. The
            // items stack from the background's top.
            m_manager->MakePopComboMenuItems(100, 300, 200, kSub, 2, items);
        } else {
            m_manager->MakePopSubMenuItems(c.side, 300, 200, kSub, 2, items);
        }
        ASSERT_TRUE(m_manager->IsPopSubMenu());
        EXPECT_TRUE(m_manager->IsInFrontList(kSub));
        EXPECT_EQ(BackgroundRect(kSub), c.background);
        ASSERT_EQ(Frame(kSub)->GetControlCount(), 2);
        for (int i = 0; i < 2; ++i) {
            CUIControl* item = Frame(kSub)->FindControl(i);
            // Item i starts at the background's top plus i item heights, for example 200 + 36 =
            // 236 for the second sub-menu item.
            const int top = c.background.top + c.itemHeight * i;
            EXPECT_EQ(item->GetRect(),
                      (sRect{c.background.left, top, c.background.left + c.itemWidth, top + c.itemHeight}))
                << i;
            EXPECT_EQ(item->GetKind(), i == 0 ? UI_KIND_BUTTON : UI_KIND_IMAGE);
            EXPECT_EQ(TextOf(kSub, i), items[i].pText);
            EXPECT_EQ(item->GetText().GetSize(), SizeIn(items[i].pText, 15));
        }
        ResetGlobals();
    }
}

TEST_F(UIManagerTest, DeletingAPopUpTakesItsTooltipAndCaptureAlong)
{
    LoadStandard();
    m_manager->CloseAll();
    const std::size_t frames = m_manager->FrameCount();
    m_manager->MakePopMenu(500, 400, kRing, 1, 1, kRedTexture, "Trade");
    // (500, 360) is the single ring item's centre, 40 above (500, 400). Hovering it shows its
    // tooltip and captures the ring.
    Step({500, 360});
    ASSERT_EQ(g_bUIToolTipShown, 1);
    ASSERT_EQ(m_manager->GetCapturedFrame(), kRing);
    m_manager->DeletePopMenu();
    EXPECT_FALSE(m_manager->IsPopMenu());
    EXPECT_EQ(g_bUIToolTipShown, 0);
    EXPECT_EQ(m_manager->GetCapturedFrame(), 0);
    EXPECT_EQ(m_manager->FindFrame(kRing), nullptr);
    EXPECT_FALSE(m_manager->IsInFrontList(kRing));
    EXPECT_EQ(m_manager->FrameCount(), frames);

    m_manager->MakePopSubMenu(1, 300, 200, kSub, 1, 1, kRedTexture, "Trade");
    Step({320, 210});
    ASSERT_EQ(m_manager->GetCapturedFrame(), kSub);
    // The tooltip flag is forced on, so the check shows DeletePopSubMenu clears it whether or not
    // the hover had shown it.
    g_bUIToolTipShown = 1;
    m_manager->DeletePopSubMenu();
    EXPECT_FALSE(m_manager->IsPopSubMenu());
    EXPECT_EQ(g_bUIToolTipShown, 0);
    EXPECT_EQ(m_manager->GetCapturedFrame(), 0);
    EXPECT_EQ(m_manager->FindFrame(kSub), nullptr);
    // The next update routes without the deleted frames.
    Step({320, 210});
    EXPECT_EQ(g_nPressedFrame, 0);
}

TEST_F(UIManagerTest, PopUpBuildersRefuseALoadedWindowsId)
{
    LoadStandard();
    const std::size_t frames = m_manager->FrameCount();
    // Each builder is given the id of a loaded window. Each must build nothing and leave that
    // window's controls, rects and list membership as they were.
    m_manager->MakePopMenu(500, 400, kLow, 1, 1, kRedTexture, "Trade");
    m_manager->MakePopSubMenu(1, 300, 200, kHigh, 1, 1, kRedTexture, "Trade");
    m_manager->MakePopComboMenu(100, 300, 200, kHigh, 1, 1, kRedTexture, "Trade");
    EXPECT_FALSE(m_manager->IsPopMenu());
    EXPECT_FALSE(m_manager->IsPopSubMenu());
    EXPECT_EQ(m_manager->FrameCount(), frames);
    // The delete calls must not take down kLow or kHigh, even though they carry ids passed to the
    // builders.
    m_manager->DeletePopMenu();
    m_manager->DeletePopSubMenu();
    ASSERT_NE(Frame(kLow), nullptr);
    ASSERT_NE(Frame(kHigh), nullptr);
    EXPECT_EQ(Frame(kLow)->GetControlCount(), 2);
    EXPECT_EQ(Button(kLow, 1)->GetRect(), (sRect{10, 10, 49, 29}));
    EXPECT_FALSE(m_manager->IsInFrontList(kLow));
}

TEST_F(UIManagerTest, SpecialDrawDrawsTheFrontListThenTheTooltip)
{
    LoadStandard();
    m_manager->CloseAll();
    // kNoticeOk (56) goes into the front list before kNotice (55). The draw order still puts 55
    // first, so SpecialDraw draws by id, not by insertion.
    m_manager->ForwardShow(kNoticeOk);
    m_manager->ForwardShow(kNotice);
    m_manager->Show(kLow, -1);
    for (const bool tooltip : {false, true}) {
        SCOPED_TRACE(tooltip);
        g_bUIToolTipShown = tooltip ? 1 : 0;
        g_Device.Clear();
        m_device.ClearCalls();
        m_manager->SpecialDraw();
        const auto& calls = m_device.Calls();
        // The first ten recorded calls are the state setup, in this order, before any drawing.
        ASSERT_GE(calls.size(), 10u);
        const std::pair<D3DCall, std::pair<DWORD, DWORD>> states[] = {
            {D3DCall::SetRenderState, {D3DRS_ZENABLE, FALSE}},
            {D3DCall::SetRenderState, {D3DRS_ALPHATESTENABLE, FALSE}},
            {D3DCall::SetRenderState, {D3DRS_ALPHABLENDENABLE, TRUE}},
            {D3DCall::SetRenderState, {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}},
            {D3DCall::SetRenderState, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}},
            {D3DCall::SetRenderState, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}},
            {D3DCall::SetSamplerState, {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}},
            {D3DCall::SetSamplerState, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP}},
            {D3DCall::SetSamplerState, {D3DSAMP_MAGFILTER, D3DTEXF_POINT}},
            {D3DCall::SetSamplerState, {D3DSAMP_MINFILTER, D3DTEXF_POINT}},
        };
        for (std::size_t i = 0; i < std::size(states); ++i) {
            EXPECT_EQ(calls[i].call, states[i].first) << i;
            // A sampler state call carries the sampler index first, so its state and value sit one
            // argument later than for a render state.
            const bool sampler = calls[i].call == D3DCall::SetSamplerState;
            EXPECT_EQ(calls[i].args[sampler ? 1 : 0], states[i].second.first) << i;
            EXPECT_EQ(calls[i].args[sampler ? 2 : 1], states[i].second.second) << i;
        }
        const std::vector<const void*> drawn = DrawnBuffers();
        const void* noticeBackground = Frame(kNotice)->GetBackground()->GetVertexBuffer();
        const void* okBackground = Frame(kNoticeOk)->GetBackground()->GetVertexBuffer();
        const void* tooltipBox = g_pUIToolTip->GetVertexBuffer();
        const auto at = [&](const void* buffer) { return std::find(drawn.begin(), drawn.end(), buffer); };
        ASSERT_NE(at(noticeBackground), drawn.end());
        ASSERT_NE(at(okBackground), drawn.end());
        EXPECT_LT(at(noticeBackground), at(okBackground));
        // The shown list is Draw's.
        EXPECT_EQ(at(Frame(kLow)->GetBackground()->GetVertexBuffer()), drawn.end());
        if (tooltip) {
            ASSERT_NE(at(tooltipBox), drawn.end());
            // The tooltip box is the last thing drawn when the flag is set, so it lies above every
            // front frame.
            EXPECT_EQ(drawn.back(), tooltipBox);
        } else {
            EXPECT_EQ(at(tooltipBox), drawn.end());
        }
    }
}

TEST_F(UIManagerTest, DestroyAndReCreateOneFrameThenDestroyAll)
{
    LoadStandard();
    CUIButton* button = Button(kLow, 1);
    CUIControl* other = Button(kHigh, 1);
    ASSERT_NE(button->GetTexture(), nullptr);
    // Destroy with an id releases only that frame's device objects. The controls stay in place,
    // and kHigh's button keeps its texture.
    m_manager->Destroy(kLow);
    EXPECT_EQ(button->GetTexture(), nullptr);
    EXPECT_EQ(button->GetOverTexture(), nullptr);
    EXPECT_EQ(button->GetVertexBuffer(), nullptr);
    EXPECT_NE(other->GetTexture(), nullptr);
    // ReCreate builds new textures and buffers into the same control objects, which Draw then
    // uses.
    m_manager->ReCreate(kLow);
    EXPECT_NE(button->GetTexture(), nullptr);
    EXPECT_NE(button->GetPressedTexture(), nullptr);
    EXPECT_NE(button->GetVertexBuffer(), nullptr);
    g_Device.Clear();
    m_device.ClearCalls();
    m_manager->Draw();
    const std::vector<const void*> drawn = DrawnBuffers();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), button->GetVertexBuffer()), drawn.end());

    // Everything goes, and nothing names what went.
    m_manager->MakePopMenu(500, 400, kRing, 1, 1, kRedTexture, "Trade");
    m_manager->MakePopSubMenu(1, 300, 200, kSub, 1, 1, kRedTexture, "Trade");
    Step({500, 360});
    ASSERT_EQ(g_bUIToolTipShown, 1);
    m_manager->SetFocus(kChatInput, 6);
    ASSERT_TRUE(m_manager->IsOnEditing());
    // -1 destroys every frame and resets typing, both pop-ups, the capture, the pressed frame and
    // the tooltip flag.
    m_manager->Destroy(-1);
    EXPECT_FALSE(m_manager->IsOnEditing());
    EXPECT_EQ(m_manager->FrameCount(), 0u);
    EXPECT_TRUE(m_manager->ShownList().empty());
    EXPECT_TRUE(m_manager->FrontList().empty());
    EXPECT_FALSE(m_manager->IsPopMenu());
    EXPECT_FALSE(m_manager->IsPopSubMenu());
    EXPECT_EQ(m_manager->GetCapturedFrame(), 0);
    EXPECT_EQ(g_nPressedFrame, 0);
    EXPECT_EQ(g_bUIToolTipShown, 0);
    // An update, a special draw and a pop-up delete are then run with no frames left, and each
    // must get through.
    Step({500, 360}, true);
    m_manager->SpecialDraw();
    m_manager->DeletePopMenu();
}

} // namespace
