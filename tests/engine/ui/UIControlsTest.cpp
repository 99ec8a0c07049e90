// The control kinds driven through their frame on the recording device: button, gauge,
// scroll bar, image, image group and tooltip area, over writer-made layouts.
#include "QuorGameEngine/UIImage.h"
#include "UILayoutFixture.h"
#include "ui/UIButton.h"
#include "ui/UIGauge.h"
#include "ui/UIImageGroup.h"
#include "ui/UIScrollBar.h"

#include <algorithm>
#include <climits>

namespace {

using namespace QuorUITest;
using QuorTools::UiLayout;

// Each layout below loads a single frame with this id. kOn lies inside the button at (100, 100,
// 139, 119) and kOff lies outside every control.
constexpr int kFrame = 1;
const sPoint kOn{110, 110};
const sPoint kOff{10, 10};

class UIControlsTest : public UILayoutFixture {
protected:
    // A button (control 5) at (100, 100, 139, 119) with red, green and blue textures.
    void LoadButton(int controlId = 5)
    {
        UiLayout layout;
        // The template's three quads give the button its three textures, which the texture test
        // reads through GetTexture, GetOverTexture and GetPressedTexture.
        layout.templates = {{1,
                             1,
                             0,
                             {{0, 0, 40, 20, 1.0f, 1.0f, kRedTexture},
                              {0, 0, 40, 20, 1.0f, 1.0f, kGreenTexture},
                              {0, 0, 40, 20, 1.0f, 1.0f, kBlueTexture}},
                             {}}};
        // A 1024 by 768 frame with a single control made from template 1 at (100, 100), under the
        // id the caller asks for.
        layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{1, 100, 100, controlId, 1}}, {}});
        ASSERT_TRUE(Load(layout));
    }
    // The texture bound for the control's quad when the frame draws.
    IDirect3DTexture9* DrawnTexture(CUIControl* control)
    {
        // The state cache is cleared as at a frame's start, so a SetTexture is not dropped as a
        // repeat, and the old calls are dropped so only this Draw is scanned.
        g_Device.Clear();
        m_device.ClearCalls();
        control->Draw();
        const void* texture = nullptr;
        // The result is the last texture set before the first draw, or null if no texture was set
        // before it.
        for (const RecordedCall& call : m_device.Calls()) {
            if (call.call == D3DCall::SetTexture) {
                texture = call.object;
            } else if (call.call == D3DCall::DrawPrimitive) {
                break;
            }
        }
        return static_cast<IDirect3DTexture9*>(const_cast<void*>(texture));
    }
    // Gives the vertex buffer bound at each DrawPrimitive, in call order, so callers must clear
    // the recorded calls before the Draw they inspect.
    std::vector<const void*> DrawnBuffers()
    {
        std::vector<const void*> drawn;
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
};

