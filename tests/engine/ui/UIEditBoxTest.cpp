// The edit box driven as the window procedure drives it, through CUIManager::ProcessIME, with
// the focus taken by set-data and the focused box's frame given its hidden-mode input by hand.
#include "ui/UIEditBox.h"
#include "UILayoutFixture.h"
#include "ime/Imm.h"
#include "win32/Clock.h"

#include <string>
#include <vector>

namespace {

using namespace QuorUITest;
using QuorTools::UiLayout;

constexpr int kFrame = 1;
constexpr int kBox = 1;
constexpr int kOtherBox = 2;
constexpr int kChatFrame = 63;
constexpr int kChatBox = 6;

// "가", "나", "다" in code page 949.
const std::string kGa = "\xB0\xA1";
const std::string kNa = "\xB3\xAA";
const std::string kDa = "\xB4\xD9";

// Any window the input context answers for: the box only needs a non-null one.
HWND const kWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5A5A));

class UIEditBoxTest : public UILayoutFixture {
protected:
    void SetUp() override
    {
        m_now = 0xFFFFFF80u; // the caret's clock crosses the 32-bit wrap in the blink cases
        SetClockSource([this] { return m_now; });
        UILayoutFixture::SetUp();
        ImeTest_Reset();
        UiLayout layout;
        layout.templates = {Block(3, 1, 200, 20)};
        layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{1, 100, 100, kBox, 3}, {1, 100, 200, kOtherBox, 3}}, {}});
        layout.frames.push_back({kChatFrame, 400, 40, 1, 0, {{1, 10, 10, kChatBox, 3}}, {}});
        ASSERT_TRUE(Load(layout));
        m_box = Control<CUIEditBox>(kFrame, kBox);
        ASSERT_NE(m_box, nullptr);
    }
    void TearDown() override
    {
        UILayoutFixture::TearDown();
        ImeTest_Reset();
        SetClockSource({});
    }
    void SetText(int frame, int control, const std::string& text)
    {
        sUISetData data;
        data.nControlId = control;
        data.nCode = UISET_TEXT;
        data.pText = text.c_str();
        data.pFont = GetFont("Arial", 15);
        Frame(frame)->SetData(&data);
    }
    // Types the bytes as WM_CHAR messages; the answer of each.
    std::vector<int> Type(const std::string& bytes)
    {
        std::vector<int> answers;
        for (char c : bytes) {
            answers.push_back(m_manager->ProcessIME(kWindow, WM_CHAR, static_cast<unsigned char>(c), 1));
        }
        return answers;
    }
    void Compose(const std::string& composition, DWORD flags = GCS_COMPSTR)
    {
        ImeTest_SetComposition(composition);
        m_manager->ProcessIME(kWindow, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(flags));
    }
    // One update of the focused box's frame, at the given time.
    void Refresh(int frame, DWORD time)
    {
        sUIInput input;
        input.dwTime = time;
        Frame(frame)->Input(&input, UI_INPUT_HIDDEN);
    }
    std::string Get(int frame, int control, int code)
    {
        sUIGetData data;
        data.nControlId = control;
        data.nCode = code;
        Frame(frame)->GetData(&data);
        return data.szText;
    }

    DWORD m_now = 0;
    CUIEditBox* m_box = nullptr;
};

