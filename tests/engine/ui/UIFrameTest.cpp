// Frames, the control base and the manager's load and drawing on the recording device, over
// writer-made layouts and a package of generated textures.
#include "QuorGameEngine/UIManager.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "ui/UIBackground.h"
#include "ui/UIFrame.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/UiLayoutWriter.h"

#include <gtest/gtest.h>

#include "shared/FileCloser.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace QuorGameEngine;
using QuorTools::UiLayout;
using QuorTools::UiTemplate;

// The small texture is 8 x 8 and the large one 512 x 512, so a 512-wide CreateTexture shows the
// large one loaded unscaled.
constexpr int kSmallTexture = 100;
constexpr int kLargeTexture = 200;

class UIFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_EngineInfo.wTextureQuality = 4;
        // The recording device is installed both as the global pointer and in g_Device, so the
        // engine's Direct3D calls are logged for inspection.
        g_pDirect3DDevice = &m_device;
        g_Device.SetD3DDevice(&m_device);
        g_Device.Clear();
        ASSERT_EQ(InitializeFontSystem(), 1);
        std::vector<QuorTools::QpkEntry> entries(2);
        // Both textures are solid images encoded as 24-bit BMPs and written into one package in
        // the temporary folder. QuorPak then opens it as its only package.
        entries[0] = {kSmallTexture,
                      QuorTools::kQpkTexture,
                      QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, 0xFF00FF00), 24),
                      {},
                      {}};
        entries[1] = {kLargeTexture,
                      QuorTools::kQpkTexture,
                      QuorTools::EncodeBmp(QuorTools::SolidImage(512, 512, 0xFFFF0000), 24),
                      {},
                      {}};
        m_pak = (m_dir.Path() / "ui.qpk").string();
        ASSERT_TRUE(QuorTools::WriteQpk(m_pak, entries));
        const char* names[] = {m_pak.c_str()};
        ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);
        // These globals outlive a test. They are reset here and in TearDown so that no pressed
        // frame, post value, tooltip flag or focused box carries over to the next test.
        g_nPressedFrame = 0;
        g_nPostMsg = 0;
        g_bUIToolTipShown = 0;
        g_pFocusEdit = nullptr;
    }
    void TearDown() override
    {
        // The manager is destroyed first, while the package, font system and device are still set
        // up.
        m_manager.reset();
        QuorPak::UninitializeQuorPak();
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        g_pFocusEdit = nullptr;
        g_nPressedFrame = 0;
    }

    bool Load(const UiLayout& layout)
    {
        // Both files are built in memory and read through fmemopen. The vectors outlive FileLoad,
        // and UniqueFile closes both streams at scope end.
        std::vector<std::uint8_t> frames = QuorTools::BuildUiFrameFile(layout);
        std::vector<std::uint8_t> templates = QuorTools::BuildUiTemplateFile(layout);
        const QuorShared::UniqueFile frameFile(fmemopen(frames.data(), frames.size(), "rb"));
        const QuorShared::UniqueFile templateFile(fmemopen(templates.data(), templates.size(), "rb"));
        // Each Load makes a new manager in place of the old one, so frame and control pointers
        // from an earlier load are not used after another Load.
        m_manager = std::make_unique<CUIManager>();
        return m_manager->FileLoad(frameFile.get(), templateFile.get());
    }
    CUIFrame* Frame(int id)
    {
        CUIFrameHandle* handle = m_manager->FindFrame(id);
        return handle != nullptr ? handle->GetFrame() : nullptr;
    }
    static std::vector<sUIVertex> Vertices(IDirect3DVertexBuffer9* buffer, std::size_t count = 4)
    {
        // Reads back count vertices (one quad by default) under a read-only lock. A null buffer or
        // a failed lock records a failure and returns an empty vector.
        std::vector<sUIVertex> vertices(count);
        void* data = nullptr;
        if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            ADD_FAILURE() << "no vertex buffer";
            return {};
        }
        std::memcpy(vertices.data(), data, count * sizeof(sUIVertex));
        buffer->Unlock();
        return vertices;
    }
    // The vertex buffers drawn since the calls were cleared, in order.
    std::vector<const void*> DrawnBuffers() const
    {
        // Each DrawPrimitive is paired with the object of the latest SetStreamSource before it. A
        // draw with no earlier bind is listed as null.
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

    // A template of kind 6 (one block) at (0, 0) of the given size.
    static UiTemplate Image(std::int32_t id, std::int32_t width, std::int32_t height, std::int32_t texture = 0,
                            std::int32_t alpha = 0)
    {
        // alpha becomes the quad's alpha byte: 77 gives 0x4D in
        // QuadColoursCornersBufferAndTexture.
        return {6, id, alpha, {{0, 0, width, height, 1.0f, 1.0f, texture}}, {}};
    }

    RecordingDevice m_device;
    ScopedTempDir m_dir;
    std::string m_pak;
    std::unique_ptr<CUIManager> m_manager;
};

