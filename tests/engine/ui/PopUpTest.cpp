// The pop-up box the client owns: placements, line steps and the gap line, limits, the frame's
// vertices and the draw, on the recording device.
#include "QuorGameEngine/PopUp.h"
#include "RecordedStates.h"
#include "UILayoutFixture.h"

#include <map>
#include <optional>

namespace {

using namespace QuorUITest;

constexpr DWORD kWhite = 0xFFFFFFFF;

// LineTops collects each line's top edge in line order, for comparing the steps between lines.
class PopUpTest : public UILayoutFixture {
protected:
    static std::vector<int> LineTops(const CIPopUp& box)
    {
        std::vector<int> tops;
        for (int i = 0; i < box.GetLineCount(); ++i) {
            tops.push_back(box.GetLineRect(i).top);
        }
        return tops;
    }
};

TEST_F(PopUpTest, NewBoxIsEmptyAndTransparent)
{
    CIPopUp box;
    EXPECT_EQ(box.GetFrame(), (sRect{0, 0, 0, 0}));
    EXPECT_EQ(box.GetLineCount(), 0);
    EXPECT_EQ(box.GetGapLine(), 2);
    EXPECT_EQ(box.GetFrameColor(), 0x00FFFFFFu);
    EXPECT_NE(box.GetVertexBuffer(), nullptr);
}

TEST_F(PopUpTest, PlacementTable)
{
    const sRect anchor{100, 200, 132, 232};
    struct Case {
        BYTE placement;
        sRect frame; // one line: bottom = top + 20
    } const cases[] = {
        {0, {50, 232, 280, 252}},  {1, {100, 188, 230, 208}}, {2, {132, 200, 230, 220}},
        {3, {0, 200, 100, 220}},   {4, {100, 200, 100, 220}}, {5, {-98, 232, 132, 252}},
        {6, {-40, 232, 272, 252}}, {7, {50, 232, 382, 252}},  {8, {100, 200, 132, 220}},
    };
    for (const Case& c : cases) {
        CIPopUp box;
        // The arguments are placement, anchor, line count, then text, colour and size for each
        // line. Laying out a box sets its frame colour to kPopUpFrameColor.
        box.SetToolTip(c.placement, &anchor, 1, "Line", kWhite, 2);
        EXPECT_EQ(box.GetFrame(), c.frame) << int{c.placement};
        EXPECT_EQ(box.GetFrameColor(), kPopUpFrameColor);
        // Each line is 20 pixels tall and spans the frame's full width.
        EXPECT_EQ(box.GetLineRect(0), (sRect{c.frame.left, c.frame.top, c.frame.right, c.frame.top + 20}));
    }
    // Placement 7 near the right edge: the right edge would be 1100, so the box moves left 76.
    CIPopUp box;
    const sRect nearEdge{800, 100, 850, 120};
    box.SetToolTip(7, &nearEdge, 1, "Line", kWhite, 2);
    // The frame keeps its width of 350 and moves so its right edge sits at 1024. Its top is still
    // the anchor's bottom, 120.
    EXPECT_EQ(box.GetFrame(), (sRect{674, 120, 1024, 140}));
}

TEST_F(PopUpTest, AddedLinesStepByTheGapLine)
{
    const sRect anchor{100, 200, 132, 232};
    struct Case {
        int gapLine; // 0: the default
        std::vector<int> tops;
    } const cases[] = {
        {0, {232, 258, 276, 294}}, // line 2 is the gap line: 26, then 18 and 18
        {3, {232, 250, 276, 294}}, // after SetGapLine(3): 18, then 26, then 18
    };
    for (const Case& c : cases) {
        CIPopUp box;
        box.SetToolTip(0, &anchor, 1, "Name", 0xFFFFFF00u, 1);
        // A gap line of 0 in the table means SetGapLine is not called, keeping the default of 2.
        if (c.gapLine != 0) {
            box.SetGapLine(static_cast<BYTE>(c.gapLine));
        }
        box.AddToolTip("two", kWhite);
        // This overload takes an extra 12. It leaves the step at 18 in both cases.
        box.AddToolTip("three", 12, 0xFFFF0000u);
        box.AddToolTip("four", kWhite);
        EXPECT_EQ(LineTops(box), c.tops);
        // The frame's bottom is the last line's top plus its 20-pixel height.
        EXPECT_EQ(box.GetFrame().bottom, c.tops.back() + 20);
        EXPECT_EQ(box.GetLineRect(3).left, box.GetFrame().left);
        EXPECT_EQ(box.GetLineRect(3).right, box.GetFrame().right);
    }
}

TEST_F(PopUpTest, LineLimits)
{
    const sRect anchor{100, 200, 132, 232};
    CIPopUp box;
    box.SetToolTip(0, &anchor, 2, "a", kWhite, 0, "b", kWhite, 0);
    const sRect before = box.GetFrame();
    // 30 lines at once are refused: the box keeps its two.
    box.SetToolTipLines(0, &anchor, 30, {});
    EXPECT_EQ(box.GetLineCount(), 2);
    EXPECT_EQ(box.GetFrame(), before);
    EXPECT_EQ(std::string(box.GetLineText(1).GetLineText(0)), "b");
    // Appended lines stop at 30.
    for (int i = 0; i < 40; ++i) {
        box.AddToolTip("more", kWhite);
    }
    EXPECT_EQ(box.GetLineCount(), kPopUpMaxLines);
    const int bottom = box.GetFrame().bottom;
    // Once the box holds kPopUpMaxLines lines, a further append is dropped and the frame does not
    // grow.
    box.AddToolTip("31st", kWhite);
    EXPECT_EQ(box.GetLineCount(), kPopUpMaxLines);
    EXPECT_EQ(box.GetFrame().bottom, bottom);
    // 29 lines at once are fine.
    box.SetToolTipLines(0, &anchor, 29, {});
    EXPECT_EQ(box.GetLineCount(), 29);
    // Laid out at once, the 29 lines add 20 each below the anchor's bottom: 232 + 580 = 812.
    EXPECT_EQ(box.GetFrame().bottom, 232 + 29 * 20);
}

TEST_F(PopUpTest, EmptyBoxesAndUnusedPlacements)
{
    const sRect anchor{100, 200, 132, 232};
    CIPopUp box;
    // No line: the frame's bottom is its top; an appended line goes where line 1 would.
    box.SetToolTip(0, &anchor, 0);
    // With no lines, placement 0 gives the same left and right edges as a one-line box, 50 and
    // 280, with no height.
    EXPECT_EQ(box.GetFrame(), (sRect{50, 232, 280, 232}));
    box.AddToolTip("first", kWhite);
    EXPECT_EQ(box.GetLineRect(0), (sRect{50, 232, 280, 252}));
    EXPECT_EQ(box.GetFrame().bottom, 252);

    // Above 8: the edges and colour stay, the first line is left-aligned at the frame's top.
    box.SetFrameColor(0x80112233u);
    const sRect other{600, 600, 700, 620};
    box.SetToolTip(9, &other, 1, "left", kWhite, 2);
    EXPECT_EQ(box.GetFrame(), (sRect{50, 232, 280, 252}));
    EXPECT_EQ(box.GetFrameColor(), 0x80112233u);
    const CText2D_s& line = box.GetLineText(0).GetLine(0);
    // The line text is laid out at 0,0, not at the frame or the new anchor.
    EXPECT_EQ(line.GetLineRect().left, 0);
    EXPECT_EQ(line.GetLineRect().top, 0);
    // A size outside 0 to 2 lays the line out from the corner, centred placements or not.
    box.SetToolTip(0, &anchor, 1, "corner", kWhite, 7);
    EXPECT_EQ(box.GetLineText(0).GetLine(0).GetLineRect().left, 0);
    box.SetToolTip(0, &anchor, 1, "corner", kWhite, 2);
    // Size 2 centres the text, so its left offset is above 0.
    EXPECT_GT(box.GetLineText(0).GetLine(0).GetLineRect().left, 0);
    // A null text is an empty line.
    box.SetToolTip(0, &anchor, 1, static_cast<const char*>(nullptr), kWhite, 2);
    EXPECT_EQ(std::string(box.GetLineText(0).GetLineText(0)), "");
}

TEST_F(PopUpTest, FrameVerticesFollowTheColour)
{
    const sRect anchor{100, 200, 132, 232};
    CIPopUp box;
    box.SetToolTip(5, &anchor, 2, "a", kWhite, 0, "b", kWhite, 0);
    std::vector<sUIVertex> v = Vertices(box.GetVertexBuffer());
    ASSERT_EQ(v.size(), 4u);
    // The strip corners are top-left, top-right, bottom-left, bottom-right, with u and v of 0 or
    // 1. Placement 5 puts the frame at -98 to 132, and two lines make 232 to 272.
    const float expected[4][4] = {{-98, 232, 0, 0}, {132, 232, 1, 0}, {-98, 272, 0, 1}, {132, 272, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]);
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]);
        EXPECT_FLOAT_EQ(v[i].z, 0.0f);
        EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
        EXPECT_EQ(v[i].colour, kPopUpFrameColor);
    }
    box.SetFrameColor(0x788C0000u);
    v = Vertices(box.GetVertexBuffer());
    for (const sUIVertex& vertex : v) {
        EXPECT_EQ(vertex.colour, 0x788C0000u);
    }
    // An appended line keeps the colour set, and the next layout restores the default.
    box.AddToolTip("c", kWhite);
    EXPECT_EQ(Vertices(box.GetVertexBuffer())[3].colour, 0x788C0000u);
    // The appended line adds one 18-pixel step to the bottom, from 272 to 290.
    EXPECT_FLOAT_EQ(Vertices(box.GetVertexBuffer())[3].y, 272 + 18);
    box.SetToolTip(5, &anchor, 1, "a", kWhite, 0);
    EXPECT_EQ(Vertices(box.GetVertexBuffer())[0].colour, kPopUpFrameColor);
}