TEST_F(UIEditBoxTest, CharacterTable)
{
    const std::string nine(9, 'x');
    const std::string ten(10, 'x');
    const std::string eleven(11, 'x');
    // A refused character posts the box id plus UI_EDIT_FULL to frame 1, once per refused byte, so
    // a refused double-byte pair expects two such posts.
    const LPARAM full = kBox + UI_EDIT_FULL;
    // Each row sets its own byte maximum and numeric flag, types the bytes, then compares the
    // content, each WM_CHAR answer and the posts. A pair goes in whole or not at all: 8 + 2 = 10
    // fits a maximum of 10, but at 9 of 10 both bytes are refused. The content never passes 254
    // bytes. With 253 bytes and a maximum of 255, one letter fits and the next is refused. With
    // 254 bytes and a maximum of 1,000, nothing fits. A numeric box answers 0 for a letter and
    // drops bytes past its maximum without a post.
    struct Case {
        const char* what;
        int max;
        bool numeric;
        std::string before;
        std::string typed;
        std::string after;
        std::vector<LPARAM> posts;
        std::vector<int> answers;
    } const cases[] = {
        {"the maximum is reached", 10, false, nine, "a", nine + "a", {}, {1}},
        {"one past is refused", 10, false, ten, "b", ten, {full}, {1}},
        {"lead byte at 8 of 10, then its pair",
         10,
         false,
         std::string(8, 'x'),
         kGa,
         std::string(8, 'x') + kGa,
         {},
         {1, 1}},
        {"lead byte at 9 of 10: the pair is refused whole", 10, false, nine, kGa, nine, {full, full}, {1, 1}},
        {"a refused pair whose second byte is a letter leaves no letter",
         10,
         false,
         nine,
         "\x81\x41",
         nine,
         {full, full},
         {1, 1}},
        {"after a refused pair a single byte still fits",
         10,
         false,
         nine,
         kGa + "a",
         nine + "a",
         {full, full},
         {1, 1, 1}},
        {"lead byte at 10 of 10", 10, false, ten, kGa, ten, {full, full}, {1, 1}},
        {"a pair byte in the lead range",
         10,
         false,
         std::string(8, 'x'),
         "\xB0\xB0",
         std::string(8, 'x') + "\xB0\xB0",
         {},
         {1, 1}},
        {"pasted text stops at the maximum", 5, false, "", "abc" + kGa + "d", "abc" + kGa, {full}, {1, 1, 1, 1, 1, 1}},
        {"254 bytes with the maximum 255",
         255,
         false,
         std::string(253, 'x'),
         "ab",
         std::string(253, 'x') + "a",
         {full},
         {1, 1}},
        {"a pair that would pass 254 bytes",
         255,
         false,
         std::string(253, 'x'),
         kGa,
         std::string(253, 'x'),
         {full, full},
         {1, 1}},
        {"a pair that ends at 254 bytes",
         255,
         false,
         std::string(252, 'x'),
         kGa,
         std::string(252, 'x') + kGa,
         {},
         {1, 1}},
        {"254 bytes with the maximum 1,000",
         1000,
         false,
         std::string(254, 'x'),
         "a",
         std::string(254, 'x'),
         {full},
         {1}},
        {"numeric: a letter is declined, a digit taken", 3, true, "", "a5", "5", {}, {0, 1}},
        {"numeric: past the maximum bytes are dropped", 3, true, "12", "345", "123", {}, {1, 1, 1}},
        {"numeric: never past 254 bytes", 1000, true, std::string(254, '1'), "2", std::string(254, '1'), {}, {1}},
        {"backspace removes a pair", 255, false, "ab" + kGa, "\b", "ab", {}, {1}},
        {"backspace removes one byte", 255, false, kGa + "c", "\b", kGa, {}, {1}},
        {"backspace removes a lone lead byte", 255, false, "a\xB0", "\b", "a", {}, {1}},
        {"backspace on an empty text", 255, false, "", "\b", "", {kBox + UI_EDIT_EMPTY_BACK}, {1}},
        {"tab", 255, false, "ab", "\t", "ab", {UI_EDIT_TAB}, {0}},
        {"escape and the bar are declined", 255, false, "ab", "\x1B|", "ab", {}, {0, 0}},
        {"enter on an empty box", 255, false, "", "\r", "", {UI_EDIT_ACTIVATE}, {0}},
        {"enter after a letter", 255, false, "", "a\r", "a", {kBox}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(kFrame, kBox, "");
        Set(kFrame, kBox, UISET_MAX_LENGTH, c.max);
        Set(kFrame, kBox, UISET_NUMERIC, c.numeric ? 1 : 0);
        SetText(kFrame, kBox, c.before);
        // The row's starting text must go in whole under the row's own limits, so any cut seen in
        // after comes from typing alone.
        ASSERT_EQ(std::string(m_box->GetContent()), c.before);
        Set(kFrame, kBox, UISET_FOCUS, 1);
        // Taking the focus may post too; those posts are drained and dropped so that only the
        // typed bytes' posts are compared.
        DrainPosts();
        EXPECT_EQ(Type(c.typed), c.answers);
        EXPECT_EQ(std::string(m_box->GetContent()), c.after);
        std::vector<LPARAM> posts;
        for (const UIPost& post : DrainPosts()) {
            // Every post goes to frame 1 whatever its code, so only the param is kept for the
            // comparison.
            EXPECT_EQ(post.frame, static_cast<WPARAM>(kFrame));
            posts.push_back(post.param);
        }
        EXPECT_EQ(posts, c.posts);
        // The focus is given up at the end of each row, so the next row's set-data runs on an
        // unfocused box.
        Set(kFrame, kBox, UISET_FOCUS, 0);
    }
}

TEST_F(UIEditBoxTest, RefusalClearsTheComposition)
{
    // A maximum of 3 with "abc" typed leaves the box full. The refused "d" then empties the
    // pending composition as well as being dropped.
    Set(kFrame, kBox, UISET_MAX_LENGTH, 3);
    Set(kFrame, kBox, UISET_FOCUS, 1);
    Type("abc");
    Compose(kGa);
    EXPECT_EQ(std::string(m_box->GetComposition()), kGa);
    Type("d");
    EXPECT_EQ(std::string(m_box->GetComposition()), "");
    EXPECT_EQ(std::string(m_box->GetContent()), "abc");
}

TEST_F(UIEditBoxTest, EnterPostsTheClickFormAndActivatesAnInactiveBox)
{
    // OnChar is called directly rather than through ProcessIME, so the box gets the characters
    // though g_pFocusEdit is never set.
    SetText(kFrame, kBox, "ab");
    // Without the focus the box is not active: the first Enter activates it.
    EXPECT_FALSE(m_box->OnChar('\r'));
    EXPECT_TRUE(m_box->IsActive());
    EXPECT_TRUE(m_box->OnChar('\r'));
    // A non-zero g_nPostMsg goes into the next Enter's post as its upper 16 bits: 3 gives (3 <<
    // 16) + 1 = 196609. It is then reset to 0, so the following Enter posts the plain box id
    // again.
    g_nPostMsg = 3;
    EXPECT_TRUE(m_box->OnChar('\r'));
    EXPECT_EQ(g_nPostMsg, 0);
    EXPECT_TRUE(m_box->OnChar('\r'));
    const std::vector<UIPost> expected = {
        {kFrame, UI_EDIT_ACTIVATE}, {kFrame, kBox}, {kFrame, (3 << 16) + kBox}, {kFrame, kBox}};
    EXPECT_EQ(DrainPosts(), expected);
}

TEST_F(UIEditBoxTest, EnterInTheChatWindowKeepsTheLastLine)
{
    Set(kChatFrame, kChatBox, UISET_FOCUS, 1);
    // Whether Enter keeps the line depends on g_nPressedFrame, not on which frame holds the
    // focused box. At 63 the line is posted, kept as the last text and the content emptied.
    g_nPressedFrame = kChatFrame;
    Type(kGa + "b\r");
    EXPECT_EQ(DrainPosts(), (std::vector<UIPost>{{kChatFrame, kChatBox}}));
    auto* chat = Control<CUIEditBox>(kChatFrame, kChatBox);
    EXPECT_EQ(std::string(chat->GetContent()), "");
    // UIGET_LAST_TEXT returns the kept three-byte line, while UIGET_TEXT returns the now empty
    // content.
    EXPECT_EQ(Get(kChatFrame, kChatBox, UIGET_LAST_TEXT), kGa + "b");
    EXPECT_EQ(Get(kChatFrame, kChatBox, UIGET_TEXT), "");
    // Elsewhere Enter leaves the text where it is.
    g_nPressedFrame = kFrame;
    Type("c\r");
    EXPECT_EQ(std::string(chat->GetContent()), "c");
    // With another frame pressed, "c" and Enter leave the content as "c", and the kept line is
    // still the earlier one.
    EXPECT_EQ(Get(kChatFrame, kChatBox, UIGET_LAST_TEXT), kGa + "b");
}

TEST_F(UIEditBoxTest, NoFocusedBoxTakesNothing)
{
    // With g_pFocusEdit null the message is still answered 1, yet no box gets the character and
    // nothing is posted.
    EXPECT_EQ(m_manager->ProcessIME(kWindow, WM_CHAR, 'a', 1), 1);
    EXPECT_EQ(std::string(m_box->GetContent()), "");
    EXPECT_TRUE(DrainPosts().empty());
}

TEST_F(UIEditBoxTest, CompositionAndResult)
{
    Set(kFrame, kBox, UISET_FOCUS, 1);
    // A composition is kept to at most 9 bytes, cut back to the last whole pair. Eleven letters
    // keep nine. Five pairs are 10 bytes and keep four pairs, 8 bytes. A letter plus four pairs is
    // exactly 9 bytes and is kept whole.
    struct Case {
        const char* what;
        std::string composition;
        std::string kept;
    } const cases[] = {
        {"a syllable", kGa, kGa},
        {"cut to 9 bytes", "abcdefghijk", "abcdefghi"},
        {"never half a character", kGa + kNa + kDa + kGa + kNa, kGa + kNa + kDa + kGa},
        {"9 bytes ending in a pair", "a" + kGa + kNa + kDa + kGa, "a" + kGa + kNa + kDa + kGa},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Compose(c.composition);
        EXPECT_EQ(std::string(m_box->GetComposition()), c.kept);
    }
    // A result clears the composition; its characters come as WM_CHAR. With both flags the
    // new composition follows.
    ImeTest_SetResult(kGa);
    Compose(kNa, GCS_RESULTSTR | GCS_COMPSTR);
    EXPECT_EQ(std::string(m_box->GetComposition()), kNa);
    Compose(kNa, GCS_RESULTSTR);
    EXPECT_EQ(std::string(m_box->GetComposition()), "");
    // An empty result changes nothing.
    Compose(kDa);
    // The staged composition kNa is not read, since the flags lack GCS_COMPSTR, so kDa stays.
    ImeTest_SetResult("");
    Compose(kNa, GCS_RESULTSTR);
    EXPECT_EQ(std::string(m_box->GetComposition()), kDa);
    // Backspace clears it.
    Type("a\b");
    EXPECT_EQ(std::string(m_box->GetComposition()), "");
}

TEST_F(UIEditBoxTest, DisplayTable)
{
    // Focused rows end in "_" or " " for the caret. Unfocused rows show no caret cell, except a
    // composition alone, which still ends in a space. Password rows show one '*' per byte. In the
    // row with a maximum of 4, "abc" plus a pair would make 5 bytes, so the composition is left
    // out.
    struct Case {
        const char* what;
        bool focused;
        bool password;
        int max;
        std::string text;
        std::string composition;
        std::string caretOn; // the display with the caret shown
        std::string caretOff;
    } const cases[] = {
        {"focused text and composition", true, false, 255, "ab", kGa, "ab" + kGa + "_", "ab" + kGa + " "},
        {"focused, composition alone", true, false, 255, "", kGa, kGa + "_", kGa + " "},
        {"focused, nothing", true, false, 255, "", "", "_", " "},
        {"focused, no room for the composition", true, false, 4, "abc", kGa, "abc_", "abc "},
        {"unfocused text and composition", false, false, 255, "ab", kGa, "ab" + kGa, "ab" + kGa},
        {"unfocused composition alone", false, false, 255, "", kGa, kGa + " ", kGa + " "},
        {"password focused", true, true, 255, "abcd", "", "****_", "**** "},
        {"password unfocused", false, true, 255, "abcd", "", "****", "****"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The focus is taken before composing because Compose goes through ProcessIME, which
        // reaches only the focused box. Unfocused rows give it up afterwards.
        Set(kFrame, kBox, UISET_FOCUS, 1);
        Set(kFrame, kBox, UISET_MAX_LENGTH, c.max);
        SetText(kFrame, kBox, c.text);
        Compose(c.composition);
        if (c.password) {
            Set(kFrame, kBox, UISET_MODE, 0);
        }
        if (!c.focused) {
            Set(kFrame, kBox, UISET_FOCUS, 0);
        }
        // Two refreshes 301 ms apart show both caret phases.
        m_now += 1000;
        Refresh(kFrame, m_now);
        const std::string first = m_box->GetDisplay();
        Refresh(kFrame, m_now + 301);
        const std::string second = m_box->GetDisplay();
        // The phase left by the second refresh tells which capture had the caret: when it is 1 the
        // second capture is the caret-on one.
        EXPECT_EQ(m_box->GetCaretPhase() == 1 ? second : first, c.caretOn);
        EXPECT_EQ(m_box->GetCaretPhase() == 1 ? first : second, c.caretOff);
        EXPECT_EQ(std::string(m_box->GetText().GetLineText(0)), second);
        // A fresh box per row: password mode cannot be switched off.
        Load(QuorTools::UiLayout{{Block(3, 1, 200, 20)}, {{kFrame, 1024, 768, 1, 0, {{1, 100, 100, kBox, 3}}, {}}}});
        m_box = Control<CUIEditBox>(kFrame, kBox);
        ASSERT_NE(m_box, nullptr);
    }
}

TEST_F(UIEditBoxTest, PasswordIgnoresTheCompositionAndMasksAfterEachMessage)
{
    // Mode 7 gives password behaviour here, as mode 0 does in DisplayTable: the composition is
    // dropped on arrival.
    Set(kFrame, kBox, UISET_MODE, 7);
    Set(kFrame, kBox, UISET_FOCUS, 1);
    Compose(kGa);
    EXPECT_EQ(std::string(m_box->GetComposition()), "");
    m_manager->ProcessIME(kWindow, WM_KEYDOWN, 'A', 0);
    // A key-down alone leaves the display as one space, the caret in phase 0, since no refresh has
    // passed 300 ms.
    EXPECT_EQ(m_box->GetDisplay(), " ");
    Type("abcd");
    EXPECT_EQ(m_box->GetDisplay(), "****");
    // UIGET_TEXT returns the real bytes while the display holds only asterisks.
    EXPECT_EQ(Get(kFrame, kBox, UIGET_TEXT), "abcd");
}

TEST_F(UIEditBoxTest, CaretFlipsEvery300MsAcrossTheWrap)
{
    Set(kFrame, kBox, UISET_FOCUS, 1);
    // Steps are measured from the focus time, 0xFFFFFF80.
    const DWORD created = m_now;
    struct Step {
        DWORD time;
        int phase;
    } const steps[] = {
        {created + 300, 0}, // not more than 300 ms yet
        {created + 301, 1}, // past the wrap: 0x000000AD
        {created + 500, 1}, {created + 602, 0}, {created + 0x7FFFFFFFu, 1},
    };
    // The steps run in order. At +301, past the wrap, the phase flips to 1. At +500, only 199 ms
    // after that flip, it stays. At +602, 301 ms after the flip, it goes back to 0. At +0x7FFFFFFF
    // it flips again. These hold only if elapsed time is taken as a wrapping 32-bit difference.
    for (const Step& step : steps) {
        Refresh(kFrame, step.time);
        EXPECT_EQ(m_box->GetCaretPhase(), step.phase) << std::hex << step.time;
        EXPECT_EQ(m_box->GetDisplay(), step.phase == 1 ? "_" : " ");
    }
}

TEST_F(UIEditBoxTest, FocusMovesBetweenBoxes)
{
    auto* other = Control<CUIEditBox>(kFrame, kOtherBox);
    Type("a"); // no focus yet: nothing
    Set(kFrame, kBox, UISET_FOCUS, 1);
    // g_nPressedFrame and ProcessIME aside, g_pFocusEdit is where typed characters go once a box
    // takes the focus.
    EXPECT_EQ(g_pFocusEdit, m_box);
    Type("ab");
    // 301 ms after the focus the caret has flipped on, giving "ab_".
    Refresh(kFrame, m_now + 301);
    ASSERT_EQ(m_box->GetDisplay(), "ab_");

    // Focusing box 2 takes the focus and the active flag from box 1. Box 1's caret cell turns to a
    // space in both its display and its drawn line.
    Set(kFrame, kOtherBox, UISET_FOCUS, 1);
    EXPECT_EQ(g_pFocusEdit, other);
    EXPECT_FALSE(m_box->HasFocus());
    EXPECT_FALSE(m_box->IsActive());
    EXPECT_EQ(m_box->GetDisplay(), "ab ");
    EXPECT_EQ(std::string(m_box->GetText().GetLineText(0)), "ab ");
    EXPECT_TRUE(other->HasFocus());
    EXPECT_TRUE(other->IsActive());
    Type("c");
    EXPECT_EQ(std::string(other->GetContent()), "c");
    EXPECT_EQ(std::string(m_box->GetContent()), "ab");

    // Giving up a focus the box does not have leaves the focused box alone.
    Set(kFrame, kBox, UISET_FOCUS, 0);
    EXPECT_EQ(g_pFocusEdit, other);
    Set(kFrame, kOtherBox, UISET_FOCUS, 0);
    EXPECT_EQ(g_pFocusEdit, nullptr);
    Set(kFrame, kBox, UISET_FOCUS, 1);
    m_manager.reset(); // the focused box goes with its frame
    EXPECT_EQ(g_pFocusEdit, nullptr);
}

TEST_F(UIEditBoxTest, PressOnTheBoxTakesTheFocusWhenAllowed)
{
    // (150, 105) lies inside box 1, whose corner is at (100, 100).
    const UIStep press[] = {{{150, 105}, true, true}};
    // With focus-on-click off, the press only reaches the over state and no box gets the focus.
    // With it on, the press registers as pressed, takes the focus and leaves box 1 as the frame's
    // notified control.
    Set(kFrame, kBox, UISET_FOCUS_ON_CLICK, 0);
    std::vector<int> states;
    Play(Frame(kFrame), press, &states);
    EXPECT_EQ(g_pFocusEdit, nullptr);
    EXPECT_EQ(states, (std::vector<int>{UI_STATE_OVER}));
    Set(kFrame, kBox, UISET_FOCUS_ON_CLICK, 1);
    states.clear();
    Play(Frame(kFrame), press, &states);
    EXPECT_EQ(g_pFocusEdit, m_box);
    EXPECT_EQ(states, (std::vector<int>{UI_STATE_PRESSED}));
    EXPECT_EQ(Frame(kFrame)->GetNotifiedControl(), kBox);
}

TEST_F(UIEditBoxTest, TakingTheFocusPlacesTheCandidateWindowAtTheBox)
{
    // The engine window is set only around the focus call: the candidate area is placed when the
    // focus is taken and stays recorded after the handle is cleared.
    g_EngineInfo.hWnd = kWindow;
    Set(kFrame, kOtherBox, UISET_FOCUS, 1);
    g_EngineInfo.hWnd = nullptr;
    RECT area{};
    ASSERT_TRUE(ImeTest_CandidateArea(area));
    const sRect& rect = Control<CUIEditBox>(kFrame, kOtherBox)->GetRect();
    EXPECT_EQ(area.left, rect.left);
    EXPECT_EQ(area.top, rect.top);
    EXPECT_EQ(area.right, rect.right);
    EXPECT_EQ(area.bottom, rect.bottom);
}

TEST_F(UIEditBoxTest, UnchangedDisplayRendersNoGlyphs)
{
    Set(kFrame, kBox, UISET_FOCUS, 1);
    Type("abc");
    Refresh(kFrame, m_now + 1);
    // The texture count is taken after the first refresh at +1 ms, which renders the typed line
    // once.
    const std::size_t made = m_device.Count(D3DCall::CreateTexture);
    // Refreshes at +2 to +296 ms stay within 300 ms of the focus, so the display does not change
    // and no glyph texture may be created.
    for (DWORD t = 2; t < 300; t += 7) {
        Refresh(kFrame, m_now + t);
    }
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), made);
    Refresh(kFrame, m_now + 400); // the caret shows: the line is rendered again
    EXPECT_GT(m_device.Count(D3DCall::CreateTexture), made);
}