TEST_F(UIFrameTest, ControlsDrawInIdOrderAndTakeTheMouseInCreationOrder)
{
    UiLayout layout;
    layout.templates = {Image(1, 40, 40)};
    // Controls are created in the order 7, 3, 5, 9, of kinds 6, 6, 1 and 0, all at (0, 0) from the
    // 40 x 40 template.
    layout.frames.push_back(
        {1, 200, 100, 0, 0, {{1, 0, 0, 7, 6}, {1, 0, 0, 3, 6}, {1, 0, 0, 5, 1}, {1, 0, 0, 9, 0}}, {}});
    ASSERT_TRUE(Load(layout));
    CUIFrame* frame = Frame(1);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(m_manager->IsInShownList(1));

    g_Device.Clear();
    m_device.ClearCalls();
    frame->Draw();
    const std::vector<const void*> drawn = DrawnBuffers();
    // The background is drawn first, then the controls by ascending id rather than in creation
    // order.
    const std::vector<const void*> expected = {
        frame->GetBackground()->GetVertexBuffer(), frame->FindControl(3)->GetVertexBuffer(),
        frame->FindControl(5)->GetVertexBuffer(), frame->FindControl(7)->GetVertexBuffer(),
        frame->FindControl(9)->GetVertexBuffer()};
    EXPECT_EQ(drawn, expected);
    // Before each control: Z, fog and blending off, in that order, since the previous draw.
    const auto& calls = m_device.Calls();
    int draws = 0;
    std::vector<std::pair<DWORD, DWORD>> states;
    for (const RecordedCall& call : calls) {
        if (call.call == D3DCall::SetRenderState) {
            states.emplace_back(call.args[0], call.args[1]);
        } else if (call.call == D3DCall::DrawPrimitive) {
            if (draws++ > 0) {
                const std::vector<std::pair<DWORD, DWORD>> off = {
                    {D3DRS_ZENABLE, FALSE}, {D3DRS_FOGENABLE, FALSE}, {D3DRS_ALPHABLENDENABLE, FALSE}};
                EXPECT_EQ(states, off) << "draw " << draws;
            }
            states.clear();
        }
    }

    // Every control covers the cursor: the last created reports it; the gauge takes no input.
    sUIInput input;
    // (5, 5) lies inside all four controls. Control 5 is reported rather than 9, the last created.
    // The cursor over the frame in normal mode also makes frame 1 the pressed frame.
    input.pos = {5, 5};
    frame->Input(&input, UI_INPUT_NORMAL);
    EXPECT_EQ(input.nState, UI_STATE_OVER);
    EXPECT_EQ(input.nHitFrame, 1);
    EXPECT_EQ(input.nHitControl, 5);
    EXPECT_EQ(g_nPressedFrame, 1);
    EXPECT_EQ(frame->GetPassiveList().size(), 1u);
}

TEST_F(UIFrameTest, HitRuleAndHiddenBackground)
{
    UiLayout layout;
    layout.templates = {Image(1, 10, 10)};
    // The 10 x 10 image at (10, 10) gets the rectangle (10, 10)-(19, 19): right and bottom are
    // left + width - 1 and top + height - 1.
    layout.frames.push_back({2, 200, 100, 0, 0, {{1, 10, 10, 4, 6}}, {}});
    ASSERT_TRUE(Load(layout));
    CUIFrame* frame = Frame(2);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->FindControl(4)->GetRect(), (sRect{10, 10, 19, 19}));
    struct Case {
        sPoint at;
        int hit;
    } const cases[] = {{{10, 10}, 4}, {{18, 18}, 4}, {{19, 10}, -1}, {{10, 19}, -1}, {{9, 10}, -1}, {{18, 9}, -1}};
    for (const Case& c : cases) {
        sUIInput input;
        input.pos = c.at;
        frame->Input(&input, UI_INPUT_NORMAL);
        // The background alone reports frame -1 and its own id, the frame's.
        EXPECT_EQ(input.nHitControl, c.hit == -1 ? 2 : c.hit) << c.at.x << "," << c.at.y;
        EXPECT_EQ(input.nHitFrame, c.hit == -1 ? -1 : 2) << c.at.x << "," << c.at.y;
        sUIGetData get;
        get.nControlId = 4;
        get.nCode = UIGET_MOUSE_ON;
        get.point = c.at;
        frame->GetData(&get);
        EXPECT_EQ(get.byResult, c.hit == 4 ? 1 : 0);
    }

    // Hiding the frame itself stops both its drawing, leaving no primitive at all, and its input,
    // leaving no hit and state none.
    frame->Hide(UI_FRAME_ITSELF);
    m_device.ClearCalls();
    m_manager->Draw();
    EXPECT_EQ(m_device.Count(D3DCall::DrawPrimitive), 0u);
    sUIInput input;
    input.pos = {12, 12};
    frame->Input(&input, UI_INPUT_NORMAL);
    EXPECT_EQ(input.nHitControl, -1);
    EXPECT_EQ(input.nState, UI_STATE_NONE);
}

