// The text list: rows in key order, selection by the mouse with the bar's corners, the second
// click's read request, duplicate keys and removal, and the bar drawn only once a row is chosen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "ItemWindowsFixture.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/QuorInput.h"
#include "interface/TextList.h"
#include "net/Opcodes.h"

namespace {

using quortest::MessageBuilder;
using requests_test::HexText;

// The local player's guild id, set in SetUp; each read request's body starts with it.
constexpr DWORD kGuild = 77;

class TextListTest : public quortest::ChatPartyTest {
protected:
    // Rows are 20 high from y 80 and span x 760 to 1000. Keys are added as 30, 10, 20 to show the
    // list sorts by key, and the messages are cleared so nothing sent during setup is counted.
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        if (HasFatalFailure())
            return;
        Player(kOwn)->dwGuildId = kGuild;
        holder.Create(0);
        holder.SetLayout(760, 80, 240, 20, -1);
        holder.AddItem(30, "thirty");
        holder.AddItem(10, "ten");
        holder.AddItem(20, "twenty");
        messages().clear();
    }
    void TearDown() override
    {
        // Frame writes shared input globals, so the button flag is cleared for later tests.
        QuorGameEngine::QuorInput::g_bLButtonDown = 0;
        holder.Release();
        ChatPartyTest::TearDown();
    }
    CTextList& List() { return *holder.List(); }
    // A frame's update with the mouse there, the button pressed or not.
    void Frame(int x, int y, bool pressed = true)
    {
        QuorGameEngine::QuorInput::g_ptMouse = {x, y};
        QuorGameEngine::QuorInput::g_bLButtonDown = pressed ? 1 : 0;
        holder.Update();
    }
    std::vector<int> Tops()
    {
        std::vector<int> tops;
        for (const auto& [key, row] : List().rows)
            tops.push_back(row->rect.top);
        return tops;
    }

    CTextListHolder holder;
};

TEST_F(TextListTest, RowsStandInKeyOrderAndASecondClickReadsTheSelectedMessage)
{
    // Keys 10, 20 and 30 stack at 80, 100 and 120 despite their insertion order.
    EXPECT_EQ(Tops(), (std::vector<int>{80, 100, 120}));
    EXPECT_EQ(List().rows.begin()->second->rect, (QuorGameEngine::sRect{760, 80, 1000, 100}));

    struct Step {
        const char* what;
        int x, y;
        bool pressed;
        int selected;
        int readKey; // 0: nothing sent
    };
    // Steps run in order and each depends on the selection left by the one before. For example y
    // 105 lies in row 20 (100 to 120), and clicking a row already selected sends a read request.
    // At x 1000, y 140 the right and bottom edges still hit row 30, so it is read.
    const Step steps[] = {
        {"first click selects", 770, 105, true, 20, 0},
        {"second click reads", 770, 105, true, 20, 20},
        {"another row moves the selection", 770, 125, true, 30, 0},
        {"below the rows keeps it", 770, 160, true, 30, 0},
        {"no button, no hit", 770, 85, false, 30, 0},
        {"edges count", 1000, 140, true, 30, 30},
        {"a shared edge goes to the first row", 760, 100, true, 10, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared each step so only that step's sends are checked.
        messages().clear();
        Frame(s.x, s.y, s.pressed);
        EXPECT_EQ(List().nSelectedKey, s.selected);
        if (s.readKey == 0) {
            EXPECT_TRUE(messages().empty());
            continue;
        }
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_GUILD_BOARD_READ);
        // Body: the guild id, then the selected key, both as 32-bit values.
        EXPECT_EQ(HexText(messages()[0].body),
                  HexText(MessageBuilder().u32(kGuild).u32(static_cast<DWORD>(s.readKey)).Body()));
    }
    // The bar reaches 5 left and 3 above the row, and stops 5 above its bottom.
    Frame(770, 105);
    // Row 20 spans 100 to 120, so the bar runs from y 97 to 115 and from x 755 to 1000.
    const std::vector<sScreenVertex> bar = item_windows_test::Vertices(List().quad);
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(std::vector<float>({bar[0].x, bar[0].y, bar[1].x, bar[1].y, bar[2].x, bar[2].y, bar[3].x, bar[3].y}),
              std::vector<float>({755, 97, 1000, 97, 755, 115, 1000, 115}));
    EXPECT_EQ(bar[0].color, 0x55999999u);
}

