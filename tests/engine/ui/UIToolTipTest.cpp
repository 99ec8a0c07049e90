// The shared tooltip: placement, line layout, limits, the controls' hit test that lays it out,
// and its drawing, on the recording device.
#include "QuorGameEngine/UIToolTip.h"
#include "UILayoutFixture.h"

#include <algorithm>

namespace {

using namespace QuorUITest;
using QuorTools::UiLayout;

constexpr int kFrame = 1;

class UIToolTipTest : public UILayoutFixture {
protected:
    // After Load the shared tooltip global must exist; m_tip caches it for the tests.
    void SetUp() override
    {
        UILayoutFixture::SetUp();
        // Two images with the same title: 10 under placement 0, 11 under placement 6.
        UiLayout layout;
        // One 40×20 image template, used by control 10 at (100, 100) and control 11 at (300, 100).
        layout.templates = {Block(6, 1, 40, 20)};
        layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{1, 100, 100, 10, 6}, {1, 300, 100, 11, 6}}, {}});
        ASSERT_TRUE(Load(layout));
        ASSERT_NE(g_pUIToolTip, nullptr);
        m_tip = g_pUIToolTip;
    }
    // Sets a control's tooltip placement in a and its title in pText through the frame.
    void SetToolTip(int control, int placement, const char* title)
    {
        sUISetData data;
        data.nControlId = control;
        data.nCode = UISET_TOOLTIP;
        data.a = placement;
        data.b = 2;
        data.pText = title;
        Frame(kFrame)->SetData(&data);
    }
    // Appends a tooltip line to a control, with a colour index in a.
    void AddLine(int control, const char* text, int colour)
    {
        sUISetData data;
        data.nControlId = control;
        data.nCode = UISET_TOOLTIP_ADD;
        data.a = colour;
        data.pText = text;
        Frame(kFrame)->SetData(&data);
    }
    CUIToolTip* m_tip = nullptr;
};

TEST_F(UIToolTipTest, ManagerMakesAndClearsTheSharedTooltip)
{
    EXPECT_EQ(m_tip->GetControlId(), -1);
    EXPECT_EQ(m_tip->GetFrameId(), -1);
    EXPECT_EQ(m_tip->GetGapLine(), 2);
    EXPECT_EQ(m_tip->GetLineCount(), 0);
    m_manager.reset();
    EXPECT_EQ(g_pUIToolTip, nullptr);
}

TEST_F(UIToolTipTest, PlacementTable)
{
    // Against the anchor (200, 100)–(250, 120), placement 0 opens the 130-wide box at the anchor's
    // bottom-left, 5 aligns its right edge with the anchor's, and 6 widens it to 290 centred on x
    // 225.
    const sRect anchor{200, 100, 250, 120};
    struct Case {
        BYTE placement;
        sRect box; // bottom = top + 20 for one line
    } const cases[] = {
        {0, {200, 120, 330, 140}}, {1, {200, 88, 330, 108}},  {2, {250, 100, 330, 120}}, {3, {100, 100, 200, 120}},
        {4, {200, 100, 200, 120}}, {5, {120, 120, 250, 140}}, {6, {80, 120, 370, 140}},  {7, {200, 120, 540, 140}},
    };
    for (const Case& c : cases) {
        m_tip->SetToolTip(c.placement, &anchor, 1, "Title", 0xFFFFFFFFu, 0);
        EXPECT_EQ(m_tip->GetBox(), c.box) << int{c.placement};
        EXPECT_EQ(m_tip->GetBoxColor(), 0xD2323232u);
    }
    // Past the right edge the box is shifted back inside.
    const sRect nearEdge{900, 100, 950, 120};
    m_tip->SetToolTip(0, &nearEdge, 1, "Title", 0xFFFFFFFFu, 0);
    EXPECT_EQ(m_tip->GetBox(), (sRect{894, 120, 1024, 140}));

    // Above 7: the edges stay, the box is invisible and the lines align left at its top.
    const sRect elsewhere{10, 10, 20, 20};
    m_tip->SetToolTip(8, &elsewhere, 1, "Left", 0xFFFFFFFFu, 2);
    EXPECT_EQ(m_tip->GetBox(), (sRect{894, 120, 1024, 140}));
    EXPECT_EQ(m_tip->GetBoxColor(), 0x00FFFFFFu);
    const CText2D_s& line = m_tip->GetLineText(0).GetLine(0);
    EXPECT_EQ(line.GetLineRect().left, 0);
    EXPECT_EQ(line.GetLineRect().top, 0);
}