TEST_F(UIFrameTest, InputModesAndThePressedFrame)
{
    UiLayout layout;
    layout.templates = {Image(1, 10, 10)};
    // Control 2 lies outside the frame's background.
    layout.frames.push_back({3, 100, 100, 0, 0, {{1, 10, 10, 1, 6}, {1, 300, 10, 2, 6}}, {}});
    ASSERT_TRUE(Load(layout));
    CUIFrame* frame = Frame(3);

    sUIInput input;
    // In normal mode a point outside the frame's background leaves the input untouched, nState 4
    // included, though control 2 lies there.
    input.pos = {305, 15};
    input.nState = 4;
    frame->Input(&input, UI_INPUT_NORMAL);
    EXPECT_EQ(input.nState, 4); // not over the frame: left as it was
    EXPECT_EQ(input.nHitControl, -1);
    EXPECT_EQ(g_nPressedFrame, 0);

    input = {};
    input.pos = {305, 15};
    // Captured mode tests the controls without the background check: control 2 is hit, the state
    // stays none, and the frame becomes the pressed frame.
    frame->Input(&input, UI_INPUT_CAPTURED);
    EXPECT_EQ(input.nHitControl, 2);
    EXPECT_EQ(input.nState, UI_STATE_NONE);
    EXPECT_EQ(g_nPressedFrame, 3);

    g_nPressedFrame = 0;
    int box = 0;
    g_pFocusEdit = reinterpret_cast<CUIEditBox*>(&box); // only compared with null
    input = {};
    input.pos = {15, 15};
    // In hidden mode with a focused box, the position is moved to x -99 so nothing is hit.
    frame->Input(&input, UI_INPUT_HIDDEN);
    EXPECT_EQ(input.pos.x, -99);
    EXPECT_EQ(input.nHitControl, -1);
    EXPECT_EQ(input.nState, UI_STATE_NONE);
    EXPECT_EQ(g_nPressedFrame, 0); // frozen while a box has the focus
    input = {};
    input.pos = {15, 15};
    // Normal input still hits control 1 while a box has the focus, but g_nPressedFrame stays at 0.
    frame->Input(&input, UI_INPUT_NORMAL);
    EXPECT_EQ(input.nHitControl, 1);
    EXPECT_EQ(g_nPressedFrame, 0);
}

