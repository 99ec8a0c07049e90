// Floating texts on the recording device: how they rise, when they end, how their text is
// cut, and that every block draws where its own item is.
#include "QuorGameEngine/TextEffect.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "d3d9/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace QuorGameEngine;

constexpr int kRemoved = -1;

struct Vertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);

class TextEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pDirect3DDevice = &device_;
        g_Device.SetD3DDevice(&device_);
        g_Device.Clear();
        ASSERT_EQ(InitializeFontSystem(), 1);
        font_ = GetFont("Arial", 16);
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override
    {
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }

    // One frame's drawing, with the state cache cleared as the client does at a frame's start.
    void RenderFrame(CTextEffect& effect)
    {
        g_Device.Clear();
        device_.ClearCalls();
        effect.Render();
    }

    // The top-left corner of the first quad of every line drawn since the calls were cleared,
    // read back from the buffer bound for it.
    std::vector<std::pair<float, float>> DrawnCorners() const
    {
        std::vector<std::pair<float, float>> corners;
        const IDirect3DVertexBuffer9* bound = nullptr;
        for (const RecordedCall& call : device_.Calls()) {
            if (call.call == D3DCall::SetStreamSource)
                bound = static_cast<const IDirect3DVertexBuffer9*>(call.object);
            if (call.call != D3DCall::DrawPrimitive || call.args[1] != 0 || bound == nullptr)
                continue;
            auto* buffer = const_cast<IDirect3DVertexBuffer9*>(bound);
            void* data = nullptr;
            EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
            Vertex v[4];
            std::memcpy(v, data, sizeof v);
            buffer->Unlock();
            corners.emplace_back(v[1].x, v[1].y);
        }
        return corners;
    }

    RecordingDevice device_;
    sFont* font_ = nullptr;
};