TEST_F(UIToolTipTest, AddedLinesStepByTheGapLine)
{
    // With gap 2 the tops run 0, 26, 44 and with gap 3 they run 0, 18, 44: the gap moves the
    // middle line while the last stays put, and in both cases the box ends at the last line's
    // bottom.
    const sRect anchor{100, 100, 140, 120};
    struct Case {
        BYTE gap;
        int tops[3];
    } const cases[] = {{2, {0, 26, 44}}, {3, {0, 18, 44}}};
    for (const Case& c : cases) {
        m_tip->SetGapLine(c.gap);
        m_tip->SetToolTip(0, &anchor, 1, "Title", 0xFFFFFFFFu, 1);
        m_tip->AddToolTip("one", 0xFFFFFF00u);
        m_tip->AddToolTip("two", 13, 0xFFFF0000u);
        ASSERT_EQ(m_tip->GetLineCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m_tip->GetLineRect(i).top - m_tip->GetBox().top, c.tops[i]) << int{c.gap} << " line " << i;
        }
        EXPECT_EQ(m_tip->GetBox().bottom, m_tip->GetLineRect(2).bottom);
    }
    // With no line yet, an added line goes where SetToolTip puts line 0.
    m_tip->SetToolTip(0, &anchor, 0);
    // Zero lines leave a zero-height box, and the added line then gets the rect 100 to 230 by 120
    // to 140.
    EXPECT_EQ(m_tip->GetBox().bottom, m_tip->GetBox().top);
    m_tip->AddToolTip("first", 0xFFFFFFFFu);
    EXPECT_EQ(m_tip->GetLineRect(0), (sRect{100, 120, 230, 140}));
}

TEST_F(UIToolTipTest, LineLimits)
{
    const sRect anchor{100, 100, 140, 120};
    std::vector<sToolTipLine> lines(30, sToolTipLine{"x", 0xFFFFFFFFu, 0});
    m_tip->SetToolTipLines(0, &anchor, 29, lines);
    EXPECT_EQ(m_tip->GetLineCount(), 29);
    m_tip->SetToolTipLines(0, &anchor, 1, lines);
    m_tip->SetToolTipLines(0, &anchor, 30, lines);
    EXPECT_EQ(m_tip->GetLineCount(), 1);
    for (int i = 0; i < 35; ++i) {
        m_tip->AddToolTip("more", 0xFFFFFFFFu);
    }
    EXPECT_EQ(m_tip->GetLineCount(), 30);
    const sRect last = m_tip->GetLineRect(29);
    EXPECT_EQ(m_tip->GetBox().bottom, last.bottom);
}