TEST_F(UIFrameTest, MoveToReachesBackgroundAndControlsAndWraps)
{
    UiLayout layout;
    layout.templates = {Image(1, 10, 10)};
    layout.frames.push_back({4, 200, 100, 0, 0, {{1, 10, 20, 1, 6}, {1, 30, 40, 2, 0}}, {}});
    ASSERT_TRUE(Load(layout));
    CUIFrame* frame = Frame(4);
    sUISetData set;
    // Control id -1 addresses the frame itself. MOVE_TO puts the 200 x 100 background at (100,
    // 50)-(300, 150), where right is left + width, unlike controls. Every control shifts by the
    // same offset, so control 1 goes from (10, 20) to (110, 70).
    set.nControlId = -1;
    set.nCode = UISET_MOVE_TO;
    set.a = 100;
    set.b = 50;
    frame->SetData(&set);
    EXPECT_EQ(frame->GetBackground()->GetRect(), (sRect{100, 50, 300, 150}));
    EXPECT_EQ(frame->FindControl(1)->GetRect(), (sRect{110, 70, 119, 79}));
    EXPECT_EQ(frame->FindControl(2)->GetRect(), (sRect{130, 90, 139, 99}));
    // The request is rewritten in the caller's struct into a MOVE_BY. From (0, 0) the offset is
    // (100, 50), the same numbers as the target.
    EXPECT_EQ(set.nCode, UISET_MOVE_BY);
    EXPECT_EQ(set.a, 100);
    EXPECT_EQ(set.b, 50);
    // The quad's corners follow the moved rectangle: corner 0 at x 110 and corner 3 at y 79.
    const std::vector<sUIVertex> quad = Vertices(frame->FindControl(1)->GetVertexBuffer());
    EXPECT_EQ(quad.at(0).x, 110.0f);
    EXPECT_EQ(quad.at(3).y, 79.0f);

    // Far moves wrap as 32-bit integers.
    sUISetData far;
    far.nControlId = 1;
    far.nCode = UISET_MOVE_BY;
    far.a = INT_MAX;
    far.b = INT_MIN;
    frame->SetData(&far);
    // 110 + 0x7FFFFFFF is 0x8000006D and 70 + 0x80000000 is 0x80000046, both negative as signed
    // ints. Unsigned arithmetic gives these wrapped values without a signed overflow in the
    // expectation.
    EXPECT_EQ(frame->FindControl(1)->GetRect().left, static_cast<int>(110u + 0x7FFFFFFFu));
    EXPECT_EQ(frame->FindControl(1)->GetRect().top, static_cast<int>(70u + 0x80000000u));
    // MOVE_TO on a single control places it absolutely, so from the wrapped position it lands
    // exactly on (INT_MIN, INT_MAX).
    far.nCode = UISET_MOVE_TO;
    far.a = INT_MIN;
    far.b = INT_MAX;
    frame->SetData(&far);
    EXPECT_EQ(frame->FindControl(1)->GetRect().left, INT_MIN);
    EXPECT_EQ(frame->FindControl(1)->GetRect().top, INT_MAX);
}

TEST_F(UIFrameTest, QuadColoursCornersBufferAndTexture)
{
    UiLayout layout;
    // Template 1 uses the 512-pixel texture. Template 2 has no texture and alpha 77. Frame 6 is 64
    // x 32 with 128 in its fourth field and no controls.
    layout.templates = {Image(1, 20, 10, kLargeTexture), Image(2, 20, 10, 0, 77)};
    layout.frames.push_back({5, 200, 100, 0, 0, {{1, 10, 20, 1, 6}, {2, 0, 0, 2, 0}}, {}});
    layout.frames.push_back({6, 64, 32, 128, 0, {}, {}});
    // Calls are cleared before the load, so the buffers and textures it creates are the ones
    // counted.
    m_device.ClearCalls();
    ASSERT_TRUE(Load(layout));
    // Two backgrounds and two controls (the other buffers are their text lines'), and the
    // shared tooltip's write-only box.
    int quads = 0;
    int toolTipBoxes = 0;
    for (const RecordedCall& call : m_device.Calls()) {
        // Quad buffers are the 112-byte ones, and the write-only one is the tooltip box. The rest
        // must use no usage flags, FVF 0x144 and the managed pool.
        if (call.call == D3DCall::CreateVertexBuffer && call.args[0] == 112u) {
            if (call.args[1] == static_cast<DWORD>(D3DUSAGE_WRITEONLY)) {
                ++toolTipBoxes;
                continue;
            }
            ++quads;
            EXPECT_EQ(call.args[1], 0u);
            EXPECT_EQ(call.args[2], 0x144u);
            EXPECT_EQ(call.args[3], static_cast<DWORD>(D3DPOOL_MANAGED));
        }
    }
    EXPECT_EQ(quads, 4);
    EXPECT_EQ(toolTipBoxes, 1);
    // Full size (mode 1): the 512-pixel texture is not scaled down.
    const RecordedCall* texture = m_device.Last(D3DCall::CreateTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->args[0], 512u);

    const std::vector<sUIVertex> image = Vertices(Frame(5)->FindControl(1)->GetVertexBuffer());
    // A 20 x 10 image at (10, 20) covers (10, 20)-(29, 29). The corners run top-left, top-right,
    // bottom-left, bottom-right, with texture coordinates 0 or 1 and opaque white.
    const sUIVertex expected[4] = {{10, 20, 0, 1, 0xFFFFFFFF, 0, 0},
                                   {29, 20, 0, 1, 0xFFFFFFFF, 1, 0},
                                   {10, 29, 0, 1, 0xFFFFFFFF, 0, 1},
                                   {29, 29, 0, 1, 0xFFFFFFFF, 1, 1}};
    ASSERT_EQ(image.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::memcmp(&image[i], &expected[i], sizeof(sUIVertex)), 0) << i;
    }
    // Alpha 77 is 0x4D, which becomes the top byte over white. Frame 6's 128 gives 0x80 over
    // black, and its quad spans 0 to 64 and 0 to 32, with no minus one.
    EXPECT_EQ(Vertices(Frame(5)->FindControl(2)->GetVertexBuffer()).at(0).colour, 0x4DFFFFFFu);
    EXPECT_EQ(Vertices(Frame(5)->GetBackground()->GetVertexBuffer()).at(0).colour, 0xFFFFFFFFu);
    const std::vector<sUIVertex> translucent = Vertices(Frame(6)->GetBackground()->GetVertexBuffer());
    EXPECT_EQ(translucent.at(0).colour, 0x80000000u);
    EXPECT_EQ(translucent.at(3).x, 64.0f);
    EXPECT_EQ(translucent.at(3).y, 32.0f);

    // Without a vertex buffer nothing is drawn.
    Frame(5)->ReleaseTextures();
    EXPECT_EQ(Frame(5)->FindControl(1)->GetVertexBuffer(), nullptr);
    m_device.ClearCalls();
    Frame(5)->Draw();
    EXPECT_EQ(m_device.Count(D3DCall::DrawPrimitive), 1u); // the background alone
    Frame(5)->ReloadTextures();
    EXPECT_NE(Frame(5)->FindControl(1)->GetTexture(), nullptr);
}