TEST_F(UIEditBoxTest, CandidateListPagesAndCloses)
{
    Set(kFrame, kBox, UISET_FOCUS, 1);
    std::vector<std::string> candidates;
    // Twenty two-byte candidates: lead bytes 0xB0 for the first ten and 0xB1 for the rest, second
    // bytes 0xA1 to 0xAA.
    for (int i = 0; i < 20; ++i) {
        candidates.push_back(std::string{static_cast<char>(0xB0 + i / 10), static_cast<char>(0xA1 + i % 10)});
    }
    ImeTest_SetCandidates(candidates);
    // page(first) is the text expected for one page: up to 9 candidates from first, only two (18
    // and 19) on the last page.
    auto page = [&](int first) {
        std::string text;
        for (int i = first; i < first + 9 && i < 20; ++i) {
            text += candidates[static_cast<std::size_t>(i)];
        }
        return text;
    };
    auto key = [&](int scan) {
        // A key the input method took arrives as VK_PROCESSKEY with the scan code in bits 16 to 23
        // and a repeat of 1. IMN_CHANGECANDIDATE follows so the box reloads its list.
        m_manager->ProcessIME(kWindow, WM_KEYDOWN, VK_PROCESSKEY, static_cast<LPARAM>(scan) << 16 | 1);
        m_manager->ProcessIME(kWindow, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 0);
    };
    m_manager->ProcessIME(kWindow, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0);
    EXPECT_EQ(m_box->GetCandidateTotal(), 20);
    EXPECT_EQ(Get(kFrame, kBox, UIGET_TEXT2), page(0));
    struct Step {
        int scan;
        int start;
    } const steps[] = {{0x4D, 9}, {0x51, 18}, {0x4D, 18}, {0x4B, 9}, {0x49, 0}, {0x49, 0}};
    for (const Step& step : steps) {
        key(step.scan);
        EXPECT_EQ(m_box->GetCandidatePageStart(), step.start);
        EXPECT_EQ(Get(kFrame, kBox, UIGET_TEXT2), page(step.start));
    }
    // Only keys the input method took page.
    m_manager->ProcessIME(kWindow, WM_KEYDOWN, VK_RIGHT, 0x4D << 16);
    EXPECT_EQ(m_box->GetCandidatePageStart(), 0);
    // Scan code 0x01 taken by the input method empties the candidate text.
    m_manager->ProcessIME(kWindow, WM_KEYDOWN, VK_PROCESSKEY, 0x01 << 16);
    EXPECT_EQ(Get(kFrame, kBox, UIGET_TEXT2), "");
    m_manager->ProcessIME(kWindow, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0);
    // Opening and then closing the list leaves its text empty, and afterwards the paging key no
    // longer moves the start.
    m_manager->ProcessIME(kWindow, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 0);
    EXPECT_EQ(Get(kFrame, kBox, UIGET_TEXT2), "");
    // With the list text empty, keys do not page.
    key(0x4D);
    EXPECT_EQ(m_box->GetCandidatePageStart(), 0);
}