TEST_F(UIToolTipTest, HitTestLaysOutTheControlsLines)
{
    // Colour indices 1 and 2 map to their own colours; 0 and 7 fall back to opaque white.
    EXPECT_EQ(CUIControl::ToolTipLineColor(1), 0xFFFFFF00u);
    EXPECT_EQ(CUIControl::ToolTipLineColor(2), 0xFFFF0000u);
    EXPECT_EQ(CUIControl::ToolTipLineColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(CUIControl::ToolTipLineColor(7), 0xFFFFFFFFu);

    SetToolTip(10, 0, "Sword");
    AddLine(10, "Attack 5", 1);
    AddLine(10, "Broken", 2);
    // Hovering (110, 105) inside control 10 makes the hit test lay out the title plus the two
    // added lines; the box top is 119 here, not the 120 that SetToolTip gives for the same anchor
    // bottom.
    Play(Frame(kFrame), std::vector<UIStep>{{{110, 105}}});
    EXPECT_EQ(g_bUIToolTipShown, 1);
    EXPECT_EQ(m_tip->GetLineCount(), 3);
    EXPECT_EQ(m_tip->GetBox().left, 100);
    EXPECT_EQ(m_tip->GetBox().top, 119);
    EXPECT_STREQ(m_tip->GetLineText(2).GetLineText(0), "Broken");

    // Leaving the control takes the tooltip down.
    Play(Frame(kFrame), std::vector<UIStep>{{{600, 600}}});
    EXPECT_EQ(g_bUIToolTipShown, 0);
    EXPECT_FALSE(Control<CUIControl>(kFrame, 10)->IsToolTipShown());
}

TEST_F(UIToolTipTest, UnchangedLinesRenderOnceAndMovedTitlesAreCentredAgain)
{
    SetToolTip(10, 0, "Shield");
    SetToolTip(11, 6, "Shield");
    Play(Frame(kFrame), std::vector<UIStep>{{{110, 105}}});
    // The first hover renders the title's texture; later hovers that only move the cursor inside
    // control 10 must create no texture.
    const std::size_t afterFirst = m_device.Count(D3DCall::CreateTexture);
    m_device.ClearCalls();
    for (int i = 0; i < 5; ++i) {
        Play(Frame(kFrame), std::vector<UIStep>{{{110 + i, 105}}});
    }
    EXPECT_GT(afterFirst, 0u);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), 0u);

    // The line's rect is relative to the box, so left + right equals the box width when the text
    // is centred.
    const auto centreOffset = [&] {
        const sRect& line = m_tip->GetLineText(0).GetLine(0).GetLineRect();
        const int width = m_tip->GetLineRect(0).right - m_tip->GetLineRect(0).left;
        return (line.left + line.right) - width; // 0 (or 1) when centred
    };
    EXPECT_LE(std::abs(centreOffset()), 2);
    // Placement 6 gives a box of 279 pixels: the same title is centred in it.
    Play(Frame(kFrame), std::vector<UIStep>{{{310, 105}}});
    EXPECT_EQ(m_tip->GetBox().right - m_tip->GetBox().left, 279);
    EXPECT_LE(std::abs(centreOffset()), 2);
}

TEST_F(UIToolTipTest, DrawStates)
{
    const sRect anchor{100, 100, 140, 120};
    m_tip->SetToolTip(0, &anchor, 1, "Title", 0xFFFFFFFFu, 0);
    g_Device.Clear();
    m_device.ClearCalls();
    m_tip->Draw();
    std::vector<std::pair<DWORD, DWORD>> states;
    std::vector<std::pair<DWORD, DWORD>> samplers;
    // Starts as a non-null sentinel, so the later check proves the box is drawn after an explicit
    // SetTexture(nullptr).
    const void* boxTexture = reinterpret_cast<const void*>(1);
    const void* boxBuffer = nullptr;
    // Collects render states and stage-0 sampler states up to the first DrawPrimitive; the texture
    // and stream source are only taken until a stream source is seen.
    for (const RecordedCall& call : m_device.Calls()) {
        if (call.call == D3DCall::SetRenderState) {
            states.emplace_back(call.args[0], call.args[1]);
        } else if (call.call == D3DCall::SetSamplerState && call.args[0] == 0) {
            samplers.emplace_back(call.args[1], call.args[2]);
        } else if (call.call == D3DCall::SetTexture && boxBuffer == nullptr) {
            boxTexture = call.object;
        } else if (call.call == D3DCall::SetStreamSource && boxBuffer == nullptr) {
            boxBuffer = call.object;
        } else if (call.call == D3DCall::DrawPrimitive) {
            // The states the box is drawn with; the lines set their own.
            break;
        }
    }
    const std::vector<std::pair<DWORD, DWORD>> expected = {{D3DRS_ZENABLE, FALSE},
                                                           {D3DRS_ALPHABLENDENABLE, TRUE},
                                                           {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
                                                           {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                           {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                                           {D3DRS_FOGENABLE, FALSE}};
    ASSERT_GE(states.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), states.begin()));
    EXPECT_NE(std::find(samplers.begin(), samplers.end(), std::pair<DWORD, DWORD>{D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}),
              samplers.end());
    EXPECT_NE(std::find(samplers.begin(), samplers.end(), std::pair<DWORD, DWORD>{D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP}),
              samplers.end());
    EXPECT_EQ(boxTexture, nullptr);
    EXPECT_EQ(boxBuffer, m_tip->GetVertexBuffer());
    // The box is one four-vertex quad; vertex 3 is its bottom-right corner (230, 140), from a
    // 130-wide, 20-high box under the anchor.
    const std::vector<sUIVertex> box = Vertices(m_tip->GetVertexBuffer());
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0].colour, 0xD2323232u);
    EXPECT_FLOAT_EQ(box[3].x, 230.0f);
    EXPECT_FLOAT_EQ(box[3].y, 140.0f);
}

} // namespace