TEST_F(UIControlsTest, ButtonStepsAndTheirClicks)
{
    struct Case {
        const char* name;
        int ignoreCount;
        std::vector<UIStep> steps;
        std::vector<int> states;
        int posts;
    };
    // states holds the state Play records after each step and posts the number of clicks. A press
    // that starts on kOff and is dragged on still clicks, and with ignoreCount 2 only the third
    // press posts.
    const Case cases[] = {
        {"hover, press, release", 0, {{kOn}, {kOn, true, true}, {kOn, true}, {kOn}}, {1, 2, 2, 4}, 1},
        {"pressed, dragged off, released outside", 0, {{kOn, true, true}, {kOff, true}, {kOff}}, {2, 1, 1}, 0},
        {"off and back on", 0, {{kOn, true, true}, {kOff, true}, {kOn, true}, {kOn}}, {2, 1, 2, 4}, 1},
        {"press outside dragged on", 0, {{kOff, true, true}, {kOn, true}, {kOn}}, {1, 2, 4}, 1},
        {"two ignored presses, then a one-update press",
         2,
         {{kOn, true, true}, {kOn}, {kOn, true, true}, {kOn}, {kOn, true, true}, {kOn}},
         {1, 1, 1, 1, 2, 4},
         1},
        {"the second ignored press held on lights it",
         2,
         {{kOn, true, true}, {kOn, true, true}, {kOn, true}},
         {1, 1, 2},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button is reloaded for each case and the globals are reset after it, so the mode,
        // press count and hover do not carry over between cases.
        LoadButton();
        Set(kFrame, 5, UISET_MODE, c.ignoreCount);
        std::vector<int> states;
        const std::vector<UIPost> posts = Play(Frame(kFrame), c.steps, &states);
        EXPECT_EQ(states, c.states);
        // Every click posts the frame id together with the control id 5.
        EXPECT_EQ(posts, std::vector<UIPost>(static_cast<std::size_t>(c.posts), UIPost{kFrame, 5}));
        ResetGlobals();
    }
}

TEST_F(UIControlsTest, ButtonTexturesAndForcedState)
{
    LoadButton();
    auto* button = Control<CUIButton>(kFrame, 5);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetTexture(), nullptr);
    ASSERT_NE(button->GetOverTexture(), nullptr);
    ASSERT_NE(button->GetPressedTexture(), nullptr);
    EXPECT_EQ(DrawnTexture(button), button->GetTexture());
    // Hover selects the over texture and a press selects the pressed one. The last step moves the
    // cursor off, so the forced states below start from an idle button.
    Play(Frame(kFrame), std::vector<UIStep>{{kOn}});
    EXPECT_EQ(DrawnTexture(button), button->GetOverTexture());
    Play(Frame(kFrame), std::vector<UIStep>{{kOn, true, true}});
    EXPECT_EQ(DrawnTexture(button), button->GetPressedTexture());
    Play(Frame(kFrame), std::vector<UIStep>{{kOff}});

    // Forcing state 7 still draws the normal texture, while UIGET_VALUE hands back the forced
    // number unchanged.
    struct Forced {
        int state;
        IDirect3DTexture9* texture;
    } const forced[] = {{0, button->GetTexture()},
                        {1, button->GetOverTexture()},
                        {2, button->GetPressedTexture()},
                        {7, button->GetTexture()}};
    for (const Forced& f : forced) {
        Set(kFrame, 5, UISET_STATE, f.state);
        EXPECT_EQ(DrawnTexture(button), f.texture) << f.state;
        sUIGetData get;
        get.nControlId = 5;
        get.nCode = UIGET_VALUE;
        Frame(kFrame)->GetData(&get);
        EXPECT_EQ(get.nResult, f.state);
        // A forced state takes no input: no click, no state change.
        std::vector<int> states;
        // The over state is still reported for each step, yet no click is posted and GetState
        // stays normal.
        EXPECT_TRUE(Play(Frame(kFrame), std::vector<UIStep>{{kOn, true, true}, {kOn}}, &states).empty());
        EXPECT_EQ(states, (std::vector<int>{1, 1}));
        EXPECT_EQ(button->GetState(), UI_BUTTON_NORMAL);
    }
}

TEST_F(UIControlsTest, ButtonPostsWithTheOneShotHighWord)
{
    // The control id carries 1 in its high word. Setting g_nPostMsg to 3 swaps that word to 3 for
    // one post only and then resets it to 0, so the next click posts 0x10005 again.
    LoadButton(0x10005);
    g_nPostMsg = 3;
    const std::vector<UIStep> click = {{kOn, true, true}, {kOn}};
    EXPECT_EQ(Play(Frame(kFrame), click), (std::vector<UIPost>{{kFrame, 0x30005}}));
    EXPECT_EQ(g_nPostMsg, 0);
    EXPECT_EQ(Play(Frame(kFrame), click), (std::vector<UIPost>{{kFrame, 0x10005}}));
}