TEST_F(UIFrameTest, ManagerDrawSetsStatesAndDrawsShownFramesInAscendingId)
{
    UiLayout layout;
    layout.templates = {Image(1, 10, 10)};
    // The frames are written in the order 30, 10, 20.
    layout.frames.push_back({30, 10, 10, 0, 0, {}, {}});
    layout.frames.push_back({10, 10, 10, 0, 0, {}, {}});
    layout.frames.push_back({20, 10, 10, 0, 0, {}, {}});
    ASSERT_TRUE(Load(layout));
    g_Device.Clear();
    m_device.ClearCalls();
    m_manager->Draw();
    const auto& calls = m_device.Calls();
    // Draw opens with these ten states. Render states compare arguments 0 and 1, and sampler
    // states compare 1 and 2, since argument 0 of SetSamplerState is the stage.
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
        const bool sampler = calls[i].call == D3DCall::SetSamplerState;
        EXPECT_EQ(calls[i].args[sampler ? 1 : 0], states[i].second.first) << i;
        EXPECT_EQ(calls[i].args[sampler ? 2 : 1], states[i].second.second) << i;
    }
    // Shown frames draw in ascending id whatever their order in the file.
    const std::vector<const void*> expected = {Frame(10)->GetBackground()->GetVertexBuffer(),
                                               Frame(20)->GetBackground()->GetVertexBuffer(),
                                               Frame(30)->GetBackground()->GetVertexBuffer()};
    EXPECT_EQ(DrawnBuffers(), expected);
}

TEST_F(UIFrameTest, LoadRefusesKindsWithoutClassAndKeepsTheFirstOfRepeatedIds)
{
    UiLayout layout;
    layout.templates = {Image(1, 10, 10, kSmallTexture), Image(2, 30, 30)};
    // Frame 1 lists controls of kinds 7, 8, 10 and -1, then id 5 twice, first from the 10 x 10
    // template and then from the 30 x 30 one.
    layout.frames.push_back(
        {1,
         50,
         50,
         0,
         0,
         {{1, 0, 0, 1, 7}, {1, 0, 0, 2, 8}, {1, 0, 0, 3, 10}, {1, 0, 0, 4, -1}, {1, 0, 0, 5, 6}, {2, 0, 0, 5, 6}},
         {}});
    // The same frame id again, with controls of its own: the first frame stays.
    layout.frames.push_back({1, 70, 70, 0, 0, {{1, 0, 0, 1, 6}}, {}});
    layout.frames.push_back({2, 20, 20, 0, 0, {{2, 0, 0, 1, 6}}, {}});
    ASSERT_TRUE(Load(layout));
    // The repeated frame id 1 is dropped, so two frames remain, and the first one's 50 x 50
    // background stays.
    EXPECT_EQ(m_manager->FrameCount(), 2u);
    CUIFrame* frame = Frame(1);
    EXPECT_EQ(frame->GetBackground()->GetRect(), (sRect{0, 0, 50, 50}));
    // Of six control entries only two are kept. Control 1, of kind 7, is refused, and control 5
    // keeps the first entry's rectangle (0, 0)-(9, 9).
    EXPECT_EQ(frame->GetControlCount(), 2);
    EXPECT_EQ(frame->FindControl(1), nullptr);
    EXPECT_EQ(frame->FindControl(5)->GetRect(), (sRect{0, 0, 9, 9}));
    EXPECT_EQ(frame->GetInteractiveList().size(), 2u);
    ASSERT_NE(Frame(2), nullptr);
    // In frame 2 the 30 x 30 template gives (0, 0)-(29, 29).
    EXPECT_EQ(Frame(2)->FindControl(1)->GetRect(), (sRect{0, 0, 29, 29}));

    // A missing template file, and a frame file without frames, fail the load.
    UiLayout none = layout;
    // A frame file that announces no frames fails the load. The path-based FileLoad with missing
    // files fails too and leaves no frames.
    none.claimedFrames = 0;
    EXPECT_FALSE(Load(none));
    EXPECT_FALSE(m_manager->FileLoad("no such folder\\quor.fmr", "no such folder\\quor.cmr"));
    EXPECT_EQ(m_manager->FrameCount(), 0u);
}