TEST_F(TextEffectTest, TextsRiseAndEndByKind)
{
    struct Case {
        const char* name;
        unsigned char kind;
        int top;
        std::vector<unsigned long> steps;
        // The top after each step, or kRemoved.
        std::vector<int> tops;
    };
    const std::vector<Case> cases = {
        {"kind 0 cut to a whole pixel", 0, 300, {999, 1}, {220, kRemoved}},
        {"kind 0 ends in the call that reaches its lifetime", 0, 300, {1000}, {kRemoved}},
        {"kind 0 moves on steps shorter than a second", 0, 300, {250, 250, 250, 250}, {280, 260, 240, kRemoved}},
        {"kind 1 stops below the line y 600",
         1,
         700,
         std::vector<unsigned long>(12, 250),
         {680, 660, 640, 620, 620, 620, 620, 620, 620, 620, 620, kRemoved}},
        {"kind 2 stays where it was made", 2, 300, {5000, 60000, 1}, {300, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextEffect effect;
        effect.CreateTextEffect({40, c.top, 140, c.top + 20}, "+25", 0xFFFF0000, 0, font_, c.kind);
        ASSERT_EQ(effect.GetItems().size(), 1u);
        for (std::size_t s = 0; s < c.steps.size(); ++s) {
            SCOPED_TRACE(s);
            effect.Update(c.steps[s]);
            if (c.tops[s] == kRemoved) {
                EXPECT_TRUE(effect.GetItems().empty());
                break;
            }
            ASSERT_EQ(effect.GetItems().size(), 1u);
            const sTextEffectItem& item = effect.GetItems().front();
            EXPECT_EQ(item.rcPosition.top, c.tops[s]);
            // Only the top moves; the line stays where it was laid out, inside the item.
            EXPECT_EQ(item.rcPosition.left, 40);
            EXPECT_EQ(item.rcPosition.bottom, c.top + 20);
            const sRect& line = item.text2D.GetLine(0).GetLineRect();
            EXPECT_EQ(line.left, 0);
            EXPECT_EQ(line.top, 0);
            EXPECT_GT(line.right, 0);
            RenderFrame(effect);
            const auto corners = DrawnCorners();
            ASSERT_EQ(corners.size(), 1u);
            EXPECT_FLOAT_EQ(corners[0].first, 39.5f);
            EXPECT_FLOAT_EQ(corners[0].second, static_cast<float>(c.tops[s]) - 0.5f);
        }
        effect.Release();
        EXPECT_TRUE(effect.GetItems().empty());
    }
}

TEST_F(TextEffectTest, DefaultFontServesTextsWithoutOneAndNoFontDrawsNothing)
{
    CTextEffect effect;
    effect.CreateTextEffect({10, 100, 60, 120}, "Miss", 0xFFFFFFFF, 0, nullptr, 2);
    effect.SetFont(font_);
    effect.CreateTextEffect({10, 200, 60, 220}, "Miss", 0xFFFFFFFF, 0, nullptr, 2);
    ASSERT_EQ(effect.GetItems().size(), 2u);
    EXPECT_EQ(effect.GetItems().front().pFont, nullptr);
    EXPECT_EQ(effect.GetItems().back().pFont, font_);

    RenderFrame(effect);
    const auto corners = DrawnCorners();
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_FLOAT_EQ(corners[0].second, 199.5f);
    DWORD fog = 1;
    device_.GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, 1u);
    EXPECT_GE(device_.Count(D3DCall::SetRenderState), 1u);
    EXPECT_EQ(device_.Calls().front().call, D3DCall::SetRenderState);
    EXPECT_EQ(device_.Calls().front().args[0], static_cast<DWORD>(D3DRS_FOGENABLE));
    EXPECT_EQ(device_.Calls().front().args[1], 0u);

    // The fontless text stays through updates until it is released with the rest.
    effect.Update(10000);
    EXPECT_EQ(effect.GetItems().size(), 2u);
    effect.Release();
    EXPECT_TRUE(effect.GetItems().empty());
    effect.CreateTextEffect({10, 300, 60, 320}, "Miss", 0xFFFFFFFF, 0, nullptr, 2);
    EXPECT_EQ(effect.GetItems().front().pFont, nullptr) << "Release forgets the default font";
}

TEST_F(TextEffectTest, LongTextsKeepWholeCharactersOfTheFirst51Bytes)
{
    std::string hangul60;
    for (int i = 0; i < 30; ++i)
        hangul60 += "\xB0\xA1"; // one Hangul syllable
    const std::string ascii70(70, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"60 bytes of Hangul stop before the 26th syllable", hangul60, hangul60.substr(0, 50)},
        {"one byte and Hangul fill all 51", "a" + hangul60, "a" + hangul60.substr(0, 50)},
        {"single bytes stop at 51", ascii70, ascii70.substr(0, 51)},
        {"a short text is kept whole", "Level Up", "Level Up"},
        {"a lead byte at the very end counts alone", "abc\xB0", "abc\xB0"},
    };
    CTextEffect effect;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effect.CreateTextEffect({0, 0, 10, 10}, c.text.c_str(), 0xFFFFFFFF, 0, font_, 2);
        EXPECT_EQ(std::string(effect.GetItems().back().szText), c.kept);
    }
}

TEST_F(TextEffectTest, ManyTextsMadeAndEndedInTurnEachFollowTheirOwnItem)
{
    CTextEffect effect;
    const char* texts[] = {"1", "22", "333", "Miss", "Critical"};
    // Every 100 ms a new text of kind 0 (1000 ms) or 1 (3000 ms), at its own column.
    for (int step = 0; step < 60; ++step) {
        const int left = 10 + (step % 40) * 20;
        const auto kind = static_cast<unsigned char>(step % 3 == 0 ? 1 : 0);
        effect.CreateTextEffect({left, 700, left + 18, 716}, texts[step % 5], 0xFFFFFF00, 0, font_, kind);
        effect.Update(100);

        RenderFrame(effect);
        auto corners = DrawnCorners();
        std::vector<std::pair<float, float>> expected;
        for (const sTextEffectItem& item : effect.GetItems())
            expected.emplace_back(static_cast<float>(item.rcPosition.left) - 0.5f,
                                  static_cast<float>(item.rcPosition.top) - 0.5f);
        std::sort(corners.begin(), corners.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(corners, expected) << "step " << step;
    }
    // Kind 0 lives 10 steps, kind 1 30: the last 30 steps' kind-1 texts and the last 10 steps'
    // kind-0 texts (but for the ones whose step was a kind-1 step) are left.
    std::size_t alive = 0;
    for (int step = 0; step < 60; ++step) {
        const int age = 60 - step; // updates the text has seen
        alive += step % 3 == 0 ? (age < 30) : (age < 10);
    }
    EXPECT_EQ(effect.GetItems().size(), alive);
}

} // namespace