TEST_F(UIControlsTest, GaugeFillsAndShowsThePartOfItsTexture)
{
    // The gauge spans 200 columns, 100 to 299. At 50 percent it fills 100 to 199 with u from 0 to
    // 1. In mode 1 it fills 199 to 299 with u from 1 to 2.
    UiLayout layout;
    // Width 100 at u 2.0: the gauge spans 100 .. 299 with a u scale of 2.
    layout.templates = {{0, 20, 0, {{0, 0, 100, 10, 2.0f, 1.0f, kRedTexture}}, {}}};
    layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{20, 100, 300, 20, 0}, {20, 100, 330, 21, 0}}, {}});
    ASSERT_TRUE(Load(layout));
    auto* left = Control<CUIGauge>(kFrame, 20);
    auto* right = Control<CUIGauge>(kFrame, 21);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(left->GetRect().left, 100);
    ASSERT_EQ(left->GetRect().right, 299);

    Set(kFrame, 20, UISET_VALUE, 50);
    EXPECT_EQ(left->GetRect().right, 199);
    std::vector<sUIVertex> v = Vertices(left->GetVertexBuffer());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[1].u, 1.0f);
    EXPECT_FLOAT_EQ(v[3].v, 1.0f);

    Set(kFrame, 21, UISET_MODE, 1);
    Set(kFrame, 21, UISET_VALUE, 50);
    EXPECT_EQ(right->GetRect().left, 199);
    EXPECT_EQ(right->GetRect().right, 299);
    v = Vertices(right->GetVertexBuffer());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].u, 1.0f);
    EXPECT_FLOAT_EQ(v[1].u, 2.0f);

    // Out of range values and modes are ignored.
    Set(kFrame, 20, UISET_VALUE, 101);
    Set(kFrame, 20, UISET_VALUE, -1);
    Set(kFrame, 20, UISET_MODE, 2);
    EXPECT_EQ(left->GetPercentage(), 50);
    EXPECT_EQ(left->GetDirection(), 0);
    EXPECT_EQ(left->GetRect().right, 199);

    struct OfMax {
        int value;
        int maximum;
        int percentage;
    } const ofMax[] = {{30, 120, 25}, {5, 0, 100}, {-5, 10, 0}, {150, 100, 100}, {2000000000, 2100000000, 95}};
    for (const OfMax& c : ofMax) {
        Set(kFrame, 20, UISET_VALUE_OF_MAX, c.value, c.maximum);
        EXPECT_EQ(left->GetPercentage(), c.percentage) << c.value << " of " << c.maximum;
        // UISET_VALUE_OF_MAX changes the percentage but leaves the rectangle at 199, unlike
        // UISET_VALUE.
        EXPECT_EQ(left->GetRect().right, 199);
    }
    // A gauge takes no input.
    sUIInput input;
    input.pos = {150, 305};
    // The gauge leaves the input's state at none even when the point lies over it.
    left->Input(&input);
    EXPECT_EQ(input.nState, UI_STATE_NONE);
}

class UIScrollBarTest : public UIControlsTest {
protected:
    // A vertical bar (30) over the track 100 .. 300 at x 500 and a horizontal one (31) over
    // 600 .. 700 at y 50.
    void LoadBars()
    {
        UiLayout layout;
        // The vertical bar's track is 201 pixels tall and the horizontal bar's track is 101 pixels
        // wide; their modes are set right after loading.
        layout.templates = {Block(5, 30, 10, 201, kRedTexture), Block(5, 31, 101, 10, kGreenTexture)};
        layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{30, 500, 100, 30, 5}, {31, 600, 50, 31, 5}}, {}});
        ASSERT_TRUE(Load(layout));
        m_vertical = Control<CUIScrollBar>(kFrame, 30);
        m_horizontal = Control<CUIScrollBar>(kFrame, 31);
        ASSERT_NE(m_vertical, nullptr);
        ASSERT_NE(m_horizontal, nullptr);
        Set(kFrame, 30, UISET_MODE, 1);
        Set(kFrame, 31, UISET_MODE, 0);
    }
    CUIScrollBar* m_vertical = nullptr;
    CUIScrollBar* m_horizontal = nullptr;
};

TEST_F(UIScrollBarTest, ThumbSizesAndPositions)
{
    LoadBars();
    struct Thumb {
        int bar;
        int range;
        int extent;
    } const thumbs[] = {{30, 4, 70}, {30, 1, 150}, {30, 0, 20}, {31, 10, 10}, {31, 0, 20}};
    for (const Thumb& t : thumbs) {
        Set(kFrame, t.bar, UISET_SCROLL_RANGE, t.range);
        const sRect& r = Control<CUIScrollBar>(kFrame, t.bar)->GetRect();
        EXPECT_EQ(t.bar == 30 ? r.bottom - r.top : r.right - r.left, t.extent) << t.bar << " range " << t.range;
    }
    Set(kFrame, 31, UISET_SCROLL_RANGE, 10);
    // A position past the range is clamped to 10, which puts the thumb at the right end, 690 to
    // 700. Scrolling by -3 gives 7, at 600 + 7 × 10 = 670. Scrolling by INT_MIN clamps to 0.
    Set(kFrame, 31, UISET_SCROLL_POS, 15);
    EXPECT_EQ(m_horizontal->GetPosition(), 10);
    EXPECT_EQ(m_horizontal->GetPercentage(), 100);
    EXPECT_EQ(m_horizontal->GetRect().right, 700);
    EXPECT_EQ(m_horizontal->GetRect().left, 690);
    Set(kFrame, 31, UISET_SCROLL_BY, -3);
    EXPECT_EQ(m_horizontal->GetPosition(), 7);
    EXPECT_EQ(m_horizontal->GetRect().left, 670);
    Set(kFrame, 31, UISET_SCROLL_BY, INT_MIN);
    EXPECT_EQ(m_horizontal->GetPosition(), 0);
    sUIGetData get;
    get.nControlId = 31;
    get.nCode = UIGET_SCROLL_RANGE;
    Frame(kFrame)->GetData(&get);
    EXPECT_EQ(get.nResult, 10);
}