// The control of a text test: an image at (10, 20) of 100 x 40.
class UIControlTextTest : public UIFrameTest {
protected:
    void SetUp() override
    {
        UIFrameTest::SetUp();
        UiLayout layout;
        layout.templates = {Image(1, 100, 40), Image(2, 100, 40)};
        // Control 2, of kind 0, covers the same 100 x 40 area; the Set helper addresses only
        // control 1.
        layout.frames.push_back({1, 300, 200, 0, 0, {{1, 10, 20, 1, 6}, {2, 10, 20, 2, 0}}, {}});
        ASSERT_TRUE(Load(layout));
        m_control = Frame(1)->FindControl(1);
        ASSERT_NE(m_control, nullptr);
    }
    // The text's drawn glyph quads: the vertex buffers drawn after the control's own.
    std::vector<sUIVertex> DrawnText()
    {
        g_Device.Clear();
        m_device.ClearCalls();
        // The control's own quad is drawn first. The first other buffer drawn is read as the
        // text's quad, and the loop stops there.
        m_control->Draw();
        std::vector<sUIVertex> vertices;
        for (const void* buffer : DrawnBuffers()) {
            if (buffer != m_control->GetVertexBuffer()) {
                auto* vb = static_cast<IDirect3DVertexBuffer9*>(const_cast<void*>(buffer));
                const std::vector<sUIVertex> quad = Vertices(vb);
                vertices.insert(vertices.end(), quad.begin(), quad.end());
                break;
            }
        }
        return vertices;
    }
    static float MinOf(const std::vector<sUIVertex>& v, float sUIVertex::*field)
    {
        // On an empty vector MinOf returns 1e9 and MaxOf -1e9; the callers check for emptiness
        // first.
        float least = 1e9f;
        for (const sUIVertex& vertex : v) {
            least = std::min(least, vertex.*field);
        }
        return least;
    }
    static float MaxOf(const std::vector<sUIVertex>& v, float sUIVertex::*field)
    {
        float most = -1e9f;
        for (const sUIVertex& vertex : v) {
            most = std::max(most, vertex.*field);
        }
        return most;
    }
    void Set(int code, int a, int b, const char* text)
    {
        // Fills a, b and pText every time, so each code reads whichever of them it uses.
        sUISetData set;
        set.nControlId = 1;
        set.nCode = code;
        set.a = a;
        set.b = b;
        set.pText = text;
        Frame(1)->SetData(&set);
    }

    CUIControl* m_control = nullptr;
};