TEST_F(UIEditBoxTest, CandidateTextHolds254Bytes)
{
    Set(kFrame, kBox, UISET_FOCUS, 1);
    std::string long60;
    // Thirty pairs make a 60-byte candidate. Four fill 240 bytes, and the 14 bytes left of 254
    // hold 7 pairs of the fifth.
    for (int i = 0; i < 30; ++i) {
        long60 += kGa;
    }
    ImeTest_SetCandidates(std::vector<std::string>(9, long60));
    m_manager->ProcessIME(kWindow, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0);
    // Four whole candidates and 7 pairs of the fifth.
    EXPECT_EQ(Get(kFrame, kBox, UIGET_TEXT2), long60 + long60 + long60 + long60 + long60.substr(0, 14));
    // Without a list nothing is shown.
    ImeTest_SetCandidates({});
    m_manager->ProcessIME(kWindow, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0);
    EXPECT_EQ(Get(kFrame, kBox, UIGET_TEXT2), "");
    EXPECT_EQ(m_box->GetCandidateTotal(), 0);
}

TEST_F(UIEditBoxTest, SetTextSetNumberAndTheirLayout)
{
    std::string pairs;
    // 150 pairs are 300 bytes; set-data keeps 254, that is 127 whole pairs. With a leading "a", 1
    // + 253 would end in half a pair, so 1 + 252 = 253 bytes are kept.
    for (int i = 0; i < 150; ++i) {
        pairs += kGa;
    }
    SetText(kFrame, kBox, pairs);
    EXPECT_EQ(std::string(m_box->GetContent()), pairs.substr(0, 254));
    SetText(kFrame, kBox, "a" + pairs);
    EXPECT_EQ(std::string(m_box->GetContent()), "a" + pairs.substr(0, 252));
    // The display line is cut at 63 bytes by the text.
    EXPECT_EQ(std::string(m_box->GetText().GetLineText(0)).size(), 63u);

    // Setting the text also drops a pending composition, and the display empties with it.
    Compose(kGa);
    SetText(kFrame, kBox, "");
    EXPECT_EQ(std::string(m_box->GetContent()), "");
    EXPECT_EQ(std::string(m_box->GetComposition()), "");
    EXPECT_EQ(m_box->GetDisplay(), "");

    Set(kFrame, kBox, UISET_NUMBER, 1234, 2);
    EXPECT_EQ(Get(kFrame, kBox, UIGET_TEXT), "1234");
    // Laid out left-aligned, relative to the box: the line starts at the box's left edge.
    const CText2D_s& line = m_box->GetText().GetLine(0);
    EXPECT_EQ(line.GetLineRect().left, 0);
}

TEST_F(UIEditBoxTest, DrawsOnlyItsText)
{
    Set(kFrame, kBox, UISET_FOCUS, 1);
    Type("ab");
    // The recorded calls are cleared after typing, so only this Draw's primitives are counted.
    m_device.ClearCalls();
    m_box->Draw();
    // One draw per glyph tile of the line, no quad of the box.
    EXPECT_EQ(m_device.Count(D3DCall::DrawPrimitive),
              static_cast<std::size_t>(m_box->GetText().GetLine(0).GetQuadCount()));
    EXPECT_GT(m_box->GetText().GetLine(0).GetQuadCount(), 0);
}

} // namespace