TEST_F(PopUpTest, DrawStatesFrameThenLines)
{
    const sRect anchor{100, 200, 132, 232};
    CIPopUp box;
    box.SetToolTip(0, &anchor, 1, "Name", kWhite, 1);
    box.AddToolTip("two", kWhite);
    // 2D text drawn before leaves fog on.
    m_device.SetRenderState(D3DRS_FOGENABLE, TRUE);
    g_Device.Clear();
    m_device.ClearCalls();
    box.Draw();
    EXPECT_EQ(
        quortest::SetBeforeDraw(m_device.Calls(), D3DCall::DrawPrimitive, D3DCall::SetRenderState, D3DRS_FOGENABLE),
        std::optional<DWORD>(FALSE));
    std::map<DWORD, DWORD> states;
    std::map<DWORD, DWORD> samplers;
    std::vector<const void*> textures;
    std::vector<const void*> streams;
    std::size_t draws = 0;
    const RecordedCall* first = nullptr;
    for (const RecordedCall& call : m_device.Calls()) {
        // Render and stage-0 sampler states are kept only until the first draw, so they are the
        // frame's. Textures and streams are kept for every draw.
        if (call.call == D3DCall::SetRenderState && draws == 0) {
            states[call.args[0]] = call.args[1];
        } else if (call.call == D3DCall::SetSamplerState && call.args[0] == 0 && draws == 0) {
            samplers[call.args[1]] = call.args[2];
        } else if (call.call == D3DCall::SetTexture) {
            textures.push_back(call.object);
        } else if (call.call == D3DCall::SetStreamSource) {
            streams.push_back(call.object);
        } else if (call.call == D3DCall::DrawPrimitive) {
            // The post-increment makes the first DrawPrimitive the one kept.
            if (draws++ == 0) {
                first = &call;
            }
        }
    }
    EXPECT_EQ(states[D3DRS_ZENABLE], static_cast<DWORD>(FALSE));
    EXPECT_EQ(states[D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(states[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(states[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(states[D3DRS_DIFFUSEMATERIALSOURCE], static_cast<DWORD>(D3DMCS_COLOR1));
    EXPECT_EQ(samplers[D3DSAMP_ADDRESSU], static_cast<DWORD>(D3DTADDRESS_CLAMP));
    EXPECT_EQ(samplers[D3DSAMP_ADDRESSV], static_cast<DWORD>(D3DTADDRESS_CLAMP));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->args[0], static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
    EXPECT_EQ(first->args[2], 2u);
    ASSERT_FALSE(textures.empty());
    // The frame is drawn untextured from the box's own buffer, so the first texture set is null
    // and the first stream is that buffer.
    EXPECT_EQ(textures.front(), nullptr);
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams.front(), box.GetVertexBuffer());
    // The frame, then the glyph tiles of both lines.
    const std::size_t tiles = static_cast<std::size_t>(box.GetLineText(0).GetLine(0).GetQuadCount() +
                                                       box.GetLineText(1).GetLine(0).GetQuadCount());
    EXPECT_GT(tiles, 0u);
    // One draw for the frame, plus one for each glyph tile of the two lines.
    EXPECT_EQ(draws, 1 + tiles);
}

} // namespace