TEST_F(UIControlTextTest, TextStylesGiveTheirColourAndAlignment)
{
    // Control (10, 20)-(109, 59): 100 x 40 pixels; quads start half a pixel before the pixels.
    enum Place { Left, Centre, Right };
    // Each row gives a style from 0 to 13 with its colour and placement, checked from where the
    // glyph quads land in the control.
    struct Case {
        int style;
        DWORD colour;
        Place across;
        bool middle; // vertically centred, else at the top
    } const cases[] = {
        {0, 0xFFFFFFFF, Centre, true},  {1, 0xFFFF0000, Centre, true},  {2, 0xFFFF0000, Left, false},
        {3, 0xFFFFFF00, Left, false},   {4, 0xFFFFFFFF, Right, false},  {5, 0xFFFFFFFF, Left, false},
        {6, 0xFFB4B4B4, Centre, true},  {7, 0xFFFF0000, Centre, true},  {8, 0xFFFFFFFF, Right, true},
        {9, 0xFFFFFF00, Centre, true},  {10, 0xFF00FF00, Centre, true}, {11, 0xFF00CCFF, Centre, true},
        {12, 0xFFFF00FF, Centre, true}, {13, 0xFFFF9900, Centre, true},
    };
    for (const Case& c : cases) {
        Set(UISET_TEXT_STYLE, c.style, 0, "Mm");
        const std::vector<sUIVertex> text = DrawnText();
        ASSERT_FALSE(text.empty()) << c.style;
        EXPECT_EQ(text[0].colour, c.colour) << c.style;
        // The control's left pixel 10 puts its quads at 9.5, so subtracting 9.5 and 19.5 gives
        // offsets inside the control: 0 is its left or top edge.
        const float left = MinOf(text, &sUIVertex::x) - 9.5f; // offset in the control
        const float top = MinOf(text, &sUIVertex::y) - 19.5f;
        const float bottom = MaxOf(text, &sUIVertex::y) - 19.5f;
        const sSize size = m_control->GetText().GetSize();
        switch (c.across) {
        case Left: EXPECT_EQ(left, 0.0f) << c.style; break;
        // Right and centred text are measured against the text's own width, with 3 and 2 pixels of
        // slack.
        case Right: EXPECT_NEAR(left, 100.0f - static_cast<float>(size.cx), 3.0f) << c.style; break;
        case Centre: EXPECT_NEAR(left, (100.0f - static_cast<float>(size.cx)) / 2.0f, 2.0f) << c.style; break;
        }
        if (c.middle) {
            // Vertical centring is checked as equal space above and below, within 3 pixels: the
            // top offset against 40 minus the bottom offset.
            EXPECT_NEAR(top, 40.0f - bottom, 3.0f) << c.style;
        } else {
            // At the control's top, not counted twice (which would put it at y 40).
            EXPECT_EQ(top, 0.0f) << c.style;
        }
    }
    // Above 13 nothing changes; an empty text clears.
    Set(UISET_TEXT_STYLE, 14, 0, "other");
    EXPECT_STREQ(m_control->GetText().GetLineText(0), "Mm");
    Set(UISET_TEXT_STYLE, 3, 0, "");
    EXPECT_EQ(m_control->GetText().GetLineNum(), 0u);
    EXPECT_TRUE(DrawnText().empty());
}

TEST_F(UIControlTextTest, NumbersAlignByStyleAndTextColourChanges)
{
    float lefts[3] = {};
    // Number styles 1, 0 and 2 put "1234" at the left edge, then more than 10 pixels in, then more
    // than 10 pixels further right.
    const int styles[3] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        Set(UISET_NUMBER, 1234, styles[i], nullptr);
        EXPECT_STREQ(m_control->GetText().GetLineText(0), "1234");
        const std::vector<sUIVertex> text = DrawnText();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0].colour, 0xFFFFFFFFu);
        lefts[i] = MinOf(text, &sUIVertex::x) - 9.5f;
    }
    EXPECT_EQ(lefts[0], 0.0f);
    EXPECT_GT(lefts[1], 10.0f);
    EXPECT_GT(lefts[2], lefts[1] + 10.0f);

    sUISetData colour;
    colour.nControlId = 1;
    colour.nCode = UISET_TEXT_COLOR;
    // UISET_TEXT_COLOR takes the colour from dwValue, and the next drawn glyph quad carries it.
    colour.dwValue = 0xFF123456;
    Frame(1)->SetData(&colour);
    EXPECT_EQ(DrawnText().at(0).colour, 0xFF123456u);

    // UISET_TEXT: centred, white, in the font given; a null text is empty.
    sUISetData text;
    text.nControlId = 1;
    text.nCode = UISET_TEXT;
    text.pText = "Ok";
    text.pFont = GetFont("Arial", 15);
    Frame(1)->SetData(&text);
    EXPECT_STREQ(m_control->GetText().GetLineText(0), "Ok");
    text.pText = nullptr;
    Frame(1)->SetData(&text);
    EXPECT_TRUE(DrawnText().empty());
}