TEST_F(UIScrollBarTest, DragStepsByThumbExtentAndPostsOnEveryMove)
{
    LoadBars();
    Set(kFrame, 31, UISET_SCROLL_RANGE, 10);
    // The thumb stays at 600 to 610 with position 0, and every post below carries 7, the value set
    // here.
    Set(kFrame, 31, UISET_VALUE, 7);
    ASSERT_EQ(m_horizontal->GetRect().left, 600);
    ASSERT_EQ(m_horizontal->GetRect().right, 610);
    struct Step {
        UIStep step;
        int position;
        bool posts;
    } const steps[] = {
        {{{605, 55}, true, true}, 0, true}, // grabbed: moved from the stored 0, less than a thumb beyond
        {{{635, 55}, true}, 2, true}, // two full thumbs beyond the edge
        {{{635, 55}, true}, 2, true}, // the stored edge moved with the thumb: moved, no step
        {{{630, 55}, true}, 2, false}, // back at the stored edge: nothing
        {{{400, 55}, true}, 0, true}, // far to the left, clamped
        {{{400, 55}}, 0, false}, // released
        {{{900, 55}}, 0, false}, // not dragging any more
    };
    for (const Step& s : steps) {
        // Each step is played on its own, so the position and the number of posts can be checked
        // after every one.
        const std::vector<UIPost> posts = Play(Frame(kFrame), std::span(&s.step, 1));
        EXPECT_EQ(m_horizontal->GetPosition(), s.position) << s.step.cursor.x;
        EXPECT_EQ(posts.size(), s.posts ? 1u : 0u) << s.step.cursor.x;
        EXPECT_TRUE(std::all_of(posts.begin(), posts.end(), [](const UIPost& p) { return p == UIPost{kFrame, 7}; }));
    }
}

TEST_F(UIScrollBarTest, ZeroExtentAndEdgesNearTheIntLimits)
{
    LoadBars();
    Set(kFrame, 31, UISET_SCROLL_RANGE, 10);
    Play(Frame(kFrame), std::vector<UIStep>{{{605, 55}, true, true}});
    ASSERT_TRUE(m_horizontal->IsDragging());
    // Range 1000 over a track of 100: a thumb of 0 pixels never steps, but still posts.
    Set(kFrame, 31, UISET_SCROLL_RANGE, 1000);
    ASSERT_EQ(m_horizontal->GetRect().right - m_horizontal->GetRect().left, 0);
    EXPECT_EQ(Play(Frame(kFrame), std::vector<UIStep>{{{900, 55}, true}}).size(), 1u);
    EXPECT_EQ(m_horizontal->GetPosition(), 0);

    // A thumb moved to the far right wraps its right edge to near INT_MIN.
    Set(kFrame, 31, UISET_SCROLL_RANGE, 1);
    Set(kFrame, 31, UISET_MOVE_TO, INT_MAX - 5, 50);
    Set(kFrame, 31, UISET_MODE, 0);
    Set(kFrame, 31, UISET_SCROLL_POS, 1);
    for (const int x : {INT_MIN, INT_MAX, INT_MIN + 1, -1, INT_MAX - 1}) {
        const UIStep step{{x, 55}, true};
        Play(Frame(kFrame), std::span(&step, 1));
        EXPECT_GE(m_horizontal->GetPosition(), 0);
        EXPECT_LE(m_horizontal->GetPosition(), 1);
    }
}