TEST_F(TextListTest, DuplicateKeysKeepTheirRowAndRemovingNothingChangesNothing)
{
    holder.AddItem(10, "again");
    EXPECT_EQ(List().nRowCount, 3);
    EXPECT_STREQ(List().rows.at(10)->text.GetLineText(0), "ten");

    // With 1 as second argument the selected row is removed and its key returned; with no
    // selection the result is 0.
    EXPECT_EQ(holder.RemoveItem(0, 1), 0) << "nothing selected";
    EXPECT_EQ(holder.RemoveItem(99, 0), 0) << "unknown key";
    EXPECT_EQ(List().nRowCount, 3);

    Frame(770, 105);
    ASSERT_EQ(List().nSelectedKey, 20);
    EXPECT_EQ(holder.RemoveItem(0, 1), 20);
    EXPECT_EQ(List().bySelected, 0);
    EXPECT_EQ(List().nRowCount, 2);
    // The rows close up after removal, so the remaining keys 10 and 30 stand at 80 and 100.
    EXPECT_EQ(Tops(), (std::vector<int>{80, 100}));
    // Removing by key clears the selection only when it was that row.
    Frame(770, 85);
    EXPECT_EQ(holder.RemoveItem(30, 0), 30);
    EXPECT_EQ(List().bySelected, 1);
    EXPECT_EQ(holder.RemoveItem(10, 0), 10);
    EXPECT_EQ(List().bySelected, 0);
    EXPECT_EQ(List().nRowCount, 0);
}

TEST_F(TextListTest, TheBarIsDrawnBlendedWithoutTextureOrDepthOnlyOnceARowIsChosen)
{
    RecordingDevice& device = harness.Device();
    device.ClearCalls();
    holder.Render();
    // Before a choice only the rows' texts are drawn.
    const std::size_t texts = device.Count(D3DCall::DrawPrimitive);

    // Choosing a row adds exactly one draw: the bar, as a two-triangle strip.
    Frame(770, 85);
    device.ClearCalls();
    holder.Render();
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), texts + 1);
    const RecordedCall* draw = device.Last(D3DCall::DrawPrimitive);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[0], static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
    EXPECT_EQ(draw->args[2], 2u);
    std::map<DWORD, DWORD> states;
    bool textured = false;
    // Only the last value set for each render state and for texture stage 0 is kept, so the checks
    // see what was in force at the end of the render.
    for (const RecordedCall& call : device.Calls()) {
        if (call.call == D3DCall::SetRenderState)
            states[call.args[0]] = call.args[1];
        if (call.call == D3DCall::SetTexture && call.args[0] == 0)
            textured = call.object != nullptr;
    }
    EXPECT_EQ(states[D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(states[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(states[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(states[D3DRS_ZENABLE], static_cast<DWORD>(FALSE));
    EXPECT_EQ(states[D3DRS_FOGENABLE], static_cast<DWORD>(FALSE));
    EXPECT_FALSE(textured);
}

TEST(TextListHolder, OnlyKindZeroMakesAListAndReleaseEndsIt)
{
    CTextListHolder holder;
    // Kind 1 makes no list. AddItem then does nothing and RemoveItem returns 0, and the final
    // Release runs with no list left.
    holder.Create(1);
    EXPECT_EQ(holder.List(), nullptr);
    holder.AddItem(1, "x");
    EXPECT_EQ(holder.RemoveItem(1, 0), 0);
    holder.Create(0);
    ASSERT_NE(dynamic_cast<CGuildBoardList*>(holder.List()), nullptr);
    holder.Release();
    EXPECT_EQ(holder.List(), nullptr);
    holder.Release();
}

} // namespace