TEST_F(UIControlTextTest, ToolTipCodesAndUnansweredGetData)
{
    Set(UISET_TOOLTIP, 3, 2, "Title");
    EXPECT_EQ(m_control->GetToolTipTitle(), "Title");
    for (int i = 0; i < kUIToolTipLines; ++i) {
        Set(UISET_TOOLTIP_ADD, i % 3, 0, "line");
    }
    EXPECT_EQ(m_control->GetToolTipLineCount(), 20);
    Set(UISET_TOOLTIP_ADD, 1, 0, "one too many");
    EXPECT_EQ(m_control->GetToolTipLine(19), "line");
    EXPECT_EQ(m_control->GetToolTipLineCount(), 20);
    // Indexes 20 and -1 lie outside 0 to 19 and change nothing; index 4 takes the text and colour
    // 2.
    Set(UISET_TOOLTIP_LINE, 20, 1, "past the end");
    Set(UISET_TOOLTIP_LINE, -1, 1, "before the start");
    Set(UISET_TOOLTIP_LINE, 4, 2, "fifth");
    EXPECT_EQ(m_control->GetToolTipLine(4), "fifth");
    EXPECT_EQ(m_control->GetToolTipLineColor(4), 2);
    for (int i = 0; i < kUIToolTipLines; ++i) {
        EXPECT_NE(m_control->GetToolTipLine(i), "past the end");
        EXPECT_NE(m_control->GetToolTipLine(i), "before the start");
    }
    // A null title clears the title and every line.
    Set(UISET_TOOLTIP, 0, 0, nullptr);
    EXPECT_EQ(m_control->GetToolTipLineCount(), 0);
    EXPECT_TRUE(m_control->GetToolTipLine(4).empty());
    EXPECT_TRUE(m_control->GetToolTipTitle().empty());

    // The hit test raises and lowers the tooltip flags while the title is set.
    Set(UISET_TOOLTIP, 0, 0, "Title");
    sUIInput input;
    // (15, 25) lies inside the control's (10, 20)-(109, 59); (0, 0) does not.
    input.pos = {15, 25};
    m_control->Input(&input);
    EXPECT_TRUE(m_control->IsToolTipShown());
    EXPECT_EQ(g_bUIToolTipShown, 1);
    input.pos = {0, 0};
    m_control->Input(&input);
    EXPECT_FALSE(m_control->IsToolTipShown());
    EXPECT_EQ(g_bUIToolTipShown, 0);

    sUIGetData get;
    // A request for an unknown control goes unanswered: rect stays zero and nResult 0. For control
    // 1 the inclusive rectangle comes back, and id -1 asks about the frame itself, which is shown.
    get.nControlId = 77;
    get.nCode = UIGET_RECT;
    Frame(1)->GetData(&get);
    EXPECT_EQ(get.rect, (sRect{}));
    EXPECT_EQ(get.nResult, 0);
    get.nControlId = 1;
    Frame(1)->GetData(&get);
    EXPECT_EQ(get.rect, (sRect{10, 20, 109, 59}));
    get.nControlId = -1;
    get.nCode = UIGET_SHOW;
    Frame(1)->GetData(&get);
    EXPECT_EQ(get.byResult, 1);
}

TEST_F(UIFrameTest, FramesSharingATextureKeepItAliveWhenOneReleases)
{
    UiLayout layout;
    layout.templates = {Image(1, 8, 8, kSmallTexture)};
    layout.frames.push_back({1, 50, 50, 0, 0, {{1, 0, 0, 1, 6}}, {}});
    layout.frames.push_back({2, 50, 50, 0, 0, {{1, 0, 0, 1, 6}}, {}});
    ASSERT_TRUE(Load(layout));
    // Both frames load the same package texture, and their controls hold the same pointer.
    IDirect3DTexture9* shared = Frame(2)->FindControl(1)->GetTexture();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(Frame(1)->FindControl(1)->GetTexture(), shared);
    // Destroying frame 1 drops only its control's reference, so frame 2's control keeps the
    // texture alive.
    m_manager->Destroy(1);
    EXPECT_EQ(Frame(1)->FindControl(1)->GetTexture(), nullptr);
    // Only frame 2's control holds it now.
    EXPECT_EQ(shared->AddRef(), 2u);
    EXPECT_EQ(shared->Release(), 1u);
    const std::size_t made = m_device.Count(D3DCall::CreateTexture);
    // Asking the package for id 100 again creates a texture, one CreateTexture more.
    EXPECT_NE(QuorPak::GetTexture(kSmallTexture, 1), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), made + 1);

    // UISET_TEXTURE swaps the reference: the new texture, and the old one freed with frame 1's.
    sUISetData set;
    set.nControlId = 1;
    set.nCode = UISET_TEXTURE;
    // UISET_TEXTURE takes the new id from a. The control then reports 200 through GetTextureId and
    // through UIGET_TEXTURE.
    set.a = kLargeTexture;
    Frame(2)->SetData(&set);
    EXPECT_EQ(Frame(2)->FindControl(1)->GetTextureId(), kLargeTexture);
    EXPECT_NE(Frame(2)->FindControl(1)->GetTexture(), nullptr);
    sUIGetData get;
    get.nControlId = 1;
    get.nCode = UIGET_TEXTURE;
    Frame(2)->GetData(&get);
    EXPECT_EQ(get.nResult, kLargeTexture);
}

} // namespace