TEST_F(UIControlsTest, ClickableImagePostsWhileHeldAndDrawsOnlyItsText)
{
    UiLayout layout;
    layout.templates = {Block(9, 40, 60, 20, kRedTexture)};
    layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{40, 300, 100, 40, 9}}, {}});
    ASSERT_TRUE(Load(layout));
    auto* image = Control<CUIImage>(kFrame, 40);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->IsClickArea());
    sUISetData text;
    text.nControlId = 40;
    text.nCode = UISET_TEXT_STYLE;
    text.pText = "Go";
    Frame(kFrame)->SetData(&text);

    std::vector<int> states;
    const std::vector<UIStep> held = {{{310, 105}, true, true}, {{310, 105}, true}, {{310, 105}, true}, {{310, 105}}};
    // The press and both held updates each post, three posts in all, with state 4; the release
    // posts nothing and leaves state 1.
    EXPECT_EQ(Play(Frame(kFrame), held, &states), std::vector<UIPost>(3, UIPost{kFrame, 40}));
    EXPECT_EQ(states, (std::vector<int>{4, 4, 4, 1}));

    g_Device.Clear();
    m_device.ClearCalls();
    image->Draw();
    const std::vector<const void*> drawn = DrawnBuffers();
    // The image's own quad is never drawn; the draw only binds the glyph texture of the text's
    // first line.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), image->GetVertexBuffer()), 0);
    ASSERT_FALSE(image->GetText().GetLine(0).GetTiles().empty());
    const void* glyphs = image->GetText().GetLine(0).GetTiles()[0].texture.get();
    const auto& calls = m_device.Calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const RecordedCall& call) {
        return call.call == D3DCall::SetTexture && call.object == glyphs;
    }));
}

TEST_F(UIControlsTest, OverlayImageCutsTransparentTexelsAndOwnsItsTexture)
{
    UiLayout layout;
    layout.templates = {Block(6, 41, 20, 20, kRedTexture)};
    layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{41, 300, 200, 41, 6}}, {}});
    ASSERT_TRUE(Load(layout));
    auto* image = Control<CUIImage>(kFrame, 41);
    ASSERT_NE(image, nullptr);
    IDirect3DTexture9* first = nullptr;
    IDirect3DTexture9* second = nullptr;
    ASSERT_EQ(m_device.CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &first, nullptr), D3D_OK);
    ASSERT_EQ(m_device.CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &second, nullptr), D3D_OK);
    const auto count = [](IDirect3DTexture9* texture) {
        texture->AddRef();
        return texture->Release();
    };
    // The image takes the texture without adding a reference, so the count stays at the 1 from
    // CreateTexture.
    Set(kFrame, 41, UISET_OVERLAY, 1, 0, reinterpret_cast<std::uintptr_t>(first));
    EXPECT_EQ(count(first), 1u);

    g_Device.Clear();
    m_device.ClearCalls();
    image->Draw();
    std::vector<std::pair<DWORD, DWORD>> states;
    for (const RecordedCall& call : m_device.Calls()) {
        if (call.call == D3DCall::SetRenderState) {
            states.emplace_back(call.args[0], call.args[1]);
        }
    }
    const std::vector<std::pair<DWORD, DWORD>> alphaTest = {
        {D3DRS_ALPHATESTENABLE, TRUE}, {D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL}, {D3DRS_ALPHAREF, 0}};
    EXPECT_TRUE(std::search(states.begin(), states.end(), alphaTest.begin(), alphaTest.end()) != states.end());
    EXPECT_EQ(DrawnTexture(image), first);

    // The same texture handed again stays; another one replaces and releases it.
    Set(kFrame, 41, UISET_OVERLAY, 1, 0, reinterpret_cast<std::uintptr_t>(first));
    EXPECT_EQ(count(first), 1u);
    // The extra reference lets first->Release report 0 only if replacing the overlay released the
    // image's own reference.
    first->AddRef();
    Set(kFrame, 41, UISET_OVERLAY, 1, 0, reinterpret_cast<std::uintptr_t>(second));
    EXPECT_EQ(first->Release(), 0u);
    // The same check for second: ReleaseTexture must drop the image's reference and clear the
    // overlay.
    second->AddRef();
    image->ReleaseTexture();
    EXPECT_EQ(image->GetOverlayTexture(), nullptr);
    EXPECT_EQ(second->Release(), 0u);
}

TEST_F(UIControlsTest, ImageGroupChildren)
{
    UiLayout layout;
    layout.templates = {
        {4, 50, 0, {{0, 0, 20, 20, 1.0f, 1.0f, kRedTexture}, {20, 0, 40, 20, 1.0f, 1.0f, kGreenTexture}}, {}}};
    layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{50, 100, 400, 50, 4}}, {}});
    ASSERT_TRUE(Load(layout));
    auto* group = Control<CUIImageGroup>(kFrame, 50);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildren().size(), 2u);
    const CUIImage& child0 = *group->GetChildren()[0];
    const CUIImage& child1 = *group->GetChildren()[1];
    // child1's rectangle is kept so that its later moves can be measured from it.
    const sRect child1At = child1.GetRect();
    ASSERT_EQ(child1At.right, 139);

    // A child's hit is reported as the group's.
    sUIInput input;
    // The point lies over the second child, yet the hit is reported as the group's, 50, and the
    // state stays none.
    input.pos = {125, 405};
    group->Input(&input);
    EXPECT_EQ(input.nHitFrame, kFrame);
    EXPECT_EQ(input.nHitControl, 50);
    EXPECT_EQ(input.nState, UI_STATE_NONE);

    struct Selection {
        int selected;
        std::vector<const void*> drawn;
    } const selections[] = {
        {-1, {child0.GetVertexBuffer(), child1.GetVertexBuffer()}}, {1, {child1.GetVertexBuffer()}}, {5, {}}};
    for (const Selection& s : selections) {
        Set(kFrame, 50, UISET_SELECT, s.selected);
        g_Device.Clear();
        m_device.ClearCalls();
        group->Draw();
        EXPECT_EQ(DrawnBuffers(), s.drawn) << s.selected;
        sUIGetData get;
        get.nControlId = 50;
        get.nCode = UIGET_VALUE;
        Frame(kFrame)->GetData(&get);
        EXPECT_EQ(get.nResult, s.selected);
    }

    // One texture id is applied to every child, and each child loads a texture for it.
    Set(kFrame, 50, UISET_TEXTURE, kBlueTexture);
    EXPECT_EQ(child0.GetTextureId(), kBlueTexture);
    EXPECT_EQ(child1.GetTextureId(), kBlueTexture);
    EXPECT_NE(child1.GetTexture(), nullptr);

    Set(kFrame, 50, UISET_MOVE_BY, 5, 6);
    // MOVE_BY shifts the group by (5, 6) from (100, 400, 139, 419) and shifts each child by the
    // same amount.
    EXPECT_EQ(group->GetRect(), (sRect{105, 406, 144, 425}));
    const sRect child1Moved{child1At.left + 5, child1At.top + 6, child1At.right + 5, child1At.bottom + 6};
    EXPECT_EQ(child1.GetRect(), child1Moved);
    // Moved alone to a point, the group leaves its children behind.
    Set(kFrame, 50, UISET_MOVE_TO, 0, 0);
    EXPECT_EQ(group->GetRect(), (sRect{0, 0, 39, 19}));
    EXPECT_EQ(child1.GetRect(), child1Moved);
}

TEST_F(UIControlsTest, ToolTipAreaReportsButNeverPostsOrDraws)
{
    UiLayout layout;
    layout.templates = {Block(6, 60, 40, 20)};
    layout.frames.push_back({kFrame, 1024, 768, 1, 0, {{60, 100, 100, 60, 2}}, {}});
    ASSERT_TRUE(Load(layout));
    auto* area = Control<CUIToolTipArea>(kFrame, 60);
    ASSERT_NE(area, nullptr);
    sUISetData tip;
    tip.nControlId = 60;
    tip.nCode = UISET_TOOLTIP;
    tip.pText = "Area";
    Frame(kFrame)->SetData(&tip);
    tip.nCode = UISET_TEXT_STYLE;
    tip.pText = "Hidden";
    Frame(kFrame)->SetData(&tip);

    sUIInput input;
    input.pos = kOn;
    // Both mouse globals are set by hand so that this one Input call sees a press over the area.
    QuorInput::g_bLButtonOn = 1;
    QuorInput::g_bLButtonDown = 1;
    Frame(kFrame)->Input(&input, UI_INPUT_NORMAL);
    EXPECT_EQ(input.nHitControl, 60);
    EXPECT_EQ(input.nState, UI_STATE_OVER);
    EXPECT_TRUE(area->IsToolTipShown());
    EXPECT_EQ(g_bUIToolTipShown, 1);
    // A press and release over the area post nothing, unlike a button.
    EXPECT_TRUE(Play(Frame(kFrame), std::vector<UIStep>{{kOn, true, true}, {kOn}}).empty());

    g_Device.Clear();
    m_device.ClearCalls();
    area->Draw();
    // The area draws nothing, even with a tooltip and a text style set on it.
    EXPECT_EQ(m_device.Count(D3DCall::DrawPrimitive), 0u);
}

} // namespace
